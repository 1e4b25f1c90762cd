// WM_ACTIVATETOPLEVEL: a top-level frame and every window inside it learn that activation
// moved to or from another top-level window (not between windows of the same one), so
// that frames can update their bars and floating palettes once.
#include "afx/afxwin_ui.h"

namespace kr::afx {

void NotifyTopLevelActivation(CWnd* wnd, WPARAM wParam, LPARAM lParam) {
  HWND self = wnd->m_hWnd;
  if (!self || (::GetWindowLongA(self, GWL_STYLE) & WS_CHILD) || !wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return;
  HWND other = reinterpret_cast<HWND>(lParam);
  HWND mine = ::GetAncestor(self, GA_ROOTOWNER);
  HWND theirs = other ? ::GetAncestor(other, GA_ROOTOWNER) : nullptr;
  if (other && theirs == mine) return;
  // wParam: the WA_* state; lParam: {activated, the other window's thread}.
  DWORD info[2] = {LOWORD(wParam) != WA_INACTIVE ? 1u : 0u,
                   other ? ::GetWindowThreadProcessId(other, nullptr) : 0u};
  wnd->SendMessage(WM_ACTIVATETOPLEVEL, wParam, reinterpret_cast<LPARAM>(info));
  wnd->SendMessageToDescendants(WM_ACTIVATETOPLEVEL, wParam, reinterpret_cast<LPARAM>(info), TRUE, TRUE);
}

}  // namespace kr::afx
