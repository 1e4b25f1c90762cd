// The button tab strip's mouse, buttons and commands. Everything the user does is told to the
// parent; the fixed items raise the report-view reuse flag first.
#include <WidgetryMessages.h>

#include <algorithm>
#include <vector>

#include "KqBourseInfo.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ReportReuse.h"
#include "pages/dialogs/PmoTabManageSet.h"
#include "pages/table/PageDefine.h"
#include "pages/tables/TabItemData.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tables/ReportTabs.h"
#include "pages/tables/TableHostMenus.h"
#include "pages/tabs/ExtButtonTab.h"
#include "pages/tabs/ZetCoolTab.h"
#include "standins/FrameStandIns.h"

namespace {

constexpr UINT kTradeCommand = 28905;  // "交易(&D)"

}  // namespace

// The record lives on this stack frame, and SendMessage returns only after the parent has handled
// it, so the lParam pointer is good for the duration of that call. A parent that needs the data
// later has to copy it, and a posted message would carry a dangling pointer.
void CZetCoolTab::Notify(UINT nMessage, WPARAM wParam, int nCode) {
  CoolTabNotify record{nCode, this};
  if (CWnd* parent = GetParent()) parent->SendMessage(nMessage, wParam, (LPARAM)&record);
}

// Works on the rectangles stored in the items, tried in the order left row, tabs, right row, so
// the first match wins where rectangles overlap. Both out parameters are optional and become -1 on
// a miss.
ZetTCItem* CZetCoolTab::HitTest(CPoint point, int* pRow, int* pIndex) const {
  auto found = [&](const ItemArray& row, int nRow, int i) {
    if (pRow) *pRow = nRow;
    if (pIndex) *pIndex = i;
    return row[i];
  };
  for (int i = 0; i < (int)m_arLeft.GetSize(); ++i)
    if (m_arLeft[i]->rect.PtInRect(point)) return found(m_arLeft, 0, i);
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const bool multiRow = (m_dwMode & kModeMultiRow) != 0;
  // In multi-row mode every tab is a candidate, so the scroll position is ignored.
  const int first = multiRow ? 0 : m_nFirstVisible;
  if (first >= 0) {
    for (int i = first; i < (int)m_arTabs.GetSize(); ++i) {
      // The limit is exclusive: with m_nLastAllowed 5, tabs 0 to 4 can be hit.
      if (m_nLastAllowed >= 0 && i >= m_nLastAllowed) break;
      const CRect& rc = m_arTabs[i]->rect;
      // In a single row the first tab starting beyond the client edge ends the search. With
      // several rows a later tab can start further left again, so the test is skipped.
      if (!multiRow && rc.left > client.right) break;
      if (rc.PtInRect(point)) return found(m_arTabs, 1, i);
    }
  }
  for (int i = 0; i < (int)m_arRight.GetSize(); ++i)
    if (m_arRight[i]->rect.PtInRect(point)) return found(m_arRight, 2, i);
  if (pRow) *pRow = -1;
  if (pIndex) *pIndex = -1;
  return nullptr;
}

