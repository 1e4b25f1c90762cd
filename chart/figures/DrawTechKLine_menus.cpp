// CDrawTechKLine: menu commands, refresh, the active flag, the title and the type.
#include "DrawTechKLine.h"

#include <algorithm>

#include "ChartMessages.h"
#include "DrawTechKLine_indicator.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "SysbenchMessages.h"

namespace {

constexpr UINT kCmdZoom = 28714;
constexpr UINT kCmdCopyInterval = 28739;
constexpr UINT kCmdFormulaWindow = 28713;
constexpr UINT kFormulaWindowMessage = 1124;
constexpr WPARAM kBoxZoomKey = kFigureBoxZoomKey;
constexpr DWORD kOverlayStyle = 0x40000;
constexpr DWORD kViewDragStyle = 0x8000;

}  // namespace

// Three commands are carried out here. All other ids fall through to the indicator, and only if
// the figure is selected or marked active, or the indicator's style is high enough.
long CDrawTechKLine::MenuMsg(UINT id, LPARAM lParam) {
  CKqView* view = GetObjectView();
  switch (id) {
    case kCmdZoom: {
      HWND wnd = view != nullptr ? view->GethWnd() : nullptr;
      if (wnd == nullptr) return 0;
      // SendMessage returns after the window has handled the key, so a pointer to the member
      // record is enough. The record is the one Zoom() filled when the box was drawn.
      return static_cast<long>(::SendMessage(wnd, WM_KEYDOWN, kBoxZoomKey, reinterpret_cast<LPARAM>(&m_zoomData)));
    }
    case kCmdCopyInterval:
      return m_pTechObj != nullptr ? m_pTechObj->AeraCopyData(this) : 0;
    case kCmdFormulaWindow: {
      StockDay* days = m_pAnalysis != nullptr ? kline_indicator::Days(m_pAnalysis) : nullptr;
      const int total = m_pAnalysis != nullptr ? kline_indicator::DayCount(m_pAnalysis) : 0;
      if (days == nullptr || total <= 0) return 0;
      // The box the user zoomed to, else the bars in view.
      int last = GetLastPoint() - 1;
      int first = m_nFirstPoint;
      // Zoom() stores the bar count in m_op1.f and the last bar in m_op2.f. A count of 20 ending
      // on bar 99 gives bars 80 to 99.
      if (m_zoomData.m_cCode == ZoomShowBars && m_zoomData.m_op1.f >= 1) {
        last = static_cast<int>(m_zoomData.m_op2.f);
        first = last - static_cast<int>(m_zoomData.m_op1.f) + 1;
      }
      // The order matters: last is clamped against the corrected first, so the dates never run
      // backwards. With 50 bars, first 60 and last 70 both become 49. The check on total above
      // keeps total - 1 from going below 0.
      first = std::clamp(first, 0, total - 1);
      last = std::clamp(last, first, total - 1);
      CKqBaseMainFrame* frame = GetMainWnd(view);
      CWnd* wnd = frame != nullptr ? frame->GetSelfWnd() : nullptr;
      if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return 0;
      // PostMessage returns before the message is handled, so the request must outlive this call
      // and cannot sit on the stack.
      auto* request = new FormulaWindowRequest;
      request->m_lFirstDate = days[first].m_lDate;
      request->m_lLastDate = days[last].m_lDate;
      request->m_pStock = view != nullptr ? view->GetStock() : nullptr;
      // The receiver frees the request.
      if (!::PostMessage(wnd->GetSafeHwnd(), kFormulaWindowMessage, 0, reinterpret_cast<LPARAM>(request))) {
        // After a failed post no receiver will ever free the request, so it still belongs to this
        // method.
        delete request;
        return 0;
      }
      return 1;
    }
    default:
      break;
  }
  if (m_pTechObj == nullptr) return 0;
  const bool selected = m_pLinear != nullptr && m_pLinear->IsSelectedStyle();
  const bool styled = m_pLinear != nullptr && m_pLinear->IsAxesStyle(KQ_AXES_EXPLAIN_ACTIVE);
  // A style of 0x20000000 passes this test, while 0x10000000 alone does not.
  if (selected || styled || m_pTechObj->GetStyle() > 0x1FFFFFFF) return m_pTechObj->MenuMsg(id, lParam);
  return 0;
}

