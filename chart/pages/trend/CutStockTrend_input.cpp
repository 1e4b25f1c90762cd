// CCutStockTrend: the keys (cursor, status, days, tick chart, stepping through instruments),
// the mouse (hit test, captions, interval popup) and the menus of the trend page.
#include <algorithm>
#include <cstring>

#include "ChartMessages.h"
#include "ConfigHelper.h"
#include "CutStockTrend.h"
#include "CutStockTrend_internal.h"
#include "DrawBox.h"
#include "DrawTechKLine.h"
#include "DrawTip.h"
#include "Graphics.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"

using namespace trendpage;

namespace {

// These four ids must stay consecutive: OnMenu walks from kCmdTrend to kCmdHolding and marks one
// of them.
constexpr UINT kCmdTrend = 28403, kCmdRatio = 28404, kCmdBuySell = 28405, kCmdHolding = 28406;
// The command for n extra days is 29929 + n, so kCmdDaysFirst means one extra day and kCmdDaysLast
// eleven. OnKey and OnMenu compute ids from this rule, so the range can't be renumbered alone.
constexpr UINT kCmdToday = 29851, kCmdDaysFirst = 29930, kCmdDaysLast = 29940;
constexpr UINT kCmdFixedAxis = 29874;
constexpr UINT kCmdDeleteOverlay = 28722;
constexpr UINT kCmdInterval = 28716;
constexpr UINT kIntervalMenu = 26005;
constexpr UINT kETFMenu = 10189;
constexpr UINT kCmdETFBack = 30002;
// Height in pixels of the strip at the page's top in which clicks count as hits on overlay
// captions.
constexpr int kCaptionBand = 20;

// No stock gives 0, which matches none of the market groups tested below.
uint16_t MarketOf(const StockUserInfo* stock) { return stock != nullptr ? (uint16_t)stock->m_stockCode.m_marketType : 0; }
bool IsIndexStock(const StockUserInfo* stock) { return stock != nullptr && CStockManager::IsIndex(stock->m_stockCode.m_marketType); }
// GetKeyState sets the top bit while a key is held, which makes the short negative.
bool CtrlDown() { return ::GetKeyState(VK_CONTROL) < 0; }
bool ShiftDown() { return ::GetKeyState(VK_SHIFT) < 0; }

}  // namespace

// ---- OnChar: the cursor keys, Enter, Esc, Delete ---------------------------------------------

