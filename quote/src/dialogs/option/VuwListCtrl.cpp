// The option report's list: cell records, the drawing of each cell and the empty text.
#include "dialogs/option/VuwListCtrl.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CVuwListCtrl, CListCtrl)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_MESSAGE(WM_SYSCOLORCHANGE, &CVuwListCtrl::OnSysColorChange)
  ON_WM_HSCROLL()
  ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CVuwListCtrl::OnCustomDraw)
  ON_NOTIFY_REFLECT_EX(LVN_COLUMNCLICK, &CVuwListCtrl::OnColumnClick)
END_MESSAGE_MAP()

CVuwListCtrl::CVuwListCtrl() { ReadColours(); }

void CVuwListCtrl::ReadColours() {
  m_crWindowText = ::GetSysColor(COLOR_WINDOWTEXT);
  m_crWindow = ::GetSysColor(COLOR_WINDOW);
  m_crGrey = ::GetSysColor(COLOR_GRAYTEXT);
}

LRESULT CVuwListCtrl::OnSysColorChange(WPARAM, LPARAM) {
  const LRESULT result = Default();
  ReadColours();
  Invalidate();
  return result;
}

// Called from PreSubclassWindow for a list taken over from a dialog, and from OnCreate for one
// created by code, whose header may not exist at the earlier call. The first test lets a repeated
// call pass without effect.
void CVuwListCtrl::SubclassHeader() {
  if (m_header.GetSafeHwnd()) return;
  if (CHeaderCtrl* header = GetHeaderCtrl(); header && header->GetSafeHwnd())
    m_header.SubclassWindow(header->GetSafeHwnd());
}

void CVuwListCtrl::PreSubclassWindow() {
  CListCtrl::PreSubclassWindow();
  SubclassHeader();
}

int CVuwListCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CListCtrl::OnCreate(lpCreateStruct) == -1) return -1;
  SubclassHeader();
  return 0;
}

void CVuwListCtrl::OnDestroy() {
  m_rows.clear();
  CListCtrl::OnDestroy();
}

// Adds the item and its cell records together, so that m_rows[i] describes item i. Rows must
// therefore come and go through InsertRow and DeleteAllRows; a direct InsertItem or DeleteItem
// would shift colours and images against the texts.
int CVuwListCtrl::InsertRow(int nIndex, LPCTSTR lpszText) {
  const int at = InsertItem(nIndex, lpszText ? lpszText : "");
  if (at < 0) return at;
  // A row has at least one record, since column 0 also carries the row's enabled flag.
  const int cols = std::max(1, m_header.GetSafeHwnd() ? m_header.GetItemCount() : 1);
  VuwCell cell;
  cell.crText = m_crWindowText;
  cell.crBack = m_crWindow;
  // The records go where the control put the item, which can differ from the index asked for, as
  // when that lies past the end.
  m_rows.insert(m_rows.begin() + std::min<size_t>((size_t)at, m_rows.size()), std::vector<VuwCell>((size_t)cols, cell));
  return at;
}

BOOL CVuwListCtrl::DeleteAllRows() {
  m_rows.clear();
  return DeleteAllItems();
}

// Widens the row when the column lies past its records: a row of 1 cell asked for column 14 grows
// to 15, the new ones in default colours. The pointer holds only until the row grows again or rows
// are inserted or removed.
VuwCell* CVuwListCtrl::CellAt(int nRow, int nCol) {
  if (nRow < 0 || nCol < 0 || (size_t)nRow >= m_rows.size()) return nullptr;
  std::vector<VuwCell>& row = m_rows[(size_t)nRow];
  if ((size_t)nCol >= row.size()) {
    VuwCell cell;
    cell.crText = m_crWindowText;
    cell.crBack = m_crWindow;
    row.resize((size_t)nCol + 1, cell);
  }
  return &row[(size_t)nCol];
}

// Reading never widens a row; DrawCell takes null as a cell in default colours without an image.
const VuwCell* CVuwListCtrl::GetCell(int nRow, int nCol) const {
  if (nRow < 0 || nCol < 0 || (size_t)nRow >= m_rows.size() || (size_t)nCol >= m_rows[(size_t)nRow].size()) return nullptr;
  return &m_rows[(size_t)nRow][(size_t)nCol];
}

