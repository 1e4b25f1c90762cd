// The "Static" class: text, icons and bitmaps, frames and rectangles, owner draw.
#include <algorithm>

#include "ctl_internal.h"

namespace kr::ui::ctl {
namespace {

// Paints a label, image, frame or rectangle chosen by the window's SS_ type, and passes clicks on
// to the parent when SS_NOTIFY is set. StaticProc fetches the state and dispatches: Create loads
// an image named by the window text, SetImage swaps it later, and PaintStatic draws from the
// style, the image and the text as they stand at that moment. Handlers that change what is seen
// therefore just store the change and invalidate the window.
struct StaticState {
  HFONT font = nullptr;
  // An icon or a bitmap, as the SS_ type says. A replaced handle is returned to the caller and not
  // destroyed here.
  HANDLE image = nullptr;
};

void PaintStatic(HWND h, HDC dc, StaticState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  DWORD style = Style(h);
  UINT type = style & SS_TYPEMASK;
  // The types handled in this switch return at once, so they get neither the parent's background
  // brush nor the SS_SUNKEN edge at the end.
  switch (type) {
    case SS_OWNERDRAW: {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_STATIC;
      dis.CtlID = (UINT)GetDlgCtrlID(h);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = IsWindowEnabled(h) ? 0 : ODS_DISABLED;
      dis.hwndItem = h;
      dis.hDC = dc;
      dis.rcItem = rc;
      // The structure lives on this stack; SendMessageA returns only after the parent has drawn,
      // so the pointer holds for as long as it is needed.
      if (HWND parent = GetParent(h)) SendMessageA(parent, WM_DRAWITEM, dis.CtlID, (LPARAM)&dis);
      return;
    }
    case SS_BLACKRECT: FillSys(dc, rc, COLOR_WINDOWFRAME); return;
    case SS_GRAYRECT: FillSys(dc, rc, COLOR_BTNSHADOW); return;
    case SS_WHITERECT: FillSys(dc, rc, COLOR_WINDOW); return;
    case SS_BLACKFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOWFRAME)); return;
    case SS_GRAYFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_BTNSHADOW)); return;
    case SS_WHITEFRAME: FrameRect(dc, &rc, GetSysColorBrush(COLOR_WINDOW)); return;
    case SS_ETCHEDHORZ: parts::Edge(dc, rc, EDGE_ETCHED, BF_TOP); return;
    case SS_ETCHEDVERT: parts::Edge(dc, rc, EDGE_ETCHED, BF_LEFT); return;
    case SS_ETCHEDFRAME: parts::Edge(dc, rc, EDGE_ETCHED, BF_RECT); return;
    default: break;
  }
  HBRUSH bg = ParentBrush(h, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  FillRect(dc, &rc, bg);
  if (type == SS_ICON) {
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
    if (st->image) DrawIconEx(dc, 0, 0, (HICON)st->image, 0, 0, 0, nullptr, DI_NORMAL);
  } else if (type == SS_BITMAP) {
    if (st->image) {
      BITMAP bm{};
      GetObjectA(st->image, sizeof bm, &bm);
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ ob = SelectObject(mem, st->image);
      int x = 0, y = 0;
      if (style & SS_CENTERIMAGE) {
        // A 32 pixel bitmap in a client area 100 wide starts at 34. One 120 wide starts at -10, so
        // both sides are cropped alike.
        x = (rc.right - bm.bmWidth) / 2;
        y = (rc.bottom - bm.bmHeight) / 2;
      }
      BitBlt(dc, x, y, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
      // The bitmap has to leave the memory DC before that is deleted, and a bitmap can be selected
      // into just one DC at a time.
      SelectObject(mem, ob);
      DeleteDC(mem);
    }
  } else {
    HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
    SetBkMode(dc, TRANSPARENT);
    char text[1024];
    // Text beyond 1023 characters is cut, the last byte being the terminator's.
    int n = GetWindowTextA(h, text, sizeof text);
    UINT fmt = (style & SS_NOPREFIX) ? DT_NOPREFIX : 0;
    if (type == SS_CENTER) fmt |= DT_CENTER | DT_WORDBREAK;
    else if (type == SS_RIGHT) fmt |= DT_RIGHT | DT_WORDBREAK;
    else if (type == SS_LEFT) fmt |= DT_LEFT | DT_WORDBREAK;
    else fmt |= DT_LEFT | DT_SINGLELINE;
    // DrawText honours DT_VCENTER only together with DT_SINGLELINE, so word breaking has to go.
    if (style & SS_CENTERIMAGE) fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_ENDELLIPSIS) fmt |= DT_END_ELLIPSIS;
    // Disabled labels are embossed, as the buttons' are.
    parts::Caption(dc, text, n, rc, fmt, !IsWindowEnabled(h));
    SelectObject(dc, oldFont);
  }
  if (style & SS_SUNKEN) parts::Edge(dc, rc, BDR_SUNKENOUTER, BF_RECT);
}

