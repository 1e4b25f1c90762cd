// The company-information (F10) frame.
#include "info/f10/InfoAdvanceFrame.h"

#include <cstring>

#include "InfoRequests.h"
#include "net/CommDispatch.h"
#include "KqBase.h"
#include "StockManager.h"
#include "frame/services/FrameUtilities.h"
#include "info/InfoModule.h"
#include "SysbenchMessages.h"
#include "info/f10/F10ChartViews.h"
#include "info/expert/ExpertOnlineBar.h"
#include "info/f10/F10Modules.h"
#include "info/finance/ViewFinancialTable.h"
#include "info/f10/InfoAdvanceViewBase.h"
#include "info/index/ViewInfoIndex.h"
#include "info/tree/NewsTreeCtrl.h"
#include "info/tree/ViewTrees.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/cutpage/ViewCutPage.h"

IMPLEMENT_DYNCREATE(CInfoAdvanceFrame, CChildFrame)

namespace {
using namespace kr::quote::f10;

constexpr const char* kSection = "UserData";
// Same order as m_views and as the slots of SlotOf; the three must change together.
constexpr int kPositions[4] = {kTopLeft, kBottomLeft, kTopRight, kBottomRight};
constexpr uint16_t kIndexAnswers[2] = {0x0501, 0x0502};

// Position keys are single bits, fit for a mask but not as array indexes. The left column's key
// 30792 and 0 have no slot and give -1.
int SlotOf(int position) {
  switch (position) {
    case kTopLeft: return 0;
    case kBottomLeft: return 1;
    case kTopRight: return 2;
    case kBottomRight: return 3;
    default: return -1;
  }
}

// IsWindowVisible is also false when a parent is hidden, so a page in a hidden pane counts as not
// shown.
bool IsShown(CWnd* w) { return w && ::IsWindow(w->GetSafeHwnd()) && w->IsWindowVisible(); }
}  // namespace

// The splitter objects exist from here on, but their windows only from OnCreateClient. That is why
// later code tests the window handle and not the pointer.
CInfoAdvanceFrame::CInfoAdvanceFrame()
    : m_pSplitA(new ST_SplitterWnd(0, TRUE)), m_pSplitB(new ST_SplitterWnd(1, FALSE)),
      m_pSplitC(new ST_SplitterWnd(2, FALSE)) {}

CInfoAdvanceFrame::~CInfoAdvanceFrame() {
  delete m_pSplitA;
  delete m_pSplitB;
  delete m_pSplitC;
  delete m_pExpertBar;
}

// Splitter A holds two columns; B fills the left one and C the right one, each with two rows of
// views. The outer splitter must exist first, as it is the parent of the others. FALSE makes the
// creation of the frame fail.
BOOL CInfoAdvanceFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  SetPageId(kPageType);
  CRuntimeClass* view = RUNTIME_CLASS(CInfoAdvanceViewBase);
  if (!m_pSplitA->CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  // A nested splitter must carry the id of the pane it fills, or the outer splitter does not find
  // it there.
  if (!m_pSplitB->CreateStatic(m_pSplitA, 2, 1, WS_CHILD | WS_VISIBLE, m_pSplitA->IdFromRowCol(0, 0)) ||
      !m_pSplitB->CreateView(0, 0, view, CSize(100, 500), pContext) ||
      !m_pSplitB->CreateView(1, 0, view, CSize(100, 0), pContext))
    return FALSE;
  if (!m_pSplitC->CreateStatic(m_pSplitA, 2, 1, WS_CHILD | WS_VISIBLE, m_pSplitA->IdFromRowCol(0, 1)) ||
      !m_pSplitC->CreateView(0, 0, view, CSize(100, 355), pContext) ||
      !m_pSplitC->CreateView(1, 0, view, CSize(100, 0), pContext))
    return FALSE;
  // The slots follow kPositions: top left, bottom left, top right, bottom right. After the check
  // below none is null, and SetStock and RequestPages use them without testing.
  m_views[0] = dynamic_cast<CInfoAdvanceViewBase*>(m_pSplitB->GetPane(0, 0));
  m_views[1] = dynamic_cast<CInfoAdvanceViewBase*>(m_pSplitB->GetPane(1, 0));
  m_views[2] = dynamic_cast<CInfoAdvanceViewBase*>(m_pSplitC->GetPane(0, 0));
  m_views[3] = dynamic_cast<CInfoAdvanceViewBase*>(m_pSplitC->GetPane(1, 0));
  for (CInfoAdvanceViewBase* v : m_views)
    if (!v) return FALSE;
  LoadPageDefine();
  // The views and their module pages take the frame's answers from its page list.
  for (CInfoAdvanceViewBase* v : m_views) AddPageView(v);
  for (int i = 0; i < 4; ++i) m_views[i]->BuildModuleTable(kPositions[i]);
  // Counterpart of SavePanes, which runs when the frame is destroyed.
  m_pSplitA->LoadPanes();
  m_pSplitB->LoadPanes();
  m_pSplitC->LoadPanes();
  SetActiveView(m_views[0], FALSE);
  // The expert bar along the bottom; a frame without it still works.
  m_pExpertBar = new CExpertOnlineBar;
  if (!m_pExpertBar->CreateBar(this)) {
    delete m_pExpertBar;
    m_pExpertBar = nullptr;
  } else if (!m_pExpertBar->IsShownByProfile()) {
    m_pExpertBar->ShowWindow(SW_HIDE);
  }
  return TRUE;
}

