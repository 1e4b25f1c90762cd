// The grid of text cells and its rows.
#include "dui/controls/BaseGridUI.h"

#include <cstdlib>
#include <cstring>

namespace kr::quote::dui {

namespace {
// Builds a text grid from the kit's list and keeps its row and column counts in step with the
// rows. Skin attributes or SetGridSize fix the counts, a rebuild replaces header and rows through
// AppendRow, and cell writes go through SetCellText, which ignores positions outside the counts. A
// colour travels inside the text as markup: 0x00FF80 with "5" becomes "{c #00FF80}5{/c}".
CString Colored(LPCTSTR text, uint32_t color) {
  CString s;
  s.Format("{c #%06X}%s{/c}", (unsigned)color, text ? text : "");
  return s;
}
}  // namespace

void CListTextElementExUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "showsplitter") == 0) m_bShowSplitter = strcmp(v, "true") == 0;
  else if (strcmp(n, "splittercolor") == 0) m_dwSplitterColor = (uint32_t)strtoul(v + (*v == '#'), nullptr, 16);
  else CListTextElementUI::SetAttribute(n, v);
}

void CListTextElementExUI::SetColumnText(int nColumn, LPCTSTR pszText, uint32_t dwColor) {
  SetText(nColumn, Colored(pszText, dwColor));
}

void CListTextElementExUI::DrawItemText(HDC hDC, const RECT& rcItem) {
  CListTextElementUI::DrawItemText(hDC, rcItem);
  if (!m_bShowSplitter) return;
  DuiLib::CListUI* list = GetOwner();
  DuiLib::CListHeaderUI* head = list && list->HasHeader() ? list->GetHeader() : nullptr;
  if (!head) return;
  HBRUSH brush = ::CreateSolidBrush(DuiLib::ToColorRef(m_dwSplitterColor));
  // The last column gets no line, so three columns give two splitters.
  for (int i = 0; i + 1 < head->GetCount(); ++i) {
    const RECT col = GetColumnRect(i);
    const RECT line{col.right - 1, rcItem.top, col.right, rcItem.bottom};
    ::FillRect(hDC, &line, brush);
  }
  ::DeleteObject(brush);
}

void CBaseGridUI::SetAttribute(LPCTSTR n, LPCTSTR v) {
  if (strcmp(n, "rowcount") == 0 || strcmp(n, "colcount") == 0) {
    (strcmp(n, "rowcount") == 0 ? m_nRows : m_nCols) = (int)strtol(v, nullptr, 10);
    // The two counts arrive as separate attributes, so nothing is built until both are non-zero:
    // rowcount 3 alone gives 0, and colcount 4 after it builds 3 x 4. Rows take the item height
    // known at that moment.
    if ((int64_t)m_nRows * m_nCols != 0) SetGridSize(-1, -1);
  } else if (strcmp(n, "itemheight") == 0) {
    m_nRowHeight = (int)strtol(v, nullptr, 10);
  } else if (strcmp(n, "colwidth") == 0) {
    m_nColMinWidth = (int)strtol(v, nullptr, 10);
  } else if (strcmp(n, "cellbkimage") == 0) {
    m_sCellBkImage = v;
  } else {
    CListUI::SetAttribute(n, v);
  }
}

void CBaseGridUI::AppendRow() {
  auto* row = new CListTextElementExUI;
  row->SetSplitterColor(GetItemLineColor());
  row->SetFixedHeight(m_nRowHeight);
  Add(row);
}

void CBaseGridUI::SetGridSize(int nRows, int nCols) {
  if (nRows != -1) m_nRows = nRows;
  if (nCols != -1) m_nCols = nCols;
  // Multiplied in 64 bits, since two large int counts could overflow before the comparison with
  // kMaxCells.
  const int64_t cells = (int64_t)m_nRows * m_nCols;
  // A skin's counts beyond any screen would only exhaust memory.
  if (cells == 0 || m_nRows < 0 || m_nCols < 0 || cells > kMaxCells) return;
  // The header is emptied separately from the rows; the texts of all cells are lost here.
  RemoveAll();
  DuiLib::CListHeaderUI* head = GetHeader();
  head->RemoveAll();
  for (int c = 0; c < m_nCols; ++c) {
    auto* column = new DuiLib::CListHeaderItemUI;
    if (m_nColMinWidth) column->SetMinWidth(m_nColMinWidth);
    head->Add(column);
  }
  for (int r = 0; r < m_nRows; ++r) AppendRow();
  NeedUpdate();
}

CListTextElementExUI* CBaseGridUI::RowAt(int nRow) const {
  DuiLib::CControlUI* c = GetItemAt(nRow);
  return c ? dynamic_cast<CListTextElementExUI*>(c) : nullptr;
}

void CBaseGridUI::SetCellText(LPCTSTR pszText, int nRow, int nCol, uint32_t dwColor) {
  if (nRow < 0 || nCol < 0 || nRow >= m_nRows || nCol >= m_nCols) return;
  CListTextElementExUI* row = RowAt(nRow);
  if (!row) return;
  const LPCTSTR text = pszText ? pszText : "";
  if (dwColor == kNoColor) row->SetText(nCol, text);
  else row->SetText(nCol, Colored(text, dwColor));
  row->SetToolTip(text);
}

void CBaseGridUI::SetCellTextAt(LPCTSTR pszText, int nIndex, uint32_t dwColor) {
  if (m_nCols <= 0 || nIndex < 0) return;
  // With 3 columns, index 7 is row 2, column 1, so rows are appended until there are three.
  const int row = nIndex / m_nCols, col = nIndex % m_nCols;
  while (GetCount() < row + 1) {
    AppendRow();
    // Counted along with the row, or SetCellText would reject the new row as out of range.
    ++m_nRows;
  }
  SetCellText(pszText, row, col, dwColor);
}

void CBaseGridUI::ClearCells() {
  for (int r = 0; r < m_nRows; ++r)
    for (int c = 0; c < m_nCols; ++c) SetCellText("", r, c, kNoColor);
}

}  // namespace kr::quote::dui
