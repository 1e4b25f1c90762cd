// The grid control: cells in rows of columns, fixed heading rows and columns painted as
// heading buttons, a vertical scroll over the other rows, and an edit over a cell while the
// user types into it.
#include "gridctrl/GridCtrl.h"

#include <kr/ui_parts.h>

#include <algorithm>

namespace {
// OnCommand knows the in-place edit's notifications by this id.
constexpr UINT kEditId = 1;
// AutoSizeColumns adds it twice and OnPaint takes it off both sides, so a column sized to its text
// has room for it.
constexpr int kCellMargin = 3;  // text inset on each side
}  // namespace

// The edit losing the focus has no entry here. It arrives as a WM_COMMAND and is picked out in
// OnCommand.
BEGIN_MESSAGE_MAP(CGridCtrl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_VSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_CHAR()
  ON_WM_GETDLGCODE()
  ON_WM_DESTROY()
  ON_MESSAGE(WM_SETFONT, &CGridCtrl::OnSetFont)
  ON_MESSAGE(WM_GETFONT, &CGridCtrl::OnGetFont)
END_MESSAGE_MAP()

CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols) {
  // The totals come first, because a fixed count above its total is refused. There is no window
  // yet, so the scroll bar updates inside these calls do nothing.
  SetRowCount(nRows);
  SetColumnCount(nCols);
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);
}

CGridCtrl::~CGridCtrl() {
  delete m_pEdit;
  m_pEdit = nullptr;
}

// CS_DBLCLKS is needed for double clicks to arrive at all. The class has no background brush
// because OnPaint fills the whole client area itself.
BOOL CGridCtrl::Create(const RECT& rect, CWnd* parent, UINT id, DWORD style) {
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
  if (!CWnd::Create(cls, "", style | WS_VSCROLL, rect, parent, id)) return FALSE;
  // The font handle is borrowed from the parent and is not deleted here. A font set before
  // creation is kept.
  if (parent && !m_hFont) m_hFont = reinterpret_cast<HFONT>(parent->SendMessage(WM_GETFONT));
  UpdateScroll();
  return TRUE;
}

// ---- counts and cells ------------------------------------------------------------------

void CGridCtrl::MarkFixed() {
  // Works out the fixed mark anew for the whole grid and leaves the other state bits alone. The
  // four count setters call it, so cells that become or stop being headings follow at once.
  for (int r = 0; r < GetRowCount(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c) {
      CGridCellBase& cell = m_cells[r][c];
      const bool fixed = r < m_nFixedRows || c < m_nFixedCols;
      cell.SetState(fixed ? (cell.GetState() | GVIS_FIXED) : (cell.GetState() & ~GVIS_FIXED));
    }
}

// Keeps one height for each row of cells, and new rows get as many cells as there are columns. The
// fixed count shrinks with the total, and a focus on a dropped row is cleared: going from 10 rows
// to 5 with the focus on row 7 leaves none.
BOOL CGridCtrl::SetRowCount(int nRows) {
  if (nRows < 0) return FALSE;
  m_cells.resize(static_cast<size_t>(nRows), std::vector<CGridCellBase>(m_colWidths.size()));
  m_rowHeights.resize(static_cast<size_t>(nRows), m_nDefCellHeight);
  m_nFixedRows = std::min(m_nFixedRows, nRows);
  MarkFixed();
  // In the focus point x is the row and y the column, as in the other cell points of the grid.
  if (m_focus.x >= nRows) m_focus = CPoint(-1, -1);
  UpdateScroll();
  return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols) {
  if (nCols < 0) return FALSE;
  // All rows are resized together, so the cells stay a full rectangle. With no rows yet, the count
  // lives on in m_colWidths, from which SetRowCount sizes new rows.
  for (auto& row : m_cells) row.resize(static_cast<size_t>(nCols));
  m_colWidths.resize(static_cast<size_t>(nCols), m_nDefCellWidth);
  m_nFixedCols = std::min(m_nFixedCols, nCols);
  MarkFixed();
  if (m_focus.y >= nCols) m_focus = CPoint(-1, -1);
  return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int n) {
  if (n < 0 || n > GetRowCount()) return FALSE;
  m_nFixedRows = n;
  MarkFixed();
  UpdateScroll();
  return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int n) {
  if (n < 0 || n > GetColumnCount()) return FALSE;
  m_nFixedCols = n;
  MarkFixed();
  return TRUE;
}

BOOL CGridCtrl::IsValid(int row, int col) const {
  return row >= 0 && col >= 0 && row < GetRowCount() && col < GetColumnCount();
}

// The pointer leads into the vectors, so changing the row or column count may leave it dangling.
// The cast lets const callers share this one range check.
CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
  return IsValid(row, col) ? const_cast<CGridCellBase*>(&m_cells[row][col]) : nullptr;
}

