// The Gann square: numbering in both arrangements, the cells' prices, degrees and
// percents, the grid's layout, its paint, the cell under a point and the parameters.
#include "DrawGannSquare.h"

#include <afxwin.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "KqBaseDC.h"
#include "KqView.h"
#include "MouseTipTextInfo.h"

// Draws a grid of numbered cells, each standing for a price, a degree and a percentage. CalcData
// first numbers the grid with RefreshNum and then builds one CellParam per number, whose rectangle
// is found through that numbering. Painting and hit testing go from a position to its number and
// from there to the record at number - 1. Rectangles are stored without the pan, which is added on
// use. The two static switches are shared by all squares.
int CDrawGannSquare::s_nShowNum = 0;
int CDrawGannSquare::s_nPriceFit = 1;

CDrawGannSquare::CDrawGannSquare() {
  SetKqHelpID("[江恩正方]");
  SetTextBKColor(13158400, 13107200, 200, 16737480);
}

CDrawGannSquare::~CDrawGannSquare() { ClearData(); }

// The array owns its records, so pointers handed out by GetCell or GetParamByPoint are dead after
// this.
void CDrawGannSquare::ClearData() {
  for (INT_PTR i = 0; i < m_ayCell.GetSize(); ++i) delete m_ayCell[i];
  m_ayCell.RemoveAll();
}

int CDrawGannSquare::SetXCell(int cells) {
  // An odd count gives the grid a true centre cell, where the spiral starts; kMaxCells is the size
  // of m_nNum in each direction.
  if (cells < 1 || cells > kMaxCells || cells % 2 == 0) return 0;
  if (cells != m_nXCell) m_nXCell = cells, m_nCalc = 0;
  return 1;
}

int CDrawGannSquare::SetYCell(int cells) {
  if (cells < 1 || cells > kMaxCells || cells % 2 == 0) return 0;
  if (cells != m_nYCell) m_nYCell = cells, m_nCalc = 0;
  return 1;
}

int CDrawGannSquare::GetNum(int col, int row) const {
  if (col < 0 || row < 0 || col >= m_nXCell || row >= m_nYCell) return 0;
  return m_nNum[col][row];
}

// On a 5 by 5 grid the spiral starts at (2,2), the plain arrangement at the bottom left, (0,4).
void CDrawGannSquare::GetStartPoint(int& col, int& row) const {
  if (m_cSortType == 0) {
    col = m_nXCell / 2, row = m_nYCell / 2;
  } else {
    col = 0, row = m_nYCell - 1;
  }
}

// Moves col and row on by one cell and returns the next number, or returns -1 and leaves them
// alone at the end. The spiral finds its direction from the offset to the centre alone. On 3 by 3
// it visits (1,1), (2,1), (2,0), (1,0), (0,0), (0,1), (0,2), (1,2), (2,2): counterclockwise,
// ending at the bottom right.
int CDrawGannSquare::GetNextCell(int num, int& col, int& row) const {
  int c = col, r = row;
  if (m_cSortType != 0) {
    // Up each column, then the bottom of the next.
    if (r > 0) {
      --r;
    } else if (c < m_nXCell - 1) {
      ++c, r = m_nYCell - 1;
    } else {
      return -1;
    }
  } else {
    if (c == m_nXCell - 1 && r == m_nYCell - 1) return -1;
    const int cx = m_nXCell / 2, cy = m_nYCell / 2;
    const int dx = c - cx, dy = r - cy, ax = std::abs(dx), ay = std::abs(dy);
    if (dx == 0 && dy == 0) {
      ++c;
    } else if (dx < 0) {
      if (dy < 0) {
        if (ax < ay) --c; else ++r;
      } else {
        if (ay < ax) ++r; else ++c;
      }
    } else if (dy < 0 && ay >= ax) {
      --c;
    } else if (ay < ax) {
      --r;
    } else {
      ++c;
    }
  }
  // When columns and rows differ in count, the spiral can step off the grid; the walk ends there
  // and the cells not reached keep number 0.
  if (c < 0 || r < 0 || c >= m_nXCell || r >= m_nYCell) return -1;
  col = c, row = r;
  return num + 1;
}