void CDrawTechKLine::Refresh(CKqView* view, UINT msg, LPARAM lParam) {
  // The message numbered one below JW_USER_UPDATEDATA counts as a data update as well.
  const bool update = msg == JW_USER_UPDATEDATA || msg + 1 == JW_USER_UPDATEDATA;
  if (view == nullptr) view = GetObjectView();
  if (!update && view != nullptr && m_pLinear != nullptr) {
    CWnd* wnd = view->GetSelfWnd();
    if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) {
      CClientDC dc(wnd);
      view->OnPrepareDC(&dc, nullptr);
      m_pLinear->Refresh(&dc, msg, static_cast<long>(lParam));
    }
  }
  if (m_pTechObj == nullptr) return;
  if (lParam != 0 && m_pAnalysis != nullptr) {
    auto* expression = reinterpret_cast<CExpression*>(lParam);
    // On a data update the expression is not looked at and the values are always recalculated.
    // Otherwise an answer of 0 from UpDate ends the refresh before any recalculation.
    if (!update && m_pTechObj->UpDate(expression->GetName(), expression->GetExpressType()) == 0) return;
    StockDay* days = kline_indicator::Days(m_pAnalysis);
    const int total = kline_indicator::DayCount(m_pAnalysis);
    m_pTechObj->SetValueNumber(total);
    m_pTechObj->CalculateValue(days, 0, total);
    ZetDrawData minimum;
    ZetDrawData maximum;
    // The two results are not used afterwards; the call is made for the recalculation inside
    // RangeIndicator. It covers all bars while the view has the drag style, else the visible ones.
    RangeIndicator(IsViewStyle(kViewDragStyle) ? 1 : 0, &minimum, &maximum);
    InvalObject(view);
  }
  if (lParam == 0 && !IsStyle(kOverlayStyle)) {
    CPublicData* data = GetZetPublicData();
    ColorProperty* back = data != nullptr ? data->GetColorEntry(4) : nullptr;
    if (back != nullptr) m_pTechObj->GetNameProperty()->m_lColor = back->GetInvertColor();
  }
}

void CDrawTechKLine::SetActive(int active) {
  if (m_pTechObj == nullptr) return;
  const int before = m_pTechObj->GetActive();
  m_pTechObj->SetActive(active);
  // The state is read back from the indicator and not taken from the argument, so a repaint
  // follows only a real change.
  if (m_pTechObj->GetActive() != before) InvalObject(GetObjectView());
}

int CDrawTechKLine::GetActive() { return m_pTechObj != nullptr && m_pTechObj->GetActive() != 0 && IsShow() ? 1 : 0; }

void CDrawTechKLine::SetMainTitle(CString name) {
  if (m_pTechObj == nullptr) {
    CKqMinuteFigure::SetMainTitle(name);
    return;
  }
  // With any other indicator the given name is dropped without a word.
  if (!kline_indicator::IsPriceLine(m_pTechObj)) return;
  CNameProperty* title = m_pTechObj->GetNameProperty();
  title->AddStyle(0x500);
  if (name.IsEmpty()) {
    CKqView* view = GetObjectView();
    StockUserInfo* stock = view != nullptr ? view->GetStock() : nullptr;
    // strnlen stops after 16 bytes, so a name that fills them without a closing zero is still read
    // correctly.
    if (stock != nullptr) name = CString(stock->m_stockName, static_cast<int>(strnlen(stock->m_stockName, 16)));
  }
  title->m_strTitle = name;
}

void CDrawTechKLine::SetType(int type) {
  if (m_pTechObj != nullptr) m_pTechObj->SetType(type);
}

BOOL CDrawTechKLine::IsType(int type) { return m_pTechObj != nullptr && m_pTechObj->IsType(type); }

DWORD CDrawTechKLine::IsViewStyle(DWORD bits) {
  CKqView* view = GetObjectView();
  // Without a view the answer is 0, which callers read as the style being off.
  return view != nullptr ? view->IsObjectStyle(bits) : 0;
}