BOOL CGridCtrl::SetItem(const GV_ITEM* item) {
  CGridCellBase* cell = item ? GetCell(item->row, item->col) : nullptr;
  if (!cell) return FALSE;
  if (item->mask & GVIF_TEXT) cell->SetText(item->strText);
  if (item->mask & GVIF_FORMAT) cell->SetFormat(item->nFormat);
  if (item->mask & GVIF_PARAM) cell->SetData(item->lParam);
  // The fixed mark belongs to the grid, so the caller's bit is ignored and the cell's own is kept:
  // setting GVIS_READONLY (0x0040) on a heading cell gives 0x00C0.
  if (item->mask & GVIF_STATE) cell->SetState((item->nState & ~GVIS_FIXED) | (cell->GetState() & GVIS_FIXED));
  if (item->mask & GVIF_BKCLR) cell->SetBackClr(item->crBkClr);
  if (item->mask & GVIF_FGCLR) cell->SetTextClr(item->crFgClr);
  return TRUE;
}

// The caller fills in row, column and mask first. Fields whose bit is not set keep what they held.
BOOL CGridCtrl::GetItem(GV_ITEM* item) const {
  const CGridCellBase* cell = item ? GetCell(item->row, item->col) : nullptr;
  if (!cell) return FALSE;
  if (item->mask & GVIF_TEXT) item->strText = cell->GetText();
  if (item->mask & GVIF_FORMAT) item->nFormat = cell->GetFormat();
  if (item->mask & GVIF_PARAM) item->lParam = cell->GetData();
  if (item->mask & GVIF_STATE) item->nState = cell->GetState();
  if (item->mask & GVIF_BKCLR) item->crBkClr = cell->GetBackClr();
  if (item->mask & GVIF_FGCLR) item->crFgClr = cell->GetTextClr();
  return TRUE;
}

// A null text empties the cell. Nothing is repainted here, so the window shows the change at its
// next paint.
BOOL CGridCtrl::SetItemText(int row, int col, LPCTSTR text) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return FALSE;
  cell->SetText(text);
  return TRUE;
}

CString CGridCtrl::GetItemText(int row, int col) const {
  const CGridCellBase* cell = GetCell(row, col);
  return cell ? CString(cell->GetText()) : CString();
}

BOOL CGridCtrl::SetItemFormat(int row, int col, UINT format) {
  CGridCellBase* cell = GetCell(row, col);
  if (!cell) return FALSE;
  cell->SetFormat(format);
  return TRUE;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const {
  const CGridCellBase* cell = GetCell(row, col);
  return cell ? cell->GetFormat() : 0;
}

// ---- sizes -------------------------------------------------------------------------------

int CGridCtrl::GetRowHeight(int row) const {
  // -1 marks a row out of range, since 0 is a height SetRowHeight accepts.
  return row >= 0 && row < GetRowCount() ? m_rowHeights[row] : -1;
}

BOOL CGridCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= GetRowCount() || height < 0) return FALSE;
  m_rowHeights[row] = height;
  // The scroll page is counted from the row heights, so it has to follow them.
  UpdateScroll();
  return TRUE;
}

