// Attachments of information items: the bytes written to a file of their own in the
// temporary folder and opened with the shell's default verb.
#pragma once

#include <afx.h>

#include <functional>

// The written file's path ("attach<unique><ext>", made with its extension at once, so no
// empty file stays beside it); empty when nothing could be written. A file whose
// extension names a program or script is written but not opened.
CString OpenAttachInTempFile(const void* pData, int nLength, LPCTSTR lpszExt);

namespace kr::quote::info {
// How a written attachment is opened; the shell's default verb unless a test installs
// another (nullptr puts the shell back).
void SetAttachOpener(std::function<void(const CString& path)> opener);
// Whether the system treats a file of this extension as something that runs.
bool IsRunnableExtension(const CString& ext);
}  // namespace kr::quote::info
