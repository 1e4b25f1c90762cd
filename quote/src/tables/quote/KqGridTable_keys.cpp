// The quote table's keys and characters, automatic paging, and dragging a stock out of the
// table. Enter and F5 activate the row (KqGridTable_activate.cpp).
#include <afxwin.h>

#include <climits>
#include <cstdlib>

#include "KqView.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "ZetBaseDialog.h"
#include "ZetTabCtrl.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "pages/splitter/KqSplitterWnd.h"
#include "tables/quote/KqGridTable.h"

#include "pages/right/DefRightBase.h"

namespace {

// Handles what the user does to the table by key and by dragging, and runs its automatic paging. A
// key goes to the parent first, then to the base grid, and last to the table's own commands, many
// of which are sent on to another frame. SetAutoPage starts and stops the timer, and
// OnAutoPageTick turns each tick into a scroll message's handler call. DragStock runs its own
// message loop while the table holds the mouse capture, and ends by telling the page view which
// stock was dropped.
constexpr UINT kKeyEnter = 13;
constexpr UINT kCmdTrade = 28905;      // "交易(&D)"
constexpr UINT kCmdStockInfo = 30007;  // "个股资料\tF10"
constexpr int kReportPage = 26201;
constexpr int kTrendPage = -1;
constexpr UINT_PTR kAutoPageTimer = 30023;
constexpr short kAutoPageSetting = 26165;
constexpr UINT kAutoPageDefaultMs = 1000;
constexpr UINT kCursorDragInside = 28542;
constexpr UINT kCursorDragOutside = 28543;

HWND ActiveFrame() { return TableServices().activeFrameWnd ? TableServices().activeFrameWnd() : nullptr; }

// The hosts that see a table's keys first: splitters, tab strips and dialogs.
bool OffersKeysToParent(CWnd* pParent) {
  return dynamic_cast<CKqSplitterWnd*>(pParent) != nullptr || dynamic_cast<CZetTabCtrl*>(pParent) != nullptr ||
         dynamic_cast<CZetBaseDialog*>(pParent) != nullptr || dynamic_cast<CDefRightBase*>(pParent) != nullptr;
}

// The interval of page-wise automatic paging: setting 26165 in seconds; a value below a
// millisecond is put back to one second.
UINT AutoPageInterval() {
  CPublicData* pData = GetZetPublicData();
  ZetSettingProperty* pSetting = pData ? pData->GetSettingProperty(kAutoPageSetting) : nullptr;
  if (pSetting == nullptr) return kAutoPageDefaultMs;
  const double ms = std::atof(pSetting->m_strValue) * 1000;
  // Text that is no number reads as 0 and lands here too; "0.5" passes and gives 500 ms. The
  // stored setting itself is rewritten.
  if (!(ms >= 1)) {
    pSetting->m_strValue = "1";
    return kAutoPageDefaultMs;
  }
  // Capped before the cast, since converting a double too large for the integer type is undefined.
  return ms >= (double)INT_MAX ? (UINT)INT_MAX : (UINT)ms;
}

// Loaded once: every drag shows the same two.
HCURSOR DragCursor(UINT nID) {
  static const HCURSOR s_hInside = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kCursorDragInside));
  static const HCURSOR s_hOutside = ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(kCursorDragOutside));
  return nID == kCursorDragInside ? s_hInside : s_hOutside;
}

}  // namespace

// ---- keys ----------------------------------------------------------------------------------

void CKqGridTable::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd* pParent = m_hWnd ? GetParent() : nullptr;
  if (pParent && OffersKeysToParent(pParent)) {
    // The parent may take the key, or put another in its place.
    MSG record{};
    // Only the message and the key are filled in; a handler must not rely on the other fields.
    record.message = WM_KEYDOWN;
    record.wParam = nChar;
    if (pParent->SendMessage(g_zet_parent_msg, reinterpret_cast<WPARAM>(this), reinterpret_cast<LPARAM>(&record)))
      return;
    nChar = (UINT)record.wParam;
  }
  // The grid goes first, so that a key which moves the selection has done so before the linked
  // view is sent a stock.
  CKqGridCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
  // The window may be gone after the base handler, and the code below sends messages to it.
  if (m_hWnd == nullptr) return;
  if (m_pLinkView && nChar != VK_RETURN && nChar != VK_F5) SendStockToLinkView(TRUE);
  switch (nChar) {
    case VK_RETURN:
    case VK_F5:
      // Both activate the row, as a double click flagged 13.
      SendMessage(WM_LBUTTONDBLCLK, kKeyEnter, 0);
      break;
    case VK_SUBTRACT:
      // The key is a toggle. Off is -1 because 0 is already a scroll code, SB_LINEUP.
      SetAutoPage(m_nAutoPage == -1 ? SB_PAGEDOWN : -1);
      break;
    case VK_F3:
    case VK_F4: {
      CFrameWnd* pFrame = TableServices().openPageFrame ? TableServices().openPageFrame(kTrendPage) : nullptr;
      if (CView* pView = pFrame ? pFrame->GetActiveView() : nullptr) pView->SendMessage(WM_KEYDOWN, nChar, 0);
      break;
    }
    case VK_F6: {
      CFrameWnd* pFrame = TableServices().openPageFrame ? TableServices().openPageFrame(kReportPage) : nullptr;
      auto* pChild = dynamic_cast<CKqChildFrame*>(pFrame);
      if (CViewCutPage* pView = pChild ? pChild->GetActiveCutPageView() : nullptr)
        static_cast<CKqView*>(pView)->OnF6Down(nullptr);
      break;
    }
    case VK_F12:
      if (HWND hFrame = ActiveFrame()) ::SendMessage(hFrame, WM_COMMAND, kCmdTrade, 0);
      break;
    default:
      break;
  }
}