int CGridCtrl::GetColumnWidth(int col) const {
  return col >= 0 && col < GetColumnCount() ? m_colWidths[col] : -1;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= GetColumnCount() || width < 0) return FALSE;
  m_colWidths[col] = width;
  return TRUE;
}

CFont* CGridCtrl::GridFont() const {
  HFONT f = m_hFont ? m_hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  // FromHandle may give a temporary wrapper, so the result is for use at once and is not to be
  // stored or deleted.
  return CFont::FromHandle(f);
}

// Measures on a memory DC, so it works before the window exists. The result is the widest line by
// the sum of the line heights.
CSize CGridCtrl::TextExtent(const CString& text) const {
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, GridFont()->GetSafeHandle());
  SIZE size{0, 0};
  // Each line of a multi-line text on its own; an empty text still has a line's height.
  int start = 0;
  const CString t = text.IsEmpty() ? CString("A") : text;
  // The "<=" makes a closing line break count as one more line: "ab\n" has length 3, so the second
  // pass starts at 3, finds an empty part and adds its height.
  while (start <= t.GetLength()) {
    int end = t.Find('\n', start);
    if (end < 0) end = t.GetLength();
    SIZE line{0, 0};
    CString part = t.Mid(start, end - start);
    part.Remove('\r');
    ::GetTextExtentPoint32A(dc, part.IsEmpty() ? "A" : (LPCTSTR)part, part.IsEmpty() ? 1 : part.GetLength(), &line);
    // The "A" was measured only for its height, so its width is dropped.
    if (part.IsEmpty()) line.cx = 0;
    size.cx = std::max(size.cx, line.cx);
    size.cy += line.cy;
    start = end + 1;
  }
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  if (text.IsEmpty()) size.cx = 0;
  return CSize(size.cx, size.cy);
}

void CGridCtrl::AutoSizeColumns() {
  for (int c = 0; c < GetColumnCount(); ++c) {
    int width = 0;
    for (int r = 0; r < GetRowCount(); ++r) width = std::max<int>(width, TextExtent(m_cells[r][c].GetText()).cx);
    // The extra pixel is for the grid line on the right edge: a text 40 wide gives 40 + 6 + 1 =
    // 47, and a column without text gets 7.
    m_colWidths[c] = width + 2 * kCellMargin + 1;
  }
}

void CGridCtrl::AutoSizeRows() {
  for (int r = 0; r < GetRowCount(); ++r) {
    int height = 0;
    for (int c = 0; c < GetColumnCount(); ++c) height = std::max<int>(height, TextExtent(m_cells[r][c].GetText()).cy);
    m_rowHeights[r] = height + 2 * kCellMargin;
  }
  UpdateScroll();
}

void CGridCtrl::AutoSize() {
  AutoSizeColumns();
  AutoSizeRows();
  if (GetSafeHwnd()) Invalidate();
}

void CGridCtrl::ExpandColumnsToFit(BOOL expandFixed) {
  if (!GetSafeHwnd() || GetColumnCount() == 0) return;
  CRect rc;
  GetClientRect(&rc);
  const int first = expandFixed ? 0 : m_nFixedCols;
  const int count = GetColumnCount() - first;
  if (count <= 0) return;
  int total = 0;
  // The fixed columns count towards the total even when they are not resized, since they take up
  // client width all the same.
  for (int w : m_colWidths) total += w;
  int spare = rc.Width() - total;
  // Evenly, the rounding's remainder to the first columns; never below a pixel.
  const int each = spare / count;
  // Division rounds towards zero, so the remainder has the sign of the spare width. 10 pixels over
  // 4 columns give 2 each with 2 left, so the columns get 3, 3, 2, 2. With -10 they get -3, -3,
  // -2, -2.
  int rest = spare - each * count;
  for (int c = first; c < GetColumnCount(); ++c) {
    int add = each + (rest > 0 ? 1 : rest < 0 ? -1 : 0);
    if (rest > 0) --rest;
    else if (rest < 0) ++rest;
    // Columns held at one pixel give up less than their share, so the total may still be wider
    // than the client area.
    m_colWidths[c] = std::max(1, m_colWidths[c] + add);
  }
  Invalidate();
}

