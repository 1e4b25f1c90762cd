// The workspace frame's life and its messages: creation, close, destruction, the registered
// messages the libraries send it and every command range it routes.
#include "frame/KqChildFrame.h"
#include "app/program_statics.h"
#include "controls/menuxp/MenuXP.h"

#include <ChartMessages.h>
#include <SysbenchMessages.h>

#include "ColumnCatalogue.h"
#include "KqBase.h"
#include "KqView.h"
#include "app/KqControlApp.h"
#include "app/bindings/ApiCompile.h"
#include "info/InfoModule.h"
#include "pages/ViewCutPage.h"
#include "pages/databox/CutPageBox.h"
#include "pages/splitter/KqSplitterWnd.h"
#include "net/InitialLoad.h"
#include "pages/table/PageDefine.h"
#include "standins/FrameStandIns.h"

namespace {
// Set by every constructor and cleared only by the frame it points to. Once the newest frame has
// gone it is null, even if older frames still live.
CKqChildFrame* g_lastCreated = nullptr;
// Never set back, so closing all frames and opening a new one does not post the startup message
// again.
bool g_startupPosted = false;

// The system gives the same number to every caller that registers this text, so the text must
// match the sender's exactly.
const UINT kStatusBarToParent = ::RegisterWindowMessageA("CKqStatusBarMsgWnd_Send_Parent");

// Commands of the print group the page views answer themselves.
constexpr UINT kPrintPreview = 57609;
constexpr UINT kPrint = 57607;
}  // namespace

namespace kr::quote {
bool IsApplicationClosing() { return g_bProgramClosing; }
}  // namespace kr::quote

// Lets a document template make the frame from its runtime class, which needs a constructor
// without arguments.
IMPLEMENT_DYNCREATE(CKqChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CKqChildFrame, CMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_ERASEBKGND()
  ON_WM_CHAR()
  ON_WM_KEYDOWN()
  ON_WM_INITMENUPOPUP()
  ON_WM_MEASUREITEM()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_MENUCHAR, &CKqChildFrame::OnMenuCharXP)
  ON_COMMAND(50000, &CKqChildFrame::OnNoAction)
  ON_COMMAND(512, &CKqChildFrame::OnNoAction)
  ON_COMMAND(32737, &CKqChildFrame::OnNoAction)
  ON_COMMAND_RANGE(41122, 41222, &CKqChildFrame::OnNoActionRange)
  ON_COMMAND_RANGE(29787, 30287, &CKqChildFrame::OnFunctionCommand)
  ON_COMMAND_RANGE(51021, 51024, &CKqChildFrame::OnFunctionCommand)
  ON_UPDATE_COMMAND_UI_RANGE(29787, 30287, &CKqChildFrame::OnUpdateFunctionCommand)
  ON_UPDATE_COMMAND_UI_RANGE(30641, 30647, &CKqChildFrame::OnUpdateFinanceChart)
  ON_COMMAND_RANGE(28745, 29786, &CKqChildFrame::OnMenuCommand)
  ON_UPDATE_COMMAND_UI_RANGE(28745, 29786, &CKqChildFrame::OnUpdateSettingsMenu)
  ON_UPDATE_COMMAND_UI_RANGE(40500, 41121, &CKqChildFrame::OnUpdateSettingsMenu)
  ON_COMMAND_RANGE(40821, 41121, &CKqChildFrame::OnMenuCommand)
  ON_COMMAND_RANGE(40500, 40820, &CKqChildFrame::OnPageFileCommand)
  ON_COMMAND_RANGE(28464, 28489, &CKqChildFrame::OnPageViewRange)
  ON_COMMAND_RANGE(28490, 28691, &CKqChildFrame::OnInfoCommand)
  ON_UPDATE_COMMAND_UI_RANGE(28490, 28691, &CKqChildFrame::OnUpdateInfoMenu)
  ON_UPDATE_COMMAND_UI_RANGE(41123, 41222, &CKqChildFrame::OnUpdateUserFunctions)
  ON_COMMAND_RANGE(28692, 28712, &CKqChildFrame::OnInfoPopupCommand)
  ON_UPDATE_COMMAND_UI_RANGE(28692, 28712, &CKqChildFrame::OnUpdateNothing)
  ON_COMMAND_RANGE(26201, 28401, &CKqChildFrame::OnBlockMenuCommand)
  ON_UPDATE_COMMAND_UI_RANGE(26201, 28401, &CKqChildFrame::OnUpdateBlockMenuCommand)
  ON_COMMAND_RANGE(30641, 30647, &CKqChildFrame::OnFinanceChart)
  ON_COMMAND_RANGE(51100, 51200, &CKqChildFrame::OnReservedRange)
  ON_COMMAND(26106, &CKqChildFrame::OnVersionFile)
  ON_COMMAND(57669, &CKqChildFrame::OnContextHelp)
  ON_COMMAND(30441, &CKqChildFrame::OnHelpTopics)
  ON_COMMAND(30442, &CKqChildFrame::OnOnlineHelp)
  ON_UPDATE_COMMAND_UI(30442, &CKqChildFrame::OnUpdateOnlineHelp)
  ON_COMMAND(30443, &CKqChildFrame::OnForum)
  ON_COMMAND(kPrintPreview, &CKqChildFrame::OnPrintPreview)
  ON_COMMAND(kPrint, &CKqChildFrame::OnPrint)
  ON_UPDATE_COMMAND_UI_RANGE(57600, 57605, &CKqChildFrame::OnUpdateLeftAlone)
  ON_UPDATE_COMMAND_UI_RANGE(57606, 57609, &CKqChildFrame::OnUpdatePrintRange)
