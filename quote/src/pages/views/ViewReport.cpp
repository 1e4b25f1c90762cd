// CViewReport: the quote-list page's view.
#include "pages/views/ViewReport.h"

#include <cstdlib>
#include <cstring>

#include "KqBaseMainFrame.h"
#include "tables/grid/KqGridCtrl.h"
#include "frame/KqChildFrame.h"
#include "frame/services/ShellServices.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewQuote.h"

IMPLEMENT_DYNCREATE(CViewReport, CViewCutPage)

namespace {
constexpr UINT kFinderReplay = 0x1000;
constexpr int kFinderStock = 0x1000;
constexpr int kFinderAnyMarket = 0x1001;

// A two-character number of the keyboard finder's input, else -1.
int TwoDigitEntry() {
  if (CKqBaseMainFrame::GetInputLength() != 2) return -1;
  const CString text = CKqBaseMainFrame::GetInputBuffer();
  if (text.GetLength() != 2 || !isdigit((unsigned char)text[0]) || !isdigit((unsigned char)text[1])) return -1;
  // Both characters are digits by now, so the result lies between 0 and 99: "03" gives 3.
  return std::atoi(text);
}
}  // namespace

void CViewReport::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  UpdateMainTitle(0);
}

void CViewReport::OnSize(UINT nType, int cx, int cy) {
  CViewCutPage::OnSize(nType, cx, cy);
  // No rows are requested while the page is minimized, without area, without a table or hidden.
  if (nType == SIZE_MINIMIZED || cx <= 0 || cy <= 0 || !IsTableValid() || !IsWindowVisible()) return;
  m_pTableWnd->RequestTableData(-1, -1, 0, 0);
}

CString CViewReport::GetTitle() {
  if (IsTableValid()) return m_pTableWnd->GetTitle();
  return " ";
}

void CViewReport::FocusContent() {
  if (!IsTableValid()) return;
  if (CWnd* grid = static_cast<CWnd*>(m_pTableWnd->GetGrid()); grid && ::IsWindow(grid->GetSafeHwnd()))
    grid->SetFocus();
}

// The result 0 means either that there is no grid or that the grid answered 0, so OnKeyDown has to
// look for the grid separately.
LRESULT CViewReport::SendToContent(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsTableValid()) return 0;
  CWnd* grid = static_cast<CWnd*>(m_pTableWnd->GetGrid());
  if (!grid || !::IsWindow(grid->GetSafeHwnd())) return 0;
  return grid->SendMessage(message, wParam, lParam);
}

void CViewReport::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // Only a finder replay, with repeat count 0x1000 and flags 0, is treated specially; other keys
  // go to the base class.
  if (nRepCnt != kFinderReplay || nFlags != 0) {
    CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
    return;
  }
  if (!GetActiveChildFrame()) return;
  if (nChar == VK_RETURN) {
    const int number = TwoDigitEntry();
    if (number >= 1 && number <= 6) {
      // Entry 01 becomes F1 and 06 becomes F6; for 03 the sum is VK_F1 + 2, which is F3.
      const UINT key = VK_F1 + (UINT)(number - 1);
      // The page gets the key only when there is no grid; a 0 from an existing grid still ends the
      // handling.
      if (SendToContent(WM_KEYDOWN, key, kFinderReplay) == 0 && !(IsTableValid() && m_pTableWnd->GetGrid()))
        CViewCutPage::OnKeyDown(key, nRepCnt, nFlags);
      return;
    }
    // Entries 07 and 08 are swallowed; 00, 09 and above go on as a plain Return.
    if (number == 7 || number == 8) return;
  }
  CViewCutPage::OnKeyDown(nChar, nRepCnt, nFlags);
}

int CViewReport::OnKeyboardResult(int nKind, KqCurKeyInfo* pKey) {
  if ((nKind != kFinderStock && nKind != kFinderAnyMarket) || !pKey) return 0;
  // The market check applies to kFinderStock alone; kFinderAnyMarket skips it.
  if (nKind == kFinderStock && !IsViewStockInMarket(this, kFinderStock, FinderStock(pKey))) return kFinderStock;
  return PassKeyToPage(VK_RETURN, kFinderReplay, 0);
}

int CViewReport::ResetReportTable(PageViewInfo* pInfo, int, int nMode) {
  PageViewInfo* own = CKqView::GetPageInfo();
  // Cleared before the copy is taken, so a null pInfo yields a description without a block name.
  if (own->m_szBlockName[0]) std::memset(own->m_szBlockName, 0, sizeof own->m_szBlockName);
  PageViewInfo copy = pInfo ? *pInfo : *own;
  copy.m_nPageType = kReportTableType;
  // Modes other than 1 go through AddTable; mode 1 refills the existing table window and does
  // nothing without one.
  if (nMode != 1) {
    AddTable(&copy, 0, 1);
  } else if (m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd())) {
    m_pTableWnd->SetPageInfo(&copy, 1);
    m_pTableWnd->SetPageInfo(&copy, 0);
    m_pTableWnd->RedrawTable(1, 0);
  }
  return 0;
}
