// The notice thread and the calls that start it or give its window a new text.
#include "dialogs/notice/NoticeThread.h"

#include <algorithm>
#include <mutex>

#include "dialogs/notice/ThreadSlot.h"
#include "info/notice/DlgPrompt.h"

namespace {
// The slot's lock also guards the last text given.
kr::quote::notice::ThreadSlot& g_slot = *new kr::quote::notice::ThreadSlot;
CString& g_strText = *new CString;
CWnd* g_pMainWnd = nullptr;
bool g_bMainTaken = false;

}  // namespace

// At (0, 0) in its outer size, then centred on the screen.
void PlaceNoticeCentred(HWND h, int cx, int cy) {
  ::MoveWindow(h, 0, 0, cx, cy, TRUE);
  const int sx = ::GetSystemMetrics(SM_CXSCREEN), sy = ::GetSystemMetrics(SM_CYSCREEN);
  ::SetWindowPos(h, nullptr, std::max(0, (sx - cx) / 2), std::max(0, (sy - cy) / 2), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

IMPLEMENT_DYNCREATE(COpenPromptThread, CWinThread)

// Deleted by whoever waits for its end, not by the thread itself.
COpenPromptThread::COpenPromptThread() { m_bAutoDelete = FALSE; }

COpenPromptThread::~COpenPromptThread() { g_slot.Forget(this); }

int COpenPromptThread::ExitInstance() {
  g_slot.Exited(this);
  return CWinThread::ExitInstance();
}

BOOL COpenPromptThread::InitInstance() {
  CString text;
  int cx, cy;
  {
    std::lock_guard<std::mutex> lock(g_slot.lock);
    text = g_strText.IsEmpty() ? m_strText : g_strText;
    cx = m_cx;
    cy = m_cy;
  }
  // Neither text nor address: the window does not show itself.
  if (text.IsEmpty()) return FALSE;
  new CDlgPrompt(nullptr, text, &m_pNoticeWnd);
  CDlgPrompt* wnd = m_pNoticeWnd;
  if (!wnd) return FALSE;
  m_pMainWnd = wnd;
  PlaceNoticeCentred(wnd->GetSafeHwnd(), cx, cy);
  wnd->ShowWindow(SW_SHOW);
  std::lock_guard<std::mutex> lock(g_slot.lock);
  g_slot.window = wnd->GetSafeHwnd();
  // A notice given while the window was being made.
  if (g_strText != text) wnd->ShowText(g_strText);
  return TRUE;
}

void ShowNoticeWindow(LPCSTR text, int flag, int cx, int cy) {
  if (!g_bMainTaken) {
    g_bMainTaken = true;
    g_pMainWnd = AfxGetMainWnd();
  }
  const CString shown = text ? text : "";
  const int outerX = cx + 2 * ::GetSystemMetrics(SM_CXBORDER);
  const int outerY = cy + ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYBORDER);
  HWND window = nullptr;
  g_slot.ReapEnded();
  {
    std::lock_guard<std::mutex> lock(g_slot.lock);
    g_strText = shown;
    if (!g_slot.thread) {
      g_slot.ended = false;
      auto* thread = static_cast<COpenPromptThread*>(
          AfxBeginThread(RUNTIME_CLASS(COpenPromptThread), THREAD_PRIORITY_HIGHEST, 0, CREATE_SUSPENDED));
      if (!thread) return;
      thread->m_nFlag = flag;
      thread->m_strText = shown;
      thread->m_cx = outerX;
      thread->m_cy = outerY;
      g_slot.thread = thread;
      thread->ResumeThread();
      return;
    }
    window = g_slot.window;
  }
  // Still starting: it takes the stored text.
  if (!window || !::IsWindow(window)) return;
  // The window's own thread shows it, from a copy of its own.
  auto* copy = new CString(shown);
  if (!::PostMessageA(window, CDlgPrompt::kMsgShowText, MAKEWPARAM(outerX, outerY), (LPARAM)copy)) delete copy;
}

void EndNoticeThread() { g_slot.End(); }

void ShowNotice(LPCSTR text) { ShowNoticeWindow(text, 1, 640, 480); }

void ShowNoticeSized(LPCSTR text, int cx, int cy) { ShowNoticeWindow(text, 1, cx, cy); }

HWND CurrentNoticeWindow() { return g_slot.Window(); }

CString CurrentNoticeText() {
  std::lock_guard<std::mutex> lock(g_slot.lock);
  return g_strText;
}
