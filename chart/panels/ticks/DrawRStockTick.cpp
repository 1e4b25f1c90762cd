// The tick list's layouts, its binding to a stock, the member request of an index and
// the scrolling keys.
#include "DrawRStockTick.h"

#include <algorithm>
#include <cstring>

#include "ConfigHelper.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"

namespace {

// Turns a layout kind into the base table's columns, binds the list to a stock and moves it
// through its rows. Create must have run for rows to have columns; SetStockInfo then empties the
// list and takes the price unit, decimals and market family that later rows are written with.
// Wheel and keys share OnChar, which changes the scroll position only within the data. For an
// index, GetRequestData asks for the quotes of its members, and other stocks get no request from
// here.
constexpr int kMemberCodes = 20;

struct Column {
  const char* caption;
  uint16_t flags;
  short valueColour;  // 0: coloured by the value's first character
};

// Columns of a layout kind; the first is the time (or name) column.
std::vector<Column> ColumnsOf(long kind) {
  switch (kind) {
    case 1: return {{"时间", 0x8A00, 15}, {"最新", 0x300, 0}, {"    手", 0x1A00, 13}, {"   笔", 0x8A00, 0}};
    case 2:
      // The fifth column exists only while this setting is on, so the row code checks the column
      // count before it writes there.
      if (ConfigHelper::singleton().isOffsetVisible())
        return {{" 时间", 0x8200, 15}, {"   最新价", 0x200, 0}, {"   手数", 0x1200, 0}, {"增仓", 0x200, 0},
                {"开平仓", 0x8300, 0}};
      return {{" 时间", 0x8A00, 15}, {"   最新价", 0xA00, 0}, {"   手数", 0x1A00, 0}, {"增仓", 0xA00, 0}};
    case 3: return {{"  时间", 0x8300, 15}, {"    最新价", 0xA00, 0}, {"    涨跌", 0x1A00, 13}};
    case 4: return {{"  时间", 0x8A00, 15}, {"最新价", 0xA00, 13}};
    case 5: return {{"  名称", 0x8300, 15}, {"最新价", 0xA00, 0}, {"  涨跌", 0x1A00, 13}};
    default: return {{"  时间", 0x8A00, 15}, {"最新价", 0x300, 0}, {"    手数", 0x1A00, 13}};
  }
}

bool IsIndexCode(short type) {
  const int t = (unsigned short)type;
  // The third hex digit is not looked at: 0x1200 and 0x110E pass, 0x1101 fails on its last digit
  // and 0x1000 on its second.
  return (t & 0xF000) == 0x1000 && (t & 0x0F00) != 0 && ((t & 0xF) == 0 || (t & 0xF) == 0xE);
}

}  // namespace

CDrawRStockTick::CDrawRStockTick(const CRect& rect) : CDrawRTable(rect) {
  AddStyle(0x4000000);
  if (!GetZetPublicData()->IsWindowStyle(1)) RemoveStyle(RT_BORDER_TOP);
  SetKqHelpID("[个股-右小图明]");
}

CDrawRStockTick::~CDrawRStockTick() = default;

void CDrawRStockTick::Serialize(CArchive&) {}

int CDrawRStockTick::Create(CKqView* view, long kind) {
  // The same kind again keeps the columns and returns 0; 1 tells that they were built anew.
  if (kind == m_nKind) return 0;
  m_nKind = kind;
  // Both lists own their records and delete whatever they still hold when Create returns.
  CGridLineArray columns, rows;
  COLORREF* caption = GetTableColour(5);
  for (const Column& c : ColumnsOf(kind)) {
    const bool first = columns.GetSize() == 0;
    // A null value colour makes the painting choose by the first character of the text, such as
    // the "+" or "-" the row code puts there.
    columns.Add(new GridLine(0, c.caption, c.flags, first ? DT_LEFT : DT_RIGHT, caption,
                             c.valueColour != 0 ? GetTableColour(c.valueColour) : nullptr));
  }
  GridLine* row = rows.Add(new GridLine(0, "", 0, DT_LEFT, caption, nullptr));
  row->m_wFlags = 0;
  JwLOGPEN pen;
  pen.lopnStyle = 6;
  pen.lopnHorColor = GetTableColour(17);
  pen.lopnVerColor = GetTableColour(18);
  CDrawRTable::Create((unsigned short)-1, (int)columns.GetSize(), 1, 1, GetZetPublicData()->GetFontProperty(2003), pen,
                      columns, rows, view);
  return 1;
}

void CDrawRStockTick::SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) {
  CDrawRTable::SetStockInfo(stocks, count, view);
  StockUserInfo* stock = GetStock();
  if (view == nullptr || stock == nullptr || GetMainWnd(view) == nullptr) return;
  // The rows of the stock before must not stay under the new one.
  m_nDataRows = 0;
  m_lPriceUnit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
  // Prices are divided by the unit, so zero or less cannot be kept.
  if (m_lPriceUnit <= 0) m_lPriceUnit = 1000;
  m_nDecimals = CStockManager::GetStockPriceDecimal(stock);
  m_lKind3Price = 0;
  ReadFamilies(stock->m_stockCode.m_marketType);
}

