// "ToolbarWindow32": a row of buttons from image strips, check groups, tool tips, and the
// drop-down, save/restore and customise calls.
#include <algorithm>
#include <cstring>
#include <vector>

#include "ctl_internal.h"
#include "toolbar_draw.h"
#include "toolbar_internal.h"

namespace kr::ui::ctl {
// Runs a toolbar window: ToolbarProc turns messages into calls on the ToolState held for that
// window, and painting and hit testing share one cached set of button rectangles. Code that alters
// buttons, strings, sizes or the font raises st->generation, often through Changed, and the next
// question about geometry makes Layout rebuild the rectangles. A mouse press stores a position in
// st->pressed; a release over the same button goes to ToolClick, which updates check states and
// sends WM_COMMAND. Some messages name a button by command id, which IndexOf turns into a
// position, and others give the position itself, so the two must not be mixed.
HBITMAP StandardToolImages(UINT id, int* count, int* size);
}

namespace kr::ui::ctl::toolbar {

// A window set with TB_SETPARENT takes the place of the real parent. ToolClick sends its command
// here, while the drop-down notice goes through NotifyParent.
HWND ToolTarget(HWND h, ToolState* st) { return st->notify ? st->notify : GetParent(h); }

// Separators are passed over, so an id they happen to share with a button does not hide that
// button. If two buttons share an id, the first one wins.
int IndexOf(ToolState* st, int id) {
  for (size_t i = 0; i < st->buttons.size(); ++i)
    if (st->buttons[i].idCommand == id && !(st->buttons[i].fsStyle & TBSTYLE_SEP)) return (int)i;
  return -1;
}

std::string ButtonText(const ToolState* st, const TBBUTTON& b) {
  if (b.fsStyle & TBSTYLE_SEP) return {};
  // With three strings, iString 2 is the third string, while 3 or -1 gives an empty label. A value
  // above 0xFFFF is read as a pointer, which the button keeps as given, so that text must live as
  // long as the button does.
  INT_PTR s = b.iString;
  if (s >= 0 && s < (INT_PTR)st->strings.size()) return st->strings[(size_t)s];
  return s > 0xFFFF ? std::string((const char*)s) : std::string();
}

void Changed(HWND h, ToolState* st) {
  // The generation moves even while redraw is off, so rectangles asked for in the meantime are
  // right; the repaint waits for WM_SETREDRAW to turn drawing on again.
  ++st->generation;
  if (st->redraw) InvalidateRect(h, nullptr, TRUE);
}

namespace {

// The style is read from the window at each call, so a style change needs no copy kept in step.
// Before st->self is set the answer is false.
bool List(const ToolState* st) { return st->self && (GetWindowLongA(st->self, GWL_STYLE) & TBSTYLE_LIST); }
bool Flat(const ToolState* st) { return st->self && (GetWindowLongA(st->self, GWL_STYLE) & TBSTYLE_FLAT); }

// Labels go below the image, or beside it on a TBSTYLE_LIST bar; the buttons grow to hold
// them, all alike but for BTNS_AUTOSIZE ones, which fit their own.
constexpr int kTextPadX = 6, kListGap = 4;
// Width added to a button for its arrow: a split button gets a separate part of 14 pixels, a whole
// drop-down 10 pixels inside its one frame.
constexpr int kSplitArrow = 14, kWholeArrow = 10;

// Whether a button shows its label: not with the text rows at 0, and on a list bar with
// mixed buttons only where the button asks for it.
bool ShowsLabel(const ToolState* st, const TBBUTTON& b) {
  if (st->maxTextRows <= 0 || (b.fsStyle & TBSTYLE_SEP)) return false;
  if (List(st) && (st->exStyle & TBSTYLE_EX_MIXEDBUTTONS) && !(b.fsStyle & BTNS_SHOWTEXT)) return false;
  return true;
}

// Zero stands for both a label not shown and an empty one; ButtonWidth relies on that to fall back
// to the size without a label.
int LabelWidth(const ToolState* st, const TBBUTTON& b) {
  if (!ShowsLabel(st, b)) return 0;
  std::string t = ButtonText(st, b);
  return t.empty() ? 0 : FontWidth(st->font, t);
}

// BTNS_AUTOSIZE buttons count here too, so a long label on one of them also widens the buttons
// that share the common width.
int WidestLabel(const ToolState* st) {
  int w = 0;
  for (const TBBUTTON& b : st->buttons)
    if (!(b.fsStyle & TBSTYLE_SEP) && !(b.fsState & TBSTATE_HIDDEN)) w = std::max(w, LabelWidth(st, b));
  return w;
}

// With bw 23, bmw 16 and a widest label of 40, a label below the image gives max(23, 40 + 12) =
// 52, and one beside it max(23, 16 + 4 + 40 + 12) = 72. A split arrow then adds 14.
int ButtonWidth(const ToolState* st, const TBBUTTON& b, int widest) {
  if (b.fsState & TBSTATE_HIDDEN) return 0;
  // A separator has no picture: its iBitmap is its width in pixels, or 8 if that is not positive.
  if (b.fsStyle & TBSTYLE_SEP) return b.iBitmap > 0 ? b.iBitmap : 8;
  const int own = LabelWidth(st, b);
  int label = (b.fsStyle & BTNS_AUTOSIZE) ? own : widest;
  // On a mixed list bar a button without its label is its image alone.
  if (List(st) && (st->exStyle & TBSTYLE_EX_MIXEDBUTTONS) && own == 0) label = 0;
  int w;
  if (label == 0) w = (b.fsStyle & BTNS_AUTOSIZE) ? st->bmw + 7 : st->bw;
  else if (List(st)) w = std::max(st->bw, st->bmw + kListGap + label + 2 * kTextPadX);
  else w = std::max(st->bw, label + 2 * kTextPadX);
  return w + ArrowWidth(st, b);
}

// With bh 22, bmh 15 and a font 13 high, labels below the image give max(22, 15 + 13 + 8) = 36,
// and labels beside it max(22, 15 + 7) = 22. One label anywhere raises the height of every row.
int RowHeightFor(ToolState* st, int widest) {
  if (widest == 0) return st->bh;
  int text = FontHeight(st->font);
  return List(st) ? std::max(st->bh, std::max(st->bmh, text) + 7) : std::max(st->bh, st->bmh + text + 8);
}

void Layout(ToolState* st) {
  const DWORD style = st->self ? (DWORD)GetWindowLongA(st->self, GWL_STYLE) : 0;
  // A wrapable bar breaks its rows where its own width ends.
  int width = -1;
  // For a bar that does not wrap, width stays -1, so resizing it leaves the cached layout valid.
  if ((style & TBSTYLE_WRAPABLE) && st->self) {
    RECT c{};
    GetClientRect(st->self, &c);
    width = c.right - c.left;
  }
  // The cache holds while all these match. Style, extended style and width are compared here
  // because the code that changes them need not raise the generation; anything else that affects
  // geometry, such as the font, must raise it.
  if (st->laidOut == st->generation && st->laidStyle == style && st->laidExStyle == st->exStyle &&
      st->laidWidth == width && st->rects.size() == st->buttons.size())
    return;
  st->laidOut = st->generation;
  st->laidStyle = style;
  st->laidExStyle = st->exStyle;
  st->laidWidth = width;
  const int widest = WidestLabel(st), h = RowHeightFor(st, widest);
  st->rowHeight = h;
  // A bar the framework places itself draws no divider above its buttons.
  const int x0 = st->indent, y0 = (style & CCS_NODIVIDER) ? 0 : 2;
  int x = x0, y = y0;
  st->rows = 1;
  st->rects.assign(st->buttons.size(), RECT{});
  for (size_t i = 0; i < st->buttons.size(); ++i) {
    const TBBUTTON& b = st->buttons[i];
    const int w = ButtonWidth(st, b, widest);
    // With width 100, x0 at 0 and buttons 40 wide, the third would end at 120 and so starts row
    // two. The x > x0 test lets a button wider than the bar stand at the start of a row instead of
    // breaking to a new row before it.
    if (width > 0 && x > x0 && x + w > width) {
      x = x0;
      y += h;
      ++st->rows;
    }
    const bool wrap = (b.fsState & TBSTATE_WRAP) != 0;
    if (wrap && (b.fsStyle & TBSTYLE_SEP)) {
      // A separator that ends its row is the gap under it, reaching 3 pixels into the row.
      const int gap = b.iBitmap > 0 ? b.iBitmap : 8;
      // With y 2, h 22 and gap 8 the rectangle runs from 21 to 32, and the next row starts at 32.
      // PaintToolbar adds the 3 pixels back when it centres its line, so the two must change
      // together.
      st->rects[i] = RECT{x, y + h - 3, x + gap, y + h + gap};
      y += h + gap;
    } else {
      st->rects[i] = RECT{x, y, x + w, y + h};
      x += w;
      if (wrap) y += h;
    }
    if (wrap) {
      x = x0;
      // A wrap on the last button opens no further row, so the count does not include an empty
      // one.
      if (i + 1 < st->buttons.size()) ++st->rows;
    }
  }
}

}  // namespace

// Layout, painting and the mouse code all take the arrow width from here, which keeps the drawn
// arrow and its clickable part the same. A BTNS_DROPDOWN button without the extended style gets 0
// and so is not split.
int ArrowWidth(const ToolState* st, const TBBUTTON& b) {
  if (b.fsStyle & TBSTYLE_SEP) return 0;
  if (b.fsStyle & BTNS_WHOLEDROPDOWN) return kWholeArrow;
  if ((b.fsStyle & BTNS_DROPDOWN) && (st->exStyle & TBSTYLE_EX_DRAWDDARROWS)) return kSplitArrow;
  return 0;
}

int RowHeight(ToolState* st) {
  Layout(st);
  return st->rowHeight;
}

int Rows(ToolState* st) {
  Layout(st);
  return st->rows;
}

RECT ButtonRect(ToolState* st, int i) {
  Layout(st);
  // The index is a position in st->buttons; one out of range gives an empty rectangle.
  return i >= 0 && i < (int)st->rects.size() ? st->rects[(size_t)i] : RECT{};
}

// A separator can be the answer, so callers that act on buttons must reject it themselves.
// PtInRect leaves out the right and bottom edges, so a point on the border of two neighbours
// belongs to the second.
int ToolHit(ToolState* st, POINT p) {
  Layout(st);
  for (int i = 0; i < (int)st->buttons.size(); ++i) {
    if (st->buttons[(size_t)i].fsState & TBSTATE_HIDDEN) continue;
    if (PtInRect(&st->rects[(size_t)i], p)) return i;
  }
  return -1;
}

void SetBit(HWND h, ToolState* st, int id, BYTE bit, bool on) {
  int i = IndexOf(st, id);
  // An unknown id changes nothing and causes no repaint; Tb_SetStateBit looks the id up again to
  // report it.
  if (i < 0) return;
  BYTE& s = st->buttons[(size_t)i].fsState;
  s = on ? (BYTE)(s | bit) : (BYTE)(s & ~bit);
  Changed(h, st);
}

// The index must be valid, as no check is made here; Tb_OnButtonUp passes one that ToolHit has
// just returned.
void ToolClick(HWND h, ToolState* st, int i) {
  TBBUTTON& b = st->buttons[(size_t)i];
  if (b.fsStyle & TBSTYLE_CHECK) {
    if ((b.fsStyle & TBSTYLE_GROUP) == TBSTYLE_GROUP) {
      // A check group: this one down, the rest of the run of group buttons up.
      int a = i, z = i;
      while (a > 0 && (st->buttons[(size_t)a - 1].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) --a;
      while (z + 1 < (int)st->buttons.size() && (st->buttons[(size_t)z + 1].fsStyle & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) ++z;
      // The clicked button is cleared with the rest and then set, so clicking the one already down
      // leaves it down. If buttons 2 to 4 form the run and 3 is clicked, a is 2 and z is 4; a
      // separator or plain button ends the run.
      for (int k = a; k <= z; ++k) st->buttons[(size_t)k].fsState &= (BYTE)~TBSTATE_CHECKED;
      b.fsState |= TBSTATE_CHECKED;
    } else {
      b.fsState ^= TBSTATE_CHECKED;
    }
  }
  Changed(h, st);
  // Sent last, so the handler reads the new check state, and neither b nor st is used after it
  // returns, when the button list may be different.
  if (HWND t = ToolTarget(h, st)) SendMessageA(t, WM_COMMAND, MAKEWPARAM(b.idCommand, BN_CLICKED), (LPARAM)h);
}

namespace {

// The button's picture from the image list, or from the strips added with TB_ADDBITMAP.
void DrawImage(HDC dc, ToolState* st, int idx, int x, int y, bool disabled) {
  // An image list takes precedence over the strips, which are then not looked at.
  if (st->images) {
    if (!disabled) {
      ImageList_Draw(st->images, idx, dc, x, y, ILD_TRANSPARENT);
      return;
    }
    // Drawn on the face first, so that the mask's transparent pixels read as background.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP cell = CreateBitmap(st->bmw, st->bmh, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(mem, cell);
    RECT all{0, 0, st->bmw, st->bmh};
    FillSys(mem, all, COLOR_BTNFACE);
    ImageList_Draw(st->images, idx, mem, 0, 0, ILD_TRANSPARENT);
    DrawDisabledImage(dc, x, y, st->bmw, st->bmh, mem, 0, 0);
    // The cell has to be out of the DC before it is deleted, as a bitmap still selected into a DC
    // cannot be freed.
    SelectObject(mem, old);
    DeleteObject(cell);
    DeleteDC(mem);
    return;
  }
  // Image numbers run on from strip to strip. With strips of 15 and 10 images, index 17 skips the
  // first and becomes 2 in the second, cut at x = 2 * bmw. An index past the last strip draws
  // nothing.
  for (auto& strip : st->bitmaps) {
    if (idx < strip.second) {
      HDC mem = CreateCompatibleDC(dc);
      HGDIOBJ old = SelectObject(mem, strip.first);
      if (disabled) DrawDisabledImage(dc, x, y, st->bmw, st->bmh, mem, idx * st->bmw, 0);
      else DrawToolImage(dc, x, y, st->bmw, st->bmh, mem, idx * st->bmw, 0);
      SelectObject(mem, old);
      DeleteDC(mem);
      return;
    }
    idx -= strip.second;
  }
}

// A small arrow pointing down, centred in r.
void DrawArrow(HDC dc, RECT r, COLORREF c) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2 - 1;
  // The rows are 5, 3 and 1 pixels wide, each centred on cx.
  for (int k = 0; k < 3; ++k)
    for (int x = cx - 2 + k; x <= cx + 2 - k; ++x) SetPixel(dc, x, cy + k, c);
}

void PaintButton(HWND h, HDC dc, ToolState* st, int i, RECT r) {
  const TBBUTTON& b = st->buttons[(size_t)i];
  const bool flat = Flat(st), enabled = (b.fsState & TBSTATE_ENABLED) != 0;
  // A button is sunk either by its TBSTATE_PRESSED bit, set by the program, or by the mouse
  // through st->pressed.
  const bool pressedAny = (b.fsState & TBSTATE_PRESSED) || i == st->pressed;
  const int arrow = ArrowWidth(st, b);
  const bool split = arrow && !(b.fsStyle & BTNS_WHOLEDROPDOWN);
  // A press on the arrow part sinks the arrow alone.
  const bool pressed = pressedAny && !(split && st->pressedArrow && i == st->pressed);
  const bool checked = (b.fsState & TBSTATE_CHECKED) != 0;
  // An indeterminate button has its image greyed, but its label and arrow keep their normal
  // colours, which follow enabled alone.
  const bool greyed = !enabled || (b.fsState & TBSTATE_INDETERMINATE);
  const bool down = pressed || checked;
  RECT body = r, part = r;
  if (split) {
    body.right -= arrow;
    part.left = body.right;
  }
  // The checked face stays 2 pixels inside the body to leave room for the edge, and is filled
  // before the image is drawn so as not to cover it. While pressed, the plain face shows instead.
  if (checked && !pressed) {
    RECT in{body.left + 2, body.top + 2, body.right - 2, body.bottom - 2};
    FillCheckedFace(dc, in);
  }
  if (down) parts::Edge(dc, body, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
  else if (!flat) parts::Edge(dc, body, EDGE_RAISED, BF_RECT);
  else if (i == st->hot && enabled) parts::Edge(dc, body, BDR_RAISEDINNER, BF_RECT);
  if (split) {
    const bool arrowDown = pressedAny && st->pressedArrow && i == st->pressed;
    if (arrowDown) parts::Edge(dc, part, flat ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
    else if (!flat || (i == st->hot && enabled)) parts::Edge(dc, part, flat ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
  }
  if (arrow) {
    // The arrow of a whole drop-down stands 2 pixels in from the right edge and moves with the
    // press; a split arrow stays put in its own part.
    RECT a = split ? part : RECT{r.right - arrow - 2, r.top, r.right - 2, r.bottom};
    if (down && !split) OffsetRect(&a, 1, 1);
    DrawArrow(dc, a, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The image and label keep to the part before the arrow.
    r.right -= arrow;
  }
  const int shift = down ? 1 : 0;
  const std::string text = ShowsLabel(st, b) ? ButtonText(st, b) : std::string();
  const bool list = List(st);
  int ix, iy;
  RECT tr;
  UINT fmt = DT_SINGLELINE | DT_END_ELLIPSIS | ((b.fsStyle & BTNS_NOPREFIX) ? DT_NOPREFIX : 0);
  // Without a label tr stays unset; the early return after the image keeps it from being used.
  if (text.empty()) {
    ix = r.left + (r.right - r.left - st->bmw) / 2;
    iy = r.top + (r.bottom - r.top - st->bmh) / 2;
  } else if (list) {
    ix = r.left + kTextPadX;
    iy = r.top + (r.bottom - r.top - st->bmh) / 2;
    tr = RECT{ix + st->bmw + kListGap, r.top, r.right - 2, r.bottom};
    fmt |= DT_LEFT | DT_VCENTER;
  } else {
    ix = r.left + (r.right - r.left - st->bmw) / 2;
    // The image starts 3 pixels down and the label 1 below it, ending 2 above the bottom; the 8
    // added in RowHeightFor has to cover these.
    iy = r.top + 3;
    tr = RECT{r.left + 2, iy + st->bmh + 1, r.right - 2, r.bottom - 2};
    fmt |= DT_CENTER | DT_TOP;
  }
  if (b.iBitmap >= 0) {
    // The hot image list is for a button that can be used; greyed ones go through DrawImage, which
    // has the disabled look.
    if (i == st->hot && !greyed && st->hotImages)
      ImageList_Draw(st->hotImages, b.iBitmap, dc, ix + shift, iy + shift, ILD_TRANSPARENT);
    else
      DrawImage(dc, st, b.iBitmap, ix + shift, iy + shift, greyed);
  }
  if (text.empty()) return;
  OffsetRect(&tr, shift, shift);
  HGDIOBJ oldFont = SelectObject(dc, ControlFont(st->font));
  if (!enabled) {
    DrawDisabledText(dc, text.c_str(), (int)text.size(), tr, fmt);
  } else {
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    DrawTextA(dc, text.c_str(), (int)text.size(), &tr, fmt);
  }
  // The DC belongs to the caller, so its former font is put back.
  SelectObject(dc, oldFont);
  (void)h;
}

}  // namespace

void PaintToolbar(HWND h, HDC dc, ToolState* st) {
  RECT rc;
  GetClientRect(h, &rc);
  // The whole client area is filled here because WM_ERASEBKGND is answered without erasing.
  FillSys(dc, rc, COLOR_BTNFACE);
  for (int i = 0; i < (int)st->buttons.size(); ++i) {
    const TBBUTTON& b = st->buttons[(size_t)i];
    if (b.fsState & TBSTATE_HIDDEN) continue;
    RECT r = ButtonRect(st, i);
    if (b.fsStyle & TBSTYLE_SEP) {
      // A flat bar marks its groups with an etched line (across the bar where the group ends
      // a row); a raised one leaves a gap.
      if (Flat(st) && b.idCommand == 0) {
        if (b.fsState & TBSTATE_WRAP) {
          // For a rectangle from 21 to 32 this is (24 + 32) / 2 - 1 = 27, the upper of two pixel
          // rows in the middle of the gap. The line takes its ends from the client area, as the
          // separator's rectangle is just as wide as its gap.
          const int y = (r.top + 3 + r.bottom) / 2 - 1;
          RECT line{rc.left + 2, y, rc.right - 2, y + 2};
          parts::Edge(dc, line, EDGE_ETCHED, BF_TOP);
        } else {
          RECT line{(r.left + r.right) / 2 - 1, r.top + 1, (r.left + r.right) / 2 + 1, r.bottom - 1};
          parts::Edge(dc, line, EDGE_ETCHED, BF_LEFT);
        }
      }
      continue;
    }
    PaintButton(h, dc, st, i, r);
  }
}

namespace {

// The cast to int turns a WPARAM of -1 into a negative number, which is then refused.
bool ValidIndex(ToolState* st, WPARAM i) { return (int)i >= 0 && (int)i < (int)st->buttons.size(); }

// TB_ADDBUTTONS appends wParam buttons; TB_INSERTBUTTON puts one before index wParam.
LRESULT Tb_AddButtons(HWND h, ToolState* st, UINT m, WPARAM w, const TBBUTTON* in) {
  if (!in) return FALSE;
  // The message decides what w means: a count of structures at in, or a position. In a bar of
  // five, inserting at 99 appends and at -1 puts the button first.
  if (m == TB_ADDBUTTONSA) st->buttons.insert(st->buttons.end(), in, in + w);
  else st->buttons.insert(st->buttons.begin() + std::clamp((int)w, 0, (int)st->buttons.size()), *in);
  Changed(h, st);
  return TRUE;
}

LRESULT Tb_DeleteButton(HWND h, ToolState* st, WPARAM i) {
  if (!ValidIndex(st, i)) return FALSE;
  st->buttons.erase(st->buttons.begin() + (int)i);
  Changed(h, st);
  return TRUE;
}

LRESULT Tb_GetButton(ToolState* st, WPARAM i, TBBUTTON* out) {
  if (!out || !ValidIndex(st, i)) return FALSE;
  *out = st->buttons[(size_t)i];
  return TRUE;
}

// The state bit set or cleared by command id; the answer is whether the button exists.
LRESULT Tb_SetStateBit(HWND h, ToolState* st, WPARAM id, BYTE bit, LPARAM on) {
  // The low word of lParam alone decides, so 0x10000 clears the bit.
  SetBit(h, st, (int)id, bit, LOWORD(on) != 0);
  return IndexOf(st, (int)id) >= 0;
}

LRESULT Tb_IsButton(ToolState* st, UINT m, WPARAM id) {
  int i = IndexOf(st, (int)id);
  if (i < 0) return FALSE;
  // TBSTATE_HIDDEN is what remains when no other message matches, so a new query routed here needs
  // its own case in this chain.
  BYTE bit = m == TB_ISBUTTONENABLED ? TBSTATE_ENABLED : m == TB_ISBUTTONCHECKED ? TBSTATE_CHECKED
             : m == TB_ISBUTTONPRESSED ? TBSTATE_PRESSED : TBSTATE_HIDDEN;
  return (st->buttons[(size_t)i].fsState & bit) != 0;
}

LRESULT Tb_GetState(ToolState* st, WPARAM id) {
  int i = IndexOf(st, (int)id);
  // An unknown id gives -1, which no state byte can equal, so it differs from a button with no
  // bits set.
  return i < 0 ? -1 : st->buttons[(size_t)i].fsState;
}

LRESULT Tb_SetState(HWND h, ToolState* st, WPARAM id, LPARAM state) {
  int i = IndexOf(st, (int)id);
  if (i < 0) return FALSE;
  // The whole state byte is replaced: a caller that leaves out TBSTATE_ENABLED disables the
  // button, and one that leaves out TBSTATE_WRAP removes its row break.
  st->buttons[(size_t)i].fsState = (BYTE)LOWORD(state);
  Changed(h, st);
  return TRUE;
}

// A strip of count images: the library's standard ones (kept to be freed), a resource, or a
// bitmap handle passed in nID. The answer is the index of its first image.
LRESULT Tb_AddBitmap(ToolState* st, WPARAM count, const TBADDBITMAP* ab) {
  if (!ab || count == 0) return -1;
  HBITMAP bmp = nullptr;
  // HINST_COMMCTRL is itself a non-null value, so it must be tested before the general module
  // case.
  if (ab->hInst == HINST_COMMCTRL) {
    if ((bmp = StandardToolImages((UINT)ab->nID, nullptr, nullptr))) st->owned.push_back(bmp);
  } else if (ab->hInst) {
    if ((bmp = LoadBitmapA(ab->hInst, MAKEINTRESOURCEA(ab->nID)))) {
      MapToolColours(bmp);
      st->owned.push_back(bmp);
    }
  }
  else bmp = (HBITMAP)ab->nID;
  // With 15 images present, adding 10 returns 15 and leaves the count at 25. The count is the
  // caller's and is not measured from the bitmap, and the numbers of later strips depend on it.
  int first = st->imageCount;
  st->bitmaps.push_back({bmp, (int)count});
  st->imageCount += (int)count;
  return first;
}

// Every strip gives way to the new one: the bars that replace their image well keep one.
LRESULT Tb_ReplaceBitmap(HWND h, ToolState* st, const TBREPLACEBITMAP* rb) {
  if (!rb) return FALSE;
  TBADDBITMAP ab{rb->hInstNew, rb->nIDNew};
  // Numbering starts again at 0, so buttons keep their iBitmap and show the new pictures. Bitmaps
  // the bar loaded itself stay in st->owned until the window is destroyed.
  st->bitmaps.clear();
  st->imageCount = 0;
  // At least one image is passed, since Tb_AddBitmap refuses a count of 0.
  Tb_AddBitmap(st, (WPARAM)std::max(1, rb->nButtons), &ab);
  Changed(h, st);
  return TRUE;
}

// Either a double-NUL list of strings, or one string resource of module wParam.
LRESULT Tb_AddString(ToolState* st, WPARAM w, LPARAM l) {
  // A button may already carry the index that the new string will get, so label widths have to be
  // measured again.
  ++st->generation;
  int first = (int)st->strings.size();
  if (!w && l) {
    // "New\0Open\0\0" adds two strings; the empty one ends the list, so an empty string cannot be
    // added this way.
    for (const char* p = (const char*)l; *p; p += strlen(p) + 1) st->strings.push_back(p);
  } else if (w && !IS_INTRESOURCE((LPCSTR)l)) {
    return -1;
  } else if (w) {
    char buf[512];
    // LoadStringA cuts the text to fit, at most 511 characters and the closing NUL.
    if (LoadStringA((HINSTANCE)w, (UINT)l, buf, sizeof buf) > 0) st->strings.push_back(buf);
  }
  return first;
}

// A button's iString is an index into the bar's strings, or a pointer to its own text.
LRESULT Tb_GetButtonText(ToolState* st, WPARAM id, LPSTR out) {
  int i = IndexOf(st, (int)id);
  if (i < 0) return -1;
  std::string t = ButtonText(st, st->buttons[(size_t)i]);
  // The buffer must hold the returned length plus one. A caller can pass null first to learn that
  // length.
  if (out) memcpy(out, t.c_str(), t.size() + 1);
  return (LRESULT)t.size();
}

LRESULT Tb_SetButtonSize(HWND h, ToolState* st, LPARAM size) {
  // Neither side goes below 1 pixel. These are minimums for buttons with a shared width, as labels
  // can still make them larger in ButtonWidth and RowHeightFor.
  st->bw = std::max(1, (int)LOWORD(size));
  st->bh = std::max(1, (int)HIWORD(size));
  Changed(h, st);
  return TRUE;
}

// The buttons grow to hold the images with their frame.
LRESULT Tb_SetBitmapSize(ToolState* st, LPARAM size) {
  ++st->generation;
  st->bmw = LOWORD(size);
  st->bmh = HIWORD(size);
  // Images of 16 by 15 need buttons of at least 23 by 22. Smaller images do not shrink the buttons
  // again.
  if (st->bw < st->bmw + 7) st->bw = st->bmw + 7;
  if (st->bh < st->bmh + 7) st->bh = st->bmh + 7;
  return TRUE;
}

// Takes a position, where Tb_GetRect takes a command id. A hidden button has a rectangle of no
// width.
LRESULT Tb_GetItemRect(ToolState* st, WPARAM i, RECT* out) {
  if (!out || !ValidIndex(st, i)) return FALSE;
  *out = ButtonRect(st, (int)i);
  return TRUE;
}

LRESULT Tb_GetRect(ToolState* st, WPARAM id, RECT* out) {
  int i = IndexOf(st, (int)id);
  if (!out || i < 0) return FALSE;
  *out = ButtonRect(st, i);
  return TRUE;
}

// Off every button the answer is negative, below -count.
LRESULT Tb_HitTest(ToolState* st, const POINT* p) {
  if (!p) return -1;
  int i = ToolHit(st, *p);
  // With five buttons a miss gives -6, so the sign is enough to tell it from a hit. A separator
  // counts as a hit here.
  return i < 0 ? -1 - (int)st->buttons.size() : i;
}

// The bar spans its parent's width, unless it sizes itself no more.
LRESULT Tb_AutoSize(HWND h, ToolState* st) {
  HWND parent = GetParent(h);
  if (!parent || (Style(h) & CCS_NORESIZE)) return 0;
  RECT pc;
  GetClientRect(parent, &pc);
  // The height is that of one row plus 6, so a 22 pixel row gives 28. SWP_NOMOVE makes the two
  // zeros before the width count for nothing.
  SetWindowPos(h, nullptr, 0, 0, pc.right, RowHeight(st) + 6, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  return 0;
}

// The buttons take the list's image size.
LRESULT Tb_SetImageList(HWND h, ToolState* st, HIMAGELIST images) {
  HIMAGELIST old = st->images;
  st->images = images;
  int cx = 0, cy = 0;
  // With a null list the former image size stays. The old list is handed back and not destroyed,
  // so it remains the caller's.
  if (images && ImageList_GetIconSize(images, &cx, &cy)) Tb_SetBitmapSize(st, MAKELONG(cx, cy));
  Changed(h, st);
  return (LRESULT)old;
}

LRESULT Tb_SetParent(HWND h, ToolState* st, HWND notify) {
  // Read before st->notify changes, so the answer is the window that was receiving commands, which
  // may be the real parent.
  HWND old = ToolTarget(h, st);
  st->notify = notify;
  return (LRESULT)old;
}

LRESULT Tb_SetExtendedStyle(ToolState* st, DWORD style) {
  DWORD old = st->exStyle;
  // The generation need not move, as Layout compares the extended style with the one it last used.
  st->exStyle = style;
  return old;
}

// Works by position, since an id may not yet be unique when it is being assigned.
LRESULT Tb_SetCmdId(ToolState* st, WPARAM i, int id) {
  ++st->generation;
  if (!ValidIndex(st, i)) return FALSE;
  st->buttons[(size_t)i].idCommand = id;
  return TRUE;
}

LRESULT Tb_ChangeBitmap(HWND h, ToolState* st, WPARAM id, int image) {
  int i = IndexOf(st, (int)id);
  if (i < 0) return FALSE;
  st->buttons[(size_t)i].iBitmap = image;
  Changed(h, st);
  return TRUE;
}

LRESULT Tb_GetBitmap(ToolState* st, WPARAM id) {
  int i = IndexOf(st, (int)id);
  // An unknown id gives 0, which is also the number of the first image.
  return i < 0 ? 0 : st->buttons[(size_t)i].iBitmap;
}

// The standard images go after those the bar has; the answer is how many it has now.
LRESULT Tb_LoadImages(HWND h, ToolState* st, WPARAM which, HINSTANCE from) {
  if (from != HINST_COMMCTRL) return st->imageCount;
  int count = 0, size = 0;
  HBITMAP bmp = StandardToolImages((UINT)which, &count, &size);
  if (!bmp) return st->imageCount;
  st->owned.push_back(bmp);
  // The first strip sets the image size. Later ones leave it alone, because all strips are cut
  // with the same bmw and bmh.
  if (st->bitmaps.empty()) {
    st->bmw = st->bmh = size;
    st->bw = std::max(st->bw, size + 7);
    st->bh = std::max(st->bh, size + 7);
  }
  st->bitmaps.push_back({bmp, count});
  st->imageCount += count;
  Changed(h, st);
  return st->imageCount;
}

LRESULT Tb_OnNcDestroy(HWND h, ToolState* st, WPARAM w, LPARAM l) {
  // Just the bitmaps loaded by the bar are freed; handles given by the caller and the image lists
  // are left to their owners.
  for (HBITMAP b : st->owned) DeleteObject(b);
  st->owned.clear();
  st->bitmaps.clear();
  return DefWindowProcA(h, WM_NCDESTROY, w, l);
}

LRESULT Tb_SaveRestore(HWND h, ToolState* st, bool save, const TBSAVEPARAMSA* params) {
  if (!params) return FALSE;
  return save ? SaveButtons(st, *params) : RestoreButtons(h, st, *params);
}

// A drop-down button tells its parent at once (a split one only from its arrow part); others
// press and click on release.
LRESULT Tb_OnButtonDown(HWND h, ToolState* st, POINT p) {
  int i = ToolHit(st, p);
  if (i < 0 || (st->buttons[(size_t)i].fsStyle & TBSTYLE_SEP) || !(st->buttons[(size_t)i].fsState & TBSTATE_ENABLED))
    return 0;
  const TBBUTTON& b = st->buttons[(size_t)i];
  // The rectangle is copied now, so it still holds the button's place at the time of the press
  // when it is passed on in the notice.
  const RECT r = ButtonRect(st, i);
  const int arrow = ArrowWidth(st, b);
  const bool split = arrow && !(b.fsStyle & BTNS_WHOLEDROPDOWN);
  // For a button ending at 66 with an arrow of 14, the arrow part begins at x = 52.
  const bool onArrow = split && p.x >= r.right - arrow;
  // A whole drop-down, or a BTNS_DROPDOWN one without a drawn arrow, drops from anywhere on it.
  // The body of a split button falls through and acts as an ordinary button.
  if ((b.fsStyle & (BTNS_DROPDOWN | BTNS_WHOLEDROPDOWN)) && (!split || onArrow)) {
    // Set before the notice goes out, so the button can be painted sunk while the parent handles
    // it, for instance with a menu open.
    st->pressed = i;
    st->pressedArrow = onArrow;
    InvalidateRect(h, nullptr, FALSE);
    NMTOOLBARA nm{};
    nm.iItem = b.idCommand;
    nm.rcButton = r;
    NotifyParent(h, &nm.hdr, TBN_DROPDOWN);
    // The handler may have destroyed the bar, so st is touched again only if the window still
    // exists.
    if (IsWindow(h)) {
      st->pressed = -1;
      st->pressedArrow = false;
      InvalidateRect(h, nullptr, FALSE);
    }
    return 0;
  }
  st->pressed = i;
  st->pressedArrow = false;
  // Capture brings the release here even when it happens outside the bar; otherwise st->pressed
  // would stay set.
  SetCapture(h);
  InvalidateRect(h, nullptr, TRUE);
  return 0;
}

// A click counts only when released over the button pressed.
LRESULT Tb_OnButtonUp(HWND h, ToolState* st, POINT p) {
  int was = st->pressed;
  // Cleared before ToolClick, so a handler that runs its own message loop finds the button already
  // up.
  st->pressed = -1;
  // Capture is given up only while the bar still holds it, so as not to take it from another
  // window.
  if (GetCapture() == h) ReleaseCapture();
  if (st->redraw) InvalidateRect(h, nullptr, TRUE);
  if (was >= 0 && ToolHit(st, p) == was) ToolClick(h, st, was);
  return 0;
}

LRESULT Tb_SetHotItem(HWND h, ToolState* st, int i) {
  int old = st->hot;
  // A separator or a bad index counts as no hot button, which is -1.
  if (i >= 0 && (!ValidIndex(st, (WPARAM)i) || (st->buttons[(size_t)i].fsStyle & TBSTYLE_SEP))) i = -1;
  if (i != st->hot) {
    st->hot = i;
    if (st->redraw) InvalidateRect(h, nullptr, TRUE);
  }
  return old;
}

// The button under the mouse is hot until the mouse leaves it or the bar; the tool tips
// learn of the pointer from the bar.
LRESULT Tb_OnMouseMove(HWND h, ToolState* st, WPARAM w, LPARAM l) {
  int i = ToolHit(st, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
  if (i != st->hot) {
    Tb_SetHotItem(h, st, i);
    // A leave request is spent once WM_MOUSELEAVE arrives, so it is made again when the hot button
    // changes, including on the first move back into the bar.
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, h, 0};
    TrackMouseEvent(&t);
  }
  if (st->tooltips) {
    MSG msg{h, WM_MOUSEMOVE, w, l, 0, {0, 0}};
    SendMessageA(st->tooltips, TTM_RELAYEVENT, 0, (LPARAM)&msg);
  }
  return 0;
}

// These macros keep the sign: with the mouse captured, a point 5 pixels left of the bar must read
// as -5, not 65531.
POINT At(LPARAM l) { return POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)}; }

}  // namespace

LRESULT CALLBACK ToolbarProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* st = ControlState<ToolState>(h, m);
  if (!st) return DefWindowProcA(h, m, w, l);
  // Set before any message is handled, because List, Flat and Layout find the window's style
  // through it.
  st->self = h;
  switch (m) {
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONSA:
    case TB_INSERTBUTTONA: return Tb_AddButtons(h, st, m, w, (const TBBUTTON*)l);
    case TB_DELETEBUTTON: return Tb_DeleteButton(h, st, w);
    case TB_BUTTONCOUNT: return (LRESULT)st->buttons.size();
    case TB_GETBUTTON: return Tb_GetButton(st, w, (TBBUTTON*)l);
    case TB_COMMANDTOINDEX: return IndexOf(st, (int)w);
    case TB_ENABLEBUTTON: return Tb_SetStateBit(h, st, w, TBSTATE_ENABLED, l);
    case TB_CHECKBUTTON: return Tb_SetStateBit(h, st, w, TBSTATE_CHECKED, l);
    case TB_PRESSBUTTON: return Tb_SetStateBit(h, st, w, TBSTATE_PRESSED, l);
    case TB_HIDEBUTTON: return Tb_SetStateBit(h, st, w, TBSTATE_HIDDEN, l);
    case TB_INDETERMINATE: return Tb_SetStateBit(h, st, w, TBSTATE_INDETERMINATE, l);
    case TB_ISBUTTONENABLED:
    case TB_ISBUTTONCHECKED:
    case TB_ISBUTTONPRESSED:
    case TB_ISBUTTONHIDDEN: return Tb_IsButton(st, m, w);
    case TB_GETSTATE: return Tb_GetState(st, w);
    case TB_SETSTATE: return Tb_SetState(h, st, w, l);
    case TB_ADDBITMAP: return Tb_AddBitmap(st, w, (const TBADDBITMAP*)l);
    case TB_ADDSTRINGA: return Tb_AddString(st, w, l);
    case TB_REPLACEBITMAP: return Tb_ReplaceBitmap(h, st, (const TBREPLACEBITMAP*)l);
    case TB_GETBUTTONTEXTA: return Tb_GetButtonText(st, w, (LPSTR)l);
    case TB_SETBUTTONSIZE: return Tb_SetButtonSize(h, st, l);
    // The height comes from the layout, since labels can make rows taller than st->bh.
    case TB_GETBUTTONSIZE: return MAKELONG(st->bw, RowHeight(st));
    case TB_SETBITMAPSIZE: return Tb_SetBitmapSize(st, l);
    case TB_GETITEMRECT: return Tb_GetItemRect(st, w, (RECT*)l);
    case TB_GETRECT: return Tb_GetRect(st, w, (RECT*)l);
    case TB_HITTEST: return Tb_HitTest(st, (const POINT*)l);
    case TB_AUTOSIZE: return Tb_AutoSize(h, st);
    case TB_SETIMAGELIST: return Tb_SetImageList(h, st, (HIMAGELIST)l);
    case TB_GETIMAGELIST: return (LRESULT)st->images;
    case TB_SETHOTIMAGELIST: {
      HIMAGELIST previous = st->hotImages;
      st->hotImages = (HIMAGELIST)l;
      Changed(h, st);
      return (LRESULT)previous;
    }
    case TB_GETHOTIMAGELIST: return (LRESULT)st->hotImages;
    case TB_SETTOOLTIPS: st->tooltips = (HWND)w; return 0;
    case TB_GETTOOLTIPS: return (LRESULT)st->tooltips;
    case TB_SETPARENT: return Tb_SetParent(h, st, (HWND)w);
    case TB_SETINDENT: st->indent = (int)w; Changed(h, st); return TRUE;
    case TB_SETEXTENDEDSTYLE: return Tb_SetExtendedStyle(st, (DWORD)l);
    case TB_GETEXTENDEDSTYLE: return st->exStyle;
    // SetWindowLongA sends WM_STYLECHANGED back to this procedure, and that case raises the
    // generation.
    case TB_SETSTYLE: SetWindowLongA(h, GWL_STYLE, (LONG)l); return 0;
    case TB_GETSTYLE: return Style(h);
    case TB_GETROWS: return Rows(st);
    case TB_SETROWS: return 0;
    case TB_SETMAXTEXTROWS:
      st->maxTextRows = std::max(0, (int)w);
      Changed(h, st);
      return TRUE;
    case TB_GETTEXTROWS: return st->maxTextRows;
    case WM_SETREDRAW:
      // While this is off, Changed still marks the layout as old but asks for no repaint, so one
      // full repaint makes up for it afterwards.
      st->redraw = w != 0;
      if (st->redraw) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
    case WM_STYLECHANGED:
      // The layout cache does not compare fonts, so without this step old label widths would stay
      // in use.
      ++st->generation;
      return SharedMessage(h, m, w, l, {.font = &st->font});
    case TB_SETCMDID: return Tb_SetCmdId(st, w, (int)l);
    case TB_CHANGEBITMAP: return Tb_ChangeBitmap(h, st, w, (int)l);
    case TB_GETBITMAP: return Tb_GetBitmap(st, w);
    case TB_LOADIMAGES: return Tb_LoadImages(h, st, w, (HINSTANCE)l);
    case WM_NCDESTROY: return Tb_OnNcDestroy(h, st, w, l);
    case TB_SAVERESTOREA: return Tb_SaveRestore(h, st, w != 0, (const TBSAVEPARAMSA*)l);
    case TB_CUSTOMIZE: Customize(h); return 0;
    // The second press of a quick pair arrives as a double click; treating it as a press keeps
    // fast clicking from losing every other click.
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: return Tb_OnButtonDown(h, st, At(l));
    case WM_LBUTTONUP: return Tb_OnButtonUp(h, st, At(l));
    case WM_RBUTTONDOWN: NotifyParentCode(h, NM_RCLICK); return 0;
    case WM_MOUSEMOVE: return Tb_OnMouseMove(h, st, w, l);
    case WM_MOUSELEAVE: Tb_SetHotItem(h, st, -1); return 0;
    case TB_GETHOTITEM: return st->hot;
    case TB_SETHOTITEM: return Tb_SetHotItem(h, st, (int)w);
    // Nothing is done at once: a wrapable bar finds its new width the next time Layout runs.
    case WM_SIZE: return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT:
    case WM_PRINTCLIENT: return Paint(h, w, [&](HDC dc) { PaintToolbar(h, dc, st); });
    default: return SharedMessage(h, m, w, l, {.font = &st->font});
  }
}

}  // namespace kr::ui::ctl::toolbar
