// Where the grid's cells lie and how big they are: the window's side of GridLayout, whose
// pure functions do the arithmetic from the size arrays on every call (nothing cached).
#include <algorithm>

#include "tables/columns/jwTableColume.h"
#include "tables/grid/GridGeometryOf.h"
#include "tables/grid/GridLayout.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

using kq::grid::GeometryOf;
using kq::grid::SizesOf;

// A DC the operation took itself goes back when it is done.
class MeasureDC {
 public:
  // A DC passed in is only borrowed. One is taken from the window only when none was given and the
  // window exists, and owned_ marks it for release. With neither, get() returns null, so callers
  // test it before measuring.
  MeasureDC(CKqGridCtrl* grid, CDC* given) : grid_(grid), dc_(given) {
    if (dc_ == nullptr && grid_->m_hWnd != nullptr) {
      dc_ = grid_->GetDC();
      owned_ = dc_ != nullptr;
    }
  }
  ~MeasureDC() {
    if (owned_) grid_->ReleaseDC(dc_);
  }
  CDC* get() const { return dc_; }

 private:
  CKqGridCtrl* grid_;
  CDC* dc_;
  bool owned_ = false;
};

// The width comes from GetTextMetricsEx, so it is that of the digit 0. It falls back to 8 pixels
// without a DC or when the measured width is zero. The old font goes back because the caller
// measures with the same DC again.
int AverageCharWidth(CKqGridCtrl* grid, CDC* dc, CFont* font) {
  if (dc == nullptr) return 8;
  CFont* old = font ? dc->SelectObject(font) : nullptr;
  TEXTMETRIC tm;
  grid->GetTextMetricsEx(dc, &tm);
  if (old) dc->SelectObject(old);
  return tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
}

}  // namespace

int CKqGridCtrl::GetRowHeight(int nRow) const { return kq::grid::RowHeight(SizesOf(*this), nRow); }

int CKqGridCtrl::GetColumnWidth(int nCol) const { return kq::grid::ColumnWidth(SizesOf(*this), nCol); }

// Only the array changes: redrawing and scroll bars are left to the caller. Heights below 1 are
// refused, so a row cannot be hidden this way.
BOOL CKqGridCtrl::SetRowHeight(int nRow, int nHeight) {
  if (nRow < 0 || nRow >= m_nRows || nRow >= m_arRowHeights.GetSize() || nHeight < 1) return FALSE;
  m_arRowHeights[nRow] = (UINT)nHeight;
  return TRUE;
}

// Zero is a legal width, which a divider dragged shut produces. The value is stored unsigned, so
// callers must not pass a negative one.
BOOL CKqGridCtrl::SetColumnWidth(int nCol, int nWidth) {
  if (nCol < 0 || nCol >= m_arColWidths.GetSize()) return FALSE;
  m_arColWidths[nCol] = (UINT)nWidth;
  return TRUE;
}

// nEndRow is exclusive: first 1 and end 5 set rows 1 to 4. -1 stands for row 0 as the start and
// for m_nRows as the end. The result tells only that the range was accepted, not that SetRowHeight
// took the height.
BOOL CKqGridCtrl::SetRowHeights(int nHeight, int nFirstRow, int nEndRow) {
  if (nFirstRow == -1) nFirstRow = 0;
  if (nEndRow == -1) nEndRow = m_nRows;
  if (nFirstRow >= nEndRow || nEndRow > m_nRows) return FALSE;
  for (int row = nFirstRow; row < nEndRow; ++row) SetRowHeight(row, nHeight);
  return TRUE;
}

int CKqGridCtrl::GetFixedRowHeight() const { return kq::grid::FixedRowHeight(SizesOf(*this)); }

int CKqGridCtrl::GetFixedColumnWidth() const { return kq::grid::FixedColumnWidth(SizesOf(*this)); }

// Without fixed rows, or with fixed rows of no height, the heading's own height is used instead of
// their sum.
int CKqGridCtrl::GetHeadingAreaHeight() const {
  const int fixed = GetFixedRowHeight();
  if (m_nFixedRows > 0 && fixed > 0) return fixed;
  return const_cast<CKqGridCtrl*>(this)->GetHeadingRowHeight(-1);
}

long CKqGridCtrl::GetVirtualWidth() const { return kq::grid::VirtualWidth(SizesOf(*this)); }

long CKqGridCtrl::GetVirtualHeight() const { return kq::grid::VirtualHeight(SizesOf(*this)); }

// Returns TRUE only when the height of the row area changed; a change of width alone leaves the
// stored rectangle as it was. With a client height of 600 and a heading of 24 the area runs from
// 24 to 600.
BOOL CKqGridCtrl::RecalcRowArea() {
  CRect rc;
  GetClientRect(&rc);
  if (rc.IsRectEmpty()) {
    // Not laid out yet: the page that will hold the grid is three parents up.
    CWnd* up = GetParent();
    // GetParent above was the first step, so two more turns reach the third parent. If the chain
    // is shorter, up ends null and rc stays empty.
    for (int i = 1; i < 3 && up; ++i) up = up->GetParent();
    if (up) up->GetClientRect(&rc);
  }
  const int heading = GetHeadingAreaHeight();
  if (m_rcRowArea.Height() == rc.bottom - (rc.top + heading)) return FALSE;
  m_rcRowArea.SetRect(rc.left, rc.top + heading, rc.right, rc.bottom);
  return TRUE;
}

