// The detail tables' base: pages of records into rows, the instrument bound once, sorting
// by a heading click, Escape, and the block count by the frame.
#include "tables/detail/GridTableDetailBase.h"

#include <algorithm>

#include <evalcore/records.h>

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "tables/columns/jwTableColume.h"

IMPLEMENT_DYNCREATE(CGridTableDetailBase, CKqGridTable)

namespace {

constexpr int kGridLineSetting = 26190;
constexpr UINT kFocusRowState = 0x22;
constexpr int kSplitPage = 26043;
constexpr int kSeveralBlocksOption = 132;

}  // namespace

BEGIN_MESSAGE_MAP(CGridTableDetailBase, CKqGridTable)
END_MESSAGE_MAP()

CGridTableDetailBase::CGridTableDetailBase() {
  m_nColumnBlocks = 2;
  m_nPagingMode = 1;
}

CGridTableDetailBase::~CGridTableDetailBase() {
  delete m_pStock;
  m_pStock = nullptr;
}

int CGridTableDetailBase::ChooseColumnBlocks(int nBlocks, bool bHasFrame, int nFrameKind, int nSubKind,
                                             bool bOptionOn) {
  if (nBlocks <= 1 || !bHasFrame) return 1;
  if (nFrameKind == kSplitPage && (nSubKind < 1 || nSubKind > 20)) return bOptionOn ? nBlocks : 1;
  return nBlocks;
}

int CGridTableDetailBase::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CKqGridTable::OnCreate(lpCreateStruct) == -1) return -1;
  CKqChildFrame* frame = GetParentChildFrame();
  CPublicData* settings = GetZetPublicData();
  const bool option = settings && settings->IsWindowStyle(kSeveralBlocksOption);
  SetColumnBlocks(ChooseColumnBlocks(m_nColumnBlocks, frame != nullptr, frame ? frame->GetPageId() : 0,
                                     frame ? (int)frame->GetFrameKind() : 0, option));
  return 0;
}

void CGridTableDetailBase::SetPageInfo(const PageViewInfo* pPage) {
  CKqGridTable::SetPageInfo(pPage);
  if (m_pStock != nullptr || pPage == nullptr) return;
  CodeInfo code;
  code.m_marketType = pPage->m_nMarket;
  std::memcpy(code.m_code, pPage->m_szCode, sizeof code.m_code);
  const StockUserInfo* found = CKqBaseMainFrame::GetStockUserInfo(&code, 1);
  // The look-up falls back to a default record: only the instrument asked for binds.
  if (found == nullptr || !ZetCompareCode(&found->m_stockCode, &code)) return;
  m_pStock = new StockUserInfo(*found);
}

StockUserInfo* CGridTableDetailBase::GetCurrentStock() { return m_pStock; }
int CGridTableDetailBase::GetSettingPropertyId() { return kGridLineSetting; }
BOOL CGridTableDetailBase::CanSwitchTableKind() { return FALSE; }
BOOL CGridTableDetailBase::CanActivateRow(UINT, int, int) { return FALSE; }
BOOL CGridTableDetailBase::StartsAtLastRecord(int) { return TRUE; }
int CGridTableDetailBase::FillRow(int, int, CKqChildFrame*, long, int, long) { return 0; }
void CGridTableDetailBase::SortRecords(WORD) { ShowPage(GetPage(m_nCurPage)); }

void CGridTableDetailBase::PriceFacts(long& lUnit, int& nDecimals, long& lPrevClose) const {
  lUnit = m_pStock ? CStockManager::GetStockPriceUnit(&m_pStock->m_stockCode) : 1;
  nDecimals = m_pStock ? CStockManager::GetStockPriceDecimal(&m_pStock->m_stockCode) : 2;
  lPrevClose = m_pStock ? m_pStock->m_prevClose : 0;
}

