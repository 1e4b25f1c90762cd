// What the cut page's context menus are built with: items found by caption, the flat item
// records of a menu, the index test of a market word, the named system pages of a chart
// command, the grid of a multi page, and the favourite indicator sets of the profile.
#pragma once

#include <afxwin.h>

#include <cstdint>

struct CodeInfo;

// One menu item as a flat record: a separator has the caption "-" and id 0, an item that
// opens a submenu id -1 (its items follow with the group mark of its position + 1).
#pragma pack(push, 1)
struct OutMenuInfo {
  char m_szText[64];
  int32_t m_nId;
  int16_t m_nGroup;
  uint32_t m_nState;
};
#pragma pack(pop)
static_assert(sizeof(OutMenuInfo) == 74);

// The position of the first item whose trimmed caption contains text (bExact: or equals it
// ignoring case); with bRecursive a submenu is searched first at each popup item and the
// position inside it is answered. -1 when none.
int FindMenuItemByText(CMenu* pMenu, const char* text, int bExact, int bRecursive);
// The submenu of the first top-level item whose trimmed caption equals the caption,
// ignoring case; null when there is none.
CMenu* FindSubMenuByText(CMenu* pMenu, const char* caption);
// Nonzero for an index of the stock market: class 0x1000, an exchange, kind 0 or 14.
int IsIndexCode(unsigned short market);
// One record per item of the menu, its submenus walked after their items (skip: disabled
// and greyed items left out); nCount counts them. 1; 0 without a menu.
int FlattenMenuItems(CArray<OutMenuInfo*, OutMenuInfo*>& list, int& nCount, CMenu* pMenu, short nGroup, int bSkip);

namespace kr::quote::cutpage {

// The window styles of the chart settings that decide the system page names.
enum SysPageStyle { kPlainNames = 0, kNoNames = 1, kPageNames = 2, kChartNames = 4 };
// The name of the named page that replaces a built-in page (30005, 30006, 30007, 26201,
// 28402, 28407) for an instrument (null: none) under a window style; 0 for none.
int SysPageNameFor(int nStyle, const CodeInfo* pCode, int nPageId, CString& name);
// The window style of the global chart settings, as SysPageNameFor takes it.
int CurrentSysPageStyle();

// Rows, columns and multi type of a multi page's grid; rows 0 for a page id without one.
struct MultiChartGrid {
  int rows = 0;
  int cols = 0;
  unsigned multiType = 0;
};
// bHasSetting: the chart setting 26187 exists, with text as its value.
MultiChartGrid MultiChartGridFor(int nPageId, bool bHasSetting, const CString& text);

// Page types of the chart switching commands (0 for none); the instrument's own trend page
// type is given.
long TrendPageTypeFor(UINT nCommand, long nTrendType);

}  // namespace kr::quote::cutpage

class CKqChildFrame;
// GetSysPageName under the window style of the global chart settings.
int GetSysPageName(const CodeInfo* pCode, int nPageId, CString& name);
// The named page showing the instrument, through the frame's ShowPageForStock: the frame
// that shows it, null when the page does not open (the caller says so).
CKqChildFrame* LoadPageViewInfo(CKqChildFrame* pFrame, const CString& name, const CodeInfo* pCode);
