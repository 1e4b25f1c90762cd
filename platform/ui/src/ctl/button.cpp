// The "Button" class: push buttons, check boxes, radio buttons, group boxes, owner draw.
#include <algorithm>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

struct ButtonState {
  int check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  bool mouseDown = false;  // captured by a left press
  bool keyDown = false;    // space held
  HFONT font = nullptr;
  HANDLE image = nullptr;
  UINT imageType = IMAGE_BITMAP;
};

UINT Kind(HWND h) { return Style(h) & BS_TYPEMASK; }

bool IsCheckKind(UINT k) {
  return k == BS_CHECKBOX || k == BS_AUTOCHECKBOX || k == BS_3STATE || k == BS_AUTO3STATE || k == BS_RADIOBUTTON ||
         k == BS_AUTORADIOBUTTON;
}
bool IsRadio(UINT k) { return k == BS_RADIOBUTTON || k == BS_AUTORADIOBUTTON; }
bool IsPush(UINT k) { return k == BS_PUSHBUTTON || k == BS_DEFPUSHBUTTON || k == BS_USERBUTTON || k == BS_PUSHBOX; }

// h and its siblings between WS_GROUP marks.
std::vector<HWND> GroupOf(HWND h) {
  HWND parent = GetParent(h);
  if (!parent) return {};
  std::vector<HWND> sibs;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) sibs.push_back(c);
  auto it = std::find(sibs.begin(), sibs.end(), h);
  if (it == sibs.end()) return {};
  size_t me = (size_t)(it - sibs.begin());
  size_t first = me;
  while (first > 0 && !(Style(sibs[first]) & WS_GROUP)) --first;
  size_t last = me + 1;
  while (last < sibs.size() && !(Style(sibs[last]) & WS_GROUP)) ++last;
  return std::vector<HWND>(sibs.begin() + (std::ptrdiff_t)first, sibs.begin() + (std::ptrdiff_t)last);
}