END_MESSAGE_MAP()

CKqChildFrame::CKqChildFrame() : m_pPageList(new CPtrList), m_pPageDefine(new PageDefine) { g_lastCreated = this; }

// Tears down what the frame owns by pointer. The global pointer and the open page entries are
// dealt with first, while the page define is still there, and the define itself is deleted last.
CKqChildFrame::~CKqChildFrame() {
  ForgetLastCreated();
  // OnDestroy removes only an entry under the frame's present name, and none while the program
  // closes, so entries are dealt with again before the object goes.
  ForgetOpenPageEntries();
  // An exception leaving a destructor would end the program, so it stops here; the page define
  // after the block is still freed.
  try {
    delete m_pPageList;
    m_pPageList = nullptr;
    m_pPageView = nullptr;
    if (m_pSplitter) {
      // Destroyed explicitly while the object is still whole, so its own overrides take part. If
      // the frame's window went first, this child window went with it and the test skips the call.
      if (::IsWindow(m_pSplitter->GetSafeHwnd())) m_pSplitter->DestroyWindow();
      delete m_pSplitter;
      m_pSplitter = nullptr;
    }
    DeletePageBox();
  } catch (...) {
  }
  delete m_pPageDefine;
}

CKqChildFrame* CKqChildFrame::GetLastCreated() { return g_lastCreated; }

// Makes the box on first use and returns the same one afterwards. The result is null while the
// frame has no window or when creation fails; as nothing is stored then, the next call tries
// again.
CCutPageBox* CKqChildFrame::GetPageBox() {
  // A box whose window went is made again rather than filled without a window.
  if (m_pPageBox && !::IsWindow(m_pPageBox->GetSafeHwnd())) DeletePageBox();
  if (m_pPageBox) return m_pPageBox;
  if (!::IsWindow(m_hWnd)) return nullptr;
  auto* box = new CCutPageBox(this, 0);
  if (!box->Create(this, this, CCutPageBox::kClassName)) {
    delete box;
    return nullptr;
  }
  // Stored only after Create succeeded, so the member never points to a box whose window could not
  // be made.
  m_pPageBox = box;
  return box;
}

void CKqChildFrame::DeletePageBox() {
  // Deleting the box takes its window with it, when the frame's going has not already.
  CCutPageBox* box = m_pPageBox;
  // Cleared before the delete, so that code reached while the box is going does not find it
  // through the member.
  m_pPageBox = nullptr;
  delete box;
}

void CKqChildFrame::ForgetLastCreated() {
  // A newer frame may have taken the pointer over; that one must stay.
  if (g_lastCreated == this) g_lastCreated = nullptr;
}

// The base frame reads and writes nothing; a derived frame that stores data overrides this.
void CKqChildFrame::Serialize(CArchive&) {}

BOOL CKqChildFrame::PreCreateWindow(CREATESTRUCT& cs) { return CMDIChildWnd::PreCreateWindow(cs); }

BOOL CKqChildFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CMDIChildWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

void CKqChildFrame::ActivateFrame(int nCmdShow) { CMDIChildWnd::ActivateFrame(nCmdShow); }