int CCutStockTrend::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) {
  // The current figure sees the key first; a nonzero answer ends the handling here.
  if (m_pCurrent != nullptr) {
    if (int r = m_pCurrent->OnChar(key, repeat, flags, view)) return r;
  }
  if (view == nullptr) view = m_pParentView;
  CDrawTechKLine* price = m_pFigures[kPrice];
  // Read before the cursor moves, so that the comparison at the end can tell whether the move
  // scrolled the figure.
  const int firstBefore = price != nullptr ? price->GetFirstPoint() : 0;
  const int lastDrawn = price != nullptr ? price->GetLastPoint() : m_nValid;
  const int visible = price != nullptr ? price->GetHoriCellNum() : m_nPoints;
  // The cursor counts as on when the page is active and a position is set; either alone is not
  // enough for Esc, Home or End.
  const bool active = m_nActive != 0 && m_nCursor >= 0;
  int pos = m_nCursor;
  int handled = 0;
  switch (key) {
    case VK_RETURN: {
      if (ShiftDown()) {
        if (CKqBaseMainFrame* main = GetMainWnd(view))
          if (HWND wnd = main->GethWnd()) ::SendMessage(wnd, WM_COMMAND, 29868, 0);
        return 1;
      }
      if (CtrlDown()) return OpenInfoAtCursor(view, 1);
      CKqBaseMainFrame* main = GetMainWnd(view);
      if (main == nullptr) return 0;
      const StockUserInfo* chosen = CKqBaseMainFrame::GetStockUserInfo(static_cast<const CodeInfo*>(nullptr), 1);
      if (chosen == nullptr) {
        const CString text = CKqBaseMainFrame::GetInputBuffer();
        if (!text.IsEmpty()) {
          // Typed text is looked up twice, first with 4 as the third argument and, when that finds
          // nothing, with 2.
          chosen = CStockManager::GetStockUserInfo(text, 0, 4, 0);
          if (chosen == nullptr) chosen = CStockManager::GetStockUserInfo(text, 0, 2, 0);
        }
      }
      // With nothing chosen, Enter becomes F5 for the view unless IsUsedDLL(0) holds; the key is
      // consumed either way.
      if (chosen == nullptr) {
        if (view != nullptr && !view->IsUsedDLL(0)) view->SendMsg(WM_KEYDOWN, VK_F5);
        return 1;
      }
      // An index is not replaced by an ordinary instrument, nor the reverse; returning 0 leaves
      // the key to the caller.
      if (IsIndexStock(chosen) != IsIndexStock(m_pStock)) return 0;
      if (view != nullptr) view->EmptyPageStock();
      SetStockInfo(chosen);
      RequestData();
      CKqBaseMainFrame::EmptyInputBuffer();
      return 1;
    }
    case VK_ESCAPE:
      // Esc without a cursor belongs to the base class. With one, pos becomes -1, which
      // SetCursorPos takes as switching the cursor off.
      if (!active) return CCutBase::OnChar(key, repeat, flags, view);
      pos = -1;
      handled = 1;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: {
      // Home and End move an existing cursor but can't start one; Left and Right can, provided
      // there is price data.
      if (!active && (key == VK_HOME || key == VK_END)) break;
      if (!active && (m_nValid <= 0 || m_pPrice == nullptr)) break;
      const int next = CursorAfterKey(key, CtrlDown() ? 1 : 0, m_nCursor, active ? 1 : 0, firstBefore, lastDrawn,
                                      visible, m_nValid);
      // -2 means there is no move to make, so the key stays unhandled and goes to CKqDrawObj at
      // the end.
      if (next == -2) break;
      pos = next;
      handled = 1;
      break;
    }
    case VK_DELETE:
      // -1 is used for removing all overlays; the menu command in MenuMsg passes 1 instead.
      DelAllPrice2Tu(-1, 1);
      handled = 1;
      break;
    default: break;
  }
  // Runs for unhandled keys too, with pos unchanged: an existing cursor then refreshes its figures
  // and box, while a missing one has the view's box hidden.
  SetCursorPos(pos, -1, view);
  if (GetBox() != nullptr && view != nullptr) view->InvalObject(GetBox());
  const int firstAfter = price != nullptr ? price->GetFirstPoint() : 0;
  // A cursor move within the visible range needs just the line and box redrawn. If the first
  // visible point changed, the whole page has scrolled and must be repainted.
  if (firstAfter != firstBefore && view != nullptr) view->InvalObject(this);
  if (handled) return 1;
  return CKqDrawObj::OnChar(key, repeat, flags, view);
}

// ---- OnKey: the page keys ------------------------------------------------------------------

int CCutStockTrend::TakeSteppedStock(const StockUserInfo* stock) {
  // Takes over an instrument reached by Page Up or Page Down: the stock and layout change at once,
  // while the data request waits for the timer, so quick stepping doesn't ask for each instrument
  // passed.
  CKqView* view = m_pParentView;
  SetStockInfo(stock);
  if (GetBox() != nullptr && view != nullptr) {
    CRect client;
    if (HWND wnd = view->GethWnd()) ::GetClientRect(wnd, &client);
    if (!client.IsRectEmpty()) MoveTo(client, view);
  }
  // In a multi-view no request is started from here.
  if (view != nullptr && view->IsMultiView()) return 1;
  RestartRefreshTimer();
  return 1;
}

// Puts off the data request by 150 ms, starting again with each call. Three quick steps kill the
// first two timers and lead to one request, for the last instrument.
void CCutStockTrend::RestartRefreshTimer() {
  HWND wnd = m_pParentView != nullptr ? m_pParentView->GethWnd() : nullptr;
  if (m_nRefreshTimer != 0 && wnd != nullptr) ::KillTimer(wnd, m_nRefreshTimer);
  m_nRefreshTimer = GetAskKey();
  if (wnd == nullptr || m_nRefreshTimer == 0) {
    // Without a window nothing can wait: ask at once.
    m_nRefreshTimer = 0;
    // A key of 0 is treated like a missing window, because 0 marks "no timer pending" in
    // m_nRefreshTimer.
    RequestData();
    return;
  }
  ::SetTimer(wnd, m_nRefreshTimer, 150, &CCutStockTrend::RefreshTimerProc);
}

