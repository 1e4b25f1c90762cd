// CViewCutPage: building the page from its description, splitting it in two panes, sizing
// the chart object or the table window, painting and printing.
#include <MarketRecords.h>

#include <algorithm>
#include <cstring>

#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/databox/CutPageBox.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

// The chart settings' colour the page's bars are filled with.
constexpr short kSplitterColourId = 47;
// The page splitter's kind for a page's own split: proportional, keys go to the page.
constexpr int kPageSplitterKind = 5;

}  // namespace

// ---- building -----------------------------------------------------------------------------------

void CViewCutPage::CreatePageContent() {
  CreatePage(CKqView::GetPageInfo(), 1, 1, nullptr, 0);
  SetSize(CRect(), -1);
  RequestData();
}

void CViewCutPage::ShowKLinePage(const StockUserInfo* pStock) {
  if (!pStock) return;
  PageViewInfo info;
  info.m_nPageType = 105;
  info.m_nOptions = 0x30006;
  std::memcpy(&info.m_nMarket, &pStock->m_stockCode, sizeof(CodeInfo));
  CreatePage(&info, 1, 1, nullptr, 0);
  SetSize(CRect(), -1);
  // The page asks for its own bars: the frame's next refresh may already have run (a session
  // that closed, a download that ended post it), and then nothing else would ask.
  RequestData();
}

int CViewCutPage::HasSplitter() {
  if (!m_pSplitter) return 0;
  if (::IsWindow(m_pSplitter->GetSafeHwnd())) return 1;
  delete m_pSplitter;
  m_pSplitter = nullptr;
  return 0;
}

int CViewCutPage::RecalcSplitLayout(CutPageType type) {
  if (HasSplitter()) return 0;
  if (m_pBox && ::IsWindow(m_pBox->GetSafeHwnd())) m_pBox->ShowBox(0);
  SetCutSplType(type);
  int rows = 0, cols = 0;
  if (IsCutHor()) {
    rows = 2, cols = 1;
  } else if (IsCutVer()) {
    rows = 1, cols = 2;
  } else {
    return 0;
  }
  const int vertical = cols == 2 ? 1 : 0;
  m_pSplitter = new ST_SplitterWnd(0, vertical);
  if (!m_pSplitter->CreateStatic(this, rows, cols, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) {
    delete m_pSplitter;
    m_pSplitter = nullptr;
    return 0;
  }
  CPublicData* settings = GetZetPublicData();
  m_pSplitter->SetKind(kPageSplitterKind, settings ? settings->GetColorEntry(kSplitterColourId) : nullptr);

  // Pane windows go with the splitter; a pane that cannot be made leaves no split behind.
  const int secondRow = vertical ? 0 : 1, secondCol = vertical ? 1 : 0;
  if (!m_pSplitter->CreateView(0, 0, RUNTIME_CLASS(CViewCutPage), CSize(100, 100), nullptr) ||
      !m_pSplitter->CreateView(secondRow, secondCol, RUNTIME_CLASS(CViewCutPage), CSize(100, 100), nullptr)) {
    m_pSplitter->DestroyWindow();
    delete m_pSplitter;
    m_pSplitter = nullptr;
    m_pFirstPane = m_pSecondPane = nullptr;
    return 0;
  }
  m_pFirstPane = dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(0, 0));
  m_pSecondPane = dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(secondRow, secondCol));
  for (CViewCutPage* pane : {m_pFirstPane, m_pSecondPane})
    if (pane && !pane->GetMainWnd()) pane->SetMainWnd(GetMainWnd());
  if (m_pFirstPane) m_pFirstPane->CreatePage(CKqView::GetPageInfo(), 1, 1, nullptr, 0);
  if (m_pSecondPane) {
    m_pSecondPane->SetPageViewInfo(CKqView::GetPageInfo());
    m_pSecondPane->OnInitialUpdate();
    m_pSecondPane->AddAtTimeObj(nullptr, PageNone);
  }

  CRect rect;
  if (CWnd* parent = GetParent()) {
    parent->GetClientRect(&rect);
    parent->MapWindowPoints(this, &rect);
  } else {
    CWnd::GetClientRect(&rect);
  }
  for (int r = 0; r < rows; ++r) m_pSplitter->SetRowInfo(r, rect.Height(), 0);
  for (int c = 0; c < cols; ++c)
    m_pSplitter->SetColumnInfo(c, c == 1 ? KQ_CUT_RIGHT_PANEL_WIDTH : std::max(0, rect.Width() - KQ_CUT_RIGHT_PANEL_WIDTH),
                               0);
  // The page's own splitter is laid out here, not by its sizing: its shares start afresh.
  m_pSplitter->MoveWindow(&rect, TRUE);
  m_pSplitter->RecalcLayout();
  // A kind-5 splitter shares its panes by its ratio whenever it is sized again: the ratio
  // must be the one just laid out, or the next resize halves the page.
  m_pSplitter->UpdateRatio(CRect());

  if (m_pFirstPane) {
    m_pFirstPane->RequestData();
    if (CKqBaseMainFrame* host = GetMainWnd()) host->SetActCutView(static_cast<CView*>(m_pFirstPane), 0);
  }
  return 1;
}

