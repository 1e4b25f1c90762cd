// The side-panel table base: construction, the layout records, stocks, cells, the
// current cell and scroll position, the base request and the answer tests.
#include "DrawRTable.h"

#include <evalcore/expression.h>

#include <algorithm>
#include <cstring>

#include "CutStockTrend.h"
#include "KqView.h"
#include "PublicData.h"
#include "../bottom/TrendHistory.h"
#include "TableDC.h"

namespace rtable {

// Keeps a side-panel table's records, stocks and cells, and the rules for changing them. Create
// copies and sizes the column and row records, SetStockInfo takes over the stocks, and both
// rebuild the flat cell array, in which a cell's index is row * m_nCols + column. Changes that
// must show set m_rcInvalid and then call InvalObject on the view. Requests note the index they
// went out with, and IsMyAnswerIndex matches answers against those notes. Text is measured on the
// view's window, or on a memory context when there is no window.
MeasureDC::MeasureDC(CKqView* view, CFont* font) {
  CWnd* wnd = view != nullptr ? view->GetSelfWnd() : nullptr;
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) {
    client_ = std::make_unique<CClientDC>(wnd);
    dc_ = client_.get();
  } else if (memory_.CreateCompatibleDC(nullptr)) {
    dc_ = &memory_;
  }
  // Without a font the context keeps the one it has, and old_ stays unset so that the destructor
  // restores nothing.
  if (dc_ != nullptr && font != nullptr) old_ = dc_->SelectObject(font);
}

// Runs before the members are destroyed, so the font is put back while the context still exists.
MeasureDC::~MeasureDC() {
  if (dc_ != nullptr && old_ != nullptr) dc_->SelectObject(old_);
}

CFont* FontOf(FontProperty* entry) { return entry != nullptr ? entry->GetFont() : nullptr; }

// The first character of a stored text is a sign position. Without keepSign it is dropped whatever
// it is, so "-3" is drawn as "3"; with keepSign only a plus goes, so "+3" becomes "3" and "-3"
// stays. Text stored without that leading character would lose its first one.
CString DrawnText(const CString& text, bool keepSign) {
  if (text.IsEmpty()) return text;
  if (keepSign) return text[0] == '+' ? text.Mid(1) : text;
  return text.Mid(1);
}

}  // namespace rtable

namespace {
// More stocks than this are no table's: the copy array is not made.
constexpr int kMaxStocks = 1 << 20;
}  // namespace

CDrawRTable::CDrawRTable() = default;

CDrawRTable::CDrawRTable(const CRect& rect) : CKqDrawObj(rect) {}

CDrawRTable::~CDrawRTable() {
  delete[] m_pStocks;
  m_ayColLine.Free();
  m_ayRowLine.Free();
}

void CDrawRTable::Serialize(CArchive&) {}

BOOL CDrawRTable::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CDrawRTable)); }

// The table's own first stock goes before the base object's, so requests and answer tests follow
// the stocks set here.
StockUserInfo* CDrawRTable::GetStock() {
  return m_nStockCount > 0 && m_pStocks != nullptr ? &m_pStocks[0] : CKqDrawObj::GetStock();
}

// The record that decides a cell's look: its row's when the table has row titles, otherwise its
// column's. With 4 columns, index 9 belongs to row 2 and column 1. The result can be null, and
// callers test for it.
GridLine* CDrawRTable::GoverningLine(int index) const {
  if (m_nCols <= 0) return nullptr;
  if (IsStyle(RT_ROW_TITLES)) return m_ayRowLine.Get(index / m_nCols);
  return m_ayColLine.Get(index % m_nCols);
}