void CInfoAdvanceFrame::LayoutPanes(int cx, int cy) {
  // A minimised frame reports a size of 0, and a size message can come before the splitters have
  // windows; both leave the panes alone.
  if (cx <= 0 || cy <= 0 || !::IsWindow(m_pSplitA->GetSafeHwnd()) || !::IsWindow(m_pSplitB->GetSafeHwnd()) ||
      !::IsWindow(m_pSplitC->GetSafeHwnd()))
    return;
  const PaneLayout l = LayoutFor(cx, cy);
  m_pSplitA->SetPaneSize(0, cx, l.leftWidth, FALSE);
  m_pSplitA->SetPaneSize(1, cx, l.rightWidth, FALSE);
  m_pSplitA->RecalcLayout();
  // The columns are laid out first and the right one's width is read back; if the splitter gave it
  // none, the rows keep their sizes.
  int right = 0;
  m_pSplitA->GetPaneSize(1, right);
  if (!l.bRows || right <= 0) return;
  m_pSplitB->SetPaneSize(0, cy, l.leftTop, TRUE);
  m_pSplitB->SetPaneSize(1, cy, l.leftBottom, TRUE);
  m_pSplitB->RecalcLayout();
  m_pSplitC->SetPaneSize(0, cy, l.rightTop, TRUE);
  m_pSplitC->SetPaneSize(1, cy, l.rightBottom, TRUE);
  m_pSplitC->RecalcLayout();
}

CInfoAdvanceViewBase* CInfoAdvanceFrame::GetView(int nPosition) {
  const int slot = SlotOf(nPosition);
  return slot < 0 ? nullptr : m_views[slot];
}

// OnModuleOperation relies on -1 for null or a foreign window: it then toggles the whole left
// column.
int CInfoAdvanceFrame::FindViewPosition(const CWnd* pView) {
  if (!pView) return -1;
  for (int i = 0; i < 4; ++i)
    if (m_views[i] == pView) return kPositions[i];
  return -1;
}

// Collects the active page of each view, at most four. A view without one adds nothing, so an
// index in the array does not tell the position.
int CInfoAdvanceFrame::GetModuleViews(CArray<CViewCutPage*, CViewCutPage*>& pages) {
  pages.RemoveAll();
  for (CInfoAdvanceViewBase* v : m_views)
    if (CViewCutPage* page = v && ::IsWindow(v->GetSafeHwnd()) ? v->GetActiveModulePage() : nullptr) pages.Add(page);
  return (int)pages.GetSize();
}

