// The right-hand view's small panels: their window, keys and grids, and the rows of the
// finance, chart value and placing panels.
#include "pages/right/DefRightBase.h"

#include <cmath>
#include <cstring>

#include <evalcore/expression.h>

#include "ColumnCatalogue.h"
#include "CutRBottom.h"
#include "FinanceData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "pages/right/GridRightBase.h"
#include "tables/right/GridFinance.h"
#include "tables/quote/KqGridTable.h"

// Gives each panel a child window that owns one grid, made late: the first SetData calls the
// virtual CreateGrid, and later calls keep that grid and change the instrument. The derived
// SetData versions call the base first and then update the grid, with rows from CStockManager for
// finance and placings. The view's request records arrive through the registered message and end
// in the grid's GetRequestData. Plus, minus and double clicks travel the other way, from the panel
// to its parent. The text functions at the end use no window state.
IMPLEMENT_DYNCREATE(CDefRightBase, CWnd)
IMPLEMENT_DYNCREATE(CDefFinance, CDefRightBase)
IMPLEMENT_DYNCREATE(CDefRightChartValue, CDefRightBase)
IMPLEMENT_DYNCREATE(CDefRightPlacing, CDefRightBase)

namespace {
constexpr UINT kFinanceGridId = 1002;
constexpr UINT kPlacingGridId = 1003;
constexpr WORD kDateColumn = 11090;
constexpr UINT kDateFormat = 0x15;  // centred, one line
}  // namespace

BEGIN_MESSAGE_MAP(CDefRightBase, CWnd)
  ON_WM_KEYDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_PAINT()
  ON_REGISTERED_MESSAGE(g_zet_parent_msg, &CDefRightBase::OnZetParentMsg)
END_MESSAGE_MAP()

CDefRightBase::~CDefRightBase() { DestroyGrid(); }

// The rectangle starts empty; the grid gets its place from OnSize once the parent sizes the panel.
BOOL CDefRightBase::Create(CWnd* pParent, UINT nId) {
  return CWnd::Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), pParent, nId);
}

void CDefRightBase::DestroyGrid() {
  CKqGridTable* grid = m_pGrid;
  // The member is cleared before the window goes, so a message handled during the destruction
  // finds no grid.
  m_pGrid = nullptr;
  if (!grid) return;
  // The panel owns its grid: the window goes first, then the object (never twice).
  grid->m_bAutoDelete = FALSE;
  if (::IsWindow(grid->GetSafeHwnd())) grid->DestroyWindow();
  delete grid;
}

void CDefRightBase::SetStock(UINT nId, StockUserInfo* pStock) {
  // Other ids and a null instrument are ignored, so the panel keeps the instrument it had.
  if (nId >= 40029 && nId <= 40035 && pStock) SetData(pStock);
}

// Keeps the caller's pointer, not a copy, so the instrument must live as long as the panel may use
// it. If CreateGrid fails, m_pGrid stays null and the next call tries again.
void CDefRightBase::SetData(StockUserInfo* pStock) {
  m_pStock = pStock;
  if (m_pGrid) return;
  m_pGrid = CreateGrid();
  // The panel may have been sized before it had a grid, and LayoutGrid does nothing without one,
  // so a new grid is placed here.
  if (m_pGrid && ::IsWindow(m_hWnd)) {
    CRect rc;
    GetClientRect(&rc);
    LayoutGrid(rc);
  }
}

// On FALSE the caller still owns the grid and must delete it; on TRUE it goes into m_pGrid through
// CreateGrid, and DestroyGrid deletes it. nKind travels as the set-up's column count: 2 for the
// finance and chart value grids, 0 for placings.
BOOL CDefRightBase::CreatePanelGrid(CKqGridTable* pGrid, CWnd* pParent, UINT nId, int nKind) {
  if (!pGrid) return FALSE;
  pGrid->m_bAutoDelete = FALSE;
  if (!pGrid->Create(CRect(0, 0, 0, 0), pParent, nId, WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP)) return FALSE;
  DealInitDataParam param;
  param.dwFlags = TABLE_SETUP_COLUMNS;
  param.nRows = 0;
  param.nCols = nKind;
  param.nFixedRows = 0;
  param.nFixedCols = 1;
  pGrid->SetupTable(&param);
  return TRUE;
}

LRESULT CDefRightBase::OnParentMsg(WPARAM, LPARAM) { return 0; }

