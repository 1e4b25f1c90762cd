// The main frame's construction and creation: window class, menu, MDI client, the steps
// of OnCreate, the settings it applies, the updater, the caption and the state word.
#include "frame/MainFrame.h"
#include "controls/menuxp/MenuXP.h"

#include <cstdlib>

#include "ExtendsManager.h"
#include "KqDataTip.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "Log.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "app/KqControlApp.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrameParts.h"
#include "frame/menus/MenuLists.h"
#include "frame/status/KqStatusWnd.h"
#include "frame/trade/KrTradeBar.h"
#include "frame/trade/TxTradeManager.h"
#include "pages/ViewCutPage.h"

#ifndef FWS_PREFIXTITLE
// MFC's frame style bit that puts the document name ahead of the title;
// UpdateFrameTitleForDocument tests it.
#define FWS_PREFIXTITLE 0x00004000L
#endif

namespace {
// Set in the constructor, before any window exists, so GetMainFrame can return a frame whose
// m_hWnd is still null.
CMainFrame* g_pMainFrame = nullptr;

// The class other programs look the client up by; registered once per process.
void RegisterFrameClass() {
  WNDCLASSA wc{};
  // Registering a name twice fails, and the failure below throws, so a second frame in the same
  // process has to leave here.
  if (::GetClassInfoA(AfxGetInstanceHandle(), CMainFrame::kClassName, &wc)) return;
  wc.style = CS_DBLCLKS;
  // MFC puts its own window procedure in place while the window is created; this one only stands
  // underneath it.
  wc.lpfnWndProc = ::DefWindowProcA;
  wc.hInstance = AfxGetInstanceHandle();
  wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = CMainFrame::kClassName;
  if (!::RegisterClassA(&wc)) AfxThrowResourceException();
}

// A setting of the chart library's table, read as decimal text; false when it is missing.
bool ReadSetting(int key, long& value) {
  // With no table or no such key, value stays as the caller left it. Text without leading digits
  // still counts as found and reads as 0.
  CPublicData* data = GetZetPublicData();
  ZetSettingProperty* p = data ? data->GetSettingProperty(key) : nullptr;
  if (!p) return false;
  value = std::strtol(p->m_strValue, nullptr, 10);
  return true;
}
}  // namespace

IMPLEMENT_DYNAMIC(CMainFrame, CMDIFrameWnd)

CMainFrame* GetMainFrame() { return g_pMainFrame; }

CMainFrame::CMainFrame() : m_mapBars(10) {
  g_pMainFrame = this;
  RegisterFrameClass();
  m_wFrameState = 0;
  g_PaintManager.InstallPaintManager(RUNTIME_CLASS(CExtPaintManagerOffice2003));
}

CMainFrame::~CMainFrame() {
  if (m_wndTradeBar) {
    // The trade manager holds a plain pointer to the bar, so it is cleared before the bar is
    // deleted. A bar set there by someone else is left alone.
    if (g_TxTradeManager.GetTradeBar() == m_wndTradeBar) g_TxTradeManager.SetTradeBar(nullptr);
    if (::IsWindow(m_wndTradeBar->GetSafeHwnd())) m_wndTradeBar->DestroyWindow();
    delete m_wndTradeBar;
  }
  // A frame constructed later has already taken the pointer over; only the frame it still names
  // may clear it.
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

// ---- creation ------------------------------------------------------------------------------

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  // Replaces whatever class name the caller passed, and does so before the base call, which picks
  // a default class only when none is set.
  cs.lpszClass = kClassName;
  return CMDIFrameWnd::PreCreateWindow(cs);
}

BOOL CMainFrame::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU menu = nullptr;
  // The name decides only whether there is a menu at all; null creates the frame without one.
  if (lpszMenuName) {
    menu = g_ResManager.LoadMenuHandle(kr::quote::FrameMenuId());
    if (!menu) {
      // MFC's frame classes delete themselves in PostNcDestroy, so no member may be touched after
      // this call. LoadFrame likewise returns at once when Create fails.
      PostNcDestroy();
      return FALSE;
    }
  }
  // Stored before CreateEx because OnCreate runs inside that call, and title updates build on this
  // member.
  m_strTitle = lpszWindowName;
  HWND parent = pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr;
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                rect.bottom - rect.top, parent, menu, pContext)) {
    // A window destroys its own menu, but no window took this one over.
    if (menu) ::DestroyMenu(menu);
    return FALSE;
  }
  return TRUE;
}

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  if (!Create(kClassName, m_strTitle, dwDefaultStyle, rectDefault, pParentWnd, MAKEINTRESOURCE(nIDResource), 0,
              pContext))
    return FALSE;
  // The MDI code goes back to this menu when no child supplies its own. It can be read only now,
  // once Create has attached it.
  m_hMenuDefault = ::GetMenu(m_hWnd);
  m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCE(nIDResource));
  // With a create context the initial update is left to whoever supplied it, so the views are not
  // updated twice.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

