#include "pages/history/HisFrameWnd.h"

#include <cstring>
#include <ctime>

#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "CutStockTrend.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "TrendRecords.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"
#include "pages/splitter/KqSplitterWnd.h"
#include "pages/views/ViewQuote.h"

IMPLEMENT_DYNCREATE(CHisFrameWnd, CKqChildFrame)

CWnd* g_pHisMainWnd = nullptr;

void DestroyHisMainWnd() {
  if (!g_pHisMainWnd) return;
  // The window's own clean-up deletes the object and clears the pointer through its owner
  // link; clearing it here as well covers a window that never had one.
  CWnd* window = g_pHisMainWnd;
  if (::IsWindow(window->GetSafeHwnd())) window->DestroyWindow();
  g_pHisMainWnd = nullptr;
}

namespace {

constexpr int kTabQuote = 40000;

// "yyyy/mm/dd" and the weekday's name of a yyyymmdd date.
CString ReplayTitle(int32_t date) {
  std::tm t{};
  t.tm_year = date / 10000 - 1900;
  t.tm_mon = date / 100 % 100 - 1;
  t.tm_mday = date % 100;
  t.tm_hour = 12;
  std::tm copy = t;
  const bool known = std::mktime(&copy) != (std::time_t)-1;
  CString title;
  title.Format("%04d/%02d/%02d %s", date / 10000, date / 100 % 100, date % 100,
               known ? (LPCSTR)CPublicData::ConvertChinaOfWeek(copy.tm_wday + 1) : "");
  return title;
}

}  // namespace

BEGIN_MESSAGE_MAP(CHisFrameWnd, CKqChildFrame)
  ON_WM_ERASEBKGND()
  ON_WM_CLOSE()
  ON_WM_MOUSEWHEEL()
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CHisFrameWnd::~CHisFrameWnd() = default;

LRESULT CHisFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The answers reach this frame through the answer fan-out, not as the communication
  // manager's events of a page frame.
  if (message == g_nNotifyMessage && message != 0) return OnDataNotify(wParam, lParam);
  return CKqChildFrame::WindowProc(message, wParam, lParam);
}

LRESULT CHisFrameWnd::OnDataNotify(WPARAM, LPARAM lParam) {
  CWnd* main = GetMDIFrame();
  if (!IsWindowVisible() || (main && !main->IsWindowVisible())) return 0;
  // The top view's fan-out serves its partner, the bottom view, as well: each view takes
  // an answer once.
  if (m_pTopView && ::IsWindow(m_pTopView->GetSafeHwnd())) m_pTopView->SendMessage(g_nNotifyMessage, 0, lParam);
  return 0;
}

BOOL CHisFrameWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CHisFrameWnd::OnClose() {
  if (CWnd* main = GetMDIFrame()) main->ShowWindow(SW_HIDE);
}

BOOL CHisFrameWnd::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_pTopView && ::IsWindow(m_pTopView->GetSafeHwnd())) return m_pTopView->OnMouseWheel(nFlags, zDelta, pt);
  return (BOOL)Default();
}

void CHisFrameWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  CWnd* main = GetMDIFrame();
  if (nChar == VK_ESCAPE) {
    CViewCutPage* page = GetActiveCutPageView();
    if (page && ::IsWindow(page->GetSafeHwnd()))
      page->PassKeyToPage(nChar, nRepCnt, nFlags);
    else
      ShowWindow(SW_HIDE);
  } else if (nChar == VK_PRIOR && main) {
    main->SendMessage(WM_COMMAND, 10085, 0);
  } else if (nChar == VK_NEXT && main) {
    main->SendMessage(WM_COMMAND, 10086, 0);
  }
  const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
  if (m_pBottomView && ::IsWindow(m_pBottomView->GetSafeHwnd()) &&
      (((nChar == VK_UP || nChar == VK_DOWN) && ctrl) || nChar == VK_ADD)) {
    m_pBottomView->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
    return;
  }
  CKqChildFrame::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CHisFrameWnd::RequestData() {
  if (m_pTopView && ::IsWindow(m_pTopView->GetSafeHwnd())) m_pTopView->RequestData();
}