// Counts the whole rows that fit below the headings, starting at the current top row. With a
// client height of 110 and rows of 20, one of them fixed, that is 4. It is never below 1, so that
// paging always moves, and without a window it is all scrollable rows.
int CGridCtrl::VisibleScrollRows() const {
  if (!GetSafeHwnd()) return GetRowCount() - m_nFixedRows;
  CRect rc;
  GetClientRect(&rc);
  int y = 0;
  for (int r = 0; r < m_nFixedRows; ++r) y += m_rowHeights[r];
  int n = 0;
  for (int r = m_nFixedRows + m_nTopRow; r < GetRowCount() && y + m_rowHeights[r] <= rc.bottom; ++r, ++n)
    y += m_rowHeights[r];
  return std::max(1, n);
}

void CGridCtrl::UpdateScroll() {
  if (!GetSafeHwnd()) return;
  const int rows = GetRowCount() - m_nFixedRows;
  // Dropping rows can leave the top row past the end. The inner max keeps the upper limit from
  // falling below 0 when there are no scrollable rows, as clamp requires.
  m_nTopRow = std::clamp(m_nTopRow, 0, std::max(0, rows - 1));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, rows - 1);
  si.nPage = static_cast<UINT>(VisibleScrollRows());
  si.nPos = m_nTopRow;
  ::SetScrollInfo(GetSafeHwnd(), SB_VERT, &si, TRUE);
}

BOOL CGridCtrl::GetCellRect(int row, int col, LPRECT rect) const {
  if (!IsValid(row, col) || !rect) return FALSE;
  // Rows scrolled off have no rectangle. With one fixed row and a top row of 3, rows 1 to 3 are
  // hidden and row 4 lies directly under the heading.
  if (row >= m_nFixedRows && row < m_nFixedRows + m_nTopRow) return FALSE;
  int y = 0;
  for (int r = 0; r < row; ++r) {
    if (r >= m_nFixedRows && r < m_nFixedRows + m_nTopRow) continue;
    y += m_rowHeights[r];
  }
  int x = 0;
  for (int c = 0; c < col; ++c) x += m_colWidths[c];
  *rect = CRect(x, y, x + m_colWidths[col], y + m_rowHeights[row]);
  return TRUE;
}

// Walks the rows the way OnPaint does, skipping those scrolled off. Each cell includes its left
// and top edge but not its right and bottom, so a point on a border belongs to one cell.
CPoint CGridCtrl::GetCellFromPt(CPoint pt) const {
  int col = -1;
  for (int c = 0, x = 0; c < GetColumnCount(); x += m_colWidths[c], ++c)
    if (pt.x >= x && pt.x < x + m_colWidths[c]) col = c;
  int row = -1, y = 0;
  for (int r = 0; r < GetRowCount() && row < 0; ++r) {
    if (r >= m_nFixedRows && r < m_nFixedRows + m_nTopRow) continue;
    if (pt.y >= y && pt.y < y + m_rowHeights[r]) row = r;
    y += m_rowHeights[r];
  }
  if (row < 0 || col < 0) return CPoint(-1, -1);
  return CPoint(row, col);
}

// Fixed rows are always at the top and need nothing. To bring scrollable row 9 into view from top
// 0 with 4 rows showing, the top becomes 9 - 4 + 1 = 6. The column is ignored, as the grid scrolls
// only vertically.
void CGridCtrl::EnsureVisible(int row, int) {
  if (row < m_nFixedRows || row >= GetRowCount()) return;
  const int scroll = row - m_nFixedRows;
  if (scroll < m_nTopRow) m_nTopRow = scroll;
  else if (scroll >= m_nTopRow + VisibleScrollRows()) m_nTopRow = scroll - VisibleScrollRows() + 1;
  UpdateScroll();
  if (GetSafeHwnd()) Invalidate();
}