void CGridTableDetailBase::ShowPage(PAGEINFO* pPage) {
  if (pPage == nullptr || m_pStock == nullptr) return;
  SetRowCount(m_nFixedRows + (pPage->nLastRow - pPage->nFirstRow) + 1);
  if (m_idCurrentCell.row == -1 && pPage->nLastRow != -1) m_idCurrentCell = CCellID(m_nFixedRows, m_nFixedCols);
  CDC* pDC = GetDC();
  CKqChildFrame* frame = GetActiveChildFrame();
  long unit = 1, prevClose = 0;
  int decimals = 2;
  PriceFacts(unit, decimals, prevClose);
  const int lastRow = m_nColumnBlocks * m_nRowsPerBlock;
  for (int r = m_nFixedRows, n = pPage->nFirstRow; r <= lastRow && n <= pPage->nLastRow && r < m_nRows; ++r, ++n) {
    for (int c = 0; c < m_nCols; ++c) {
      CGridCell* cell = GetCell(r, c);
      if (cell == nullptr) continue;
      cell->state = 0;
      cell->szText.Empty();
      cell->szText2.Empty();
      if (r == m_idCurrentCell.row) cell->state = kFocusRowState;
    }
    FillRow(r, n, frame, unit, decimals, prevClose);
  }
  if (pDC) ReleaseDC(pDC);
  FitColumnWidths();
  Refresh();
}

void CGridTableDetailBase::OnHeadingClick(CCellID cell, int nOrder) {
  if (HandleHeadingClick(cell)) return;
  BeginWaitCursor();
  if (nOrder == -1) {
    if (cell.col == m_nSortColumn) {
      m_bSortAscending = !m_bSortAscending;
    } else {
      m_bSortAscending = 1;
      m_nSortColumn = cell.col;
    }
  } else {
    m_bSortAscending = (BYTE)nOrder;
  }
  Invalidate();
  if (jwTableColume* column = m_nSortColumn >= 0 ? GetColumnObject(m_nSortColumn) : nullptr)
    SortRecords(column->m_nColumnID);
  EndWaitCursor();
}

BOOL CGridTableDetailBase::CancelSort() {
  if (m_nSortColumn != -1) {
    CKqGridCtrl::CancelSort();
    ShowPage(GetPage(m_nCurPage));
    return TRUE;
  }
  // The page steps back from the table it shows (its own step back moves to the next page
  // frame when it has no page before); only a page that cannot step moves the frames here,
  // so that the two do not move twice. A step that hands Escape on to a window that comes
  // back here goes no further.
  static bool s_steppingBack = false;
  if (s_steppingBack) return TRUE;
  CKqChildFrame* frame = GetActiveChildFrame();
  CViewCutPage* page = frame && ::IsWindow(frame->GetSafeHwnd()) ? frame->GetActiveCutPageView() : nullptr;
  int stepped = 0;
  if (page && ::IsWindow(page->GetSafeHwnd())) {
    s_steppingBack = true;
    stepped = page->OnBack(1);
    s_steppingBack = false;
  }
  if (!stepped)
    if (CWnd* main = AfxGetMainWnd())
      if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(main); mdi && mdi->m_hWndMDIClient)
        ::SendMessage(mdi->m_hWndMDIClient, WM_MDINEXT, 0, 0);
  return TRUE;
}

BOOL CGridTableDetailBase::IsCurrentAnswer(const DataHead* pHead) {
  if (pHead == nullptr) return FALSE;
  if (pHead->IsPush()) return TRUE;
  return pHead->m_key == GetAskKey() && (int)pHead->m_index == GetLastRequestIndex();
}

void CGridTableDetailBase::ShowAppendedRecord(int nRecords) {
  const int lastBefore = m_nPageCount - 1;
  const bool onLast = m_nCurPage == lastBefore;
  if (m_nPageCount <= 0) {
    // The first record of an empty table lays the pages out.
    OnRecordsLoaded();
    return;
  }
  // A last page with room takes the record in place: the grid's own append copies every
  // page's range out and back, which a long day of ticks pays on each push.
  PAGEINFO* last = m_arPages[m_nPageCount - 1];
  const int capacity = m_nRowsPerBlock * std::max(m_nColumnBlocks, 1);
  if (m_nRowsPerBlock > 0 && last->nLastRow - last->nFirstRow + 2 < capacity) {
    ++last->nLastRow;
    ++m_nDataRows;
  } else if (AppendDataRows(1)) {
    // The page filled up. A user on it has been moved to the new page, which the grid has
    // shown; a page filled to its last slot with no page after it is shown again whole.
    if (onLast && m_nPageCount == lastBefore + 1) ShowPage(GetPage(m_nCurPage));
    return;
  }
  if (!onLast) return;
  const int row = InsertRow("", -1);
  if (row < 0) return;
  long unit = 1, prevClose = 0;
  int decimals = 2;
  PriceFacts(unit, decimals, prevClose);
  FillRow(row, m_nFixedRows + nRecords - 1, GetActiveChildFrame(), unit, decimals, prevClose);
  Invalidate(FALSE);
}
