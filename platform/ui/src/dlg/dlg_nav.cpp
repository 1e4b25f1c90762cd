// The dialog manager's side of the keyboard and the helpers for a dialog's controls:
// tab and group order (z-order, which is template order), IsDialogMessage, item texts,
// numbers and check states.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kr/ui_internal.h"
#include "win/winuser.h"

#ifndef ERROR_CONTROL_ID_NOT_FOUND
#define ERROR_CONTROL_ID_NOT_FOUND 1421L
#endif

namespace {

// The control's own styles decide, so that a dialog not yet shown has its tab order.
bool Usable(HWND h) {
  LONG style = GetWindowLongA(h, GWL_STYLE);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

// The controls of a dialog in tab order, descending into WS_EX_CONTROLPARENT children.
void CollectControls(HWND parent, std::vector<HWND>* out) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    LONG ex = GetWindowLongA(c, GWL_EXSTYLE);
    // A usable container is replaced by its children, at its own place in the order. A hidden or
    // disabled one is listed itself and its children are not, which keeps them out of the tab
    // order.
    if ((ex & WS_EX_CONTROLPARENT) && Usable(c)) {
      CollectControls(c, out);
      continue;
    }
    out->push_back(c);
  }
}

// With a message, the control can answer for that very key; with null it tells only its general
// kind. No window gives 0, which claims no keys.
UINT DlgCode(HWND h, const MSG* m) {
  return h ? (UINT)SendMessageA(h, WM_GETDLGCODE, m ? m->wParam : 0, (LPARAM)m) : 0;
}

// The control of the dialog that has the focus (or contains it, for composite controls).
HWND FocusedControl(HWND dlg) {
  // Climbs from the focused window to the child the dialog deals with: focus in the edit inside a
  // combo box gives the combo box. The climb stops below a WS_EX_CONTROLPARENT parent, since
  // CollectControls lists that parent's children themselves.
  HWND f = GetFocus();
  while (f && GetParent(f) != dlg && IsChild(dlg, f)) {
    HWND p = GetParent(f);
    if (GetWindowLongA(p, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) break;
    f = p;
  }
  return IsChild(dlg, f) ? f : nullptr;
}

// The move goes through the dialog, not SetFocus, so that its default button can follow the focus.
// TRUE says that wParam is a window handle.
void MoveFocus(HWND dlg, HWND target) {
  if (target) SendMessageA(dlg, WM_NEXTDLGCTL, (WPARAM)target, TRUE);
}

// Presses the button with this id as Enter or Esc does: WM_COMMAND to the dialog, unless
// the button exists and is disabled.
void PressButton(HWND dlg, int id) {
  HWND b = GetDlgItem(dlg, id);
  if (b && !IsWindowEnabled(b)) {
    MessageBeep(0);
    return;
  }
  // Sent even when no control has this id, with a null handle, so Esc reaches a dialog that has no
  // cancel button.
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)b);
}

// Translating a WM_KEYDOWN may post a WM_CHAR, which comes back to IsDialogMessageA as a message
// of its own.
void Deliver(MSG* m) {
  TranslateMessage(m);
  DispatchMessageA(m);
}

}  // namespace