CCellID CKqGridCtrl::GetTopleftNonFixedCell() const {
  const kq::grid::CellPos p = kq::grid::TopLeftNonFixedCell(GeometryOf(const_cast<CKqGridCtrl&>(*this)));
  return CCellID(p.row, p.col);
}

CCellRange CKqGridCtrl::GetVisibleNonFixedCellRange(LPRECT pRect) {
  const kq::grid::CellSpan s = kq::grid::VisibleNonFixedCellRange(GeometryOf(*this), pRect);
  return CCellRange(s.minRow, s.minCol, s.maxRow, s.maxCol);
}

BOOL CKqGridCtrl::GetCellOrigin(int nRow, int nCol, LPPOINT p) {
  return kq::grid::CellOrigin(GeometryOf(*this), nRow, nCol, p);
}

BOOL CKqGridCtrl::GetCellRect(int nRow, int nCol, LPRECT pRect) {
  return kq::grid::CellRect(GeometryOf(*this), nRow, nCol, pRect);
}

// Aims to leave nOffset rows between the top and nRow. The position is a pixel sum: with one fixed
// row of 24, data rows of 20, nRow 10 and nOffset 3, rows 1 to 6 are added, giving 24 + 120 = 144.
void CKqGridCtrl::SetTopRow(int nRow, int nOffset) {
  if (nRow < m_nFixedRows || nRow > m_nRows || nOffset >= nRow) return;
  int y = GetFixedRowHeight();
  for (int row = m_nFixedRows; row < nRow - nOffset; ++row) y += GetRowHeight(row);
  SetScrollPos32(SB_VERT, y, TRUE);
}

// The structure is zeroed before the DC is checked, so a failed call leaves zeros rather than
// stack contents. The average width is replaced by that of the digit 0, which makes column widths
// counted in characters fit figures.
BOOL CKqGridCtrl::GetTextMetricsEx(CDC* pDC, TEXTMETRIC* pTM) {
  if (pTM == nullptr) return FALSE;
  memset(pTM, 0, sizeof(*pTM));
  if (pDC == nullptr) return FALSE;
  pDC->GetTextMetrics(pTM);
  pTM->tmAveCharWidth = pDC->GetTextExtent("0", 1).cx;
  return TRUE;
}

// Two margins go on each side and one above and below: text of 50 by 12 with a margin of 3 gives
// 62 by 18.
CSize CKqGridCtrl::GetCellExtent(int nRow, int nCol, CDC* pDC) {
  MeasureDC dc(this, pDC);
  if (dc.get() == nullptr) return CSize(m_nDefColWidth, m_nDefRowHeight);
  CFont* font = GetCellFont(nRow, nCol);
  CFont* old = font ? dc.get()->SelectObject(font) : nullptr;
  const CString text = GetItemText(nRow, nCol);
  CSize size = dc.get()->GetTextExtent(text, text.GetLength());
  if (old) dc.get()->SelectObject(old);
  size.cx += 4 * s_nCellMargin;
  size.cy += 2 * s_nCellMargin;
  return size;
}

// Empty text gets no margins either, so it measures zero; other text gets one margin on each side.
CSize CKqGridCtrl::GetTextExtent(int nRow, int nCol, const CString& str, CDC* pDC) {
  if (str.IsEmpty()) return CSize(0, 0);
  MeasureDC dc(this, pDC);
  if (dc.get() == nullptr) return CSize(0, 0);
  CFont* font = GetCellFont(nRow, nCol);
  CFont* old = font ? dc.get()->SelectObject(font) : nullptr;
  CSize size = dc.get()->GetTextExtent(str, str.GetLength());
  if (old) dc.get()->SelectObject(old);
  return CSize(size.cx + 2 * s_nCellMargin, size.cy + 2 * s_nCellMargin);
}

// Room for one character more than asked: 6 characters with an "A" of 8 pixels and a margin of 3
// give 8 * 7 + 12 = 68.
CSize CKqGridCtrl::GetCharCountExtent(int nRow, int nCol, CDC* pDC, int nChars) {
  MeasureDC dc(this, pDC);
  if (dc.get() == nullptr) return CSize(0, 0);
  CFont* font = GetCellFont(nRow, nCol);
  CFont* old = font ? dc.get()->SelectObject(font) : nullptr;
  const CSize a = dc.get()->GetTextExtent("A", 1);
  if (old) dc.get()->SelectObject(old);
  return CSize(a.cx * (nChars + 1) + 4 * s_nCellMargin, a.cy + 2 * s_nCellMargin);
}

