// The price distribution: the request, the answers and pushes folded into the levels, the
// rows, the sort of the display order and the widths of the bar columns.
#include "tables/detail/GridSpread.h"

#include <algorithm>
#include <numeric>

#include "ColumnCatalogue.h"
#include "KqBase.h"
#include "KqBourseInfo.h"
#include "KqTools.h"
#include "PublicData.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "tables/columns/jwTableColume.h"

// Folds trades into volume per price and shows the result through m_order, a list of level numbers
// that sorting rearranges while the book keeps its own order. OnUpdateData separates three inputs:
// the full tick answer rebuilds the book through AddTicks, quote pushes go to AddRealTime, and
// pushed tick blocks are folded in directly. ReorderShown has to follow a change of the book
// before rows are filled, because GetShownLevel reads through m_order. New prices then need the
// pages rebuilt, while changed volumes only need the current page filled again.
IMPLEMENT_DYNCREATE(CGridSpread, CGridTableDetailBase)

using kr::quote::detail::ReadAt;
using kr::quote::detail::SpreadLevel;
using kr::quote::detail::StockTick;

namespace {

constexpr uint16_t kAskTicks = 0x0601;
constexpr uint16_t kPushTicks = 0x0A06;
constexpr int kTextOptions = 5;
constexpr int kKeepPage = 0x1000000;
constexpr WORD kPrice = 11066, kVolume = 11067, kSell = 11068, kShare = 11069, kBuy = 11070;

// Needs the stock category, a nonzero digit under mask 0x0F00 and a lowest hex digit of 0 or 14. A
// lowest digit of 1 fails, whatever the rest.
bool IsIndexType(short type) {
  return MarketCategory(type) == kMarketStock && (type & 0x0F00) != 0 && ((type & 0xF) == 0 || (type & 0xF) == 14);
}

}  // namespace

BEGIN_MESSAGE_MAP(CGridSpread, CGridTableDetailBase)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
  ON_WM_SIZE()
END_MESSAGE_MAP()

CGridSpread::CGridSpread(void* pHostWnd) {
  m_pHostWnd = pHostWnd;
  SetKqHelpID("[F2分价报表]");
}

CGridSpread::~CGridSpread() { ClearLevels(); }

CString CGridSpread::GetTableName() { return CString(); }

int CGridSpread::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CGridTableDetailBase::OnCreate(lpCreateStruct) == -1) return -1;
  SetColumnBlocks(1);
  // DrawCell returns without painting when m_dwGridFlags lacks this flag.
  SetGridFlags(GVF_ALLOWDRAW, FALSE);
  return 0;
}

// Pages are rebuilt only in paging mode, in the active child frame and when the row area has
// changed. The bar columns are sized in any case, since their width comes from the client width.
void CGridSpread::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  if (m_nPagingMode && GetParentChildFrame() != nullptr && GetParentChildFrame() == GetActiveChildFrame() &&
      RecalcRowArea()) {
    RebuildPages(m_nDataRows, GetFocusDataRow(), 0);
    RefreshPage(0, 0);
  }
  SizeBarColumns();
}

// Refuses the five columns that OnColumnsChanged adds. Moving one could part the two bar columns
// from the border their bars share. A position without a column object is not refused.
BOOL CGridSpread::CanDragColumn(int, int nCol) {
  jwTableColume* column = GetColumnObject(nCol);
  return !(column && column->m_nColumnID >= kPrice && column->m_nColumnID <= kBuy);
}

// The levels are in price order, not in order of arrival: the last page holds the lowest
// prices, as often as not a few of them, while the first holds a full page.
BOOL CGridSpread::StartsAtLastRecord(int) { return FALSE; }

void CGridSpread::TakeAddedLevels() {
  const int levels = (int)m_book.levels.size();
  // Without pages there is no position to keep, so the table is set up from the start.
  if (m_nPageCount <= 0) {
    DealInitDataParam param;
    param.dwFlags = 0x400000;
    param.nRows = levels;
    SetupTable(&param);
    return;
  }
  // A new price falls anywhere among the levels, so the user's page does not move to the
  // end as it does for records appended in time order.
  const int page = m_nCurPage;
  RebuildPages(m_nFixedRows + levels, -1, kKeepPage);
  // The inner maximum keeps the upper bound at zero when there are no pages, as std::clamp needs a
  // range that is not reversed.
  m_nCurPage = std::clamp(page, 0, std::max(m_nPageCount - 1, 0));
  SetScrollPos32(SB_VERT, m_nCurPage);
  ShowPage(GetPage(m_nCurPage));
}

// Both are emptied together, so no level number outlives the level it refers to.
void CGridSpread::ClearLevels() { m_book.Clear(); m_order.clear(); }

