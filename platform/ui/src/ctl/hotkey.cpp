// "msctls_hotkey32": one key and its modifiers. A key pressed with the modifiers held
// becomes the value, Backspace alone clears it; the parent hears EN_CHANGE each time.
#include <string>

#include "ctl_internal.h"
#include "kr/ui_internal.h"
#include "win/commctrl_hotkey.h"

namespace kr::ui::ctl {
namespace {

// Holds one virtual key and a set of HOTKEYF flags, and turns them into text for painting and for
// WM_GETTEXT. Key presses and HKM_SETHOTKEY both end in SetValue, which applies the rules from
// HKM_SETRULES, stores the pair and repaints; only key presses make it tell the parent. The rules
// are applied as a value is set, so changing them leaves the current value alone.
struct HotKeyState {
  BYTE vk = 0, mods = 0;
  WORD invalid = 0, fallback = 0;  // HKM_SETRULES
  HFONT font = nullptr;
  bool focus = false;
};

BYTE HeldModifiers() {
  // GetKeyState has its high bit set while a key is down, which makes the result negative.
  BYTE m = 0;
  if (GetKeyState(VK_SHIFT) < 0) m |= HOTKEYF_SHIFT;
  if (GetKeyState(VK_CONTROL) < 0) m |= HOTKEYF_CONTROL;
  if (GetKeyState(VK_MENU) < 0) m |= HOTKEYF_ALT;
  return m;
}

// Turns the held modifiers into the single HKCOMB bit that stands for exactly that combination, so
// it can be tested against the invalid mask. HOTKEYF_EXT is masked off first, as it is no
// modifier.
WORD CombinationBit(BYTE mods) {
  switch (mods & (HOTKEYF_SHIFT | HOTKEYF_CONTROL | HOTKEYF_ALT)) {
    case 0: return HKCOMB_NONE;
    case HOTKEYF_SHIFT: return HKCOMB_S;
    case HOTKEYF_CONTROL: return HKCOMB_C;
    case HOTKEYF_ALT: return HKCOMB_A;
    case HOTKEYF_SHIFT | HOTKEYF_CONTROL: return HKCOMB_SC;
    case HOTKEYF_SHIFT | HOTKEYF_ALT: return HKCOMB_SA;
    case HOTKEYF_CONTROL | HOTKEYF_ALT: return HKCOMB_CA;
    default: return HKCOMB_SCA;
  }
}

std::string KeyName(BYTE vk) {
  // The function key codes run on without a gap up to F24: VK_F5 is VK_F1 + 4, so it gives "F5".
  if (vk >= VK_F1 && vk <= VK_F1 + 23) return "F" + std::to_string(vk - VK_F1 + 1);
  // For digits and letters the virtual key code is the ASCII code of the character, in upper case.
  if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return std::string(1, (char)vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return "Num " + std::to_string(vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return "Space";
    case VK_TAB: return "Tab";
    case VK_RETURN: return "Enter";
    case VK_ESCAPE: return "Esc";
    case VK_INSERT: return "Insert";
    case VK_DELETE: return "Delete";
    case VK_HOME: return "Home";
    case VK_END: return "End";
    case VK_PRIOR: return "Page Up";
    case VK_NEXT: return "Page Down";
    case VK_LEFT: return "Left";
    case VK_RIGHT: return "Right";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    default: {
      char buf[8];
      snprintf(buf, sizeof buf, "0x%02X", vk);
      return buf;
    }
  }
}

}  // namespace

// "Ctrl + Shift + F5"; "无" for no key.
std::string HotKeyText(BYTE vk, BYTE mods) {
  std::string s;
  if (mods & HOTKEYF_CONTROL) s += "Ctrl + ";
  if (mods & HOTKEYF_SHIFT) s += "Shift + ";
  if (mods & HOTKEYF_ALT) s += "Alt + ";
  // Modifiers without a key keep their trailing plus sign, as in "Ctrl + ".
  if (!vk) return s.empty() ? "\xce\xde" : s;
  return s + KeyName(vk);
}

namespace {

void SetValue(HWND h, HotKeyState* st, BYTE vk, BYTE mods, bool tell) {
  // A refused combination loses its Shift, Ctrl and Alt and takes the fallback's flags; only
  // HOTKEYF_EXT survives. With HKCOMB_S invalid and a fallback of Ctrl and Alt, Shift + F5 becomes
  // Ctrl + Alt + F5. The fallback is not checked against the rules, and an empty key skips them.
  if (vk && st->invalid & CombinationBit(mods)) mods = (BYTE)((mods & HOTKEYF_EXT) | st->fallback);
  st->vk = vk;
  st->mods = mods;
  InvalidateRect(h, nullptr, TRUE);
  if (tell) NotifyCommand(h, EN_CHANGE);
}

bool IsModifierKey(UINT vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_LSHIFT || vk == VK_RSHIFT ||
         vk == VK_LCONTROL || vk == VK_RCONTROL || vk == VK_LMENU || vk == VK_RMENU;
}

}  // namespace

LRESULT CALLBACK HotKeyProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<HotKeyState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case HKM_SETHOTKEY: SetValue(h, st, LOBYTE(LOWORD(w)), HIBYTE(LOWORD(w)), false); return 0;
    case HKM_GETHOTKEY: return MAKEWORD(st->vk, st->mods);
    case HKM_SETRULES:
      st->invalid = (WORD)w;
      st->fallback = LOWORD(l);
      return 0;
    // In a dialog this keeps the arrow keys coming here instead of moving the focus.
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: SetFocus(h); return 0;
    case WM_KEYDOWN:
    // Keys pressed with Alt arrive as WM_SYSKEYDOWN. Handling them here keeps them from
    // DefWindowProc, so Alt + F4 becomes a value and does not close the window.
    case WM_SYSKEYDOWN: {
      if (IsModifierKey((UINT)w)) return 0;
      const BYTE mods = HeldModifiers();
      // Backspace with a modifier held is an ordinary value. Bit 24 of lParam marks an extended
      // key, which tells the arrow keys from the numeric pad's keys with the same codes. An
      // auto-repeated key comes through here again and notifies again.
      if (w == VK_BACK && mods == 0) SetValue(h, st, 0, 0, true);
      else SetValue(h, st, (BYTE)w, (BYTE)(mods | ((l & (1 << 24)) ? HOTKEYF_EXT : 0)), true);
      return 0;
    }
    case WM_CHAR:
    // The key was already taken on its way down, so the characters made from it are dropped.
    case WM_SYSCHAR: return 0;
    case WM_GETTEXT: return CopyOut(HotKeyText(st->vk, st->mods), (LPSTR)l, (int)w);
    case WM_GETTEXTLENGTH: return (LRESULT)HotKeyText(st->vk, st->mods).size();
    case WM_PAINT:
      return Paint(h, w, [&](HDC dc) {
        RECT rc;
        GetClientRect(h, &rc);
        const bool enabled = IsWindowEnabled(h);
        FillRect(dc, &rc, GetSysColorBrush(enabled ? COLOR_WINDOW : COLOR_BTNFACE));
        HGDIOBJ old = SelectObject(dc, ControlFont(st->font));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
        const std::string text = HotKeyText(st->vk, st->mods);
        RECT tr = rc;
        tr.left += 2;
        DrawTextA(dc, text.c_str(), (int)text.size(), &tr, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        SelectObject(dc, old);
      });
    default: {
      Shared shared;
      shared.font = &st->font;
      shared.focus = &st->focus;
      return SharedMessage(h, m, w, l, shared);
    }
  }
}

}  // namespace kr::ui::ctl
