/*
 * Shows web notices in a browser window that lives on a thread of its own. OpenNoticeAsync starts
 * that thread with the first text; while the window stands, later texts are posted to it as heap
 * strings. The threads meet in g_slot, and the code here that touches its fields holds its lock:
 * InitInstance publishes the window handle, OnDestroy withdraws it. A hook installed during static
 * initialisation feeds the same path with the welcome page received from the server.
 */
#include "info/notice/NoticeDlg.h"

#include <mutex>

#include <ExtendsManager.h>
#include <KqFilePath.h>
#include <strings.h>

#include <cstring>
#include <string>

#include "kr/paths.h"

#include "dialogs/notice/ThreadSlot.h"
#include "html/manview/KqHtmlManView.h"
#include "net/CommDispatch.h"
#include "info/notice/NoticeParts.h"
#include "info/notice/NoticeText.h"

using namespace kr::quote::notice;

namespace {
// Allocated and never deleted, so no static destructor can take the lock away from a thread that
// still runs at exit.
kr::quote::notice::ThreadSlot& g_slot = *new kr::quote::notice::ThreadSlot;
CWnd* g_pMainWnd = nullptr;
bool g_bMainTaken = false;
}  // namespace

IMPLEMENT_DYNAMIC(CNoticeDlg, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CNoticeDlg, CZetBaseDialog)
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_DESTROY()
  ON_MESSAGE(CNoticeDlg::kMsgShowNotice, &CNoticeDlg::OnShowNoticeMessage)
END_MESSAGE_MAP()

CNoticeDlg::CNoticeDlg(CWnd* pParent, LPCSTR pszText, CNoticeDlg** pSlot, BYTE cFlag)
    : m_strText(FillCreationPlaceholders(pszText ? pszText : "")), m_cFlag(cFlag), m_pSlot(pSlot) {
  // InitInstance ignores the result of new and looks only at this slot, so a failed Create has to
  // leave it null.
  if (m_pSlot) {
    *m_pSlot = this;
    SetThisParam(m_pSlot);
  }
  if (!Create(IDD, pParent) && m_pSlot) *m_pSlot = nullptr;
}

BOOL CNoticeDlg::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  ShowNotice(m_strText);
  return TRUE;
}