extern "C" {

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  auto isStop = [](HWND c) { return (GetWindowLongA(c, GWL_STYLE) & WS_TABSTOP) && Usable(c); };
  std::vector<HWND> all;
  CollectControls(dlg, &all);
  std::vector<HWND> order;  // the tab stops, and ctl where it stands
  for (HWND c : all)
    if (c == ctl || isStop(c)) order.push_back(c);
  auto it = std::find(order.begin(), order.end(), ctl);
  // With no starting control, or one not in the list, the search begins at an end: the last stop
  // going back, the first going forward.
  if (!ctl || it == order.end()) {
    if (order.empty()) return nullptr;
    return previous ? order.back() : order.front();
  }
  size_t i = (size_t)(it - order.begin()), n = order.size();
  // Wraps at both ends. With three entries, forward from index 2 gives (2 + 1) % 3 = 0, and back
  // from 0 gives (0 + 3 - 1) % 3 = 2.
  if (n > 1) return order[previous ? (i + n - 1) % n : (i + 1) % n];
  // Alone in the list, ctl is its own neighbour only if it is a tab stop itself.
  return isStop(ctl) ? ctl : nullptr;
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  if (!IsWindow(dlg)) return nullptr;
  if (!ctl) return GetNextDlgTabItem(dlg, nullptr, previous);
  HWND parent = GetParent(ctl);
  if (!parent || !IsChild(dlg, ctl)) return nullptr;
  // The group: from the nearest WS_GROUP control at or before ctl to before the next one.
  std::vector<HWND> sibs;
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) sibs.push_back(c);
  auto pos = std::find(sibs.begin(), sibs.end(), ctl);
  if (pos == sibs.end()) return nullptr;
  size_t at = (size_t)(pos - sibs.begin());
  size_t begin = at;
  while (begin > 0 && !(GetWindowLongA(sibs[begin], GWL_STYLE) & WS_GROUP)) --begin;
  // Starts after ctl, so that its own WS_GROUP doesn't end the group it begins.
  size_t end = at + 1;
  while (end < sibs.size() && !(GetWindowLongA(sibs[end], GWL_STYLE) & WS_GROUP)) ++end;
  size_t n = end - begin;
  for (size_t step = 1; step < n; ++step) {
    // Steps round the group from ctl. In the find dialog rad1 is sibling 5 and rad2 is 6, so begin
    // is 5 and n is 2; forward from rad2 gives 5 + (1 + 1) % 2 = 5, which is rad1.
    size_t k = previous ? begin + (at - begin + n - step) % n : begin + (at - begin + step) % n;
    if (Usable(sibs[k])) return sibs[k];
  }
  // No other usable member: ctl comes back, and the arrow-key code reads that as no move.
  return ctl;
}

// TRUE means that the message has been dispatched or swallowed here, so the caller must not
// dispatch it again. FALSE leaves it untouched.
BOOL IsDialogMessageA(HWND dlg, LPMSG m) {
  if (!m || !IsWindow(dlg)) return FALSE;
  if (m->hwnd != dlg && !IsChild(dlg, m->hwnd)) return FALSE;
  if (m->message != WM_KEYDOWN && m->message != WM_CHAR) {
    Deliver(m);
    return TRUE;
  }
  HWND target = m->hwnd;
  UINT code = DlgCode(target, m);
  if (code & (DLGC_WANTMESSAGE | DLGC_WANTALLKEYS)) {
    Deliver(m);
    return TRUE;
  }
  if (m->message == WM_CHAR) {
    // The characters of the keys the dialog manager takes go nowhere.
    bool managed = m->wParam == '\t' ? !(code & DLGC_WANTTAB) : (m->wParam == '\r' || m->wParam == 0x1B);
    if (!managed) Deliver(m);
    return TRUE;
  }
  bool shift = GetKeyState(VK_SHIFT) < 0;
  switch (m->wParam) {
    case VK_TAB:
      // A break in this switch hands the key to the control through the Deliver at the end.
      if (code & DLGC_WANTTAB) break;
      MoveFocus(dlg, GetNextDlgTabItem(dlg, FocusedControl(dlg), shift));
      return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) break;
      HWND from = FocusedControl(dlg);
      if (!from) break;
      HWND next = GetNextDlgGroupItem(dlg, from, m->wParam == VK_LEFT || m->wParam == VK_UP);
      if (next && next != from) {
        MoveFocus(dlg, next);
        // Arrowing onto a radio button also clicks it, so the choice follows the focus.
        if (DlgCode(next, nullptr) & DLGC_RADIOBUTTON) SendMessageA(next, BM_CLICK, 0, 0);
      }
      return TRUE;
    }
    case VK_RETURN: {
      HWND f = FocusedControl(dlg);
      UINT fc = f ? DlgCode(f, nullptr) : 0;
      int id;
      // Enter presses the focused push button if there is one, otherwise the dialog's default.
      if (f && (fc & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
        id = GetDlgCtrlID(f);
      } else {
        LRESULT def = SendMessageA(dlg, DM_GETDEFID, 0, 0);
        // The low word is an id only when the high word holds the DC_HASDEFID mark; without it
        // Enter means IDOK.
        id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
      }
      PressButton(dlg, id);
      return TRUE;
    }
    case VK_ESCAPE:
      PressButton(dlg, IDCANCEL);
      return TRUE;
    default: break;
  }
  Deliver(m);
  return TRUE;
}