// ---- sizing -------------------------------------------------------------------------------------

void CViewCutPage::OnSize(UINT nType, int cx, int cy) {
  CScrollView::OnSize(nType, cx, cy);
  if (std::abs(cx) + std::abs(cy) < 1 || GetMapMode() == 0) return;
  if (nType != SIZE_MINIMIZED) RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposDefault, nullptr, nullptr, TRUE);
  SetTitleTabSize();
  LayoutInnerToolBar();
  SetSize(CRect(), -1);
}

// A given rectangle is in page (document) units; an empty one stands for the page's area.
void CViewCutPage::SetSize(CRect rect, int) {
  if (CKqDrawObj* chart = Chart()) {
    if (rect.IsRectEmpty()) {
      GetClientRect(&rect);
      ClientToDoc(&rect);
    }
    if (!rect.IsRectEmpty()) chart->MoveTo(rect, this);
  } else if (IsTableValid()) {
    if (rect.IsRectEmpty())
      GetClientRect(&rect);
    else
      DocToClient(rect);
    CRect now;
    m_pTableWnd->GetClientRect(&now);
    m_pTableWnd->MapWindowPoints(this, &now);
    if (now.right != rect.right || now.bottom != rect.bottom || now.left != rect.left || now.top != rect.top) {
      m_pTableWnd->MoveWindow(&rect, FALSE);
      m_pTableWnd->RecalcTableLayout();
    }
  }
  SetTitleTabSize();
}

// ---- painting and printing ---------------------------------------------------------------------

void CViewCutPage::OnDraw(CDC* pDC) {
  if (IsTableValid()) return;
  // A split page's panes paint themselves; the page under them stays untouched.
  if (m_pFirstPane && m_pSecondPane && !Chart()) return;
  CKqBaseView::OnDraw(pDC);
}

CKqGridCtrl* CViewCutPage::GetTableGrid() {
  if (!IsActive() || !m_pTableWnd) return nullptr;
  return m_pTableWnd->GetGrid();
}

void CViewCutPage::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (IsTableValid()) {
    if (CKqGridCtrl* grid = GetTableGrid()) grid->OnBeginPrinting(pDC, pInfo);
    return;
  }
  CKqBaseView::OnBeginPrinting(pDC, pInfo);
}

void CViewCutPage::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (IsTableValid()) {
    if (CKqGridCtrl* grid = GetTableGrid()) grid->OnPrint(pDC, pInfo);
    return;
  }
  CKqBaseView::OnPrint(pDC, pInfo);
}

void CViewCutPage::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (IsTableValid()) {
    if (CKqGridCtrl* grid = GetTableGrid()) grid->OnEndPrinting(pDC, pInfo);
    return;
  }
  CKqBaseView::OnEndPrinting(pDC, pInfo);
}

int CViewCutPage::GetDataAtPoint(UINT nFlags, int x, int y, DataOfCurrentPoint* pData) {
  // The point is in page units, as the chart objects take it; the table window takes it in
  // its own pixels.
  if (CKqDrawObj* chart = Chart()) return chart->GetDataByPoint(nFlags, CPoint(x, y), pData);
  if (!IsTableValid()) return 0;
  CPoint point(x, y);
  DocToClient(point);
  ::MapWindowPoints(m_hWnd, m_pTableWnd->GetSafeHwnd(), &point, 1);
  return m_pTableWnd->GetDataAtPoint(nFlags, point, pData);
}
