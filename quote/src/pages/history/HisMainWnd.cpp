/*
 * Runs the history-replay window: a top-level MDI frame that is made on demand, hidden by its
 * close button and reused for later replays. OpenHistoryWindow makes or finds it, OnCreate gives
 * it the replay page frame as its child, and PostNcDestroy clears the shared pointer before the
 * object deletes itself. Communication answers come in through a hook set during static
 * initialisation and go on to the child. The previous and next day commands instead drive the
 * active page of the main window, which then asks for the replay. The placement is written on
 * destruction and read back at the next creation.
 */
#include "pages/history/HisMainWnd.h"

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "pages/cutpage/ViewCutPage.h"

IMPLEMENT_DYNAMIC(CHisMainWnd, CMDIFrameWnd)

namespace {

constexpr const char kPlacementKey[] = "CHisMainWnd";
constexpr UINT kHelpFinder = 57669;
constexpr int kDefaultWidth = 600, kDefaultHeight = 500;

// Every answer of the fan-out goes to the replay frame while the window lives; the frame
// passes on what it gets only while it is shown.
void ForwardToHistoryWindow(CKqChildFrame*, CNI_ReceiveData* rec) {
  // The argument 0 only looks the window up, so an answer that arrives before the first replay is
  // dropped and creates nothing.
  CHisFrameWnd* frame = OpenHistoryWindow(0);
  if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->SendMessage(g_nNotifyMessage, 0, (LPARAM)rec);
}

// The variable exists for its initialiser, which installs the hook during static initialisation,
// so no start-up code has to call it.
const bool g_filled = [] {
  GetCommAnswerHooks().historyWindow = &ForwardToHistoryWindow;
  return true;
}();

}  // namespace

BEGIN_MESSAGE_MAP(CHisMainWnd, CMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_NCLBUTTONDOWN()
  ON_WM_ERASEBKGND()
  ON_MESSAGE(WM_HELP, &CHisMainWnd::OnHelp)
  ON_COMMAND(kHelpFinder, &CHisMainWnd::OnHelpFinder)
  ON_COMMAND(KQ_ID_HISTORY_PREV_DAY, &CHisMainWnd::OnPrevDay)
  ON_COMMAND(KQ_ID_HISTORY_NEXT_DAY, &CHisMainWnd::OnNextDay)
END_MESSAGE_MAP()

CHisMainWnd::CHisMainWnd(CWnd** ppOwner) : m_ppOwner(ppOwner) {}
CHisMainWnd::~CHisMainWnd() = default;

CString CHisMainWnd::PlacementFile() {
  CWinApp* app = AfxGetApp();
  // An application profile name wins; the ini file is the fallback for a null or empty one. Saving
  // and loading both ask here, so they meet in the same file.
  if (app && app->m_pszProfileName && *app->m_pszProfileName) return app->m_pszProfileName;
  return CKqFilePath::GetPath(4) + "Orchidra.ini";
}

BOOL CHisMainWnd::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CMDIFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.dwExStyle |= WS_EX_CONTEXTHELP;
  return TRUE;
}

int CHisMainWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  HINSTANCE inst = AfxFindResourceHandle(MAKEINTRESOURCE(KQ_IDI_HISTORY), RT_GROUP_ICON);
  if (HICON icon = ::LoadIconA(inst, MAKEINTRESOURCE(KQ_IDI_HISTORY))) {
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
  }
  auto* frame = new CHisFrameWnd;
  // The mask leaves the child a caption but no system menu, sizing border or minimise and maximise
  // boxes, because it is meant to fill this window maximised.
  const DWORD style = (WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE) & ~(WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  // On failure the main window still comes up and m_pFrame stays null, so users of GetHisFrame
  // must test for null.
  if (!frame->LoadFrame(KQ_IDR_HISTORY, style, this, nullptr)) {
    // A frame that failed to come up deleted itself with its window.
    return 0;
  }
  m_pFrame = frame;
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  MDIMaximize(frame);
  return 0;
}