// An id outside the four blocks has position 0, which has no view, so the result is null.
CViewCutPage* CInfoAdvanceFrame::GetModuleWindow(int nCommandId, int bCreate, int bActivate) {
  CInfoAdvanceViewBase* view = GetView(PositionOfModule(nCommandId));
  return view ? view->GetModuleWindow(nCommandId, bCreate, bActivate) : nullptr;
}

StockUserInfo* CInfoAdvanceFrame::GetCurrentStock() {
  // The frame keeps the code and not the pointer, and looks the stock up again at each call. If
  // that fails, the saved code is tried.
  if (m_bHasStock)
    if (auto* kept = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&m_currentCode, 0))) return kept;
  CWinApp* app = AfxGetApp();
  const CString saved = app ? app->GetProfileString(kSection, "LastCode", "") : CString();
  const StockUserInfo* found = saved.IsEmpty() ? nullptr : CStockManager::GetStockUserInfoOnly(saved);
  // An unknown code falls back to the first stock of the Shenzhen list.
  if (!found) found = CStockManager::GetStockUserInfoOnly("000001");
  if (!found) return nullptr;
  // What was found is remembered, so later calls need neither the profile nor the fallback.
  m_currentCode = found->m_stockCode;
  m_bHasStock = true;
  return const_cast<StockUserInfo*>(found);
}

namespace {
// The index trends 沪指 and 深指 keep their own instrument whatever the frame's is.
bool KeepsOwnStock(CInfoAdvanceViewBase* view) {
  // Decided by the view's selected module, so the same view follows the frame again once another
  // tab is chosen.
  const int id = view->GetSelectedModule();
  return id == 30761 || id == 30762;
}

void GiveStock(CViewCutPage* page, StockUserInfo* stock) { CInfoAdvanceViewBase::GiveModuleStock(page, stock, 0); }
}  // namespace

int CInfoAdvanceFrame::SetStock(StockUserInfo* pStock) {
  // Null, an index or a frame without module pages gives 0 and leaves the current stock as it was.
  if (!pStock || IsIndexLike(pStock)) return 0;
  CArray<CViewCutPage*, CViewCutPage*> pages;
  if (GetModuleViews(pages) == 0) return 0;
  m_currentCode = pStock->m_stockCode;
  m_bHasStock = true;
  for (CInfoAdvanceViewBase* v : m_views)
    if (CViewCutPage* page = v->GetActiveModulePage(); page && !KeepsOwnStock(v)) GiveStock(page, pStock);
  if (m_pExpertBar) m_pExpertBar->SetStock(pStock);
  return 1;
}

// The order matters: SetStock refuses while no view has an active page, so the start modules are
// selected first, and the request comes last, when the pages have their stock.
int CInfoAdvanceFrame::OpenDefaultStock(int*, PageViewInfo*, CRuntimeClass*, KqCurKeyInfo*) {
  for (int position : {kTopLeft, kTopRight, kBottomRight, kBottomLeft})
    if (CInfoAdvanceViewBase* v = GetView(position)) v->SelectModule(StartModule(position));
  SetStock(GetCurrentStock());
  RequestData();
  return 1;
}

