// The "Edit" class: keys, the caret and the messages the rich edit classes share with it
// (their own are in richedit.cpp).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "edit_internal.h"

namespace kr::ui::ctl::edit {

// Extending keeps the anchor and moves only the caret end; otherwise both ends land on pos and the
// selection is empty. The arrow keys and the mouse both come through here.
void MoveCaret(HWND h, EditState* st, size_t pos, bool extend) {
  SetSelection(h, st, extend ? st->anchor : pos, pos);
}

void KeyDown(HWND h, EditState* st, WPARAM vk, LPARAM l) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const auto& starts = LineStarts(st, h);
  size_t line = LineOf(starts, st->caret);
  switch (vk) {
    case VK_LEFT:
      // Without Shift, a selection collapses to its left end and the caret goes no further; the
      // right arrow does the same with the right end.
      if (!shift && st->anchor != st->caret) MoveCaret(h, st, SelMin(st), false);
      else MoveCaret(h, st, PrevChar(st->text, st->caret), shift);
      if (!st->rich && st->caret >= 2 && st->text.compare(st->caret - 1, 1, "\n") == 0 && st->text[st->caret - 2] == '\r')
        MoveCaret(h, st, st->caret - 2, shift);
      break;
    case VK_RIGHT:
      if (!shift && st->anchor != st->caret) MoveCaret(h, st, SelMax(st), false);
      else MoveCaret(h, st, NextChar(st->text, st->caret), shift);
      break;
    case VK_HOME: MoveCaret(h, st, ctrl ? 0 : starts[line], shift); break;
    case VK_END: MoveCaret(h, st, ctrl ? st->text.size() : LineEnd(st, starts, line), shift); break;
    case VK_UP:
    case VK_DOWN: {
      // A single-line edit has no line to move to, so up and down step one character back or on.
      if (!Multi(h)) {
        MoveCaret(h, st, vk == VK_UP ? PrevChar(st->text, st->caret) : NextChar(st->text, st->caret), shift);
        break;
      }
      if ((vk == VK_UP && line == 0) || (vk == VK_DOWN && line + 1 >= starts.size())) break;
      MeasureDC m(st);
      // The move is made in pixels: the caret's point is shifted by one line height and turned
      // back into a position, so the caret stays near the same x even where the characters above
      // or below differ in width.
      POINT p = PosOf(h, st, m.dc, st->caret);
      p.y += (vk == VK_UP ? -1 : 1) * LineHeight(m.dc);
      MoveCaret(h, st, PosFromPoint(h, st, m.dc, p), shift);
      break;
    }
    case VK_DELETE:
      if (ReadOnly(h)) break;
      if (shift) {
        // Sent as a message rather than called, so the cut passes through the window procedure,
        // and any subclass of it, like a cut from elsewhere.
        SendMessageA(h, WM_CUT, 0, 0);
        break;
      }
      if (st->anchor != st->caret) DeleteRange(h, st, SelMin(st), SelMax(st), WM_KEYDOWN, vk, l);
      else DeleteRange(h, st, st->caret, NextChar(st->text, st->caret), WM_KEYDOWN, vk, l);
      break;
    case VK_INSERT:
      // Copying needs no read-only test, and Edit_Paste makes its own.
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      else if (shift) SendMessageA(h, WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

namespace {

// The state was made empty by ControlState; the window's kind and its creation text go in.
LRESULT Edit_OnNcCreate(HWND h, EditState* st, bool rich, WPARAM w, LPARAM l) {
  // Set before the text goes in, because the shared code branches on st->rich from then on;
  // EditMessage's own rich argument is used for this message alone.
  st->rich = rich;
  st->limit = rich ? 32767 : 30000;
  if (rich) {
    st->defaultFmt.charset = 134;
    st->defaultFmt.face = FaceId("\xcb\xce\xcc\xe5");
  }
  if (Style(h) & ES_PASSWORD) st->password = '*';
  // Text kept off the edges, as the dialog font's own margins would.
  if (!rich) st->leftMargin = st->rightMargin = kFontMargin;
  LRESULT r = DefWindowProcA(h, WM_NCCREATE, w, l);
  auto* cs = (CREATESTRUCTA*)l;
  // lpszName may be null or carry a small resource number in place of a pointer, and neither can
  // be read as a string.
  if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetAllText(h, st, cs->lpszName);
  return r;
}

// The window's own text follows the edit's, in its line breaks.
LRESULT Edit_SetText(HWND h, EditState* st, WPARAM w, LPARAM l) {
  // Copied before anything changes, so the caller's pointer is no longer needed once the old text
  // is replaced. A null pointer sets an empty text.
  std::string s = l ? (const char*)l : "";
  // A refusal leaves the text, the window's own copy and the parent's knowledge as they were.
  if (!MayChange(h, st, 0, st->text.size(), WM_SETTEXT, w, l)) return FALSE;
  SetAllText(h, st, s);
  DefWindowProcA(h, WM_SETTEXT, w, (LPARAM)st->text.c_str());
  NotifyChange(h, st);
  return TRUE;
}

// A multi-line edit wants every key but Esc, which closes its dialog.
LRESULT Edit_GetDlgCode(HWND h, const MSG* msg) {
  LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (Multi(h)) code |= DLGC_WANTALLKEYS;
  // The dialog manager passes the message it is about to handle, or null for a general question.
  // Only for this key press is the bit taken back, so that Esc reaches the dialog.
  if (msg && Multi(h) && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) code &= ~DLGC_WANTALLKEYS;
  return code;
}

// The pointers receive the full positions, while the packed answer holds 16 bits for each: a
// selection from 10 to 70000 stores 70000 through end but answers 65535 in the high word.
LRESULT Edit_GetSel(EditState* st, LPDWORD start, LPDWORD end) {
  DWORD a = (DWORD)ToApi(st, SelMin(st)), b = (DWORD)ToApi(st, SelMax(st));
  if (start) *start = a;
  if (end) *end = b;
  return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
}

// A start of -1 drops the selection where the caret is; a plain edit reads any end below -1
// as -1 (the end of the text).
LRESULT Edit_SetSel(HWND h, EditState* st, LONG a, LONG b) {
  if (a == -1) {
    SetSelection(h, st, st->caret, st->caret);
    return 0;
  }
  if (!st->rich && b < -1) b = -1;
  // The start first: a caller walking the text forward converts each position near after
  // the last one.
  const size_t from = FromApi(st, a);
  // C++ leaves the order of evaluating arguments open, which is why the start has a statement of
  // its own. A start after the end is kept as given: the anchor then lies behind the caret.
  SetSelection(h, st, from, FromApi(st, b));
  return st->rich ? 1 : 0;
}

// The range comes out in ascending order whichever way the selection was made, so the caller can't
// tell from it which end holds the caret.
LRESULT Edit_ExGetSel(EditState* st, CHARRANGE* cr) {
  if (cr) cr->cpMin = ToApi(st, SelMin(st)), cr->cpMax = ToApi(st, SelMax(st));
  return 0;
}

// Answers the end of the selection as it stands afterwards, or the caret's position when no range
// is given and nothing changes.
LRESULT Edit_ExSetSel(HWND h, EditState* st, const CHARRANGE* cr) {
  if (!cr) return ToApi(st, st->caret);
  if (cr->cpMin == -1) SetSelection(h, st, st->caret, st->caret);
  else {
    const size_t from = FromApi(st, cr->cpMin);  // the start first, as in Edit_SetSel
    SetSelection(h, st, from, FromApi(st, cr->cpMax));
  }
  return ToApi(st, SelMax(st));
}

// wParam says whether the replacement can be undone; pasted and typed text always passes true
// instead.
LRESULT Edit_ReplaceSel(HWND h, EditState* st, WPARAM w, LPARAM l) {
  std::string s = l ? (const char*)l : "";
  Replace(h, st, Normalize(h, st, s), w != 0, EM_REPLACESEL, w, l);
  return 0;
}

// A line below 0 is the caret's.
LRESULT Edit_LineIndex(HWND h, EditState* st, WPARAM w) {
  const auto& starts = LineStarts(st, h);
  // The value arrives unsigned, so -1 would look like a huge line number without the signed cast.
  // A line past the last answers -1.
  size_t line = (INT_PTR)w < 0 ? LineOf(starts, st->caret) : (size_t)w;
  if (line >= starts.size()) return -1;
  return ToApi(st, starts[line]);
}

// A position below 0 asks for what is not selected on the selection's lines.
LRESULT Edit_LineLength(HWND h, EditState* st, WPARAM w) {
  const auto& starts = LineStarts(st, h);
  if ((INT_PTR)w < 0) {
    size_t l0 = LineOf(starts, SelMin(st)), l1 = LineOf(starts, SelMax(st));
    // What lies before the selection on its first line plus what lies after it on its last: in
    // "hello world" with bytes 2 to 5 selected, 2 + 6 = 8.
    size_t unsel = (SelMin(st) - starts[l0]) + (LineEnd(st, starts, l1) - SelMax(st));
    return ToApi(st, unsel);
  }
  // w is a position in the text, not a line number; the answer is the length of the line that
  // holds it.
  size_t pos = FromApi(st, (LONG)w);
  size_t line = LineOf(starts, pos);
  // Both ends are converted before subtracting, so that in a rich edit a double-byte character in
  // the line counts once.
  return ToApi(st, LineEnd(st, starts, line)) - ToApi(st, starts[line]);
}

LRESULT Edit_LineFromChar(HWND h, EditState* st, LONG v) {
  // A negative position asks for the line where the selection starts, which need not be the
  // caret's line.
  size_t pos = v < 0 ? SelMin(st) : FromApi(st, v);
  return (LRESULT)LineOf(LineStarts(st, h), pos);
}

// The buffer's first WORD holds its size.
LRESULT Edit_GetLine(HWND h, EditState* st, WPARAM w, LPARAM l) {
  const auto& starts = LineStarts(st, h);
  size_t line = Multi(h) ? (size_t)w : 0;
  if (!l || line >= starts.size()) return 0;
  // Read before the copy, which overwrites these same bytes. With a size of 4, "abcdef" gives
  // "abcd" and no NUL; with 10 it gives all six bytes and a NUL after them.
  WORD cap = *(WORD*)l;
  std::string s = st->text.substr(starts[line], LineEnd(st, starts, line) - starts[line]);
  size_t n = std::min<size_t>(s.size(), cap);
  memcpy((void*)l, s.data(), n);  // no terminating NUL, as the caller expects
  if (n < cap) ((char*)l)[n] = 0;
  return (LRESULT)n;
}

// The setting lives in the window's style bits; EditState has no field for it.
LRESULT Edit_SetReadOnly(HWND h, bool on) {
  DWORD s = Style(h);
  SetWindowLongA(h, GWL_STYLE, (LONG)(on ? s | ES_READONLY : s & ~ES_READONLY));
  InvalidateRect(h, nullptr, TRUE);
  return TRUE;
}

// One level: undoing again puts back what was undone.
LRESULT Edit_Undo(HWND h, EditState* st) {
  if (!st->canUndo) return FALSE;
  // Text, anchor and caret trade places with the saved ones and canUndo stays set, which makes the
  // next undo a redo: "abcd" goes back to "abc", then to "abcd" again.
  std::swap(st->text, st->undoText);
  // Line starts and character positions worked out from the old text are kept until this number
  // moves, so a swap without it would leave them describing the wrong text.
  ++st->textGen;
  std::swap(st->anchor, st->undoAnchor);
  std::swap(st->caret, st->undoCaret);
  // Formats are not part of the undo. The buffer only has to hold one per byte again: bytes gained
  // get the default format, surplus ones go from the end.
  if (st->rich) st->fmt.resize(st->text.size(), st->defaultFmt);
  st->anchor = SnapDown(st->text, st->anchor);
  st->caret = SnapDown(st->text, st->caret);
  st->modified = true;
  InvalidateRect(h, nullptr, TRUE);
  NotifyChange(h, st);
  return TRUE;
}

// No character turns the password style off.
LRESULT Edit_SetPasswordChar(HWND h, EditState* st, WPARAM c) {
  st->password = (char)c;
  DWORD s = Style(h);
  // Edit_Copy and Edit_Cut test this style bit, not st->password, so clearing it also lets the
  // text be copied.
  SetWindowLongA(h, GWL_STYLE, (LONG)(c ? s | ES_PASSWORD : s & ~ES_PASSWORD));
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Edit_SetMargins(HWND h, EditState* st, WPARAM which, LPARAM l) {
  // which picks the sides to change and the other keeps its value. With both bits set, 5 in the
  // low word and EC_USEFONTINFO in the high word give a left margin of 5 and a right one of 3.
  if (which & EC_LEFTMARGIN) st->leftMargin = LOWORD(l) == EC_USEFONTINFO ? kFontMargin : LOWORD(l);
  if (which & EC_RIGHTMARGIN) st->rightMargin = HIWORD(l) == EC_USEFONTINFO ? kFontMargin : HIWORD(l);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// Only a multi-line edit scrolls by lines.
LRESULT Edit_LineScroll(HWND h, EditState* st, int dx, int dy) {
  if (Multi(h)) {
    st->firstLine = std::clamp(st->firstLine + dy, 0, (int)LineStarts(st, h).size() - 1);
    st->scrollX = std::max(0, st->scrollX + dx);
    InvalidateRect(h, nullptr, TRUE);
  }
  return Multi(h);
}

// A rich edit fills the POINTL in wParam; a plain edit packs the point in its answer.
LRESULT Edit_PosFromChar(HWND h, EditState* st, WPARAM w, LPARAM l) {
  MeasureDC md(st);
  if (st->rich) {
    auto* pt = (POINTL*)w;
    if (!pt) return 0;
    POINT p = PosOf(h, st, md.dc, FromApi(st, (LONG)l));
    pt->x = p.x;
    pt->y = p.y;
    return 0;
  }
  // The position just after the last byte is still valid, being where the caret stands at the end;
  // only those beyond it answer -1.
  if ((size_t)w > st->text.size()) return -1;
  POINT p = PosOf(h, st, md.dc, SnapDown(st->text, (size_t)w));
  // A position scrolled out of view can have negative coordinates; each keeps its sign within its
  // 16 bits, so -5 travels as 0xFFFB.
  return MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
}

// A rich edit takes a POINTL and answers the position; a plain edit takes a packed point and
// answers the position with its line.
LRESULT Edit_CharFromPos(HWND h, EditState* st, LPARAM l) {
  MeasureDC md(st);
  POINT p;
  if (st->rich) {
    auto* pt = (POINTL*)l;
    if (!pt) return 0;
    p = POINT{pt->x, pt->y};
    return ToApi(st, PosFromPoint(h, st, md.dc, p));
  }
  p = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  size_t pos = PosFromPoint(h, st, md.dc, p);
  size_t line = LineOf(LineStarts(st, h), pos);
  // The position stops at 65535 because it has only the low word; the line takes the high one.
  return MAKELONG((WORD)std::min<size_t>(pos, 0xFFFF), (WORD)line);
}

LRESULT Edit_Clear(HWND h, EditState* st, WPARAM w, LPARAM l) {
  if (!ReadOnly(h)) DeleteRange(h, st, SelMin(st), SelMax(st), WM_CLEAR, w, l);
  return 0;
}

// A password is never copied out.
LRESULT Edit_Copy(HWND h, EditState* st) {
  // With nothing selected, the clipboard keeps what it had.
  if (!(Style(h) & ES_PASSWORD) && SelMin(st) != SelMax(st)) CopyToClipboard(h, External(st, SelMin(st), SelMax(st)));
  return 0;
}

// The change is asked for once, before the copy; the deletion does not ask again.
LRESULT Edit_Cut(HWND h, EditState* st, WPARAM w, LPARAM l) {
  if ((Style(h) & ES_PASSWORD) || ReadOnly(h) || SelMin(st) == SelMax(st)) return 0;
  // Asked before the clipboard is touched, so a refused cut leaves both the text and the clipboard
  // alone.
  if (!MayChange(h, st, SelMin(st), SelMax(st), WM_CUT, w, l)) return 0;
  CopyToClipboard(h, External(st, SelMin(st), SelMax(st)));
  st->reentry = true;
  DeleteRange(h, st, SelMin(st), SelMax(st), WM_CUT, w, l);
  st->reentry = false;
  return 0;
}

LRESULT Edit_Paste(HWND h, EditState* st, WPARAM w, LPARAM l) {
  if (ReadOnly(h)) return 0;
  std::string s;
  if (ClipboardText(h, s)) Replace(h, st, Normalize(h, st, s), true, WM_PASTE, w, l);
  return 0;
}

// The control characters are the clipboard, undo and select-all keys; a read-only edit beeps
// at what would change it.
LRESULT Edit_OnChar(HWND h, EditState* st, WPARAM w, LPARAM l) {
  unsigned char c = (unsigned char)w;
  // Tested ahead of the read-only check, since copying changes nothing. The codes follow the
  // alphabet: C is the third letter and gives 3, V the 22nd and gives 0x16.
  if (c == 3) return SendMessageA(h, WM_COPY, 0, 0);
  if (ReadOnly(h)) {
    if (c >= 0x20 || c == 8 || c == '\r') MessageBeep(0);
    return 0;
  }
  if (c == 0x16) return SendMessageA(h, WM_PASTE, 0, 0);
  if (c == 0x18) return SendMessageA(h, WM_CUT, 0, 0);
  if (c == 0x1A) return SendMessageA(h, WM_UNDO, 0, 0);
  if (c == 1) {
    SetSelection(h, st, 0, st->text.size());
    return 0;
  }
  if (c == 8) {
    // A half-typed double-byte character is forgotten here, or its lead byte would join the next
    // byte typed after the deletion.
    st->pendingLead = 0;
    if (st->anchor != st->caret) DeleteRange(h, st, SelMin(st), SelMax(st), WM_CHAR, w, l);
    else DeleteRange(h, st, PrevChar(st->text, st->caret), st->caret, WM_CHAR, w, l);
    return 0;
  }
  if (c == '\r' || c == '\n') {
    if (Multi(h)) Replace(h, st, Break(st), true, WM_CHAR, w, l);
    return 0;
  }
  if (c == '\t') {
    if (Multi(h)) Replace(h, st, "\t", true, WM_CHAR, w, l);
    return 0;
  }
  // Double-byte characters arrive as two WM_CHARs. A GBK trail byte is 0x40 or more, so none of
  // the control tests above can swallow one.
  if (c < 0x20) return 0;
  TypeChar(h, st, c, w, l);
  return 0;
}

LRESULT Edit_OnButtonDown(HWND h, EditState* st, WPARAM keys, POINT p) {
  // Focus comes first: SetFocus runs Edit_OnSetFocus before it returns, so the system caret exists
  // by the time MoveCaret moves it.
  SetFocus(h);
  MeasureDC md(st);
  size_t pos = PosFromPoint(h, st, md.dc, p);
  MoveCaret(h, st, pos, (keys & MK_SHIFT) != 0);
  st->mouseSel = true;
  SetCapture(h);
  return 0;
}

LRESULT Edit_OnMouseMove(HWND h, EditState* st, POINT p) {
  // Set from the press until the release or the loss of capture, so moves with no button held
  // select nothing. Capture keeps the moves coming when the pointer leaves the window.
  if (st->mouseSel) {
    MeasureDC md(st);
    MoveCaret(h, st, PosFromPoint(h, st, md.dc, p), true);
  }
  return 0;
}

LRESULT Edit_OnButtonUp(HWND h, EditState* st) {
  if (st->mouseSel) {
    st->mouseSel = false;
    // The capture may have gone to another window by now, and that one's must not be released.
    if (GetCapture() == h) ReleaseCapture();
  }
  return 0;
}

// The word around the caret, never across a line break.
LRESULT Edit_OnDoubleClick(HWND h, EditState* st) {
  // The first click of the pair has already put the caret here. mouseSel stays off, so moving
  // before the release doesn't reshape the selected word.
  size_t a = st->caret, b = st->caret;
  while (a > 0 && WordChar((unsigned char)st->text[a - 1]) && st->text[a - 1] != '\r') a = PrevChar(st->text, a);
  while (b < st->text.size() && WordChar((unsigned char)st->text[b])) b = NextChar(st->text, b);
  SetSelection(h, st, a, b);
  return 0;
}

LRESULT Edit_OnSetFocus(HWND h, EditState* st) {
  st->focus = true;
  {
    MeasureDC m(st);
    // The system caret belongs to the window with the focus, so it is made here and destroyed in
    // Edit_OnKillFocus. It starts hidden, which lets PlaceCaret position it before ShowCaret.
    CreateCaret(h, nullptr, 1, LineHeight(m.dc));
  }
  PlaceCaret(h, st);
  ShowCaret(h);
  InvalidateRect(h, nullptr, TRUE);
  NotifyCommand(h, EN_SETFOCUS);
  return 0;
}

// A lead byte typed without its trail is dropped with the focus.
LRESULT Edit_OnKillFocus(HWND h, EditState* st) {
  st->focus = false;
  DestroyCaret();
  st->pendingLead = 0;
  InvalidateRect(h, nullptr, TRUE);
  NotifyCommand(h, EN_KILLFOCUS);
  return 0;
}

LRESULT Edit_OnSize(HWND h, EditState* st, WPARAM w, LPARAM l) {
  ScrollToCaret(h, st);
  // Wrapped, centred or right-aligned text moves when the width changes, so all of it is
  // repainted; unwrapped left-aligned text stays where it was.
  if (Wraps(st, h) || (Style(h) & (ES_CENTER | ES_RIGHT))) InvalidateRect(h, nullptr, TRUE);
  return DefWindowProcA(h, WM_SIZE, w, l);
}

// The coordinates are signed: during a captured drag the pointer can be left of or above the
// window, and a plain LOWORD would turn -5 into 65531.
POINT At(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace

// Unpacks each message's parameters for its handler. Signed values go through INT_PTR so that a -1
// survives, and what has no case here goes to SharedMessage with the address of the font field.
LRESULT EditMessage(HWND h, EditState* st, bool rich, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCCREATE: return Edit_OnNcCreate(h, st, rich, w, l);
    case WM_SETTEXT: return Edit_SetText(h, st, w, l);
    case WM_GETTEXT: return CopyOut(External(st, 0, st->text.size()), (LPSTR)l, (int)w);
    // Measured on the same converted text that WM_GETTEXT copies, so a buffer sized from this
    // answer fits even where that text differs in length from st->text.
    case WM_GETTEXTLENGTH: return (LRESULT)External(st, 0, st->text.size()).size();
    case WM_GETDLGCODE: return Edit_GetDlgCode(h, (const MSG*)l);
    case EM_GETSEL: return Edit_GetSel(st, (LPDWORD)w, (LPDWORD)l);
    case EM_SETSEL: return Edit_SetSel(h, st, (LONG)(INT_PTR)w, (LONG)(INT_PTR)l);
    case EM_EXGETSEL: return Edit_ExGetSel(st, (CHARRANGE*)l);
    case EM_EXSETSEL: return Edit_ExSetSel(h, st, (const CHARRANGE*)l);
    case EM_REPLACESEL: return Edit_ReplaceSel(h, st, w, l);
    // Zero asks for the largest limit here but for 32767 in the next message, which also carries
    // its value in lParam. Neither shortens a text already longer.
    case EM_LIMITTEXT: st->limit = w ? (size_t)w : 0x7FFFFFFE; return 0;
    case EM_EXLIMITTEXT: st->limit = l ? (size_t)l : 32767; return 0;
    case EM_GETLIMITTEXT: return (LRESULT)st->limit;
    case EM_GETLINECOUNT: return (LRESULT)LineStarts(st, h).size();
    case EM_LINEINDEX: return Edit_LineIndex(h, st, w);
    case EM_LINELENGTH: return Edit_LineLength(h, st, w);
    case EM_LINEFROMCHAR: return Edit_LineFromChar(h, st, (LONG)(INT_PTR)w);
    case EM_EXLINEFROMCHAR: return Edit_LineFromChar(h, st, (LONG)(INT_PTR)l);
    case EM_GETLINE: return Edit_GetLine(h, st, w, l);
    case EM_SETREADONLY: return Edit_SetReadOnly(h, w != 0);
    case EM_GETMODIFY: return st->modified;
    case EM_SETMODIFY: st->modified = w != 0; return 0;
    case EM_CANUNDO: return st->canUndo;
    case EM_UNDO:
    case WM_UNDO: return Edit_Undo(h, st);
    // The saved text stays in memory, but Edit_Undo tests this flag before using it.
    case EM_EMPTYUNDOBUFFER: st->canUndo = false; return 0;
    case EM_SETPASSWORDCHAR: return Edit_SetPasswordChar(h, st, w);
    // Widened as unsigned, so a mask byte above 0x7F doesn't come back as a negative number.
    case EM_GETPASSWORDCHAR: return (Style(h) & ES_PASSWORD) ? (unsigned char)st->password : 0;
    case EM_SETMARGINS: return Edit_SetMargins(h, st, w, l);
    case EM_GETMARGINS: return MAKELONG(st->leftMargin, st->rightMargin);
    case EM_SCROLLCARET: ScrollToCaret(h, st); InvalidateRect(h, nullptr, TRUE); return TRUE;
    case WM_SETREDRAW:
      st->noRedraw = w == 0;
      // However many selection changes came while drawing was off, the scrolling and caret placing
      // they put off are done once. Without the focus there is no caret of this window to place.
      if (!st->noRedraw && st->pendingCaret) {
        st->pendingCaret = false;
        ScrollToCaret(h, st);
        if (st->focus) PlaceCaret(h, st);
      }
      return DefWindowProcA(h, m, w, l);
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? st->firstLine : 0;
    case EM_LINESCROLL: return Edit_LineScroll(h, st, (int)(INT_PTR)w, (int)(INT_PTR)l);
    case WM_HSCROLL: return Edit_OnHScroll(h, st, w);
    case EM_SETTABSTOPS: return TRUE;
    case EM_POSFROMCHAR: return Edit_PosFromChar(h, st, w, l);
    case EM_CHARFROMPOS: return Edit_CharFromPos(h, st, l);
    case WM_CLEAR: return Edit_Clear(h, st, w, l);
    case WM_COPY: return Edit_Copy(h, st);
    case WM_CUT: return Edit_Cut(h, st, w, l);
    case WM_PASTE: return Edit_Paste(h, st, w, l);
    case WM_CHAR: return Edit_OnChar(h, st, w, l);
    case WM_KEYDOWN: KeyDown(h, st, w, l); return 0;
    case WM_LBUTTONDOWN: return Edit_OnButtonDown(h, st, w, At(l));
    case WM_MOUSEMOVE: return Edit_OnMouseMove(h, st, At(l));
    case WM_LBUTTONUP: return Edit_OnButtonUp(h, st);
    // Another window can take the capture in mid-drag, and the release then never arrives here;
    // without this, later moves would go on selecting.
    case WM_CAPTURECHANGED: st->mouseSel = false; return 0;
    case WM_LBUTTONDBLCLK: return Edit_OnDoubleClick(h, st);
    case WM_SETFOCUS: return Edit_OnSetFocus(h, st);
    case WM_KILLFOCUS: return Edit_OnKillFocus(h, st);
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SIZE: return Edit_OnSize(h, st, w, l);
    // Answering 1 tells Windows the background is dealt with, so the many InvalidateRect calls
    // that ask for erasing don't flash an empty window before WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintEdit(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

}  // namespace kr::ui::ctl::edit

namespace kr::ui::ctl {

LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<edit::EditState>(h, m);
  // Without a state there is nothing for EditMessage to work on, and every handler there uses st
  // unchecked.
  if (!st) return DefWindowProcA(h, m, w, l);
  return edit::EditMessage(h, st, false, m, w, l);
}

}  // namespace kr::ui::ctl
