// CViewCutPage: construction and life cycle, the message map, the links with the partner
// view and the outer pages, titles and the tool-bar id, and the mixin answers that only
// read the page's state.
#include "pages/cutpage/ViewCutPage.h"
#include "app/program_statics.h"

#include "pages/cutpage/ContextMenus.h"

#include <ChartMessages.h>
#include <SysbenchMessages.h>
#include <WidgetryMessages.h>

#include <memory>
#include <unordered_set>

#include "CutRMainManager.h"
#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "dialogs/finance/DlgFinanceData.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/services/FrameUtilities.h"
#include "kr/handle_table.h"
#include "pages/document/KqDoc.h"
#include "pages/table/PageDefine.h"
#include "pages/databox/CutPageBox.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/tables/TableBaseWnd.h"
#include "dui/tabbar/PzDuiTabCtrl.h"

IMPLEMENT_DYNCREATE(CViewCutPage, CKqBaseView)

CViewCutPage* CViewCutPage::g_pCurCutPage = nullptr;

int g_bViewActivated = 1;

namespace {
// A page region's request for a detail table: the cut page opens none.

// The document the document commands act on: the outermost page's.
CKqDoc* TopDocument(CViewCutPage* page) {
  CViewCutPage* top = page->GetTopCutPage();
  return dynamic_cast<CKqDoc*>(top ? top->GetDocument() : nullptr);
}
}  // namespace

BEGIN_MESSAGE_MAP(CViewCutPage, CKqBaseView)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_MOUSEMOVE()
  ON_WM_SIZE()
  ON_WM_TIMER()
  ON_WM_RBUTTONDOWN()
  ON_WM_SETFOCUS()
  ON_WM_SYSKEYDOWN()
  ON_WM_MOUSEACTIVATE()
  ON_WM_MOUSEWHEEL()
  ON_COMMAND(ID_FILE_CLOSE, &CViewCutPage::OnDocClose)
  ON_COMMAND(ID_FILE_SAVE, &CViewCutPage::OnDocSave)
  ON_COMMAND(ID_FILE_SAVE_AS, &CViewCutPage::OnDocSaveAs)
  ON_MESSAGE(KQ_PAGE_SWITCH_REPORT, &CViewCutPage::OnSwitchReportType)
  ON_MESSAGE(KQ_PAGE_KLINE_PAN, &CViewCutPage::OnKLinePanMode)
  ON_MESSAGE(KQ_PAGE_FORWARD_TO_CHART, &CViewCutPage::OnForwardToChart)
  ON_MESSAGE(KQ_PAGE_CLEAR, &CViewCutPage::OnClearPage)
  ON_MESSAGE(KQ_PAGE_REQUEST_DATA, &CViewCutPage::OnRequestDataMsg)
  ON_MESSAGE(KQ_PAGE_IS_ACTIVE, &CViewCutPage::OnIsActivePage)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CViewCutPage::OnDragData)
  ON_REGISTERED_MESSAGE(g_msgOpenDetailReport, &CViewCutPage::OnOpenDetailReport)
  ON_REGISTERED_MESSAGE(BCGM_CHANGE_ACTIVE_TAB, &CViewCutPage::OnCoolTabClick)
  ON_REGISTERED_MESSAGE(BCGM_ONRBUP_ACTIVE_TAB, &CViewCutPage::OnCoolTabRButtonUp)
  ON_COMMAND_RANGE(28402, 28412, &CViewCutPage::OnChartCommand)
  ON_UPDATE_COMMAND_UI_RANGE(28402, 28412, &CViewCutPage::OnUpdateChartCommand)
  ON_COMMAND_RANGE(28413, 28463, &CViewCutPage::OnObjectCommand)
  ON_COMMAND_RANGE(28464, 28489, &CViewCutPage::OnIndexChart)
  ON_COMMAND_RANGE(28713, 28744, &CViewCutPage::OnObjectMenuCommand)
  ON_UPDATE_COMMAND_UI_RANGE(28713, 28744, &CViewCutPage::OnUpdateKLineCommand)
  ON_COMMAND_RANGE(30035, 30036, &CViewCutPage::OnObjectMenuCommand)
  ON_COMMAND_RANGE(28819, 28849, &CViewCutPage::OnIndicatorCommand)
  ON_COMMAND_RANGE(28850, 28870, &CViewCutPage::OnFavoriteSet)
  ON_COMMAND_RANGE(29226, 29237, &CViewCutPage::OnMaGroup)
  ON_COMMAND_RANGE(40000, 40040, &CViewCutPage::OnRightTab)
  ON_UPDATE_COMMAND_UI_RANGE(40000, 40040, &CViewCutPage::OnUpdateRightTab)
  ON_COMMAND(30005, &CViewCutPage::OnTechCommand)
  ON_COMMAND(30006, &CViewCutPage::OnIntradayCommand)
  ON_COMMAND_RANGE(30017, 30017, &CViewCutPage::OnTrendFamily)
  ON_COMMAND_RANGE(30031, 30031, &CViewCutPage::OnTrendFamily)
  ON_COMMAND_RANGE(30067, 30072, &CViewCutPage::OnTrendFamily)
  ON_COMMAND(30073, &CViewCutPage::OnGannSettings)
  ON_COMMAND(30011, &CViewCutPage::OnTradeWindow)
  ON_COMMAND(30641, &CViewCutPage::ShowFinanceGraphic)