// Gathers the requests of the shown pages under one packet index and sends them together. Each
// page is first given the current stock, except pSkipStock and the index trends, which are still
// asked for their request.
void CInfoAdvanceFrame::RequestPages(const CArray<CViewCutPage*, CViewCutPage*>& pages, CViewCutPage* pSkipStock) {
  const int index = GetPacketIndex(1);
  // Kept for OnTreeIndexAnswer, which takes an answer only if it carries this index.
  m_cPacketIndex = (uint8_t)index;
  RequestList requests;
  LengthList lengths;
  StockList stocks;
  StockUserInfo* current = GetCurrentStock();
  for (INT_PTR i = 0; i < pages.GetSize(); ++i) {
    CViewCutPage* page = pages[i];
    // Hidden pages are left out; OnModuleOperation requests them when their pane comes back.
    if (!IsShown(page)) continue;
    if (current && page != pSkipStock) {
      CInfoAdvanceViewBase* owner = nullptr;
      for (CInfoAdvanceViewBase* v : m_views)
        if (v->GetActiveModulePage() == page) owner = v;
      if (owner && !KeepsOwnStock(owner)) GiveStock(page, current);
    }
    StockUserInfo* stock = page->GetCurStock(nullptr);
    short length = 0;
    char* request = page->GetRequestData(stock, index, length, 0, nullptr, nullptr, nullptr);
    // A page with nothing to ask is skipped, and its buffer is freed here because it does not
    // enter the list.
    if (!request || length <= 0) {
      delete[] request;
      continue;
    }
    requests.Add(request);
    // Runs parallel to requests: entry i is the length of request i, so both must be added to
    // together.
    lengths.Add(length);
    // Only a repeat of the last entry is dropped: pages with stocks A, A, B, A leave A, B, A.
    if (stock && (stocks.IsEmpty() || stocks[stocks.GetSize() - 1] != stock)) stocks.Add(stock);
  }
  if (requests.IsEmpty()) return;
  GetEveryStockData(stocks, index, &requests, &lengths);
  CKqBase::SendCompData(index, requests, lengths, stocks, 1);
}

void CInfoAdvanceFrame::RequestData() {
  if (!IsSendDataEnabled()) return;
  CArray<CViewCutPage*, CViewCutPage*> pages;
  // Without a module page the child frame's own request is made instead.
  if (GetModuleViews(pages) == 0) return CChildFrame::RequestData();
  RequestPages(pages, nullptr);
  UpdateMainWindowTitle("", 0);
}

// Passes the update to the two kinds of page that show finance data: the graph page is refreshed,
// and the tables, known by page type 162, get it as drag message 4099.
LRESULT CInfoAdvanceFrame::OnUpdateData(WPARAM wParam, LPARAM lParam) {
  CArray<CViewCutPage*, CViewCutPage*> pages;
  GetModuleViews(pages);
  for (INT_PTR i = 0; i < pages.GetSize(); ++i) {
    CViewCutPage* page = pages[i];
    if (!page->CKqView::GetPageInfo()) continue;
    if (dynamic_cast<CViewGraphAnalyse*>(page))
      page->RefreshPage(wParam, lParam);
    else if (page->CKqView::GetPageInfo()->m_nPageType == 162)
      page->SendMessage(JW_USER_DRAGDATA, 4099, lParam);
  }
  return 0;
}

LRESULT CInfoAdvanceFrame::OnDragData(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case 4107: {
      // Asked without creating or activating, so the answer is 0 while the finance tree has not
      // been made.
      auto* finance = dynamic_cast<CViewTrees*>(GetModuleWindow(30752, 0, 0));
      return finance ? finance->OnModuleActivate() : 0;
    }
    case 4096:
      // The trend is brought to the front before the child frame handles the drop.
      GetModuleWindow(30760, 1, 1);
      return CChildFrame::OnDragData(wParam, lParam);
    case 4098:
    case 4100: {
      // The loop below makes one page after another active, so the user's view is noted here and
      // restored at the end.
      CView* remembered = GetActiveView();
      // 4100 differs from 4098 in this alone: it brings up the finance tree first, which then also
      // gets the drop.
      if (wParam == 4100) GetModuleWindow(30752, 1, 1);
      CArray<CViewCutPage*, CViewCutPage*> pages;
      GetModuleViews(pages);
      // Each module is made the active page in turn and given the drop itself: the child
      // frame's own 4098 offers it to every page of the frame first, and the first tree view
      // (which answers -1 without a formula tree) would take it from all the others.
      for (INT_PTR i = 0; i < pages.GetSize(); ++i) {
        auto* module = dynamic_cast<CF10ModulePage*>(pages[i]);
        // The index trends 沪指 and 深指 take no drop, as they keep their own instrument.
        if (module && (module->GetModuleId() == 30761 || module->GetModuleId() == 30762)) continue;
        SetActiveView(pages[i], FALSE);
        SetActCutView(pages[i], 0);
        if (::IsWindow(pages[i]->GetSafeHwnd())) pages[i]->SendMessage(JW_USER_DRAGDATA, 4098, lParam);
      }
      if (remembered && ::IsWindow(remembered->GetSafeHwnd())) {
        SetActiveView(remembered, FALSE);
        SetActCutView(remembered, 0);
      }
      return 0;
    }
    default:
      return CChildFrame::OnDragData(wParam, lParam);
  }
}