BOOL CMainFrame::CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu) {
  (void)lpCreateStruct;
  CLIENTCREATESTRUCT ccs{};
  // Windows lists the open children in this popup; with a null handle there is simply no such
  // list.
  ccs.hWindowMenu = pWindowMenu ? pWindowMenu->GetSafeHmenu() : nullptr;
  ccs.idFirstChild = AFX_IDM_FIRST_MDICHILD;
  DWORD style = 0x56000001;
  // The frame's scroll bars belong to the client.
  DWORD frameStyle = GetStyle();
  // The bits are copied before the next line strips them from the frame; in the other order the
  // client would never get them.
  style |= frameStyle & (WS_HSCROLL | WS_VSCROLL);
  if (frameStyle & (WS_HSCROLL | WS_VSCROLL)) ModifyStyle(WS_HSCROLL | WS_VSCROLL, 0, SWP_NOSIZE | SWP_NOMOVE);
  // Created with no size: the layout gives it the space the bars leave, and finds it by the id
  // AFX_IDW_PANE_FIRST.
  m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "mdiclient", nullptr, style, 0, 0, 0, 0, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                      AfxGetInstanceHandle(), &ccs);
  if (!m_hWndMDIClient) return FALSE;
  ::SetWindowPos(m_hWndMDIClient, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  return TRUE;
}

void CMainFrame::RecalcLayout(BOOL bNotify) {
  // The side dock bars lie inside the caption strip and the status line: a bar docked at
  // the side (the information tree) leaves both their full width.
  for (UINT id : {AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT})
    if (HWND dock = m_hWnd ? ::GetDlgItem(m_hWnd, (int)id) : nullptr)
      ::SetWindowPos(dock, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CMDIFrameWnd::RecalcLayout(bNotify);
}

BOOL CMainFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  (void)pContext;
  CMenu* windowMenu = GetWindowMenuPopup(::GetMenu(m_hWnd));
  return CreateClient(lpcs, windowMenu);
}

// Runs inside CreateEx, before LoadFrame has stored the default menu and the accelerators. The
// base call comes early because it creates the MDI client through OnCreateClient. Docking is
// enabled before the bars are made, since they dock themselves as they are created. Returning -1
// makes Windows destroy the new window.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs) {
  // 1: the system caption stays, with its buttons, while the caption strip is a plain
  // strip that draws no frame (DrawsWindowFrame).
  if (kr::quote::FrameCaptionBar().DrawsWindowFrame()) ModifyStyle(WS_CAPTION, 0, SWP_FRAMECHANGED);
  // 2
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  MenuXP_SetSubclassed(this, TRUE);
  // 3
  LoadProductTitle(true);
  // 4
  ApplySettings();
  // 5
  if (AfxGetApp()) {
    // An icon from LoadIcon is shared, so it is never destroyed here.
    if (HICON icon = ::LoadIconA(AfxGetResourceHandle(), MAKEINTRESOURCE(128))) {
      SendMessage(WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
      SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
  }
  // 6
  if (!CExtControlBar::FrameEnableDocking(this, CBRS_ALIGN_ANY, true)) return -1;
  // 7
  kr::quote::MainFrameHooks().createStatusBar(this);
  // Calling an empty std::function throws. This step may be left empty in a replaced record, while
  // createStatusBar must be set.
  if (kr::quote::MainFrameHooks().createInfoTreeBar) kr::quote::MainFrameHooks().createInfoTreeBar(this);
  // 8
  g_CmdManager->ProfileSetup("Orchidra", m_hWnd, nullptr);
  // 9
  if (!kr::quote::CreateCaptionBar(this, kCaptionBarId, 0x50002800)) return 0;
  // 10
  if (!kr::quote::MainFrameHooks().createTradeBar(this)) return -1;
  RecalcLayout();
  // 11
  g_extendManager.LoadExtendAttribute();
  // 12
  m_pModuleThreadState = AfxGetModuleThreadState();
  if (!m_pModuleThreadState) AfxThrowInvalidArgException();
  // 13
  if (::GetPrivateProfileIntA("Mode", "NeedAuth", 0, CKqFilePath::GetPath(4) + "UIConfig.ini") == 0)
    LaunchUpdater(0);
  // 14
  return 0;
}

void CMainFrame::LoadProductTitle(bool bSetCaption) {
  char buf[256] = {};
  ::GetPrivateProfileStringA("Strings", "Name", "", buf, sizeof buf, CKqFilePath::GetPath(4) + "UIConfig.ini");
  m_strProductTitle = buf;
  // A missing and an empty name in the ini file look the same here, and both fall back to the
  // string resource.
  if (m_strProductTitle.IsEmpty()) m_strProductTitle.LoadString(128);
  if (bSetCaption) SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(static_cast<LPCSTR>(m_strProductTitle)));
}

