// The report grid: records laid out in rows, a header over columns, and the rows in view
// painted with the shared part painters.
#include "toolkit/XTPReportControl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kr/ui_parts.h"

namespace parts = kr::ui::parts;

namespace {
// Stands in for a column's own width when that width is negative.
constexpr int kDefaultWidth = 80;
constexpr int kMinAutoWidth = 20;
constexpr int kIndent = 16;  // per tree level, and the tree box's room
constexpr int kCheck = 13;
// Painting and hit testing both use this padding, so a change here moves the drawn check boxes and
// buttons together with their click areas.
constexpr int kPad = 3;

// The high bit of GetKeyState is the key being down, as of the message now being handled; the low
// bit is only the toggle state.
bool Pressed(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }
}  // namespace

// ---- items --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPReportRecordItem, CObject)
IMPLEMENT_DYNAMIC(CXTPReportRecordItemText, CXTPReportRecordItem)
IMPLEMENT_DYNAMIC(CXTPReportRecordItemNumber, CXTPReportRecordItem)

CXTPReportRecordItem::CXTPReportRecordItem() = default;
// The item owns the buttons made by AddButton, so their pointers die with it.
CXTPReportRecordItem::~CXTPReportRecordItem() {
  for (CXTPReportRecordItemControl* c : m_controls) delete c;
}

CString CXTPReportRecordItem::GetCaption(CXTPReportColumn*) const { return m_strCaption; }

// Captions are compared byte by byte, so case matters and "10" sorts before "9". Any item ranks
// above a null one.
int CXTPReportRecordItem::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) const {
  if (!pItem) return 1;
  return std::strcmp(GetCaption(pColumn), pItem->GetCaption(pColumn));
}

CXTPReportRecordItemControl* CXTPReportRecordItem::AddButton(LPCTSTR caption, int nWidth) {
  auto* c = new CXTPReportRecordItemControl;
  c->m_strCaption = caption ? caption : "";
  c->m_nWidth = nWidth;
  m_controls.push_back(c);
  return c;
}

CXTPReportRecordItemControl* CXTPReportRecordItem::GetControl(int i) const {
  return i >= 0 && i < GetControlCount() ? m_controls[i] : nullptr;
}

CXTPReportRecordItemText::CXTPReportRecordItemText(LPCTSTR value) : m_strValue(value ? value : "") {}

// A caption set on the item overrides the value; the value shows only while the caption is empty.
CString CXTPReportRecordItemText::GetCaption(CXTPReportColumn*) const {
  return m_strCaption.IsEmpty() ? m_strValue : m_strCaption;
}

// The default format rounds to a whole number, so 2.7 shows as 3.
CXTPReportRecordItemNumber::CXTPReportRecordItemNumber(double value, LPCTSTR format)
    : m_dValue(value), m_strFormat(format ? format : "%0.f") {}

CString CXTPReportRecordItemNumber::GetCaption(CXTPReportColumn*) const {
  if (!m_strCaption.IsEmpty()) return m_strCaption;
  // The format is data: accept one floating conversion and nothing that reads more.
  const char* f = m_strFormat;
  // Counts the conversions that would take an argument. "%.2f%%" has one, since "%%" prints a
  // plain percent sign, and 12.5 comes out as "12.50%". A '*' width is refused because it would
  // read a second argument that is not passed.
  int conversions = 0;
  bool ok = true;
  for (const char* p = f; *p; ++p) {
    if (*p != '%') continue;
    if (p[1] == '%') {
      ++p;
      continue;
    }
    ++conversions;
    const char* q = p + 1;
    while (*q && std::strchr("-+ #0123456789.", *q)) ++q;
    if (!*q || !std::strchr("feEgG", *q)) ok = false;
    p = q;
  }
  // A format that fails the check is shown as it stands, and so is plain text with no conversion
  // in it.
  if (!ok || conversions != 1) return m_strFormat;
  char buf[512];
  // Output longer than 511 characters is cut off, because snprintf stays within the buffer and
  // ends it with a zero.
  std::snprintf(buf, sizeof buf, f, m_dValue);
  return buf;
}

// Two number items compare by value, so 9 comes before 10 whatever their formats print. Against
// another kind of item the captions decide.
int CXTPReportRecordItemNumber::Compare(CXTPReportColumn* pColumn, CXTPReportRecordItem* pItem) const {
  auto* other = dynamic_cast<CXTPReportRecordItemNumber*>(pItem);
  if (!other) return CXTPReportRecordItem::Compare(pColumn, pItem);
  return m_dValue < other->m_dValue ? -1 : (m_dValue > other->m_dValue ? 1 : 0);
}

// ---- records ------------------------------------------------------------------------------

IMPLEMENT_SERIAL(CXTPReportRecord, CObject, VERSIONABLE_SCHEMA | 1)

CXTPReportRecord::CXTPReportRecord() { m_children.m_pOwner = this; }
// The record owns its items from AddItem on; an item must not be added to two records or deleted
// elsewhere.
CXTPReportRecord::~CXTPReportRecord() {
  for (CXTPReportRecordItem* i : m_items) delete i;
}

CXTPReportRecordItem* CXTPReportRecord::AddItem(CXTPReportRecordItem* pItem) {
  if (!pItem) return nullptr;
  pItem->m_pRecord = this;
  m_items.push_back(pItem);
  return pItem;
}

