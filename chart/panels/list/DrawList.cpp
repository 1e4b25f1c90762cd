// The drawn list: items, the grid they are laid out in, the cursor and the selection,
// keys and the mouse, and the paint of the cells the clip meets.
#include "DrawList.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>

#include "KqBaseDC.h"
#include "KqView.h"
#include "PublicData.h"

// Draws strings in a grid of equal cells and handles the cursor, the picked items, keys and mouse
// hits. Adding an array of texts measures them, then Layout derives the cell size, the text
// offsets and the list's rectangle from the result. Hit tests, keys and paint all convert between
// item index and cell through IndexToPoint and PointToIndex, so the fill order is decided there.
// With kMultiSelect the picked indexes live in m_aySel, apart from the cursor; without it the
// cursor cell is the selection.
COLORREF CDrawList::s_clAltText = RGB(255, 255, 0);
COLORREF CDrawList::s_clSelText = RGB(255, 255, 255);
COLORREF CDrawList::s_clSelBack = RGB(0, 0, 128);

namespace {

// The height in a LOGFONT may be negative, which means character height, so the absolute value is
// used. A missing or unreadable font counts as 12.
int FontHeight(FontProperty* font) {
  CFont* f = font != nullptr ? font->GetFont() : nullptr;
  LOGFONT lf{};
  if (f == nullptr || f->GetSafeHandle() == nullptr || !f->GetLogFont(&lf)) return 12;
  return std::abs((int)lf.lfHeight);
}

HICON LoadListIcon() {
  LPCSTR name = MAKEINTRESOURCE(CDrawList::kIconId);
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_ICON);
  return module != nullptr ? ::LoadIcon(module, name) : nullptr;
}

}  // namespace

CDrawList::CDrawList() = default;

CDrawList::CDrawList(const CRect& rect, int columns, int rows, FontProperty* font, COLORREF* textColour,
                     DWORD options)
    : CKqDrawObj(rect), m_nCols(columns), m_nRows(rows), m_pFont(font), m_pTextColor(textColour) {
  // The options must be set before the sizes below, which depend on them.
  AddStyle(options);
  // A count below 1 means that direction grows with the items. At least one must be fixed, so a
  // list with neither becomes a single column.
  if (m_nCols < 1 && m_nRows < 1) m_nCols = 1;
  const int t = FontHeight(font);
  m_nTextHeight = t + 2;
  m_nColWidth = m_nCols > 0 ? rect.Width() / m_nCols : rect.Width();
  m_nMaxTextWidth = m_nColWidth;
  // These sizes are estimates from the font's nominal height and hold until AddString measures the
  // texts. With 100 pixels, 4 rows and a font of 12, a row gets 25; with 10 rows it gets 14
  // instead of 10, so the text still fits.
  m_nRowHeight = m_nRows > 0 ? std::max(rect.Height() / m_nRows, t + 2) : t + 2;
  if (IsStyle(kTextRowHeight)) m_nRowHeight = t + 6;
  // Column -1 means no cursor cell yet: PointToIndex then gives -1 and RepaintCell does nothing.
  m_nCurCol = -1;
  m_nCurRow = 0;
  m_nTextTop = IsStyle(kCentreY) ? (m_nRowHeight - (t + 2)) / 2 : 0;
  m_nTextLeft = 0;
  m_nIconWidth = ::GetSystemMetrics(SM_CXICON);
  if (IsStyle(kCursorIcon)) {
    m_hIcon = LoadListIcon();
    m_nTextLeft += m_nIconWidth;
  }
}

CDrawList::~CDrawList() {
  if (m_hIcon != nullptr) ::DestroyIcon(m_hIcon);
}

HCURSOR CDrawList::GetHandleCursor(int) {
  LPCSTR name = MAKEINTRESOURCE(28550);
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_CURSOR);
  return module != nullptr ? ::LoadCursor(module, name) : nullptr;
}

// ---- grid arithmetic ----------------------------------------------------------------------

int CDrawList::Columns() const {
  const int n = GetCount();
  if (m_nCols > 0) return m_nCols;
  // Rounds up: 10 items in 4 rows give 9 / 4 + 1 = 3 columns. An empty list with one row gives 0,
  // so code that divides by the count raises it to 1 first.
  return m_nRows > 0 ? (n - 1) / m_nRows + 1 : 1;
}