// A fixed item's menu for the page frame of the table window (else the active one), at
// the cursor; then, but for the child tabs, the parent is told.
int CZetCoolTab::RunFixedItem(ZetTCItem* pItem, int nCode) {
  // Raised before any menu opens, so that it is already set when a menu choice is acted on.
  g_bReuseReportView = true;
  auto* host = dynamic_cast<CTableBaseWnd*>(GetParent());
  CWnd* frame = host ? static_cast<CWnd*>(host->GetParentFrame()) : nullptr;
  if (frame == nullptr) frame = GetActiveChildFrame();
  CPoint at;
  ::GetCursorPos(&at);
  auto classMarkets = [](short group) {
    CUIntArray markets;
    CKqBourseInfo::GetMarketArray(group, markets);
    std::vector<short> list;
    for (INT_PTR i = 0; i < markets.GetSize(); ++i) list.push_back((short)markets[i]);
    return list;
  };
  switch (pItem->id) {
    case kItemShSz: {
      const std::vector<short> markets{0x1100, 0x1200, 0x1140};
      const std::vector<short> exclusions{0x40, 0x1100, 0x1200};
      ShowMarketMenu(0, at.x, at.y, frame, &markets, (pItem->flags & ZetTCItem::kExtendedShSz) ? &exclusions : nullptr,
                     CString());
      break;
    }
    case kItemHongKong:
    case kItemGroup4000:
    case kItemFutures:
    case kItemForex: {
      // 0x8000 does not fit a positive short; the cast makes it -32768, the same narrowing that
      // classMarkets applies to the market numbers.
      const short group = pItem->id == kItemHongKong ? 0x2000 : pItem->id == kItemGroup4000 ? 0x4000
                          : pItem->id == kItemFutures ? 0x5000 : (short)0x8000;
      const std::vector<short> markets = classMarkets(group);
      // An empty group opens no menu, yet the parent is still notified below.
      if (!markets.empty()) ShowMarketMenu(0, at.x, at.y, frame, &markets, nullptr, CString());
      break;
    }
    case kItemBlock: ShowMarketMenu(kMarketMenuSystemBlocks, at.x, at.y, frame, nullptr, nullptr, pItem->caption); break;
    case kItemOwnBlock: ShowMarketMenu(kMarketMenuOwnBlocks, at.x, at.y, frame, nullptr, nullptr, CString()); break;
    case kItemRanking: BuildRankingMenu(at.x, at.y, frame, nullptr, 0); break;
    case kItemChildTabs: {
      // Child tabs take the flag back and return here, before the notification; the result is that
      // of ShowChildMenu, or 0 without a tab record.
      g_bReuseReportView = false;
      auto* tab = reinterpret_cast<TabItemData*>(pItem->param);
      return tab ? tab->ShowChildMenu(at) : 0;
    }
    case kItemMarket:
      if (auto* tab = reinterpret_cast<TabItemData*>(pItem->param)) {
        const std::vector<short> markets{tab->m_Page.m_nMarket};
        ShowMarketMenu(0, at.x, at.y, frame, &markets, nullptr, CString());
      }
      break;
    default:
      break;
  }
  Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)pItem, nCode);
  return 0;
}

void CZetCoolTab::OnLButtonDown(UINT nFlags, CPoint point) {
  (void)nFlags;
  if (IsExpanderShown() && m_rcExpander.PtInRect(point)) {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // The command range holds 51071 - 51021 + 1 = 51 ids, so tabs from index 51 on are not listed.
    const int count = std::min<int>(GetItemCount(), (int)(kExpanderLast - kExpanderFirst + 1));
    for (int i = 0; i < count; ++i)
      menu.AppendMenu(MF_STRING | (i == m_nCurTab ? MF_CHECKED : 0), kExpanderFirst + i, m_arTabs[i]->caption);
    CPoint at = m_rcExpander.TopLeft();
    ClientToScreen(&at);
    const UINT chosen = TrackExtPopupMenu(this, &menu, at.x, at.y, TPM_LEFTALIGN | TPM_RETURNCMD, 0);
    // TPM_RETURNCMD hands the choice back as the return value, so the handler is called directly.
    // A dismissed menu gives 0, which fails the range test.
    if (chosen >= kExpanderFirst && chosen <= kExpanderLast) OnExpanderCommand(chosen);
    return;
  }
  int row = -1, index = -1;
  ZetTCItem* item = HitTest(point, &row, &index);
  if (!item) return;
  if (row == 0 || row == 2) {
    if (row == 2 && (item->id & kItemLarge)) Invalidate(FALSE);
    RunFixedItem(item, kNotifyFixedItem);
    return;
  }
  // Pressing the current tab again stays silent unless the item carries kRenotify.
  if (index == m_nCurTab && !(item->flags & ZetTCItem::kRenotify)) return;
  // The index is stored before the notification, so a parent calling GetCurSel from its handler
  // already sees the new tab.
  m_nCurTab = (short)index;
  Invalidate(FALSE);
  Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)index, kNotifySelect);
}

