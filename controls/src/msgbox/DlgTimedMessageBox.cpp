// CDlgTimedMessageBox: a thread timer, once a second inside the box's own loop, rewrites
// the countdown and ends the box when the time is over.
#include <cstring>

#include "DlgTimedMessageBox.h"

namespace {

// The box whose MessageBoxA is about to make its window on this thread. The box is the
// first dialog that call creates: nothing else runs before its window exists.
thread_local CDlgTimedMessageBox* t_awaiting = nullptr;

LRESULT CALLBACK WatchCreation(int code, WPARAM w, LPARAM l) {
  if (code == HCBT_CREATEWND && t_awaiting) {
    char cls[260] = "";
    GetClassNameA((HWND)w, cls, sizeof cls);
    if (strcmp(cls, "#32770") == 0) {
      t_awaiting->m_hMade = (HWND)w;
      t_awaiting = nullptr;
    }
  }
  return CallNextHookEx(nullptr, code, w, l);
}

// Its chain of parents and owners reaches the owner (or the owner's top-level window,
// which is what a message box of a child window is owned by).
bool BelongsTo(HWND h, HWND owner) {
  if (!owner) return true;
  HWND root = GetAncestor(owner, GA_ROOT);
  for (HWND p = GetParent(h); p; p = GetParent(p))
    if (p == owner || p == root) return true;
  return false;
}

}  // namespace

UINT CDlgTimedMessageBox::TimedMessageBox(UINT nType, LPCSTR lpszText, LPCSTR lpszCaption, DWORD dwTimeout,
                                          UINT nCmdId, LPCSTR lpszCountdown, HWND hOwner, BOOL* pbNotTimedOut) {
  CDlgTimedMessageBox box(nType, lpszText, lpszCaption, dwTimeout, nCmdId, lpszCountdown, hOwner);
  return box.ShowMessageBox(pbNotTimedOut);
}

CDlgTimedMessageBox::CDlgTimedMessageBox(UINT nType, LPCSTR lpszText, LPCSTR lpszCaption, DWORD dwTimeout,
                                         UINT nCmdId, LPCSTR lpszCountdown, HWND hOwner)
    : m_hParent(hOwner),
      m_strMessage(lpszText ? lpszText : ""),
      m_strCountdownFormat(lpszCountdown ? lpszCountdown : ""),
      m_strTitle(lpszCaption ? lpszCaption : ""),
      m_nType(nType),
      m_dwMax(dwTimeout - 1),
      m_nCmdId(nCmdId) {
  if (!m_hParent) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd) m_hParent = app->m_pMainWnd->GetSafeHwnd();
  }
}

CString CDlgTimedMessageBox::Countdown(DWORD seconds) const {
  CString s;
  if (!m_strCountdownFormat.IsEmpty()) s.Format(m_strCountdownFormat, (unsigned)seconds);
  return s;
}

UINT CDlgTimedMessageBox::ShowMessageBox(BOOL* pbNotTimedOut) {
  // No time-out: a plain box, without a countdown that could never reach 0.
  bool timed = m_dwMax != 0xFFFFFFFFu;
  HHOOK watch = nullptr;
  if (timed) {
    t_awaiting = this;
    watch = SetWindowsHookExA(WH_CBT, WatchCreation, nullptr, GetCurrentThreadId());
    m_sectMap.Lock();
    m_idTimer = SetTimer(nullptr, 0, 1000, GlobalTimerProc);
    if (m_idTimer) m_mapTimerIdToClassMe.SetAt((void*)m_idTimer, this);
    m_sectMap.Unlock();
  }
  m_bRunning = TRUE;
  m_dwStarted = GetTickCount();
  m_strShown = m_strMessage + (timed ? Countdown((m_dwMax + 1) / 1000) : CString());
  UINT result = (UINT)MessageBoxA(m_hParent, m_strShown, m_strTitle, m_nType);
  if (watch) UnhookWindowsHookEx(watch);
  if (t_awaiting == this) t_awaiting = nullptr;
  m_bRunning = FALSE;
  m_sectMap.Lock();
  if (m_idTimer) {
    KillTimer(nullptr, m_idTimer);
    m_mapTimerIdToClassMe.RemoveKey((void*)m_idTimer);
    m_idTimer = 0;
  }
  m_sectMap.Unlock();
  if (pbNotTimedOut) *pbNotTimedOut = m_bTimedOut ? 0 : 1;
  return result;
}

void CDlgTimedMessageBox::GetWindowHandles() {
  if (!m_hMsgBox) {
    HWND h = m_hMade;
    char text[1024] = "";
    if (!h || !IsWindow(h)) return;
    GetWindowTextA(h, text, sizeof text);
    if (!IsWindowVisible(h) || !BelongsTo(h, m_hParent) || m_strTitle.CompareNoCase(text) != 0) return;
    m_hMsgBox = h;
  }
  if (m_hStaticText) return;
  for (HWND c = GetWindow(m_hMsgBox, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    char cls[260] = "", text[4096] = "";
    GetClassNameA(c, cls, sizeof cls);
    GetWindowTextA(c, text, sizeof text);
    if (GetDlgCtrlID(c) > 9 && CString(cls).CompareNoCase("STATIC") == 0 && m_strShown.CompareNoCase(text) == 0) {
      m_hStaticText = c;
      return;
    }
  }
}

void CDlgTimedMessageBox::LocalTimerProc() {
  if (!m_bRunning) return;
  GetWindowHandles();
  if (!m_hMsgBox || !m_hStaticText) return;
  DWORD elapsed = GetTickCount() - m_dwStarted;
  if (elapsed >= m_dwMax) {
    m_bTimedOut = TRUE;
    PostMessageA(m_hMsgBox, WM_COMMAND, m_nCmdId, 0);
    return;
  }
  m_strShown = m_strMessage + Countdown((m_dwMax - elapsed + 100) / 1000);
  SetWindowTextA(m_hStaticText, m_strShown);
}

void CALLBACK CDlgTimedMessageBox::GlobalTimerProc(HWND, UINT, UINT_PTR idEvent, DWORD) {
  void* found = nullptr;
  m_sectMap.Lock();
  m_mapTimerIdToClassMe.Lookup((void*)idEvent, found);
  m_sectMap.Unlock();
  if (found) static_cast<CDlgTimedMessageBox*>(found)->LocalTimerProc();
}
