// The in-place label editor of the tree and list views: an "Edit" that ends on Enter, Esc
// or losing the focus.
#include "ctl_internal.h"

namespace kr::ui::ctl {

const char kLabelEditClass[] = "KrLabelEdit";

namespace {

// Enter and Esc end the edit (Esc cancels it) instead of reaching the edit.
LRESULT KeyDown(HWND h, WPARAM vk, LPARAM l) {
  if (vk != VK_RETURN && vk != VK_ESCAPE) return EditProc(h, WM_KEYDOWN, vk, l);
  SendMessageA(GetParent(h), kEndLabelEdit, vk == VK_ESCAPE, 0);
  return 0;
}

// Their characters are not typed.
LRESULT Char(HWND h, WPARAM c, LPARAM l) {
  if (c == '\r' || c == 0x1B || c == '\n') return 0;
  return EditProc(h, WM_CHAR, c, l);
}

LRESULT KillFocus(HWND h, WPARAM w, LPARAM l) {
  HWND owner = GetParent(h);
  LRESULT r = EditProc(h, WM_KILLFOCUS, w, l);
  if (IsWindow(owner)) SendMessageA(owner, kEndLabelEdit, FALSE, 0);
  return r;
}

}  // namespace

LRESULT CALLBACK LabelEditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_GETDLGCODE: return EditProc(h, m, w, l) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN: return KeyDown(h, w, l);
    case WM_CHAR: return Char(h, w, l);
    case WM_KILLFOCUS: return KillFocus(h, w, l);
    default: return EditProc(h, m, w, l);
  }
}

HWND CreateLabelEdit(HWND owner, RECT rc, const std::string& text, HFONT font) {
  HWND e = CreateWindowExA(0, kLabelEditClass, "", WS_CHILD | WS_BORDER | ES_AUTOHSCROLL, rc.left, rc.top,
                           rc.right - rc.left, rc.bottom - rc.top, owner, (HMENU)1, nullptr, nullptr);
  if (!e) return nullptr;
  if (font) SendMessageA(e, WM_SETFONT, (WPARAM)font, 0);
  SetWindowTextA(e, text.c_str());
  SendMessageA(e, EM_SETSEL, 0, -1);
  ShowWindow(e, SW_SHOW);
  SetFocus(e);
  return e;
}

}  // namespace kr::ui::ctl