void CDrawGannSquare::RefreshNum() {
  // The whole array is cleared, not just the part in use, so no numbers of a larger grid remain.
  std::fill(&m_nNum[0][0], &m_nNum[0][0] + kMaxCells * kMaxCells, 0);
  int col = 0, row = 0;
  GetStartPoint(col, row);
  const int last = m_nXCell * m_nYCell;
  for (int n = 1; n > 0 && n <= last; n = GetNextCell(n, col, row)) {
    // A cell numbered once already means the walk went round: stop rather than loop.
    if (m_nNum[col][row] != 0) break;
    m_nNum[col][row] = n;
  }
}

int CDrawGannSquare::GetPointByNum(int num, int& col, int& row) const {
  for (int c = 0; c < m_nXCell; ++c)
    for (int r = 0; r < m_nYCell; ++r)
      if (m_nNum[c][r] == num) {
        col = c, row = r;
        return 1;
      }
  return 0;
}

float CDrawGannSquare::GetMaxData() const {
  // In this mode the prices fall from the start, so the start is the highest one. Otherwise the
  // last cell is: start 10 and step 0.5 on 3 by 3 give 10 + 8 * 0.5 = 14.
  if (m_cCalcType != 0) return m_fBase;
  return m_fBase + (float)(m_nXCell * m_nYCell - 1) * m_fUint;
}

CRect CDrawGannSquare::GetRectByPoint(int col, int row) const {
  const CRect zoom = GetZoomRect();
  // The integer division gives all columns the same whole width. For a width of 305 and 3 columns
  // that is 101, so column 1 covers 103 to 202 from the left edge and column 2 starts at 204, a
  // gap of 2 pixels.
  const float cw = (float)(zoom.Width() / m_nXCell), ch = (float)(zoom.Height() / m_nYCell);
  const int left = (int)(col * cw) + zoom.left + 2, top = (int)(row * ch) + zoom.top + 2;
  return CRect(left, top, left + (int)cw - 2, top + (int)ch - 2);
}

CRect CDrawGannSquare::GetRectByNum(int num) const {
  int col = 0, row = 0;
  if (!GetPointByNum(num, col, row)) return CRect(0, 0, 0, 0);
  return GetRectByPoint(col, row);
}

// Allocates the record and passes it to the caller; CalcData puts it in m_ayCell, which owns it
// from then on.
CDrawGannSquare::CellParam* CDrawGannSquare::GetDescStr(int num) const {
  auto* cell = new CellParam;
  cell->m_nNum = num;
  // Each number is 0.36 degrees further than the one before, so number 26 stands at 9 degrees.
  cell->m_fDegree = (float)((num - 1) * 0.36);
  if (!m_cCrcType) {
    const double start = m_fBase, step = (double)m_fUint * (num - 1);
    const double price = m_cCalcType != 0 ? start - step : start + step;
    std::snprintf(cell->m_szPrice, sizeof cell->m_szPrice, "%.3f", price);
    // Start 10, step 0.5 and number 5 give a price of 12 and 20 percent, or 8 and -20 percent when
    // prices fall. A start of 0 is replaced by 1 as divisor to avoid dividing by zero.
    cell->m_fPercent = (float)((price - start) * 100.0 / (start == 0 ? 1.0 : start));
  }
  cell->m_rect = GetRectByNum(num);
  return cell;
}

const CDrawGannSquare::CellParam* CDrawGannSquare::GetCell(int num) const {
  return num >= 1 && num <= m_ayCell.GetSize() ? m_ayCell[num - 1] : nullptr;
}

int CDrawGannSquare::CalcData() {
  if (CDrawGannBase::CalcData()) return 1;
  // The numbering must come first, because GetDescStr looks up the cell's place by its number.
  RefreshNum();
  ClearData();
  const int last = m_nXCell * m_nYCell;
  // Added in rising order without gaps, which is what lets GetCell read number n at index n - 1.
  for (int n = 1; n <= last; ++n) m_ayCell.Add(GetDescStr(n));
  return 1;
}