// A Windows timer repeats until killed, so the callback kills it first and fires once. Being
// static, it has to find its page through the timer id.
void CALLBACK CCutStockTrend::RefreshTimerProc(HWND wnd, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(wnd, id);
  // The id is the page's request key: a page destroyed meanwhile is no longer found.
  auto* page = dynamic_cast<CCutStockTrend*>(CKqBase::FromAskKey((uint32_t)id));
  // A timer that no longer matches the page's pending id has been replaced by a later step and
  // must not request anything.
  if (page == nullptr || page->m_nRefreshTimer != (uint32_t)id) return;
  // Cleared before the request, so the field doesn't name a timer that is already gone.
  page->m_nRefreshTimer = 0;
  page->RequestData();
}

// Returns 1 when the key is used up here and 0 when the caller may go on with it.
int CCutStockTrend::OnKey(UINT key, UINT repeat, UINT flags) {
  (void)repeat;
  (void)flags;
  CKqView* view = m_pParentView;
  CKqBaseMainFrame* main = GetMainWnd(view);
  if (main == nullptr) return 0;
  // Tab is 9 and falls in the gap between the two ranges. The cursor keys, Enter and Esc are left
  // to OnChar.
  if (key <= 8 || (key >= 10 && key <= 32) || key == VK_LEFT || key == VK_RIGHT) return 0;
  const uint16_t type = MarketOf(m_pStock);
  const int group = type & 0xF000;
  switch (key) {
    case VK_TAB:
      // A history page has no switch to the tick chart.
      if (IsStyle(kHistoryDay)) return 0;
      // Tab toggles between the minute and tick charts. Multi-day is reset to today first, the
      // indicator is dropped and the overlays are removed; the data request comes last, when the
      // new mode is complete.
      MenuMsg(kCmdToday, 0);
      if (IsStyle(kTickChart)) RemoveStyle(kTickChart);
      else AddStyle(kTickChart);
      SetStatus(kTrendOnly, 0);
      SwitchPage(m_pStock);
      DelAllPrice2Tu(-1, 1);
      RequestData();
      return 1;
    case VK_PRIOR:
    case VK_NEXT: {
      // On a history page these keys step the day, not the instrument: the page window is sent
      // Left or Right and then Enter, as if the user had picked the neighbouring row.
      if (IsStyle(kHistoryDay)) {
        if (HWND page = main->GetPage() != nullptr ? main->GetPage()->GetSafeHwnd() : nullptr) {
          ::SendMessage(page, WM_KEYDOWN, key == VK_PRIOR ? VK_LEFT : VK_RIGHT, 0);
          ::SendMessage(page, WM_KEYDOWN, VK_RETURN, 0);
        }
        return 1;
      }
      StockUserInfo* next = view != nullptr ? view->GetPrevNextStock(m_pStock, key == VK_NEXT ? 1 : 0) : nullptr;
      if (next == nullptr) return 0;
      // Multi-day stepping keeps the number of days by sending its menu command again: with 3
      // extra days, 29932. It asks for data at once, without the 150 ms delay.
      if (IsStyle(kMultiDay)) {
        SetStockInfo(next);
        AddStyle(kMultiDay);
        MenuMsg((UINT)(m_nExtraDays + 29929), 0);
        m_cWithToday = 1;
        RequestData();
        return 0;
      }
      return TakeSteppedStock(next);
    }
    case VK_END:
    case VK_MULTIPLY:
    case VK_OEM_PERIOD:
    case VK_HOME:
    case VK_DIVIDE:
    case VK_OEM_2: {
      // Not handled here: the view may use the key.
      if (IsStyle(kTickChart) || group == 0x5000 || group == 0x8000) return 0;
      // End, * and . go forward through the statuses; Home, / and its main-keyboard twin go back.
      const int forward = key == VK_END || key == VK_MULTIPLY || key == VK_OEM_PERIOD;
      const int next = NextStatus(m_nStatus, forward, type);
      if (next != m_nStatus) {
        m_nStatus = next;
        // The low byte of m_nOptions remembers the status for the next page, where Create reads
        // it; the upper bits belong to others and are kept.
        if (PageViewInfo* info = view != nullptr ? view->GetPageInfo() : nullptr)
          info->m_nOptions = (info->m_nOptions & ~0xFF) | m_nStatus;
        CRect client;
        if (HWND wnd = view != nullptr ? view->GethWnd() : nullptr) ::GetClientRect(wnd, &client);
        // Without a window, or with an empty client area, the page keeps its present rectangle.
        if (client.IsRectEmpty()) client = m_rect;
        MoveTo(client, view);
        MoveTo(client, view);
        // SetCursorPos moves just the indicator of the current status, so a figure that was hidden
        // has missed the earlier moves and is brought to the cursor here.
        if (m_nStatus == kVolumeRatio)
          trendfigs::SetFigureCursor(m_pFigures[kRatio], kRatio, m_nCursor, view, nullptr);
      }
      // Of the statuses, these two need data that has to be requested when they come up.
      if (m_nStatus == kBuySell || m_nStatus == kHolding) RequestData();
      return 1;
    }
    case VK_UP:
      // One day fewer: 5 extra days give 29933, the command for 4. With a single extra day left,
      // the next branch leaves multi-day altogether.
      if (m_nExtraDays >= 2 && m_nExtraDays <= 12) {
        MenuMsg((UINT)(m_nExtraDays + 29928), 0);
      } else if (IsStyle(kMultiDay)) {
        RemoveStyle(kMultiDay);
        m_nExtraDays = 0;
        // keep = 1 preserves the shares of the figure heights.
        if (view != nullptr) ReSize(m_rect, view, 1);
        MenuMsg(kCmdToday, 0);
        RequestData();
      }
      return 0;
    case VK_DOWN:
      if (!IsStyle(kMultiDay) && IsStyle(0x7536)) m_nExtraDays = 0;
      // One day more: 0 extra days give 29930, the command for 1. The key stops at 9 although the
      // menu goes up to 11, and works only when the configuration allows multi-day.
      if (m_nExtraDays < 9 && ConfigHelper::singleton().isMultiTrendEnabled()) {
        AddStyle(kMultiDay);
        MenuMsg((UINT)(m_nExtraDays + 29930), 0);
        RequestData();
      }
      return 0;
    case VK_F1:
    case VK_F2: {
      if (view == nullptr) return 1;
      // The record lives on this stack frame, so the receiver must not keep its address once the
      // message returns.
      DetailReportRecord rec{};
      rec.m_nPageType = key == VK_F1 ? 97 : 98;
      rec.m_nData1 = (uint64_t)(uintptr_t)view->GetPageInfo();
      rec.m_pStock = m_pStock;
      view->SendMsg(GetOpenDetailReportMessage(), (LPARAM)&rec);
      return 1;
    }
    default: return 0;
  }
}