// Translates a display position into a level: with m_order holding 2, 0, 1, position 0 shows level
// 2. The second range test covers an order built before the book shrank. The pointer leads into
// the book, so use it before the next fold.
const SpreadLevel* CGridSpread::GetShownLevel(int i) const {
  if (i < 0 || i >= (int)m_order.size() || m_order[(size_t)i] >= (int)m_book.levels.size()) return nullptr;
  return &m_book.levels[(size_t)m_order[(size_t)i]];
}

// Builds the tick request and, for a Hong Kong stock, a second one that signs up for pushed ticks.
// The first is returned, the second goes into the caller's lists. No pointer to either buffer is
// kept here.
char* CGridSpread::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect,
                                  RequestList* pRequests, LengthList* pLengths) {
  if (pLength) *pLength = 0;
  if (m_pStock == nullptr) return nullptr;
  // Both requests carry the same index, key and stock and differ only in type. The buffer starts
  // zeroed, so unset fields go out as zero.
  auto make = [&](uint16_t type) {
    char* buffer = new char[sizeof(AskData)]();
    auto* ask = reinterpret_cast<AskData*>(buffer);
    ask->m_type = type;
    ask->m_index = (uint8_t)cIndex;
    ask->m_key = GetAskKey();
    ask->m_privateKey = m_pStock->m_stockCode;
    ask->m_count = 1;
    ask->m_codes[0] = m_pStock->m_stockCode;
    return buffer;
  };
  char* main = make(kAskTicks);
  if (pLength) *pLength = (short)sizeof(AskData);
  if (pCollect) pCollect->Add(m_pStock);
  // Both lists must be present, because a request and its length are added as a pair to keep the
  // lists in step.
  if (MarketCategory(m_pStock->m_stockCode.m_marketType) == kMarketHongKong && pRequests && pLengths) {
    pRequests->Add(make(kPushTicks));
    pLengths->Add((short)sizeof(AskData));
  }
  // A caller that only gathers the stocks of the page sends nothing: its index is not ours.
  if (pRequests != nullptr || pCollect == nullptr) SetLastRequestIndex((BYTE)cIndex);
  return main;
}

void CGridSpread::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr || m_pStock == nullptr)
    return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  const int received = (int)pNotify->m_nReceived;
  if (received < (int)sizeof(DataHead) + 4) return;
  auto* head = reinterpret_cast<DataHead*>(const_cast<char*>(data));
  const short type = m_pStock->m_stockCode.m_marketType;
  if (!IsCurrentAnswer(head) || MarketCategory(type) == (int)(short)kMarketForex) return;
  if (CKqBase::IsEveryTimeData(head, 0)) {
    // Hong Kong trades come in as tick blocks below, so folding its quotes as well would count
    // them twice.
    if (MarketCategory(type) == kMarketHongKong) return;
    void* record = nullptr;
    if (FindAnswerRecord(head, &record, m_pStock, nullptr) >= 0 && record) AddRealTime((const char*)record, 1);
    return;
  }
  if (CKqBase::IsEveryTimeTickData(head)) {
    // Only the market that signed up for pushed ticks takes them: a stock's quotes already
    // bring its trades.
    if (MarketCategory(type) != kMarketHongKong) return;
    const int at = FindTickRecord(head, received, m_pStock);
    const int n = kr::quote::detail::TickBlockCount(data, received, at);
    // A count below one leaves before the record offset is used to address the data.
    if (n < 1) return;
    std::vector<StockTick> ticks((size_t)n);
    std::memcpy(ticks.data(), data + at + 12, sizeof(StockTick) * (size_t)n);
    // Folding trades either changes existing levels or adds new ones, so comparing the count
    // before and after tells whether the pages must grow.
    const size_t before = m_book.levels.size();
    m_book.AddPushedTicks(ticks.data(), n);
    ReorderShown();
    if (m_book.levels.size() != before)
      TakeAddedLevels();
    else
      ShowPage(GetPage(m_nCurPage));
    Refresh();
    return;
  }
  if (!IsAnswerForStock(head, m_pStock) || !IsMyAnswer(head) || head->m_type != kAskTicks) return;
  const int n = kr::quote::detail::TickAnswerCount(data, received);
  // The answer holds the day's trades from the start, so folding it into the old levels would
  // double their volumes. An answer without ticks leaves the book empty.
  ClearLevels();
  if (n > 0) {
    std::vector<StockTick> ticks((size_t)n);
    std::memcpy(ticks.data(), data + 20, sizeof(StockTick) * (size_t)n);
    AddTicks(ticks.data(), n);
  }
  SizeBarColumns();
  Refresh();
}