int CDrawGannSquare::ConvertPoint(CPoint point, int& col, int& row) const {
  CRect zoom = GetZoomRect();
  zoom.OffsetRect(m_nLeft, m_nTop);
  if (!zoom.PtInRect(point)) return 0;
  // At least 1, since a zoomed area narrower than the number of columns would otherwise mean a
  // division by zero.
  const int cw = std::max(1, zoom.Width() / m_nXCell), ch = std::max(1, zoom.Height() / m_nYCell);
  // The clamp gives the pixels left over at the edge to the last column: with a width of 305 and 3
  // columns, offset 304 / 101 = 3 becomes 2.
  col = std::clamp<int>((point.x - zoom.left) / cw, 0, m_nXCell - 1);
  row = std::clamp<int>((point.y - zoom.top) / ch, 0, m_nYCell - 1);
  return 1;
}

CDrawGannSquare::CellParam* CDrawGannSquare::GetParamByPoint(CPoint point) const {
  int col = 0, row = 0;
  if (!ConvertPoint(point, col, row)) return nullptr;
  const int n = GetNum(col, row);
  return n >= 1 && n <= m_ayCell.GetSize() ? m_ayCell[n - 1] : nullptr;
}

int CDrawGannSquare::SetCurSel(int, CPoint point) {
  int col = 0, row = 0;
  if (!ConvertPoint(point, col, row)) return 0;
  // The number is stored, not the place, so after a change of arrangement the selection follows
  // the number.
  m_nSel = GetNum(col, row);
  Redraw();
  return 1;
}

int CDrawGannSquare::GetTipText(MouseTipTextInfo* info, int, CPoint& pt) {
  if (info == nullptr) return 0;
  const CellParam* cell = GetParamByPoint(pt);
  if (cell == nullptr) return 0;
  info->m_strTitle = "江恩工具";
  info->m_strText.Format("编号：%d\r\n数据：%s\r\n度数：%.2f\r\n百分比：%.2f%%", cell->m_nNum, cell->m_szPrice,
                         cell->m_fDegree, cell->m_fPercent);
  return 1;
}

CString CDrawGannSquare::GetTitle() {
  CString format;
  format.Format("江恩正方   起始价格:%%.%df   变换系数:%%.3f   格数:%%d   %%s   %%s   ", (int)m_nDecimal);
  CString title;
  title.Format(format, (double)m_fBase, (double)m_fUint, (int)m_nXCell, m_cCalcType != 0 ? "支撑位" : "阻力位",
               m_cSortType != 0 ? "普通排列" : "逆时针螺旋排列");
  title += IsNum() || !IsPriceFit() ? "显示编号" : "显示价格";
  return title;
}