CXTPReportRecordItem* CXTPReportRecord::GetItem(int i) const {
  return i >= 0 && i < GetItemCount() ? m_items[i] : nullptr;
}

// Looks the item up by the column's item index, not by the column's place on screen, so columns
// can stand in another order than the items.
CXTPReportRecordItem* CXTPReportRecord::GetItem(CXTPReportColumn* pColumn) const {
  return pColumn ? GetItem(pColumn->GetItemIndex()) : nullptr;
}

CXTPReportRecord* CXTPReportRecords::GetAt(int i) const {
  return i >= 0 && i < GetCount() ? m_records[i] : nullptr;
}

// Takes ownership of the record and gives it this list's owner as parent. No row is made here; the
// record shows up after the next Populate.
CXTPReportRecord* CXTPReportRecords::Add(CXTPReportRecord* pRecord) {
  if (!pRecord) return nullptr;
  pRecord->m_pParent = m_pOwner;
  m_records.push_back(pRecord);
  ++m_generation;
  return pRecord;
}

// Deletes the record as well as taking it out of the list; an index out of range does nothing.
void CXTPReportRecords::RemoveAt(int i) {
  if (i < 0 || i >= GetCount()) return;
  delete m_records[i];
  m_records.erase(m_records.begin() + i);
  ++m_generation;
}

void CXTPReportRecords::RemoveAll() {
  for (CXTPReportRecord* r : m_records) delete r;
  m_records.clear();
  ++m_generation;
}

// ---- columns ------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPReportColumn, CObject)

CXTPReportColumn::CXTPReportColumn(int nItemIndex, LPCTSTR caption, int nWidth, BOOL bAutoSize, int,
                                   BOOL bSortable, BOOL bVisible)
    : m_nItemIndex(nItemIndex),
      m_strCaption(caption ? caption : ""),
      m_nWidth(nWidth),
      m_bAutoSize(bAutoSize),
      m_bSortable(bSortable),
      m_bVisible(bVisible) {}
CXTPReportColumn::~CXTPReportColumn() = default;

CXTPReportColumns::~CXTPReportColumns() { RemoveAll(); }

CXTPReportColumn* CXTPReportColumns::GetAt(int i) const {
  return i >= 0 && i < GetCount() ? m_columns[i] : nullptr;
}

// Searches by item index, not by position, and returns the first match if several columns share
// one.
CXTPReportColumn* CXTPReportColumns::Find(int nItemIndex) const {
  for (CXTPReportColumn* c : m_columns)
    if (c->m_nItemIndex == nItemIndex) return c;
  return nullptr;
}

// Only notes the column and its direction. The rows keep their order until Populate lays them out
// again; a null column brings back the order of adding.
void CXTPReportColumns::SetSortColumn(CXTPReportColumn* pColumn, BOOL bIncreasing) {
  m_pSort = pColumn;
  if (pColumn) pColumn->m_bIncreasing = bIncreasing;
}

// At most one column carries the tree flag through this call, so the old one is cleared before the
// new one is set.
void CXTPReportColumns::SetTreeColumn(CXTPReportColumn* pColumn) {
  if (m_pTree) m_pTree->m_bTree = FALSE;
  m_pTree = pColumn;
  if (pColumn) pColumn->m_bTree = TRUE;
}

// Without an explicit choice the first visible column holds the tree, so hiding that column moves
// the tree to the next one.
CXTPReportColumn* CXTPReportColumns::GetTreeColumn() const {
  if (m_pTree) return m_pTree;
  for (CXTPReportColumn* c : m_columns)
    if (c->m_bVisible) return c;
  return nullptr;
}

void CXTPReportColumns::RemoveAll() {
  for (CXTPReportColumn* c : m_columns) delete c;
  m_columns.clear();
  // Both pointers refer to columns just deleted, so they must be cleared along with the list.
  m_pSort = m_pTree = nullptr;
}

// ---- the control --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CXTPReportControl, CWnd)

BEGIN_MESSAGE_MAP(CXTPReportControl, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_SIZE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_KEYDOWN()
  ON_WM_GETDLGCODE()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_MOUSEWHEEL()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

CXTPReportControl::CXTPReportControl() = default;

CXTPReportControl::~CXTPReportControl() {
  for (CXTPReportRow* r : m_rows) delete r;
}

BOOL CXTPReportControl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // Without CS_DBLCLKS Windows would send a second plain button press in place of
  // WM_LBUTTONDBLCLK, and OnLButtonDblClk would not run.
  LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
  return CWnd::Create(cls, "", dwStyle | WS_CHILD | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP, rect, pParentWnd, nID);
}

// The column list takes ownership and deletes the column in its RemoveAll. Before the window
// exists there is nothing to scroll or repaint, so only the list changes.
CXTPReportColumn* CXTPReportControl::AddColumn(CXTPReportColumn* pColumn) {
  if (!pColumn) return nullptr;
  pColumn->m_pControl = this;
  m_columns.m_columns.push_back(pColumn);
  if (m_hWnd) {
    UpdateScrollBars();
    Invalidate();
  }
  return pColumn;
}

// Stores the record without a layout, so a caller can add many and pay for one Populate at the
// end.
CXTPReportRecord* CXTPReportControl::AddRecord(CXTPReportRecord* pRecord) { return m_records.Add(pRecord); }