END_MESSAGE_MAP()

namespace {

// A page record finds its view again by a 32-bit key; the key names the view through this
// table, so a key read back never stands for an address.
struct ViewKeyEntry {
  CViewCutPage* view;
};

kr::HandleTable<ViewKeyEntry>& ViewKeys() {
  static kr::HandleTable<ViewKeyEntry> table(0x10);
  return table;
}

// The cut pages alive, by their view part: a pointer found here may be looked at.
std::unordered_set<const CView*>& LivePages() {
  static std::unordered_set<const CView*> pages;
  return pages;
}

}  // namespace

CViewCutPage::CViewCutPage() {
  m_bCycleTimer = 0;
  m_nViewKey = (int32_t)ViewKeys().Add(std::make_shared<ViewKeyEntry>(ViewKeyEntry{this}));
  LivePages().insert(static_cast<const CView*>(this));
  ++s_livePagesStamp;
  Default();
}

CViewCutPage::~CViewCutPage() {
  // The one modeless "高级复权" window goes with any page; its next user makes it again.
  CloseFinanceDataDialog();
  DestroyInnerToolBar();
  // The key table of the chart library stays: its bindings are the user's, loaded once.
  g_pCurCutPage = nullptr;
  if (m_pPartnerView && m_pPartnerView->m_pPartnerView == this) m_pPartnerView->m_pPartnerView = nullptr;
  Delete();
  ViewKeys().Remove((uint32_t)m_nViewKey);
  LivePages().erase(static_cast<const CView*>(this));
  ++s_livePagesStamp;
}

CViewCutPage* CViewCutPage::FromLiveView(const CView* pView) {
  if (!pView || !LivePages().count(pView)) return nullptr;
  return static_cast<CViewCutPage*>(const_cast<CView*>(pView));
}

CViewCutPage* CViewCutPage::FromViewKey(int32_t nKey) {
  std::shared_ptr<ViewKeyEntry> e = ViewKeys().Get((uint32_t)nKey);
  return e ? e->view : nullptr;
}

// ---- life cycle ----------------------------------------------------------------------------

void CViewCutPage::Default() {
  for (int32_t& slot : m_splitLayout) slot = 0;
  m_pSplitter = nullptr;
  m_pFirstPane = m_pSecondPane = nullptr;
  m_pTableWnd = nullptr;
  m_pBox = nullptr;
  m_pFinanceTable = m_pMultiTable = m_pBlockTable = m_pDetailTable = m_pAnalysisTable = nullptr;
  // The key is the view's own from construction to destruction.
  SetPartnerView(nullptr);
  m_nRightTabId = (uint32_t)-1;
}

