// The indicator popup of the tool buttons 28768-28770: the entries of their section of
// "TechList.ini" ("key\tformula", numbered from 1).
#pragma once

#include <afxwin.h>

// The number of items added; none for another id.
int BuildIndicatorMenu(CMenu* pMenu, UINT nButtonId);