// Drops rows and records but keeps the columns and the sort choice. Focus and anchor go back to
// -1, meaning no row.
void CXTPReportControl::ResetContent() {
  for (CXTPReportRow* r : m_rows) delete r;
  m_rows.clear();
  m_records.RemoveAll();
  m_nFocused = m_nAnchor = -1;
  m_nTopRow = 0;
  // The pressed button belongs to an item of a record deleted above, so a later button release
  // must not reach it.
  m_pPressedButton = nullptr;
  if (m_hWnd) {
    UpdateScrollBars();
    Invalidate();
  }
}

void CXTPReportControl::SortRecords(std::vector<CXTPReportRecord*>& v) const {
  CXTPReportColumn* sort = m_columns.m_pSort;
  if (!sort || !sort->m_bSortable) return;
  const bool up = sort->m_bIncreasing;
  // The sort is stable, so records that compare equal keep their order of adding in both
  // directions; that is why descending tests c > 0 instead of reversing the result. Both tests are
  // strict, as std::stable_sort requires.
  std::stable_sort(v.begin(), v.end(), [&](CXTPReportRecord* a, CXTPReportRecord* b) {
    CXTPReportRecordItem* ia = a->GetItem(sort);
    CXTPReportRecordItem* ib = b->GetItem(sort);
    int c;
    // A record with no item in this column ranks below one that has it: first when ascending, last
    // when descending. Two such records are equal.
    if (!ia || !ib)
      c = (ia ? 1 : 0) - (ib ? 1 : 0);
    else
      c = ia->Compare(sort, ib);
    return up ? c < 0 : c > 0;
  });
}

// Lays out one level of the tree and recurses into expanded records, so children follow their
// parent directly and each level is sorted by itself.
void CXTPReportControl::AddRows(CXTPReportRecords& records, int depth) {
  std::vector<CXTPReportRecord*> sorted;
  const std::vector<CXTPReportRecord*>* v = &records.m_records;
  if (m_columns.m_pSort && m_columns.m_pSort->m_bSortable) {
    // The sort works on a copy, which leaves the record list in its order of adding and the
    // indexes given to GetAt unchanged.
    sorted = records.m_records;
    SortRecords(sorted);
    v = &sorted;
  }
  for (CXTPReportRecord* rec : *v) {
    CXTPReportRow* row;
    if (m_spareRows.empty()) {
      row = new CXTPReportRow;
    } else {
      // Taken from the back, where Populate has put the old first row. Assigning a fresh row
      // clears the old selection, depth and index.
      row = m_spareRows.back();
      m_spareRows.pop_back();
      *row = CXTPReportRow();
    }
    row->m_pRecord = rec;
    row->m_nDepth = depth;
    // Taken before the push, so a row's index equals its position in m_rows. Focus, anchor and
    // scrolling all rely on this.
    row->m_nIndex = static_cast<int>(m_rows.size());
    m_rows.push_back(row);
    if (!rec->HasChildren()) continue;
    // Set for collapsed parents too, since they also need a box and the indent.
    m_bTreeRows = TRUE;
    if (rec->IsExpanded()) AddRows(*rec->GetChilds(), depth + 1);
  }
}

// Rebuilds all rows from the records, the sort column and the expanded states. Row objects are
// reused for other records or deleted, so a row pointer taken before this call must not be used
// after it; hold the record and call FindRow instead.
void CXTPReportControl::Populate() {
  // Keep selection and focus on their records across the new layout.
  std::vector<CXTPReportRecord*> selected;
  for (CXTPReportRow* r : m_rows)
    if (r->m_bSelected) selected.push_back(r->m_pRecord);
  // Sorted by address so that the binary search below works. The records are only compared here,
  // not read.
  std::sort(selected.begin(), selected.end());
  CXTPReportRecord* focused = m_nFocused >= 0 && m_nFocused < GetRowCount() ? m_rows[m_nFocused]->m_pRecord : nullptr;
  // A layout is made again on every quote second: its rows are reused, not reallocated.
  m_spareRows.insert(m_spareRows.end(), m_rows.rbegin(), m_rows.rend());
  m_rows.clear();
  m_bTreeRows = FALSE;
  AddRows(m_records, 0);
  // Rows left over when the new layout is shorter than the old one, say 7 of them when 10 rows
  // become 3.
  for (CXTPReportRow* r : m_spareRows) delete r;
  m_spareRows.clear();
  // Stays -1 if the focused record has no row any more, for instance when its parent has been
  // collapsed. Selection on such a hidden record is dropped in the same way.
  m_nFocused = -1;
  if (!selected.empty() || focused)
    for (CXTPReportRow* r : m_rows) {
      if (std::binary_search(selected.begin(), selected.end(), r->m_pRecord)) r->m_bSelected = TRUE;
      if (focused && r->m_pRecord == focused) m_nFocused = r->m_nIndex;
    }
  // Unlike the focus, the anchor stays a row index and does not follow its record. It is changed
  // only when it would lie past the last row.
  if (m_nAnchor >= GetRowCount()) m_nAnchor = m_nFocused;
  if (m_hWnd) {
    UpdateScrollBars();
    Invalidate();
  }
}

CXTPReportRow* CXTPReportControl::GetRow(int i) const { return i >= 0 && i < GetRowCount() ? m_rows[i] : nullptr; }

CXTPReportRow* CXTPReportControl::FindRow(CXTPReportRecord* pRecord) const {
  for (CXTPReportRow* r : m_rows)
    if (r->m_pRecord == pRecord) return r;
  return nullptr;
}