// ---- settings ------------------------------------------------------------------------------

kr::quote::HotKeyChoice kr::quote::HotKeyFromSetting(long value) {
  // The low 16 bits are the virtual key; 0x10000 is Shift, 0x20000 Control and 0x40000 Alt. For
  // example 0x60051 has the Alt and Control bits, so it gives MOD_ALT | MOD_CONTROL with key 0x51,
  // the letter Q.
  UINT mods = 0;
  if (value & 0x40000)
    mods = (value & 0x10000) ? (MOD_ALT | MOD_SHIFT) : MOD_ALT;
  else if (value & 0x10000)
    mods = MOD_SHIFT;
  if (value & 0x20000) mods |= MOD_CONTROL;
  UINT vk = static_cast<UINT>(value & 0xFFFF);
  // F11 without modifiers, value 122, becomes Ctrl+F11, the same key ApplySettings registers when
  // the setting is missing. Other bare keys keep no modifier.
  if ((value & 0x70000) == 0 && value == VK_F11) mods = MOD_CONTROL;
  return {mods, vk};
}

void CMainFrame::ApplySettings() {
  long value = 0;
  // The old registration is dropped first because this runs again when settings are confirmed, and
  // Windows would otherwise keep the old combination beside the new one. On the first run there is
  // nothing to drop and that call just fails.
  if (ReadSetting(26228, value)) {
    ::UnregisterHotKey(m_hWnd, kQuickHideHotKey);
    kr::quote::HotKeyChoice k = kr::quote::HotKeyFromSetting(value);
    ::RegisterHotKey(m_hWnd, kQuickHideHotKey, k.modifiers, k.vk);
  } else {
    ::RegisterHotKey(m_hWnd, kQuickHideHotKey, MOD_CONTROL, VK_F11);
  }
  if (ReadSetting(26175, value)) CKqDataTip::SetMaxDispRow(static_cast<short>(value));
  // A delay of 0 is ignored and the present one stays, unlike the row limit above, which takes 0
  // as given.
  if (ReadSetting(26176, value) && value != 0) CKqDataTip::SetDelay(static_cast<short>(value));
  // 26165, the page-cycle period: a page that pages now starts again with the new period.
  CArray<CKqChildFrame*, CKqChildFrame*> frames;
  kr::quote::GetLiveOpenPages(frames);
  // Only pages whose timer is already on are restarted, so applying the settings never starts
  // paging on a page that stood still.
  for (INT_PTR i = 0; i < frames.GetSize(); ++i)
    if (CViewCutPage* page = frames[i]->GetActiveCutPageView(); page && page->IsCycleTimerOn())
      page->EnableCycleTimer(1);
}

void CMainFrame::LaunchUpdater(int nArg) {
  // The event can be opened only while some process holds it, which is how a running updater is
  // recognised. It is then only signalled, and nArg goes unused.
  if (HANDLE ev = ::OpenEventA(EVENT_ALL_ACCESS, FALSE, "KORRIN_PATCHRUN")) {
    ::SetEvent(ev);
    ::CloseHandle(ev);
    return;
  }
  CString program = CKqTools::ZetGetCurrentExeBasePath() + "Patchrun.exe";
  // An installation without the updater is no error; nothing is started and nothing reported.
  if (::GetFileAttributesA(program) == INVALID_FILE_ATTRIBUTES) return;
  char self[MAX_PATH] = {}, name[MAX_PATH] = {}, ext[MAX_PATH] = {};
  ::GetModuleFileNameA(nullptr, self, MAX_PATH);
  _splitpath(self, nullptr, nullptr, name, ext);
  CString params;
  // The updater gets this program's file name without its folder, then the number: for
  // C:\Quote\client.exe and 0 the text is "client.exe 0".
  params.Format("%s%s %d", name, ext, nArg);
  ::ShellExecuteA(nullptr, nullptr, program, params, nullptr, SW_SHOW);
}

// ---- title ---------------------------------------------------------------------------------

void CMainFrame::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString text;
  int number = 0;
  // With title "Client" and document "Chart" the prefix style gives "Chart - Client", otherwise
  // "Client - Chart". A null name gives the title alone.
  if (GetStyle() & FWS_PREFIXTITLE) {
    if (lpszDocName) {
      text = lpszDocName;
      if (number > 0) text.AppendFormat(":%d", number);
      text += " - ";
    }
    text += m_strTitle;
  } else {
    text = m_strTitle;
    if (lpszDocName) {
      text += " - ";
      text += lpszDocName;
      if (number > 0) text.AppendFormat(":%d", number);
    }
  }
  // Sets the text only when it differs from the present one, which spares the caption needless
  // repaints.
  AfxSetWindowText(m_hWnd, text);
}

