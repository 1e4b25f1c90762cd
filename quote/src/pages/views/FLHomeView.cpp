/*
 * Builds the home page's split window, fills its panes and drives the first load with two one-shot
 * timers. OnInitialUpdate creates the panes, builds their pages, links the left tables and starts
 * the data timer. When that fires, OnTimer asks the frame for data and sets m_homeState to
 * kDataAsked. OnCommNotify offers complete answers to the panes, and the first one for which
 * IsDisk is false moves the state on and starts the link timer, whose tick calls LinkTables. A
 * null m_pSplitter stands for a page that is not built.
 */
#include "pages/views/FLHomeView.h"

#include <StockManager.h>

#include <cstring>

#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewBlockPage.h"
#include "tables/quote/KqGridTable.h"

IMPLEMENT_DYNCREATE(CFLHomeView, CViewCutPage)

namespace {
constexpr int kSplitterKind = 4;
constexpr short kSplitterColourId = 47;
constexpr DWORD kTransferComplete = 4;
constexpr DWORD kBuildStyle = 2;
constexpr size_t kCodeLength = 6;
// A data record's size as the communication library fills it (its layout with 32-bit
// pointers): the data pointer follows the received count.
constexpr DWORD kDataRecordSize = 36;

CKqGridTable* GridOf(CViewCutPage* pane) {
  CTableBaseWnd* table = pane ? pane->GetTable() : nullptr;
  return table ? dynamic_cast<CKqGridTable*>(table->GetGrid()) : nullptr;
}
}  // namespace

// Null stands for a page not yet built, a place outside the split or a pane of another class, so
// callers test the result and not the splitter.
CViewBlockPage* CFLHomeView::GetHomePane(int nRow, int nCol) const {
  if (!m_pSplitter || !::IsWindow(m_pSplitter->GetSafeHwnd())) return nullptr;
  if (nRow >= m_pSplitter->GetRowCount() || nCol >= m_pSplitter->GetColumnCount()) return nullptr;
  return dynamic_cast<CViewBlockPage*>(m_pSplitter->GetPane(nRow, nCol));
}

CRuntimeClass* CFLHomeView::GetPaneClass() const { return RUNTIME_CLASS(CViewBlockPage); }