// ---- the mouse ----------------------------------------------------------------------------

int CCutStockTrend::HitTest(CPoint point, CKqView* view, int selected, UINT flags) {
  // Picks the shown figure under the point as m_pCurrent, which the other mouse and key methods
  // then use. A point outside the figures leaves the earlier choice standing.
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f != nullptr && f->IsShow() && f->GetRect().PtInRect(point)) {
      m_pCurrent = f;
      break;
    }
  }
  CDrawTechKLine* f = m_pCurrent != nullptr ? m_pCurrent : FigureFromPoint(point);
  if (f == nullptr) return CCutBase::HitTest(point, view, selected, flags);
  const int at = f->GetHoriPos(point, 1);
  // The result is one-based so that 0 can mean no position: point 7 returns 8, and -1 returns 0.
  const int pos = at >= 0 ? at + 1 : 0;
  // Points without data yet, such as the rest of the trading day, don't move the cursor.
  if (pos > 0 && pos - 1 < m_nValid) {
    if (pos - 1 != m_nCursor) m_ptLastCursor = point;
    SetCursorPos(pos - 1, point.y, view);
  }
  if (view != nullptr && !view->IsMultiView() && !IsStyle(0x84000)) {
    CString time;
    // For a hit this is the position itself; for -1 it becomes 0, so the tip shows the time of the
    // first point.
    GetTimeByPos(pos > 0 ? pos - 1 : at + 1, time, 1);
    if (CDrawTip* tip = GetHorTip()) tip->SetText(time);
  }
  return pos;
}

