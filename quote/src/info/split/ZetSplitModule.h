// ZetSplitModule: one analysis module an analysis unit or an F10 view can show: the command
// that chooses it, its title, the page description it opens with and the page view class
// (none while that view does not exist in this program).
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include <evalcore/records.h>

#include <cstdint>

class CMenu;

struct ZetSplitModule {
  ZetSplitModule() = default;
  // With a menu, one entry goes at its end: a popup of submenu titled title, else the
  // command; a menu that already holds a non-zero multiple of 15 entries starts a column.
  ZetSplitModule(int nCommandId, const char* title, const PageViewInfo& info, CRuntimeClass* pViewClass,
                 CMenu* pMenu = nullptr, CMenu* pSubMenu = nullptr, uint16_t wFlag = 0);

  uint16_t m_wFlag = 0;
  int m_nCommandId = 0;
  CString m_strTitle;
  PageViewInfo m_pageInfo;
  CRuntimeClass* m_pViewClass = nullptr;
  // Modules a choice of this one links to; none of the unit modules fills it.
  CArray<int32_t, int32_t> m_linkIds;
};

// Appends an entry at the end of the menu (a popup when pSubMenu is given), breaking to a
// new column after every 15 entries.
void AppendModuleEntry(CMenu* pMenu, UINT nId, const char* title, CMenu* pSubMenu);