void CViewCutPage::Delete() {
  DeleteTable(0);
  // The lists only point at the page objects; the mixin frees those it owns.
  GetObj()->RemoveAll();
  m_lsObj2.RemoveAll();
  m_selection.RemoveAll();
  if (m_pPreviewWnd != nullptr && ::IsWindow(m_pPreviewWnd->GetSafeHwnd())) m_pPreviewWnd->DestroyWindow();
  m_pPreviewWnd = nullptr;
  delete m_pSecondTitle;
  m_pSecondTitle = nullptr;
  EmptyPageStock();
  // The mixin's reset forgets the splitter: it goes first.
  if (m_pSplitter) {
    ST_SplitterWnd* splitter = m_pSplitter;
    m_pSplitter = nullptr;
    m_pFirstPane = m_pSecondPane = nullptr;
    if (::IsWindow(splitter->GetSafeHwnd())) splitter->DestroyWindow();
    delete splitter;
  }
  CKqView::Delete();
  DestroyTableWnds();
  if (m_pDuiTab) {
    if (::IsWindow(m_pDuiTab->GetSafeHwnd())) m_pDuiTab->DestroyWindow();
    delete m_pDuiTab;
    m_pDuiTab = nullptr;
  }
  // The page's own box goes with it; a frame's box is the frame's.
  delete m_pBox;
  m_pBox = nullptr;
}

BOOL CViewCutPage::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= WS_CHILD | WS_VISIBLE;
  cs.dwExStyle = 0;
  return CKqBaseView::PreCreateWindow(cs);
}

BOOL CViewCutPage::PreTranslateMessage(MSG* pMsg) { return CKqBaseView::PreTranslateMessage(pMsg); }

int CViewCutPage::OnCreate(LPCREATESTRUCT lpcs) {
  if (CKqBaseView::OnCreate(lpcs) == -1) return -1;
  CreateSupperTitle();
  if (CKqChildFrame* frame = GetChildFrame()) SetMainWnd(frame->GetMainWnd());
  return 0;
}

void CViewCutPage::OnInitialUpdate() {
  SetScrollSizes(MM_TEXT, CSize(0, 0), CSize(0, 0), CSize(0, 0));
  if (CKqChildFrame* frame = GetChildFrame()) frame->AttachPageView(this, 0);
}

void CViewCutPage::OnDestroy() {
  // A partner whose window went is no partner: answers and keys would reach a dead view.
  if (m_pPartnerView && m_pPartnerView->m_pPartnerView == this) m_pPartnerView->m_pPartnerView = nullptr;
  m_pPartnerView = nullptr;
  Delete();
  DestroyInnerToolBar();
  KillTimer(KQ_CUT_CYCLE_TIMER);
  KillTimer((UINT_PTR)this);
  m_bCycleTimer = 0;
  m_pAnswerFrame = nullptr;
  m_hAnswerFrame = nullptr;
  m_pAnswerWindow.reset();
  if (CKqChildFrame* frame = GetChildFrame()) frame->SetFrameKind(0);
  CScrollView::OnDestroy();
}

void CViewCutPage::OnSetFocus(CWnd* pOldWnd) { CScrollView::OnSetFocus(pOldWnd); }

void CViewCutPage::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // F10 is a key of the page: offered to the objects first, a chart object would take it
  // as any key it does not know. Alt and its keys stay the system's.
  if (nChar == VK_F10 && !(nFlags & KF_ALTDOWN)) {
    SendMessage(WM_KEYDOWN, nChar, (LPARAM)0xFFFF0000);
    return;
  }
  CKqBaseView::OnSysKeyDown(nChar, nRepCnt, nFlags);
}

int CViewCutPage::OnRightPanelCommand(UINT nCommand, LPARAM lParam) {
  if (nCommand >= 30013 && nCommand <= 30015 && IsRightView())
    if (CKqDrawObj* atTime = GetAtTimeObj()) atTime->MenuMsg(nCommand, lParam);
  return 1;
}

