// Other processes and shell entries.
#pragma once

#include <afx.h>
#include <afxtempl.h>

// Appends the full path and the id of every running process whose full path contains one
// of the parts (case-sensitive; an empty part matches nothing). Returns the number of
// paths in *payPaths afterwards; 0 when an output is null or the process functions are
// not available.
int GetProcessesID(CStringArray& ayParts, CStringArray* payPaths, CUIntArray* payIds);

// Registers a desktop namespace item under the class id (braces included): caption,
// icon, open command and folder attributes. Failures are ignored.
void ZetCreateDesIcon(CString strClassId, CString strCaption, CString strIconPath, CString strOpenCommand);

// The shortcut path folder + "\\" + link name, where the folder "#1" is the start menu's
// programs folder and "#2" the desktop (an unknown special folder leaves it empty). With
// pstrPath the path is only reported there. Otherwise a shortcut to the target is written
// at that path (a ".lnk" name becomes a desktop entry ending ".desktop"). Returns 1, or
// the failing step's HRESULT.
int ZetCrLink(LPCSTR lpszFolder, LPCSTR lpszLinkName, LPCSTR lpszTarget, CString* pstrPath);

// Makes strName the start menu's programs folder + "\\" + strName. With pstrPath the path
// is copied there and the result is 1; without, the folder is created and the result is
// that of the creation. 0 when the programs folder cannot be named.
int ZetCreateGroup(CString& strName, CString* pstrPath);
