/*
 * Lays out, paints and operates a colour palette inside a window that belongs to someone else.
 * Create stores the host and computes the rectangles that OnDraw and the mouse handlers share, so
 * it has to come before them. The selection is held as a colour, m_crCurrent, and FindCell turns
 * it back into a cell whenever one is needed. Mouse and key input changes that colour and
 * invalidates the affected parts; results reach the host as posted messages, after which a
 * drop-down host is hidden.
 */
#include "controls/palette/FODropColorPaletteControl.h"

#include "controls/palette/FOSysColors.h"

IMPLEMENT_SERIAL(CFODropColorPaletteControl, CObject, 0)

const COLORREF g_foPaletteColors[CFODropColorPaletteControl::kCells] = {
    0xFFFFFF, 0xE0E0E0, 0xC0C0C0, 0x808080, 0x404040, 0x000000,  // column 0
    0xC0C0FF, 0x8080FF, 0x0000FF, 0x0000C0, 0x000080, 0x000040,  // 1
    0xC0E0FF, 0x80E0FF, 0x00C0FF, 0x0080FF, 0x004080, 0x404080,  // 2
    0xC0FFFF, 0x80FFFF, 0x00FFFF, 0x00C0C0, 0x008080, 0x004040,  // 3
    0xC0FFC0, 0x80FF80, 0x00FF00, 0x00C000, 0x008000, 0x004000,  // 4
    0xFFFFC0, 0xFFFF80, 0xFFFF00, 0xC0C000, 0x808000, 0x404000,  // 5
    0xFFC0C0, 0xFF8080, 0xFF0000, 0xC00000, 0x800000, 0x400000,  // 6
    0xFFC0FF, 0xFF80FF, 0xFF00FF, 0xC000C0, 0x800080, 0x400040,  // 7
};

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
}  // namespace

CFODropColorPaletteControl::CFODropColorPaletteControl()
    : m_rcCells(0, 0, 0, 0),
      m_rcClient(0, 0, 0, 0),
      m_rcButtons(0, 0, 0, 0),
      m_rcButtonsFull(0, 0, 0, 0),
      m_rcSeparator(0, 0, 0, 0),
      m_strMoreColors("更多颜色...") {
  // The control makes its own copy of the stock font, with the system font as fallback. If neither
  // can be read m_font stays empty, and OnDraw keeps whatever font the DC has.
  HGDIOBJ stock = ::GetStockObject(DEFAULT_GUI_FONT);
  if (!stock) stock = ::GetStockObject(SYSTEM_FONT);
  LOGFONT lf{};
  if (stock && ::GetObject(stock, sizeof lf, &lf)) m_font.CreateFontIndirect(&lf);
}

CFODropColorPaletteControl::~CFODropColorPaletteControl() { m_font.DeleteObject(); }

// The palette is rebuilt from its table each time; nothing of it is kept.
void CFODropColorPaletteControl::Serialize(CArchive&) {}

// Makes no window: it records the host, which it does not own, and lays the palette out in
// rcClient. A change of size needs a new layout, as no rectangle follows the host by itself.
void CFODropColorPaletteControl::Create(CWnd* pHostWnd, COLORREF crCurrent, CRect rcClient, BOOL bDropDown) {
  m_pHostWnd = pHostWnd;
  m_crCurrent = crCurrent;
  m_rcClient = rcClient;
  m_bDropDown = bDropDown;
  Layout();
}

// Sets the inset on the cells too, because each draws with its own copy. Nothing is repainted
// here.
void CFODropColorPaletteControl::SetCellInset(int nInset) {
  m_nCellInset = nInset;
  for (CFOColorCellObj& cell : m_aCells) cell.m_nInset = nInset;
}

