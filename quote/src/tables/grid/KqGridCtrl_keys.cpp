// The grid's keys: the focus row moves with the arrows and page keys (Page Down wraps at the
// end), Escape cancels a sort before it goes back, Tab switches a stock table's column set;
// in page mode the page keys change pages and ask the table for data once a burst is over.
#include <algorithm>
#include <cstring>

#include "KqView.h"
#include "MarketRecords.h"
#include "frame/KqChildFrame.h"
#include "tables/grid/GridLayout.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

constexpr UINT kCmdBack = 30002;  // "返回" of the child frame
// Each page key starts this wait again, so the data is asked for 50 ms after the last one.
constexpr UINT kPageTimerMs = 50;

WORD MarketOf(const StockUserInfo* stock) { return (WORD)stock->m_stockCode.m_marketType; }

// The high bit of GetKeyState is the key being down, as of the message now being handled.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// Tab is claimed only with GVF_TABKEY set and Ctrl up, so otherwise it stays with the dialog for
// moving between controls.
UINT CKqGridCtrl::OnGetDlgCode() {
  UINT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
  if ((m_dwGridFlags & GVF_TABKEY) && !KeyHeld(VK_CONTROL)) code |= DLGC_WANTTAB;
  return code;
}

// Ctrl combinations are commands that OnKeyDown has already run, and a mouse mode other than 0
// means the mouse is busy, so neither starts an edit.
void CKqGridCtrl::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!KeyHeld(VK_CONTROL) && m_nMouseMode == 0) {
    if (!(nChar == VK_TAB && (m_dwGridFlags & GVF_TABKEY)))
      OnEditCell(m_idCurrentCell.row, m_idCurrentCell.col, nChar);
  }
  CWnd::OnChar(nChar, nRepCnt, nFlags);
}

void CKqGridCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Without a valid focus, start one row above the top data row, so that Down lands on it: top row
  // 5 gives 4, and Down goes to 5.
  if (!IsValid(m_idCurrentCell)) m_idCurrentCell = CCellID(GetTopleftNonFixedCell().row - 1, m_nFixedCols);
  const CCellID old = m_idCurrentCell;
  CCellID next = old;
  int hint = 0;

  // The key still goes through the switch below after its command; letters end in the default case
  // there and move nothing.
  if (KeyHeld(VK_CONTROL)) {
    switch (nChar) {
      case 'A': OnEditSelectAll(); break;
      case 'X': OnEditCut(); break;
      case 'C': OnEditCopy(); break;
      case 'V': OnEditPaste(); break;
      default: break;
    }
  }

  const bool paging = m_nPagingMode != 0;
  switch (nChar) {
    case VK_ESCAPE:
      // A cancelled sort uses up the key: next is still old, so the check after the switch
      // returns.
      if (CancelSort()) break;
      if (CKqChildFrame* frame = GetParentChildFrame()) frame->SendMessage(WM_COMMAND, kCmdBack, 0);
      return;
    case VK_DELETE: {
      const UINT state = GetItemState(old.row, old.col);
      if ((m_dwGridFlags & GVF_EDITABLE) && !(state & GVIS_READONLY) && IsValid(old)) {
        SetItemText(old.row, old.col, "", 4);
        RedrawCell(old.row, old.col);
        m_dwGridFlags |= GVF_MODIFIED;
      }
      break;
    }
    case VK_TAB:
      if (CanSwitchTableKind()) {
        StockUserInfo* stock = GetCurrentStock();
        // Only with no focused stock, or one whose market has 1 in its top four bits, does the
        // column set change. The focus column goes back to the first unfixed one either way.
        if (stock == nullptr || (MarketOf(stock) & 0xF000) == 0x1000)
          SetTableKind(GetTableKind().CompareNoCase("股票") == 0 ? "财务" : "股票");
        m_idCurrentCell.col = m_nFixedCols;
      }
      return;
    case VK_DOWN:
      // At the last row only page mode has somewhere to go: the pages shift by a row from the
      // focused data row.
      if (old.row >= m_nRows - 1) {
        if (paging) ScrollPagesByRow(FALSE, GetFocusDataRow());
        return;
      }
      next.row = old.row + 1;
      break;
    case VK_UP:
      if (old.row <= m_nFixedRows) {
        if (paging) ScrollPagesByRow(TRUE, GetFocusDataRow());
        return;
      }
      next.row = old.row - 1;
      break;
    case VK_RIGHT: {
      const CCellRange range = GetVisibleNonFixedCellRange();
      // Right goes to the column after the last visible one, not after the focus. With columns
      // visible up to 5 it picks 6; if the focus is already on 6 while the range still ends at 5,
      // it picks 7. The last column is the limit.
      const int base = old.col == range.maxCol + 1 ? old.col : range.maxCol;
      if (base < m_nCols - 1)
        next.col = base + 1;
      else if (base > m_nCols - 1)
        next.col = base - 1;
      else
        next.col = m_nCols - 1;
      // Hint 2 makes EnsureVisible take one step right even if the last column already counts as
      // visible.
      if (range.minCol != range.maxCol && next.col == m_nCols - 1) hint = 2;
      break;
    }
    case VK_LEFT: {
      const CCellRange range = GetVisibleNonFixedCellRange();
      if (m_nRowsPerBlock > 0 && next.row > m_nRowsPerBlock) next.row %= m_nRowsPerBlock;
      // When only the last column is left in view, the focus stays on it and hint 4 forces one
      // step left. Otherwise Left picks the column before the first visible one.
      if (range.minCol == m_nCols - 1) {
        next.col = range.minCol;
        hint = 4;
      } else {
        next.col = range.minCol > m_nFixedCols ? range.minCol - 1 : range.minCol;
      }
      break;
    }
    case VK_NEXT:
    case VK_PRIOR: {
      if (paging) {
        OnPageKey(nChar, nRepCnt, nFlags);
        return;
      }
      const bool down = nChar == VK_NEXT;
      if (!down && old.row == 0) return;
      const bool atEnd = down ? old.row >= m_nRows - 1 : old.row <= m_nFixedRows;
      if (!atEnd) {
        // The focus moves by as many rows as the top row really did, so it keeps its place on the
        // screen: top 1 to 21 takes focus 5 to 25. A scroll that moved nothing falls through to
        // the wrap.
        const int topBefore = GetTopleftNonFixedCell().row;
        SendMessage(WM_VSCROLL, down ? SB_PAGEDOWN : SB_PAGEUP, 0);
        const int moved = GetTopleftNonFixedCell().row - topBefore;
        if (moved != 0) {
          next.row = std::clamp(old.row + moved, m_nFixedRows, m_nRows - 1);
          break;
        }
      }
      // Nothing more to scroll: go round to the other end.
      SetRowFocus(nullptr, old.row, old.row, FALSE, 0);
      OnKeyDown(down ? VK_HOME : VK_END, nRepCnt, nFlags);
      return;
    }
    case VK_HOME:
    case VK_END:
      if (paging) {
        OnPageKey(nChar, nRepCnt, nFlags);
        return;
      }
      SendMessage(WM_VSCROLL, nChar == VK_HOME ? SB_TOP : SB_BOTTOM, 0);
      next.row = nChar == VK_HOME ? m_nFixedRows : m_nRows - 1;
      break;
    case VK_F1:
    case VK_F2:
    case VK_F10:
      OpenStockPageKey(nChar);
      return;
    default:
      CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
      break;
  }

  // A hint keeps going even when the focus cell is unchanged, since the view still has to scroll.
  if (next == old && hint == 0) return;
  if (m_nMouseMode == 0) {
    m_PrevSelectedCellMap.RemoveAll();
    // With Shift held the start cell stays, as the fixed end of a range; Tab sets it regardless of
    // Shift.
    if (!KeyHeld(VK_SHIFT) || nChar == VK_TAB) m_SelectionStartCell = next;
  }
  // 14 is the column drag (kDragCol in the mouse code): the row is pinned so that auto-scroll only
  // moves sideways.
  if (m_nMouseMode == 14) next.row = old.row;
  m_idCurrentCell = next;
  const CCellRange range = GetVisibleNonFixedCellRange();
  const bool visible = next.row < m_nFixedRows || next.col < m_nFixedCols || range.InRange(next);
  if (!visible || hint != 0) {
    EnsureVisible(next.row, next.col, hint == 4 ? 1 : -1, hint == 2 ? 1 : -1);
    if (nChar == VK_LEFT || nChar == VK_RIGHT || nChar == VK_TAB || nChar == VK_DOWN || nChar == VK_UP)
      Invalidate(FALSE);
  }
  const bool pageKey = nChar == VK_NEXT || nChar == VK_PRIOR;
  if (!pageKey && old.row != next.row && old.row >= m_nFixedRows)
    SetRowFocus(nullptr, old.row, old.row, FALSE, 0);
  SetRowFocus(nullptr, next.row, next.row, TRUE, 0);
}

