// CViewCutPage: requests go to the chart object, else to the table window; answers go to
// this page, the other live pages of its frame and its partner, each once; the page
// messages; the refresh after a settings change and the automatic paging.
#include <CommDataManager.h>
#include <CommunicationDllConnect.h>
#include <KqTools.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <vector>

#include "KqAnswer.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "kr/ui_internal.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/databox/CutPageBox.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/tables/TableBaseWnd.h"

namespace {

// The information server's connection id in the communication manager.
constexpr short kInfoServer = 3;
// Sub-kind of a finished transfer, at byte 16 of a notification record.
constexpr DWORD kTransferComplete = 4;
constexpr size_t kSubKindOffset = 16;

CString ErrorText(int line, const char* what) {
  CString s;
  s.Format("模块：%s  文件：%s 行：%d \r\n\t\t\t描述：%s", "Quoteboard", "ViewCutPage", line, what);
  return s;
}

// The sub-kind of a notification record, read only when the record holds it.
bool TransferSubKind(LPARAM lParam, DWORD& subKind) {
  auto* head = reinterpret_cast<const CNI_General*>(lParam);
  if (head->m_nSize < kSubKindOffset + sizeof(DWORD)) return false;
  std::memcpy(&subKind, reinterpret_cast<const char*>(lParam) + kSubKindOffset, sizeof subKind);
  return true;
}

// Whether a record is the information server's, asked of the communication manager.
bool LookUpInfoServerRecord(LPARAM lParam) {
  CCommDataManager* manager = GetCommDataManager();
  CCommunicationDllConnect* info = manager ? manager->GetCommByID(kInfoServer, nullptr) : nullptr;
  return info && info->IsSessionID(reinterpret_cast<const CNI_General*>(lParam));
}

// The record in delivery while a fan-out runs, with whether it is the information server's:
// every view of the fan-out asks about the same record, so it is looked up once, before the
// first view. A fan-out started by a handler has its own.
struct FanOutRecord {
  LPARAM record;
  bool isInfo;
};
const FanOutRecord* g_fanOutRecord = nullptr;

inline bool IsInfoServerRecord(LPARAM lParam) {
  if (const FanOutRecord* r = g_fanOutRecord; r && r->record == lParam) [[likely]]
    return r->isInfo;
  return LookUpInfoServerRecord(lParam);
}

class AnswerInFanOut {
 public:
  explicit AnswerInFanOut(LPARAM lParam) : m_own{lParam, lParam && LookUpInfoServerRecord(lParam)}, m_outer(g_fanOutRecord) {
    g_fanOutRecord = &m_own;
  }
  ~AnswerInFanOut() { g_fanOutRecord = m_outer; }
  AnswerInFanOut(const AnswerInFanOut&) = delete;
  AnswerInFanOut& operator=(const AnswerInFanOut&) = delete;

 private:
  FanOutRecord m_own;
  const FanOutRecord* m_outer;
};

}  // namespace

// ---- requests ------------------------------------------------------------------------------

void CViewCutPage::RequestData() {
  if (CKqDrawObj* chart = Chart()) {
    chart->RequestData();
    return;
  }
  if (IsTableValid() && m_pTableWnd) m_pTableWnd->RequestTableData(-1, -1, 1, 0);
}

char* CViewCutPage::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                                   CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  if (CKqDrawObj* chart = Chart()) return chart->GetRequestData(stock, n, length, kind, stocks, requests, lengths);
  if (IsTableValid() && m_pTableWnd) return m_pTableWnd->GetRequestData(stock, n, length, kind, stocks, requests, lengths);
  length = 0;
  return nullptr;
}

void CViewCutPage::SetRequestIndex() {
  CKqDrawObj* chart = Chart();
  if (!chart) return;
  chart->CKqBase::RequestData();
  if (CViewCutPage* partner = GetPartnerView())
    if (CKqDrawObj* atTime = partner->GetAtTimeObj()) atTime->CKqBase::RequestData();
}

