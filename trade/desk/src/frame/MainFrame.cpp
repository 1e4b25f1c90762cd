/*
 * Runs the main window of the trading client: it builds the status bar, tray icon and timers,
 * passes ticks on to the trading core and shows the boxes and alerts that other code queues. The
 * posting functions hand a heap record to the window's queue, and the matching handler takes
 * ownership, so the text appears on the window's own thread. Once m_bClosing is set, ticks, boxes,
 * alerts and status texts are dropped. OnCreate publishes the frame and its handle for the free
 * functions, and OnDestroy withdraws them after stopping the services.
 */
#include "frame/MainFrame.h"
#include "layout/DuiControls.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "app/AppContext.h"
#include "app/Updater.h"
#include "app/resource.h"
#include "dealboard/core/text_codec.h"
#include "dealboard/core/trade_requests.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DialogLog.h"
#include "dialogs/DialogNotice.h"
#include "dialogs/DlgNotifyViewer.h"
#include "frame/DeskHost.h"
#include "frame/QuoteLink.h"
#include "kr/clock.h"
#include "kr/ui_internal.h"
#include "log/SoundPlayer.h"
#include "log/SystemTray.h"
#include "text/ClientKey.h"

namespace {

constexpr UINT kStatusBarId = 59393;
constexpr UINT kTrayIconMessage = 2024;
CMainFrame* g_pMainFrame = nullptr;
// The frame's window for the posting functions of other threads.
std::atomic<HWND> g_hMainFrame{nullptr};
std::unique_ptr<CDeskHost> g_deskHost;

// Every heap record a message carries is this process's own; one from elsewhere is not
// touched.
bool FromThisProcess() { return kr::ui::SenderProcessId() == ::GetCurrentProcessId(); }

// At most limit - 1 bytes, never half a character.
CString Vformat(LPCSTR format, va_list args, size_t limit = 4096) {
  std::string buf(limit, '\0');
  // vsnprintf returns the length the whole text would need, not what fitted, so n serves only to
  // detect failure. The length kept comes from GbkPrefixLength over the limit - 1 bytes beside the
  // terminator.
  int n = vsnprintf(buf.data(), buf.size(), format, args);
  if (n < 0) return CString();
  return CString(buf.data(), (int)dealboard::GbkPrefixLength(buf.data(), limit - 1));
}

CString TimeText(int64_t seconds) {
  time_t t = (time_t)seconds;
  struct tm tmv {};
  localtime_r(&t, &tmv);
  char buf[32];
  strftime(buf, sizeof buf, "%Y.%m.%d %H:%M:%S", &tmv);
  return buf;
}

// Uses the atomic handle instead of g_pMainFrame because callers may be on other threads. Without
// a frame the text is dropped. A followUp of 0 means that no command comes after the box.
void PostBox(UINT followUp, LPCSTR caption, const CString& text) {
  HWND h = g_hMainFrame.load();
  if (!h) return;
  auto* box = new PostedMessageBox{text, caption ? caption : "", followUp};
  if (!::PostMessage(h, kMsgPostedMessageBox, 0, (LPARAM)box)) delete box;
}

}  // namespace

int64_t NowSeconds() { return kr::ProcessClock().UnixMicros() / 1000000; }

CMainFrame* GetMainFrame() { return g_pMainFrame; }

IMPLEMENT_DYNCREATE(CMainFrame, CXTPFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CXTPFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_DESTROY()
  ON_WM_TIMER()
  ON_WM_GETMINMAXINFO()
  ON_WM_COPYDATA()
  ON_MESSAGE(kMsgPostedMessageBox, &CMainFrame::OnPostedMessageBox)
  ON_MESSAGE(kMsgPostedAlert, &CMainFrame::OnPostedAlert)
  ON_MESSAGE(kTrayIconMessage, &CMainFrame::OnTrayNotify)
  ON_MESSAGE(kMsgRunOnUi, &CMainFrame::OnRunOnUi)
  ON_COMMAND_RANGE(52001, 52100, &CMainFrame::OnStatusPaneCommand)
  ON_COMMAND_RANGE(ID_FRAME_FIRST, ID_FRAME_LAST, &CMainFrame::OnFrameCommand)
  ON_MESSAGE(WM_USER, &CMainFrame::OnKickUser)
END_MESSAGE_MAP()

// The tray menu's items have no command handlers: the menu is tracked for its answer.
CMainFrame::CMainFrame() { m_bAutoMenuEnable = FALSE; }

CMainFrame::~CMainFrame() {
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CXTPFrameWnd::PreCreateWindow(cs)) return FALSE;
  cs.cx = 800;
  cs.cy = 600;
  // Without this style MFC does not add a document title to the caption; OnUpdateFrameTitle keeps
  // it at the product name.
  cs.style &= ~(LONG)FWS_ADDTOTITLE;
  cs.style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  cs.dwExStyle &= ~(DWORD)(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE);
  return TRUE;
}