std::vector<CXTPReportRow*> CXTPReportControl::GetSelectedRows() const {
  std::vector<CXTPReportRow*> out;
  for (CXTPReportRow* r : m_rows)
    if (r->m_bSelected) out.push_back(r);
  return out;
}

void CXTPReportControl::SelectAll() {
  if (!m_bMultiSel) return;
  for (CXTPReportRow* r : m_rows) r->m_bSelected = TRUE;
  if (m_hWnd) Invalidate();
}

void CXTPReportControl::ClearSelection() {
  for (CXTPReportRow* r : m_rows) r->m_bSelected = FALSE;
  if (m_hWnd) Invalidate();
}

// Moves the focus and decides the selection. Shift selects from the anchor to the row, Ctrl with
// Shift adds that range to what is selected, and Ctrl alone leaves the selection as it is. Without
// multiple selection both keys are ignored and the one row is selected.
void CXTPReportControl::SetFocusedRow(CXTPReportRow* pRow, BOOL bShift, BOOL bControl) {
  if (!pRow) return;
  const int i = pRow->m_nIndex;
  if (m_bMultiSel && bShift && m_nAnchor >= 0) {
    if (!bControl) ClearSelection();
    const int lo = std::min(m_nAnchor, i), hi = std::max(m_nAnchor, i);
    // The anchor is not moved, so the next Shift step measures from the same row: with the anchor
    // at 2, going to 5 selects 2 to 5, and then going to 1 selects 1 and 2.
    for (int k = lo; k <= hi; ++k) m_rows[k]->m_bSelected = TRUE;
  } else if (m_bMultiSel && bControl) {
    // Ctrl moves the focus and leaves the selection.
  } else {
    ClearSelection();
    pRow->m_bSelected = TRUE;
    m_nAnchor = i;
  }
  m_nFocused = i;
  EnsureVisible(pRow);
  if (m_hWnd) Invalidate();
}

// The state is kept on the record, so it outlives the rows. Populate runs at the end, after which
// pRow may stand for another record or be deleted.
void CXTPReportControl::ExpandRow(CXTPReportRow* pRow, BOOL bExpand) {
  if (!pRow || !pRow->HasChildren() || pRow->IsExpanded() == bExpand) return;
  pRow->m_pRecord->SetExpanded(bExpand);
  Populate();
}

// The width as drawn, which painting, hit testing and scrolling all share. A hidden column counts
// as 0, and before the window exists the column's own width is returned.
int CXTPReportControl::GetColumnDrawWidth(CXTPReportColumn* pColumn) const {
  if (!pColumn || !pColumn->m_bVisible) return 0;
  const int own = pColumn->m_nWidth >= 0 ? pColumn->m_nWidth : kDefaultWidth;
  if (!m_header.IsAutoColumnSizing() || !m_hWnd) return own;
  // Auto sizing: the fixed columns keep their width, the auto-sized ones share the rest in
  // proportion to their own widths.
  CRect rc;
  ::GetClientRect(m_hWnd, &rc);
  int fixed = 0, autoTotal = 0;
  for (CXTPReportColumn* c : m_columns.m_columns) {
    if (!c->m_bVisible) continue;
    const int w = c->m_nWidth >= 0 ? c->m_nWidth : kDefaultWidth;
    (c->m_bAutoSize ? autoTotal : fixed) += w;
  }
  if (!pColumn->m_bAutoSize || autoTotal <= 0) return own;
  // With a client width of 500, a fixed column of 100 and auto-sized ones of 50 and 150, the room
  // is 400 and they get 100 and 300.
  const int room = std::max(0, static_cast<int>(rc.Width()) - fixed);
  // The product is taken in 64 bits so that it can't overflow. The minimum may push the total past
  // the client width, and then the horizontal scroll bar covers the rest.
  return std::max(kMinAutoWidth, static_cast<int>(static_cast<long long>(room) * own / autoTotal));
}

int CXTPReportControl::TotalColumnWidth() const {
  int w = 0;
  for (CXTPReportColumn* c : m_columns.m_columns) w += GetColumnDrawWidth(c);
  return w;
}

// Measured from the start of the first column, before scrolling; callers subtract m_nScrollX. A
// column not in the list gives the total width.
int CXTPReportControl::ColumnLeft(CXTPReportColumn* pColumn) const {
  int x = 0;
  for (CXTPReportColumn* c : m_columns.m_columns) {
    if (c == pColumn) return x;
    x += GetColumnDrawWidth(c);
  }
  return x;
}

int CXTPReportControl::VisibleRowCount() const {
  if (!m_hWnd) return 0;
  CRect rc;
  ::GetClientRect(m_hWnd, &rc);
  // Counts whole rows only: a client height of 200 with a header of 20 and rows of 18 gives 10. At
  // least 1 is returned, so paging still moves when the window is very low.
  return std::max(1, (static_cast<int>(rc.Height()) - m_nHeaderHeight) / m_nRowHeight);
}

// Works for rows out of view too, which then lie above the header's lower edge or below the client
// area. With the top row at 5, row 7 starts two row heights under the header.
CRect CXTPReportControl::GetRowRect(int nRow) const {
  CRect rc(0, 0, 0, 0);
  if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
  const int top = m_nHeaderHeight + (nRow - m_nTopRow) * m_nRowHeight;
  return CRect(rc.left, top, std::max(static_cast<int>(rc.right), TotalColumnWidth() - m_nScrollX), top + m_nRowHeight);
}