// ---- painting ------------------------------------------------------------------------------

BOOL CGridCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CGridCtrl::OnPaint() {
  CPaintDC paint(this);
  CRect client;
  GetClientRect(&client);
  CDC* dc = &paint;
  // Fills everything, because OnEraseBkgnd claims the erase without drawing and anything outside
  // the cells would keep old pixels.
  dc->FillSolidRect(client, ::GetSysColor(COLOR_WINDOW));
  CFont* oldFont = dc->SelectObject(GridFont());
  dc->SetBkMode(TRANSPARENT);
  CPen pen(PS_SOLID, 1, m_crGridLines);
  CPen* oldPen = dc->SelectObject(&pen);
  int y = 0;
  for (int r = 0; r < GetRowCount() && y < client.bottom; ++r) {
    if (r >= m_nFixedRows && r < m_nFixedRows + m_nTopRow) continue;
    const int h = m_rowHeights[r];
    int x = 0;
    for (int c = 0; c < GetColumnCount() && x < client.right; ++c) {
      const CGridCellBase& cell = m_cells[r][c];
      CRect rc(x, y, x + m_colWidths[c], y + h);
      // x moves on before the size test, so a column of no width is skipped without shifting the
      // ones after it.
      x = rc.right;
      if (rc.Width() <= 0 || h <= 0) continue;
      if (cell.IsFixed()) {
        kr::ui::parts::HeaderButton(dc->GetSafeHdc(), rc, 0);
        dc->SetTextColor(cell.GetTextClr() == CLR_DEFAULT_GRID ? ::GetSysColor(COLOR_BTNTEXT) : cell.GetTextClr());
      } else {
        const bool focused = m_focus == CPoint(r, c);
        COLORREF back = cell.GetBackClr() == CLR_DEFAULT_GRID ? ::GetSysColor(COLOR_WINDOW) : cell.GetBackClr();
        COLORREF text = cell.GetTextClr() == CLR_DEFAULT_GRID ? ::GetSysColor(COLOR_WINDOWTEXT) : cell.GetTextClr();
        // The focus colours win over the cell's own.
        if (focused) {
          back = ::GetSysColor(COLOR_HIGHLIGHT);
          text = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
        }
        // Leaves the last pixel column and row of the cell free for the grid lines drawn next.
        dc->FillSolidRect(CRect(rc.left, rc.top, rc.right - 1, rc.bottom - 1), back);
        dc->MoveTo(rc.left, rc.bottom - 1);
        dc->LineTo(rc.right - 1, rc.bottom - 1);
        dc->LineTo(rc.right - 1, rc.top - 1);
        dc->SetTextColor(text);
      }
      CRect textRc = rc;
      textRc.DeflateRect(kCellMargin, 1);
      CString t = cell.GetText();
      // DT_NOPREFIX shows an "&" in the text as it is instead of underlining the next letter.
      if (!t.IsEmpty()) dc->DrawText(t, textRc, cell.GetFormat() | DT_NOPREFIX);
    }
    y += h;
  }
  // The pen is a local object and must be out of the DC before it is destroyed.
  dc->SelectObject(oldPen);
  dc->SelectObject(oldFont);
}

void CGridCtrl::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  UpdateScroll();
}

void CGridCtrl::OnVScroll(UINT code, UINT pos, CScrollBar*) {
  const int page = VisibleScrollRows();
  int top = m_nTopRow;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = static_cast<int>(pos); break;
    case SB_TOP: top = 0; break;
    // Overshoots on purpose, since the clamp below brings it back to the last page.
    case SB_BOTTOM: top = GetRowCount(); break;
    default: return;
  }
  // The edit would stay where it is while the cells move under it, so its text is stored before
  // the scroll.
  EndEditing(TRUE);
  // The last top row still fills the page: 101 rows with 1 fixed and 10 showing stop at 90.
  m_nTopRow = std::clamp(top, 0, std::max(0, GetRowCount() - m_nFixedRows - page));
  UpdateScroll();
  Invalidate();
}

