// The in-place label editor of the tree and list views: an "Edit" that ends on Enter, Esc
// or losing the focus.
#include "ctl_internal.h"

namespace kr::ui::ctl {

const char kLabelEditClass[] = "KrLabelEdit";

LRESULT CALLBACK LabelEditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  HWND owner = GetParent(h);
  switch (m) {
    case WM_GETDLGCODE: return EditProc(h, m, w, l) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (w == VK_RETURN || w == VK_ESCAPE) {
        SendMessageA(owner, kEndLabelEdit, w == VK_ESCAPE, 0);
        return 0;
      }
      return EditProc(h, m, w, l);
    case WM_CHAR:
      if (w == '\r' || w == 0x1B || w == '\n') return 0;
      return EditProc(h, m, w, l);
    case WM_KILLFOCUS: {
      LRESULT r = EditProc(h, m, w, l);
      if (IsWindow(owner)) SendMessageA(owner, kEndLabelEdit, FALSE, 0);
      return r;
    }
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
