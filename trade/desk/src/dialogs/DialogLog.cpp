/*
 * Turns log calls into lines of text and shows them in a window that is hidden rather than closed.
 * Each line is formatted on the calling thread, copied to the heap and posted, so the append
 * itself runs on the window's own thread. The window makes itself the log handler when logging is
 * first started, and gives that role up before it is destroyed. One global pointer owns the
 * object; ShowLogWindow creates it and DestroyLogWindow deletes it.
 */
#include "dialogs/DialogLog.h"

#include <sys/time.h>

#include <cstdarg>
#include <cstring>
#include <ctime>
#include <vector>

#include "app/AppContext.h"
#include "app/resource.h"
#include "frame/MainFrame.h"
#include "kr/ui_internal.h"
#include "log4c.h"

UINT g_nLogAppendMessage = ::RegisterWindowMessage("LogAppend");

UINT LogAppendMessage() {
  // A static initialiser in another source file can call this before g_nLogAppendMessage is set.
  // Registering the same name twice gives the same number, so the early call does no harm.
  if (!g_nLogAppendMessage) g_nLogAppendMessage = ::RegisterWindowMessage("LogAppend");
  return g_nLogAppendMessage;
}

namespace {

CDialogLog* g_pLogWindow = nullptr;
bool g_bLoggingStarted = false;

}  // namespace

BEGIN_MESSAGE_MAP(CDialogLog, CXTPResizeDialog)
  ON_REGISTERED_MESSAGE(g_nLogAppendMessage, &CDialogLog::OnLogAppend)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

CDialogLog::CDialogLog() : CXTPResizeDialog(IDD_DIALOG_LOG, nullptr) {}

CDialogLog::~CDialogLog() {
  // Covers deletion by another path than DestroyLogWindow, so that the logger keeps no pointer to
  // a dead object. A handler that someone else has set is left in place.
  if (dealboard::LogHandler() == this) dealboard::SetLogHandler(nullptr);
}

BOOL CDialogLog::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDR_MAINFRAME) : ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(IDR_MAINFRAME));
  SetIcon(icon, TRUE);
  SetIcon(icon, FALSE);
  SetResize(IDC_LOG_TEXT, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT);
  if (!g_bLoggingStarted) {
    g_bLoggingStarted = true;
    dealboard::SetLogHandler(this);
    dealboard::SetLogLevel(dealboard::kLogLevelAll);
    log4c_init_prop(GetAppDir(0) + "Dealboard.prop");
    dealboard::SetLogCategory(log4c_category_get("root"));
    dealboard::LogInfo("系统日志初始化完成");
  }
  return TRUE;
}

CString CDialogLog::FormatLine(WPARAM level, const char* text) {
  static const char* const kFormats[] = {"[%s - trace] %s", "[%s - info ] %s", "[%s - warn ] %s",
                                         "[%s - error] %s", "[%s - fatal] %s"};
  // Guards the table index below: level 102 gives index 1, the info format.
  if (level < kLogTrace || level > kLogFatal) return CString();
  struct timeval tv {};
  gettimeofday(&tv, nullptr);
  struct tm tmv {};
  time_t secs = tv.tv_sec;
  localtime_r(&secs, &tmv);
  char stamp[32];
  snprintf(stamp, sizeof stamp, "%02d:%02d:%02d,%03d", tmv.tm_hour, tmv.tm_min, tmv.tm_sec, (int)(tv.tv_usec / 1000));
  // A growing buffer: 1024 first, doubled until the line fits.
  std::vector<char> buf(1024);
  for (;;) {
    // snprintf returns the length the whole line needs, without the terminator, so n equal to the
    // buffer size still means a cut line. A line of 1500 characters fails at 1024 and fits at
    // 2048.
    int n = snprintf(buf.data(), buf.size(), kFormats[level - kLogTrace], stamp, text ? text : "");
    if (n < 0) return CString();
    if ((size_t)n < buf.size()) return CString(buf.data(), n);
    buf.resize(buf.size() * 2);
  }
}

void CDialogLog::Post(WPARAM level, const char* text) {
  CString line = FormatLine(level, text);
  char* heap = new char[(size_t)line.GetLength() + 1];
  std::memcpy(heap, (LPCSTR)line, (size_t)line.GetLength() + 1);
  // The receiver owns the copy only once PostMessage has succeeded; with no window or a failed
  // post it is freed here.
  if (!m_hWnd || !::PostMessage(m_hWnd, LogAppendMessage(), level, (LPARAM)heap)) delete[] heap;
}

LRESULT CDialogLog::OnLogAppend(WPARAM wParam, LPARAM lParam) {
  // Only this process's own lines carry a pointer that means something here.
  if (kr::ui::SenderProcessId() != ::GetCurrentProcessId()) return 0;
  char* heap = reinterpret_cast<char*>(lParam);
  if (wParam < kLogTrace || wParam > kLogFatal || !heap) {
    delete[] heap;
    return 0;
  }
  // Copied and freed before anything else, so the early return below cannot leak the block.
  CString line(heap);
  delete[] heap;
  ShowLogStatusText("%s", (LPCSTR)line);
  line += "\n";
  CWnd* pText = GetDlgItem(IDC_LOG_TEXT);
  if (!pText) return 0;
  // The lines so far and the empty one after the last: at the limit the view starts anew.
  if (m_nLines + 1 >= kLogViewLines) {
    // With the limit at 200 this happens when 199 lines are shown; the incoming line then becomes
    // the first.
    pText->SetWindowText("");
    m_nLines = 0;
  }
  int end = pText->GetWindowTextLength();
  // An empty selection at the very end turns the replacement into an append.
  pText->SendMessage(EM_SETSEL, end, end);
  pText->SendMessage(EM_REPLACESEL, FALSE, (LPARAM)(LPCSTR)line);
  ++m_nLines;
  return 0;
}

void CDialogLog::OnClose() { ShowWindow(SW_HIDE); }

CString CDialogLog::GetText() {
  CString s;
  if (CWnd* pText = GetDlgItem(IDC_LOG_TEXT)) pText->GetWindowText(s);
  return s;
}

CDialogLog* GetLogWindow() { return g_pLogWindow; }

void ShowLogWindow(bool hideOnly) {
  if (!g_pLogWindow) {
    g_pLogWindow = new CDialogLog;
    if (!g_pLogWindow->Create(IDD_DIALOG_LOG, nullptr)) {
      // The pointer is reset after a failed creation, so the next call tries again.
      delete g_pLogWindow;
      g_pLogWindow = nullptr;
      return;
    }
  }
  if (!g_pLogWindow->GetSafeHwnd()) return;
  // A visible window is hidden even with hideOnly false, so repeated calls switch it on and off.
  if (!hideOnly && !g_pLogWindow->IsWindowVisible())
    ::SetWindowPos(g_pLogWindow->m_hWnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  else
    g_pLogWindow->ShowWindow(SW_HIDE);
}

void DestroyLogWindow() {
  if (!g_pLogWindow) return;
  // The handler is withdrawn first, so that new log calls are not routed to an object about to be
  // deleted.
  if (dealboard::LogHandler() == g_pLogWindow) dealboard::SetLogHandler(nullptr);
  if (g_pLogWindow->GetSafeHwnd()) g_pLogWindow->DestroyWindow();
  delete g_pLogWindow;
  g_pLogWindow = nullptr;
}