void CGridSpread::AddTicks(const StockTick* pTicks, int nCount) {
  if (m_pStock == nullptr) return;
  const short type = m_pStock->m_stockCode.m_marketType;
  const StockType* kind = CStockManager::GetStockType(type);
  const bool own = IsMarket(type, (short)kMarketHongKong) || IsMarket(type, (short)kMarketForeign);
  // A market type without an entry in the type table falls back to a last position of 240.
  m_book.AddTicks(pTicks, nCount, own, kind ? kind->m_lastPos : 240);
  ReorderShown();
  // The order has already been brought in line with the book here; only the table setup is skipped
  // when no ticks came.
  if (nCount <= 0) return;
  DealInitDataParam param;
  param.dwFlags = 0x400000;
  param.nRows = (int)m_book.levels.size();
  SetupTable(&param);
}

// Folds one pushed quote into the book. A negative result ends the update, 1 means a price that
// had no level yet, and other results mean an existing level changed, so filling the page again is
// enough.
void CGridSpread::AddRealTime(const char* pRecord, int nCount) {
  if (pRecord == nullptr || nCount < 1 || m_pStock == nullptr) return;
  const short type = m_pStock->m_stockCode.m_marketType;
  const char* quote = pRecord + 32;
  const int cls = MarketCategory(type);
  const bool futures = cls == kMarketFutures || cls == kMarketForeign;
  const int32_t price = ReadAt<int32_t>(quote, 12);
  const uint32_t total = ReadAt<uint32_t>(quote, 16);
  // An index quote holds its rising and falling counts at offset 24, where other quotes hold the
  // buy figure, so an index passes zero for both sides.
  const int32_t buy = IsIndexType(type) ? 0 : ReadAt<int32_t>(quote, 24);
  // Offsets count from the quote, which starts 32 bytes into the record: the sell figure is at
  // record byte 64 for futures and foreign markets and at 96 for the others.
  const int32_t sell = IsIndexType(type) ? 0 : ReadAt<int32_t>(quote, futures ? 32 : 64);
  const int result = m_book.AddRealTime(price, total, buy, sell, IsIndexType(type));
  if (result < 0) return;
  ReorderShown();
  if (result == 1)
    TakeAddedLevels();
  else
    ShowPage(GetPage(m_nCurPage));
}

// Starts from the book's own order and sorts only if a column is chosen. Volumes of 300, 900 and
// 500 sorted downwards give the order 1, 2, 0.
void CGridSpread::ReorderShown() {
  m_order.resize(m_book.levels.size());
  std::iota(m_order.begin(), m_order.end(), 0);
  if (m_nSortColumn < 0 || m_nSortedColumn == 0 || m_order.size() < 2) return;
  std::vector<double> keys(m_order.size());
  // Keys are indexed by level number, not by display position, so they stay valid while m_order is
  // being rearranged.
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = GetSortValue(m_book.levels[i], m_nSortedColumn);
  const bool ascending = m_bSortAscending != 0;
  // The stable sort leaves levels with equal keys in price order, so they do not swap places
  // between pushes.
  std::stable_sort(m_order.begin(), m_order.end(),
                   [&](int a, int b) { return ascending ? keys[(size_t)a] < keys[(size_t)b] : keys[(size_t)a] > keys[(size_t)b]; });
}

double CGridSpread::GetSortValue(const SpreadLevel& level, WORD nColumnID) const {
  switch (nColumnID) {
    case kPrice: return level.lPrice;
    case kVolume: return level.lVolume;
    case kSell: return level.lSellVolume;
    // Without any volume the share is zero, which avoids a division by zero.
    case kShare: return m_book.totalVolume == 0 ? 0.0 : level.lVolume * 100.0 / m_book.totalVolume;
    case kBuy: return level.lBuyVolume;
    default: return 0;
  }
}

void CGridSpread::SortRecords(WORD nColumnID) {
  if (m_book.levels.empty()) return;
  // The column id is remembered so that ReorderShown can repeat the sort after later pushes. An
  // empty book returns before this and keeps the earlier choice.
  m_nSortedColumn = nColumnID;
  ReorderShown();
  CGridTableDetailBase::SortRecords(nColumnID);
}

void CGridSpread::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  // Buy and sell come last and side by side, so the buy bar can end where the sell bar begins.
  for (WORD id : {kPrice, kVolume, kShare, kBuy, kSell}) AddColumn(id);
  // The old bar style bits are cleared before the new one is set, so the styles cannot mix.
  // IsBarColumn tests these bits to decide how a cell is painted.
  for (WORD id : {kBuy, kSell})
    if (CZetTableColProperty* p = jwTableColumnBase::GetByKey(id)) p->m_dwStyle = (p->m_dwStyle & ~kBarStyles) | kBarBesideText;
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