void CMainFrame::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  // Starts from the product title on each update, so the window name given to Create lasts only
  // until the first one.
  m_strTitle = m_strProductTitle;
  BOOL maximised = FALSE;
  CMDIChildWnd* child = MDIGetActive(&maximised);
  if (bAddToTitle && child && !maximised) {
    CDocument* doc = GetActiveDocument();
    if (!doc) doc = child->GetActiveDocument();
    if (doc) {
      UpdateFrameTitleForDocument(doc->GetTitle());
      return;
    }
  }
  // Reached for a maximised child or one without a document: its window text stands in for the
  // document title, and an empty text leaves the product title alone.
  CString childTitle;
  if (child) child->GetWindowText(childTitle);
  if (bAddToTitle && child && !childTitle.IsEmpty())
    UpdateFrameTitleForDocument(childTitle);
  else
    UpdateFrameTitleForDocument(nullptr);
}

CFrameWnd* CMainFrame::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  // Never null: without an active child the frame answers with itself.
  return child ? static_cast<CFrameWnd*>(child) : this;
}

// ---- operations ----------------------------------------------------------------------------

void SetMainFrameState(WORD wState) {
  CWinApp* app = AfxGetApp();
  // Replaces the whole word rather than adding bits. Nothing happens while the application's main
  // window is unset or of another class.
  if (auto* f = dynamic_cast<CMainFrame*>(app ? app->m_pMainWnd : nullptr)) f->SetFrameState(wState);
}

WORD TestMainFrameState(WORD wMask) {
  CWinApp* app = AfxGetApp();
  auto* f = dynamic_cast<CMainFrame*>(app ? app->m_pMainWnd : nullptr);
  return f ? static_cast<WORD>(f->GetFrameState() & wMask) : 0;
}

void CMainFrame::NotifyCommActivity(float fLevel) {
  // Kept even when there is no status window, so GetCommActivity still answers with the latest
  // level.
  m_fCommActivity = fLevel;
  if (CKqStatusWnd* status = CKqStatusWnd::Instance()) status->SetTransferProgress(fLevel);
}

BOOL CMainFrame::CloseOtherFrames(CFrameWnd* pKeep) {
  // While this is set the last page may close too. The closes below are sent, not posted, so they
  // are finished before the flag is cleared.
  kr::quote::SetClosingOtherFrames(true);
  CWinApp* app = AfxGetApp();
  CWnd* mainWnd = app ? app->m_pMainWnd : nullptr;
  if (m_pModuleThreadState) {
    // Collect first: a frame that closes leaves the list under the walk.
    CArray<HWND, HWND> targets;
    CFrameWndList& list = static_cast<AFX_MODULE_THREAD_STATE*>(m_pModuleThreadState)->m_frameList;
    for (CFrameWnd* f = list.GetHead(); f; f = list.GetNext(f)) {
      // Window handles are collected instead of frame pointers because a closing frame deletes its
      // object. Closing one may also take another with it, hence the second IsWindow test before
      // each send.
      if (!::IsWindow(f->GetSafeHwnd()) || f == mainWnd || f == pKeep || f == this) continue;
      if (kr::quote::IsHistoryReplayFrame(f)) continue;
      targets.Add(f->m_hWnd);
    }
    for (INT_PTR i = 0; i < targets.GetSize(); ++i)
      if (::IsWindow(targets[i])) ::SendMessageA(targets[i], WM_CLOSE, 0, 0);
  } else {
    // Before OnCreate has stored the module state, only page frames are closed, not every frame of
    // the thread.
    kr::quote::CloseOpenPagesExcept(pKeep);
  }
  kr::quote::SetClosingOtherFrames(false);
  // Says nothing about the result: a frame may refuse WM_CLOSE and stay open.
  return TRUE;
}

// ---- the own virtuals without callers -----------------------------------------------------

LRESULT CMainFrame::OnReservedQuery(WPARAM, LPARAM) { return 0; }
long CMainFrame::GetRecordThirdField(const void* pRecord, long, long, long) {
  // Reads bytes 8 to 11, so a record that is not null must be at least 12 bytes long.
  return pRecord ? static_cast<const int32_t*>(pRecord)[2] : 0;
}
long CMainFrame::QueryNothing(long) { return 0; }
// Default passes on the message now being handled with its original parameters, so the timer id is
// not needed.
void CMainFrame::OnTimer(UINT_PTR nIDEvent) { Default(); (void)nIDEvent; }
LRESULT CMainFrame::OnChangeActiveTab(WPARAM, LPARAM) { return 0; }
LRESULT CMainFrame::OnTabRightButtonUp(WPARAM, LPARAM) { return 0; }