int CCutStockTrend::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) {
  // The base class goes first; what remains for the page is a click on an overlay's caption.
  if (CCutBase::MouseDown(flags, pt, msg)) return 1;
  if (m_pCurrent == nullptr) return 0;
  CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
  GetOverlays(overlays);
  int x = 0, width = 0;
  const int hit = CaptionAt(pt, &x, &width);
  // CaptionAt counts entries of m_mapAddStock while overlays is a separate list, hence the check
  // against the list's size.
  if (hit >= 0 && hit < overlays.GetSize()) {
    // Packed as OverlayCaptionHit expects it: x = 100 and width = 60 give 60 * 65536 + 100 =
    // 3932260.
    const unsigned long item = ((unsigned long)(width & 0xFFFF) << 16) | (unsigned long)(x & 0xFFFF);
    if (!trendfigs::OverlayCaptionHit(overlays[hit], item, pt.x, pt.y))
      trendfigs::SetSelectedOverlay((short)trendfigs::OverlayIndex(overlays[hit]));
    if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
    return 1;
  }
  return 0;
}

int CCutStockTrend::RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) {
  jwRefMouseMsg own;
  // A local message stands in when the caller passes none, because m_cCode is read after the
  // figure's handler.
  if (msg == nullptr) msg = &own;
  // Unlike HitTest, this looks for a figure only when none is current.
  if (m_pCurrent == nullptr) {
    for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
      CDrawTechKLine* f = m_ayFigure[i];
      if (f != nullptr && f->IsShow() && f->GetRect().PtInRect(pt)) {
        m_pCurrent = f;
        break;
      }
    }
  }
  if (m_pCurrent == nullptr) return 0;
  const int r = m_pCurrent->RButtonDown(flags, pt, view, msg);
  // Code 2 makes the view get its button-up message at once, inside this call, without waiting for
  // the real one.
  if (msg->m_cCode == 2 && view != nullptr)
    if (HWND wnd = view->GethWnd()) ::SendMessage(wnd, WM_RBUTTONUP, flags, MAKELPARAM(pt.x, pt.y));
  return r;
}

// The overlay captions sit side by side in the title row, each as wide as the page's own
// name, the last one ending where the price figure's title says they end.
int CCutStockTrend::CaptionAt(CPoint pt, int* slotX, int* slotWidth) {
  const int count = (int)m_mapAddStock.GetCount();
  // Outside the title strip, or without a stock or overlays, there is no caption to hit.
  if (count == 0 || m_pStock == nullptr || pt.y > m_rect.top + kCaptionBand) return -1;
  int16_t end = 0;
  // The bytes after the scale mode hold the right end of the captions as a 16-bit number; memcpy
  // reads it without needing alignment.
  std::memcpy(&end, m_cScaleMode + 1, sizeof end);
  CDrawTechKLine* price = m_pFigures[kPrice];
  // Estimate for when no window or font is at hand: 8 pixels per byte, so a 6-byte name gives 48.
  int width = 8 * (int)std::strlen(m_pStock->m_stockName);
  if (price != nullptr && price->GetLinear() != nullptr && m_pParentView != nullptr) {
    if (CWnd* wnd = m_pParentView->GetSelfWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr) {
      CClientDC dc(wnd);
      CFont* font = price->GetLinear()->GetFont(0);
      CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
      width = dc.GetTextExtent(m_pStock->GetName()).cx;
      // The old font goes back before the DC is released.
      if (old != nullptr) dc.SelectObject(old);
    }
  }
  if (width <= 0) return -1;
  // With end = 300, two overlays and width 60 the captions start at 180 and 240, so x = 250 hits
  // index 1. Each slot excludes its right edge, so neighbours don't overlap.
  const int left = end - width * count;
  for (int i = 0; i < count; ++i) {
    const int x0 = left + i * width;
    if (pt.x >= x0 && pt.x < x0 + width) {
      if (slotX != nullptr) *slotX = x0;
      if (slotWidth != nullptr) *slotWidth = width;
      return i;
    }
  }
  return -1;
}