LRESULT CDefRightBase::AskGrid(UINT nOwnId, WPARAM wParam, LPARAM lParam) {
  // The view's record is the chart library's tab record: pointer-wide fields throughout.
  const auto* ask = reinterpret_cast<const RightTabMsgData*>(lParam);
  // The qualified call goes past the derived OnParentMsg, which is the caller here; a virtual call
  // would come back to this function without end.
  if (!ask || (UINT)ask->m_nTab != nOwnId) return CDefRightBase::OnParentMsg(wParam, lParam);
  if (!m_pGrid) return 0;
  // Both the packet index and the length are optional in the record: a missing index counts as 0,
  // and a missing length pointer is replaced by the local variable.
  const int packet = ask->m_pRectOrIndex ? *static_cast<const int*>(ask->m_pRectOrIndex) : 0;
  short length = 0;
  // The grid's own request only: no lists, so it adds nothing to the composite by itself.
  return (LRESULT)m_pGrid->GetRequestData(nullptr, (char)packet, ask->m_pLength ? ask->m_pLength : &length, 0, nullptr,
                                          nullptr, nullptr);
}

void CDefRightBase::LayoutGrid(const CRect& rc) {
  if (!m_pGrid || !::IsWindow(m_pGrid->GetSafeHwnd())) return;
  CRect place = rc;
  // Only the top edge moves, so the grid ends two pixels shorter than the panel and still reaches
  // its bottom.
  place.top += 2;
  m_pGrid->MoveWindow(&place, TRUE);
}

// TRUE means the key is used up and OnKeyDown must not pass it to CWnd. Plus and minus go to the
// parent; up and down move the grid's selection while the grid is visible.
BOOL CDefRightBase::OnPanelKeyDown(UINT nChar, UINT, UINT) {
  if (nChar == VK_ADD || nChar == VK_SUBTRACT) {
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_KEYDOWN, nChar, 0);
    return TRUE;
  }
  if ((nChar != VK_UP && nChar != VK_DOWN) || !m_pGrid || !m_pGrid->IsWindowVisible()) return FALSE;
  const CCellRange shown = m_pGrid->GetVisibleNonFixedCellRange();
  // With rows 5 to 14 shown, up selects row 4 and down selects row 14; the scroll message below
  // then moves the view by one line. At the top the row is held at 0.
  const int row = nChar == VK_UP ? std::max(0, shown.minRow - 1) : shown.maxRow;
  m_pGrid->SetFocusCell(row, shown.minCol);
  m_pGrid->SetSelectedRange(row, shown.minCol, row, shown.minCol);
  m_pGrid->SendMessage(WM_VSCROLL, nChar == VK_UP ? SB_LINEUP : SB_LINEDOWN, 0);
  m_pGrid->Invalidate();
  return TRUE;
}

void CDefRightBase::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!OnPanelKeyDown(nChar, nRepCnt, nFlags)) CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CDefRightBase::OnPanelDblClk(UINT nFlags, int x, int y) {
  CWnd* parent = GetParent();
  if (!parent) return;
  CPoint at(x, y);
  // The lParam of a mouse message is in the receiver's client coordinates, so the point goes
  // through screen coordinates to the parent's.
  ClientToScreen(&at);
  parent->ScreenToClient(&at);
  parent->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(at.x, at.y));
}

void CDefRightBase::OnLButtonDblClk(UINT nFlags, CPoint point) { OnPanelDblClk(nFlags, point.x, point.y); }

// Reports the background as erased without filling it, so outside the grid only what PaintPanel
// draws appears.
BOOL CDefRightBase::OnEraseBkgnd(CDC*) { return TRUE; }

void CDefRightBase::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  LayoutGrid(CRect(0, 0, cx, cy));
}

void CDefRightBase::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  PaintPanel(&dc, rc);
}

// One message serves two senders, told apart by wParam. If it is the panel's own grid, lParam is
// an MSG whose wParam is the key, and the result is 1 when the key went to the active page and 0
// otherwise. With any other wParam, lParam is handled as a request record of the view.
LRESULT CDefRightBase::OnZetParentMsg(WPARAM wParam, LPARAM lParam) {
  // The grid offers its keys: those other than the arrows go to the page the user works in.
  if (m_pGrid && wParam && reinterpret_cast<CKqGridTable*>(wParam) == m_pGrid) {
    const auto* record = reinterpret_cast<const MSG*>(lParam);
    const UINT key = record ? (UINT)record->wParam : 0;
    if (!key || key == VK_UP || key == VK_DOWN || key == VK_LEFT || key == VK_RIGHT) return 0;
    CKqChildFrame* frame = GetActiveChildFrame();
    CView* page = frame ? frame->GetActivePageView() : nullptr;
    if (!page) return 0;
    page->SendMessage(WM_KEYDOWN, key, 0);
    return 1;
  }
  return OnParentMsg(wParam, lParam);
}

// ---- finance ---------------------------------------------------------------------------------

CKqGridTable* CDefFinance::CreateGrid() {
  auto* grid = new CGridFinance;
  if (!CreatePanelGrid(grid, this, kFinanceGridId, 2)) {
    delete grid;
    return nullptr;
  }
  return grid;
}