BOOL CVuwListCtrl::SetCellText(int nRow, int nCol, LPCTSTR lpszText) {
  // Makes sure of the cell's record before the text is set, and refuses a row that has no records.
  if (!CellAt(nRow, nCol)) return FALSE;
  return SetItemText(nRow, nCol, lpszText);
}

CString CVuwListCtrl::FormatValue(double dValue, int nDecimals) {
  // Two decimals give "%.2f", so 12.5 becomes "12.50"; zero or fewer give "%.f", which turns 12.7
  // into "13".
  CString format = "%";
  if (nDecimals > 0) format.AppendFormat(".%d", nDecimals);
  else format += ".";
  format += "f";
  CString text;
  text.Format(format, dValue);
  return text;
}

BOOL CVuwListCtrl::SetCellValue(int nRow, int nCol, double dValue, int nDecimals) {
  return SetCellText(nRow, nCol, FormatValue(dValue, nDecimals));
}

// Changes the record alone, as the setters for image, weight and enabled state do; the effect
// shows when the cell is next painted.
BOOL CVuwListCtrl::SetCellColours(int nRow, int nCol, COLORREF crText, COLORREF crBack) {
  VuwCell* cell = CellAt(nRow, nCol);
  if (!cell) return FALSE;
  cell->crText = crText;
  cell->crBack = crBack;
  return TRUE;
}

BOOL CVuwListCtrl::SetCellImage(int nRow, int nCol, int nImage) {
  VuwCell* cell = CellAt(nRow, nCol);
  if (!cell) return FALSE;
  cell->nImage = nImage;
  return TRUE;
}

BOOL CVuwListCtrl::SetCellBold(int nRow, int nCol, BOOL bBold) {
  VuwCell* cell = CellAt(nRow, nCol);
  if (!cell) return FALSE;
  cell->bBold = bBold ? 1 : 0;
  return TRUE;
}

BOOL CVuwListCtrl::SetRowEnabled(int nRow, BOOL bEnabled) {
  VuwCell* cell = CellAt(nRow, 0);
  if (!cell) return FALSE;
  // DrawCell looks at column 0 for the whole row, so this flag has no effect in the other cells.
  cell->bEnabled = bEnabled ? 1 : 0;
  return TRUE;
}