int CCutStockTrend::RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) {
  if (view == nullptr) view = m_pParentView;
  if (view == nullptr) return 0;
  // Message code 38 on a current figure brings up the interval menu; it is checked before the
  // captions and the figure's own handling.
  if (msg != nullptr && msg->m_cCode == 38 && m_pCurrent != nullptr && m_pStock != nullptr && !IsStyle(0x804000)) {
    CMenu menu;
    if (!menu.LoadMenu(kIntervalMenu)) return 0;
    // The submenu belongs to menu and dies with it on return, so the view must have finished with
    // it by then.
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr) return 0;
    for (UINT id : {28714u, 28739u, 28713u}) popup->DeleteMenu(id, MF_BYCOMMAND);
    return view->CreatePopupMenu(kIntervalMenu, pt, *popup, view->GetSelfWnd(), 0, 0);
  }
  if (pt.y <= m_rect.top + kCaptionBand && !IsStyle(kMultiDay) && IsHaveAddStock()) {
    const int hit = CaptionAt(pt);
    // A miss inside the caption strip ends here; the figure is not asked.
    if (hit < 0) return 0;
    CArray<CDrawTStockTrendAdd*, CDrawTStockTrendAdd*> overlays;
    GetOverlays(overlays);
    // The clicked overlay is selected before its menu opens, so the selection is settled when the
    // delete command arrives.
    if (hit < overlays.GetSize()) trendfigs::SetSelectedOverlay((short)trendfigs::OverlayIndex(overlays[hit]));
    CMenu popup;
    if (!popup.CreatePopupMenu()) return 0;
    popup.AppendMenu(MF_STRING, kCmdDeleteOverlay, "删除叠加\t(Del键删除所有叠加)");
    return view->CreatePopupMenu(kCmdDeleteOverlay, pt, popup, view->GetSelfWnd(), 0, 0);
  }
  if (m_pCurrent != nullptr) return m_pCurrent->RButtonUp(flags, pt, view, msg);
  return 0;
}

int CCutStockTrend::DrawObjOperate(CKqView* view, DrawOperate op, int n) {
  // The shown figures are asked in order, and the first nonzero answer ends the search.
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i] != nullptr && m_ayFigure[i]->IsShow())
      if (int r = m_ayFigure[i]->DrawObjOperate(view, op, n)) return r;
  return 0;
}

// Negative handles belong to the current figure, the others to the page; OnOpen and
// GetHandleCursor split them the same way.
void CCutStockTrend::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) {
  if (handle < 0 && m_pCurrent != nullptr) m_pCurrent->MoveHandleTo(handle, point, view, flags);
  else CCutBase::MoveHandleTo(handle, point, view, flags);
}

void CCutStockTrend::OnOpen(int handle, CKqView* view) {
  if (handle < 0 && m_pCurrent != nullptr) m_pCurrent->OnOpen(handle, view);
  else CCutBase::OnOpen(handle, view);
}

HCURSOR CCutStockTrend::GetHandleCursor(int handle) {
  if (handle < 0 && m_pCurrent != nullptr) return m_pCurrent->GetHandleCursor(handle);
  LPCSTR name = MAKEINTRESOURCE(28550);
  // The cursor may sit in an extension DLL, so the module holding it is looked up first; the
  // system arrow covers a failed search.
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_CURSOR);
  HCURSOR cursor = module != nullptr ? ::LoadCursor(module, name) : nullptr;
  return cursor != nullptr ? cursor : ::LoadCursor(nullptr, IDC_ARROW);
}

CString CCutStockTrend::GetKqHelpID(CPoint pt) {
  // A help id set on the page takes precedence over the figure's.
  if (!m_strHelpID.IsEmpty() || m_pCurrent == nullptr) return m_strHelpID;
  return m_pCurrent->GetKqHelpID(pt);
}

// ---- menus --------------------------------------------------------------------------------

UINT CCutStockTrend::TrackETFMenu(CPoint pt) {
  CMenu menu;
  if (!menu.LoadMenu(kETFMenu)) return 0;
  CMenu* popup = menu.GetSubMenu(0);
  if (popup == nullptr) return 0;
  for (UINT i = 0; i < (UINT)popup->GetMenuItemCount(); ++i) {
    const UINT id = popup->GetMenuItemID((int)i);
    // The menu ids double as ETF kinds, so an item is ticked when its id is in the group. The back
    // command is no kind and is skipped.
    if (id != kCmdETFBack && trendfigs::HasETFKind(m_pETFGroup, (short)id))
      popup->CheckMenuItem(id, MF_BYCOMMAND | MF_CHECKED);
  }
  CWnd* wnd = m_pParentView != nullptr ? m_pParentView->GetSelfWnd() : nullptr;
  if (wnd == nullptr) return 0;
  CPoint screen = pt;
  wnd->ClientToScreen(&screen);
  // TPM_RETURNCMD hands the chosen id back instead of posting WM_COMMAND; 0 means the menu was
  // dismissed.
  return (UINT)popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, screen.x, screen.y, wnd);
}