void CDefFinance::SetData(StockUserInfo* pStock) {
  CDefRightBase::SetData(pStock);
  auto* grid = dynamic_cast<CGridFinance*>(m_pGrid);
  if (!grid) return;
  CKqFinanceData data;
  HisFinanceData* held = pStock ? CStockManager::GetFinaceData(&pStock->m_stockCode) : nullptr;
  // The record is copied over the object as raw bytes, so HisFinanceData must hold at least sizeof
  // data bytes in the same layout. Without a record the object is emptied and the rows below get
  // blank values.
  if (held)
    std::memcpy(static_cast<void*>(&data), held, sizeof data);
  else
    data.Empty();
  // Reads 160 bytes from data, so CKqFinanceData must not become smaller than m_finance.
  std::memcpy(m_finance, &data, sizeof m_finance);
  int count = 0;
  const int* order = kr::quote::right::FinanceFieldOrder(count);
  CStringArray labels, values;
  for (int i = 0; i < count; ++i) {
    const int id = order[i];
    CString label = id == 11151 ? CString("总股本") : id == 11172 ? CString("总资产") : id == 11180 ? CString("每股公积金")
                                                                                          : jwTableColumnBase::GetName((WORD)id);
    // A field without a name loses its whole row; label and value are added together, so the two
    // arrays stay parallel.
    if (label.IsEmpty()) continue;
    double value = data.IsEmpty() ? 0 : data.GetDataByID((unsigned)id).m_dData;
    // The no-value mark becomes 0, for which FinanceValueText gives an empty text: the row stays,
    // with its label and no figure.
    if (value == kFinanceNoValue) value = 0;
    labels.Add(label);
    values.Add(kr::quote::right::FinanceValueText(id, value));
  }
  grid->SetRows(labels, values);
}

// ---- chart values ------------------------------------------------------------------------------

CKqGridTable* CDefRightChartValue::CreateGrid() {
  auto* grid = new CGridFinance;
  grid->SetKqHelpID("[个股-右小图值]");
  if (!CreatePanelGrid(grid, this, kFinanceGridId, 2)) {
    delete grid;
    return nullptr;
  }
  return grid;
}

LRESULT CDefRightChartValue::OnParentMsg(WPARAM wParam, LPARAM lParam) {
  const auto* ask = reinterpret_cast<const RightTabMsgData*>(lParam);
  if (!ask || (UINT)ask->m_nTab != 40034) return CDefRightBase::OnParentMsg(wParam, lParam);
  if (!m_pGrid) return 0;
  const int packet = ask->m_pRectOrIndex ? *static_cast<const int*>(ask->m_pRectOrIndex) : 0;
  short length = 0;
  // The panel's own arrays: the limit request rides beside the summary the answer returns.
  return (LRESULT)m_pGrid->GetRequestData(nullptr, (char)packet, ask->m_pLength ? ask->m_pLength : &length, 0,
                                          ask->m_pStocks, ask->m_pBuffers, ask->m_pLengths);
}

void CDefRightChartValue::SetData(StockUserInfo* pStock) {
  CDefRightBase::SetData(pStock);
  // No rows are set here; a new instrument only repaints the grid.
  if (m_pGrid) m_pGrid->Invalidate();
}

// ---- placings ------------------------------------------------------------------------------------

CKqGridTable* CDefRightPlacing::CreateGrid() {
  auto* grid = new CGridRightPlacing;
  if (!CreatePanelGrid(grid, this, kPlacingGridId, 0)) {
    delete grid;
    return nullptr;
  }
  return grid;
}

void CDefRightPlacing::SetData(StockUserInfo* pStock) {
  CDefRightBase::SetData(pStock);
  if (!pStock || !m_pGrid) return;
  CKqGridTable* grid = m_pGrid;
  // The focus is cleared before rows are rewritten or deleted, so it cannot stay on a row of the
  // earlier instrument.
  grid->SetFocusCell(-1, -1);
  CChuQuanArray records;
  CStockManager::GetChuQuanData(&pStock->m_stockCode, records);
  const int col = std::max(0, grid->FindColumnIndex(kDateColumn));
  int row = grid->m_nFixedRows;
  for (INT_PTR i = 0; i < records.GetSize(); ++i, ++row) {
    const ChuQuanData* r = records[i];
    if (!r) {
      // Cancels the loop's step of row, so a null record leaves no gap between the rows.
      --row;
      continue;
    }
    const CString text = kr::quote::right::PlacingRowText(r->m_date, r->m_bonus, r->m_rights, r->m_rightsPrice, r->m_cash);
    // Rows left from the earlier instrument are reused first; new ones are inserted only when the
    // records outnumber them.
    if (row < grid->GetRowCount()) {
      grid->SetItemText(row, col, text);
      grid->SetItemFormat(row, col, kDateFormat);
    } else {
      const int added = grid->InsertRow(text, -1);
      if (added >= 0) grid->SetItemFormat(added, col, kDateFormat);
    }
  }
  // Here row is one past the last row written. With no fixed rows, 5 old rows and 3 records it is
  // 3, and rows 4 and 3 are deleted. Going from the bottom keeps the remaining indexes valid.
  for (int last = grid->GetRowCount() - 1; last >= row && last >= grid->m_nFixedRows; --last) grid->DeleteRow(last);
  if (auto* placing = dynamic_cast<CGridRightPlacing*>(grid)) placing->FitDateColumn();
  grid->Invalidate();
}

