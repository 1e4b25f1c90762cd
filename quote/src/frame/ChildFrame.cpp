// The page template frame: what depends on the page's view class, the maximised window, the
// page file's placement record, the own menu and the trading link of the page's stock.
#include "frame/ChildFrame.h"

#include "bars/factory/FrameSideBars.h"

#include "dui/hosts/PzDuiCaptionBar.h"

#include "KqTools.h"
#include "KqView.h"
#include "app/KqControlApp.h"
#include "pages/ViewCutPage.h"
#include "pages/splitter/KqSplitterWnd.h"
#include "pages/table/PageDefine.h"
#include "pages/table/PageNames.h"
#include "frame/MainFrame.h"
#include "frame/menus/MainMenu.h"
#include "frame/services/FrameUtilities.h"
#include "settings/ClientRegistration.h"
#include "frame/trade/TxTradeManager.h"
#include "info/split/SplitModules.h"

namespace {
CChildFrame* g_current = nullptr;

// Each u32 of the placement in the order of the record.
constexpr int kPlacementWords = 11;
// The main frame's style bit that adds the document's name to its title.
constexpr DWORD kAddToTitle = 0x8000;

struct ViewClassPage {
  const char* className;
  int pageId;
};
// First match wins: a class derived from an earlier row's class takes that row's id.
constexpr ViewClassPage kViewClassPages[] = {
    {"CViewCompare", 29892},       {"CViewQuote", -1},          {"CViewQznSmall", -1},
    {"CViewReport", 26201},        {"CViewMulti", 29849},       {"CViewMenuPage", 30114},
    {"CKqHtmlView", 30114},        {"CViewInfo", 28491},        {"CViewSpecial", 26040},
    {"CViewDetail", 26023},        {"CViewReportAnalysis", 26024}, {"CKqGraphicFinanceView", 30642},
    {"CViewFinanceAnalysis", 26025}, {"CFLHomeView", 26043},    {"CInfoTreeDisp", 28496},
    {"CViewSearch", 26041},        {"CKqSplitViewBase", 26043},
};

bool DerivesFrom(const CRuntimeClass* cls, const char* name) {
  for (; cls; cls = cls->m_pBaseClass)
    if (std::strcmp(cls->m_lpszClassName, name) == 0) return true;
  return false;
}

// The search page's two panes, while their views are not there: the page's own view.
CRuntimeClass* PaneClass(const char* name, CRuntimeClass* fallback) {
  CRuntimeClass* cls = GetPageViewClass(name);
  return cls ? cls : fallback;
}
}  // namespace

namespace kr::quote {
int PageIdForViewClass(const CRuntimeClass* pViewClass) {
  if (!pViewClass) return -1;
  for (const ViewClassPage& row : kViewClassPages)
    if (DerivesFrom(pViewClass, row.className)) return row.pageId;
  return -1;
}

int GetLinkType(LPCTSTR lpszKind) {
  static const struct {
    const char* text;
    int type;
  } kinds[] = {{"url", 1}, {"urlie", 2}, {"txt", 3}, {"xiadan", 4}};
  if (!lpszKind) return 0;
  for (const auto& k : kinds)
    if (::lstrcmpiA(lpszKind, k.text) == 0) return k.type;
  return 0;
}

void ClampPlacementRect(RECT& rc, bool screenLess800) {
  const LONG limitX = screenLess800 ? 800 : 1024;
  const LONG limitY = screenLess800 ? 600 : 768;
  if (rc.left < 0 || rc.left > limitX) {
    rc.left = 0;
    rc.right = limitX - 40;
  }
  if (rc.top < 0 || rc.top > limitY) {
    rc.top = 0;
    rc.bottom = limitY - 130;
  }
}
}  // namespace kr::quote

IMPLEMENT_DYNCREATE(CChildFrame, CKqChildFrame)

BEGIN_MESSAGE_MAP(CChildFrame, CKqChildFrame)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_MDIACTIVATE()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(CChildFrame::kPageNameMessage, &CChildFrame::OnPageName)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() { g_current = this; }

CChildFrame::~CChildFrame() {
  if (g_current == this) g_current = nullptr;
}

long CChildFrame::ForgetFrame() {
  m_hMenuShared = nullptr;
  if (g_current == this) g_current = nullptr;
  ForgetLastCreated();
  return 0;
}

BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // No thick frame; the caption (its border among it) stays, so that a frame the user
  // restored can be maximised again by its buttons, a double click or its system menu.
  // Maximised, the caption lies outside the workspace and is not seen.
  cs.style &= ~WS_THICKFRAME;
  if (!CKqChildFrame::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_MAXIMIZE;
  return TRUE;
}

BOOL CChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CKqChildFrame::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext) && m_hWnd;
}

