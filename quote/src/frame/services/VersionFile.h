// "HqVersion.dat": the versions of the program folder's programs and libraries, with the
// addresses an update fetches them from, for the update service of an installation.
#pragma once

#include <afxwin.h>

namespace kr::quote {

// The file's whole text for the programs (files without an extension) and then the
// libraries (lib*.so) of folder that carry a version block: the header, then the sections
// "version", "HTTP" (base + name; base = httpAddress up to its last "/") and "TCP". count
// gets the number of files listed.
CString VersionFileText(const CString& folder, const CString& header, const CString& httpAddress, int* count);

}  // namespace kr::quote

// Writes the setting folder's "HqVersion.dat" afresh for the program folder and says so in
// a message box. The entries are the caller's and are left alone; with regenerate the list
// is emptied. The number of entries left in it.
int BuildVersionFile(CPtrList* pEntries, int bRegenerate);