// Builds the table anew from copies of the given records, so the caller's arrays stay its own.
// Records are widened to hold their captions before the row count and title height are read from
// them, and MoveTo comes last because it lays out the finished records.
int CDrawRTable::Create(unsigned short style, int columns, int rows, int groups, FontProperty* font, JwLOGPEN pen,
                        CGridLineArray& columnLines, CGridLineArray& rowLines, CKqView* view) {
  m_ayColLine.Free();
  m_ayRowLine.Free();
  // 0xFFFF stands for leaving the style bits as they are.
  if (style != 0xFFFF) AddStyle(style);
  m_nCols = std::max(columns, 0);
  // At least one row and one group, because the layout divides by both.
  m_nRows = std::max(rows, 1);
  m_nGroups = std::max(groups, 1);
  m_pFont = font;
  m_pen = pen;
  if (view != nullptr) SetParent(view);

  rtable::MeasureDC measure(view != nullptr ? view : m_pParentView, rtable::FontOf(font));
  CDC* dc = measure.ok() ? measure.dc() : nullptr;
  TEXTMETRIC tm{};
  const int fontHeight = dc != nullptr && dc->GetTextMetrics(&tm) ? (int)tm.tmHeight : 20;

  m_nRowTitleWidth = 0;
  for (INT_PTR i = 0; i < rowLines.GetSize(); ++i) {
    if (rowLines[i] == nullptr) continue;
    auto* line = new GridLine(*rowLines[i]);
    const int length = (int)std::strlen(line->m_szCaption);
    // The terminating zero is measured as well: the caption keeps a character's room.
    const CSize text = dc != nullptr ? dc->GetTextExtent(line->m_szCaption, length + 1) : CSize(8 * (length + 1), 20);
    // A record lower than the font gets the text height plus about two fifths: 16 becomes 16 + 3 *
    // 2 = 22, with a minimum of 17.
    if (line->m_nSize < fontHeight) {
      line->m_nSize = text.cy + text.cy / 5 * 2;
      line->m_nMin = text.cy + 1;
    }
    if (IsStyle(RT_ROW_TITLES)) m_nRowTitleWidth = std::max(m_nRowTitleWidth, (int)text.cx);
    m_ayRowLine.Add(line);
  }
  if (rowLines.GetSize() > 1) {
    AddStyle(RT_ROWS_GIVEN);
    // Records are shared out over the groups, rounded up: 7 records in 2 groups make 4 rows each.
    m_nRows = std::max(1, (int)((rowLines.GetSize() + m_nGroups - 1) / m_nGroups));
  }
  for (INT_PTR i = 0; i < columnLines.GetSize(); ++i) {
    if (columnLines[i] == nullptr) continue;
    auto* line = new GridLine(*columnLines[i]);
    const int length = (int)std::strlen(line->m_szCaption);
    const int width = dc != nullptr ? (int)dc->GetTextExtent(line->m_szCaption, length).cx : 8 * length;
    if (line->m_nSize < width) {
      line->m_nSize = width + 2;
      line->m_nMin = 0;
    }
    m_ayColLine.Add(line);
  }
  GridLine* first = m_ayRowLine.Get(0);
  // A single row record serves as the pattern for all rows, and the table's height decides how
  // many there are.
  if (!IsStyle(RT_ROWS_GIVEN) && first != nullptr && first->m_nSize > 0)
    m_nRows = std::max(1, m_rect.Height() / first->m_nSize);
  m_nTitleHeight = IsStyle(RT_TITLE_ROW) && first != nullptr ? first->m_nSize : 0;
  m_ayCell.RemoveAll();
  m_ayCell.SetSize((INT_PTR)m_nRows * m_nGroups * m_nCols);
  MoveTo(CRect(m_rect), view);
  return 1;
}

// Takes copies of the stocks and empties all cells. A null pointer changes nothing, while a count
// that is zero, negative or above kMaxStocks leaves the table without stocks.
void CDrawRTable::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  if (stocks == nullptr) return;
  if (view != nullptr) SetParent(view);
  const bool sameStock = m_nStockCount > 0 && count > 0 &&
                         std::memcmp(&m_pStocks[0].m_stockCode, &stocks[0].m_stockCode, sizeof(CodeInfo)) == 0;
  // Notes of requests for another first stock are dropped, so a late answer is not matched to
  // them.
  if (!sameStock) ForgetRequestIndexes();
  // The array is allocated again only when the count changes; otherwise its entries are
  // overwritten in place.
  if (count != m_nStockCount) {
    delete[] m_pStocks;
    m_pStocks = nullptr;
    m_nStockCount = 0;
    if (count > 0 && count <= kMaxStocks) {
      m_pStocks = new StockUserInfo[(size_t)count];
      m_nStockCount = count;
    }
  }
  for (int i = 0; i < m_nStockCount; ++i) m_pStocks[i] = stocks[i];
  m_ayCell.RemoveAll();
  m_ayCell.SetSize((INT_PTR)m_nCols * m_nRows * m_nGroups);
  GridLine* column = m_ayColLine.Get(0);
  // Compares the pointers, not the colours: the first column must refer to this very table entry
  // to be filled with names.
  if (column != nullptr && column->m_pValueColor == GetTableColour(6) && IsStyle(RT_TITLE_ROW)) {
    m_nDataRows = std::min(m_nStockCount, m_nRows * m_nGroups);
    for (int i = 0; i < m_nDataRows; ++i) {
      // One byte longer than the copied name and zeroed, so a name that fills all 16 bytes is
      // still terminated.
      char name[17] = {};
      std::memcpy(name, m_pStocks[i].m_stockName, 16);
      SetCellText(CPoint(0, i), name);
    }
  }
  // Comes after m_nDataRows is set, since ScrollTo limits the position by it.
  ScrollTo(view, CPoint(0, 0));
}

