// CDlgInfoSearch: "资讯检索", the keyword and date search of the kept index files.
#pragma once

#include <afxwin.h>

// A new modeless search window over the parent; null when one is searching already.
CWnd* ShowInfoSearch(CWnd* pParent);