// While the child goes the main frame keeps its caption; it is rebuilt once afterwards.
BOOL CChildFrame::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  CMDIFrameWnd* main = GetMDIFrame();
  HWND hMain = main ? main->GetSafeHwnd() : nullptr;
  const DWORD style = hMain ? (DWORD)::GetWindowLongA(hMain, GWL_STYLE) : 0;
  if (hMain) ::SetWindowLongA(hMain, GWL_STYLE, (LONG)(style & ~kAddToTitle));
  HWND client = main ? main->m_hWndMDIClient : nullptr;
  if (client && ::IsWindow(client)) {
    ::SendMessageA(client, WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
    ::SendMessageA(client, WM_MDIACTIVATE, 0, 0);
  } else {
    CKqChildFrame::DestroyWindow();
  }
  if (hMain && ::IsWindow(hMain)) {
    ::SetWindowLongA(hMain, GWL_STYLE, (LONG)style);
    main->OnUpdateFrameTitle(TRUE);
  }
  return TRUE;
}

CDocument* CChildFrame::GetActiveDocument() {
  if (m_pDocument) return m_pDocument;
  return CKqChildFrame::GetActiveDocument();
}

void CChildFrame::Serialize(CArchive& ar) {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  if (ar.IsStoring()) {
    if (m_hWnd) ::GetWindowPlacement(m_hWnd, &wp);
    const DWORD words[kPlacementWords] = {
        (DWORD)sizeof(DWORD) * kPlacementWords, wp.flags, wp.showCmd,
        (DWORD)wp.ptMinPosition.x, (DWORD)wp.ptMinPosition.y, (DWORD)wp.ptMaxPosition.x, (DWORD)wp.ptMaxPosition.y,
        (DWORD)wp.rcNormalPosition.left, (DWORD)wp.rcNormalPosition.top, (DWORD)wp.rcNormalPosition.right,
        (DWORD)wp.rcNormalPosition.bottom};
    for (DWORD w : words) ar << w;
    return;
  }
  DWORD w[kPlacementWords];
  for (DWORD& v : w) ar >> v;
  wp.flags = w[1];
  wp.showCmd = w[2];
  wp.ptMinPosition = {(LONG)w[3], (LONG)w[4]};
  wp.ptMaxPosition = {(LONG)w[5], (LONG)w[6]};
  wp.rcNormalPosition = {(LONG)w[7], (LONG)w[8], (LONG)w[9], (LONG)w[10]};
  kr::quote::ClampPlacementRect(wp.rcNormalPosition, CKqTools::IsScreenLess800() != 0);
  if (m_hWnd) ::SetWindowPlacement(m_hWnd, &wp);
}

void CChildFrame::ActivateFrame(int) {
  CKqChildFrame::ActivateFrame(SW_SHOWMAXIMIZED);
  if (!IsZoomed()) MDIMaximize();
  PageDefine copy(*GetPageDefine());
  // A page without a name holds no entry: unnamed pages are never found by name.
  UpdatePageInfo(&copy, !copy.m_strName.IsEmpty());
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (pContext && pContext->m_pNewViewClass) {
    m_nPageId = kr::quote::PageIdForViewClass(pContext->m_pNewViewClass);
    if (DerivesFrom(pContext->m_pNewViewClass, "CKqSplitViewBase")) BuildSplitModuleTable();
    if (DerivesFrom(pContext->m_pNewViewClass, "CViewSearch")) {
      auto* split = new CKqSplitterWnd;
      split->SetKind(4);
      CRuntimeClass* top = PaneClass("CViewSearchIndex", pContext->m_pNewViewClass);
      CRuntimeClass* bottom = PaneClass("CViewSearchContent", pContext->m_pNewViewClass);
      if (!split->CreateStatic(this, 2, 1, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST) ||
          !split->CreateView(0, 0, top, CSize(100, 100), pContext) ||
          !split->CreateView(1, 0, bottom, CSize(100, 100), pContext)) {
        if (::IsWindow(split->GetSafeHwnd())) split->DestroyWindow();
        delete split;
        return FALSE;
      }
      SetSplitter(split);
      SetActiveView(dynamic_cast<CView*>(split->GetPane(0, 0)), FALSE);
      LoadPageDefine();
      return TRUE;
    }
    LoadPageDefine();
    if (m_nPageId != -1) return CKqChildFrame::OnCreateClient(lpcs, pContext);
  }
  if (!pContext || !pContext->m_pNewViewClass) return TRUE;
  // Quote pages: the frame's own main pane and its right bar, which starts closed.
  CWnd* pane = CreateView(pContext, AFX_IDW_PANE_FIRST);
  if (!pane) return FALSE;
  m_pMainPane = pane;
  CreateFrameSideBars(&GetBarMap(), this, dynamic_cast<CView*>(pane), kBarRight);
  ShowRightColumn(0);
  return TRUE;
}