// Without a context or view class the frame is created empty and that counts as success. Only a
// view that could not be made returns FALSE, which makes the creation of the frame fail.
BOOL CKqChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!pContext || !pContext->m_pNewViewClass) return TRUE;
  CWnd* view = CreateView(pContext, AFX_IDW_PANE_FIRST);
  if (!view) return FALSE;
  // A view with a sunken edge of its own would give a double border inside the frame's, so the
  // frame gives up its edge. SWP_FRAMECHANGED makes Windows work out the frame anew.
  if (view->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  m_pClientView = view;
  return TRUE;
}

// Registered messages are numbered at load time, so they are told apart here rather than
// in the static message map; WM_SETTEXT never reaches the window, whose caption is fixed.
LRESULT CKqChildFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_SETTEXT) return 0;
  // Registered messages lie from 0xC000 to 0xFFFF. One comparison spares ordinary messages the
  // whole chain, and a message variable still at 0 can never match here.
  if (message >= 0xC000) {
    if (message == g_nNotifyMessage) return CommRequest(wParam, lParam);
    if (message == g_InitDataMessage) return OnInitData(wParam, lParam);
    if (message == g_WindowDataExchangeMessage) return PreTranslateKeyWizard(wParam, lParam);
    if (message == g_nDownloadMessageOnce) return OnDownloadRequest(wParam, lParam);
    if (message == JW_USER_COMPILEDATA) return OnCompileData(wParam, lParam);
    if (message == JW_USER_UPDATEDATA) return OnUpdateData(wParam, lParam);
    if (message == JW_USER_DRAGDATA) return OnDragData(wParam, lParam);
    if (message == g_nGetZetMain) return OnMainThreadService(wParam, lParam);
    if (message == m_ZET_DOWNLOADDATA_MSG) return OnDownloadData(wParam, lParam);
    if (message == EXPRESS_ZiXun_Data_Request) {
      // The sender puts the length in wParam and the data pointer in lParam, the reverse of this
      // call's order.
      SendToBaseFrame(reinterpret_cast<void*>(lParam), (int)wParam, 0);
      return 0;
    }
    if (message == m_ZET_DOWNLOADDATA_Other_MSG || message == kStatusBarToParent || message == g_msgMenuSelect)
      return 0;
    // A page frame holds no information module: module operations find nothing here.
    if (message == g_InfoModuleOperateMessage) return 0;
    if (message == g_AllMsgData) {
      // Run enters the thread's message loop from inside this handler, so the sender gets its
      // answer only when that loop ends.
      CWinThread* thread = AfxGetThread();
      return thread ? thread->Run() : 0;
    }
  }
  return CMDIChildWnd::WindowProc(message, wParam, lParam);
}

int CKqChildFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // Returning -1 makes Windows give up the window; nothing below may run on a frame that failed.
  if (CMDIChildWnd::OnCreate(lpcs) == -1) return -1;
  MenuXP_SetSubclassed(this, TRUE);
  // The column catalogue is built by the first frame's initial data load (a catalogue
  // already built stays as it is); docking on the main frame comes with the main frame's
  // bars. The continuation message is posted once per process.
  jwTableColumnBase::CreateMapList();
  LoadInitialData(this);
  // If the message is not registered yet, the flag stays false and a later frame can still post
  // it.
  if (!g_startupPosted && g_nGetZetMain) {
    g_startupPosted = true;
    // Posted, so it arrives after creation is complete. It comes back through WindowProc to
    // OnMainThreadService, with the message number as wParam, which keeps it apart from the (0, 0)
    // look-up.
    PostMessage(g_nGetZetMain, g_nGetZetMain, 0);
  }
  return 0;
}

void CKqChildFrame::OnSize(UINT nType, int cx, int cy) { CMDIChildWnd::OnSize(nType, cx, cy); }

// The last page stays: its close box does nothing until the program (or the closing of
// every page) lets it go.
void CKqChildFrame::OnClose() {
  // While the program closes this test lets even the last frame through.
  if (!kr::quote::IsApplicationClosing() && !HasMultipleFrames()) return;
  try {
    CFrameWnd::OnClose();
  } catch (...) {
  }
}

void CKqChildFrame::OnDestroy() {
  if (!kr::quote::IsApplicationClosing()) {
    CString name = m_pPageDefine->m_strName;
    // Another frame may hold the entry under the same name. Only an entry that points to this
    // frame is removed, or the other page could no longer be found.
    if (!name.IsEmpty() && FindOpenPageByName(name) == this) RemoveOpenPage(name);
  }
  // The bars go before the base class handles the destruction, while the frame they belong to
  // still has its window.
  DestroyControlBarMap(&m_barMap, TRUE);
  CMDIChildWnd::OnDestroy();
}