int CDrawList::Rows() const {
  const int n = GetCount();
  if (m_nRows > 0) return m_nRows;
  return (n - 1) / std::max(1, Columns()) + 1;
}

// An index equal to the count is allowed and gives the cell just after the last item, which OnChar
// relies on. For 10 items, index 6 is column 1, row 2 when filling down 4 rows, and column 0, row
// 2 when filling across 3 columns.
CPoint CDrawList::IndexToPoint(int index) const {
  if (index < 0 || index > GetCount()) return CPoint(-1, -1);
  const int c = std::max(1, Columns()), r = std::max(1, Rows());
  if (IsStyle(kColumnMajor)) return CPoint(index / r, index % r);
  return CPoint(index % c, index / c);
}

// Checks only for negative values. A column past the edge yields another cell's item: with 3
// columns filled across, column 3 of row 0 gives index 3, which really sits at column 0 of row 1.
// Callers must bound the cell themselves.
int CDrawList::PointToIndex(int column, int row) const {
  if (column < 0 || row < 0) return -1;
  return IsStyle(kColumnMajor) ? row + column * Rows() : column + row * Columns();
}

int CDrawList::GetRect(int column, int row, CRect& rect) const {
  if (column < 0 || row < 0) return 0;
  rect.left = m_rect.left + column * m_nColWidth;
  rect.top = m_rect.top + kGridTop + row * m_nRowHeight;
  rect.right = rect.left + m_nColWidth;
  rect.bottom = rect.top + m_nRowHeight;
  // Makes room for the icon by moving the left edge out, and CalcInsideRect then indents by the
  // full icon width. With an icon of 32 and a text offset of 10, a cell at 100 starts at 78 and
  // its text at 110, as it would without the icon.
  if (IsStyle(kCursorIcon) && m_nTextLeft < m_nIconWidth) rect.left -= m_nIconWidth - m_nTextLeft;
  return 1;
}

int CDrawList::GetRect(int index, CRect& rect) const {
  const CPoint p = IndexToPoint(index);
  if (p.x < 0) return 0;
  return GetRect(p.x, p.y, rect);
}

// Shrinks a cell rectangle from GetRect to the box of its text, so the font must already be
// selected into the context. An index outside the list throws, and callers check it first.
void CDrawList::CalcInsideRect(CRect& rect, int index, CDC* dc) const {
  if (index < 0 || index >= GetCount()) AfxThrowInvalidArgException();
  const CString& text = m_ayString[index];
  const CSize size = dc != nullptr ? dc->GetTextExtent(text) : CSize(0, m_nTextHeight);
  const int indent = IsStyle(kCursorIcon) && m_nTextLeft < m_nIconWidth ? m_nIconWidth : m_nTextLeft;
  rect.left += indent;
  rect.top += m_nTextTop;
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
}

// With multiple selection the result is the position within m_aySel, not the item index. Otherwise
// it is the index itself when the cursor is on it. Both give -1 for no match.
int CDrawList::FindSelected(int index) const {
  if (IsStyle(kMultiSelect)) {
    for (INT_PTR i = 0; i < m_aySel.GetSize(); ++i)
      if ((int)m_aySel[i] == index) return (int)i;
    return -1;
  }
  return PointToIndex(m_nCurCol, m_nCurRow) == index ? index : -1;
}

// ---- items and layout ---------------------------------------------------------------------

int CDrawList::AddString(const CString& text, CKqView*) { return (int)m_ayString.Add(text); }

bool CDrawList::Measure(CDC* dc) {
  CFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
  CFont* old = font != nullptr ? dc->SelectObject(font) : nullptr;
  TEXTMETRIC tm{};
  dc->GetTextMetrics(&tm);
  m_nTextHeight = tm.tmHeight + tm.tmExternalLeading;
  m_nMaxTextWidth = 0;
  for (INT_PTR i = 0; i < m_ayString.GetSize(); ++i)
    m_nMaxTextWidth = std::max(m_nMaxTextWidth, (int)dc->GetTextExtent(m_ayString[i]).cx);
  if (old != nullptr) dc->SelectObject(old);
  return true;
}

