/*
 * Keeps a detail table on one instrument and lets keyboard input change it. A finder result is
 * replayed as a marked Return key, which OnKeyDown reads together with the main frame's input
 * buffer, as either a short numeric command or an instrument. An instrument goes through
 * ShowInTable, which updates the view's and the table's descriptions together, and then to the
 * linked window. ShowStockPage takes the same route for page switches and can also request data.
 */
#include "pages/views/ViewDetail.h"

#include <cstdlib>
#include <cstring>

#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "app/QuoteboardApp.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/grid/KqGridCtrl.h"
#include "pages/views/ViewQuote.h"

IMPLEMENT_DYNCREATE(CViewDetail, CViewCutPage)

namespace {
constexpr UINT kFinderReplay = 0x1000;
constexpr int kFinderStock = 0x1000;
// The linked outside window's request kind for an instrument.
constexpr int kLinkStock = 34;
}  // namespace

CViewDetail::~CViewDetail() { DeleteTitleBar(); }

void CViewDetail::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  SetScrollSizes(MM_TEXT, CSize(100, 100));
}

void CViewDetail::CreateSupperTitle() { MakeTitleBar(kTitleTemplate); }

void CViewDetail::SetTitleTabSize() {
  CViewCutPage::SetTitleTabSize();
  LayoutTitleBar();
}

void CViewDetail::SetPageViewInfo(PageViewInfo* pInfo) {
  CKqView::SetPageViewInfo(pInfo);
  if (m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd())) m_pTableWnd->SetPageInfo(pInfo, 0);
}

int CViewDetail::ShowInTable(const StockUserInfo* pStock) {
  if (!pStock || !m_pTableWnd || !::IsWindow(m_pTableWnd->GetSafeHwnd())) return 0;
  PageViewInfo* shown = m_pTableWnd->GetPageInfo();
  // Starting from the table's own description changes the instrument alone and keeps its other
  // settings; the view's description serves when the table has none.
  PageViewInfo info = shown ? *shown : *CKqView::GetPageInfo();
  std::memcpy(&info.m_nMarket, &pStock->m_stockCode, sizeof(CodeInfo));
  CKqView::SetPageViewInfo(&info);
  m_pTableWnd->SetPageInfo(&info, 0);
  m_pTableWnd->RecalcTableLayout();
  return 1;
}

int CViewDetail::ShowStockPage(StockUserInfo* pStock, int nFlags, StockArray*) {
  if (!ShowInTable(pStock)) return 0;
  // Only the low 16 bits ask for data: 0x10000 shows the instrument without a request.
  if (nFlags & 0xFFFF) m_pTableWnd->RequestTableData(-1, -1, 0, 0);
  return 1;
}

int CViewDetail::OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) {
  if (nKind != kFinderStock || !pKey) return 0;
  if (!GetStock() || !IsViewStockInMarket(this, kFinderStock, FinderStock(pKey))) return kFinderStock;
  // The marker travels as the whole lParam, so it arrives in OnKeyDown as repeat count 0x1000 with
  // flags 0, the pair tested there.
  SendMessage(WM_KEYDOWN, VK_RETURN, kFinderReplay);
  return 1;
}

void CViewDetail::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nRepCnt != kFinderReplay || nFlags != 0) {
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  CKqChildFrame* frame = GetChildFrame();
  CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!active || !static_cast<CKqView*>(active)->GetPageInfo()) return;

  const int length = CKqBaseMainFrame::GetInputLength();
  if (length == 1 || length == 2 || nChar == VK_F10) {
    const int number = std::atoi(CKqBaseMainFrame::GetInputBuffer());
    if (length == 2 && active->IsTableValid() && number >= 3 && number <= 5) {
      // Input "04" has length 2 and number 4, giving VK_F3 + 1, which is VK_F4. A live grid gets
      // the key, otherwise the base page does.
      const UINT key = VK_F3 + (UINT)(number - 3);
      if (CWnd* grid = static_cast<CWnd*>(active->GetTableGrid()); grid && ::IsWindow(grid->GetSafeHwnd()))
        grid->SendMessage(WM_KEYDOWN, key, kFinderReplay);
      else
        CViewCutPage::OnKeyDown(key, nRepCnt, nFlags);
      return;
    }
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }

  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(nullptr, 1);
  if (!stock) {
    const CString text = CKqBaseMainFrame::GetInputBuffer();
    // Kind 2 is tried only when kind 4 finds nothing.
    for (int kind : {4, 2})
      if (!stock) stock = CStockManager::GetStockUserInfo(text, 0, kind, 1);
  }
  if (!stock || !ShowInTable(stock)) return;
  NotifyLinkedWindowOfStock(this, kLinkStock, const_cast<StockUserInfo*>(stock), 0, 0, nullptr);
}