// TRUE says the background is done, so Windows does not fill it before the view paints, which
// would flicker.
BOOL CKqChildFrame::OnEraseBkgnd(CDC*) { return TRUE; }

void CKqChildFrame::OnInitMenuPopup(CMenu* pPopup, UINT nIndex, BOOL bSysMenu) {
  // The base class runs the update handlers first, so the items have their enabled and checked
  // states before the menu code takes over the popup.
  CMDIChildWnd::OnInitMenuPopup(pPopup, nIndex, bSysMenu);
  MenuXP_OnInitMenuPopup(this, pPopup, MenuXP_IsSubclassed(this));
}

void CKqChildFrame::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
  // Only menu items are measured by the menu code; other owner-drawn controls keep the standard
  // route. OnDrawItem instead offers every item to the menu code and falls back when it is
  // refused.
  if (lpMeasureItemStruct && lpMeasureItemStruct->CtlType == ODT_MENU)
    MenuXP_OnMeasureItem(lpMeasureItemStruct);
  else
    CMDIChildWnd::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

void CKqChildFrame::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
  if (!MenuXP_OnDrawItem(lpDrawItemStruct)) CMDIChildWnd::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

LRESULT CKqChildFrame::OnMenuCharXP(WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // The result counts only when the call returns true. Otherwise Default hands the message being
  // handled, with its original parameters, to the default processing.
  if (kr::menuxp::HostMenuChar(wParam, lParam, &result)) return result;
  return Default();
}

// ---- the frame's own virtuals ------------------------------------------------------------------
// OnCompileData, the host requests, is in frame/host/HostRequests.cpp.

// The formula store changed: every other live page of the active page's list refreshes,
// then the active one.
LRESULT CKqChildFrame::OnUpdateData(WPARAM wParam, LPARAM lParam) {
  CViewCutPage* active = CViewCutPage::FromLiveView(GetActivePageView());
  if (!active) return 0;
  if (CPtrList* views = active->GetFrameViewList()) {
    // The pages are gathered first and refreshed afterwards, because a refresh may change the list
    // and upset a walk still under way.
    CArray<CViewCutPage*, CViewCutPage*> others;
    for (POSITION pos = views->GetHeadPosition(); pos;) {
      CViewCutPage* page = CViewCutPage::FromLiveView(static_cast<CView*>(views->GetNext(pos)));
      if (page && page != active && ::IsWindow(page->GetSafeHwnd())) others.Add(page);
    }
    // Looked up once more, as the refresh of an earlier page may have closed this one since it was
    // gathered.
    for (INT_PTR i = 0; i < others.GetSize(); ++i)
      if (CViewCutPage::FromLiveView(others[i])) others[i]->RefreshPage(wParam, lParam);
  }
  // The active page gets the same second look, since all the other refreshes have run in between.
  if (CViewCutPage::FromLiveView(active) && ::IsWindow(active->GetSafeHwnd())) active->RefreshPage(wParam, lParam);
  return 0;
}

LRESULT CKqChildFrame::OnInitData(WPARAM, LPARAM) { return 0; }

// lParam points to 32-bit words, the first of which is the request code. The two known codes are
// carried out here; the rest only get a yes or no answer.
LRESULT CKqChildFrame::PreTranslateKeyWizard(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  const auto* words = reinterpret_cast<const int32_t*>(lParam);
  const uint32_t code = (uint32_t)words[0];
  // Here both further words are pointers, a window and a message; for 0x10002 the second one is a
  // length.
  if (code == 0x10001) return OpenKeyboardWizardOnKey((CWnd*)(INT_PTR)words[1], (MSG*)(INT_PTR)words[2]);
  if (code == 0x10002) {
    SendData((void*)(INT_PTR)words[1], words[2], 2, 0);
    return 0;
  }
  // Tests the low four bits of the upper half: an unknown code such as 0x10005 gives 1 and is
  // answered with 0, while 0x20005 gives 2 and is answered with 1.
  if (((code >> 16) & 0xF) == 1) return 0;
  return 1;
}

LRESULT CKqChildFrame::OnDownloadRequest(WPARAM wParam, LPARAM lParam) {
  return kr::quote::net::DownloadRequest(this, wParam, lParam);
}

// The host look-up of the chart library asks with (0, 0): the answer is this host frame.
LRESULT CKqChildFrame::OnMainThreadService(WPARAM wParam, LPARAM lParam) {
  return kr::quote::net::MainThreadService(this, wParam, lParam);
}