CRect CXTPReportControl::GetHeaderRect(CXTPReportColumn* pColumn) const {
  const int x = ColumnLeft(pColumn) - m_nScrollX;
  return CRect(x, 0, x + GetColumnDrawWidth(pColumn), m_nHeaderHeight);
}

CRect CXTPReportControl::GetCellRect(int nRow, CXTPReportColumn* pColumn) const {
  CRect row = GetRowRect(nRow);
  const int x = ColumnLeft(pColumn) - m_nScrollX;
  return CRect(x, row.top, x + GetColumnDrawWidth(pColumn), row.bottom);
}

// Null for a flat list with no tree column chosen, so its text starts at the left edge without an
// indent. OnPaint and CheckBoxRect both ask here and so agree on the shift.
CXTPReportColumn* CXTPReportControl::IndentedColumn() const {
  return m_columns.m_pTree || m_bTreeRows ? m_columns.GetTreeColumn() : nullptr;
}

CRect CXTPReportControl::TreeBoxRect(int nRow) const {
  CXTPReportRow* row = GetRow(nRow);
  CXTPReportColumn* tree = IndentedColumn();
  if (!row || !tree) return CRect(0, 0, 0, 0);
  CRect cell = GetCellRect(nRow, tree);
  // Each level moves the 9-pixel box 16 pixels right: at depth 2 it starts 35 pixels into the
  // cell.
  const int x = cell.left + row->m_nDepth * kIndent + 3;
  const int y = cell.top + (m_nRowHeight - 9) / 2;
  return CRect(x, y, x + 9, y + 9);
}

CRect CXTPReportControl::CheckBoxRect(int nRow, CXTPReportColumn* pColumn) const {
  CRect cell = GetCellRect(nRow, pColumn);
  CXTPReportRow* row = GetRow(nRow);
  // One step more than the depth, which leaves room for the tree box. At depth 1 the check box
  // starts 32 + 3 = 35 pixels into the cell.
  if (row && pColumn == IndentedColumn()) cell.left += (row->m_nDepth + 1) * kIndent;
  const int y = cell.top + (m_nRowHeight - kCheck) / 2;
  return CRect(cell.left + kPad, y, cell.left + kPad + kCheck, y + kCheck);
}

// Null over the header, to the right of the last column and below the last row.
CXTPReportRow* CXTPReportControl::HitTest(CPoint pt) const {
  if (pt.y < m_nHeaderHeight || pt.x < 0 || pt.x >= TotalColumnWidth() - m_nScrollX) return nullptr;
  return GetRow(m_nTopRow + (pt.y - m_nHeaderHeight) / m_nRowHeight);
}

CXTPReportColumn* CXTPReportControl::HitTestColumn(CPoint pt) const {
  int x = -m_nScrollX;
  for (CXTPReportColumn* c : m_columns.m_columns) {
    const int w = GetColumnDrawWidth(c);
    // Hidden columns have no width and can't be hit. The right edge belongs to the next column, so
    // a point never matches two.
    if (w > 0 && pt.x >= x && pt.x < x + w) return c;
    x += w;
  }
  return nullptr;
}

// Scrolls by as little as needed: a row above the view becomes the top one, a row below it the
// last whole one.
void CXTPReportControl::EnsureVisible(CXTPReportRow* pRow) {
  if (!pRow || !m_hWnd) return;
  const int n = VisibleRowCount();
  if (pRow->m_nIndex < m_nTopRow)
    m_nTopRow = pRow->m_nIndex;
  else if (pRow->m_nIndex >= m_nTopRow + n)
    m_nTopRow = pRow->m_nIndex - n + 1;
  UpdateScrollBars();
}

// Brings both scroll positions back into range before showing them. Other methods set m_nTopRow or
// m_nScrollX freely and then call this, so it must run after each such change and whenever the row
// count, the columns or the client size change.
void CXTPReportControl::UpdateScrollBars() {
  if (!m_hWnd) return;
  CRect rc;
  ::GetClientRect(m_hWnd, &rc);
  const int page = VisibleRowCount();
  // With 30 rows and a page of 10 the top row is at most 20. When all rows fit, the difference is
  // zero or negative and the top row is 0.
  m_nTopRow = std::max(0, std::min(m_nTopRow, GetRowCount() - page));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  // Windows lets the thumb go no further than nMax - nPage + 1, here 29 - 10 + 1 = 20, which
  // matches the limit on m_nTopRow.
  si.nMax = std::max(0, GetRowCount() - 1);
  si.nPage = static_cast<UINT>(page);
  si.nPos = m_nTopRow;
  ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
  const int total = TotalColumnWidth();
  m_nScrollX = std::max(0, std::min(m_nScrollX, total - static_cast<int>(rc.Width())));
  si.nMax = std::max(0, total - 1);
  si.nPage = static_cast<UINT>(std::max(0, static_cast<int>(rc.Width())));
  si.nPos = m_nScrollX;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &si, TRUE);
}

// Tells the parent at once and returns its answer, or 0 if there is no parent. The structure lives
// on the stack, so a handler must copy what it wants to keep. Row, column and item may be null, as
// for a right click on empty space.
LRESULT CXTPReportControl::SendNotify(UINT code, CXTPReportRow* pRow, CXTPReportColumn* pColumn, CPoint pt) {
  XTP_NM_REPORTRECORDITEM nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(m_hWnd));
  nm.hdr.code = code;
  nm.pRow = pRow;
  nm.pColumn = pColumn;
  nm.pItem = pRow && pColumn ? pRow->GetRecord()->GetItem(pColumn) : nullptr;
  nm.pt = pt;
  HWND parent = ::GetParent(m_hWnd);
  return parent ? ::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) : 0;
}

