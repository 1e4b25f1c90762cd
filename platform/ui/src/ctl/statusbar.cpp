// "msctls_statusbar32": parts along the bottom of the parent, owner-drawn parts and a simple mode.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"
#include "statusbar_draw.h"

namespace kr::ui::ctl {
namespace {

// Keeps a row of text parts along an edge of the parent and paints them, with a size grip at the
// right end if the style asks for one. StatusProc dispatches to setters that change the state and
// invalidate the window; PaintStatus later draws from that state. PartRect gives the rectangles
// for both painting and SB_GETRECT, and takes its right limit from GripRect, which hit testing
// uses too. Simple mode shows one separate part and leaves the others stored for when it ends.
struct StatusPart {
  int right = -1;
  std::string text;
  UINT type = 0;
  std::string tip;
};
struct StatusState {
  // Never empty: it starts with one part and SetParts refuses a count of 0. SetTitle relies on
  // this when it writes to the first part.
  std::vector<StatusPart> parts{StatusPart{}};
  bool simple = false;
  StatusPart simplePart;
  HFONT font = nullptr;
  int minHeight = 0;
};

// The size grip's square at the bottom right, or an empty rectangle without SBARS_SIZEGRIP.
RECT GripRect(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  // The empty rectangle sits at the right edge, so its left side still serves PartRect as the
  // limit, and no point tests as inside it.
  if (!(Style(h) & SBARS_SIZEGRIP)) return RECT{rc.right, rc.bottom, rc.right, rc.bottom};
  return SizeGripRect(rc);
}

// A part that runs to the right edge stops short of the grip.
RECT PartRect(HWND h, StatusState* st, int i) {
  RECT rc;
  GetClientRect(h, &rc);
  int edge = GripRect(h).left;
  if (st->simple) return RECT{0, 2, edge, rc.bottom};
  int left = i == 0 ? 0 : st->parts[(size_t)i - 1].right;
  // In a client area 300 wide with a grip of 16, the right edges 100 and -1 give 0 to 100 and 102
  // to 284; an edge of 400 would also be cut to 284.
  int right = st->parts[(size_t)i].right < 0 ? edge : std::min((int)st->parts[(size_t)i].right, edge);
  return RECT{left + (i ? 2 : 0), 2, std::max(left + (i ? 2 : 0), right), rc.bottom};
}

// The grip answers as the bottom right corner of a sizing frame, and a press on it is the
// parent's, which sizes itself from there; a maximised window has nothing to size.
LRESULT HitTest(HWND h, WPARAM w, LPARAM l) {
  // Hit test positions are in screen coordinates and can be negative on a monitor left of or above
  // the main one.
  POINT p{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  ScreenToClient(h, &p);
  RECT g = GripRect(h);
  HWND parent = GetParent(h);
  if (PtInRect(&g, p) && parent && !IsZoomed(parent) && (GetWindowLongA(parent, GWL_STYLE) & WS_THICKFRAME))
    return HTBOTTOMRIGHT;
  return DefWindowProcA(h, WM_NCHITTEST, w, l);
}

LRESULT NcButton(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (w == HTBOTTOMRIGHT)
    if (HWND parent = GetParent(h)) return SendMessageA(parent, m, w, l);
  return DefWindowProcA(h, m, w, l);
}

void PlaceStatus(HWND h, StatusState* st) {
  HWND parent = GetParent(h);
  // CCS_NOPARENTALIGN leaves placing and sizing to the owner.
  if (!parent || (Style(h) & CCS_NOPARENTALIGN)) return;
  RECT pc;
  GetClientRect(parent, &pc);
  // The font's height plus 8 unless the minimum is larger: a font of 13 gives 21, and with a
  // minimum of 30 the bar is 30 high.
  int height = std::max(st->minHeight, FontHeight(st->font) + 8);
  // Both bits are compared because CCS_BOTTOM is 3 and so contains the bit of CCS_TOP.
  bool top = (Style(h) & 3) == CCS_TOP;
  // A changed size sends WM_SIZE back here, but the rectangle depends on the parent and the font
  // and not on the message, so the second pass asks for the same one and it settles.
  SetWindowPos(h, nullptr, 0, top ? 0 : pc.bottom - height, pc.right, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// SB_SIMPLEID names the simple mode's part.
StatusPart* PartOf(StatusState* st, WPARAM w) {
  // The low byte is the index and the rest is the drawing type. The pointer returned holds until
  // SetParts replaces the vector; an index past the end gives null.
  int part = (int)(w & 0xFF);
  if (part == SB_SIMPLEID) return &st->simplePart;
  return part < (int)st->parts.size() ? &st->parts[(size_t)part] : nullptr;
}

void Redraw(HWND h) { InvalidateRect(h, nullptr, TRUE); }

LRESULT SetParts(HWND h, StatusState* st, WPARAM count, const int* rights) {
  if (!rights || count == 0 || count > 256) return FALSE;
  std::vector<StatusPart> parts(count);
  for (size_t i = 0; i < count; ++i) {
    parts[i].right = rights[i];
    // Text and drawing type carry over by index, so moving the edges does not blank the bar.
    if (i < st->parts.size()) parts[i].text = st->parts[i].text, parts[i].type = st->parts[i].type;
  }
  st->parts = parts;
  Redraw(h);
  return TRUE;
}

LRESULT GetParts(const StatusState* st, WPARAM cap, int* out) {
  int n = (int)st->parts.size();
  // Copies at most cap edges but answers with the full count, so a call with a null array can ask
  // how many there are.
  for (int i = 0; out && i < std::min<int>((int)cap, n); ++i) out[i] = st->parts[(size_t)i].right;
  return n;
}

// The high byte of wParam is the drawing type (SBT_*); owner-drawn parts keep no text.
LRESULT SetText(HWND h, StatusState* st, WPARAM w, const char* text) {
  StatusPart* p = PartOf(st, w);
  if (!p) return FALSE;
  p->type = (UINT)(w & 0xFF00);
  // For an owner-drawn part the argument is the caller's own value and need not point to a string,
  // so it is not read.
  p->text = (p->type & SBT_OWNERDRAW) ? std::string() : (text ? text : "");
  Redraw(h);
  return TRUE;
}

LRESULT GetText(StatusState* st, WPARAM w, char* out) {
  const StatusPart* p = PartOf(st, w);
  if (!p) return 0;
  if (out) memcpy(out, p->text.c_str(), p->text.size() + 1);
  // Length in the low word, drawing type in the high one: "Ready" with SBT_POPOUT (0x0200) gives
  // 0x02000005.
  return MAKELONG((WORD)p->text.size(), (WORD)p->type);
}

LRESULT SetTipText(StatusState* st, WPARAM part, const char* text) {
  if ((int)part < (int)st->parts.size()) st->parts[(size_t)part].tip = text ? text : "";
  return 0;
}

LRESULT GetTipText(const StatusState* st, WPARAM w, LPSTR out) {
  // The low word is the part and the high word the size of the caller's buffer.
  if (LOWORD(w) < st->parts.size() && out) CopyOut(st->parts[LOWORD(w)].tip, out, HIWORD(w));
  return 0;
}

LRESULT GetPartRect(HWND h, StatusState* st, WPARAM part, RECT* out) {
  if (!out || (int)part < 0 || (int)part >= (int)st->parts.size()) return FALSE;
  *out = PartRect(h, st, (int)part);
  return TRUE;
}

LRESULT GetBorders(int* out) {
  // Horizontal border, vertical border and gap between parts; they have to agree with the offsets
  // in PartRect.
  if (out) out[0] = 0, out[1] = 2, out[2] = 2;
  return TRUE;
}

LRESULT SetSimple(HWND h, StatusState* st, bool simple) {
  st->simple = simple;
  Redraw(h);
  return 0;
}

// The window text is the first part's.
LRESULT SetTitle(HWND h, StatusState* st, WPARAM w, LPARAM l) {
  // Painting reads the part, while the default procedure keeps the window's own text, so both are
  // set.
  st->parts[0].text = l ? (const char*)l : "";
  Redraw(h);
  return DefWindowProcA(h, WM_SETTEXT, w, l);
}

LRESULT Tell(HWND h, UINT code) {
  NotifyParentCode(h, code);
  return 0;
}

void PaintStatus(HWND h, HDC dc, StatusState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  FillSys(dc, rc, COLOR_BTNFACE);
  int count = st->simple ? 1 : (int)st->parts.size();
  for (int i = 0; i < count; ++i) {
    const StatusPart& p = st->simple ? st->simplePart : st->parts[(size_t)i];
    RECT r = PartRect(h, st, i);
    if (!(p.type & SBT_NOBORDERS)) parts::Edge(dc, r, (p.type & SBT_POPOUT) ? BDR_RAISEDOUTER : BDR_SUNKENOUTER, BF_RECT);
    if (p.type & SBT_OWNERDRAW) {
      DRAWITEMSTRUCT dis{};
      dis.CtlID = (UINT)GetDlgCtrlID(h);
      dis.itemID = (UINT)i;
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = r;
      if (HWND par = GetParent(h)) SendMessageA(par, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
      continue;
    }
    // Tabs split a pane's text into left, centred and right pieces.
    std::string pieces[3];
    size_t k = 0;
    for (char c : p.text) {
      // Only the first two tabs split: "a\tb\tc\td" gives "a", "b" and "c\td". Text without a tab
      // stays in the left piece.
      if (c == '\t' && k < 2) ++k;
      else pieces[k] += c;
    }
    RECT tr{r.left + 3, r.top, r.right - 3, r.bottom};
    const UINT align[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
    for (int a = 0; a < 3; ++a)
      if (!pieces[a].empty()) DrawLabel(dc, st->font, pieces[a], tr, align[a] | DT_VCENTER, COLOR_BTNTEXT);
  }
  // Drawn last, over the background and anything an owner-drawn part has put there.
  if (Style(h) & SBARS_SIZEGRIP) PaintSizeGrip(dc, GripRect(h));
}

}  // namespace

LRESULT CALLBACK StatusProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<StatusState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_CREATE:
    case WM_SIZE: PlaceStatus(h, st); return 0;
    case SB_SETPARTS: return SetParts(h, st, w, (const int*)l);
    case SB_GETPARTS: return GetParts(st, w, (int*)l);
    case SB_SETTEXTA: return SetText(h, st, w, (const char*)l);
    case SB_GETTEXTA: return GetText(st, w, (char*)l);
    case SB_GETTEXTLENGTHA: return GetText(st, w, nullptr);
    case SB_SETTIPTEXTA: return SetTipText(st, w, (const char*)l);
    case SB_GETTIPTEXTA: return GetTipText(st, w, (LPSTR)l);
    case SB_GETRECT: return GetPartRect(h, st, w, (RECT*)l);
    case SB_GETBORDERS: return GetBorders((int*)l);
    // Only stored here; the height changes when the next WM_SIZE runs PlaceStatus.
    case SB_SETMINHEIGHT: st->minHeight = (int)w; return 0;
    case SB_SIMPLE: return SetSimple(h, st, w != 0);
    case SB_ISSIMPLE: return st->simple;
    case SB_SETICON: return TRUE;
    case SB_SETBKCOLOR: return (LRESULT)CLR_DEFAULT;
    case WM_SETTEXT: return SetTitle(h, st, w, l);
    case WM_LBUTTONDOWN: return Tell(h, NM_CLICK);
    case WM_LBUTTONDBLCLK: return Tell(h, NM_DBLCLK);
    case WM_RBUTTONDOWN: return Tell(h, NM_RCLICK);
    case WM_NCHITTEST: return HitTest(h, w, l);
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return NcButton(h, m, w, l);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintStatus(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

RECT SizeGripRect(const RECT& rc) {
  // The grip is no taller than the bar: a bar 22 high with scroll bars 17 wide gets a square of
  // 17, one 12 high gets 12.
  int n = std::min((int)(rc.bottom - rc.top), GetSystemMetrics(SM_CXVSCROLL));
  return RECT{rc.right - n, rc.bottom - n, rc.right, rc.bottom};
}

void PaintSizeGrip(HDC dc, RECT g) {
  const COLORREF lit = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
  const int n = g.right - g.left;
  // s is the distance of a diagonal from the corner pixel, and the pattern repeats every four: 1
  // and 2 are dark, 3 is lit, 4 stays background, 5 and 6 are dark again.
  for (int s = 1; s < n; ++s) {
    int phase = (s - 1) % 4;
    if (phase == 3) continue;
    COLORREF c = phase == 2 ? lit : dark;
    // The two offsets add up to s, which walks one diagonal; as s stays below n, no pixel leaves
    // the square.
    for (int j = 0; j <= s; ++j) SetPixelV(dc, g.right - 1 - j, g.bottom - 1 - (s - j), c);
  }
}

}  // namespace kr::ui::ctl