bool IsAutoRadio(HWND c) {
  char cls[16] = {0};
  GetClassNameA(c, cls, sizeof cls);
  return strcasecmp(cls, "Button") == 0 && (Style(c) & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

// The other auto radio buttons of hwnd's group lose their check.
void UncheckGroup(HWND h) {
  for (HWND c : GroupOf(h))
    if (c != h && IsAutoRadio(c)) SendMessageA(c, BM_SETCHECK, BST_UNCHECKED, 0);
}

// The checked button is its group's only tab stop, so that the focus entering the group
// lands on the choice rather than on the first button.
void TakeTabStop(HWND h) {
  for (HWND c : GroupOf(h)) {
    if (!IsAutoRadio(c)) continue;
    DWORD style = Style(c);
    DWORD want = c == h ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (want != style) SetWindowLongA(c, GWL_STYLE, (LONG)want);
  }
}

void Clicked(HWND h, ButtonState* st) {
  switch (Kind(h)) {
    case BS_AUTOCHECKBOX: st->check = st->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED; break;
    case BS_AUTO3STATE: st->check = (st->check + 1) % 3; break;
    case BS_AUTORADIOBUTTON:
      st->check = BST_CHECKED;
      UncheckGroup(h);
      TakeTabStop(h);
      break;
    default: break;
  }
  InvalidateRect(h, nullptr, TRUE);
  NotifyCommand(h, BN_CLICKED);
}

void PaintButton(HWND h, HDC dc, ButtonState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  UINT kind = Kind(h);
  DWORD style = Style(h);
  bool enabled = IsWindowEnabled(h);
  if (kind == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = (UINT)GetDlgCtrlID(h);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (st->pushed ? ODS_SELECTED : 0) | (st->focus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = dc;
    dis.rcItem = rc;
    if (HWND parent = GetParent(h)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  char text[512];
  int n = GetWindowTextA(h, text, sizeof text);
  UINT halign = style & BS_CENTER;
  UINT disabled = enabled ? 0 : parts::kDisabled;

  if (kind == BS_GROUPBOX) {
    // Only the frame and the caption: the controls inside are siblings that may paint
    // first, and the parent has already laid the background behind them.
    HBRUSH bg = ParentBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
    int lh = LineHeight(dc);
    RECT frame{rc.left, rc.top + lh / 2, rc.right, rc.bottom};
    parts::Edge(dc, frame, EDGE_ETCHED, BF_RECT);
    if (n > 0) {
      RECT tr{rc.left + 8, rc.top, std::min<LONG>(rc.right - 8, rc.left + 8 + TextWidth(dc, text) + 4), rc.top + lh};
      FillRect(dc, &tr, bg);
      RECT inner{tr.left + 2, tr.top, tr.right, tr.bottom};
      parts::Caption(dc, text, n, inner, DT_SINGLELINE | DT_LEFT | DT_TOP, !enabled);
    }
  } else if (IsCheckKind(kind) && !(style & BS_PUSHLIKE)) {
    HBRUSH bg = ParentBrush(h, dc, WM_CTLCOLORBTN, COLOR_BTNFACE);
    FillRect(dc, &rc, bg);
    int box = 13;
    bool right = (style & BS_LEFTTEXT) != 0;
    int top = rc.top + (rc.bottom - rc.top - box) / 2;
    RECT b = right ? RECT{rc.right - box, top, rc.right, top + box} : RECT{rc.left, top, rc.left + box, top + box};
    UINT part = (st->pushed ? parts::kPressed : 0) | (st->check == BST_CHECKED ? parts::kChecked : 0) | disabled;
    if (IsRadio(kind)) parts::RadioButton(dc, b, part);
    else parts::CheckBox(dc, b, part | (st->check == BST_INDETERMINATE ? parts::kMixed : 0));
    RECT tr = right ? RECT{rc.left, rc.top, rc.right - box - 4, rc.bottom} : RECT{rc.left + box + 4, rc.top, rc.right, rc.bottom};
    UINT fmt = DT_VCENTER | (style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE);
    fmt |= halign == BS_CENTER ? DT_CENTER : halign == BS_RIGHT ? DT_RIGHT : DT_LEFT;
    parts::Caption(dc, text, n, tr, fmt, !enabled);
    if (st->focus && n > 0) {
      RECT fr = tr;
      DrawTextA(dc, text, n, &fr, fmt | DT_CALCRECT);
      // DT_CALCRECT measures from the top: put the frame where the text was centred.
      if (!(style & BS_MULTILINE)) OffsetRect(&fr, 0, (tr.bottom - tr.top - (fr.bottom - fr.top)) / 2);
      LONG wText = fr.right - fr.left;
      if (halign == BS_RIGHT) fr.left = tr.right - wText;
      else if (halign == BS_CENTER) fr.left = tr.left + (tr.right - tr.left - wText) / 2;
      fr.right = fr.left + wText;
      // Glyphs may fill their cell to its edge: one pixel more keeps the dots off them. The
      // frame stays inside the client, or a side of it would be clipped away.
      InflateRect(&fr, 2, 2);
      IntersectRect(&fr, &fr, &rc);
      parts::FocusRect(dc, fr);
    }
  } else {
    bool down = st->pushed || ((style & BS_PUSHLIKE) && st->check == BST_CHECKED);
    RECT face = parts::PushButton(dc, rc, (down ? parts::kPressed : 0) | (kind == BS_DEFPUSHBUTTON ? parts::kDefault : 0));
    // Inside the 3-D edge: the caption and the focus frame keep off it.
    RECT inside = face;
    InflateRect(&inside, -2, -2);
    RECT tr = inside;
    if (down) OffsetRect(&tr, 1, 1);
    if (st->image && (style & (BS_BITMAP | BS_ICON))) {
      if (st->imageType == IMAGE_ICON) {
        DrawIconEx(dc, tr.left + (tr.right - tr.left - 16) / 2, tr.top + (tr.bottom - tr.top - 16) / 2, (HICON)st->image, 0,
                   0, 0, nullptr, DI_NORMAL);
      } else {
        BITMAP bm{};
        GetObjectA(st->image, sizeof bm, &bm);
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ ob = SelectObject(mem, st->image);
        BitBlt(dc, tr.left + (tr.right - tr.left - bm.bmWidth) / 2, tr.top + (tr.bottom - tr.top - bm.bmHeight) / 2,
               bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
        SelectObject(mem, ob);
        DeleteDC(mem);
      }
    } else {
      UINT fmt = DT_VCENTER | (style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE);
      fmt |= halign == BS_LEFT ? DT_LEFT : halign == BS_RIGHT ? DT_RIGHT : DT_CENTER;
      parts::Caption(dc, text, n, tr, fmt, !enabled);
    }
    if (st->focus) {
      RECT fr = inside;
      InflateRect(&fr, -1, -1);
      parts::FocusRect(dc, fr);
    }
  }
  SelectObject(dc, oldFont);
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

bool Notifies(HWND h) { return (Style(h) & BS_NOTIFY) != 0; }

LRESULT DialogCode(UINT kind) {
  if (kind == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (kind == BS_PUSHBUTTON || kind == BS_PUSHBOX || kind == BS_USERBUTTON) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(kind)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (kind == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

// Only three-state boxes take the third state; anything else unknown is unchecked.
LRESULT SetCheck(HWND h, ButtonState* st, UINT kind, int v) {
  if (!IsCheckKind(kind)) return 0;
  if (v == BST_INDETERMINATE && kind != BS_3STATE && kind != BS_AUTO3STATE) v = BST_CHECKED;
  if (v != BST_CHECKED && v != BST_INDETERMINATE) v = BST_UNCHECKED;
  if (v != st->check) {
    st->check = v;
    Redraw(h);
  }
  if (kind == BS_AUTORADIOBUTTON && v == BST_CHECKED) TakeTabStop(h);
  return 0;
}

LRESULT GetState(const ButtonState* st, UINT kind) {
  return (IsCheckKind(kind) ? st->check : 0) | (st->pushed ? BST_PUSHED : 0) | (st->focus ? BST_FOCUS : 0);
}

LRESULT SetPushed(HWND h, ButtonState* st, bool pushed) {
  if (st->pushed != pushed) {
    st->pushed = pushed;
    Redraw(h);
    if (Notifies(h)) NotifyCommand(h, st->pushed ? BN_HILITE : BN_UNHILITE);
  }
  return 0;
}

LRESULT SetButtonStyle(HWND h, WPARAM style, bool redraw) {
  // Only the kind changes: alignment and the other look bits stay as created.
  DWORD s = (Style(h) & ~(DWORD)BS_TYPEMASK) | (DWORD)(style & BS_TYPEMASK);
  SetWindowLongA(h, GWL_STYLE, (LONG)s);
  if (redraw) Redraw(h);
  return 0;
}

LRESULT Click(HWND h, ButtonState* st) {
  if (IsWindowEnabled(h)) Clicked(h, st);
  return 0;
}

LRESULT SetImage(HWND h, ButtonState* st, UINT type, HANDLE image) {
  HANDLE old = st->image;
  st->image = image;
  st->imageType = type;
  Redraw(h);
  return (LRESULT)old;
}

LRESULT SetText(HWND h, WPARAM w, LPARAM l) {
  LRESULT r = DefWindowProcA(h, WM_SETTEXT, w, l);
  Redraw(h);
  return r;
}

LRESULT SetFocusFlag(HWND h, ButtonState* st) {
  st->focus = true;
  // A push button with the focus is what Enter presses: it shows the default frame.
  if (IsPush(Kind(h))) DialogDefaultFollowsFocus(GetParent(h), h);
  Redraw(h);
  if (Notifies(h)) NotifyCommand(h, BN_SETFOCUS);
  return 0;
}

// Losing the focus lets go of a press in progress.
LRESULT KillFocus(HWND h, ButtonState* st, HWND to) {
  st->focus = false;
  // Focus moving on to a control that is not a push button gives the frame back to the
  // dialog's own default.
  if (IsPush(Kind(h)) && to && GetParent(to) == GetParent(h) &&
      !(SendMessageA(to, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
    DialogDefaultFollowsFocus(GetParent(h), to);
  if (st->mouseDown || st->keyDown) {
    st->mouseDown = st->keyDown = false;
    st->pushed = false;
    if (GetCapture() == h) ReleaseCapture();
  }
  Redraw(h);
  if (Notifies(h)) NotifyCommand(h, BN_KILLFOCUS);
  return 0;
}

LRESULT ButtonDown(HWND h, ButtonState* st, UINT kind) {
  if (kind == BS_GROUPBOX) return 0;
  SetFocus(h);
  SetCapture(h);
  st->mouseDown = true;
  SendMessageA(h, BM_SETSTATE, TRUE, 0);
  return 0;
}

// Radio buttons, owner-drawn and notifying buttons report a double click; others take it
// as a second press.
LRESULT DoubleClick(HWND h, ButtonState* st, UINT kind) {
  if (IsRadio(kind) || kind == BS_OWNERDRAW || Notifies(h)) {
    NotifyCommand(h, BN_DOUBLECLICKED);
    return 0;
  }
  return ButtonDown(h, st, kind);
}

// While the mouse is held, the button is down only with the pointer over it.
LRESULT MouseMove(HWND h, ButtonState* st, POINT p) {
  if (st->mouseDown) {
    RECT rc;
    GetClientRect(h, &rc);
    BOOL inside = PtInRect(&rc, p);
    if (inside != (BOOL)st->pushed) SendMessageA(h, BM_SETSTATE, inside, 0);
  }
  return 0;
}

LRESULT ButtonUp(HWND h, ButtonState* st) {
  if (st->mouseDown) {
    st->mouseDown = false;
    bool was = st->pushed;
    SendMessageA(h, BM_SETSTATE, FALSE, 0);
    if (GetCapture() == h) ReleaseCapture();
    if (was) Clicked(h, st);
  }
  return 0;
}

LRESULT CaptureChanged(HWND h, ButtonState* st, HWND to) {
  if (st->mouseDown && to != h) {
    st->mouseDown = false;
    SendMessageA(h, BM_SETSTATE, FALSE, 0);
  }
  return 0;
}

// Space presses and releases the button; Enter clicks a push button at once.
LRESULT KeyDown(HWND h, ButtonState* st, UINT kind, WPARAM vk, LPARAM l) {
  if (vk == VK_SPACE && kind != BS_GROUPBOX && !st->keyDown) {
    st->keyDown = true;
    SendMessageA(h, BM_SETSTATE, TRUE, 0);
    return 0;
  }
  if (vk == VK_RETURN && IsPush(kind)) {
    Clicked(h, st);
    return 0;
  }
  return DefWindowProcA(h, WM_KEYDOWN, vk, l);
}

LRESULT KeyUp(HWND h, ButtonState* st, WPARAM vk, LPARAM l) {
  if (vk == VK_SPACE && st->keyDown) {
    st->keyDown = false;
    bool was = st->pushed;
    SendMessageA(h, BM_SETSTATE, FALSE, 0);
    if (was) Clicked(h, st);
    return 0;
  }
  return DefWindowProcA(h, WM_KEYUP, vk, l);
}

POINT At(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace

LRESULT CALLBACK ButtonProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ButtonState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  UINT kind = Kind(h);
  switch (m) {
    case BM_GETCHECK: return IsCheckKind(kind) ? st->check : BST_UNCHECKED;
    case BM_SETCHECK: return SetCheck(h, st, kind, (int)w);
    case BM_GETSTATE: return GetState(st, kind);
    case BM_SETSTATE: return SetPushed(h, st, w != 0);
    case BM_SETSTYLE: return SetButtonStyle(h, w, l != 0);
    case BM_CLICK: return Click(h, st);
    case BM_SETIMAGE: return SetImage(h, st, (UINT)w, (HANDLE)l);
    case BM_GETIMAGE: return (LRESULT)st->image;
    case WM_SETTEXT: return SetText(h, w, l);
    case WM_ENABLE: Redraw(h); return 0;
    case WM_SETFOCUS: return SetFocusFlag(h, st);
    case WM_KILLFOCUS: return KillFocus(h, st, (HWND)w);
    case WM_LBUTTONDBLCLK: return DoubleClick(h, st, kind);
    case WM_LBUTTONDOWN: return ButtonDown(h, st, kind);
    case WM_MOUSEMOVE: return MouseMove(h, st, At(l));
    case WM_LBUTTONUP: return ButtonUp(h, st);
    case WM_CAPTURECHANGED: return CaptureChanged(h, st, (HWND)l);
    case WM_KEYDOWN: return KeyDown(h, st, kind, w, l);
    case WM_KEYUP: return KeyUp(h, st, w, l);
    case WM_NCHITTEST: return kind == BS_GROUPBOX ? HTTRANSPARENT : DefWindowProcA(h, m, w, l);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintButton(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font, .dlgCode = DialogCode(kind)});
  }
}

}  // namespace kr::ui::ctl