// Chooses the font and decides between prices and numbers before painting, using the label of the
// highest number or price as the measure for all cells.
void CDrawGannSquare::DrawLineAndText(CDC* dc) {
  const CRect zoom = GetZoomRect();
  const int columnWidth = zoom.Width() / std::max(1, (int)m_nXCell);
  CString label;
  if (IsNum())
    label.Format("%d", m_nXCell * m_nYCell);
  else
    label.Format("%.3f", (double)GetMaxData());
  CFont* old = dc->SelectObject(ChartFont(0, 0));
  const int labelWidth = dc->GetTextExtent(label).cx;
  // The DC holds the settings' font at this point, so ChartFont can replace its cached small font
  // without pulling it from under the DC.
  CFont* font = ChartFont(labelWidth > columnWidth, 0);
  // Judged by the width in the normal font: with a column of 50, a label of 48 fits and one of 49
  // does not, and then numbers are shown instead.
  if (!IsNum()) s_nPriceFit = columnWidth - 2 >= labelWidth ? 1 : 0;
  dc->SelectObject(font);
  const COLORREF oldText = dc->SetTextColor(m_clText);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  CPen pen(PS_SOLID, 1, m_clLine);
  CPen* oldPen = dc->SelectObject(&pen);
  CBrush* oldBrush = static_cast<CBrush*>(dc->SelectStockObject(NULL_BRUSH));
  const bool numbers = IsNum() || !IsPriceFit() || m_cCrcType;
  const int cx = m_nXCell / 2, cy = m_nYCell / 2;
  for (int col = 0; col < m_nXCell; ++col) {
    for (int row = 0; row < m_nYCell; ++row) {
      const int n = m_nNum[col][row];
      const CellParam* cell = GetCell(n);
      if (cell == nullptr) continue;
      CRect r(cell->m_rect);
      r.OffsetRect(m_nLeft, m_nTop);
      CRect seen;
      // Cells wholly outside the client area are skipped; one that is partly inside is painted
      // whole.
      if (!seen.IntersectRect(r, m_rcClient)) continue;
      const int dx = col - cx, dy = row - cy;
      COLORREF fill = m_clBack;
      // The order sets the priority: the centre keeps its colour even when selected, and the
      // selection wins over the middle row and column and the diagonals.
      if (dx == 0 && dy == 0)
        fill = m_clCell[2];
      else if (n == m_nSel)
        fill = m_clCell[3];
      else if (dx == 0 || dy == 0)
        fill = m_clCell[0];
      else if (std::abs(dx) == std::abs(dy))
        fill = m_clCell[1];
      dc->FillSolidRect(r, fill);
      CString text;
      if (numbers)
        text.Format("%d", n);
      else
        text = cell->m_szPrice;
      dc->DrawText(text, text.GetLength(), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOCLIP | DT_NOPREFIX);
      dc->Rectangle(r);
    }
  }
  dc->SelectObject(oldBrush);
  dc->SelectObject(oldPen);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
  dc->SelectObject(old);
}

void CDrawGannSquare::Draw(CKqBaseDC* dc, CRect& rect) {
  CDrawGannBase::Draw(dc, rect);
  const int saved = dc->SaveDC();
  dc->SetBkMode(TRANSPARENT);
  DrawBackground(dc);
  DrawLineAndText(dc);
  // The title comes last for two reasons: it covers cells panned up into its strip, and its
  // caption says whether prices or numbers are shown, which DrawLineAndText has just settled.
  DrawTitle(dc);
  dc->RestoreDC(saved);
}

int CDrawGannSquare::SetParame() {
  if (m_pParentView == nullptr) return 0;
  GannSquareParam param;
  param.m_dStart = m_fBase;
  param.m_dStep = m_fUint;
  param.m_nCells = m_nXCell;
  param.m_nSort = m_cSortType;
  param.m_nCalc = m_cCalcType;
  param.m_nShowNum = IsNum();
  if (!m_pParentView->SetGannParam(GANN_PARAM_SQUARE, &param)) return 0;
  int changed = 0;
  if ((float)param.m_dStart != m_fBase) m_fBase = (float)param.m_dStart, changed = 1;
  if ((float)param.m_dStep != m_fUint) m_fUint = (float)param.m_dStep, changed = 1;
  // One count serves both directions. An even or too large count is refused by SetXCell, and the
  // grid keeps its size.
  if (param.m_nCells != m_nXCell && SetXCell(param.m_nCells) && SetYCell(param.m_nCells)) changed = 1;
  // Reduced to 0 or 1 first, so another non-zero value from the dialog does not count as a change.
  const char sort = param.m_nSort != 0 ? 1 : 0, calc = param.m_nCalc != 0 ? 1 : 0;
  if (sort != m_cSortType) m_cSortType = sort, changed = 1;
  if (calc != m_cCalcType) m_cCalcType = calc, changed = 1;
  if ((param.m_nShowNum != 0) != (IsNum() != 0)) SetShowNum(param.m_nShowNum), changed = 1;
  if (changed) {
    // The prices and rectangles in the cell records are fixed at layout, so new parameters show
    // only after they are rebuilt.
    m_nCalc = 0;
    Redraw();
  }
  return changed;
}