// Sets a cell by column id or by position, and position wins when both options are given. It
// returns the row, or -1 when the column is not found or the text is not accepted.
int CGridSpread::SetCellText(int nRow, int nCol, CString strText, int nOptions, void* pHighlight) {
  if (m_ayColumn.GetSize() == 0) return -1;
  int index = nCol;
  if (!(nOptions & CELL_BY_INDEX) && (nOptions & CELL_BY_ID)) index = FindColumnIndex((WORD)nCol);
  if (index < 0 || index >= m_ayColumn.GetSize()) return -1;
  // Unchanged text counts as success and skips the write.
  if (GetItemText(nRow, index) == strText) return nRow;
  if (!SetItemText(nRow, index, strText, (UINT)(nOptions & CELL_REDRAW), (LPARAM)pHighlight)) return -1;
  return nRow;
}

int CGridSpread::FillRow(int nRow, int nRecord, CKqChildFrame*, long lUnit, int nDecimals, long lPrevClose) {
  const SpreadLevel* level = GetShownLevel(nRecord - m_nFixedRows);
  if (m_pStock == nullptr || level == nullptr) return 0;
  // Volumes are shown in lots of this size. DrawCell divides the bar scale by the lot size too, so
  // numbers and bars stay comparable.
  const long hand = CStockManager::GetStockHand(&m_pStock->m_stockCode, (short)0);
  char text[CPublicData::kLongToStringMax + 8];
  FormatLongText(level->lPrice, lPrevClose, lUnit, nDecimals, text, 0);
  SetCellText(nRow, kPrice, text, kTextOptions, nullptr);
  FormatLongText(level->lVolume, 0, hand, 0, text, 0);
  SetCellText(nRow, kVolume, text, kTextOptions, nullptr);
  const double share = m_book.ShareOf(*level);
  CString s;
  // A negative share leaves the text empty, and PaintCell shows the placeholder instead.
  if (share >= 0) s.Format("%4.2f  ", share);
  SetCellText(nRow, kShare, s, kTextOptions, nullptr);
  FormatLongText(level->lBuyVolume, 0, hand, 0, text, 0);
  SetCellText(nRow, kBuy, text, kTextOptions, nullptr);
  FormatLongText(level->lSellVolume, 0, hand, 0, text, 0);
  SetCellText(nRow, kSell, text, kTextOptions, nullptr);
  return 1;
}

void CGridSpread::SizeBarColumns() {
  constexpr int kFigureGap = 8;
  // Has to run before the loop, which adds the gap on top of the widths left here.
  AutoSizeColumns(TRUE);
  if (m_nCols == 0) return;
  CRect client;
  GetClientRect(&client);
  const int width = (client.right - 2) - client.left;
  int others = 0;
  int bars[2] = {-1, -1};
  for (int c = 0; c < m_nCols; ++c) {
    jwTableColume* column = GetColumnObject(c);
    if (column == nullptr) continue;
    if (column->m_nColumnID == kSell) {
      bars[0] = c;
    } else if (column->m_nColumnID == kBuy) {
      bars[1] = c;
    } else {
      // Right-aligned figures of neighbouring columns would touch without a gap.
      SetColumnWidth(c, GetColumnWidth(c) + kFigureGap);
      others += GetColumnWidth(c);
    }
  }
  // The bar columns split what the others leave: a width of 600 with 240 taken gives 180 each.
  // When nothing is left they keep a width of 1.
  for (int c : bars)
    if (c >= 0) SetColumnWidth(c, std::max((width - others) / 2, 1));
  if (m_dwGridFlags & GVF_ALLOWDRAW) Invalidate(FALSE);
  ResetScrollBars();
}

void CGridSpread::GetLevelExtremes(long& maxSell, long& minSell, long& maxBuy, long& minBuy) const {
  maxSell = minSell = maxBuy = minBuy = 0;
  if (m_book.levels.empty()) return;
  // Starting from the first level keeps the minimum from sticking at zero when the volumes are all
  // larger. An empty book has already returned with four zeros.
  maxSell = minSell = m_book.levels[0].lSellVolume;
  maxBuy = minBuy = m_book.levels[0].lBuyVolume;
  for (const SpreadLevel& l : m_book.levels) {
    maxSell = std::max<long>(maxSell, l.lSellVolume);
    minSell = std::min<long>(minSell, l.lSellVolume);
    maxBuy = std::max<long>(maxBuy, l.lBuyVolume);
    minBuy = std::min<long>(minBuy, l.lBuyVolume);
  }
}