void CFLHomeView::OnInitialUpdate() {
  CViewCutPage::OnInitialUpdate();
  if (m_pSplitter) return;  // a second first update keeps the panes it has
  m_pSplitter = new ST_SplitterWnd(0, 0);
  CPublicData* settings = GetZetPublicData();
  m_pSplitter->SetKind(kSplitterKind, settings ? settings->GetColorEntry(kSplitterColourId) : nullptr);
  // A half-built split is taken down whole and m_pSplitter set to null, so GetHomePane and
  // OnCommNotify see an unbuilt page; the early return also leaves the data timer unstarted.
  auto dropSplitter = [this] {
    if (::IsWindow(m_pSplitter->GetSafeHwnd())) m_pSplitter->DestroyWindow();
    delete m_pSplitter;
    m_pSplitter = nullptr;
  };
  if (!m_pSplitter->CreateStatic(this, 2, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) {
    dropSplitter();
    return;
  }
  const CSize sizes[2] = {CSize(300, 300), CSize(100, 300)};
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      if (!m_pSplitter->CreateView(r, c, GetPaneClass(), sizes[c], nullptr)) {
        dropSplitter();
        return;
      }
  CRect client;
  CWnd::GetClientRect(&client);
  m_pSplitter->MoveWindow(&client);
  m_pSplitter->RecalcLayout();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      if (CViewBlockPage* pane = GetHomePane(r, c)) {
        if (!pane->GetMainWnd()) pane->SetMainWnd(GetMainWnd());
        pane->OnInitialUpdate();
      }

  BuildTablePane(GetHomePane(0, 0), kRankingOptions);
  BuildTablePane(GetHomePane(1, 0), kMemberOptions);
  // The grids are fetched after BuildTablePane because CreatePage runs there; asked for earlier,
  // upper could be null and the link would be left out.
  CKqGridTable* upper = GridOf(GetHomePane(0, 0));
  CViewBlockPage* lower = GetHomePane(1, 0);
  if (upper && lower && lower->GetTable()) upper->SetLinkView(lower);
  BuildTrendPane(GetHomePane(0, 1), kFirstTrend);
  BuildTrendPane(GetHomePane(1, 1), kSecondTrend);
  SetTimer(DataTimerId(), kTimerPeriod, nullptr);
}

void CFLHomeView::BuildTablePane(CViewBlockPage* pane, int nOptions) {
  if (!pane) return;
  PageViewInfo info;
  std::memset(static_cast<void*>(&info), 0, sizeof info);
  info.m_nPageType = kTablePage;
  info.m_nOptions = nOptions;
  info.m_nMarket = kSectorMarket;
  pane->AddViewStyle(kBuildStyle, 1);
  pane->CreatePage(&info, 1, 1, nullptr, 0);
  pane->RemoveViewStyle(kBuildStyle, 1);
  CTableBaseWnd* table = pane->GetTable();
  if (!table) return;
  table->m_bShowTabBar = FALSE;
  table->SetPageInfo(&info, 0);
  CRect client;
  table->GetClientRect(&client);
  table->Relayout(client.Width(), client.Height());
  if (CKqGridTable* grid = GridOf(pane))
    if (StockUserInfo* row = grid->GetCurrentStock()) info.SetBlockName(row->m_stockCode.GetCode().Left((int)kCodeLength));
}

void CFLHomeView::BuildTrendPane(CViewBlockPage* pane, int nPageType) {
  if (!pane) return;
  PageViewInfo info;
  std::memset(static_cast<void*>(&info), 0, sizeof info);
  info.m_nPageType = nPageType;
  // The copy starts at m_nMarket and runs for a whole CodeInfo, so it also fills the fields that
  // follow; PageViewInfo has to keep that stretch laid out like CodeInfo. A page type without an
  // index leaves it zero.
  if (const StockUserInfo* index = CStockManager::GetCodeFromPageType(nPageType))
    std::memcpy(&info.m_nMarket, &index->m_stockCode, sizeof(CodeInfo));
  pane->CreatePage(&info, 1, 1, nullptr, 0);
  pane->SetSize(CRect(), -1);
}

void CFLHomeView::RequestData() {
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c)
      if (CViewBlockPage* pane = GetHomePane(r, c)) pane->RequestData();
}

void CFLHomeView::LinkTables(int bOnlyWhenChanged) {
  if (CKqGridTable* grid = GridOf(GetHomePane(0, 0))) grid->SendStockToLinkView(bOnlyWhenChanged);
}

void CFLHomeView::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == DataTimerId()) {
    // Windows timers repeat, so each is killed as it fires. Without a frame the state stays
    // kBuilt, and OnCommNotify then does not start the link timer.
    KillTimer(nIDEvent);
    if (CKqChildFrame* frame = GetChildFrame()) {
      frame->RequestData();
      m_homeState = kDataAsked;
    }
    return;
  }
  if (nIDEvent == LinkTimerId()) {
    KillTimer(nIDEvent);
    LinkTables(TRUE);
    return;
  }
  CViewCutPage::OnTimer(nIDEvent);
}

LRESULT CFLHomeView::OnCommNotify(WPARAM, LPARAM lParam) {
  CKqChildFrame* frame = GetChildFrame();
  if (!m_pSplitter || !frame || !lParam) return 0;
  auto* record = reinterpret_cast<CNI_ReceiveData*>(lParam);
  // A record goes on to the panes only with at least 36 bytes, kind 4 and a data pointer. The size
  // is tested first, before the other fields are read.
  if (record->m_nSize < kDataRecordSize || record->m_lKind != kTransferComplete || !record->m_pData) return 0;
  // Each pane's failure is its own: the panes after it still get the answer.
  const int rows = m_pSplitter->GetRowCount(), cols = m_pSplitter->GetColumnCount();
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (auto* pane = dynamic_cast<CViewCutPage*>(m_pSplitter->GetPane(r, c))) OfferAnswerTo(pane, lParam);
    }
  // Disk answers leave the state alone. Once it is kNetworkSeen, later answers fail this test and
  // do not start the link timer again.
  if (m_homeState == kDataAsked && !frame->IsDisk(record)) {
    m_homeState = kNetworkSeen;
    SetTimer(LinkTimerId(), kTimerPeriod, nullptr);
  }
  return -2;
}