void CKqChildFrame::SendToActiveView() {
  if (CView* v = GetActiveView()) v->SendMessage(WM_COMMAND, kPrintPreview, 0);
}

void CKqChildFrame::SendPrintToActiveView() {
  if (CView* v = GetActiveView()) v->SendMessage(WM_COMMAND, kPrint, 0);
}

CView* CKqChildFrame::GetActiveViewPtr() { return GetActiveView(); }

// Refreshes the right bar's page and then the active one, each checked at its own turn because the
// first refresh may close the second page. If both are the same page it is refreshed twice.
long CKqChildFrame::NotifyPageViews() {
  for (CViewCutPage* page : {GetRightBarPage(), GetActiveCutPageView()})
    if (CViewCutPage::FromLiveView(page) && ::IsWindow(page->GetSafeHwnd())) page->RefreshPage(28704, 0);
  return 0;
}

char* CKqChildFrame::ForwardToPageView(StockUserInfo*& stock, int packetIndex, short& length, int option,
                                       StockList* stocks, RequestList* requests, LengthList* lengths) {
  // Set before the cast, so a caller gets a null pointer together with length 0 when the active
  // page is no chart.
  length = 0;
  auto* chart = dynamic_cast<CKqView*>(GetActiveCutPageView());
  return chart ? chart->GetRequestData(stock, packetIndex, length, option, stocks, requests, lengths) : nullptr;
}

void CKqChildFrame::SendToBaseFrame(void* data, int length, int) { SendData(data, length, 4, 0); }

// Asks the active chart and remembers its answer. On a page that is no chart the last remembered
// stock is returned; a chart without a stock sets it to null.
StockUserInfo* CKqChildFrame::GetCurStock() {
  if (auto* chart = dynamic_cast<CKqView*>(GetActiveCutPageView())) m_pCurStock = chart->GetCurStock(nullptr);
  return m_pCurStock;
}

// ---- command ranges --------------------------------------------------------------------------
// The handlers of the later issues stand here as the ranges' one entry each; what they do
// not do yet they leave alone.
void CKqChildFrame::OnNoAction() {}
// An empty handler still counts as one: the framework keeps the menu items of these ids enabled,
// and the command goes no further.
void CKqChildFrame::OnNoActionRange(UINT) {}
void CKqChildFrame::OnReservedRange(UINT) {}

// Passes the command on under its own id, so the page view must have a handler for it; without an
// active page view nothing happens.
void CKqChildFrame::OnPageViewRange(UINT nID) {
  if (CView* v = GetActivePageView()) v->SendMessage(WM_COMMAND, nID, 0);
}

void CKqChildFrame::OnFinanceChart(UINT nID) {
  // The message map sends 30641 to 30647 here, but only the first is passed on; the others are
  // taken without effect.
  if (nID != 30641) return;
  if (CView* v = GetActivePageView()) v->SendMessage(WM_COMMAND, nID, 0);
}

// Ctrl+Shift+Alt+F11: the version file made afresh from an empty list.
void CKqChildFrame::OnVersionFile() {
  CPtrList entries;
  BuildVersionFile(&entries, 1);
  // Frees the list's nodes only; CPtrList does not delete the objects its entries point to.
  entries.RemoveAll();
}

void CKqChildFrame::OnPrintPreview() { SendToActiveView(); }
void CKqChildFrame::OnPrint() { SendPrintToActiveView(); }

void CKqChildFrame::OnUpdatePrintRange(CCmdUI* pCmdUI) {
  CViewCutPage* cut = GetActiveCutPageView();
  // Returning without a call to Enable leaves the decision to the framework, which enables an item
  // when a command handler exists for its id.
  if (!cut) return;
  const CRuntimeClass* cls = cut->GetRuntimeClass();
  bool disabled = false;
  // Walks up the base classes, so pages derived from either class lose printing as well, not just
  // the two themselves.
  for (; cls && !disabled; cls = cls->m_pBaseClass)
    disabled = std::strcmp(cls->m_lpszClassName, "CViewMulti") == 0 ||
               std::strcmp(cls->m_lpszClassName, "CViewMenuPage") == 0;
  pCmdUI->Enable(!disabled);
}

// Claims the update without touching the item, so no later target is asked; the item's state then
// depends on whether a command handler answers its id.
void CKqChildFrame::OnUpdateLeftAlone(CCmdUI*) {}
// Ids 28692 to 28712 have a command handler in the map, so their items stay enabled without any
// call here.
void CKqChildFrame::OnUpdateNothing(CCmdUI*) {}
