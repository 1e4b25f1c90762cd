// The rich edit classes: what they add to the edit (character formats, streams, search,
// links and their event mask); every other message is the edit's.
#include <algorithm>
#include <cstring>

#include "edit_internal.h"

namespace kr::ui::ctl::edit {
namespace {

bool IsMouseMessage(UINT m) {
  return m == WM_LBUTTONDOWN || m == WM_LBUTTONUP || m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN ||
         m == WM_RBUTTONUP || m == WM_MOUSEMOVE || m == WM_SETCURSOR;
}

// The mouse over a link goes to the parent first, which may take it; over a link that tells
// its parent, the pointer is a hand.
bool Rich_OfferMouse(HWND h, EditState* st, UINT m, WPARAM w, LPARAM l, LRESULT* result) {
  bool overLink = false;
  if (OfferLink(h, st, m, w, l, overLink)) {
    *result = m == WM_SETCURSOR ? TRUE : 0;
    return true;
  }
  if (m == WM_SETCURSOR && overLink && (st->eventMask & ENM_LINK)) {
    SetCursor(LoadCursorA(nullptr, IDC_HAND));
    *result = TRUE;
    return true;
  }
  return false;
}

LRESULT Rich_SetEventMask(EditState* st, DWORD mask) {
  DWORD old = st->eventMask;
  st->eventMask = mask;
  return old;
}

// wParam set goes back to the system's window colour; the answer is the colour before.
LRESULT Rich_SetBkgndColor(HWND h, EditState* st, bool system, COLORREF c) {
  COLORREF old = st->sysBk ? GetSysColor(COLOR_WINDOW) : st->bkColor;
  st->sysBk = system;
  st->bkColor = c;
  InvalidateRect(h, nullptr, TRUE);
  return old;
}

// Of a paragraph's format only the tab stops are kept (one set for the whole text); the
// other fields are answered and left alone.
LRESULT Rich_SetParaFormat(HWND h, EditState* st, const PARAFORMAT* pf) {
  if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return FALSE;
  if (pf->dwMask & PFM_TABSTOPS) {
    st->tabStops.clear();
    const int n = std::clamp<int>(pf->cTabCount, 0, MAX_TAB_STOPS);
    for (int i = 0; i < n; ++i) {
      const LONG stop = pf->rgxTabs[i] & 0x00FFFFFF;  // the top byte holds the stop's kind
      if (stop > 0 && (st->tabStops.empty() || stop > st->tabStops.back())) st->tabStops.push_back(stop);
    }
    st->wrapWidth = -1;  // lines are laid out again
    InvalidateRect(h, nullptr, TRUE);
  }
  return TRUE;
}

LRESULT Rich_GetParaFormat(EditState* st, PARAFORMAT* pf) {
  if (!pf || pf->cbSize < sizeof(PARAFORMAT)) return 0;
  pf->dwMask = PFM_TABSTOPS;
  pf->cTabCount = (SHORT)st->tabStops.size();
  for (size_t i = 0; i < st->tabStops.size(); ++i) pf->rgxTabs[i] = st->tabStops[i];
  return pf->dwMask;
}

LRESULT Rich_HideSelection(HWND h, EditState* st, bool hide) {
  st->hideSel = hide;
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT Rich_GetSelText(EditState* st, LPSTR out) {
  return CopyOut(st->text.substr(SelMin(st), SelMax(st) - SelMin(st)), out, 0x7FFFFFFF)
             ? ToApi(st, SelMax(st)) - ToApi(st, SelMin(st))
             : 0;
}

// A range given backwards is read forwards; the answer counts characters.
LRESULT Rich_GetTextRange(EditState* st, TEXTRANGEA* tr) {
  if (!tr || !tr->lpstrText) return 0;
  size_t a = FromApi(st, tr->chrg.cpMin), b = FromApi(st, tr->chrg.cpMax);
  if (b < a) std::swap(a, b);
  std::string s = st->text.substr(a, b - a);
  memcpy(tr->lpstrText, s.c_str(), s.size() + 1);
  return ByteToChar(st, b) - ByteToChar(st, a);
}

LRESULT Rich_FindText(EditState* st, WPARAM flags, FINDTEXTA* ft) {
  return ft ? Find(st, flags, ft->chrg, ft->lpstrText, nullptr) : -1;
}

LRESULT Rich_FindTextEx(EditState* st, WPARAM flags, FINDTEXTEXA* ft) {
  return ft ? Find(st, flags, ft->chrg, ft->lpstrText, &ft->chrgText) : -1;
}

// Counted with CR LF, each line break is a character more.
LRESULT Rich_GetTextLengthEx(EditState* st, const GETTEXTLENGTHEX* g) {
  LONG chars = ApiLength(st);
  if (g && (g->flags & GTL_USECRLF)) chars += (LONG)std::count(st->text.begin(), st->text.end(), '\r');
  return chars;
}

LRESULT Rich_SetOptions(EditState* st, WPARAM op, DWORD options) {
  switch (op) {
    case ECOOP_SET: st->options = options; break;
    case ECOOP_OR: st->options |= options; break;
    case ECOOP_AND: st->options &= options; break;
    case ECOOP_XOR: st->options ^= options; break;
    default: break;
  }
  return st->options;
}

}  // namespace

LRESULT CALLBACK RichEditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<EditState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  LRESULT taken = 0;
  if (IsMouseMessage(m) && Rich_OfferMouse(h, st, m, w, l, &taken)) return taken;
  switch (m) {
    case EM_SETCHARFORMAT: return SetCharFormat(h, st, w, l);
    case EM_GETCHARFORMAT: return GetCharFormat(st, w, l);
    case EM_SETEVENTMASK: return Rich_SetEventMask(st, (DWORD)l);
    case EM_GETEVENTMASK: return st->eventMask;
    case EM_SETBKGNDCOLOR: return Rich_SetBkgndColor(h, st, w != 0, (COLORREF)l);
    case EM_HIDESELECTION: return Rich_HideSelection(h, st, w != 0);
    case EM_GETSELTEXT: return Rich_GetSelText(st, (LPSTR)l);
    case EM_GETTEXTRANGE: return Rich_GetTextRange(st, (TEXTRANGEA*)l);
    case EM_SELECTIONTYPE: return SelMin(st) == SelMax(st) ? SEL_EMPTY : SEL_TEXT;
    case EM_STREAMIN: return StreamIn(h, st, w, l);
    case EM_STREAMOUT: return StreamOut(h, st, w, l);
    case EM_FINDTEXT: return Rich_FindText(st, w, (FINDTEXTA*)l);
    case EM_FINDTEXTEX: return Rich_FindTextEx(st, w, (FINDTEXTEXA*)l);
    case EM_GETTEXTLENGTHEX: return Rich_GetTextLengthEx(st, (const GETTEXTLENGTHEX*)w);
    case EM_SETOPTIONS: return Rich_SetOptions(st, w, (DWORD)l);
    case EM_GETOPTIONS: return st->options;
    case EM_SETWORDWRAPMODE: {
      const UINT old = st->wordWrapMode;
      st->wordWrapMode = (UINT)w;
      st->wrapWidth = -1;  // lines are laid out again
      InvalidateRect(h, nullptr, TRUE);
      return old;
    }
    case EM_GETWORDWRAPMODE: return st->wordWrapMode;
    case EM_CANPASTE: return IsClipboardFormatAvailable(CF_TEXT);
    case EM_SETPARAFORMAT: return Rich_SetParaFormat(h, st, (const PARAFORMAT*)l);
    case EM_GETPARAFORMAT: return Rich_GetParaFormat(st, (PARAFORMAT*)l);
    case EM_SETTARGETDEVICE: return TRUE;
    case EM_SETUNDOLIMIT: return (LRESULT)w;
    case EM_CANREDO:
    case EM_REDO:
    case EM_AUTOURLDETECT:
    case EM_STOPGROUPTYPING: return 0;
    default: return EditMessage(h, st, true, m, w, l);
  }
}

}  // namespace kr::ui::ctl::edit
