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