int CDrawRStockTick::MoveTo(const CRect& rect, CKqView* view) {
  const int moved = CDrawRTable::MoveTo(rect, view);
  // Runs after the base call, so that it works with the row count this call leaves.
  KeepLastRows(view);
  return moved;
}

int CDrawRStockTick::KeepLastRows(CKqView* view) {
  // With 50 rows of data and 20 shown the list starts at row 30; with 12 it starts at 0.
  const int first = std::max(0, m_nDataRows - m_nRows);
  ScrollTo(view, CPoint(0, first));
  return first;
}

int CDrawRStockTick::MouseWheel(UINT flags, short delta, CPoint pt) {
  if (!m_rect.PtInRect(pt)) return 0;
  CKqView* view = GetView();
  const UINT key = delta > 0 ? VK_UP : VK_DOWN;
  // A wheel step is 120, so -240 sends VK_DOWN twice; a smaller remainder is dropped, though the
  // event still counts as handled.
  for (int n = std::abs((int)delta) / 120; n > 0; --n) OnChar(key, 1, flags, view);
  return 1;
}

int CDrawRStockTick::OnChar(UINT key, UINT, UINT, CKqView* view) {
  if (m_nCols <= 0 || GetCellCount() == 0) return 0;
  CPoint at = m_ptScroll;
  switch (key) {
    case VK_UP:
      if (at.y <= 0) return 0;
      --at.y;
      break;
    case VK_DOWN:
      // Only while more rows hold data than the list shows.
      if (at.y + m_nRows * m_nGroups >= m_nDataRows) return 0;
      ++at.y;
      break;
    case VK_LEFT:
      if (m_nGroups < 2) return 0;
      at.y = std::max<LONG>(0, at.y - m_nRows);
      break;
    case VK_RIGHT:
      if (m_nGroups < 2) return 0;
      at.y += m_nRows;
      // Paging past the end wraps to the first page and keeps the offset: from 45 with 20 rows a
      // group and 50 of data, 65 becomes 5.
      if (at.y >= m_nDataRows) at.y %= std::max(1, m_nRows);
      break;
    default: return 0;
  }
  // Without a view there is nothing to redraw, so only the position changes.
  if (view == nullptr) {
    m_ptScroll = at;
    return 1;
  }
  ScrollTo(view, at);
  view->InvalObject(this);
  return 1;
}

void CDrawRStockTick::OnOpen(int, CKqView*) {}

char* CDrawRStockTick::GetRequestData(StockUserInfo*& stock, int index, short& length, int,
                                      CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>*,
                                      CArray<short, short>*) {
  // Every return of null leaves the length at 0 and the caller's stock untouched.
  length = 0;
  StockUserInfo* own = GetStock();
  CKqView* view = GetView();
  CKqBaseMainFrame* frame = view != nullptr ? GetMainWnd(view) : nullptr;
  if (own == nullptr || frame == nullptr || !IsIndexCode(own->m_stockCode.m_marketType)) return nullptr;
  PageViewInfo info;
  info.m_nOptions = 256;
  std::memcpy(&info.m_nMarket, &own->m_stockCode, 8);
  CArray<StockUserInfo*, StockUserInfo*> listed;
  int count = 0;
  frame->GetStockUserInfo(&info, count, &listed, nullptr);
  // The second exchange's composite list leaves out positions 6 to 18.
  const bool second = (own->m_stockCode.m_marketType & 0xFFF0) == 0x1200;
  CArray<StockUserInfo*, StockUserInfo*> written;
  // Position 0 is never asked for. A second exchange list of 40 gives positions 1 to 5 and 19 to
  // 33, which makes the full 20.
  for (INT_PTR i = 1; i < listed.GetSize() && written.GetSize() < kMemberCodes; ++i) {
    if (second && i >= 6 && i <= 18) continue;
    // Null entries do not use up one of the 20 places.
    if (listed[i] != nullptr) written.Add(listed[i]);
  }
  if (written.GetSize() == 0) return nullptr;
  // Count and length follow the codes actually written.
  const int n = (int)written.GetSize();
  // A 20 byte head and 8 bytes a code: 20 codes make 180 bytes.
  length = (short)(n * 8 + 20);
  char* buf = new char[(size_t)length];
  std::memset(buf, 0, (size_t)length);
  auto* ask = reinterpret_cast<AskData*>(buf);
  ask->m_type = 0x0201;
  ask->m_index = (uint8_t)index;
  ask->m_key = GetAskKey();
  ask->m_privateKey = own->m_stockCode;
  ask->m_count = (uint16_t)n;
  for (int i = 0; i < n; ++i) {
    std::memcpy(buf + 20 + 8 * i, &written[i]->m_stockCode, 8);
    // Added in the order of the codes in the request, so the two lists match by position.
    if (stocks != nullptr) stocks->Add(written[i]);
  }
  NoteRequestIndex((uint8_t)index);
  stock = own;
  // The buffer comes from new[] and passes to the caller.
  return buf;
}
