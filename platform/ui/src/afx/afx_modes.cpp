// The thread's frame list and the small helpers frames call around clicks and captions.
#include <cstring>
#include <string>

#include "afx/afxwin_ui.h"

CFrameWnd* CFrameWndList::GetNext(CFrameWnd* pFrame) const { return pFrame ? pFrame->m_pNextFrameWnd : nullptr; }

void CFrameWndList::AddHead(CFrameWnd* pFrame) {
  pFrame->m_pNextFrameWnd = m_pHead;
  m_pHead = pFrame;
}

BOOL CFrameWndList::Remove(CFrameWnd* pFrame) {
  for (CFrameWnd** link = &m_pHead; *link; link = &(*link)->m_pNextFrameWnd) {
    if (*link != pFrame) continue;
    *link = pFrame->m_pNextFrameWnd;
    pFrame->m_pNextFrameWnd = nullptr;
    return TRUE;
  }
  return FALSE;
}

AFX_MODULE_THREAD_STATE* AfxGetModuleThreadState() {
  // Kept past the thread's end: a frame deleted later still leaves the list it joined.
  thread_local AFX_MODULE_THREAD_STATE* state = new AFX_MODULE_THREAD_STATE;
  return state;
}

namespace {
bool IsClass(HWND h, const char* cls) {
  char name[16] = {};
  return h && ::GetClassNameA(h, name, sizeof name) && ::lstrcmpiA(name, cls) == 0;
}
bool IsComboBox(HWND h) { return IsClass(h, "ComboBox"); }
}  // namespace

void AfxCancelModes(HWND hWndRcvr) {
  HWND capture = ::GetCapture();
  if (capture && capture != hWndRcvr) ::SendMessageA(capture, WM_CANCELMODE, 0, 0);
  // A combo box's own edit has the focus while its list is dropped.
  HWND focus = ::GetFocus();
  HWND combo = IsComboBox(focus) ? focus : focus && IsComboBox(::GetParent(focus)) ? ::GetParent(focus) : nullptr;
  // A click in the dropped list (a popup of class "ComboLBox") is the combo box's own.
  bool own = combo && (combo == hWndRcvr || ::IsChild(combo, hWndRcvr) || IsClass(hWndRcvr, "ComboLBox"));
  if (combo && !own && ::SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0))
    ::SendMessageA(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

void AfxSetWindowText(HWND hWndCtrl, LPCTSTR lpszNew) {
  if (!hWndCtrl) return;
  const char* text = lpszNew ? lpszNew : "";
  size_t len = strlen(text);
  int have = ::GetWindowTextLengthA(hWndCtrl);
  if (have >= 0 && (size_t)have == len) {
    std::string old((size_t)have + 1, '\0');
    ::GetWindowTextA(hWndCtrl, old.data(), have + 1);
    if (memcmp(old.data(), text, len) == 0) return;
  }
  ::SetWindowTextA(hWndCtrl, text);
}