void CHisMainWnd::OnDestroy() {
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  static_assert(sizeof(WINDOWPLACEMENT) == 44, "the stored placement is 44 bytes");
  if (::GetWindowPlacement(m_hWnd, &wp))
    CKqConfigBase::WriteBinary(kPlacementKey, kPlacementKey, &wp, sizeof wp, PlacementFile());
  if (m_pFrame) {
    // The member is cleared before the child is destroyed, so code that runs during the
    // destruction finds no frame instead of a dying one.
    CHisFrameWnd* frame = m_pFrame;
    m_pFrame = nullptr;
    if (::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
  }
  CMDIFrameWnd::OnDestroy();
}

void CHisMainWnd::PostNcDestroy() {
  // The owner's variable is cleared only while it still points here, so a newer window stored
  // there is left alone. The deletion comes last because nothing may touch members after it.
  if (m_ppOwner && *m_ppOwner == this) *m_ppOwner = nullptr;
  delete this;
}

void CHisMainWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  // The close button only hides: the next replay shows the same window at the same place.
  if (nHitTest == HTCLOSE) {
    ShowWindow(SW_HIDE);
    return;
  }
  CMDIFrameWnd::OnNcLButtonDown(nHitTest, point);
}

BOOL CHisMainWnd::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CHisMainWnd::OnHelp(WPARAM, LPARAM) {
  if (m_pFrame && ::IsWindow(m_pFrame->GetSafeHwnd())) m_pFrame->ShowContextHelp();
  return 0;
}

void CHisMainWnd::WalkDay(UINT nArrow) {
  CKqChildFrame* main = GetActiveChildFrame();
  // The replay frame has no K-line cursor to move for this purpose, so the command does nothing
  // while it counts as the active child.
  if (!main || main == m_pFrame) return;
  CViewCutPage* page = main->GetActiveCutPageView();
  if (!page || !::IsWindow(page->GetSafeHwnd())) return;
  const int position = m_pFrame ? m_pFrame->GetDayPosition() : 0;
  // The key data carries the negated day position: position 5 is sent as -5, and 0 goes out
  // without a replay frame. SendMessage returns only after the page has handled the arrow, so the
  // Space that follows acts on the moved cursor.
  page->SendMessage(WM_KEYDOWN, nArrow, (LPARAM)-position);
  page->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  if (::IsWindow(m_hWnd)) SetFocus();
}

CHisFrameWnd* OpenHistoryWindow(int create) {
  if (auto* window = dynamic_cast<CHisMainWnd*>(g_pHisMainWnd); window && ::IsWindow(window->GetSafeHwnd()))
    return window->GetHisFrame();
  if (!create) return nullptr;
  auto* window = new CHisMainWnd(&g_pHisMainWnd);
  // The pointer is set before LoadFrame so that a window destroyed during creation can clear it in
  // PostNcDestroy. The comparison after a failure relies on this to avoid deleting the object
  // twice.
  g_pHisMainWnd = window;
  CWinApp* app = AfxGetApp();
  CWnd* owner = app ? app->m_pMainWnd : nullptr;
  if (!window->LoadFrame(KQ_IDR_HISTORY, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | FWS_ADDTOTITLE, owner, nullptr)) {
    // A window that came up and went deleted itself and cleared the pointer; one that never
    // came up is still ours.
    if (g_pHisMainWnd == window) {
      g_pHisMainWnd = nullptr;
      delete window;
    }
    return nullptr;
  }
  WINDOWPLACEMENT wp{};
  // Nothing stored, or a rectangle without width such as an all-zero one (0 > 0 is false), leads
  // to the centred 600 by 500 default.
  if (CKqConfigBase::ReadBinary(kPlacementKey, kPlacementKey, &wp, sizeof wp, CHisMainWnd::PlacementFile()) > 0 &&
      wp.rcNormalPosition.right > wp.rcNormalPosition.left) {
    wp.length = sizeof wp;
    // The window is shown by its first replay, not here.
    wp.showCmd = SW_HIDE;
    ::SetWindowPlacement(window->m_hWnd, &wp);
  } else {
    window->SetWindowPos(nullptr, 0, 0, kDefaultWidth, kDefaultHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    window->CenterWindow();
  }
  return window->GetHisFrame();
}