void CZetCoolTab::OnLButtonDblClk(UINT, CPoint point) {
  int row = -1, index = -1;
  if (!HitTest(point, &row, &index) || row != 1) return;
  m_nCurTab = (short)index;
  Invalidate(FALSE);
  Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)index, kNotifyDoubleClick);
}

void CZetCoolTab::OnRButtonDown(UINT, CPoint point) {
  CRect client;
  GetClientRect(&client);
  const int count = GetItemCount();
  // The scroll marks list the tabs scrolled out before the first shown one, or those after
  // the last shown (or allowed) one.
  if ((m_dwMode & kModeLeftMark) && m_nFirstVisible > 0 && m_nFirstVisible < count) {
    // With the first visible tab starting at x = 60, the mark covers x = 36 to 43.
    const int l = m_arTabs[m_nFirstVisible]->rect.left - 24;
    if (point.x >= l && point.x < l + 8) {
      // TrackTabListMenu makes the chosen tab current itself, so m_nCurTab is read only after it
      // returns.
      if (TrackTabListMenu(0, 0, m_nFirstVisible) > 0) Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)m_nCurTab, kNotifySelect);
      return;
    }
  }
  if ((m_dwMode & kModeRightMark) && point.x >= client.right - 8) {
    // Without a limit, the walk starts at the first visible tab and stops at the first empty
    // rectangle. If tabs 2 to 6 have rectangles and 7 has none, the menu starts at 7.
    int from = m_nLastAllowed;
    if (from < 0) {
      from = std::max<int>(0, m_nFirstVisible);
      while (from < count && !m_arTabs[from]->rect.IsRectEmpty()) ++from;
    }
    if (TrackTabListMenu(0, from, count) > 0) Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)m_nCurTab, kNotifySelect);
    return;
  }
  int row = -1, index = -1;
  ZetTCItem* item = HitTest(point, &row, &index);
  if (item && row == 0) {
    RunFixedItem(item, kNotifyFixedRight);
    return;
  }
  if (item && row == 1) {
    // Saved before the change because it travels as the code: a right click on tab 4 while 1 is
    // current sends wParam 4, code 1. With no current tab the code is -1, equal to kNotifySelect,
    // so the parent must tell the two apart by message.
    const int previous = m_nCurTab;
    m_nCurTab = (short)index;
    Invalidate(FALSE);
    Notify(BCGM_ONRBUP_ACTIVE_TAB, (WPARAM)index, previous);
    return;
  }
  // Right-row fixed items also end up here, since only rows 0 and 1 are handled above.
  Notify(BCGM_ONRBUP_ACTIVE_TAB, (WPARAM)kNotifyOutside, kNotifyOutside);
}

void CZetCoolTab::OnMouseMove(UINT, CPoint point) {
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  const BOOL expanderHot = IsExpanderShown() && m_rcExpander.PtInRect(point);
  if (expanderHot != m_bExpanderHot) {
    m_bExpanderHot = expanderHot;
    InvalidateRect(&m_rcExpander, FALSE);
  }
  int row = -1, index = -1;
  ZetTCItem* item = HitTest(point, &row, &index);
  const short hot = (short)(item && row == 1 ? index : -1);
  const bool changed = hot != m_nHotTab;
  m_nHotTab = hot;
  // Sent on every move over a tab, not just when the hot tab changes, so the parent's handler runs
  // often.
  if (hot >= 0) Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)item, kNotifyHover);
  if (changed && m_hWnd) Invalidate(FALSE);
  // TME_LEAVE is one-shot: Windows drops the request once WM_MOUSELEAVE is delivered. The flag
  // avoids asking on each move, and OnMouseLeave clears it so the next entry asks again.
  if (!m_bTrackingLeave && m_hWnd) {
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hWnd, 0};
    m_bTrackingLeave = ::TrackMouseEvent(&tme) != FALSE;
  }
}