// ---- painting -----------------------------------------------------------------------------

BOOL CXTPReportControl::OnEraseBkgnd(CDC*) { return TRUE; }

// Fills the whole client area itself, since OnEraseBkgnd leaves the old picture in place, and then
// draws the header and the rows in view.
void CXTPReportControl::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  HDC h = dc.GetSafeHdc();
  HFONT font = reinterpret_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  // The parent's font is used if it has one, so the grid matches the dialog around it.
  if (CWnd* p = GetParent())
    if (CFont* f = p->GetFont()) font = static_cast<HFONT>(f->GetSafeHandle());
  HGDIOBJ oldFont = ::SelectObject(h, font);
  ::SetBkMode(h, TRANSPARENT);
  ::FillRect(h, &rc, ::GetSysColorBrush(COLOR_WINDOW));

  // The heading.
  for (CXTPReportColumn* c : m_columns.m_columns) {
    if (!c->m_bVisible) continue;
    CRect hr = GetHeaderRect(c);
    if (hr.right <= 0 || hr.left >= rc.right) continue;
    parts::HeaderButton(h, hr, 0);
    CRect tr = hr;
    tr.DeflateRect(4, 0);
    UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
    fmt |= c->m_nHeaderAlign == DT_RIGHT ? DT_RIGHT : (c->m_nHeaderAlign == DT_CENTER ? DT_CENTER : DT_LEFT);
    ::SetTextColor(h, ::GetSysColor(COLOR_BTNTEXT));
    if (m_columns.m_pSort == c) {
      // The sort arrow at the heading's right.
      CRect ar(hr.right - 14, hr.top, hr.right - 4, hr.bottom);
      parts::ArrowHead(h, ar, c->m_bIncreasing ? parts::Arrow::Up : parts::Arrow::Down);
      // The caption ends before the arrow, so a long one gets its ellipsis there and is not drawn
      // under it.
      tr.right -= 12;
    }
    ::DrawTextA(h, c->m_strCaption, c->m_strCaption.GetLength(), &tr, fmt);
  }
  const int total = TotalColumnWidth() - m_nScrollX;
  // Covers the strip to the right of the last column, so the header runs across the whole window.
  if (total < rc.right) parts::HeaderButton(h, CRect(total, 0, rc.right, m_nHeaderHeight), 0);

  // The rows in view, and only those.
  m_nPainted = 0;
  if (m_rows.empty() && !m_strNoItems.IsEmpty()) {
    CRect er(rc.left, m_nHeaderHeight + 4, rc.right, m_nHeaderHeight + 4 + m_nRowHeight);
    ::SetTextColor(h, ::GetSysColor(COLOR_GRAYTEXT));
    ::DrawTextA(h, m_strNoItems, m_strNoItems.GetLength(), &er, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  const BOOL focused = ::GetFocus() == m_hWnd;
  CXTPReportColumn* tree = IndentedColumn();
  HPEN grid = ::CreatePen(PS_SOLID, 1, RGB(0xE0, 0xE0, 0xE0));
  HGDIOBJ oldPen = ::SelectObject(h, grid);
  for (int i = m_nTopRow; i < GetRowCount(); ++i) {
    CRect row = GetRowRect(i);
    // Rows go downwards, so the first one below the client area ends the loop; a row only partly
    // in view is still drawn.
    if (row.top >= rc.bottom) break;
    ++m_nPainted;
    CXTPReportRow* r = m_rows[i];
    // Selection, grid line and focus frame end with the last column, the same limit HitTest uses.
    row.right = std::min(static_cast<int>(row.right), total);
    if (r->m_bSelected)
      ::FillRect(h, &row, ::GetSysColorBrush(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    for (CXTPReportColumn* c : m_columns.m_columns) {
      if (!c->m_bVisible) continue;
      CRect cell = GetCellRect(i, c);
      if (cell.right <= 0 || cell.left >= rc.right) continue;
      CRect tr = cell;
      tr.DeflateRect(kPad, 0);
      if (c == tree) {
        if (r->HasChildren()) parts::TreeBox(h, TreeBoxRect(i), r->IsExpanded());
        // Takes back the padding added above, so at depth 1 the text starts 32 pixels into the
        // cell, clear of the tree box.
        tr.left += (r->m_nDepth + 1) * kIndent - kPad;
      }
      CXTPReportRecordItem* item = r->m_pRecord->GetItem(c);
      if (!item) continue;
      if (item->GetHasCheckbox()) {
        parts::CheckBox(h, CheckBoxRect(i, c), item->IsChecked() ? parts::kChecked : 0);
        tr.left += kCheck + kPad;
      }
      // Buttons are placed from the right edge, the last one first, and each narrows the room left
      // for the text. OnLButtonDown repeats this arithmetic to find the button hit, so the two
      // must change together.
      for (int k = item->GetControlCount() - 1; k >= 0; --k) {
        CXTPReportRecordItemControl* b = item->GetControl(k);
        CRect br(tr.right - b->m_nWidth, cell.top + 1, tr.right, cell.bottom - 1);
        RECT face = parts::PushButton(h, br, b->m_bPressed ? parts::kPressed : 0);
        ::SetTextColor(h, ::GetSysColor(COLOR_BTNTEXT));
        parts::Caption(h, b->m_strCaption, b->m_strCaption.GetLength(), face,
                       DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX, false);
        tr.right = br.left - 1;
      }
      // A group record (children and one item) writes its text across the whole row.
      if (c == tree && r->HasChildren() && r->m_pRecord->GetItemCount() == 1) tr.right = row.right - kPad;
      const CString text = item->GetCaption(c);
      COLORREF clr = item->GetTextColor();
      // A text colour of 0 counts as the default and gives way to the highlight colour; other
      // colours are kept on selected rows.
      if (r->m_bSelected && focused && clr == 0) clr = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
      ::SetTextColor(h, clr);
      const int a = item->GetAlignment();
      UINT fmt = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
      fmt |= a == DT_RIGHT ? DT_RIGHT : (a == DT_CENTER ? DT_CENTER : DT_LEFT);
      ::DrawTextA(h, text, text.GetLength(), &tr, fmt);
    }
    ::MoveToEx(h, row.left, row.bottom - 1, nullptr);
    ::LineTo(h, row.right, row.bottom - 1);
    if (focused && i == m_nFocused) parts::FocusRect(h, row);
  }
  ::SelectObject(h, oldPen);
  ::DeleteObject(grid);
  ::SelectObject(h, oldFont);
}

// The client size limits both scroll positions and sets the auto-sized widths, so everything is
// worked out and drawn again.
void CXTPReportControl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  UpdateScrollBars();
  Invalidate();
}

// ---- mouse and keys -----------------------------------------------------------------------

void CXTPReportControl::ToggleChecks(CXTPReportRow* pRow) {
  if (!pRow) return;
  // Only the first item with a check box is toggled, in column order; hidden columns are looked at
  // as well.
  for (CXTPReportColumn* c : m_columns.m_columns) {
    CXTPReportRecordItem* item = pRow->m_pRecord->GetItem(c);
    if (!item || !item->GetHasCheckbox()) continue;
    item->SetChecked(!item->IsChecked());
    SendNotify(XTP_NM_REPORT_CHECKED, pRow, c, CPoint(0, 0));
    Invalidate();
    return;
  }
}

// Tests the most specific target first: header, tree box, check box, button, and last the row
// itself. The first four return early, so they neither change the selection nor send NM_CLICK.
void CXTPReportControl::OnLButtonDown(UINT nFlags, CPoint point) {
  SetFocus();
  if (point.y < m_nHeaderHeight) {
    CXTPReportColumn* c = HitTestColumn(point);
    if (c && c->m_bSortable) {
      // A click on the current sort column turns the direction round; another column starts
      // ascending.
      const BOOL up = m_columns.m_pSort == c ? !c->m_bIncreasing : TRUE;
      m_columns.SetSortColumn(c, up);
      Populate();
    }
    return;
  }
  CXTPReportRow* row = HitTest(point);
  if (!row) return;
  CXTPReportColumn* col = HitTestColumn(point);
  if (row->HasChildren() && TreeBoxRect(row->m_nIndex).PtInRect(point)) {
    ExpandRow(row, !row->IsExpanded());
    return;
  }
  if (col) {
    CXTPReportRecordItem* item = row->m_pRecord->GetItem(col);
    if (item && item->GetHasCheckbox() && CheckBoxRect(row->m_nIndex, col).PtInRect(point)) {
      item->SetChecked(!item->IsChecked());
      // Sent after the change, so the parent reads the new state from the item.
      SendNotify(XTP_NM_REPORT_CHECKED, row, col, point);
      Invalidate();
      return;
    }
    if (item && item->GetControlCount() > 0) {
      CRect cell = GetCellRect(row->m_nIndex, col);
      int right = cell.right - kPad;
      for (int k = item->GetControlCount() - 1; k >= 0; --k) {
        CXTPReportRecordItemControl* b = item->GetControl(k);
        // With the cell's right edge at 200 and two buttons 50 wide, the last one takes 147 to 196
        // and the one before it 96 to 145. Only x is compared, so the whole row height counts.
        if (point.x >= right - b->m_nWidth && point.x < right) {
          b->m_bPressed = TRUE;
          m_pPressedButton = b;
          // With the mouse captured, the release arrives here even if the pointer has left the
          // window, and the button can be drawn raised again.
          SetCapture();
          Invalidate();
          return;
        }
        right -= b->m_nWidth + 1;
      }
    }
  }
  const BOOL ctrl = (nFlags & MK_CONTROL) != 0, shift = (nFlags & MK_SHIFT) != 0;
  // A Ctrl click toggles this row alone and makes it the new anchor. It can't go through
  // SetFocusedRow, where Ctrl by itself moves only the focus, as the arrow keys need.
  if (m_bMultiSel && ctrl && !shift) {
    row->m_bSelected = !row->m_bSelected;
    m_nAnchor = row->m_nIndex;
    m_nFocused = row->m_nIndex;
    Invalidate();
  } else {
    SetFocusedRow(row, shift, ctrl);
  }
  // Sent last, so a handler that asks for the selected rows gets the new selection.
  SendNotify(NM_CLICK, row, col, point);
}

void CXTPReportControl::OnLButtonUp(UINT, CPoint point) {
  if (!m_pPressedButton) return;
  CXTPReportRecordItemControl* b = m_pPressedButton;
  // Cleared before the capture is released and the parent is told, so nothing that follows sees a
  // button still held.
  m_pPressedButton = nullptr;
  b->m_bPressed = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  Invalidate();
  CXTPReportRow* row = HitTest(point);
  CXTPReportColumn* col = HitTestColumn(point);
  // The click counts only if the release lands on the cell whose item holds the pressed button;
  // letting go elsewhere cancels it.
  CXTPReportRecordItem* item = row && col ? row->m_pRecord->GetItem(col) : nullptr;
  if (!item) return;
  for (int k = 0; k < item->GetControlCount(); ++k)
    if (item->GetControl(k) == b) SendNotify(XTP_NM_REPORT_ITEMBUTTONCLICK, row, col, point);
}

void CXTPReportControl::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // A quick second click on a heading sorts again, the other way round.
  if (point.y < m_nHeaderHeight) {
    OnLButtonDown(nFlags, point);
    return;
  }
  CXTPReportRow* row = HitTest(point);
  if (!row || point.y < m_nHeaderHeight) return;
  if (row->HasChildren() && TreeBoxRect(row->m_nIndex).PtInRect(point)) {
    ExpandRow(row, !row->IsExpanded());
    return;
  }
  SendNotify(NM_DBLCLK, row, HitTestColumn(point), point);
}

void CXTPReportControl::OnRButtonDown(UINT, CPoint point) {
  SetFocus();
  CXTPReportRow* row = HitTest(point);
  // A row already selected keeps the whole selection, so a command on several rows can be given
  // from a right click on one of them.
  if (row && !row->m_bSelected) SetFocusedRow(row);
  SendNotify(NM_RCLICK, row, HitTestColumn(point), point);
}

// In a dialog the arrow keys would otherwise move to the next control and not reach OnKeyDown.
UINT CXTPReportControl::OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }

void CXTPReportControl::OnKeyDown(UINT nChar, UINT, UINT) {
  if (m_rows.empty()) return;
  const BOOL shift = Pressed(VK_SHIFT), ctrl = Pressed(VK_CONTROL);
  const int page = VisibleRowCount();
  // This is -1 while no row has the focus. Down then goes to row 0 by itself, while Up and Page Up
  // need their own test; Home and End don't depend on it.
  const int cur = m_nFocused;
  int next = cur;
  switch (nChar) {
    case VK_UP: next = cur < 0 ? 0 : cur - 1; break;
    case VK_DOWN: next = cur + 1; break;
    case VK_PRIOR: next = cur < 0 ? 0 : cur - page; break;
    case VK_NEXT: next = cur + page; break;
    case VK_HOME: next = 0; break;
    case VK_END: next = GetRowCount() - 1; break;
    case VK_SPACE:
      if (CXTPReportRow* r = GetFocusedRow()) {
        // Ctrl with Space selects or deselects the focused row, which completes moving with Ctrl
        // and the arrows; plain Space works the check box.
        if (ctrl && m_bMultiSel) {
          r->m_bSelected = !r->m_bSelected;
          Invalidate();
        } else {
          ToggleChecks(r);
        }
      }
      return;
    case VK_LEFT:
    case VK_RIGHT:
      if (CXTPReportRow* r = GetFocusedRow()) ExpandRow(r, nChar == VK_RIGHT);
      return;
    default: return;
  }
  // The steps above may run past either end, so the result is limited here. Page Down with a page
  // of 10 from row 25 of 30 stops at row 29.
  next = std::max(0, std::min(next, GetRowCount() - 1));
  SetFocusedRow(m_rows[next], shift, ctrl);
}

