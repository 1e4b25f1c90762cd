// The cut page's right-hand pane: the panel beside a chart page switched for the page's
// kind and instrument, the frame's pane shown or hidden, the finance data window.
#include <afxwin.h>

#include "CutRMainManager.h"
#include "PublicData.h"
#include "bars/right/DlgToolBarRight.h"
#include "dialogs/finance/DlgFinanceData.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {
constexpr WORD kRightBarId = 0x1000;
constexpr int64_t kPaneAsked = 0x20000000;

CDlgToolBarRight* RightBarOf(CKqChildFrame* frame) {
  CControlBar* bar = nullptr;
  if (!frame || !frame->GetBarMap().Lookup(kRightBarId, bar)) return nullptr;
  auto* right = dynamic_cast<CDlgToolBarRight*>(bar);
  return right && ::IsWindow(right->GetSafeHwnd()) ? right : nullptr;
}

short MarketOf(const StockUserInfo* stock) { return stock ? stock->m_stockCode.m_marketType : 0; }
}  // namespace

int CViewCutPage::ChangeRightPanel(int nKind, StockUserInfo* pStock, int bNoSetStock, CViewCutPage* pView) {
  CKqChildFrame* frame = GetChildFrame();
  if (frame && pView) {
    CView* old = frame->GetActiveView();
    if (old != static_cast<CView*>(pView)) {
      frame->SetActiveView(pView, FALSE);
      CViewCutPage* was = FromLiveView(old);
      CViewCutPage* now = FromLiveView(pView);
      if (was && now)
        for (CViewCutPage* page : {was, now}) {
          page->Active(page == pView ? 1 : 0);
          page->InvalObject(nullptr);
        }
    }
  }
  CViewCutPage* partner = m_pPartnerView ? GetPartnerView() : nullptr;
  if (!partner) return 0;
  if (!pStock)
    if (CKqDrawObj* shown = Chart()) pStock = shown->GetStock();
  CDlgToolBarRight* bar = RightBarOf(frame);
  const int chartPage = IsChartPage();
  auto* panel = dynamic_cast<CCutRMainManager*>(partner->GetAtTimeObj());
  if (!panel) {
    partner->OnInitialUpdate();
    partner->AddAtTimeObj(pStock, PageNone);
    partner->SetSize(CRect(), -1);
    CKqDrawObj* shown = Chart();
    const bool broadMarket = shown && (shown == GetPageObj(ObjIndexTrend) || shown == GetPageObj(ObjSharedIndexTrend));
    if (bar && broadMarket) bar->OnFrameModeChange(2, nKind, pStock);
    ShowFrameRightPane(chartPage, 1, nKind);
    if ((panel = dynamic_cast<CCutRMainManager*>(partner->GetAtTimeObj())) != nullptr) {
      if (panel->IsInStock(pStock)) panel->SetStockInfo(pStock);
      panel->SetType(nKind == PageKLine || nKind == PageIndexKLine ? -1 : nKind);
    }
    return 0;
  }
  const bool applies = !panel->IsWhatType(nKind, MarketOf(pStock)) && chartPage;
  int result = applies ? 1 : 0;
  if (bar) {
    bar->OnFrameModeChange(2, nKind, pStock);
    // The bar takes the width kept for the instrument's market class.
    bar->SetMarket((WORD)MarketOf(pStock));
    if (applies) panel->SetType(nKind);
  }
  ShowFrameRightPane(chartPage, 1, nKind);
  if (!bNoSetStock && chartPage && panel->IsInStock(pStock)) {
    panel->SetStockInfo(pStock);
    result = 1;
  }
  return result;
}

void CViewCutPage::ShowFrameRightPane(int bShow, int, int nKind) {
  CKqChildFrame* frame = GetChildFrame();
  if (!frame) return;
  if (nKind == 0) nKind = CKqView::GetType(nullptr);
  if (!bShow) {
    frame->ShowRightColumn(0, nKind);
    return;
  }
  CPublicData* settings = GetZetPublicData();
  if (settings && settings->IsStyle(kPaneAsked)) frame->ShowRightColumn(bShow, nKind);
}

void CViewCutPage::ShowFinanceData(char bModal, StockUserInfo* pStock) {
  // The modal window is the finance data dialog of no instrument; the other one the
  // process-wide "高级复权" window given the instrument.
  OpenFinanceDataDialog(bModal == 1 ? 1 : 0, bModal == 1 ? nullptr : pStock);
}

// After the page is built, the panel beside it follows its kind and instrument.
void CViewCutPage::FollowRightPanel() {
  if (IsRightView() || !m_pPartnerView || !IsChartPage()) return;
  StockUserInfo* stock = GetCurStock(nullptr);
  if (!stock) return;
  CViewCutPage* partner = GetPartnerView();
  const bool first = partner && !partner->GetAtTimeObj();
  ChangeRightPanel(CKqView::GetType(nullptr), stock, 0, this);
  // A panel made just now tells the right bar nothing but for the broad-market charts: the
  // second pass brings the bar's tabs up to the page's kind and market.
  if (first) ChangeRightPanel(CKqView::GetType(nullptr), stock, 0, this);
}