UINT CCutStockTrend::GetMenuID(UINT, CPoint pt) {
  if (m_nStatus == kETF) {
    // With a cursor on, the menu opens at the cursor line and not at the mouse.
    const UINT command = TrackETFMenu(m_nCursor >= 0 ? CPoint(CursorX(m_nCursor), pt.y) : pt);
    if (command == kCmdETFBack) {
      if (CKqBaseMainFrame* main = GetMainWnd(m_pParentView))
        if (HWND wnd = main->GethWnd()) ::SendMessage(wnd, WM_COMMAND, kCmdETFBack, 0);
    } else if (command != 0) {
      trendfigs::ToggleETFKind(m_pETFGroup, (short)command, m_nPoints);
      RequestData();
    }
    // The ETF menu has already run by now, so -100 is returned in place of a menu id.
    return (UINT)-100;
  }
  if (m_pParentView != nullptr) {
    const int multi = m_pParentView->IsMultiView();
    if (multi == 1) return 31901;
    if (multi != 0) return 24300;
  }
  if (IsStyle(0x80000 | kSmallChart)) return (UINT)-1;
  return 24300;
}

int CCutStockTrend::OnMenu(CMenu* menu) {
  if (menu == nullptr) return 0;
  // The holding item stays for market group 0x4000 alone.
  if ((MarketOf(m_pStock) & 0xF000) != 0x4000) menu->DeleteMenu(kCmdHolding, MF_BYCOMMAND);
  // Statuses without an entry of their own, such as kETF, tick the plain trend item.
  UINT checked = kCmdTrend;
  switch (m_nStatus) {
    case kVolumeRatio: checked = kCmdRatio; break;
    case kBuySell: checked = kCmdBuySell; break;
    case kHolding: checked = kCmdHolding; break;
    default: break;
  }
  // One of a group checked, item by item: a group may have lost members.
  auto radio = [menu](UINT id, bool on) {
    if (menu->GetMenuState(id, MF_BYCOMMAND) == (UINT)-1) return;
    menu->CheckMenuItem(id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
  };
  for (UINT id = kCmdTrend; id <= kCmdHolding; ++id) radio(id, id == checked);
  if (IsStyle(kMultiDay)) {
    // 3 extra days tick 29932; 0 ticks the today item.
    const UINT days = m_nExtraDays == 0 ? kCmdToday : (UINT)(m_nExtraDays + 29929);
    radio(kCmdToday, days == kCmdToday);
    for (UINT id = kCmdDaysFirst; id <= kCmdDaysLast; ++id) radio(id, id == days);
  }
  return 1;
}

long CCutStockTrend::MenuMsg(UINT msg, LPARAM lParam) {
  switch (msg) {
    case kCmdFixedAxis:
      // An lParam equal to the command's own id is a question: is the fixed axis, mode 2, on?
      // Other values are the mode to set.
      if (lParam == (LPARAM)kCmdFixedAxis) return m_cScaleMode[0] == 2 ? 1 : 0;
      trendfigs::SetScaleMode(this, (int)lParam);
      if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
      return 1;
    case kCmdDeleteOverlay:
      DelAllPrice2Tu(1, 1);
      return 1;
    case kCmdInterval:
      if (m_pParentView != nullptr) m_pParentView->SendMsg(kCmdInterval, (LPARAM)this);
      return 1;
    default: break;
  }
  if (msg == kCmdToday || (msg >= kCmdDaysFirst && msg <= kCmdDaysLast)) {
    // A day command that MultiDayMenu turns down is still offered to the current figure.
    if (MultiDayMenu(msg)) return 1;
  }
  if (m_pCurrent != nullptr && m_pCurrent->MenuMsg(msg, lParam)) return 1;
  return 0;
}
