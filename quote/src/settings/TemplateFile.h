// The scheme files of the settings folder (colours, fonts, external programs, column
// groups): where they lie, and single values written into the current scheme.
#pragma once

#include <afx.h>

namespace TemplateFile {

// Kind bits: 1 colours, else 2 fonts, else 128 external programs, else column groups.
CString GetTemplateFileName(int nKind);
// The settings folder plus the file name; a missing file is created empty first.
CString GetTemplateFilePath(int nKind);
// Writes the pair into the scheme the application profile names for the file ([system],
// key = the file name); nothing and 0 when it names none.
int WriteTemplateValue(LPCTSTR lpszKey, LPCTSTR lpszValue, int nKind);

}  // namespace TemplateFile

using TemplateFile::GetTemplateFilePath;
using TemplateFile::WriteTemplateValue;
