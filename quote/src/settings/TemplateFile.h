// The scheme files of the settings folder (colours, fonts, external programs, column
// groups): where they lie, the schemes they hold, a scheme's records, and single values
// written into the current scheme.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class CListBox;
struct ZetSettingProperty;

namespace TemplateFile {

// Kind bits: 1 colours, else 2 fonts, else 128 external programs, else column groups.
CString GetTemplateFileName(int nKind);
// The settings folder plus the file name; a missing file is created empty first.
CString GetTemplateFilePath(int nKind);
// Writes the pair into the scheme the application profile names for the file ([system],
// key = the file name); nothing and 0 when it names none.
int WriteTemplateValue(LPCTSTR lpszKey, LPCTSTR lpszValue, int nKind);

// The records of a scheme: one array of fields per key, owned by the caller.
using TemplateRecords = CArray<CStringArray*, CStringArray*>;
void FreeTemplateRecords(TemplateRecords& records);

// Appends the names of the file's schemes in file order; the array's size afterwards
// (0 for an empty or missing file).
int GetTemplateNames(CStringArray& names, int nKind);
// Appends every record of the scheme in file order, its value (at most 1022 characters)
// split at each ";"; the array's size afterwards.
int ReadTemplateSection(const CString& strName, TemplateRecords& records, int nKind);
// An empty colour name is the window style's colour scheme (kinds with bit 1), else the
// scheme the profile names for the kind's file; -1 when there is still none and nothing
// is applied. Column groups (bit 4) with an array: the records read, nothing applied.
// Otherwise the colour scheme's colours and settings (bit 1) and the font scheme's fonts
// (bit 2) go into the chart settings; 0. The caller repaints.
int LoadColorScheme(CString strColour, CString strFont, int nKind, TemplateRecords* pRecords);
// Writes the list's rows as the scheme: column ids for kind 4, settings-list records
// otherwise. Each file gets one section rewrite, so a broken write leaves the old scheme
// whole. The first colour or font row replaces that file's section; setting rows alone
// keep the section's other keys. An empty list writes nothing and logs the fault.
void SaveColorScheme(const CString& strName, CListBox* pList, int nKind);
// The entry's record into the profile's current colour scheme (value entries take the new
// value first); WriteTemplateValue's result.
int SaveSettingToTemplate(ZetSettingProperty* pEntry, int nRecordKind, const CString& strValue);

// The record texts, as the files hold them.
CString ColourRecord(int nIndex, int nPenStyle, int nPenWidth, COLORREF colour);
CString SettingRecord(const ZetSettingProperty& entry, int nRecordKind);
// A logical font as a font record under the zoom (height and width divided by it).
CString FontRecord(int nIndex, const LOGFONT& lf, float fZoom);
// The logical font of a record's fields under the zoom; false when the record is not a
// font record or its size leaves the platform's range.
bool FontFromRecord(const CStringArray& fields, float fZoom, LOGFONT& lf);
// Kind 2 loads the name as the font scheme, any other kind as the colour scheme.
int LoadColorSchemeByKind(const CString& strName, int nKind, TemplateRecords* pRecords);

}  // namespace TemplateFile

using TemplateFile::GetTemplateFilePath;
using TemplateFile::WriteTemplateValue;
using TemplateFile::GetTemplateNames;
using TemplateFile::ReadTemplateSection;
using TemplateFile::LoadColorSchemeByKind;
using TemplateFile::SaveColorScheme;
using TemplateFile::SaveSettingToTemplate;