void CZetCoolTab::OnMouseLeave() {
  m_bTrackingLeave = false;
  m_bExpanderHot = FALSE;
  m_nHotTab = -1;
  Invalidate(FALSE);
}

void CZetCoolTab::OnTimer(UINT_PTR) {}

void CZetCoolTab::OnExpanderCommand(UINT nID) {
  // An id below the range wraps in unsigned arithmetic and turns negative in the cast, so the
  // check below catches it. Id 51024 gives tab 3.
  const int index = (int)(nID - kExpanderFirst);
  if (index < 0 || index >= GetItemCount()) return;
  m_nCurTab = (short)index;
  m_nFirstVisible = (short)index;
  Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)index, kNotifySelect);
  Invalidate(FALSE);
}

void CZetCoolTab::OnUpdateExpanderCommand(CCmdUI* pCmdUI) {
  pCmdUI->SetCheck((int)(pCmdUI->m_nID - kExpanderFirst) == m_nCurTab);
}

BOOL CZetCoolTab::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // A nonzero lParam marks a control's message; menu and accelerator commands carry 0 and go to
  // the base class.
  if (lParam && id >= kCmdScrollLeft && id <= kCmdSettings) {
    OnButtonCommand(id);
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CZetCoolTab::OnButtonCommand(UINT nID) {
  switch (nID) {
    case kCmdScrollLeft:
      if (m_nFirstVisible > 0) --m_nFirstVisible;
      MarkForLayout();
      Invalidate(FALSE);
      break;
    case kCmdScrollRight:
      // Stops with the last tab as first visible: five tabs allow at most index 4. An empty strip
      // compares 0 with -1 and stays put.
      if (m_nFirstVisible < GetItemCount() - 1) ++m_nFirstVisible;
      MarkForLayout();
      Invalidate(FALSE);
      break;
    case kCmd1203:
      Notify(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)(INT_PTR)m_nCurTab, kNotifyButton);
      break;
    case kCmdWorkspace:
      Notify(BCGM_ONRBUP_ACTIVE_TAB, (WPARAM)kNotifyOutside, kNotifyOutside);
      break;
    case kCmdTrade:
      if (CFrameWnd* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, kTradeCommand);
      break;
    case kCmdMobile:
      if (CExtButtonTab* button = GetButton(kCmdMobile)) button->RunCommand();
      break;
    case kCmdSettings:
      OnTabCommand(kTabCmdDialog);
      break;
    default:
      break;
  }
}

// 27892 edits the report tabs of the parent's market, 27885..27891 show another market's;
// the parent table window reloads its tabs after either.
int CZetCoolTab::OnTabCommand(UINT nID) {
  auto* parent = dynamic_cast<CTableBaseWnd*>(GetParent());
  if (parent == nullptr) return 0;
  // A local copy, default-constructed when the parent has no page info, since its address is
  // passed to LoadReportTabs.
  PageViewInfo page = parent->GetPageInfo() ? *parent->GetPageInfo() : PageViewInfo();
  if (nID == kTabCmdDialog) {
    CString fixed;
    if (auto* frame = dynamic_cast<CKqChildFrame*>(parent->GetParentFrame()))
      if (PageDefine* define = frame->GetPageDefine()) fixed = define->m_strFixedTabName;
    CPmoTabManageSet dialog(parent);
    dialog.m_strMarket = CPmoTabManageSet::MarketNameOfId(kr::quote::tables::ReportTabSectionOf(page, fixed));
    // Cancelling skips the reload, but the command still counts as handled and returns 1.
    if (dialog.DoModal() == IDOK) parent->LoadReportTabs(&page, 0, CString());
    return 1;
  }
  if (nID < kTabCmdFirst || nID >= kTabCmdDialog) return 0;
  CString market;
  // A command with no market set, or an empty one, leaves the parent's tabs alone and returns 0.
  if (!m_mapCommandMarket.Lookup((WORD)nID, market) || market.IsEmpty()) return 0;
  parent->LoadReportTabs(&page, 0, CPmoTabManageSet::MarketIdOfName(market));
  return 1;
}