// Needs the text sizes from Measure. The rectangle is set again from whole cells, so it can differ
// from the size asked for: a width of 100 in 3 columns becomes 99, and wide texts make it larger.
// The offsets come last because they depend on the final cell size.
void CDrawList::Layout(int width, int height) {
  const int c = std::max(1, Columns()), r = std::max(1, Rows());
  m_nRowHeight = height / r;
  m_nColWidth = std::max(width / c, m_nMaxTextWidth);
  if (IsStyle(kFitWidest)) m_nColWidth = m_nMaxTextWidth;
  m_rect.right = m_rect.left + c * m_nColWidth;
  m_nRowHeight = std::max(m_nRowHeight, m_nTextHeight);
  if (IsStyle(kTextRowHeight)) m_nRowHeight = m_nTextHeight + 4;
  m_rect.bottom = m_rect.top + r * m_nRowHeight;
  m_nTextTop = IsStyle(kCentreY) ? (m_nRowHeight - m_nTextHeight) / 2 : 0;
  // Centres the widest text and gives each item the same left offset, so the texts stay aligned
  // with one another.
  m_nTextLeft = IsStyle(kCentreX) ? (m_nColWidth - m_nMaxTextWidth) / 2 : 0;
  SetInvalidRect(m_rect);
}

// Appends the texts, then measures the whole list, including items added one by one, since that
// overload only stores its text. The cursor goes to the first cell.
int CDrawList::AddString(const CStringArray& texts, CKqView* view) {
  for (INT_PTR i = 0; i < texts.GetSize(); ++i) m_ayString.Add(texts[i]);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  Measure(&dc);
  Layout(m_rect.Width(), m_rect.Height());
  m_nCurCol = 0;
  m_nCurRow = 0;
  if (view != nullptr) {
    CRect client(0, 0, 0, 0);
    view->GetClientRect(&client);
    CSize size(m_rect.Width(), m_rect.Height());
    bool reduce = false;
    // A list wider than the client area loses the height of a horizontal scroll bar, and the
    // second test uses that reduced height. With a client of 300 by 200 and a bar of 17, a list of
    // 320 by 210 drops to 193 high and needs no vertical bar.
    if (client.Width() < size.cx) size.cy -= ::GetSystemMetrics(SM_CYHSCROLL), reduce = true;
    if (client.Height() < size.cy) size.cx -= ::GetSystemMetrics(SM_CXVSCROLL), reduce = true;
    if (reduce) ResetSize(size, view);
  }
  return GetCount();
}

void CDrawList::ResetSize(const CSize& size, CKqView* view) {
  Layout(size.cx, size.cy);
  if (view != nullptr) {
    view->SetPageSize(CSize(m_rect.Width(), m_rect.Height()), 2);
    view->InvalObject(this);
  }
}

// An index outside the list leaves the caller's text as it was.
void CDrawList::GetText(int index, CString& text) const {
  if (index >= 0 && index < GetCount()) text = m_ayString[index];
}

// ---- cursor and selection -----------------------------------------------------------------

void CDrawList::RepaintCell(CKqView* view, int column, int row) {
  CRect cell;
  if (view == nullptr || !GetRect(column, row, cell)) return;
  // The cursor frame is drawn one pixel outside the text, so the repainted area is one pixel
  // larger on each side.
  cell.InflateRect(1, 1);
  SetInvalidRect(cell);
  view->InvalObject(this);
}

// Moves the cursor to the item and, with multiple selection, also toggles it: a picked item is
// dropped, another is added. The old cell is repainted before the cursor moves, or its marker
// would remain on screen.
int CDrawList::SetCurSel(int index, CKqView* view) {
  if (index < 0 || index >= GetCount()) return -1;
  if (IsStyle(kMultiSelect)) {
    const int at = FindSelected(index);
    if (at >= 0) m_aySel.RemoveAt(at);
    else m_aySel.Add((UINT)index);
  }
  RepaintCell(view, m_nCurCol, m_nCurRow);
  const CPoint p = IndexToPoint(index);
  m_nCurCol = p.x;
  m_nCurRow = p.y;
  RepaintCell(view, m_nCurCol, m_nCurRow);
  return index;
}

