// The "Edit" class and the rich edit classes built on it: keys, the caret and the window
// procedure both share.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "edit_internal.h"

namespace kr::ui::ctl::edit {

void MoveCaret(HWND h, EditState* st, size_t pos, bool extend) {
  SetSelection(h, st, extend ? st->anchor : pos, pos);
}

void KeyDown(HWND h, EditState* st, WPARAM vk, LPARAM l) {
  bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  auto starts = LineStarts(st, h);
  size_t line = LineOf(starts, st->caret);
  switch (vk) {
    case VK_LEFT:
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
      if (!Multi(h)) {
        MoveCaret(h, st, vk == VK_UP ? PrevChar(st->text, st->caret) : NextChar(st->text, st->caret), shift);
        break;
      }
      if ((vk == VK_UP && line == 0) || (vk == VK_DOWN && line + 1 >= starts.size())) break;
      MeasureDC m(st);
      POINT p = PosOf(h, st, m.dc, st->caret);
      p.y += (vk == VK_UP ? -1 : 1) * LineHeight(m.dc);
      MoveCaret(h, st, PosFromPoint(h, st, m.dc, p), shift);
      break;
    }
    case VK_DELETE:
      if (ReadOnly(h)) break;
      if (shift) {
        SendMessageA(h, WM_CUT, 0, 0);
        break;
      }
      if (st->anchor != st->caret) DeleteRange(h, st, SelMin(st), SelMax(st), WM_KEYDOWN, vk, l);
      else DeleteRange(h, st, st->caret, NextChar(st->text, st->caret), WM_KEYDOWN, vk, l);
      break;
    case VK_INSERT:
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      else if (shift) SendMessageA(h, WM_PASTE, 0, 0);
      break;
    default: break;
  }
}