void CMainFrame::OnUpdateFrameTitle(BOOL) { SetWindowText(ProductName()); }

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CXTPFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | CBRS_BOTTOM,
                             kStatusBarId))
    return -1;
  // Published only once the status bar exists, since ShowStatusText looks for its pane through
  // this pointer.
  g_pMainFrame = this;
  g_hMainFrame.store(m_hWnd);
  g_deskHost = std::make_unique<CDeskHost>(m_hWnd);
  dealboard::SetDeskHost(g_deskHost.get());

  m_hTrayIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME)
                            : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  AddTrayIcon(m_hWnd, m_hTrayIcon, ProductName());
  ShowLogWindow(true);
  BuildPanes();
  CenterWindow();
  SetWindowText(ProductName());
  // Posted, so the login starts after the window has been fully created.
  PostMessage(WM_COMMAND, ID_FRAME_LOGIN, 0);
  // With equal bases the clock shows local time until a login reply supplies the server's.
  m_tServerBase = m_tLocalBase = NowSeconds();
  SetTimer(kTimerClock, 1000, nullptr);
  FillCommandNameMap();
  StartSoundPlayer();
  PlaySoundRequest(0, nullptr);
  if (g_hPeerWnd) SendHello(m_hWnd);
  else LaunchUpdater();
  const HWND self = m_hWnd;
  // The callback owns the quotes it receives and moves the work to the window's thread. There they
  // are packed as a type 28 frame, so they take the same way through OnMessage as quotes from the
  // server. The frame is looked up again when the function runs, because it may have gone in the
  // meantime.
  dealboard::QuoteSubscriptions::Instance().SetNotify([self](exchg::SymbolHqColl* quotes) {
    if (!::PostMessage(self, kMsgRunOnUi, 0, (LPARAM) new std::function<void()>([quotes] {
          std::unique_ptr<exchg::SymbolHqColl> owned(quotes);
          if (CMainFrame* f = GetMainFrame()) {
            std::string body, frame;
            if (owned->SerializeToString(&body)) {
              dealboard::BuildFrame(frame, 28, body);
              f->OnMessage(frame.data());
            }
          }
        })))
      delete quotes;
  });
  return 0;
}

void CMainFrame::BuildPanes() {
  CXTPStatusBarPane* p = m_wndStatusBar.AddIndicator(ID_PANE_VERSION);
  p->SetText("版本号：" + BuildClientKey());
  p->BestFit();
  p = m_wndStatusBar.AddIndicator(ID_PANE_LOG);
  p->SetButton();
  UINT id, style;
  int w;
  // Index 1 is the log pane, the second one added; it stretches over the width the others leave. A
  // pane inserted before it would shift this index.
  m_wndStatusBar.GetPaneInfo(1, id, style, w);
  m_wndStatusBar.SetPaneInfo(1, id, style | SBPS_STRETCH, 0);
  p = m_wndStatusBar.AddIndicator(ID_PANE_USER);
  p->SetText("当前用户：");
  // Leaves room for a name of six full-width characters, since the name is filled in later without
  // resizing the pane.
  p->SetWidth(m_wndStatusBar.MeasureText("当前用户：一二三四五六") + 8);
  p = m_wndStatusBar.AddIndicator(ID_PANE_CLOCK);
  p->SetText(TimeText(NowSeconds()));
  p->SetTooltip("当前时间");
  p->BestFit();
  p = m_wndStatusBar.AddIndicator(ID_PANE_SERVER);
  p->SetText("交易服务器");
  p->SetButton();
  p->BestFit();
}

// Any answer but IDOK leaves the frame running. The flags are set before the sender stops and the
// window closes, so nothing new is shown on the way out; the connection itself is closed in
// OnDestroy.
void CMainFrame::OnClose() {
  if (ConfirmAsk("确定要退出吗？", ProductName(), nullptr, this) != IDOK) return;
  m_bClosing = TRUE;
  dealboard::SetLoggingOff(true);
  dealboard::TcpClient::Instance().StopSender();
  CXTPFrameWnd::OnClose();
}