void CViewCutPage::SetAtTimeStock(const StockUserInfo* pStock) {
  if (m_pPartnerView) {
    CViewCutPage* partner = GetPartnerView();
    if (partner && IsChartPage() && IsViewType(ViewNormal) && ::IsWindow(partner->GetSafeHwnd()))
      if (CKqDrawObj* atTime = partner->GetAtTimeObj()) atTime->SetStockInfo(pStock);
  }
  UpdateMainTitle(0);
}

void CViewCutPage::RefreshWindow() {
  if (!Chart() && m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd()) &&
      m_pTableWnd->IsKindOf(RUNTIME_CLASS(CTableBaseWnd))) {
    if (!m_pTableWnd->IsWindowEnabled()) m_pTableWnd->EnableWindow(TRUE);
    m_pTableWnd->SetOwnerPage(this);
    m_pTableWnd->ShowWindow(SW_SHOW);
    SetSize(CRect(), -1);
    m_pTableWnd->RequestTableData(-1, -1, 1, 0);
    return;
  }
  CKqBaseView::RefreshWindow();
}

// ---- answers --------------------------------------------------------------------------------

[[gnu::always_inline]] inline void CViewCutPage::OfferAnswer(CViewCutPage* pView, LPARAM lParam) {
  // One view's failure is its own: the views after it still get the answer.
  try {
    pView->OnPageAnswer(0, lParam);
  } catch (const std::exception& e) {
    CKqTools::WriteError(ErrorText(__LINE__, e.what()));
  } catch (CException* e) {
    CKqTools::WriteError(ErrorText(__LINE__, "处理应答时出现异常"));
    e->Delete();
  } catch (...) {
    CKqTools::WriteError(ErrorText(__LINE__, "处理应答时出现异常"));
  }
}

void CViewCutPage::OfferAnswerTo(CViewCutPage* pView, LPARAM lParam) { OfferAnswer(pView, lParam); }

CPtrList* CViewCutPage::AnswerViewList() {
  // The page's own window record tells its parent without a look-up through the window
  // table: the fan-out runs on the UI thread, the one that moves the page's window, and a
  // look-up per answer took more time than the whole routing besides.
  if (const kr::ui::Window* w = m_pAnswerWindow.get();
      w && m_hAnswerFrame && w->hwnd == m_hWnd && w->parent == m_hAnswerFrame && (w->style & WS_CHILD) && !w->destroying)
    [[likely]]
    return &m_pAnswerFrame->GetViewList();
  HWND parent = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  CKqChildFrame* frame = GetChildFrame();
  // Only a frame that is the window's own parent is remembered: the parent then proves it.
  // Deeper in (a splitter, a bar that may float) the frame is looked for anew.
  const bool direct = frame && parent && frame->m_hWnd == parent;
  m_pAnswerFrame = direct ? frame : nullptr;
  m_hAnswerFrame = direct ? parent : nullptr;
  m_pAnswerWindow = direct ? kr::ui::GetWindowRecord(m_hWnd) : nullptr;
  return frame ? &frame->GetViewList() : nullptr;
}

[[gnu::always_inline]] inline bool CViewCutPage::AnswerRouteHolds(CPtrList* list) const {
  const AnswerRoute& r = m_answerRoute;
  if (r.livePages != LivePagesStamp() || r.list != list || r.partner != m_pPartnerView) return false;
  if (!list) return true;
  if ((size_t)list->GetCount() != r.entries.size()) return false;
  const void* const* entry = r.entries.data();
  for (POSITION pos = list->GetHeadPosition(); pos; ++entry)
    if (*entry != list->GetNext(pos)) return false;
  return true;
}

