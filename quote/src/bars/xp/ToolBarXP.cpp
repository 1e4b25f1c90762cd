// The XP-look page tool bar: its own painting and the hidden places of upright bars.
#include "bars/xp/ToolBarXP.h"

#include <algorithm>

#include "controls/draw/DrawHelpers.h"

// Paints the whole tool bar itself and hides the places of embedded controls while the bar stands
// upright. CalcDynamicLayout sets m_nLayoutMode around the base calculation, and DefWindowProc
// uses it to alter the button states that calculation reads. OnPaint settles a pending layout,
// then goes through the buttons: frame or face, separator, arrow, and the image with its shadow,
// for which the helpers cut cells from the bar's strip.
BEGIN_MESSAGE_MAP(CToolBarXP, CKqCJToolBar)
  ON_WM_PAINT()
  ON_NOTIFY_REFLECT(TBN_DROPDOWN, &CToolBarXP::OnXPDropDown)
END_MESSAGE_MAP()

BOOL CToolBarXP::LoadToolBar(UINT nIDResource) {
  if (!CKqCJToolBar::LoadToolBar(nIDResource)) return FALSE;
  SetBorders(0, 0, 0, 0);
  SendMessage(TB_SETEXTENDEDSTYLE, 0, SendMessage(TB_GETEXTENDEDSTYLE) | TBSTYLE_EX_DRAWDDARROWS);
  return TRUE;
}

CSize CToolBarXP::CalcDynamicLayout(int nLength, DWORD dwMode) {
  // The mode holds only during the base call: 1 upright, 2 otherwise. Back at 0, TB_GETBUTTON
  // replies come through unchanged again, as OnPaint reads them.
  m_nLayoutMode = (dwMode & LM_VERTDOCK) ? 1 : 2;
  CSize size = CToolBarEx::CalcDynamicLayout(nLength, dwMode);
  m_nLayoutMode = 0;
  return size;
}

LRESULT CToolBarXP::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = CKqCJToolBar::DefWindowProc(message, wParam, lParam);
  // The change is made in the caller's TBBUTTON after the control has filled it in, so it needs a
  // successful reply and a buffer.
  if (message == TB_GETBUTTON && m_nLayoutMode && result && lParam) {
    auto* b = (TBBUTTON*)lParam;
    // The place of an embedded control: gone while upright, back across.
    if ((b->fsStyle & TBSTYLE_SEP) && b->idCommand) {
      if (m_nLayoutMode == 1) b->fsState |= TBSTATE_HIDDEN;
      else b->fsState &= (BYTE)~TBSTATE_HIDDEN;
    }
  }
  return result;
}

void CToolBarXP::OnXPDropDown(NMHDR* pNotify, LRESULT* pResult) { OnDropDown(pNotify, pResult); }

namespace {

// The image of a button in the bar's strip (its i-th cell), as a handle of its own.
HBITMAP CellOf(HBITMAP strip, int index, CSize size) {
  HDC screen = ::GetDC(nullptr);
  HDC src = ::CreateCompatibleDC(screen), dst = ::CreateCompatibleDC(screen);
  // The caller must delete the returned bitmap. Cell 3 of a strip with 16-pixel images starts at x
  // 48.
  HBITMAP cell = ::CreateCompatibleBitmap(screen, size.cx, size.cy);
  HGDIOBJ a = ::SelectObject(src, strip), b = ::SelectObject(dst, cell);
  ::BitBlt(dst, 0, 0, size.cx, size.cy, src, index * size.cx, 0, SRCCOPY);
  ::SelectObject(src, a);
  ::SelectObject(dst, b);
  ::DeleteDC(src);
  ::DeleteDC(dst);
  ::ReleaseDC(nullptr, screen);
  return cell;
}

// Every pixel of the image that is not the face in one colour.
void Silhouette(HDC dc, HBITMAP cell, CSize size, int x, int y, COLORREF colour) {
  HDC src = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(src, cell);
  const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
  for (int j = 0; j < size.cy; ++j)
    for (int i = 0; i < size.cx; ++i)
      if (::GetPixel(src, i, j) != face) ::SetPixel(dc, x + i, y + j, colour);
  ::SelectObject(src, old);
  ::DeleteDC(src);
}

// Pixels in the button-face colour are taken as background and leave dc as it is, so the strip
// must use that colour around its images.
void Transparent(HDC dc, HBITMAP cell, CSize size, int x, int y) {
  HDC src = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(src, cell);
  ::TransparentBlt(dc, x, y, size.cx, size.cy, src, 0, 0, size.cx, size.cy, ::GetSysColor(COLOR_BTNFACE));
  ::SelectObject(src, old);
  ::DeleteDC(src);
}

}  // namespace

