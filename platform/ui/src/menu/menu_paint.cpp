// The classic look of popups and menu bars: a raised 3-D frame, the highlight bar, check
// and radio marks, embossed disabled captions, etched separators, the submenu arrow, and
// the small caption buttons an MDI frame's bar carries for a maximised child.
#include <algorithm>

#include "kr/ui_internal.h"
#include "menu_internal.h"
#include "menu_metrics.h"
#include "win/wingdi.h"
#include "win/winuser.h"

namespace kr::ui {
// Kept by DefWindowProc from the non-client mouse moves: the bar item under the mouse.
int MenuBarHoverItem(HWND hwnd);
int MenuBarItemAt(HWND hwnd, POINT screen);
}  // namespace kr::ui

namespace kr::menu {
namespace {

void Fill(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void Pixel(HDC dc, int x, int y, COLORREF c) { Fill(dc, RECT{x, y, x + 1, y + 1}, c); }

// A tick of two strokes, three pixels thick, centred in cell.
void Tick(HDC dc, const RECT& cell, COLORREF c) {
  int cx = (cell.left + cell.right) / 2 - 3, cy = (cell.top + cell.bottom) / 2 - 1;
  for (int k = 0; k < 7; ++k) {
    int y = k < 3 ? cy + k : cy + 4 - k;
    Fill(dc, RECT{cx + k, y, cx + k + 1, y + 3}, c);
  }
}

// A round bullet six pixels across.
void Bullet(HDC dc, const RECT& cell, COLORREF c) {
  int cx = (cell.left + cell.right) / 2 - 3, cy = (cell.top + cell.bottom) / 2 - 3;
  static const char* rows[6] = {" #### ", "######", "######", "######", "######", " #### "};
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x)
      if (rows[y][x] == '#') Pixel(dc, cx + x, cy + y, c);
}

// A right-pointing triangle, seven pixels tall.
void Arrow(HDC dc, const RECT& r, COLORREF c) {
  int x = r.right - 12, cy = (r.top + r.bottom) / 2;
  for (int k = 0; k < 4; ++k) Fill(dc, RECT{x + k, cy - 3 + k, x + k + 1, cy + 4 - k}, c);
}

// The glyphs of the caption buttons, drawn in c inside r.
void CaptionGlyph(HDC dc, const RECT& r, HBITMAP kind, COLORREF c) {
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = r.left + (w - 8) / 2, y = r.top + (h - 7) / 2;
  switch ((intptr_t)kind) {
    case 3: case 7: case 11:  // minimise: a bar at the bottom
      Fill(dc, RECT{x + 1, y + 5, x + 7, y + 7}, c);
      break;
    case 10: {  // maximise: a window with a thick top
      HBRUSH b = CreateSolidBrush(c);
      RECT win{x, y - 1, x + 9, y + 7};
      FrameRect(dc, &win, b);
      Fill(dc, RECT{win.left, win.top + 1, win.right, win.top + 2}, c);
      DeleteObject(b);
      break;
    }
    case 2: case 9: {  // restore: two overlapping windows
      HBRUSH b = CreateSolidBrush(c);
      RECT back{x + 2, y - 1, x + 8, y + 4}, front{x, y + 2, x + 6, y + 7};
      FrameRect(dc, &back, b);
      Fill(dc, RECT{back.left, back.top + 1, back.right, back.top + 2}, c);
      Fill(dc, front, GetSysColor(COLOR_BTNFACE));
      FrameRect(dc, &front, b);
      Fill(dc, RECT{front.left, front.top + 1, front.right, front.top + 2}, c);
      DeleteObject(b);
      break;
    }
    case 5: case 6: case 8:  // close: a cross two pixels wide
      for (int k = 0; k < 7; ++k) {
        Fill(dc, RECT{x + k, y + k, x + k + 2, y + k + 1}, c);
        Fill(dc, RECT{x + 6 - k, y + k, x + 8 - k, y + k + 1}, c);
      }
      break;
    default: break;  // HBMMENU_CALLBACK and the system icon are drawn elsewhere
  }
}

// The small icon of the window an HBMMENU_SYSTEM item stands for (its item data), or of
// the owner; a plain window glyph when neither has one.
void SystemIcon(HDC dc, const RECT& r, HWND wnd) {
  HICON icon = nullptr;
  if (wnd && IsWindow(wnd)) {
    icon = (HICON)SendMessageA(wnd, WM_GETICON, ICON_SMALL, 0);
    if (!icon) icon = (HICON)GetClassLongPtrA(wnd, GCLP_HICONSM);
    if (!icon) icon = (HICON)GetClassLongPtrA(wnd, GCLP_HICON);
  }
  int x = r.left + (r.right - r.left - 16) / 2, y = r.top + (r.bottom - r.top - 16) / 2;
  if (icon && DrawIconEx(dc, x, y, icon, 16, 16, 0, nullptr, DI_NORMAL)) return;
  RECT win{x + 1, y + 2, x + 15, y + 14};
  Fill(dc, win, GetSysColor(COLOR_WINDOW));
  FrameRect(dc, &win, (HBRUSH)GetStockObject(BLACK_BRUSH));
  Fill(dc, RECT{win.left, win.top, win.right, win.top + 3}, GetSysColor(COLOR_ACTIVECAPTION));
}

// A small raised button with a caption glyph, pressed in when down.
void CaptionButton(HDC dc, const RECT& cell, HBITMAP kind, bool down) {
  RECT b{cell.left + 1, cell.top + 2, cell.right - 1, cell.bottom - 2};
  Fill(dc, b, GetSysColor(COLOR_BTNFACE));
  DrawEdge(dc, &b, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
  bool disabled = (intptr_t)kind == 6 || (intptr_t)kind == 7;
  if (down) OffsetRect(&b, 1, 1);
  if (disabled) {
    RECT lit = b;
    OffsetRect(&lit, 1, 1);
    CaptionGlyph(dc, lit, kind, GetSysColor(COLOR_3DHILIGHT));
  }
  CaptionGlyph(dc, b, kind, GetSysColor(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
}

// Text embossed as Windows greys a disabled caption: a light copy one pixel down and
// right under a shadow-coloured one.
void Embossed(HDC dc, const std::string& s, RECT r, UINT fmt) {
  RECT lit = r;
  OffsetRect(&lit, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_3DHILIGHT));
  DrawTextA(dc, s.c_str(), (int)s.size(), &lit, fmt);
  SetTextColor(dc, GetSysColor(COLOR_3DSHADOW));
  DrawTextA(dc, s.c_str(), (int)s.size(), &r, fmt);
}

void Blit(HDC dc, HBITMAP bm, const RECT& cell) {
  BITMAP b{};
  if (!bm || !GetObjectA(bm, sizeof b, &b)) return;
  HDC mem = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(mem, bm);
  int x = cell.left + (cell.right - cell.left - b.bmWidth) / 2;
  int y = cell.top + (cell.bottom - cell.top - b.bmHeight) / 2;
  BitBlt(dc, x, y, b.bmWidth, b.bmHeight, mem, 0, 0, SRCCOPY);
  SelectObject(mem, old);
  DeleteDC(mem);
}

void PaintItem(HDC dc, HMENU menu, HWND owner, const Item& it, const RECT& rc, bool sel, int accelLeft) {
  bool grayed = it.state & MFS_GRAYED;
  if (it.type & MFT_OWNERDRAW) {
    // Owner-drawn separators too; an item that opens a submenu is named by its handle.
    DRAWITEMSTRUCT dis{ODT_MENU, 0, it.sub ? (UINT)(uintptr_t)it.sub : it.id, ODA_DRAWENTIRE, 0, (HWND)menu, dc, rc, it.data};
    if (sel) dis.itemState |= ODS_SELECTED;
    if (grayed) dis.itemState |= ODS_GRAYED;
    if (it.state & MFS_CHECKED) dis.itemState |= ODS_CHECKED;
    if (owner) SendMessageA(owner, WM_DRAWITEM, 0, (LPARAM)&dis);
    // The system still marks a submenu, in the colour the owner's drawing left as its text
    // colour; an owner that wants none clips the arrow's place away.
    if (it.sub) Arrow(dc, rc, GetTextColor(dc));
    return;
  }
  if (it.type & MFT_SEPARATOR) {
    int y = (rc.top + rc.bottom) / 2 - 1;
    Fill(dc, RECT{rc.left + 1, y, rc.right - 1, y + 1}, GetSysColor(COLOR_3DSHADOW));
    Fill(dc, RECT{rc.left + 1, y + 1, rc.right - 1, y + 2}, GetSysColor(COLOR_3DHILIGHT));
    return;
  }
  COLORREF ink = GetSysColor(sel ? (grayed ? COLOR_GRAYTEXT : COLOR_HIGHLIGHTTEXT) : COLOR_MENUTEXT);
  if (sel) Fill(dc, rc, GetSysColor(COLOR_HIGHLIGHT));
  RECT check{rc.left, rc.top, rc.left + kTextLeft, rc.bottom};
  bool checked = it.state & MFS_CHECKED;
  HBITMAP mark = checked ? it.checked : it.unchecked;
  if (mark) Blit(dc, mark, check);
  else if (checked && (it.type & MFT_RADIOCHECK)) Bullet(dc, check, ink);
  else if (checked) Tick(dc, check, ink);
  else if (it.bitmap && !(it.type & MFT_BITMAP)) {
    if (IsSystemBitmap(it.bitmap)) CaptionGlyph(dc, check, it.bitmap, ink);
    else Blit(dc, it.bitmap, check);
  }
  if (it.type & MFT_BITMAP) {
    RECT cell{rc.left + kTextLeft, rc.top, rc.right - kArrowRoom, rc.bottom};
    if (IsSystemBitmap(it.bitmap)) CaptionGlyph(dc, RECT{cell.left, cell.top, cell.left + kGlyphCell, cell.bottom}, it.bitmap, ink);
    else Blit(dc, it.bitmap, RECT{cell.left, cell.top, cell.left + (int)(cell.right - cell.left), cell.bottom});
  } else {
    std::string label = Label(it.text), acc = Accelerator(it.text);
    RECT text{rc.left + kTextLeft, rc.top, rc.right - kArrowRoom, rc.bottom};
    RECT accRect{rc.left + accelLeft, rc.top, rc.right - kArrowRoom, rc.bottom};
    UINT fmt = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
    HGDIOBJ normal = (it.state & MFS_DEFAULT) ? SelectObject(dc, DefaultItemFont()) : nullptr;
    if (grayed && !sel) {
      Embossed(dc, label, text, fmt);
      if (!acc.empty()) Embossed(dc, acc, accRect, fmt | DT_NOPREFIX);
    } else {
      SetTextColor(dc, ink);
      DrawTextA(dc, label.c_str(), (int)label.size(), &text, fmt);
      if (!acc.empty()) DrawTextA(dc, acc.c_str(), (int)acc.size(), &accRect, fmt | DT_NOPREFIX);
    }
    if (normal) SelectObject(dc, normal);
  }
  if (it.sub) Arrow(dc, rc, grayed && !sel ? GetSysColor(COLOR_3DSHADOW) : ink);
}

}  // namespace

void PaintPopup(HDC dc, HMENU menu, HWND owner, const PopupLayout& layout, int sel) {
  RECT all{0, 0, layout.width, layout.height};
  Fill(dc, all, GetSysColor(COLOR_MENU));
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  std::vector<Item> items = Snapshot(menu);
  for (size_t i = 0; i < items.size() && i < layout.rects.size(); ++i) {
    const RECT& rc = layout.rects[i];
    PaintItem(dc, menu, owner, items[i], rc, (int)i == sel, layout.accelLeft[i]);
    if (i > 0 && (items[i].type & MFT_MENUBARBREAK)) {
      // An etched line down the gap before the column.
      int x = rc.left - kColumnGap / 2 - 1;
      Fill(dc, RECT{x, kPopupFrame, x + 1, layout.height - kPopupFrame}, GetSysColor(COLOR_3DSHADOW));
      Fill(dc, RECT{x + 1, kPopupFrame, x + 2, layout.height - kPopupFrame}, GetSysColor(COLOR_3DHILIGHT));
    }
  }
  SelectObject(dc, oldFont);
}

void PaintBar(HWND hwnd, HDC dc, const RECT& bar, int hot, int open) {
  HMENU menu = GetMenu(hwnd);
  Fill(dc, bar, GetSysColor(COLOR_MENU));
  if (!menu) return;
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  SetBkMode(dc, TRANSPARENT);
  std::vector<Item> items = Snapshot(menu);
  std::vector<RECT> rects = LayoutBar(menu, hwnd, bar, nullptr);
  // Hover alone raises an enabled item while no menu is tracked.
  const int hover = hot < 0 && open < 0 ? kr::ui::MenuBarHoverItem(hwnd) : -1;
  for (size_t i = 0; i < items.size() && i < rects.size(); ++i) {
    const Item& it = items[i];
    RECT r = rects[i];
    bool isOpen = (int)i == open || (open < 0 && (it.state & MFS_HILITE));
    bool isHot = (int)i == hot && !isOpen;
    bool isHover = (int)i == hover && !isOpen && !(it.state & MFS_GRAYED);
    if (it.type & MFT_OWNERDRAW) {
      DRAWITEMSTRUCT dis{ODT_MENU, 0, it.id, ODA_DRAWENTIRE, 0, (HWND)menu, dc, r, it.data};
      if (isOpen || isHot) dis.itemState |= ODS_SELECTED;
      if (it.state & MFS_GRAYED) dis.itemState |= ODS_GRAYED;
      SendMessageA(hwnd, WM_DRAWITEM, 0, (LPARAM)&dis);
      continue;
    }
    if (IsSystemBitmap(it.bitmap) && (it.type & MFT_BITMAP || it.text.empty())) {
      if ((intptr_t)it.bitmap == 1) SystemIcon(dc, r, it.data ? (HWND)it.data : hwnd);
      else CaptionButton(dc, r, it.bitmap, isOpen || isHot);  // selected only while pressed or keyed
      continue;
    }
    if (isOpen) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (isHot || isHover) DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
    RECT text = r;
    if (isOpen) OffsetRect(&text, 1, 1);
    if (it.type & MFT_BITMAP) {
      Blit(dc, it.bitmap, text);
      continue;
    }
    std::string cap = Label(it.text);
    UINT fmt = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    if (it.state & MFS_GRAYED) {
      Embossed(dc, cap, text, fmt);
    } else {
      SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
      DrawTextA(dc, cap.c_str(), (int)cap.size(), &text, fmt);
    }
  }
  SelectObject(dc, oldFont);
}

}  // namespace kr::menu

int kr::ui::MenuBarItemAt(HWND hwnd, POINT screen) {
  HMENU menu = GetMenu(hwnd);
  RECT wr;
  if (!menu || !GetWindowRect(hwnd, &wr)) return -1;
  POINT p{screen.x - wr.left, screen.y - wr.top};
  std::vector<RECT> rects = kr::menu::LayoutBar(menu, hwnd, kr::ui::MenuBarRect(hwnd), nullptr);
  for (size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], p)) return (int)i;
  return -1;
}