void CViewCutPage::WorkOutAnswerRoute(CPtrList* list) {
  AnswerRoute& r = m_answerRoute;
  r.entries.clear();
  r.targets.clear();
  r.partnerAt = SIZE_MAX;
  auto taken = [&](CViewCutPage* view) {
    return view == this || std::find(r.targets.begin(), r.targets.end(), view) != r.targets.end();
  };
  if (list) {
    for (POSITION pos = list->GetHeadPosition(); pos;) {
      void* entry = list->GetNext(pos);
      r.entries.push_back(entry);
      // An entry counts only while it is a cut page that lives: a view that went may still
      // be in the list. Whether its window lives is asked at each answer.
      CViewCutPage* cut = FromLiveView(static_cast<CView*>(entry));
      if (cut && !taken(cut)) r.targets.push_back(cut);
    }
  }
  // A partner that went without unlinking itself is not served.
  CViewCutPage* partner = FromLiveView(m_pPartnerView);
  if (partner && !taken(partner)) {
    r.partnerAt = r.targets.size();
    r.targets.push_back(partner);
  }
  r.list = list;
  r.partner = m_pPartnerView;
  r.livePages = LivePagesStamp();
}

// The two answer loops start on a cache line of their own, so their speed does not shift
// with whatever code comes before them.
[[gnu::aligned(64)]] LRESULT CViewCutPage::OnCommNotify(WPARAM, LPARAM lParam) {
  // A view in the frame's list that is also the partner takes the answer once: a pushed
  // record applied twice would count twice.
  AnswerInFanOut answer(lParam);
  DeliveryScope delivery;
  CPtrList* list = AnswerViewList();
  if (!AnswerRouteHolds(list)) WorkOutAnswerRoute(list);
  // A handler may close pages, this one included, or work the route out again: the route is
  // read from here on as it stood, and checked against the live pages only once some page
  // was made or destroyed.
  CViewCutPage* local[16];
  const std::vector<CViewCutPage*>& route = m_answerRoute.targets;
  const size_t count = route.size();
  std::unique_ptr<CViewCutPage*[]> spill;
  CViewCutPage** targets = local;
  if (count > std::size(local)) [[unlikely]] {
    spill.reset(new CViewCutPage*[count]);
    targets = spill.get();
  }
  for (size_t i = 0; i < count; ++i) targets[i] = route[i];
  const size_t partnerAt = m_answerRoute.partnerAt;
  const uint64_t stamp = LivePagesStamp();
  OfferAnswer(this, lParam);
  for (size_t i = 0; i < count; ++i) {
    CViewCutPage* view = targets[i];
    if (LivePagesStamp() != stamp && !FromLiveView(view)) [[unlikely]]
      continue;
    // A live page whose window went has its handle cleared.
    if (i == partnerAt || view->m_hWnd) OfferAnswer(view, lParam);
  }
  return -2;
}

void CViewCutPage::OfferAnswerTo(CViewCutPage* const* pViews, size_t nCount, LPARAM lParam) {
  AnswerInFanOut answer(lParam);
  DeliveryScope delivery;
  const uint64_t stamp = LivePagesStamp();
  for (size_t i = 0; i < nCount; ++i) {
    CViewCutPage* view = pViews[i];
    if (LivePagesStamp() != stamp && !FromLiveView(view)) [[unlikely]]
      continue;
    OfferAnswer(view, lParam);
  }
}

LRESULT CViewCutPage::OnInfoServerAnswer(LPARAM lParam) {
  DWORD subKind = 0;
  if (!TransferSubKind(lParam, subKind) || subKind != kTransferComplete) return 0;
  if (Chart())
    for (POSITION pos = GetObj()->GetHeadPosition(); pos;)
      static_cast<CKqDrawObj*>(GetObj()->GetNext(pos))->OnHttpUpdateData(reinterpret_cast<void*>(lParam), this);
  CViewCutPage* partner = GetPartnerView();
  if (partner && partner != this)
    if (CKqDrawObj* atTime = partner->GetAtTimeObj()) atTime->OnHttpUpdateData(reinterpret_cast<void*>(lParam), partner);
  return 0;
}