void CFODropColorPaletteControl::InitColors() {
  for (int i = 0; i < kCells; ++i) {
    const int r = i / m_nColumns, c = i % m_nColumns;
    // Cells run row by row while the table runs column by column. With 8 columns and 6 rows, cell
    // 9 is row 1, column 1 and takes entry 1 * 6 + 1 = 7, 0x8080FF, a light red since a COLORREF
    // keeps red in its low byte.
    m_aCells[i].SetColor(g_foPaletteColors[c * m_nRows + r]);
  }
}

void CFODropColorPaletteControl::Layout() {
  InitColors();
  const int l = m_rcClient.left + m_nMargin, r = m_rcClient.right - m_nMargin;
  int t = m_rcClient.top + 4, b = m_rcClient.bottom - m_nMargin;
  m_rcButtons.SetRectEmpty();
  if (m_bShowButtons) {
    // Works upward from the bottom: with b = 200 the separator spans 178 to 182, the button strip
    // 182 to 200, and the cells end at 176.
    m_rcSeparator.SetRect(l, b - 22, r, b - 18);
    m_rcButtons.SetRect(l, b - 18, r, b);
    m_rcButtonsFull = m_rcButtons;
    b -= 24;
  }
  // Leaves room for the etched line that OnDraw puts 10 pixels below the top of a drop-down.
  if (m_bDropDown) t += 10;
  LayoutCells(l, t, r, b);
}

void CFODropColorPaletteControl::LayoutCells(int l, int t, int r, int b) {
  m_rcCells.SetRect(l, t, r, b);
  // The quotient first, in double precision, as the bounds have always been cut.
  const double colStep = (r - l) * (1.0 / m_nColumns), rowStep = (b - t) * (1.0 / m_nRows);
  // A cell's right edge and its neighbour's left edge come from the same expression, so rounding
  // leaves no gap or overlap. A width of 100 over 8 columns gives steps of 12.5: the first cells
  // span 0 to 12 and 12 to 25.
  for (int i = 0; i < kCells; ++i) {
    const int row = i / m_nColumns, col = i % m_nColumns;
    m_aCells[i].m_rcPosition.SetRect(l + (int)(col * colStep), t + (int)(row * rowStep), l + (int)((col + 1) * colStep),
                                     t + (int)((row + 1) * rowStep));
  }
}

// The table's colours all differ, so a colour names one cell at most. The result -1 marks a colour
// from outside the table, which DrawButtons shows as a separate swatch.
int CFODropColorPaletteControl::FindCell(COLORREF crColor) const {
  for (int i = 0; i < kCells; ++i)
    if (m_aCells[i].GetColor() == crColor) return i;
  return -1;
}

void CFODropColorPaletteControl::DrawBorder(CDC* pDC) {
  CRect rc = m_rcClient;
  pDC->Draw3dRect(&rc, kWhite, kBlack);
  rc.DeflateRect(1, 1);
  pDC->Draw3dRect(&rc, g_foSysColors.m_crBtnFace, g_foSysColors.m_crBtnShadow);
}

void CFODropColorPaletteControl::DrawPressedFrame(CDC* pDC, int l, int t, int r, int b) {
  CRect inner(l + 1, t + 1, r - 1, b - 1);
  pDC->Draw3dRect(&inner, kWhite, kWhite);
  inner.DeflateRect(1, 1);
  pDC->Draw3dRect(&inner, kWhite, kWhite);
  CRect outer(l - 1, t - 1, r + 1, b + 1);
  pDC->Draw3dRect(&outer, kBlack, kBlack);
}