// ---- texts -----------------------------------------------------------------------------------

namespace kr::quote::right {

// The order of the array is the order of the rows. It is static, so the returned pointer stays
// valid and must not be freed.
const int* FinanceFieldOrder(int& nCount) {
  static const int kOrder[] = {11151, 11157, 11199, 11182, 11183, 11190, 11194, 11152, 11153, 11154, 11155,
                               11156, 11158, 11159, 11172, 11173, 11174, 11175, 11176, 11177, 11178, 11179,
                               11180, 11181, 11184, 11185, 11186, 11187, 11188, 11189, 11191, 11192, 11193,
                               11195, 11196, 11197, 11198};
  nCount = (int)(sizeof kOrder / sizeof kOrder[0]);
  return kOrder;
}

CString FinanceValueText(int id, double value) {
  double divisor = 1;
  const char* unit = "";
  // The unit changes with the size: 2500 stays 2500万, while 25000 is divided by 10000 and becomes
  // 2.5亿.
  if (id >= 11151 && id <= 11159) {
    divisor = std::fabs(value) < 10000 ? 1 : 10000;
    // These fields count in tenths of 万: 5000 becomes 500万 and 250000 becomes 2.5亿. Id 11180 is
    // left out of the range because it is an amount in 元, handled below.
    unit = std::fabs(value) < 10000 ? "万" : "亿";
  } else if ((id >= 11172 && id <= 11179) || (id >= 11181 && id <= 11193)) {
    divisor = std::fabs(value) < 100000 ? 10 : 100000;
    unit = std::fabs(value) < 100000 ? "万" : "亿";
  } else if (id == 11180 || (id >= 11194 && id <= 11197)) {
    unit = "元";
  } else if (id == 11198 || id == 11199) {
    unit = "％";
  }
  if (value == 0) return CString();
  const double quotient = value / divisor;
  CString text;
  text.Format("%16.5f", quotient);
  text.Trim();
  // Stops at the decimal point, so 500.00000 becomes "500." and keeps its own zeros; the bare
  // point is removed below.
  text.TrimRight('0');
  // A value too small for five decimals leaves only zeros and is shown as empty, like zero itself.
  if (text == "0." || text == "-0.") return CString();
  if (text.Right(1) == ".") text.Delete(text.GetLength() - 1);
  // Beyond 0.01 either way the text is cut, not rounded, to two decimals: 1.2399 gives 1.23, and
  // 100.004 gives 100.00 and then 100. Smaller figures such as 0.00456 keep up to five decimals,
  // since a cut would leave nothing of them.
  if (quotient * 100 > 1 || quotient * 100 < -1) {
    const int point = text.Find('.');
    if (point >= 0 && text.GetLength() > point + 3) text = text.Left(point + 3);
    if (text.Right(3) == ".00") text = text.Left(text.GetLength() - 3);
  }
  if (text.IsEmpty()) return text;
  if (value > 0) text = " " + text;
  return text + unit;
}

CString PlacingRowText(long nDate, float fGive, float fPlace, float fPlacePrice, float fBonus) {
  CString text;
  // The date is a number of the form yyyymmdd: 20230615 gives 23/06/15.
  text.Format("%02d/%02d/%02d", (int)(nDate / 10000 % 100), (int)(nDate / 100 % 100), (int)(nDate % 100));
  auto part = [&](const char* label, double v, const char* unit) {
    if (v == 0) return;
    CString figure;
    figure.Format("%.3f", v);
    text += label + jwSubZero(figure) + unit;
  };
  // The record's figures are per share and the labels per ten shares, so a bonus of 0.3 is written
  // as 3. The rights price is a price and is not scaled.
  part(" 10送", fGive * 10.0, "");
  part(" 10配", fPlace * 10.0, "");
  part(" 配价", fPlacePrice, "元");
  part(" 10派", fBonus * 10.0, "元");
  return text;
}

}  // namespace kr::quote::right