void CMainFrame::OnDestroy() {
  // Boxes and alerts still queued are handed to their handlers, which free them unseen now
  // that the frame is closing; a destroyed window's queue would only drop them.
  m_bClosing = TRUE;
  MSG msg;
  while (::PeekMessage(&msg, m_hWnd, kMsgPostedMessageBox, kMsgPostedAlert, PM_REMOVE)) ::DispatchMessage(&msg);
  dealboard::TcpClient::Instance().Close();
  // The handler and the quote callback lead back to this window, so both are detached while it
  // still exists.
  dealboard::TcpClient::Instance().SetHandler(nullptr);
  dealboard::QuoteSubscriptions::Instance().SetNotify(nullptr);
  DestroyNoticePopup();
  DestroyNotifyViewer();
  if (m_pReport) {
    m_pReport->DestroyWindow();
    delete m_pReport;
    m_pReport = nullptr;
  }
  StopSoundPlayer();
  DestroyLogWindow();
  // The icon goes with its window: left behind it would outlive the display at exit.
  CSystemTray::Instance().RemoveTrayIcon();
  KillTimer(kTimerClock);
  KillTimer(kTimerQuotes);
  KillTimer(kTimerNotices);
  // Only the registration ends here; the host object stays in g_deskHost.
  dealboard::SetDeskHost(nullptr);
  g_hMainFrame.store(nullptr);
  CXTPFrameWnd::OnDestroy();
  g_pMainFrame = nullptr;
}

void CMainFrame::SetServerTime(int64_t serverSeconds, int64_t localSeconds) {
  m_tServerBase = serverSeconds;
  m_tLocalBase = localSeconds;
}

// The server's time at the last setting plus the local seconds since then: with bases 1000 and 940
// and a local time of 955 the clock shows 1015.
CString CMainFrame::ClockText() const { return TimeText(m_tServerBase + (NowSeconds() - m_tLocalBase)); }

void CMainFrame::OnTimer(UINT_PTR nIDEvent) {
  if (m_bClosing) return;
  switch (nIDEvent) {
    case kTimerClock:
      if (CXTPStatusBarPane* p = m_wndStatusBar.FindPane(ID_PANE_CLOCK)) p->SetText(ClockText());
      break;
    case kTimerQuotes:
      dealboard::TradeRequests::Instance().RequestQuotes("");
      break;
    case kTimerNotices:
      dealboard::TradeRequests::Instance().RequestNotifyMessages();
      break;
    case dealboard::kHeartbeatTimer:
    case dealboard::kReconnectTimer:
      dealboard::TcpClient::Instance().TcpTimerProc((unsigned)nIDEvent);
      break;
    default:
      CXTPFrameWnd::OnTimer(nIDEvent);
  }
}

void CMainFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  // The minimum size applies only to a top-level frame; embedded as a child, its size is left to
  // the parent.
  if (!(GetStyle() & WS_CHILD)) {
    lpMMI->ptMinTrackSize.x = 720;
    lpMMI->ptMinTrackSize.y = ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYBORDER) + 320;
  }
  CXTPFrameWnd::OnGetMinMaxInfo(lpMMI);
}

BOOL CMainFrame::OnCopyData(CWnd* pWnd, COPYDATASTRUCT* cds) {
  // Codes 256 to 259 are handled here. kLinkShowState, 260, goes to the base class like any other
  // data.
  if (!cds || cds->dwData < kLinkHello || cds->dwData > kLinkOrder) return CXTPFrameWnd::OnCopyData(pWnd, cds);
  LinkRecord r;
  if (!LinkRecord::FromBytes(cds->lpData, cds->cbData, &r)) return FALSE;
  if (!LinkSenderAccepted((DWORD)cds->dwData, kr::ui::SenderProcessId())) return FALSE;
  OnLinkRecord((DWORD)cds->dwData, r);
  return TRUE;
}

LRESULT CMainFrame::OnPostedMessageBox(WPARAM, LPARAM lParam) {
  if (!FromThisProcess()) return 0;
  // Ownership is taken before the closing test, so a box dropped at exit is still freed.
  std::unique_ptr<PostedMessageBox> box(reinterpret_cast<PostedMessageBox*>(lParam));
  if (!box || m_bClosing) return 0;
  ShowAlert(box->text, box->caption.IsEmpty() ? (LPCSTR)ProductName() : (LPCSTR)box->caption, nullptr, this);
  // Tested again because the frame may have begun to close while the alert was up.
  if (box->followUp && !m_bClosing) PostMessage(WM_COMMAND, box->followUp, 0);
  return 0;
}

LRESULT CMainFrame::OnPostedAlert(WPARAM, LPARAM lParam) {
  if (!FromThisProcess()) return 0;
  std::unique_ptr<PostedAlert> alert(reinterpret_cast<PostedAlert*>(lParam));
  if (!alert || m_bClosing) return 0;
  ShowAlert(alert->text, alert->caption, alert->key, this);
  return 0;
}

LRESULT CMainFrame::OnRunOnUi(WPARAM, LPARAM lParam) {
  if (!FromThisProcess()) return 0;
  std::unique_ptr<std::function<void()>> fn(reinterpret_cast<std::function<void()>*>(lParam));
  // Unlike boxes and alerts, a queued function still runs while the frame is closing.
  if (fn && *fn) (*fn)();
  return 0;
}