bool CHisFrameWnd::MakePanes() {
  auto* split = new CKqSplitterWnd;
  split->SetKind(3);
  if (!split->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) ||
      !split->CreateView(0, 0, RUNTIME_CLASS(CViewQuote), CSize(100, 100), nullptr) ||
      !split->CreateView(1, 0, RUNTIME_CLASS(CViewRight), CSize(100, 100), nullptr)) {
    if (::IsWindow(split->GetSafeHwnd())) split->DestroyWindow();
    delete split;
    m_bPanesFailed = true;
    return false;
  }
  SetSplitter(split);
  return true;
}

long CHisFrameWnd::SendMsg(UINT, LPARAM lParam) {
  const auto* request = reinterpret_cast<const HisReplayRequest*>(lParam);
  if (!request) return 0;
  // A frame whose panes could not be made refuses every later replay.
  if (m_bPanesFailed) return 0;
  if (!GetSplitter() && !MakePanes()) return 0;
  CKqSplitterWnd* split = GetSplitter();
  m_nDayPosition = request->pCursor ? *request->pCursor : 0;

  PageViewInfo info;
  info.m_nPageType = kReplayPageType;
  info.m_nOptions = kReplayPageOptions;
  if (request->pStock) std::memcpy(&info.m_nMarket, &request->pStock->m_stockCode, sizeof(CodeInfo));

  if (!m_pTopView) {
    m_pTopView = dynamic_cast<CViewCutPage*>(split->GetPane(0, 0));
    if (!m_pTopView) return 0;
    m_pTopView->SetViewType(CKqView::ViewSecond);
  }
  m_pTopView->CreatePage(&info, 1, 1, nullptr, 1);
  if (auto* trend = dynamic_cast<CCutStockTrend*>(m_pTopView->GetDispObj())) {
    // A new trend object takes the buy/sell indicator whatever the description says; the
    // replayed day shows price and volume on every day, the first as well.
    trend->SetStatus(kReplayPageOptions & 0xFF, 0);
    trend->AddStyle(kHistoryDayStyle);
    StockHistoryTrendHead head{};
    head.m_lDate = request->nDate;
    trend->SetHisTrend(&head);
    // The status change sized the trend by the pane's pixels; a later day's pane keeps its
    // size and would get no other layout.
    m_pTopView->SetSize(CRect(), -1);
  }

  if (!m_pBottomView) {
    m_pBottomView = dynamic_cast<CViewCutPage*>(split->GetPane(1, 0));
    if (m_pBottomView) {
      m_pBottomView->SetViewType(CKqView::ViewSecond);
      m_pBottomView->OnInitialUpdate();
    }
  }
  CKqDrawObj* panel = nullptr;
  if (m_pBottomView) {
    m_pBottomView->SetPageViewInfo(&info);
    // The tables of a past day are its quote tab alone; the tab chosen stays while it exists.
    if (auto* right = dynamic_cast<CViewRight*>(m_pBottomView))
      if (CTabRight* tabs = right->GetRightTab()) {
        const int selected = tabs->GetCurSel();
        CDWordArray ids;
        ids.Add((DWORD)kTabQuote);
        tabs->SetRightTabs(right, &ids);
        if (selected >= 0 && selected < tabs->GetItemCount()) tabs->SetCurSel(selected, TRUE);
      }
    m_pBottomView->AddObjectStyle(kReplayObjectStyle, 0);
    panel = m_pBottomView->GetAtTimeObj();
    if (panel) {
      panel->AddStyle(kReplayObjectStyle);
      if (auto* manager = dynamic_cast<CCutRMainManager*>(panel)) {
        manager->SetType((int)m_pBottomView->CKqView::GetType(nullptr));
        if (CCutRBottom* right = manager->GetRightChart()) {
          right->AddStyle(kHistoryDayStyle);
          right->ChangeTabType(kTabQuote);
        }
      }
    }
  }

  m_pTopView->SetPartnerView(m_pBottomView);
  if (panel && request->pStock) panel->SetStockInfo(request->pStock);
  RecalcSplitLayout();

  CWnd* main = GetMDIFrame();
  if (main) {
    if (!main->IsWindowVisible() || !main->IsZoomed()) main->ShowWindow(SW_SHOWNORMAL);
    main->SetFocus();
  }
  m_strTitle = ReplayTitle(request->nDate);
  if (main) main->SetWindowText(m_strTitle);
  RequestData();
  return 0;
}