LRESULT CALLBACK EditCommon(HWND h, UINT m, WPARAM w, LPARAM l, bool rich) {
  auto* st = ControlState<EditState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  if (rich) {
    switch (m) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
      case WM_MOUSEMOVE:
      case WM_SETCURSOR: {
        bool overLink = false;
        if (OfferLink(h, st, m, w, l, overLink)) return m == WM_SETCURSOR ? TRUE : 0;
        if (m == WM_SETCURSOR && overLink && (st->eventMask & ENM_LINK)) {
          SetCursor(LoadCursorA(nullptr, IDC_HAND));
          return TRUE;
        }
        break;
      }
      default: break;
    }
  }
  switch (m) {
    case WM_NCCREATE: {
      st->rich = rich;
      st->limit = rich ? 32767 : 30000;
      if (rich) {
        st->defaultFmt.charset = 134;
        strcpy(st->defaultFmt.face, "\xcb\xce\xcc\xe5");
      }
      if (Style(h) & ES_PASSWORD) st->password = '*';
      LRESULT r = DefWindowProcA(h, m, w, l);
      auto* cs = (CREATESTRUCTA*)l;
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetAllText(h, st, cs->lpszName);
      return r;
    }
    case WM_SETTEXT: {
      std::string s = l ? (const char*)l : "";
      if (!MayChange(h, st, 0, st->text.size(), m, w, l)) return FALSE;
      SetAllText(h, st, s);
      DefWindowProcA(h, m, w, (LPARAM)st->text.c_str());
      NotifyChange(h, st);
      return TRUE;
    }
    case WM_GETTEXT: return CopyOut(External(st, 0, st->text.size()), (LPSTR)l, (int)w);
    case WM_GETTEXTLENGTH: return (LRESULT)External(st, 0, st->text.size()).size();
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Multi(h)) code |= DLGC_WANTALLKEYS;
      auto* msg = (MSG*)l;
      if (msg && Multi(h) && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) code &= ~DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETFONT:
      st->font = (HFONT)w;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)st->font;
    case EM_GETSEL: {
      DWORD a = (DWORD)ToApi(st, SelMin(st)), b = (DWORD)ToApi(st, SelMax(st));
      if (w) *(LPDWORD)w = a;
      if (l) *(LPDWORD)l = b;
      return MAKELONG(std::min<DWORD>(a, 0xFFFF), std::min<DWORD>(b, 0xFFFF));
    }
    case EM_SETSEL: {
      LONG a = (LONG)(INT_PTR)w, b = (LONG)(INT_PTR)l;
      if (a == -1) {
        SetSelection(h, st, st->caret, st->caret);
        return 0;
      }
      if (!rich && b < -1) b = -1;
      SetSelection(h, st, FromApi(st, a), FromApi(st, b));
      return rich ? 1 : 0;
    }
    case EM_EXGETSEL: {
      if (auto* cr = (CHARRANGE*)l) cr->cpMin = ToApi(st, SelMin(st)), cr->cpMax = ToApi(st, SelMax(st));
      return 0;
    }
    case EM_EXSETSEL: {
      auto* cr = (CHARRANGE*)l;
      if (!cr) return ToApi(st, st->caret);
      if (cr->cpMin == -1) SetSelection(h, st, st->caret, st->caret);
      else SetSelection(h, st, FromApi(st, cr->cpMin), FromApi(st, cr->cpMax));
      return ToApi(st, SelMax(st));
    }
    case EM_REPLACESEL: {
      std::string s = l ? (const char*)l : "";
      Replace(h, st, Normalize(h, st, s), w != 0, m, w, l);
      return 0;
    }
    case EM_LIMITTEXT:
      st->limit = w ? (size_t)w : (rich ? 0x7FFFFFFE : 0x7FFFFFFE);
      return 0;
    case EM_EXLIMITTEXT:
      st->limit = l ? (size_t)l : 32767;
      return 0;
    case EM_GETLIMITTEXT: return (LRESULT)st->limit;
    case EM_GETLINECOUNT: return (LRESULT)LineStarts(st, h).size();
    case EM_LINEINDEX: {
      auto starts = LineStarts(st, h);
      size_t line = (INT_PTR)w < 0 ? LineOf(starts, st->caret) : (size_t)w;
      if (line >= starts.size()) return -1;
      return ToApi(st, starts[line]);
    }
    case EM_LINELENGTH: {
      auto starts = LineStarts(st, h);
      if ((INT_PTR)w < 0) {
        size_t l0 = LineOf(starts, SelMin(st)), l1 = LineOf(starts, SelMax(st));
        size_t unsel = (SelMin(st) - starts[l0]) + (LineEnd(st, starts, l1) - SelMax(st));
        return ToApi(st, unsel);
      }
      size_t pos = FromApi(st, (LONG)w);
      size_t line = LineOf(starts, pos);
      return ToApi(st, LineEnd(st, starts, line)) - ToApi(st, starts[line]);
    }
    case EM_LINEFROMCHAR:
    case EM_EXLINEFROMCHAR: {
      LONG v = (LONG)(INT_PTR)(m == EM_LINEFROMCHAR ? w : l);
      size_t pos = v < 0 ? SelMin(st) : FromApi(st, v);
      return (LRESULT)LineOf(LineStarts(st, h), pos);
    }
    case EM_GETLINE: {
      auto starts = LineStarts(st, h);
      size_t line = Multi(h) ? (size_t)w : 0;
      if (!l || line >= starts.size()) return 0;
      WORD cap = *(WORD*)l;
      std::string s = st->text.substr(starts[line], LineEnd(st, starts, line) - starts[line]);
      size_t n = std::min<size_t>(s.size(), cap);
      memcpy((void*)l, s.data(), n);  // no terminating NUL, as the caller expects
      if (n < cap) ((char*)l)[n] = 0;
      return (LRESULT)n;
    }
    case EM_SETREADONLY: {
      DWORD s = Style(h);
      SetWindowLongA(h, GWL_STYLE, (LONG)(w ? s | ES_READONLY : s & ~ES_READONLY));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    }
    case EM_GETMODIFY: return st->modified;
    case EM_SETMODIFY: st->modified = w != 0; return 0;
    case EM_CANUNDO: return st->canUndo;
    case EM_UNDO:
    case WM_UNDO: {
      if (!st->canUndo) return FALSE;
      std::swap(st->text, st->undoText);
      std::swap(st->anchor, st->undoAnchor);
      std::swap(st->caret, st->undoCaret);
      if (st->rich) st->fmt.resize(st->text.size(), st->defaultFmt);
      st->anchor = SnapDown(st->text, st->anchor);
      st->caret = SnapDown(st->text, st->caret);
      st->modified = true;
      InvalidateRect(h, nullptr, TRUE);
      NotifyChange(h, st);
      return TRUE;
    }
    case EM_EMPTYUNDOBUFFER: st->canUndo = false; return 0;
    case EM_SETPASSWORDCHAR: {
      st->password = (char)w;
      DWORD s = Style(h);
      SetWindowLongA(h, GWL_STYLE, (LONG)(w ? s | ES_PASSWORD : s & ~ES_PASSWORD));
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    case EM_GETPASSWORDCHAR: return (Style(h) & ES_PASSWORD) ? (unsigned char)st->password : 0;
    case EM_SETMARGINS:
      if (w & EC_LEFTMARGIN) st->leftMargin = LOWORD(l) == EC_USEFONTINFO ? 2 : LOWORD(l);
      if (w & EC_RIGHTMARGIN) st->rightMargin = HIWORD(l) == EC_USEFONTINFO ? 2 : HIWORD(l);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    case EM_GETMARGINS: return MAKELONG(st->leftMargin, st->rightMargin);
    case EM_SCROLLCARET: ScrollToCaret(h, st); InvalidateRect(h, nullptr, TRUE); return TRUE;
    case EM_GETFIRSTVISIBLELINE: return Multi(h) ? st->firstLine : 0;
    case EM_LINESCROLL:
      if (Multi(h)) {
        st->firstLine = std::clamp(st->firstLine + (int)(INT_PTR)l, 0, (int)LineStarts(st, h).size() - 1);
        st->scrollX = std::max(0, st->scrollX + (int)(INT_PTR)w);
        InvalidateRect(h, nullptr, TRUE);
      }
      return Multi(h);
    case EM_SETTABSTOPS: return TRUE;
    case EM_POSFROMCHAR: {
      MeasureDC md(st);
      if (rich) {
        auto* pt = (POINTL*)w;
        if (!pt) return 0;
        POINT p = PosOf(h, st, md.dc, FromApi(st, (LONG)l));
        pt->x = p.x;
        pt->y = p.y;
        return 0;
      }
      if ((size_t)w > st->text.size()) return -1;
      POINT p = PosOf(h, st, md.dc, SnapDown(st->text, (size_t)w));
      return MAKELONG((WORD)(SHORT)p.x, (WORD)(SHORT)p.y);
    }
    case EM_CHARFROMPOS: {
      MeasureDC md(st);
      POINT p;
      if (rich) {
        auto* pt = (POINTL*)l;
        if (!pt) return 0;
        p = POINT{pt->x, pt->y};
        return ToApi(st, PosFromPoint(h, st, md.dc, p));
      }
      p = POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
      size_t pos = PosFromPoint(h, st, md.dc, p);
      size_t line = LineOf(LineStarts(st, h), pos);
      return MAKELONG((WORD)std::min<size_t>(pos, 0xFFFF), (WORD)line);
    }
    case WM_CLEAR:
      if (!ReadOnly(h)) DeleteRange(h, st, SelMin(st), SelMax(st), m, w, l);
      return 0;
    case WM_COPY:
      if (!(Style(h) & ES_PASSWORD) && SelMin(st) != SelMax(st)) CopyToClipboard(h, External(st, SelMin(st), SelMax(st)));
      return 0;
    case WM_CUT: {
      if ((Style(h) & ES_PASSWORD) || ReadOnly(h) || SelMin(st) == SelMax(st)) return 0;
      if (!MayChange(h, st, SelMin(st), SelMax(st), m, w, l)) return 0;
      CopyToClipboard(h, External(st, SelMin(st), SelMax(st)));
      st->reentry = true;
      DeleteRange(h, st, SelMin(st), SelMax(st), m, w, l);
      st->reentry = false;
      return 0;
    }
    case WM_PASTE: {
      if (ReadOnly(h)) return 0;
      std::string s;
      if (ClipboardText(h, s)) Replace(h, st, Normalize(h, st, s), true, m, w, l);
      return 0;
    }
    case WM_CHAR: {
      unsigned char c = (unsigned char)w;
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
        st->pendingLead = 0;
        if (st->anchor != st->caret) DeleteRange(h, st, SelMin(st), SelMax(st), m, w, l);
        else DeleteRange(h, st, PrevChar(st->text, st->caret), st->caret, m, w, l);
        return 0;
      }
      if (c == '\r' || c == '\n') {
        if (Multi(h)) Replace(h, st, Break(st), true, m, w, l);
        return 0;
      }
      if (c == '\t') {
        if (Multi(h)) Replace(h, st, "\t", true, m, w, l);
        return 0;
      }
      if (c < 0x20) return 0;
      TypeChar(h, st, c, w, l);
      return 0;
    }
    case WM_KEYDOWN: KeyDown(h, st, w, l); return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(h);
      MeasureDC md(st);
      size_t pos = PosFromPoint(h, st, md.dc, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
      MoveCaret(h, st, pos, (w & MK_SHIFT) != 0);
      st->mouseSel = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (st->mouseSel) {
        MeasureDC md(st);
        MoveCaret(h, st, PosFromPoint(h, st, md.dc, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}), true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (st->mouseSel) {
        st->mouseSel = false;
        if (GetCapture() == h) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: st->mouseSel = false; return 0;
    case WM_LBUTTONDBLCLK: {
      size_t a = st->caret, b = st->caret;
      while (a > 0 && WordChar((unsigned char)st->text[a - 1]) && st->text[a - 1] != '\r') a = PrevChar(st->text, a);
      while (b < st->text.size() && WordChar((unsigned char)st->text[b])) b = NextChar(st->text, b);
      SetSelection(h, st, a, b);
      return 0;
    }
    case WM_SETFOCUS:
      st->focus = true;
      InvalidateRect(h, nullptr, TRUE);
      NotifyCommand(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      st->focus = false;
      st->pendingLead = 0;
      InvalidateRect(h, nullptr, TRUE);
      NotifyCommand(h, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); return 0;
    case WM_SIZE:
      ScrollToCaret(h, st);
      if (Wraps(st, h) || (Style(h) & (ES_CENTER | ES_RIGHT))) InvalidateRect(h, nullptr, TRUE);
      return DefWindowProcA(h, m, w, l);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintEdit(h, dc, st); });
    default: break;
  }
  if (rich) {
    switch (m) {
      case EM_SETCHARFORMAT: return SetCharFormat(h, st, w, l);
      case EM_GETCHARFORMAT: return GetCharFormat(st, w, l);
      case EM_SETEVENTMASK: {
        DWORD old = st->eventMask;
        st->eventMask = (DWORD)l;
        return old;
      }
      case EM_GETEVENTMASK: return st->eventMask;
      case EM_SETBKGNDCOLOR: {
        COLORREF old = st->sysBk ? GetSysColor(COLOR_WINDOW) : st->bkColor;
        st->sysBk = w != 0;
        st->bkColor = (COLORREF)l;
        InvalidateRect(h, nullptr, TRUE);
        return old;
      }
      case EM_HIDESELECTION:
        st->hideSel = w != 0;
        InvalidateRect(h, nullptr, TRUE);
        return 0;
      case EM_GETSELTEXT: return CopyOut(st->text.substr(SelMin(st), SelMax(st) - SelMin(st)), (LPSTR)l, 0x7FFFFFFF) ? ToApi(st, SelMax(st)) - ToApi(st, SelMin(st)) : 0;
      case EM_GETTEXTRANGE: {
        auto* tr = (TEXTRANGEA*)l;
        if (!tr || !tr->lpstrText) return 0;
        size_t a = FromApi(st, tr->chrg.cpMin), b = FromApi(st, tr->chrg.cpMax);
        if (b < a) std::swap(a, b);
        std::string s = st->text.substr(a, b - a);
        memcpy(tr->lpstrText, s.c_str(), s.size() + 1);
        return ByteToChar(st, b) - ByteToChar(st, a);
      }
      case EM_SELECTIONTYPE: return SelMin(st) == SelMax(st) ? SEL_EMPTY : SEL_TEXT;
      case EM_STREAMIN: return StreamIn(h, st, w, l);
      case EM_STREAMOUT: return StreamOut(h, st, w, l);
      case EM_FINDTEXT: {
        auto* ft = (FINDTEXTA*)l;
        return ft ? Find(st, w, ft->chrg, ft->lpstrText, nullptr) : -1;
      }
      case EM_FINDTEXTEX: {
        auto* ft = (FINDTEXTEXA*)l;
        return ft ? Find(st, w, ft->chrg, ft->lpstrText, &ft->chrgText) : -1;
      }
      case EM_GETTEXTLENGTHEX: {
        auto* g = (GETTEXTLENGTHEX*)w;
        LONG chars = ApiLength(st);
        if (g && (g->flags & GTL_USECRLF)) chars += (LONG)std::count(st->text.begin(), st->text.end(), '\r');
        return chars;
      }
      case EM_SETOPTIONS: {
        switch (w) {
          case ECOOP_SET: st->options = (DWORD)l; break;
          case ECOOP_OR: st->options |= (DWORD)l; break;
          case ECOOP_AND: st->options &= (DWORD)l; break;
          case ECOOP_XOR: st->options ^= (DWORD)l; break;
          default: break;
        }
        return st->options;
      }
      case EM_GETOPTIONS: return st->options;
      case EM_CANPASTE:
        return IsClipboardFormatAvailable(CF_TEXT);
      case EM_SETPARAFORMAT: return TRUE;
      case EM_GETPARAFORMAT: return 0;
      case EM_SETTARGETDEVICE: return TRUE;
      case EM_SETUNDOLIMIT: return (LRESULT)w;
      case EM_CANREDO:
      case EM_REDO:
      case EM_AUTOURLDETECT:
      case EM_STOPGROUPTYPING: return 0;
      default: break;
    }
  }
  return DefWindowProcA(h, m, w, l);
}

LRESULT CALLBACK RichEditProc(HWND h, UINT m, WPARAM w, LPARAM l) { return EditCommon(h, m, w, l, true); }

}  // namespace kr::ui::ctl::edit

namespace kr::ui::ctl {

LRESULT CALLBACK EditProc(HWND h, UINT m, WPARAM w, LPARAM l) { return edit::EditCommon(h, m, w, l, false); }

}  // namespace kr::ui::ctl