// ---- cells ------------------------------------------------------------------------------

CPoint CDrawRTable::IndexToPoint(int index) const {
  if (index < 0 || m_nCols <= 0 || index >= m_ayCell.GetSize()) return CPoint(-1, -1);
  return CPoint(index % m_nCols, index / m_nCols);
}

int CDrawRTable::PointToIndex(CPoint cell) const {
  // A column beyond the last must be refused, or it would run into the next row: with 4 columns,
  // (5, 0) would give index 5, which is cell (1, 1).
  if (cell.x < 0 || cell.x >= m_nCols || cell.y < 0) return -1;
  const long long index = (long long)cell.x + (long long)cell.y * m_nCols;
  return index < m_ayCell.GetSize() ? (int)index : -1;
}

// Stores the text even for a cell scrolled out of view, in which case the invalid rectangle is
// empty. No repaint is requested here; that is left to the caller.
void CDrawRTable::SetCellText(CPoint cell, const char* text, CDC*) {
  const int index = PointToIndex(cell);
  if (index < 0) return;
  m_ayCell[index] = text != nullptr ? text : "";
  CRect rect;
  GetCellRect(cell, rect);
  m_rcInvalid = rect;
}

void CDrawRTable::GetCellText(CPoint cell, CString& text) {
  const int index = PointToIndex(cell);
  if (index >= 0) text = m_ayCell[index];
}

void CDrawRTable::GetCellText(long index, CString& text) {
  if (index >= 0 && index < m_ayCell.GetSize()) text = m_ayCell[index];
}

// A count of zero or less does nothing; ResetGridLine relies on this when no rows are missing.
void CDrawRTable::AddRow(int n) {
  if (n > 0 && m_nCols > 0) m_ayCell.SetSize(m_ayCell.GetSize() + (INT_PTR)n * m_nCols);
}

// Removes the cells themselves and not just their text, so every index is invalid until the array
// is sized again.
void CDrawRTable::ClearRowText() { m_ayCell.RemoveAll(); }

// Repaints the old and the new cell with separate calls, because m_rcInvalid holds one rectangle
// at a time. An index out of range clears the selection and returns -1.
int CDrawRTable::SetCurSel(int index, CKqView* view) {
  if (!IsStyle(RT_SELECTABLE)) return -1;
  CRect old;
  if (GetCellRect(m_ptCur, old)) {
    m_rcInvalid = old;
    if (view != nullptr) view->InvalObject(this);
  }
  if (index < 0 || index >= m_ayCell.GetSize()) {
    m_ptCur = CPoint(-1, -1);
    return -1;
  }
  m_ptCur = IndexToPoint(index);
  CRect now;
  if (GetCellRect(m_ptCur, now)) {
    m_rcInvalid = now;
    if (view != nullptr) view->InvalObject(this);
  }
  return index;
}

int CDrawRTable::SetCurSel(CPoint cell, CKqView* view) {
  const int index = PointToIndex(cell);
  // A cell outside the table becomes an index past the end, which clears the selection.
  return SetCurSel(index < 0 ? (int)m_ayCell.GetSize() : index, view);
}

// The limits include m_nDataRows itself, so the table can be scrolled until no data row is left.
// Taking the maximum with 0 keeps the upper limit from falling below the lower, which clamp
// requires.
void CDrawRTable::ScrollTo(CKqView* view, CPoint position) {
  m_ptScroll.x = std::clamp((int)position.x, 0, std::max(m_nCols, 0));
  m_ptScroll.y = std::clamp((int)position.y, 0, std::max(m_nDataRows, 0));
  RepaintIn(view);
}

void CDrawRTable::RepaintIn(CKqView* view) {
  m_rcInvalid = m_rect;
  if (view != nullptr) view->InvalObject(this);
}

void CDrawRTable::ScrollBy(CKqView* view, CPoint delta) {
  if (delta.x == 0 && delta.y == 0) return;
  ScrollTo(view, m_ptScroll + delta);
}

// Codes -10 to -13 move by one cell and -20 to -23 by a page; a page is the rows of one group,
// however many groups there are. Other codes are ignored.
void CDrawRTable::ScrollBy(CKqView* view, int code) {
  CPoint d(0, 0);
  switch (code) {
    case -10: d.x = -1; break;
    case -11: d.x = 1; break;
    case -12: d.y = -1; break;
    case -13: d.y = 1; break;
    case -20: d.x = -m_nCols; break;
    case -21: d.x = m_nCols; break;
    case -22: d.y = -m_nRows; break;
    case -23: d.y = m_nRows; break;
    default: return;
  }
  ScrollBy(view, d);
}