// Outside programs find the client by its registered title, so it follows the caption. The
// framework keeps no add-to-title bit in the window style: the flag alone decides.
void CChildFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CMDIFrameWnd* main = GetMDIFrame();
  if (!main || !main->GetSafeHwnd()) return;
  main->OnUpdateFrameTitle(bAddToTitle);
  if (!bAddToTitle) return;
  CString caption;
  main->GetWindowText(caption);
  WriteClientRegistration(caption);
}

void CChildFrame::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* main = GetMDIFrame();
  HWND client = main ? main->m_hWndMDIClient : nullptr;
  if (!client) return;
  // Once made, the global menu is the bar's whatever page is active.
  if (!hMenuAlt && bActivate) hMenuAlt = kr::quote::MenuBarCopy().GetSafeHmenu();
  if (!hMenuAlt) {
    hMenuAlt = m_hMenuShared;
    if (!hMenuAlt || !bActivate) hMenuAlt = m_menu.GetSafeHmenu();
  }
  if (bActivate && hMenuAlt) {
    CMenu* window = main->GetWindowMenuPopup(hMenuAlt);
    ::SendMessageA(client, WM_MDISETMENU, (WPARAM)hMenuAlt, (LPARAM)(window ? window->GetSafeHmenu() : nullptr));
  } else if (!bActivate && hMenuAlt && !pActivateWnd) {
    ::SendMessageA(client, WM_MDISETMENU, (WPARAM)main->m_hMenuDefault, 0);
  } else {
    ::SendMessageA(client, WM_MDIREFRESHMENU, 0, 0);
  }
}

int CChildFrame::LinkTradeStock(StockUserInfo* pStock) { return g_TxTradeManager.LinkStock(pStock); }

// The main frame's global menu, made anew for the page's market.
void CChildFrame::UpdateFrameMenu(int) {
  if (kr::quote::IsApplicationClosing() || !dynamic_cast<CMainFrame*>(AfxGetMainWnd())) return;
  kr::quote::RebuildMainMenu();
}

void CChildFrame::OnPageCreated(PageViewInfo* pInfo, int) {
  if (!pInfo) return;
  HWND focus = ::GetFocus();
  if (focus && ::IsWindow(focus)) ::SetFocus(focus);
  CodeInfo code{};
  code.m_marketType = pInfo->m_nMarket;
  std::memcpy(code.m_code, pInfo->m_szCode, sizeof code.m_code);
  const StockUserInfo* stock = CKqBaseMainFrame::GetStockUserInfo(&code, 1);
  if (stock) LinkTradeStock(const_cast<StockUserInfo*>(stock));
  // The main menu follows the market of the page made (the futures bar for a contract).
  if (!kr::quote::IsApplicationClosing() && dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
    kr::quote::FollowPageMarket(pInfo->m_nMarket);
  // The caption selects the page and keeps the stocks of recent chart pages.
  PageDefine* page = GetPageDefine();
  kr::quote::FrameCaptionBar().ForwardToCaptionWindow(page ? (LPCSTR)page->m_strName : "", stock, pInfo->m_nPageType);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
  if (CKqChildFrame::OnCreate(lpcs) == -1) return -1;
  SendMessage(WM_SETICON, ICON_SMALL, 0);
  SendMessage(WM_SETICON, ICON_BIG, 0);
  SendMessage(WM_GETICON, ICON_BIG, 0);
  return 0;
}

void CChildFrame::OnDestroy() {
  if (m_menu.GetSafeHmenu()) m_menu.DestroyMenu();
  if (!kr::quote::IsApplicationClosing()) {
    CMDIFrameWnd* main = GetMDIFrame();
    auto* other = main ? dynamic_cast<CChildFrame*>(main->MDIGetActive()) : nullptr;
    if (other && other != this) other->UpdateFrameMenu(0);
  }
  CKqChildFrame::OnDestroy();
}

void CChildFrame::OnSize(UINT nType, int cx, int cy) { CKqChildFrame::OnSize(nType, cx, cy); }

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  if (!bActivate) return;
  CKqChildFrame::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  if (kr::quote::IsApplicationClosing()) return;
  OnUpdateFrameMenu(TRUE, this, nullptr);
  UpdateMainWindowTitle(CString(), 1);
  ActivatePendingView(this);
  // The tab-manager view and its timer come with the window tabs.
}

BOOL CChildFrame::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CChildFrame::OnPageName(WPARAM, LPARAM) {
  return reinterpret_cast<LRESULT>((LPCTSTR)GetPageDefine()->m_strName);
}