long CInfoAdvanceFrame::RefreshViews() {
  for (CInfoAdvanceViewBase* v : m_views)
    if (v && ::IsWindow(v->GetSafeHwnd())) v->RefreshPage(0, 0);
  return 1;
}

// Uses the same path as the module message; operation 5 finds the view by m_pData. The handle fits
// 32 bits, since Windows handles have no more significant ones.
LRESULT CInfoAdvanceFrame::MaximiseView(CInfoAdvanceViewBase* pView) {
  InfoModuleOperation op;
  op.m_hWnd = (uint32_t)(uintptr_t)GetSafeHwnd();
  op.m_pData = pView;
  op.m_lParam = (uint32_t)(uintptr_t)pView;
  return OnModuleOperation(5, (LPARAM)&op);
}

// Operation 5 shows or hides panes, 4 takes over a stock chosen in a page, and any other number
// finds a module and forwards a message to it. lParam points to the caller's operation, which has
// to last for the call only.
LRESULT CInfoAdvanceFrame::OnModuleOperation(WPARAM wParam, LPARAM lParam) {
  auto* op = reinterpret_cast<InfoModuleOperation*>(lParam);
  if (!op || kr::quote::IsApplicationClosing()) return 0;
  if (wParam == 5) {
    int position = FindViewPosition(static_cast<CWnd*>(op->m_pData));
    if (position < 0) position = kLeftColumn;
    // Collects, as position bits, the views this toggle brings back. It is worked out before
    // TogglePane, which changes the hidden states it is read from.
    int shown = 0;
    switch (position) {
      case kLeftColumn:
        // When the column returns, a row that is hidden by itself stays hidden: with the bottom
        // row hidden, only kTopLeft is added.
        if (m_pSplitA->IsPaneHidden(0)) {
          if (!m_pSplitB->IsPaneHidden(1)) shown |= kBottomLeft;
          if (!m_pSplitB->IsPaneHidden(0)) shown |= kTopLeft;
        }
        m_pSplitA->TogglePane(0);
        break;
      default: {
        // A view's maximise toggles its partner in the same column: the row of the other one.
        struct Toggle {
          int position;
          ST_SplitterWnd* split;
          int partnerRow, partner;
        } const toggles[] = {{kTopLeft, m_pSplitB, 1, kBottomLeft},
                             {kBottomLeft, m_pSplitB, 0, kTopLeft},
                             {kTopRight, m_pSplitC, 1, kBottomRight},
                             {kBottomRight, m_pSplitC, 0, kTopRight}};
        const Toggle* t = nullptr;
        for (const Toggle& row : toggles)
          if (row.position == position) t = &row;
        if (!t) return 0;
        // Example: maximising the top left hides the bottom left. Doing it again finds that row
        // hidden, notes kBottomLeft and shows it.
        if (t->split->IsPaneHidden(t->partnerRow)) shown |= t->partner;
        t->split->TogglePane(t->partnerRow);
        break;
      }
    }
    // The views that grew or moved lay out their strips and pages again.
    for (CInfoAdvanceViewBase* v : m_views)
      if (IsShown(v)) v->SetSize(CRect(), -1);
    // RequestPages left these views out while they were hidden, so their pages ask now; the others
    // need no new request.
    if (shown) {
      CArray<CViewCutPage*, CViewCutPage*> pages;
      for (int p : kPositions)
        if ((shown & p) && GetView(p))
          if (CViewCutPage* page = GetView(p)->GetActiveModulePage()) pages.Add(page);
      RequestPages(pages, nullptr);
    }
    return 1;
  }
  if (wParam == 4) {
    auto* stock = static_cast<StockUserInfo*>(op->m_pData);
    // FromHandlePermanent gives null for a window without a lasting MFC object, so a foreign
    // handle ends the operation.
    auto* sender = dynamic_cast<CViewCutPage*>(CWnd::FromHandlePermanent((HWND)(uintptr_t)op->m_hWnd));
    if (!stock || !sender) return 0;
    CView* remembered = GetActiveView();
    m_currentCode = stock->m_stockCode;
    m_bHasStock = true;
    const int kind = (int)op->m_wParam;
    // Kinds 13 and 34 request the pages anew; with 34 the sender is not given the stock again. For
    // other kinds the code is just kept and saved.
    if (kind == 13 || kind == 34) {
      CArray<CViewCutPage*, CViewCutPage*> pages;
      GetModuleViews(pages);
      RequestPages(pages, kind == 34 ? sender : nullptr);
    }
    // GetCurrentStock reads this entry in a new frame. The code has at most six characters and may
    // lack a terminating zero, hence the bounded length.
    if (CWinApp* app = AfxGetApp())
      app->WriteProfileString(kSection, "LastCode", CString(stock->m_stockCode.m_code, (int)strnlen(stock->m_stockCode.m_code, 6)));
    // Giving the stock to the pages can move the activation, so the earlier view gets it back
    // together with the focus.
    if (remembered && ::IsWindow(remembered->GetSafeHwnd())) {
      SetActiveView(remembered, FALSE);
      remembered->SetFocus();
    }
    return 1;
  }
  CWnd* module = nullptr;
  // With a position the named view looks for the module, and the flags decide on activation.
  // Without one the position follows from the module id, and the module is activated.
  if (op->m_nPosition != 0) {
    CInfoAdvanceViewBase* view = GetView(op->m_nPosition);
    if (!view) return 0;
    module = view->GetModuleWindow(op->m_nModule, !(op->m_nFlags & InfoModuleOperation::kNoCreate),
                                   (op->m_nFlags & InfoModuleOperation::kActivate) != 0);
  } else {
    module = GetModuleWindow(op->m_nModule, !(op->m_nFlags & InfoModuleOperation::kNoCreate), 1);
  }
  if (!module) return 0;
  // Message 0 makes this a lookup: the caller gets the module's window and nothing is sent.
  if (op->m_nMessage == 0) return (LRESULT)module;
  if ((op->m_nFlags & InfoModuleOperation::kOnlyVisible) && !module->IsWindowVisible()) return (LRESULT)module;
  // m_pData goes first; m_lParam is sent when it is null.
  const LPARAM data = op->m_pData ? (LPARAM)op->m_pData : (LPARAM)op->m_lParam;
  return module->SendMessage(op->m_nMessage, op->m_wParam, data);
}