[[gnu::aligned(64)]] LRESULT CViewCutPage::OnPageAnswer(WPARAM wParam, LPARAM lParam) {
  if (lParam && IsInfoServerRecord(lParam)) [[unlikely]]
    return OnInfoServerAnswer(lParam);
  if (m_pTableWnd && IsTableValid()) return m_pTableWnd->OnTableAnswer(wParam, lParam);
  if (!Chart()) return 0;
  CPtrList* objects = GetObj();
  void* answer = reinterpret_cast<void*>(lParam);
  for (POSITION pos = objects->GetHeadPosition(); pos;) {
    auto* obj = static_cast<CKqDrawObj*>(objects->GetNext(pos));
    if (obj->IsShow()) obj->OnUpdateData(answer, this);
  }
  return -2;
}

LRESULT CViewCutPage::RefreshPage(WPARAM wParam, LPARAM lParam) {
  if (IsTableValid() && m_pTableWnd) {
    m_pTableWnd->RedrawTable(1, 0);
  } else if (CKqDrawObj* chart = Chart()) {
    if (IsActive())
      chart->Refresh(this, (UINT)wParam, lParam);
    else
      chart->Refresh(this, 0, 0);
  }
  for (CWnd* w : {GetTitleTabWnd(), static_cast<CWnd*>(m_pSplitter), static_cast<CWnd*>(FindUsedBox())})
    if (w && ::IsWindow(w->GetSafeHwnd()) && w->IsWindowVisible()) w->Invalidate(TRUE);
  return 1;
}

// ---- page messages --------------------------------------------------------------------------

LRESULT CViewCutPage::OnSwitchReportType(WPARAM wParam, LPARAM) {
  static const UINT kCommands[11] = {0, 26203, 26204, 26206, 0, 26201, 26202, 26205, 0, 0, 26221};
  if (wParam < 1 || wParam > 10 || kCommands[wParam] == 0) return -1;
  OnReportCommand(kCommands[wParam]);
  return (LRESULT)kCommands[wParam];
}

LRESULT CViewCutPage::OnForwardToChart(WPARAM wParam, LPARAM lParam) {
  CKqDrawObj* chart = Chart();
  return chart ? chart->OnSetHotDivider((UINT)wParam, lParam) : -1;
}

LRESULT CViewCutPage::OnRequestDataMsg(WPARAM, LPARAM) {
  RequestData();
  return 0;
}

LRESULT CViewCutPage::OnIsActivePage(WPARAM, LPARAM) {
  CFrameWnd* parent = GetParentFrame();
  return parent && parent == GetActiveChildFrame() ? 1 : 0;
}

// ---- automatic paging -------------------------------------------------------------------------

void CViewCutPage::EnableCycleTimer(int bOn) {
  if (!Chart()) return;
  m_bCycleTimer = bOn ? 1 : 0;
  if (bOn)
    StartCycleTimer();
  else
    KillTimer(KQ_CUT_CYCLE_TIMER);
}

void CViewCutPage::StartCycleTimer() {
  CPublicData* settings = GetZetPublicData();
  ZetSettingProperty* setting = settings ? settings->GetSettingProperty((int)KQ_CUT_CYCLE_SETTING) : nullptr;
  double ms = setting ? std::atof(setting->m_strValue) * 1000.0 : 0.0;
  if (!(ms >= 1.0)) {
    ms = 1000.0;
    if (setting) setting->m_strValue = "1";
  }
  m_nCyclePeriod = (UINT)std::min(ms, (double)0x7FFFFFFF);
  SetTimer(KQ_CUT_CYCLE_TIMER, m_nCyclePeriod, nullptr);
}

void CViewCutPage::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != KQ_CUT_CYCLE_TIMER) {
    CWnd::Default();
    return;
  }
  KillTimer(KQ_CUT_CYCLE_TIMER);
  PassKeyToObject(VK_NEXT, 1, 0);
  // The page down may have stopped the paging (a page that closed its chart).
  if (m_bCycleTimer) StartCycleTimer();
}
