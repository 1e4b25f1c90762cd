// The workspace frame's own keystrokes: characters open the keyboard finder, keys go to
// the page.
#include <KqBaseMainFrame.h>
#include <evalcore/records.h>

#include "app/bindings/ApiCompile.h"
#include "frame/KqChildFrame.h"
#include "frame/keys/KeyboardWizard.h"
#include "pages/ViewCutPage.h"

namespace {
bool Held(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }
}  // namespace

void CKqChildFrame::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == ' ') return;
  // Another window swallowed this character's key already.
  if (g_bNotOpenKeyboard) {
    g_bNotOpenKeyboard = 0;
    return;
  }
  const bool alt = Held(VK_MENU), shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL);
  if (alt) {
    CWnd* main = AfxGetMainWnd();
    CMenu* menu = main ? main->GetMenu() : nullptr;
    SendMessage(WM_MENUCHAR, MAKEWPARAM(nChar, MF_POPUP), (LPARAM)(menu ? menu->GetSafeHmenu() : nullptr));
    return;
  }
  if (shift || ctrl) return;
  for (UINT c : {13u, 8u, 27u, 9u, 16u, (UINT)'*', (UINT)'/', (UINT)'+', (UINT)'-', (UINT)'.'})
    if (nChar == c) return;
  if (!g_pApiCompile) return;
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = WM_CHAR;
  msg.wParam = nChar;
  msg.lParam = MAKELPARAM(nRepCnt, nFlags);
  OpenKeyboardWizardOnKey(this, &msg);
}

void CKqChildFrame::OnKeyDown(UINT nChar, UINT, UINT) {
  // A page hands the frame the keys it does not take (modified F1, F2): one that comes back
  // while the page has it stops here.
  static bool passing = false;
  if (passing) return;
  CViewCutPage* page = GetActiveCutPageView();
  if (!page || !::IsWindow(page->GetSafeHwnd())) return;
  const MSG* current = GetCurrentMessage();
  if (current && current->lParam == (LPARAM)page) return;
  SetActCutView(page, 0);
  page->SetFocus();
  passing = true;
  page->SendMessage(WM_KEYDOWN, nChar, (LPARAM)0xFFFF0000);
  passing = false;
  if (nChar == VK_RETURN) CKqBaseMainFrame::EmptyInputBuffer();
}
