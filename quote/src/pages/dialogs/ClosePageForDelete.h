// Readies a user page for deletion: an open page is saved and closed first.
#pragma once

#include <afx.h>

// 1 when the page is not open, or was open in one of several page frames and has been
// saved (its definition to the page table, its document to its file) and closed; 0 when
// it is the only open page, which may not go.
int ClosePageForDelete(const CString& strName);