// ---- frame, document and links ---------------------------------------------------------------

CKqChildFrame* CViewCutPage::GetChildFrame() { return dynamic_cast<CKqChildFrame*>(GetParentFrame()); }

CDocument* CViewCutPage::GetChildFrameDocument() {
  CFrameWnd* frame = GetParentFrame();
  return frame ? frame->GetActiveDocument() : nullptr;
}

CPtrList* CViewCutPage::GetFrameViewList() {
  CKqChildFrame* frame = GetChildFrame();
  return frame ? &frame->GetViewList() : nullptr;
}

CMainFrame* CViewCutPage::GetMainFrame() {
  CKqChildFrame* frame = GetChildFrame();
  for (CWnd* w = frame; w; w = w->GetParent())
    if (auto* main = dynamic_cast<CMainFrame*>(w)) return main;
  return nullptr;
}

CViewCutPage* CViewCutPage::GetTopCutPage() {
  CWnd* last = this;
  for (CWnd* w = GetParent(); w; w = w->GetParent()) {
    if (dynamic_cast<CKqChildFrame*>(w)) return dynamic_cast<CViewCutPage*>(last);
    last = w;
  }
  return nullptr;
}

void CViewCutPage::SetPartnerView(CViewCutPage* pView) {
  // The partner left behind forgets this view too: it may outlive it.
  if (CViewCutPage* old = FromLiveView(m_pPartnerView); old && old != pView && old->m_pPartnerView == this)
    old->m_pPartnerView = nullptr;
  m_pPartnerView = pView;
  if (pView) pView->m_pPartnerView = this;
}

CViewCutPage* CViewCutPage::GetPartnerView() {
  if (m_pPartnerView) return m_pPartnerView;
  if (IsRightView()) return this;
  CKqChildFrame* frame = GetChildFrame();
  return frame ? frame->GetRightBarPage() : nullptr;
}

int CViewCutPage::ReplacePane(CViewCutPage* pOld, CViewCutPage* pNew) {
  if (m_pFirstPane == pOld) {
    m_pFirstPane = pNew;
    return 1;
  }
  if (m_pSecondPane == pOld) {
    m_pSecondPane = pNew;
    return 1;
  }
  return 0;
}

void CViewCutPage::OnDocClose() {
  if (CKqDoc* doc = TopDocument(this)) doc->OnFileClose();
}

void CViewCutPage::OnDocSave() {
  if (CKqDoc* doc = TopDocument(this)) doc->OnFileSave();
}

void CViewCutPage::OnDocSaveAs() {
  if (CKqDoc* doc = TopDocument(this)) doc->OnFileSaveAs();
}

// ---- state the mixin reads --------------------------------------------------------------------

int CViewCutPage::IsActive() {
  CKqChildFrame* frame = GetChildFrame();
  return frame && frame->GetActivePageView() == this ? 1 : 0;
}

int CViewCutPage::IsChartPage() {
  switch (CKqView::GetType(nullptr)) {
    case PageTrend: case PageKLine: case PageIndexKLine: case PageIndexTrend: case PageIndexBreadth:
    case PageIndexTrendEx: case PageStarField: case PageGann:
      return 1;
    default:
      return 0;
  }
}

int CViewCutPage::IsEmptyPage() { return !IsTableValid() && Chart() == nullptr ? 1 : 0; }

int CViewCutPage::IsTableValid() {
  if (!m_pTableWnd || IsClosingAllPages() || !::IsWindow(m_pTableWnd->GetSafeHwnd())) return 0;
  return m_pTableWnd->GetParent() == this ? 1 : 0;
}

PageViewInfo* CViewCutPage::GetPageInfo() {
  if (m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd()))
    if (PageViewInfo* info = m_pTableWnd->GetPageInfo()) return info;
  return CKqView::GetPageInfo();
}