// ---- requests and answers -----------------------------------------------------------------

char* CDrawRTable::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                  CArray<StockUserInfo*, StockUserInfo*>*, CArray<char*, char*>*,
                                  CArray<short, short>*) {
  StockUserInfo* own = GetStock();
  if (own == nullptr) return nullptr;
  // The buffer is not kept here; it passes to the caller along with its length. Without a stock
  // the result is null, and stock and length stay untouched.
  char* buf = new char[sizeof(AskData)];
  std::memset(buf, 0, sizeof(AskData));
  auto* ask = reinterpret_cast<AskData*>(buf);
  ask->m_type = 0x0201;
  ask->m_index = (uint8_t)index;
  ask->m_operator = 0;
  ask->m_key = GetAskKey();
  ask->m_privateKey = own->m_stockCode;
  ask->m_count = 1;
  ask->m_option = 0;
  ask->m_codes[0] = own->m_stockCode;
  // Notes the same low byte that went into the request, because an answer carries just that: index
  // 300 is sent and noted as 44.
  NoteRequestIndex((uint8_t)index);
  stock = own;
  length = (short)sizeof(AskData);
  return buf;
}

long CDrawRTable::IsSelfDataEx(CodeInfo* code) {
  StockUserInfo* own = GetStock();
  return own != nullptr ? ZetCompareCode(code, &own->m_stockCode) : 0;
}

// One bit for each of the 256 indexes: 70 sets bit 6 of word 2.
void CDrawRTable::NoteRequestIndex(uint8_t index) { m_issued[index >> 5] |= 1u << (index & 31); }

// Notes are kept for one shared key at a time. A new key clears the earlier bits, which would
// otherwise let its answers match indexes asked under the old one.
void CDrawRTable::NoteSharedRequest(uint32_t key, uint8_t index) {
  if (key != m_nSharedKey) {
    std::memset(m_sharedIssued, 0, sizeof m_sharedIssued);
    m_nSharedKey = key;
  }
  m_sharedIssued[index >> 5] |= 1u << (index & 31);
}

void CDrawRTable::ForgetRequestIndexes() {
  std::memset(m_issued, 0, sizeof m_issued);
  std::memset(m_sharedIssued, 0, sizeof m_sharedIssued);
}

// Answers that pass IsEveryTime or IsLastIndex are accepted without a note. Any other must match
// both the key and an index noted for that key; a shared key of 0 means that nothing was shared.
int CDrawRTable::IsMyAnswerIndex(const DataHead* head) const {
  if (head == nullptr) return 0;
  auto* h = const_cast<DataHead*>(head);
  if (IsEveryTime(h) || IsLastIndex(h)) return 1;
  const uint32_t bit = 1u << (head->m_index & 31);
  if (h->m_key == m_nAskKey && (m_issued[head->m_index >> 5] & bit) != 0) return 1;
  return m_nSharedKey != 0 && h->m_key == m_nSharedKey && (m_sharedIssued[head->m_index >> 5] & bit) != 0 ? 1 : 0;
}

namespace {
long ShownHistoryDay(CKqDrawObj* trendPage) { return (long)kr::chart::TrendHistoryDate(trendPage); }
}  // namespace

long (*CDrawRTable::s_pfnTrendHistoryDate)(CKqDrawObj*) = ShownHistoryDay;

// Returns 1 only when the left view shows a CCutStockTrend with a day other than date. A day of 0,
// another kind of page or no page counts as no difference.
int CDrawRTable::IsOtherHistoryDay(CKqView* view, uint32_t date) {
  CKqView* left = view != nullptr ? view->GetLeftView() : nullptr;
  CKqDrawObj* shown = left != nullptr ? left->GetDispObj() : nullptr;
  if (shown == nullptr || !shown->IsKindOf(RUNTIME_CLASS(CCutStockTrend)) || s_pfnTrendHistoryDate == nullptr) return 0;
  const long day = s_pfnTrendHistoryDate(shown);
  return day != 0 && (uint32_t)day != date ? 1 : 0;
}

// ---- opening and the cursor --------------------------------------------------------------

void CDrawRTable::OnOpen(int open, CKqView* view) {
  if (open == 0 || view == nullptr) return;
  // Opening a table acts as Enter in the chart.
  if (CWnd* wnd = view->GetSelfWnd(); wnd != nullptr && wnd->GetSafeHwnd() != nullptr)
    wnd->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
}

HCURSOR CDrawRTable::GetHandleCursor(int) {
  LPCSTR name = MAKEINTRESOURCE(28550);
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_CURSOR);
  return module != nullptr ? ::LoadCursor(module, name) : nullptr;
}