// An icon or bitmap static names its image in the window text; a dialog template gives a
// numbered one as 0xFF and the number's two bytes.
LRESULT Create(HWND h, StaticState* st, const CREATESTRUCTA* cs) {
  UINT type = Style(h) & SS_TYPEMASK;
  if (cs && cs->lpszName && *cs->lpszName) {
    LPCSTR name = cs->lpszName;
    // The number is stored low byte first: 0xFF 0x2C 0x01 names resource 300. The casts keep bytes
    // from 0x80 up from turning negative where char is signed.
    if ((unsigned char)name[0] == 0xFF)
      name = MAKEINTRESOURCEA((unsigned char)name[1] | ((unsigned char)name[2] << 8));
    if (type == SS_ICON) st->image = LoadIconA(cs->hInstance, name);
    else if (type == SS_BITMAP) st->image = LoadBitmapA(cs->hInstance, name);
  }
  // A failed load leaves the image null and the window is still created; painting then shows the
  // background alone.
  return 0;
}

bool Notifies(HWND h) { return (Style(h) & SS_NOTIFY) != 0; }

LRESULT Tell(HWND h, UINT code) {
  if (Notifies(h)) NotifyCommand(h, code);
  return 0;
}

LRESULT Enable(HWND h, bool on) {
  Tell(h, on ? STN_ENABLE : STN_DISABLE);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

LRESULT SetImage(HWND h, StaticState* st, HANDLE image) {
  HANDLE old = st->image;
  st->image = image;
  InvalidateRect(h, nullptr, TRUE);
  return (LRESULT)old;
}

LRESULT SetText(HWND h, WPARAM w, LPARAM l) {
  // The default procedure stores the text, which PaintStatic reads back from the window, so this
  // comes before the repaint.
  LRESULT r = DefWindowProcA(h, WM_SETTEXT, w, l);
  InvalidateRect(h, nullptr, TRUE);
  return r;
}

}  // namespace

LRESULT CALLBACK StaticProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<StaticState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  switch (m) {
    case WM_CREATE: return Create(h, st, (const CREATESTRUCTA*)l);
    // Without SS_NOTIFY the mouse falls through to the window beneath, such as the parent dialog.
    case WM_NCHITTEST: return Notifies(h) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN: return Tell(h, STN_CLICKED);
    case WM_LBUTTONDBLCLK: return Tell(h, STN_DBLCLK);
    case WM_ENABLE: return Enable(h, w != 0);
    // STM_SETICON carries the handle in wParam, STM_SETIMAGE in lParam. The image type given with
    // the latter is not looked at: the window's style decides how the handle is drawn.
    case STM_SETICON: return SetImage(h, st, (HANDLE)w);
    case STM_SETIMAGE: return SetImage(h, st, (HANDLE)l);
    case STM_GETICON:
    case STM_GETIMAGE: return (LRESULT)st->image;
    case WM_SETTEXT: return SetText(h, w, l);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintStatic(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font, .dlgCode = DLGC_STATIC});
  }
}

}  // namespace kr::ui::ctl