// The detail pages open for the focused stock, not the page's own: the active page view's
// key handlers get a copy of its page record with the stock's code put in.
void CKqGridCtrl::OpenStockPageKey(UINT nChar) {
  StockUserInfo* stock = GetCurrentStock();
  CKqChildFrame* frame = stock ? GetActiveChildFrame() : nullptr;
  auto* view = frame ? dynamic_cast<CKqView*>(frame->GetActivePageView()) : nullptr;
  if (view == nullptr) return;
  if (nChar == VK_F10) {
    view->OnF10Down(nullptr);
    return;
  }
  PageViewInfo page;
  if (const PageViewInfo* own = view->GetPageInfo()) page = *own;
  // The copy below starts at m_nMarket and runs on over m_szCode, so the two must together be
  // exactly as large as CodeInfo.
  static_assert(sizeof page.m_nMarket + sizeof page.m_szCode == sizeof(CodeInfo));
  std::memcpy(&page.m_nMarket, &stock->m_stockCode, sizeof(CodeInfo));
  if (nChar == VK_F1)
    view->OnF1Down(nullptr, &page);
  else
    view->OnF2Down(nullptr, &page);
}

// A step count of -1 means work it out from the visible range: column 8 with 5 as the last visible
// one takes 3 steps right. A negative result runs no steps. The range is read once, before any
// scrolling.
void CKqGridCtrl::EnsureVisible(int nRow, int nCol, int nLeftSteps, int nRightSteps) {
  const CCellRange range = GetVisibleNonFixedCellRange();
  const int right = nRightSteps != -1 ? nRightSteps : nCol - range.maxCol;
  const int left = nLeftSteps != -1 ? nLeftSteps : range.minCol - nCol;
  for (int i = 0; i < right; ++i) SendMessage(WM_HSCROLL, SB_LINERIGHT, 0);
  for (int i = 0; i < left; ++i) SendMessage(WM_HSCROLL, SB_LINELEFT, 0);
  // maxRow covers one block, so it is multiplied by the number of the block holding nRow: with 20
  // rows per block, row 45 is in block 44 / 20 + 1 = 3.
  const int blocks = m_nRowsPerBlock > 0 ? (nRow - 1) / m_nRowsPerBlock + 1 : 1;
  const int down = nRow - blocks * range.maxRow;
  const int up = range.minRow - nRow;
  for (int i = 0; i < down; ++i) OnVScroll(SB_LINEDOWN, 255, nullptr);
  for (int i = 0; i < up; ++i) OnVScroll(SB_LINEUP, 255, nullptr);
}

void CKqGridCtrl::OnPageKey(UINT nChar, UINT /*nRepCnt*/, UINT /*nFlags*/) {
  if (m_nPageCount <= 0) return;
  if (m_nCurPage == 0 && m_nPageCount >= 2) RebuildPages(m_nDataRows, GetFocusDataRow(), 0x1000000);
  const kq::grid::PageKeyResult r = kq::grid::PageKeyStep(nChar, m_nCurPage, m_nPageCount);
  m_nCurPage = r.page;
  ShowPage(GetPage(m_nCurPage));
  SetScrollPos32(SB_VERT, r.endMarked ? r.page + 1 : r.page);
  // A burst of page keys asks for the page's data once, when it is over.
  if (m_hWnd == nullptr) return;
  // Restarting the timer drops the earlier request. Its ID is the grid's address, which
  // OnPageTimer checks.
  if (m_nPageTimerID) ::KillTimer(m_hWnd, m_nPageTimerID);
  m_nPageTimerID = ::SetTimer(m_hWnd, reinterpret_cast<UINT_PTR>(this), kPageTimerMs, &CKqGridCtrl::OnPageTimer);
}

void CALLBACK CKqGridCtrl::OnPageTimer(HWND hWnd, UINT, UINT_PTR nIDEvent, DWORD) {
  ::KillTimer(hWnd, nIDEvent);
  // The permanent map gives the C++ object only if one is still attached to the window. The
  // address must match as well, so a late tick meant for another grid is ignored.
  auto* grid = dynamic_cast<CKqGridCtrl*>(CWnd::FromHandlePermanent(hWnd));
  if (grid == nullptr || reinterpret_cast<UINT_PTR>(grid) != nIDEvent) return;
  grid->m_nPageTimerID = 0;
  grid->RefreshPage(0, 0);
}