// Shows an index answer to one of the trees in the index list. 0 means the answer was not for this
// frame or could not be shown, 1 that it was taken.
int CInfoAdvanceFrame::OnTreeIndexAnswer(LPARAM lRecord) {
  const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(lRecord);
  // The length is checked before the head is copied, so a short record is not read past its end.
  if (!rec || rec->m_lKind != 4 || !rec->m_pData || rec->m_nReceived < (DWORD)sizeof(InfoAnswerHead)) return 0;
  InfoAnswerHead head;
  std::memcpy(&head, rec->m_pData, sizeof head);
  if (head.m_nType != kIndexAnswers[0] && head.m_nType != kIndexAnswers[1]) return 0;
  // The frame's own last request: the process's index moves on with every other window's.
  if (head.m_cIndex != m_cPacketIndex) return 0;
  CViewTrees* asker = nullptr;
  // Several trees may wait at once, so the asker is found by its request key. The lookup creates
  // no module: a tree that was not made cannot have asked.
  for (int module : kInfoTreeModules)
    if (auto* trees = dynamic_cast<CViewTrees*>(GetModuleWindow(module, 0, 0)))
      if (trees->GetTree() && trees->GetTree()->GetRequestKey() == head.m_lKey) asker = trees;
  if (!asker) return 0;
  auto* list = dynamic_cast<CViewInfoIndex*>(GetModuleWindow(CViewInfoIndex::kModuleId, 1, 1));
  if (!list) return 0;
  CInfoIndexArray parsed;
  const InfoIndex* first = nullptr;
  int count = 0;
  const long length = (long)rec->m_nReceived - (long)sizeof head;
  if (!SplitInfoIndexData(rec->m_pData + sizeof head, length, &first, &count)) return 0;
  // Holds pointers to the entries and not copies, so the entries must last until ShowInfoList
  // returns.
  CArray<InfoIndex*, InfoIndex*> entries;
  for (int i = 0; i < count; ++i) entries.Add(const_cast<InfoIndex*>(first + i));
  CString keyFormat, provider, key, infoFile;
  AnalyzeUnionString(CString(head.m_szUnion, (int)strnlen(head.m_szUnion, sizeof head.m_szUnion)), keyFormat, provider,
                     key, infoFile);
  list->ShowInfoList(keyFormat, nullptr, nullptr, nullptr, &entries, "", provider, key, infoFile, nullptr, 0, '-');
  return 1;
}