LRESULT CMainFrame::OnTrayNotify(WPARAM wParam, LPARAM lParam) {
  if (wParam != kTrayIconId) return 0;
  if (lParam == WM_RBUTTONDOWN) ShowTrayMenu();
  else if (lParam == WM_LBUTTONDBLCLK) ToggleVisible();
  return 0;
}

void CMainFrame::ShowTrayMenu() {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  menu.AppendMenu(MF_STRING, ID_TRAY_SHOW_LOG, "显示日志");
  menu.AppendMenu(MF_STRING, ID_TRAY_TOGGLE, "显示/隐藏");
  menu.AppendMenu(MF_SEPARATOR, 0, (LPCSTR) nullptr);
  menu.AppendMenu(MF_STRING, ID_TRAY_EXIT, "退出");
  CPoint pt;
  ::GetCursorPos(&pt);
  // The menu closes when the user clicks elsewhere only while the frame is in front.
  SetForegroundWindow();
  // TPM_RETURNCMD makes the call return the chosen item instead of sending a command; dismissing
  // the menu gives 0, which falls to the default case.
  UINT chosen = (UINT)menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, pt.x, pt.y, this);
  switch (chosen) {
    case ID_TRAY_SHOW_LOG:
      PostMessage(WM_COMMAND, ID_FRAME_SHOW_LOG, 0);
      break;
    case ID_TRAY_TOGGLE:
      ToggleVisible();
      break;
    case ID_TRAY_EXIT:
      // Posting WM_CLOSE leads through OnClose, so leaving from the tray asks for confirmation
      // too.
      PostMessage(WM_CLOSE, 0, 0);
      break;
    default:
      break;
  }
}

void CMainFrame::ToggleVisible() {
  const BOOL visible = IsWindowVisible();
  // An embedded frame does not show or hide itself but sends the wish to the other client: 0 to
  // hide, 1 to show.
  if (GetStyle() & WS_CHILD) SendShowState(visible ? 0 : 1);
  else ShowWindow(visible ? SW_HIDE : SW_SHOW);
}

void CMainFrame::OnStatusPaneCommand(UINT nID) {
  if (nID == ID_PANE_LOG) ShowLogWindow(false);
  else if (nID == ID_PANE_SERVER) PostMessage(WM_COMMAND, ID_FRAME_SETTINGS, 0);
}

// Works on the status bar directly, so it belongs on the window's thread; CDeskHost queues calls
// from other threads. The pane is fitted to each new text, so the layout must be computed again.
void ShowStatusText(LPCSTR format, ...) {
  CMainFrame* f = g_pMainFrame;
  if (!f || !f->GetSafeHwnd() || f->IsClosing()) return;
  va_list args;
  va_start(args, format);
  CString text = Vformat(format, args);
  va_end(args);
  if (CXTPStatusBarPane* p = f->StatusBar().FindPane(ID_PANE_SERVER)) {
    p->SetText(text);
    p->BestFit();
    f->RecalcLayout();
  }
}

void ShowLogStatusText(LPCSTR format, ...) {
  CMainFrame* f = g_pMainFrame;
  if (!f || !f->GetSafeHwnd() || f->IsClosing()) return;
  va_list args;
  va_start(args, format);
  CString text = Vformat(format, args);
  va_end(args);
  // The log pane stretches, so a new text needs neither a new width nor a new layout.
  if (CXTPStatusBarPane* p = f->StatusBar().FindPane(ID_PANE_LOG)) p->SetText(text);
}

void PostMessageBox(LPCSTR caption, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  CString text = Vformat(format, args);
  va_end(args);
  PostBox(0, caption, text);
}

void PostInfoBox(LPCSTR caption, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  CString text = Vformat(format, args);
  va_end(args);
  PostBox(0, caption, text);
}

// OnPostedMessageBox posts the command once ShowAlert has returned, and drops it if the frame is
// closing by then.
void PostMessageBoxThen(UINT command, LPCSTR caption, LPCSTR format, ...) {
  va_list args;
  va_start(args, format);
  CString text = Vformat(format, args);
  va_end(args);
  PostBox(command, caption, text);
}

void PostAlert(LPCSTR key, LPCSTR caption, LPCSTR format, ...) {
  HWND h = g_hMainFrame.load();
  if (!h) return;
  va_list args;
  va_start(args, format);
  // Alerts are cut to 1023 bytes, where boxes may hold 4095.
  CString text = Vformat(format, args, 1024);
  va_end(args);
  auto* alert = new PostedAlert{key ? key : "", caption ? caption : "", text};
  if (!::PostMessage(h, kMsgPostedAlert, 0, (LPARAM)alert)) delete alert;
}