void CToolBarXP::OnPaint() {
  // The pending layout must be done before the button rectangles are read for painting.
  if (m_bDelayedButtonLayout) {
    const bool upright = (m_dwStyle & CBRS_ORIENT_VERT) && !(m_dwStyle & CBRS_FLOATING);
    CalcDynamicLayout(-1, upright ? LM_VERTDOCK : (LM_HORZ | LM_HORZDOCK));
  }
  PAINTSTRUCT ps;
  HDC target = ::BeginPaint(m_hWnd, &ps);
  {
    // The block ends the life of the buffer and the selected objects before EndPaint releases
    // target.
    CRect clip;
    ::GetClipBox(target, &clip);
    CBufferDC dc(target, clip);
    dc.SetBkMode(TRANSPARENT);
    CStockFontSelect font(dc.m_hDC, DEFAULT_GUI_FONT);
    dc.FillSolidRect(&clip, HlsShift(::GetSysColor(COLOR_BTNFACE), 20, 0));
    CPoint cursor;
    ::GetCursorPos(&cursor);
    ScreenToClient(&cursor);
    CRect client;
    GetClientRect(&client);
    const int count = (int)DefWindowProc(TB_BUTTONCOUNT, 0, 0);
    const int hotItem = (int)DefWindowProc(TB_GETHOTITEM, 0, 0);
    const CSize image = m_sizeImage;
    const bool buttonDown = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    const COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT), face = ::GetSysColor(COLOR_BTNFACE);
    CPenSelect pen(dc.m_hDC, highlight);
    CBrushSelect brush(dc.m_hDC, face);
    for (int i = 0; i < count; ++i) {
      TBBUTTON b{};
      if (!DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b)) continue;
      if (b.fsState & TBSTATE_HIDDEN) continue;
      CRect rc;
      DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rc);
      CRect meet;
      if (!meet.IntersectRect(&rc, &clip)) continue;
      const bool enabled = (b.fsState & TBSTATE_ENABLED) != 0;
      const bool indeterminate = (b.fsState & TBSTATE_INDETERMINATE) != 0;
      const bool dropDown = (b.fsStyle & BTNS_DROPDOWN) != 0;
      bool hot = i == hotItem && enabled, pressed = false;
      if (indeterminate) {
        pen.SetColor(::GetSysColor(COLOR_3DDKSHADOW));
        dc.MoveTo(rc.left, rc.bottom);
        dc.LineTo(rc.left, rc.top);
        dc.LineTo(rc.right - 1, rc.top);
        dc.LineTo(rc.right - 1, rc.bottom - 1);
        dc.LineTo(rc.left, rc.bottom - 1);
        // Only a frame is drawn, but hot makes the image below stand raised as under the mouse.
        hot = true;
      } else if (hot || (b.fsState & TBSTATE_CHECKED)) {
        pressed = buttonDown && rc.PtInRect(cursor);
        if (dropDown && pressed) {
          // The last 13 pixels are the arrow's: with rc.right at 100, x 86 presses the face and 87
          // does not. A pressed face is drawn to 87, then the arrow's part from 86 to 100, and
          // rc.right goes back to 100.
          pressed = cursor.x < rc.right - 13;
          if (pressed) rc.right -= 13;
        }
        const bool checked = (b.fsState & TBSTATE_CHECKED) != 0;
        // The order decides: pressed comes first, then a checked button away from the mouse, and
        // the last two tell checked from plain under it.
        COLORREF fill = pressed ? HlsShift(highlight, 50, -50)
                        : !hot  ? HlsShift(highlight, 80, -66)
                        : checked ? HlsShift(highlight, 50, -50)
                                  : HlsShift(highlight, 70, -57);
        pen.SetColor(highlight);
        brush.SetColor(fill);
        dc.Rectangle(&rc);
        if (dropDown) {
          if (pressed) {
            brush.SetColor(HlsShift(highlight, 70, -66));
            dc.Rectangle(rc.right - 1, rc.top, rc.right + 13, rc.bottom);
            rc.right += 13;
          } else {
            dc.MoveTo(rc.right - 14, rc.top);
            dc.LineTo(rc.right - 14, rc.bottom);
          }
        }
      }
      if (b.fsStyle & TBSTYLE_SEP) {
        if (b.idCommand) continue;  // an embedded control's place
        pen.SetColor(HlsShift(face, -15, 0));
        // A separator that ends a row becomes a line across the bar; within a row it is an upright
        // line.
        if (b.fsState & TBSTATE_WRAP) {
          dc.MoveTo(client.left + 2, rc.bottom - 4);
          dc.LineTo(client.right - 2, rc.bottom - 4);
        } else {
          const int x = (rc.left + rc.right) / 2 - 1;
          dc.MoveTo(x, rc.top + 2);
          dc.LineTo(x, rc.bottom - 2);
        }
        continue;
      }
      if (dropDown) {
        const COLORREF arrow = hot && !indeterminate ? RGB(0, 0, 0)
                               : enabled            ? ::GetSysColor(COLOR_BTNTEXT)
                                                    : ::GetSysColor(COLOR_GRAYTEXT);
        pen.SetColor(arrow);
        // LineTo leaves out its end point, so the rows are 5, 3 and 1 pixels wide: with rc.right
        // at 100 they cover 91 to 95, 92 to 94 and 93.
        const int m = (rc.top + rc.bottom) / 2;
        dc.MoveTo(rc.right - 9, m - 1);
        dc.LineTo(rc.right - 4, m - 1);
        dc.MoveTo(rc.right - 8, m);
        dc.LineTo(rc.right - 5, m);
        dc.SetPixel(rc.right - 7, m + 1, arrow);
        rc.right -= 14;
      }
      if (b.iBitmap < 0 || !m_hbmImageWell) continue;
      HBITMAP cell = CellOf(m_hbmImageWell, b.iBitmap, image);
      // Under the mouse the shadow lies at 4 and the image at 2, which lifts it; pressed, the
      // image sits at 3 with no shadow. A plain disabled button shows just the silhouette, at 3.
      if (!enabled || (hot && !pressed)) {
        const int o = hot ? 4 : 3;
        const COLORREF shade = !hot ? HlsShift(face, -27, 0) : indeterminate ? HlsShift(face, -20, 0) : HlsShift(highlight, 50, -66);
        Silhouette(dc.m_hDC, cell, image, rc.left + o, rc.top + o, shade);
      }
      if (enabled) {
        const int d = hot && !pressed ? 2 : 3;
        Transparent(dc.m_hDC, cell, image, rc.left + d, rc.top + d);
      }
      ::DeleteObject(cell);
    }
  }
  ::EndPaint(m_hWnd, &ps);
}