BOOL SetDlgItemTextA(HWND dlg, int id, LPCSTR text) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return FALSE;
  }
  return SetWindowTextA(c, text);
}

UINT GetDlgItemTextA(HWND dlg, int id, LPSTR buf, int max) {
  // Emptied first, so that a missing control leaves an empty string rather than old bytes.
  if (buf && max > 0) buf[0] = 0;
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return 0;
  }
  return (UINT)GetWindowTextA(c, buf, max);
}

BOOL SetDlgItemInt(HWND dlg, int id, UINT value, BOOL isSigned) {
  // The longest text, "-2147483648", takes 12 bytes with its terminator.
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", (int)value);
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemTextA(dlg, id, buf);
}

UINT GetDlgItemInt(HWND dlg, int id, BOOL* translated, BOOL isSigned) {
  // A return of 0 can be a real zero or a failure; only translated tells them apart, so it stays
  // FALSE until the whole text has passed.
  if (translated) *translated = FALSE;
  char buf[64];
  HWND c = GetDlgItem(dlg, id);
  if (!c) return 0;
  int n = GetWindowTextA(c, buf, sizeof buf);
  // A text that fills the buffer may have been cut, so it is refused rather than read in part.
  if (n <= 0 || n >= (int)sizeof buf - 1) return 0;
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool neg = false;
  // For an unsigned read '-' is not consumed, and the digit test below refuses it.
  if (*p == '-' && isSigned) {
    neg = true;
    ++p;
  } else if (*p == '+') {
    ++p;
  }
  if (*p < '0' || *p > '9') return 0;
  unsigned long long v = 0;
  while (*p >= '0' && *p <= '9') {
    v = v * 10 + (unsigned)(*p++ - '0');
    // Tested at each digit, so v stays small enough for the next multiplication not to overflow.
    if (v > 0xFFFFFFFFull) return 0;
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p) return 0;
  // The negative side reaches one further: "-2147483648" passes, "2147483648" does not.
  if (isSigned && v > (neg ? 0x80000000ull : 0x7FFFFFFFull)) return 0;
  if (translated) *translated = TRUE;
  // A negative value returns as its two's complement bits: -5 gives 0xFFFFFFFB.
  return neg ? (UINT)(0u - (unsigned)v) : (UINT)v;
}

BOOL CheckDlgButton(HWND dlg, int id, UINT check) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    SetLastError(ERROR_CONTROL_ID_NOT_FOUND);
    return FALSE;
  }
  SendMessageA(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dlg, int id) {
  HWND c = GetDlgItem(dlg, id);
  return c ? (UINT)SendMessageA(c, BM_GETCHECK, 0, 0) : 0;
}

BOOL CheckRadioButton(HWND dlg, int first, int last, int checked) {
  if (!IsWindow(dlg)) return FALSE;
  for (HWND c = GetWindow(dlg, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = GetDlgCtrlID(c);
    // Goes by id, not by position, so other controls with ids between first and last get the
    // message too. A checked id outside the range clears them all.
    if (id >= first && id <= last) SendMessageA(c, BM_SETCHECK, id == checked ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

LRESULT SendDlgItemMessageA(HWND dlg, int id, UINT msg, WPARAM wp, LPARAM lp) {
  HWND c = GetDlgItem(dlg, id);
  // A missing control gives 0, the same as a real answer of 0. BoxProc sends STM_SETICON this way
  // even when the box has no icon control.
  return c ? SendMessageA(c, msg, wp, lp) : 0;
}

}  // extern "C"