void CVuwListCtrl::DrawCell(CDC* pDC, int nRow, int nCol, CRect rc) {
  const VuwCell* cell = GetCell(nRow, nCol);
  const VuwCell* head = GetCell(nRow, 0);
  const COLORREF back = cell ? cell->crBack : m_crWindow;
  COLORREF text = cell ? cell->crText : m_crWindowText;
  // Grey replaces the cell's own text colour, while its background stays.
  if (head && !head->bEnabled) text = m_crGrey;
  pDC->FillSolidRect(&rc, back);
  CRect inner = rc;
  CImageList* images = GetImageList(LVSIL_SMALL);
  if (cell && cell->nImage >= 0 && images && images->GetSafeHandle()) {
    int cx = 0, cy = 0;
    images->GetIconSize(&cx, &cy);
    images->Draw(pDC, cell->nImage, CPoint(inner.left, inner.top + (inner.Height() - cy) / 2), ILD_TRANSPARENT);
    // The text begins after the image, so the two do not overlap in a left-aligned cell.
    inner.left += cx;
  }
  // The alignment is not part of the cell record: it is asked of the column, as given when the
  // column was inserted.
  LVCOLUMN column{};
  column.mask = LVCF_FMT;
  GetColumn(nCol, &column);
  UINT align = DT_LEFT;
  if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
  else if ((column.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
  inner.right -= 2;
  CFont bold;
  CFont* old = nullptr;
  if (cell && cell->bBold) {
    LOGFONT lf{};
    // The bold font is a copy of the list's font with only the weight changed; if it cannot be
    // made the text is drawn in the normal weight.
    if (CFont* font = GetFont(); font && font->GetLogFont(&lf)) {
      lf.lfWeight = FW_BOLD;
      if (bold.CreateFontIndirect(&lf)) old = pDC->SelectObject(&bold);
    }
  }
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(text);
  pDC->DrawText(GetItemText(nRow, nCol), &inner, align | DT_VCENTER | DT_SINGLELINE);
  // The bold font is destroyed on return, so it must be out of the DC by then.
  if (old) pDC->SelectObject(old);
}

void CVuwListCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(pNMHDR);
  *pResult = CDRF_DODEFAULT;
  switch (draw->nmcd.dwDrawStage) {
    // Each stage has to ask for the next one: the list for its items, the items for their cells
    // and for a call after painting. Without these answers the control would draw the cells itself
    // and DrawCell would not be reached.
    case CDDS_PREPAINT: *pResult = CDRF_NOTIFYITEMDRAW; return;
    case CDDS_ITEMPREPAINT: *pResult = CDRF_NOTIFYSUBITEMDRAW | CDRF_NOTIFYPOSTPAINT; return;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
      DrawCell(dc, (int)draw->nmcd.dwItemSpec, draw->iSubItem, CRect(draw->nmcd.rc));
      *pResult = CDRF_SKIPDEFAULT;
      return;
    }
    case CDDS_ITEMPOSTPAINT: {
      const int row = (int)draw->nmcd.dwItemSpec;
      // Rows count from 0, so rows 1, 3 and 5 get the line.
      if (row % 2 == 0) return;
      const CRect rc(draw->nmcd.rc);
      CRect client;
      GetClientRect(&client);
      CDC* dc = CDC::FromHandle(draw->nmcd.hdc);
      CPen dots(PS_DOT, 1, kRowLine);
      CPen* old = dc->SelectObject(&dots);
      // On the row's last line: the next row's cells would cover a line below it.
      dc->MoveTo(client.left, rc.bottom - 1);
      dc->LineTo(client.right, rc.bottom - 1);
      dc->SelectObject(old);
      return;
    }
    default: return;
  }
}

void CVuwListCtrl::OnPaint() {
  // The control paints first and thereby validates its update region. The text then needs a client
  // DC, as a paint DC would have nothing left to draw in.
  Default();
  if (GetItemCount() > 0) return;
  CClientDC dc(this);
  CRect area;
  GetClientRect(&area);
  if (m_header.GetSafeHwnd()) {
    CRect head;
    m_header.GetWindowRect(&head);
    area.top += head.Height();
  }
  area.top += 10;
  CFont* old = dc.SelectObject(CFont::FromHandle((HFONT)::GetStockObject(ANSI_VAR_FONT)));
  dc.SetTextColor(m_crWindowText);
  dc.SetBkColor(m_crWindow);
  dc.DrawText("请选择显示记录.", &area, DT_CENTER | DT_WORDBREAK);
  dc.SelectObject(old);
}

void CVuwListCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // The base class scrolls first, so the parent finds the new position when it is told.
  // SendMessage returns after the parent has finished, so the note can live on the stack.
  CListCtrl::OnHScroll(nSBCode, nPos, pScrollBar);
  if (CWnd* parent = GetParent()) {
    NMHDR note{};
    note.hwndFrom = m_hWnd;
    note.idFrom = (UINT_PTR)GetDlgCtrlID();
    note.code = kScrolled;
    parent->SendMessage(WM_NOTIFY, note.idFrom, (LPARAM)&note);
  }
}

BOOL CVuwListCtrl::OnColumnClick(NMHDR*, LRESULT* pResult) {
  // A title click sorts nothing.
  *pResult = 0;
  // TRUE ends the notification here; the parent does not hear of the click.
  return TRUE;
}

BOOL CVuwListCtrl::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  const auto* note = reinterpret_cast<const NMHDR*>(lParam);
  // The header's divider drags are refused whether or not its own handler hears of them.
  if (note && m_header.GetSafeHwnd() && note->hwndFrom == m_header.GetSafeHwnd() &&
      (note->code == HDN_BEGINTRACKA || note->code == HDN_DIVIDERDBLCLICKA)) {
    *pResult = TRUE;
    return TRUE;
  }
  return CListCtrl::OnNotify(wParam, lParam, pResult);
}