// Narrows m_rcButtons while drawing and leaves part of that in place, so painting affects later
// hit tests. With a strip ending at 200, a custom colour ends the button at 177 and puts its
// swatch at 179 to 200.
void CFODropColorPaletteControl::DrawButtons(CDC* pDC, BOOL bCustom) {
  pDC->FillSolidRect(&m_rcButtonsFull, g_foSysColors.m_crBtnFace);
  m_rcButtons = m_rcButtonsFull;
  const int mid = SplitMiddle();
  if (IsSplit()) m_rcButtons.left = mid + 1;
  // The swatch of a colour from outside the table sits at the strip's end, outside the button.
  if (bCustom) m_rcButtons.right = m_rcButtonsFull.right - 23;
  pDC->SetTextColor(kBlack);
  pDC->SetBkMode(TRANSPARENT);
  if (!m_strMoreColors.IsEmpty()) {
    CRect text = m_rcButtons;
    text.DeflateRect(2, 2);
    pDC->DrawText(m_strMoreColors, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (IsSplit()) {
    CRect text(m_rcButtonsFull.left + 2, m_rcButtonsFull.top + 2, mid - 2, m_rcButtonsFull.bottom - 2);
    pDC->DrawText("设置线条风格...", &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  if (bCustom) {
    CRect swatch(m_rcButtonsFull.right - 21, m_rcButtonsFull.top, m_rcButtonsFull.right, m_rcButtonsFull.bottom);
    pDC->Draw3dRect(&swatch, g_foSysColors.m_crBtnShadow, kWhite);
    swatch.DeflateRect(4, 4);
    pDC->FillSolidRect(&swatch, m_crCurrent);
    pDC->Draw3dRect(&swatch, g_foSysColors.m_crBtnShadow, g_foSysColors.m_crBtnShadow);
  }
  // Gives the left half back to m_rcButtons, because OnLButtonDown tests that rectangle before
  // deciding which half was pressed.
  if (IsSplit()) m_rcButtons.left = m_rcButtonsFull.left;
}

void CFODropColorPaletteControl::OnDraw(CDC* pDC) {
  CFont* oldFont = m_font.GetSafeHandle() ? pDC->SelectObject(&m_font) : nullptr;
  pDC->FillSolidRect(&m_rcClient, g_foSysColors.m_crBtnFace);
  if (m_bDropDown) {
    CRect etch(m_rcClient.left + m_nMargin, m_rcClient.top + 10, m_rcClient.right - m_nMargin, m_rcClient.top + 12);
    pDC->Draw3dRect(&etch, g_foSysColors.m_crBtnShadow, kWhite);
  }
  if (m_nBorderStyle == 2) DrawBorder(pDC);
  for (CFOColorCellObj& cell : m_aCells) cell.Draw(pDC);
  const int current = FindCell(m_crCurrent);
  // Drawn after all the cells: its black frame reaches one pixel into the neighbours, which would
  // otherwise paint over it.
  if (current >= 0) m_aCells[current].DrawSelected(pDC);
  if (m_bShowButtons) {
    CRect sep(m_rcSeparator.left, m_rcSeparator.top, m_rcSeparator.right, m_rcSeparator.bottom - 2);
    pDC->Draw3dRect(&sep, g_foSysColors.m_crBtnShadow, kWhite);
    DrawButtons(pDC, current < 0);
    const CRect& s = m_rcButtonsFull;
    if (IsSplit()) {
      const int mid = SplitMiddle();
      if (m_bLineStylePressed) DrawPressedFrame(pDC, s.left, s.top, mid, s.bottom);
      if (m_bMorePressed) DrawPressedFrame(pDC, mid + 1, s.top, s.right, s.bottom);
    } else if (m_bMorePressed) {
      DrawPressedFrame(pDC, s.left, s.top, s.right, s.bottom);
    }
  }
  // Takes m_font out of the DC again, since a font must not be deleted while selected.
  if (oldFont) pDC->SelectObject(oldFont);
}

// ---- selection and outcomes ------------------------------------------------------------------

void CFODropColorPaletteControl::InvalidateInflated(const CRect& rc) {
  if (!m_pHostWnd || !::IsWindow(m_pHostWnd->GetSafeHwnd())) return;
  CRect r = rc;
  // The selection and pressed frames reach one pixel beyond their rectangle, so the repainted area
  // has to be larger than the rectangle itself.
  r.InflateRect(2, 2);
  m_pHostWnd->InvalidateRect(&r, TRUE);
}

// The message is queued, so a host on the same thread handles it only after the caller has
// finished, including any HideHost. Without a live host window nothing is sent.
void CFODropColorPaletteControl::Post(UINT message, COLORREF crColor, LPARAM lParam) {
  if (m_pHostWnd && ::IsWindow(m_pHostWnd->GetSafeHwnd())) m_pHostWnd->PostMessage(message, (WPARAM)crColor, lParam);
}

void CFODropColorPaletteControl::HideHost() {
  if (m_bDropDown && m_pHostWnd && ::IsWindow(m_pHostWnd->GetSafeHwnd())) m_pHostWnd->ShowWindow(SW_HIDE);
}

void CFODropColorPaletteControl::MoveSelection(COLORREF crColor) {
  // The old cell must be looked up before m_crCurrent changes, as its index is derived from that
  // colour. A new colour without a cell repaints the button strip, where its swatch appears.
  const int oldCell = FindCell(m_crCurrent), newCell = FindCell(crColor);
  m_crCurrent = crColor;
  InvalidateInflated(newCell >= 0 ? m_aCells[newCell].m_rcPosition : m_rcButtonsFull);
  if (oldCell >= 0) InvalidateInflated(m_aCells[oldCell].m_rcPosition);
}

// Makes the cell under the point current and returns it. A miss returns null and keeps the colour;
// in neither case is the host told.
CFOColorCellObj* CFODropColorPaletteControl::TrackPoint(int x, int y) {
  const int oldCell = FindCell(m_crCurrent);
  CFOColorCellObj* hit = nullptr;
  for (CFOColorCellObj& cell : m_aCells)
    if (cell.HitTest(CPoint(x, y))) {
      hit = &cell;
      break;
    }
  if (hit) {
    m_crCurrent = hit->GetColor();
    InvalidateInflated(hit->m_rcPosition);
  }
  if (oldCell >= 0) InvalidateInflated(m_aCells[oldCell].m_rcPosition);
  return hit;
}

void CFODropColorPaletteControl::SelectColor(COLORREF crColor, LPARAM lParam) {
  // After "设置线条风格..." the colour is not committed: the target asked for the line style.
  if (!m_bLineStylePressed) Post(WM_FO_COLOR_OK, crColor, lParam);
  if (m_bShowButtons) InvalidateInflated(m_rcButtonsFull);
  HideHost();
}

// Unlike SelectColor, posts its message whichever button was pressed before.
void CFODropColorPaletteControl::CancelColor(COLORREF crColor, LPARAM lParam) {
  Post(WM_FO_COLOR_CANCEL, crColor, lParam);
  if (m_bShowButtons) InvalidateInflated(m_rcButtonsFull);
  HideHost();
}

void CFODropColorPaletteControl::ShowLineStyleButton(BOOL bShow, BOOL bRedraw) {
  m_bShowLineStyle = bShow;
  if (bRedraw && m_bShowButtons) InvalidateInflated(m_rcButtonsFull);
}

// ---- mouse and keys ----------------------------------------------------------------------------

void CFODropColorPaletteControl::OnLButtonDown(CPoint point) {
  // Pressing on a cell only moves the selection; the colour is sent when the button is released.
  CFOColorCellObj* hit = TrackPoint(point.x, point.y);
  m_bMorePressed = m_bLineStylePressed = FALSE;
  if (hit) return;
  if (m_bShowButtons && m_rcButtons.PtInRect(point)) {
    if (IsSplit() && point.x < SplitMiddle())
      m_bLineStylePressed = TRUE;
    else
      m_bMorePressed = TRUE;
    InvalidateInflated(m_rcButtonsFull);
  }
}

void CFODropColorPaletteControl::OnLButtonUp(CPoint point) {
  // Only m_bMorePressed is cleared. m_bLineStylePressed stays set until the next OnLButtonDown,
  // and SelectColor reads it to withhold the colour.
  if (m_bMorePressed || m_bLineStylePressed) {
    m_bMorePressed = FALSE;
    InvalidateInflated(m_rcButtonsFull);
  }
  for (CFOColorCellObj& cell : m_aCells)
    if (cell.HitTest(point)) {
      // The cell under the release counts, even when the press began elsewhere.
      SelectColor(cell.GetColor(), 0);
      return;
    }
  const CRect& s = m_rcButtonsFull;
  const int mid = SplitMiddle();
  // The left half ends before mid and the right one starts at mid + 1, so one release can never
  // trigger both; the pixel column at mid belongs to neither.
  if (IsSplit() && m_bShowButtons && CRect(s.left, s.top, mid, s.bottom).PtInRect(point)) {
    Post(WM_FO_LINE_STYLE, m_crCurrent, 0);
    HideHost();
  }
  const CRect more = IsSplit() ? CRect(mid + 1, s.top, s.right, s.bottom) : m_rcButtons;
  if (m_bShowButtons && more.PtInRect(point)) {
    Post(WM_FO_MORE_COLORS, m_crCurrent, 0);
    HideHost();
  }
}

void CFODropColorPaletteControl::OnKeyDown(UINT nChar) {
  int cell = FindCell(m_crCurrent);
  // A colour from outside the table has no place in the grid, so the keys start from the first
  // cell.
  if (cell < 0) cell = 0;
  int row = cell / m_nColumns, col = cell % m_nColumns;
  switch (nChar) {
    case VK_LEFT:
      // Left stops at the first cell, whereas Right wraps from the last cell to the first.
      if (cell > 0) --cell;
      MoveSelection(m_aCells[cell].GetColor());
      return;
    case VK_RIGHT:
      cell = (cell + 1) % kCells;
      MoveSelection(m_aCells[cell].GetColor());
      return;
    case VK_UP:
      // Up and Down wrap within their column: with 8 columns and 6 rows, Up from cell 3 goes to
      // row 5, cell 43.
      row = row == 0 ? m_nRows - 1 : row - 1;
      MoveSelection(m_aCells[row * m_nColumns + col].GetColor());
      return;
    case VK_DOWN:
      row = row == m_nRows - 1 ? 0 : row + 1;
      MoveSelection(m_aCells[row * m_nColumns + col].GetColor());
      return;
    case VK_RETURN:
      if (m_bDropDown) SelectColor(m_crCurrent, 0);
      return;
    case VK_ESCAPE:
    case VK_CANCEL:
      // Reports the colour current at that moment, including moves made with the arrow keys, not
      // the one Create was given.
      if (m_bDropDown) CancelColor(m_crCurrent, 0);
      return;
    case VK_TAB:
      // A negative key state means Shift is held: focus then goes back to the previous dialog
      // control, while a plain Tab acts like the more-colours button.
      if (::GetKeyState(VK_SHIFT) < 0) {
        CWnd* parent = m_pHostWnd ? m_pHostWnd->GetParent() : nullptr;
        if (CWnd* prev = parent ? parent->GetNextDlgTabItem(m_pHostWnd, TRUE) : nullptr) prev->SetFocus();
      } else if (m_bShowButtons) {
        Post(WM_FO_MORE_COLORS, m_crCurrent, 0);
        HideHost();
      }
      return;
    default:
      return;
  }
}

void CFODropColorPaletteControl::SetCurColor(COLORREF crColor, BOOL bRedraw) {
  m_crCurrent = crColor;
  // Background erasing is left out because OnDraw fills the whole client rectangle itself. The
  // host gets no message about the change.
  if (bRedraw && m_pHostWnd && ::IsWindow(m_pHostWnd->GetSafeHwnd())) m_pHostWnd->Invalidate(FALSE);
}
