// The captions of the right-hand panel's tabs, by tab id.
#pragma once

#include <afxwin.h>

// The long caption (nLong 1) or the short one (0) of a right-tab id; empty for ids without one.
CString GetRightTabTitle(UINT nId, int nLong);