// Three lines per message. Only the direction of the delta counts, not its size.
BOOL CGridCtrl::OnMouseWheel(UINT, short delta, CPoint) {
  OnVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
  OnVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
  OnVScroll(delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0, nullptr);
  return TRUE;
}

// ---- focus and editing ----------------------------------------------------------------------

void CGridCtrl::SetFocusCell(int row, int col) {
  // Heading cells cannot take the focus, and asking for one clears it, as a cell out of range
  // does.
  if (!IsValid(row, col) || m_cells[row][col].IsFixed()) {
    m_focus = CPoint(-1, -1);
  } else {
    m_focus = CPoint(row, col);
    EnsureVisible(row, col);
  }
  if (GetSafeHwnd()) Invalidate();
}

void CGridCtrl::OnLButtonDown(UINT, CPoint point) {
  // Stores the open edit before the click moves the focus cell.
  EndEditing(TRUE);
  SetFocus();
  const CPoint cell = GetCellFromPt(point);
  if (cell.x >= 0) SetFocusCell(cell.x, cell.y);
}

void CGridCtrl::OnLButtonDblClk(UINT, CPoint point) {
  const CPoint cell = GetCellFromPt(point);
  if (cell.x >= 0) EditCell(cell.x, cell.y);
}

// Without this a dialog would use the arrow keys to move between its controls, and the grid would
// not see them.
UINT CGridCtrl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CGridCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  CPoint f = m_focus;
  // With no focused cell, the movement starts from the first cell past the headings.
  if (f.x < 0) f = CPoint(m_nFixedRows, m_nFixedCols);
  switch (key) {
    case VK_UP: --f.x; break;
    case VK_DOWN: ++f.x; break;
    case VK_LEFT: --f.y; break;
    case VK_RIGHT: ++f.y; break;
    case VK_PRIOR: f.x -= VisibleScrollRows(); break;
    case VK_NEXT: f.x += VisibleScrollRows(); break;
    case VK_RETURN:
    case VK_F2:
      if (m_focus.x >= 0) EditCell(m_focus.x, m_focus.y);
      return;
    default: CWnd::OnKeyDown(key, repeat, flags); return;
  }
  // The inner max keeps the limits in order when there are only headings. The result is then out
  // of range, and SetFocusCell clears the focus.
  f.x = std::clamp<int>(f.x, m_nFixedRows, std::max(m_nFixedRows, GetRowCount() - 1));
  f.y = std::clamp<int>(f.y, m_nFixedCols, std::max(m_nFixedCols, GetColumnCount() - 1));
  SetFocusCell(f.x, f.y);
}

void CGridCtrl::OnChar(UINT ch, UINT, UINT) {
  // Codes below 0x20, such as Backspace, Tab, Enter and Esc, must not open an edit with themselves
  // as its text.
  if (ch >= 0x20 && ch != 0x7F && m_focus.x >= 0) EditCell(m_focus.x, m_focus.y, ch);
}