// Windows delivers F10 as a system key, so it arrives here and not in OnKeyDown. It is not passed
// to Default, which would activate the menu bar.
void CKqGridTable::OnSysKeyDown(UINT nChar, UINT, UINT) {
  // Other system keys keep their own meaning (Alt+F4, the menu bar).
  if (nChar != VK_F10) {
    Default();
    return;
  }
  if (HWND hFrame = ActiveFrame()) ::SendMessage(hFrame, WM_COMMAND, kCmdStockInfo, 0);
}

// Typing opens the keyboard finder of the active page frame.
void CKqGridTable::OnChar(UINT nChar, UINT, UINT) {
  if (HWND hFrame = ActiveFrame()) ::SendMessage(hFrame, WM_CHAR, nChar, (LPARAM)0xFFFF0000);
}

void CKqGridTable::OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags) { OnChar(nChar, nRepCnt, nFlags); }

// ---- automatic paging ------------------------------------------------------------------------

UINT_PTR CKqGridTable::SetAutoPage(int nMode) {
  m_nAutoPage = nMode;
  if (m_hWnd == nullptr) {
    m_nAutoPageTimer = 0;
    return 0;
  }
  if (nMode == -1) {
    const BOOL bKilled = m_nAutoPageTimer ? KillTimer(kAutoPageTimer) : FALSE;
    m_nAutoPageTimer = 0;
    return (UINT_PTR)bKilled;
  }
  // Only the page-wise modes follow the setting; line-wise scrolling ticks once a second.
  const UINT ms = nMode == SB_PAGEUP || nMode == SB_PAGEDOWN ? AutoPageInterval() : kAutoPageDefaultMs;
  // SetTimer with an id already in use replaces that timer, so changing the mode needs no
  // KillTimer first.
  m_nAutoPageTimer = SetTimer(kAutoPageTimer, ms, nullptr);
  return m_nAutoPageTimer;
}

void CKqGridTable::OnAutoPageTick() {
  // A hidden table stops paging altogether; showing it again does not restart the timer from here.
  if (!IsWindowVisible()) {
    SetAutoPage(-1);
    return;
  }
  if (m_nPagingMode) {
    // Round from one end to the other before the step.
    const bool up = m_nAutoPage == SB_LINEUP || m_nAutoPage == SB_PAGEUP;
    // With 5 pages, going up from page 0 sets 5, so a step of one lands on 4; going down from 4
    // sets -1 and lands on 0.
    if (up && m_nCurPage < 1)
      m_nCurPage = m_nPageCount;
    else if (!up && m_nCurPage >= m_nPageCount - 1)
      m_nCurPage = -1;
  }
  // The count is shared by all tables and changes the position argument at each tick.
  static UINT s_nTicks = 0;
  OnVScroll((UINT)m_nAutoPage, ++s_nTicks, nullptr);
}

// ---- dragging a stock out ------------------------------------------------------------------

BOOL CKqGridTable::DragStock(UINT, int x, int y) {
  const CPoint press(x, y);
  const CCellID cell = GetCellFromPt(press);
  // A drag starts only in the fixed columns, below the headings.
  if (cell.row < m_nFixedRows || cell.col < 0 || cell.col >= m_nFixedCols) return FALSE;
  CRect rcCell;
  if (!GetCellRect(cell, &rcCell)) return FALSE;
  // Presses within two pixels of the cell's edge do not count.
  rcCell.DeflateRect(2, 2);
  if (!rcCell.PtInRect(press)) return FALSE;

  SetCapture();
  // The loop below dispatches timer messages, so the grid's pending timer is stopped first.
  if (m_nTimerID) {
    KillTimer(m_nTimerID);
    m_nTimerID = 0;
  }
  const HCURSOR hInside = DragCursor(kCursorDragInside);
  const HCURSOR hOutside = DragCursor(kCursorDragOutside);
  CRect rcClient;
  GetClientRect(&rcClient);
  int distance = 0;
  MSG msg;
  while (::GetCapture() == m_hWnd) {
    // Zero means WM_QUIT. It is posted again so that the application's own loop sees it too.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONDOWN ||
        (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE))
      break;
    if (msg.message == WM_MOUSEMOVE) {
      // The coordinates are signed: with the mouse captured, a point left of or above the table is
      // negative.
      CPoint pt((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
      if (msg.hwnd != m_hWnd) {
        ::ClientToScreen(msg.hwnd, &pt);
        ScreenToClient(&pt);
      }
      // Only the horizontal offset of the last move counts. Pressed at x = 20 and last seen at x =
      // 20, the drag gives 0 and the call returns FALSE, however far the mouse went between.
      distance = pt.x - x;
      if (HCURSOR hCursor = rcClient.PtInRect(pt) ? hInside : hOutside) ::SetCursor(hCursor);
      continue;
    }
    // Keys are swallowed for as long as the drag lasts.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) continue;
    ::TranslateMessage(&msg);
    ::DispatchMessage(&msg);
  }
  // The loop also ends when another window takes the capture, which must then be left alone.
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (distance == 0) return FALSE;
  StockUserInfo* pStock = GetCurrentStock();
  if (pStock && HasPageView()) {
    struct {
      int nKind;
      CKqGridTable* pTable;
      StockUserInfo* pStock;
    } drop{1, this, pStock};
    // The record is on the stack. SendMessage returns only after the handler has run, so the
    // handler may read it but must not keep the pointer.
    m_pPageView->SendMessage(WM_GRID_ROWDROP, reinterpret_cast<WPARAM>(m_hWnd), reinterpret_cast<LPARAM>(&drop));
  }
  return TRUE;
}
