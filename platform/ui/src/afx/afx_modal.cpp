// The framework's modal loop on a window (RunModalLoop, EndModalLoop, the WF_ state bits)
// and the test script's answer for modal loops run on dialogs outside the dialog manager.
#include <string>

#include "afx/afxwin_ui.h"
#include "kr/uiscript.h"

namespace {

bool IsDialogWindow(HWND h) {
  char cls[16] = "";
  ::GetClassNameA(h, cls, sizeof cls);
  return std::string(cls) == "#32770";
}

std::string TitleOf(HWND h) {
  char buf[256] = "";
  ::GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// Whether the loop on h still runs: its object wants to go on and its window is there.
bool LoopGoesOn(HWND h) {
  CWnd* w = CWnd::FromHandlePermanent(h);
  return w && ::IsWindow(h) && w->ContinueModal();
}

// What is queued, the way the thread's loop handles it; false at WM_QUIT (posted again).
bool PumpQueued(HWND h) {
  MSG peek;
  for (int guard = 0; guard < 100000 && LoopGoesOn(h) && ::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE); ++guard) {
    if (!AfxPumpMessage()) {
      ::PostQuitMessage((int)AfxGetThreadState()->m_msgCur.wParam);
      return false;
    }
  }
  return true;
}

// Ends the loop the way the dialog manager cancels a dialog nobody answered.
void Cancel(HWND h) {
  CWnd* w = CWnd::FromHandlePermanent(h);
  if (!w) return;
  if (auto* d = dynamic_cast<CDialog*>(w))
    d->EndDialog(IDCANCEL);
  else
    w->EndModalLoop(IDCANCEL);
}

}  // namespace

namespace kr {

UiScript::ModalStep UiScript::AnswerModalLoop(HWND dialog) {
  std::string name = "Modal loop \"" + TitleOf(dialog) + "\"";
  CWnd* w = CWnd::FromHandlePermanent(dialog);
  if (!w) {
    if (!Headless()) return ModalStep::Wait;
    Log(name + ": not a framework window; ended");
    return ModalStep::Done;
  }
  Answer a;
  if (LoopGoesOn(dialog) && Take(Kind::Dialog, &a)) {
    if (!PumpQueued(dialog)) return ModalStep::Quit;
    if (a.act && LoopGoesOn(dialog)) a.act(dialog);
    if (!PumpQueued(dialog)) return ModalStep::Quit;
    if (LoopGoesOn(dialog)) {
      Log(name + ": still open after its script; cancelled (IDCANCEL)");
      Cancel(dialog);
    } else {
      Log(name + ": answered by the script -> " + std::to_string(w->m_nModalResult));
    }
    return ModalStep::Done;
  }
  if (!Headless()) return ModalStep::Wait;
  if (!PumpQueued(dialog)) return ModalStep::Quit;
  if (LoopGoesOn(dialog)) {
    Log(name + ": no script answer; cancelled (IDCANCEL)");
    Cancel(dialog);
  }
  return ModalStep::Done;
}

}  // namespace kr

BOOL CWnd::ContinueModal() { return (m_nFlags & WF_CONTINUEMODAL) != 0; }

void CWnd::EndModalLoop(int nResult) {
  m_nModalResult = nResult;
  if (m_nFlags & WF_CONTINUEMODAL) {
    m_nFlags &= ~(DWORD)WF_CONTINUEMODAL;
    // The loop may be waiting: a message lets it look again.
    ::PostMessageA(m_hWnd, WM_NULL, 0, 0);
  }
}

int CWnd::RunModalLoop(DWORD dwFlags) {
  HWND self = m_hWnd;
  bool showOnIdle = (dwFlags & MLF_SHOWONIDLE) && !(GetStyle() & WS_VISIBLE);
  HWND parent = ::GetParent(self);
  m_nFlags |= WF_MODALLOOP | WF_CONTINUEMODAL;
  bool dialog = IsDialogWindow(self), asked = false;
  bool idle = true;
  LONG idleCount = 0;
  auto show = [&] {
    ShowWindow(SW_SHOWNORMAL);
    UpdateWindow();
    showOnIdle = false;
  };
  auto leave = [&](int result) {
    m_nFlags &= ~(DWORD)(WF_MODALLOOP | WF_CONTINUEMODAL);
    return result;
  };
  MSG peek;
  for (;;) {
    while (idle && !::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
      if (showOnIdle) show();
      // The script answers a dialog once it is up, before the loop would wait for a person.
      // Without a script the loop is the program's own (a main dialog waiting on its
      // workers' posted messages), so it runs as it would on a display.
      if (dialog && !asked && kr::UiScript::Installed()) {
        asked = true;
        switch (kr::UiScript::AnswerModalLoop(self)) {
          case kr::UiScript::ModalStep::Quit: return leave(-1);
          case kr::UiScript::ModalStep::Done: return leave(m_nModalResult);
          case kr::UiScript::ModalStep::Wait: break;
        }
        if (!ContinueModal() || !::IsWindow(self)) return leave(m_nModalResult);
      }
      if (!(dwFlags & MLF_NOIDLEMSG) && parent && idleCount == 0)
        ::SendMessageA(parent, WM_ENTERIDLE, MSGF_DIALOGBOX, (LPARAM)self);
      if ((dwFlags & MLF_NOKICKIDLE) || !::SendMessageA(self, WM_KICKIDLE, MSGF_DIALOGBOX, idleCount++)) idle = false;
    }
    do {
      if (!AfxPumpMessage()) {
        ::PostQuitMessage((int)AfxGetThreadState()->m_msgCur.wParam);
        return leave(-1);
      }
      const MSG& cur = AfxGetThreadState()->m_msgCur;
      if (showOnIdle && (cur.message == 0x0118 /* WM_SYSTIMER */ || cur.message == WM_SYSKEYDOWN)) show();
      if (!::IsWindow(self) || !ContinueModal()) return leave(m_nModalResult);
      CWinThread* t = AfxGetThread();
      if (t ? t->IsIdleMessage(&AfxGetThreadState()->m_msgCur) : kr::afx::IsIdleMessageRule(&cur)) {
        idle = true;
        idleCount = 0;
      }
    } while (::PeekMessageA(&peek, nullptr, 0, 0, PM_NOREMOVE));
  }
}