BOOL CGridCtrl::EditCell(int row, int col, UINT firstChar) {
  if (!m_bEditable || !IsValid(row, col)) return FALSE;
  CGridCellBase& cell = m_cells[row][col];
  if (cell.IsFixed() || (cell.GetState() & GVIS_READONLY)) return FALSE;
  // There is one edit at a time, so an open one is stored first. That changes only a cell's text,
  // so the reference taken above stays good.
  EndEditing(TRUE);
  // Scrolls the row into view, without which GetCellRect could refuse it.
  SetFocusCell(row, col);
  CRect rc;
  if (!GetCellRect(row, col, &rc)) return FALSE;
  // Keeps the cell's right and bottom grid lines visible around the edit.
  rc.right -= 1;
  rc.bottom -= 1;
  m_pEdit = new CEdit;
  if (!m_pEdit->Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | ES_CENTER, rc, this, kEditId)) {
    delete m_pEdit;
    m_pEdit = nullptr;
    return FALSE;
  }
  m_pEdit->SetFont(GridFont());
  m_editCell = CPoint(row, col);
  if (firstChar) {
    char text[2] = {static_cast<char>(firstChar), 0};
    m_pEdit->SetWindowText(text);
    // The caret goes behind the typed character, so further typing continues it. In the other
    // branch the whole text is selected, so typing replaces it.
    m_pEdit->SetSel(1, 1);
  } else {
    m_pEdit->SetWindowText(cell.GetText());
    m_pEdit->SetSel(0, -1);
  }
  m_pEdit->SetFocus();
  return TRUE;
}

// Destroying the focused edit makes it report the loss of focus, which comes back here through
// OnCommand. The flag and the cleared pointer turn that inner call into a no-op, so the edit is
// deleted once.
void CGridCtrl::EndEditing(BOOL keep) {
  if (!m_pEdit || m_bEnding) return;
  m_bEnding = true;
  // The counts may have shrunk while the edit was open, so its cell is checked again.
  if (keep && IsValid(m_editCell.x, m_editCell.y)) {
    CString text;
    m_pEdit->GetWindowText(text);
    m_cells[m_editCell.x][m_editCell.y].SetText(text);
  }
  CEdit* edit = m_pEdit;
  m_pEdit = nullptr;
  // Has to be read before the window is destroyed. The grid takes the focus back only if the edit
  // had it, so a focus that has moved to another control stays there.
  const bool hadFocus = edit->GetSafeHwnd() && ::GetFocus() == edit->GetSafeHwnd();
  edit->DestroyWindow();
  delete edit;
  m_editCell = CPoint(-1, -1);
  m_bEnding = false;
  if (hadFocus && GetSafeHwnd()) SetFocus();
  if (GetSafeHwnd()) Invalidate();
}

void CGridCtrl::OnEditKillFocus() { EndEditing(TRUE); }

BOOL CGridCtrl::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kEditId && HIWORD(wParam) == EN_KILLFOCUS) {
    OnEditKillFocus();
    return TRUE;
  }
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CGridCtrl::PreTranslateMessage(MSG* msg) {
  // The edit's own keys: Enter and Tab keep, Esc drops, and Up and Down move on a row.
  if (m_pEdit && msg->hwnd == m_pEdit->GetSafeHwnd() && msg->message == WM_KEYDOWN) {
    // Copied because EndEditing resets m_editCell, and Up and Down still need the place they
    // started from.
    const CPoint cell = m_editCell;
    switch (msg->wParam) {
      case VK_RETURN:
      case VK_TAB:
        EndEditing(TRUE);
        return TRUE;
      case VK_ESCAPE:
        EndEditing(FALSE);
        return TRUE;
      case VK_UP:
      case VK_DOWN:
        EndEditing(TRUE);
        // Up on the first row below the headings and Down on the last stay where they are. Only
        // the focus moves, and no new edit opens.
        SetFocusCell(std::clamp<int>(cell.x + (msg->wParam == VK_UP ? -1 : 1), m_nFixedRows, GetRowCount() - 1), cell.y);
        return TRUE;
      default: break;
    }
  }
  return CWnd::PreTranslateMessage(msg);
}

LRESULT CGridCtrl::OnSetFont(WPARAM wParam, LPARAM lParam) {
  // The handle stays the caller's and is only remembered here.
  m_hFont = reinterpret_cast<HFONT>(wParam);
  if (lParam) Invalidate();
  return 0;
}

LRESULT CGridCtrl::OnGetFont(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_hFont); }

void CGridCtrl::OnDestroy() {
  // The edit is still alive at this point, as a parent gets WM_DESTROY before its children. Text
  // still being typed is dropped.
  EndEditing(FALSE);
  CWnd::OnDestroy();
}
