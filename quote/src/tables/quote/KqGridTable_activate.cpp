// Activating a row (Enter, F5, a double click): the linked view takes the stock, a block
// row goes to the keyboard finder by its name, any other stock opens its chart page.
#include <cstring>

#include "KqView.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "tables/quote/KqGridTable.h"

namespace {

constexpr UINT kKeyEnter = 13;
constexpr UINT kKeyF5 = 116;
constexpr WPARAM kFinderName = 4101;
constexpr UINT kCmdTrend = 30006;

bool IsBlockRow(const StockUserInfo* pStock) { return (pStock->m_stockCode.m_marketType & 0xFFF0) == kMarketBlock; }

bool IsIndexType(short type) {
  return (type & 0xF000) == kMarketStock && (type & 0x0F00) != 0 && ((type & 0xF) == 0 || (type & 0xF) == 14);
}

}  // namespace

BOOL CKqGridTable::GetPageView() {
  CViewCutPage* pView = m_pPageView ? m_pPageView : FindParentPageView();
  return pView != nullptr && pView->IsSplitterView() != 0;
}

CViewCutPage* CKqGridTable::GetParentPageView() {
  if (CViewCutPage* pView = FindParentPageView()) return pView;
  for (CWnd* p = GetParent(); p != nullptr; p = p->GetParent()) {
    auto* pView = dynamic_cast<CViewCutPage*>(p);
    if (pView && pView->IsSplitterView()) return pView;
  }
  return nullptr;
}

void CKqGridTable::SendStockToLinkView(BOOL bCheck) {
  StockUserInfo* pStock = GetCurrentStock();
  if (m_pLinkView == nullptr || pStock == nullptr) return;
  PageViewInfo page;
  page.m_nPageType = 0x110;
  page.m_nOptions = kSourceList;
  StoreFixedText(page.m_szBlockName, pStock->GetName(), 8);
  if (bCheck) {
    const PageViewInfo* pOld = m_pLinkView->GetPageInfo();
    if (pOld && std::memcmp(pOld->m_szBlockName, page.m_szBlockName, 8) == 0) return;
  }
  m_pLinkView->SetPageViewInfo(&page);
  m_pLinkView->RequestData();
}

void CKqGridTable::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const bool byKey = nFlags == kKeyEnter || nFlags == kKeyF5;
  if (m_pLinkView && GetCurrentStock()) {
    SendStockToLinkView(FALSE);
    return;
  }
  if (!byKey) {
    if (!CanActivateRow(nFlags, point.x, point.y)) {
      CKqGridCtrl::OnLButtonDblClk(nFlags, point);
      return;
    }
    const CCellID cell = GetCellFromPt(point);
    if (cell.row >= 0 && cell.row < m_nFixedRows) return;
  }
  CViewCutPage* pView = FindParentPageView();
  StockUserInfo* pStock = pView ? static_cast<CKqView*>(pView)->GetCurStock(nullptr) : nullptr;
  // A page that names no stock of its own (no chart, no selected row) leaves the focus row's.
  if (pStock == nullptr) pStock = GetCurrentStock();
  if (pStock) {
    if (pView && GetPageView()) ToggleSplitPane();
    OpenStockTrendPage(pStock, this, pView, (int)nFlags);
    return;
  }
  if (!byKey) CKqGridCtrl::OnLButtonDblClk(nFlags, point);
}

int CKqGridTable::ToggleSplitPane() {
  // The window that sits in a splitter pane: the table or a page around it.
  CWnd* pane = this;
  ST_SplitterWnd* splitter = nullptr;
  for (; pane && !dynamic_cast<CFrameWnd*>(pane); pane = pane->GetParent())
    if ((splitter = dynamic_cast<ST_SplitterWnd*>(pane->GetParent()))) break;
  if (!splitter) return 0;
  const int hidden = splitter->IsSideBySide() ? splitter->GetHiddenColumn() : splitter->GetHiddenRow();
  if (hidden == -1) return 0;
  const int sending = IsSendDataEnabled();
  EnableSendData(0);
  if (CFrameWnd* frame = pane->GetParentFrame()) frame->SendMessage(WM_COMMAND, CViewCutPage::kZoomUnitCommand, 0);
  EnableSendData(sending ? 1 : 0);
  return 1;
}

CFrameWnd* OpenStockTrendPage(StockUserInfo* pStock, CKqGridTable* pTable, CWnd* pHostView, int nKey) {
  if (pStock == nullptr) return nullptr;
  if (IsBlockRow(pStock)) {
    // A block opens no chart: its name goes to the keyboard finder (not for F5).
    if (nKey != (int)kKeyF5) {
      KqCurKeyInfo key;
      key.Copy(pStock->GetName());
      HWND hFrame = TableServices().activeFrameWnd ? TableServices().activeFrameWnd() : nullptr;
      if (hFrame) ::SendMessage(hFrame, JW_USER_DRAGDATA, kFinderName, reinterpret_cast<LPARAM>(&key));
    }
    return nullptr;
  }
  CPublicData* pSettings = GetZetPublicData();
  const bool bNewPage = pSettings && pSettings->IsWindowStyle(1);
  if (pHostView && pTable && pTable->GetPageView() && nKey != (int)kKeyF5) {
    if (auto* pView = dynamic_cast<CView*>(pHostView)) {
      if (NotifyLinkedWindowOfStock(pView, kKeyEnter, pStock, 0, 0, nullptr) != 0) {
        pTable->SetFocus();
        return nullptr;
      }
    }
    if (bNewPage) {
      pHostView->SendMessage(WM_COMMAND, kCmdTrend);
      return nullptr;
    }
  }
  CKqGridTable::StockList list;
  if (pTable) pTable->GetAllStocks(&list);
  // The page shows the stock and steps through the table's stocks with its paging keys.
  auto handOver = [&](CFrameWnd* pFrame, bool bRequest) {
    auto* pChild = dynamic_cast<CKqChildFrame*>(pFrame);
    CViewCutPage* pCut = pChild ? pChild->GetActiveCutPageView() : nullptr;
    if (pCut == nullptr) return;
    pCut->ShowStockPage(pStock, 0, list.GetSize() > 0 ? &list : nullptr);
    if (bRequest) pCut->RequestData();
  };
  if (bNewPage) {
    CFrameWnd* pFrame = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
    handOver(pFrame, false);
    return pFrame;
  }
  // A stock's own named trend page, when the user made one, shows it in the table's frame.
  if (!IsIndexType(pStock->m_stockCode.m_marketType)) {
    CString name;
    CFrameWnd* pOwn = pTable ? pTable->GetParentFrame() : nullptr;
    auto* pFrame = dynamic_cast<CKqChildFrame*>(pOwn ? pOwn : GetActiveChildFrame());
    if (pFrame && GetSysPageName(&pStock->m_stockCode, kCmdTrend, name)) {
      CKqChildFrame* pLoaded = LoadPageViewInfo(pFrame, name, &pStock->m_stockCode);
      if (pLoaded) handOver(pLoaded, true);
      return pTable ? nullptr : pLoaded;
    }
  }
  // Every other stock takes the trend page, which asks for its data at once: nothing else
  // would ask for a page made here.
  EnableSendData(0);
  CFrameWnd* pFrame = OpenPageFrame(-1, 1, nullptr, nullptr, 0);
  EnableSendData(1);
  handOver(pFrame, true);
  return pTable ? nullptr : pFrame;
}