CKqView::CutAtTimePageType CViewCutPage::GetType(PageViewInfo* info) {
  if (IsRightView()) {
    CKqChildFrame* frame = GetChildFrame();
    CViewCutPage* active = frame ? frame->GetActiveCutPageView() : nullptr;
    if (active && active != this) return active->CKqView::GetType(active->CKqView::GetPageInfo());
  }
  return CKqView::GetType(info);
}

CKqView* CViewCutPage::GetLeftView() {
  if (!IsRightView()) return this;
  return m_pPartnerView;
}

CKqView* CViewCutPage::GetRightView() { return GetPartnerView(); }

StockUserInfo* CViewCutPage::GetTableStock() { return m_pTableWnd ? m_pTableWnd->GetSelectedStock() : nullptr; }

int CViewCutPage::GetStock(StockArray* list, char flag) {
  const CutAtTimePageType kind = CKqView::GetType(nullptr);
  if (list && (kind == PageTable || kind == PageRanking) && m_pTableWnd && ::IsWindow(m_pTableWnd->GetSafeHwnd()))
    return m_pTableWnd->GetTableStocks(list);
  return CKqView::GetStock(list, flag);
}

CKqDrawObj* CViewCutPage::GetChart(int nTab) {
  // The tab that shows the left page's own chart.
  constexpr int kLeftChartTab = 40003;
  if (nTab == kLeftChartTab && IsRightView()) {
    CViewCutPage* left = FromLiveView(m_pPartnerView);
    CKqDrawObj* chart = left ? left->GetDispObj() : nullptr;
    return chart && left->GetObj()->Find(chart) ? chart : nullptr;
  }
  // The panel beside the chart lives in the partner's at-time object, or in this view's
  // own when this is the right-hand view.
  CKqView* holder = nullptr;
  if (CViewCutPage* partner = FromLiveView(m_pPartnerView); partner && partner != this) holder = partner;
  else if (IsRightView()) holder = this;
  auto* panel = holder ? dynamic_cast<CCutRMainManager*>(holder->GetAtTimeObj()) : nullptr;
  return panel ? panel->GetRightChart(nTab) : nullptr;
}

void CViewCutPage::InvalObject(CKqBase* obj) { CKqBaseView::InvalObject(obj ? obj : Chart()); }

void CViewCutPage::ShowBox(int show) {
  if (show != 0 && show != 1) return;
  CKqView::ShowBox(show);
  if (show == 0) Active(0);
}

CString CViewCutPage::GetTitle() {
  if (IsTableValid()) return m_pTableWnd->GetTableTitle();
  if (StockUserInfo* stock = GetCurStock(nullptr)) return stock->GetName();
  return CKqBaseView::GetTitle();
}

void CViewCutPage::UpdateMainTitle(int) {
  CString text;
  if (IsViewStyle(KQ_VIEW_FUNDAMENTAL)) {
    text = "基本面分析";
    CKqChildFrame* frame = GetChildFrame();
    if (frame && !frame->GetPageDefine()->m_strName.IsEmpty()) text = frame->GetPageDefine()->m_strName;
  } else {
    text = GetTitle();
  }
  UpdateMainWindowTitle(text, 0);
}

int CViewCutPage::GetPageToolBarId() {
  switch (CKqView::GetPageInfo()->m_nPageType) {
    case 272: case 130: case 131: case 132: case 134: case 135: case 136: case 137: case 144: case 153:
      return 30862;
    case 36: case 105:
      return 30863;
    case 96: case 113: case 115:
      return 30864;
    default:
      return -1;
  }
}

int CViewCutPage::CreateTab(long nFlags, void* pStrip) {
  auto* strip = static_cast<CWnd*>(pStrip);
  if (!strip) return 0;
  if (nFlags & 16) {
    AddViewStyle(16, 1);
    strip->ShowWindow(SW_SHOW);
    if (!strip->IsWindowEnabled()) strip->EnableWindow(TRUE);
  } else {
    RemoveViewStyle(16, 1);
    strip->ShowWindow(SW_HIDE);
    if (strip->IsWindowEnabled()) strip->EnableWindow(FALSE);
  }
  SetTitleTabSize();
  return 1;
}
