// CDlgInfoManage: the maintenance of the kept information files.
#pragma once

#include <afxwin.h>

// The maintenance dialog showing the file (modal).
void ShowInfoManage(CWnd* pParent, const CString& file);