void CNoticeDlg::ShowNotice(const CString& text) {
  // When called from OnInitDialog, text refers to m_strText itself, so from here on it reads as
  // the filled-in version too.
  m_strText = FillShowPlaceholders(text);
  const int kind = ClassifyNoticeText(m_strText, true);
  // Plain text is stored but not displayed; the window stays as it was.
  if (kind == kPlainText) return;
  NoticeFields fields;
  if (!NavigateNoticePage(this, kBrowserId, m_strText, kind, '|', &m_pBrowser, &m_strAddress, &fields)) return;
  CRect client;
  GetClientRect(&client);
  m_pBrowser->MoveWindow(client);
  // The welcome page has its own size; any other page the usual one.
  const bool welcome = text.Find("welcome.htm") >= 0;
  // Width and height are defaulted separately: a page giving width 500 and height -1 becomes 500 x
  // 480, or 500 x 600 for the welcome page.
  if (fields.width == -1) fields.width = welcome ? 800 : 640;
  if (fields.height == -1) fields.height = welcome ? 600 : 480;
  CRect rc;
  GetWindowRect(&rc);
  if (fields.width != rc.Width()) {
    SetWindowPos(nullptr, rc.left, rc.top, fields.width, fields.height, SWP_NOACTIVATE | SWP_NOZORDER);
    // Just behind the main window, so it does not take the user's place there.
    CWnd* main = g_pMainWnd;
    if (main && ::IsWindow(main->GetSafeHwnd()))
      ::SetWindowPos(m_hWnd, main->GetSafeHwnd(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    CenterWindow();
  }
  SetWindowText(fields.caption.IsEmpty() ? CString("提示") : fields.caption);
  // Shown only now, with page, size and caption in place, so a notice that fails earlier never
  // brings up an empty window.
  CZetBaseDialog::ShowWindow(SW_SHOW);
  UpdateWindow();
  RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
}

LRESULT CNoticeDlg::OnShowNoticeMessage(WPARAM, LPARAM lParam) {
  auto* text = reinterpret_cast<CString*>(lParam);
  if (text) ShowNotice(*text);
  // The message carries ownership of the string; deleting null does nothing.
  delete text;
  return 0;
}

void CNoticeDlg::OnSize(UINT nType, int cx, int cy) {
  CZetBaseDialog::OnSize(nType, cx, cy);
  // WM_SIZE also arrives while the window is being created, before there is a browser.
  if (m_pBrowser && ::IsWindow(m_pBrowser->GetSafeHwnd())) m_pBrowser->MoveWindow(0, 0, cx, cy);
}

BOOL CNoticeDlg::OnEraseBkgnd(CDC* pDC) { return m_pBrowser ? TRUE : CZetBaseDialog::OnEraseBkgnd(pDC); }

void CNoticeDlg::OnDestroy() {
  {
    // The handle is withdrawn first. OpenNoticeAsync posts under this same lock, so after this
    // block it can add no more texts, and the clean-up below catches those already queued.
    std::lock_guard<std::mutex> lock(g_slot.lock);
    if (g_slot.window == m_hWnd) g_slot.window = nullptr;
  }
  // Notices posted while the window went: their copies are freed here.
  FreePostedTexts(m_hWnd, kMsgShowNotice);
  CZetBaseDialog::OnDestroy();
}

void CNoticeDlg::OnCancel() { CloseNoticeWindow(this, m_pSlot != nullptr); }

void CNoticeDlg::PostNcDestroy() {
  m_pBrowser = nullptr;
  CZetBaseDialog::PostNcDestroy();
}

// ---- the notice thread -----------------------------------------------------------------

IMPLEMENT_DYNCREATE(COpenNoticeThread, CWinThread)

// Deleted by whoever waits for its end, not by the thread itself.
COpenNoticeThread::COpenNoticeThread() { m_bAutoDelete = FALSE; }

COpenNoticeThread::~COpenNoticeThread() { g_slot.Forget(this); }

BOOL COpenNoticeThread::InitInstance() {
  // The window stores itself in m_pNotice; a null there means creation failed, and returning FALSE
  // ends the thread.
  new CNoticeDlg(nullptr, m_strText, &m_pNotice, m_cFlag);
  if (!m_pNotice) return FALSE;
  // MFC ends a thread's message loop when its main window is destroyed, so closing the notice also
  // ends the thread.
  m_pMainWnd = m_pNotice;
  std::lock_guard<std::mutex> lock(g_slot.lock);
  g_slot.window = m_pNotice->GetSafeHwnd();
  return TRUE;
}

int COpenNoticeThread::ExitInstance() {
  g_slot.Exited(this);
  m_pMainWnd = nullptr;
  return CWinThread::ExitInstance();
}

void OpenNoticeAsync(LPCSTR pszText, int) {
  // Fetched once, on the caller's thread: AfxGetMainWnd answers for the calling thread, and on the
  // notice thread it would give the notice itself.
  if (!g_bMainTaken) {
    g_bMainTaken = true;
    g_pMainWnd = AfxGetMainWnd();
  }
  const CString text = pszText ? pszText : "";
  g_slot.ReapEnded();
  std::lock_guard<std::mutex> lock(g_slot.lock);
  if (!g_slot.thread) {
    // Started suspended so that m_strText is in place before InitInstance reads it. InitInstance
    // also needs the lock held here, so it cannot publish its window before the slot is filled.
    auto* thread = static_cast<COpenNoticeThread*>(
        AfxBeginThread(RUNTIME_CLASS(COpenNoticeThread), THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED));
    if (!thread) return;
    thread->m_strText = text;
    g_slot.thread = thread;
    g_slot.ended = false;
    thread->ResumeThread();
    return;
  }
  // A thread still making its window, or one whose window went: nothing to show it in.
  if (!g_slot.window) return;
  auto* copy = new CString(text);
  // After a successful post the window owns the copy; if the post fails, nobody else would free
  // it.
  if (!::PostMessageA(g_slot.window, CNoticeDlg::kMsgShowNotice, 0, (LPARAM)copy)) delete copy;
}

HWND CurrentWebNoticeWindow() { return g_slot.Window(); }

void EndWebNoticeThread() { g_slot.End(); }

namespace {
// The welcome page the server sent is kept in the html folder and opens there as the system
// announcement; "alt.xml" reloads the extended attributes.
void OnNamedFile(const char* baseName, const BYTE* answer, DWORD length) {
  if (!baseName) return;
  if (strcasecmp(baseName, "alt.xml") == 0) {
    g_extendManager.LoadExtendAttribute();
    return;
  }
  CString path = CKqFilePath::GetPath(15) + "welcome.htm";
  // The file answer: its length at 416, its bytes from 420.
  int32_t n = -1;
  // A short answer leaves n at -1, which skips the writing and opens the page already on disk.
  if (answer && length >= 420) std::memcpy(&n, answer + 416, sizeof n);
  // Testing n first also ensures length is at least 420, so the unsigned subtraction cannot wrap.
  // An answer of 1000 bytes may hold at most 580 bytes of file.
  if (n >= 0 && (DWORD)n <= length - 420) {
    std::string native;
    if (!kr::ResolvePath(path, &native) ||
        !kr::WriteFileAtomically(native, std::string(reinterpret_cast<const char*>(answer) + 420, (size_t)n)))
      return;
  }
  // The path becomes part of a file URL, which takes forward slashes.
  path.Replace('\\', '/');
  // The two -1 fields leave the size open, and ShowNotice then uses 800 x 600 for this page.
  OpenNoticeAsync("file:///" + path + "|-1|-1|系统公告", 0);
}

// Initialising this constant installs the hook before the program's entry point runs, so no
// start-up code has to call it.
const bool g_filled = [] {
  GetCommAnswerHooks().onNamedFile = &OnNamedFile;
  return true;
}();
}  // namespace