LRESULT CInfoAdvanceFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == g_InfoModuleOperateMessage && message != 0) return OnModuleOperation(wParam, lParam);
  // The child frame goes first; the fixed pane sizes are then set over its own layout.
  const LRESULT result = CChildFrame::WindowProc(message, wParam, lParam);
  // The bar's height is taken off the bottom: a client of 800 x 600 with a bar of 30 lays the
  // panes out in 800 x 570.
  if (message == WM_SIZE) LayoutPanes(LOWORD(lParam), HIWORD(lParam) - ExpertBarHeight());
  // A parent gets WM_DESTROY before its children are destroyed, so the splitters can still save
  // their panes.
  if (message == WM_DESTROY)
    for (ST_SplitterWnd* s : {m_pSplitA, m_pSplitB, m_pSplitC})
      if (::IsWindow(s->GetSafeHwnd())) s->SavePanes();
  return result;
}

int CInfoAdvanceFrame::ExpertBarHeight() const {
  // A missing or hidden bar counts as 0 high, and the panes take the full client.
  if (!m_pExpertBar || !::IsWindow(m_pExpertBar->GetSafeHwnd()) || !m_pExpertBar->IsWindowVisible()) return 0;
  CRect rc;
  m_pExpertBar->GetWindowRect(&rc);
  return rc.Height();
}

BOOL CInfoAdvanceFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The bar's send button sends as Enter in its question box does.
  if (nID == CExpertOnlineBar::kSendId && m_pExpertBar && nCode == CN_COMMAND) {
    // With pHandlerInfo set, MFC only asks whether a handler exists. TRUE answers that and the
    // question must not be sent; the toggle below follows the same rule.
    if (!pHandlerInfo) m_pExpertBar->SendQuestion();
    return TRUE;
  }
  if (nID >= (UINT)kFirstModuleCommand && nID <= (UINT)kLastModuleCommand) {
    if (nCode == (int)CN_UPDATE_COMMAND_UI && nID == kToggleLeftColumn) {
      // The menu item is checked while the left column is shown.
      if (auto* ui = static_cast<CCmdUI*>(pExtra)) ui->SetCheck(m_pSplitA->IsPaneHidden(0) ? 0 : 1);
      return TRUE;
    }
    if (nCode == CN_COMMAND && nID == kToggleLeftColumn) {
      if (!pHandlerInfo) {
        InfoModuleOperation op;
        // m_pData stays null, so operation 5 finds no view and toggles the left column.
        op.m_hWnd = (uint32_t)(uintptr_t)GetSafeHwnd();
        OnModuleOperation(5, (LPARAM)&op);
      }
      return TRUE;
    }
    // The active pages are offered the command before the frame, and the first one that handles it
    // ends the search.
    for (CInfoAdvanceViewBase* v : m_views)
      if (CViewCutPage* page = v ? v->GetActiveModulePage() : nullptr)
        if (page->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  }
  return CChildFrame::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