int CDrawList::SetCurSel(const CUIntArray& indexes, CKqView* view) {
  if (!IsStyle(kMultiSelect)) return -1;
  // Each entry toggles, so an index listed twice ends up as it began, and one picked before is
  // dropped.
  for (INT_PTR i = 0; i < indexes.GetSize(); ++i) SetCurSel((int)indexes[i], view);
  return (int)indexes.GetSize();
}

int CDrawList::GetCurSel() const {
  if (IsStyle(kMultiSelect)) return -1;
  return PointToIndex(m_nCurCol, m_nCurRow);
}

void CDrawList::OnClearSelected(CKqView* view) {
  m_aySel.RemoveAll();
  if (view == nullptr) return;
  CRect client(0, 0, 0, 0);
  view->GetClientRect(&client);
  // The client area is converted to document coordinates before it becomes the invalid rectangle.
  // The cursor stays where it was.
  view->ClientToDoc(&client);
  SetInvalidRect(client);
  view->InvalObject(this);
}

void CDrawList::OnOpen(int open, CKqView* view) {
  if (open == 0 || view == nullptr) return;
  if (CWnd* wnd = view->GetSelfWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
    wnd->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

// Returns the item index plus 1, with 0 for a miss. Only the text itself counts, not the empty
// part of its cell. With select set the item goes through SetCurSel; otherwise just the cursor
// follows the pointer.
int CDrawList::HitTest(CPoint point, CKqView* view, int select, UINT) {
  if (GetCount() == 0 || m_nColWidth <= 0 || m_nRowHeight <= 0) return 0;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
  CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
  // Text lies inside its cell: only the cells about the point can hold it.
  const int col = (point.x - m_rect.left) / m_nColWidth, row = (point.y - m_rect.top - kGridTop) / m_nRowHeight;
  int found = -1;
  for (int c = std::max(0, col - 1); c <= col + 1 && found < 0; ++c) {
    const int index = PointToIndex(c, row);
    // The column test is needed because PointToIndex turns a column past the edge into an item of
    // another row.
    if (index < 0 || index >= GetCount() || c >= Columns() || row >= Rows()) continue;
    CRect r;
    GetRect(c, row, r);
    CalcInsideRect(r, index, &dc);
    if (r.PtInRect(point)) found = index;
  }
  if (old != nullptr) dc.SelectObject(old);
  if (found < 0) return 0;
  if (select != 0) {
    SetCurSel(found, view);
  } else if (PointToIndex(m_nCurCol, m_nCurRow) != found) {
    RepaintCell(view, m_nCurCol, m_nCurRow);
    const CPoint p = IndexToPoint(found);
    m_nCurCol = p.x;
    m_nCurRow = p.y;
    RepaintCell(view, m_nCurCol, m_nCurRow);
  }
  return found + 1;
}

int CDrawList::OnChar(UINT key, UINT, UINT, CKqView* view) {
  RepaintCell(view, m_nCurCol, m_nCurRow);
  if (GetCount() == 0) return 0;
  const int c = std::max(1, Columns()), r = std::max(1, Rows());
  // This is the first empty cell after the items. With 11 items across 3 columns it is column 2,
  // row 3, and the arrow keys use it to keep off the unfilled end of the grid.
  const CPoint last = IndexToPoint(GetCount());
  const int lc = last.x, lr = last.y;
  int col = m_nCurCol, row = m_nCurRow;
  switch (key) {
    case VK_RETURN:
      if (!IsStyle(kMultiSelect)) return 0;
      SetCurSel(PointToIndex(m_nCurCol, m_nCurRow), view);
      return 1;
    case VK_LEFT:
      if (--col < 0) col = c - 1;
      // Wrapping left from column 0 of row 3 lands on the empty column 2 in that example, so the
      // cursor is put on column 1, the last filled one.
      if (row >= lr && col >= lc) col = std::max(0, lc - 1);
      break;
    case VK_UP:
      if (--row < 0) row = r - 1;
      if (col >= lc && row >= lr) row = std::max(0, lr - 1);
      break;
    case VK_RIGHT:
      if (++col >= c || (row >= lr && col >= lc)) col = 0;
      break;
    case VK_DOWN:
      if (++row >= r || (col >= lc && row >= lr)) row = 0;
      break;
    case 'C':
    case 'c':
      // A negative key state means the key is down, so C clears the picks only together with Alt.
      if (::GetKeyState(VK_MENU) >= 0 || !IsStyle(kMultiSelect)) return 0;
      OnClearSelected(view);
      return 1;
    default: return 0;
  }
  m_nCurCol = col;
  m_nCurRow = row;
  RepaintCell(view, col, row);
  CRect cell;
  if (view != nullptr && GetRect(col, row, cell)) view->MakeRectVisible(cell);
  return 1;
}

// ---- paint --------------------------------------------------------------------------------

void CDrawList::Draw(CKqBaseDC* dc, CRect& clip) {
  if (dc == nullptr || GetCount() == 0 || m_nColWidth <= 0 || m_nRowHeight <= 0) return;
  CFont* font = m_pFont != nullptr ? m_pFont->GetFont() : nullptr;
  CFont* oldFont = font != nullptr ? dc->SelectObject(font) : nullptr;
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  const COLORREF text = m_pTextColor != nullptr ? *m_pTextColor : RGB(0, 0, 0);
  const COLORREF oldColour = dc->SetTextColor(text);
  const int columns = std::max(1, Columns()), rows = std::max(1, Rows());
  // Only the cells the clip meets; a cell's text never leaves it but for the icon's room.
  const int shift = IsStyle(kCursorIcon) ? m_nIconWidth : 0;
  // Both ends are widened by the icon's width, since the icon reaches outside the text. With cells
  // of 50 and an icon of 32, a clip starting 130 into the list begins at column 1 instead of 2.
  const int c0 = std::max(0, (int)(clip.left - m_rect.left - shift) / m_nColWidth);
  const int c1 = std::min(columns - 1, (int)(clip.right - m_rect.left + shift) / m_nColWidth);
  const int r0 = std::max(0, (int)(clip.top - m_rect.top - kGridTop) / m_nRowHeight);
  const int r1 = std::min(rows - 1, (int)(clip.bottom - m_rect.top - kGridTop) / m_nRowHeight);
  const int cursor = PointToIndex(m_nCurCol, m_nCurRow);
  for (int c = c0; c <= c1; ++c)
    for (int r = r0; r <= r1; ++r) {
      const int index = PointToIndex(c, r);
      if (index < 0 || index >= GetCount()) continue;
      CRect box;
      GetRect(c, r, box);
      CalcInsideRect(box, index, dc);
      CRect meet;
      if (!meet.IntersectRect(&box, &clip)) continue;
      COLORREF colour = text;
      // Gives a checkerboard: cells whose column and row add up to an even number take the
      // alternate colour. A picked item overrides it below.
      if (IsStyle(kAlternate)) colour = (c + r) % 2 != 0 ? text : *m_pAltColor;
      const bool selected = IsStyle(kMultiSelect) && FindSelected(index) >= 0;
      if (selected) {
        // The fill comes before the text, which is drawn with a transparent background and would
        // otherwise be covered.
        dc->FillSolidRect(box, *m_pSelBackColor);
        colour = *m_pSelTextColor;
      }
      dc->SetTextColor(colour);
      dc->DrawText(m_ayString[index], box, DT_SINGLELINE | DT_NOPREFIX);
      if (index != cursor) continue;
      if (m_hIcon != nullptr) {
        dc->DrawIcon(box.left - m_nIconWidth, box.top, m_hIcon);
      } else {
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* oldPen = dc->SelectObject(&red);
        CBrush* oldBrush = (CBrush*)dc->SelectStockObject(HOLLOW_BRUSH);
        CRect frame = box;
        frame.InflateRect(1, 1);
        dc->Rectangle(frame);
        // The brush and the pen are put back before the red pen goes out of scope, because a GDI
        // object must not be deleted while still selected.
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
      }
    }
  dc->SetTextColor(oldColour);
  dc->SetBkMode(oldMode);
  if (oldFont != nullptr) dc->SelectObject(oldFont);
}