// nEndRow is exclusive and -1 means through the last row. All rows are measured on one DC. The
// margins of GetTextExtent are already in widest, so text of 50 with a margin of 3 returns 56 + 12
// = 68, and a column of empty cells returns 12.
int CKqGridCtrl::GetColumnTextWidth(int nCol, int nFirstRow, int nEndRow, CDC* pDC, BOOL bResetScrollBars) {
  if (nFirstRow < 0) nFirstRow = 0;
  if (nEndRow == -1) nEndRow = m_nRows;
  if (nFirstRow >= nEndRow || nEndRow > m_nRows || nCol < 0 || nCol >= m_nCols) return 0;
  MeasureDC dc(this, pDC);
  if (dc.get() == nullptr) return 0;
  int widest = 0;
  for (int row = nFirstRow; row < nEndRow; ++row)
    widest = std::max(widest, (int)GetTextExtent(row, nCol, GetItemText(row, nCol), dc.get()).cx);
  if (bResetScrollBars) ResetScrollBars();
  return widest + 4 * s_nCellMargin;
}

// Starts at row 0, so the headings count towards the width as well. Nothing is repainted here; the
// caller invalidates.
BOOL CKqGridCtrl::FitColumnToCells(int nCol, BOOL bResetScrollBars) {
  if (nCol < 0 || nCol >= m_nCols) return FALSE;
  MeasureDC dc(this, nullptr);
  if (dc.get() == nullptr) return FALSE;
  int widest = 0;
  for (int row = 0; row < m_nRows; ++row) widest = std::max(widest, (int)GetCellExtent(row, nCol, dc.get()).cx);
  SetColumnWidth(nCol, widest);
  if (bResetScrollBars) ResetScrollBars();
  return TRUE;
}

BOOL CKqGridCtrl::FitRowToCells(int nRow, BOOL bResetScrollBars) {
  if (nRow < 0 || nRow >= m_nRows) return FALSE;
  MeasureDC dc(this, nullptr);
  if (dc.get() == nullptr) return FALSE;
  int tallest = 0;
  for (int col = 0; col < m_nCols; ++col) tallest = std::max(tallest, (int)GetCellExtent(nRow, col, dc.get()).cy);
  // With no columns nothing was measured, and the row keeps its height.
  if (tallest > 0) SetRowHeight(nRow, tallest);
  if (bResetScrollBars) ResetScrollBars();
  return TRUE;
}

// The widths are worked out on a copy and written back index by index, so the layout function must
// not lengthen the vector.
void CKqGridCtrl::ExpandColumnsToFit() {
  if (m_nCols <= 0) return;
  CRect rc;
  GetClientRect(&rc);
  std::vector<UINT> widths(m_arColWidths.GetData(), m_arColWidths.GetData() + m_arColWidths.GetSize());
  kq::grid::ExpandColumnsToFit(widths, rc.Width());
  for (size_t i = 0; i < widths.size(); ++i) m_arColWidths[(INT_PTR)i] = widths[i];
  if (m_dwGridFlags & GVF_ALLOWDRAW) Refresh();
}

// The column need not be in the grid, so it is not known whether it will be fixed or not: the
// wider of the two fonts is taken. A width of 7 characters with fonts of 6 and 8 pixels gives 56.
int CKqGridCtrl::GetCatalogueColumnWidth(WORD nColumnID) {
  MeasureDC dc(this, nullptr);
  const int fixed = AverageCharWidth(this, dc.get(), GetGridFont(1));
  const int body = AverageCharWidth(this, dc.get(), GetGridFont(2));
  jwTableColume column(nColumnID);
  return column.GetColWidth() * std::max(fixed, body);
}

void CKqGridCtrl::FitColumnToCatalogue(WORD nColumnID) {
  int index = -1;
  jwTableColume* column = FindColumnByID(nColumnID, &index);
  MeasureDC dc(this, nullptr);
  if (column && index >= 0) {
    CFont* font = GetGridFont(index < m_nFixedCols ? 1 : 2);
    SetColumnWidth(index, column->GetColWidth() * AverageCharWidth(this, dc.get(), font));
  } else if (index >= 0) {
    SetColumnWidth(index, 7 * AverageCharWidth(this, dc.get(), GetGridFont(1)));
  }
}

// The item data of row 0 is read as a pointer to the column object, so it must hold that or zero.
// Without an object the column gets 7 characters of font 1.
void CKqGridCtrl::InitColumnWidth(int nCol) {
  if (nCol < 0 || nCol > m_nCols) return;
  MeasureDC dc(this, nullptr);
  auto* column = reinterpret_cast<jwTableColume*>(GetItemData(0, nCol));
  if (column) {
    CFont* font = GetGridFont(nCol < m_nFixedCols ? 1 : 2);
    SetColumnWidth(nCol, column->GetColWidth() * AverageCharWidth(this, dc.get(), font) + 1);
  } else {
    SetColumnWidth(nCol, 7 * AverageCharWidth(this, dc.get(), GetGridFont(1)));
  }
}