void CXTPReportControl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  const int page = VisibleRowCount();
  int top = m_nTopRow;
  switch (nSBCode) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= page; break;
    case SB_PAGEDOWN: top += page; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = static_cast<int>(nPos); break;
    case SB_TOP: top = 0; break;
    // Deliberately past the end; UpdateScrollBars pulls it back to the last full page.
    case SB_BOTTOM: top = GetRowCount(); break;
    // Codes such as SB_ENDSCROLL carry no movement and need no repaint.
    default: return;
  }
  m_nTopRow = top;
  UpdateScrollBars();
  Invalidate();
}

void CXTPReportControl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  CRect rc;
  GetClientRect(&rc);
  int x = m_nScrollX;
  switch (nSBCode) {
    case SB_LINELEFT: x -= 16; break;
    case SB_LINERIGHT: x += 16; break;
    case SB_PAGELEFT: x -= rc.Width(); break;
    case SB_PAGERIGHT: x += rc.Width(); break;
    case SB_LEFT: x = 0; break;
    // Also past the end, and limited by UpdateScrollBars to the total width less the client width.
    case SB_RIGHT: x = TotalColumnWidth(); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: x = static_cast<int>(nPos); break;
    default: return;
  }
  m_nScrollX = x;
  UpdateScrollBars();
  Invalidate();
}

BOOL CXTPReportControl::OnMouseWheel(UINT, short zDelta, CPoint) {
  // One wheel notch is 120, so it moves three rows, upwards when positive. Smaller steps below 40
  // are lost in the division.
  m_nTopRow -= zDelta / 40;
  UpdateScrollBars();
  Invalidate();
  return TRUE;
}

// Selected rows change colour and the focus frame comes or goes with the focus, so both focus
// handlers repaint.
void CXTPReportControl::OnSetFocus(CWnd*) { Invalidate(); }
void CXTPReportControl::OnKillFocus(CWnd*) { Invalidate(); }
