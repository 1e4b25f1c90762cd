// The order book beside a chart: its columns, its request, the history answers of the three
// families, the live rows from pushes and the four-line cells.
#include "tables/right/GridBuySellOrder.h"

#include <evalcore/records.h>

#include "KqBase.h"
#include "KqTools.h"
#include "PublicData.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "pages/right/DefRightBase.h"
#include "tables/columns/jwTableColume.h"
#include "tables/detail/BookCellPainter.h"
#include "tables/grid/GridPaintParts.h"
#include "tables/quote/QuoteRecordWalk.h"
#include "tables/right/BuySellOrderRecords.h"

// Fills a six-column grid from book history answers and quote pushes. GetRequestData remembers the
// instrument in m_LastStock and clears the rows, and OnUpdateData lets a history answer through
// only for that instrument, handing it to one of three family handlers that replace the rows. A
// push goes to OnAutoPushData instead, which adds one row or recycles the oldest at the cap.
// PaintCell measures the text and writes m_nDefRowHeight, from which the next request works out
// how many records to ask for.
IMPLEMENT_DYNCREATE(CGridBuySellOrder, CGridRightBase)

namespace right = kr::quote::right;

namespace {

constexpr int kRequestLength = 36;
constexpr int kByIndex = 9;  // the column argument is an index; no change highlight
constexpr short kVolumeColour = 12;
constexpr WORD kFirstColumn = 11082;

// The request type of the instrument's family; 0 for a family without an order book.
uint16_t BookTypeOf(short marketType) {
  // Only the top four bits of the category choose the family, so subdivisions inside a family
  // share one request type.
  switch (MarketCategory(marketType) & 0xF000) {
    case kMarketStock: return right::kBookStock;
    case kMarketForeign:
    case kMarketFutures: return right::kBookFutures;
    case kMarketHongKong: return right::kBookHK;
    default: return 0;
  }
}

// The previous close and the five-day volume count as well as the code, so the same code with new
// base figures is treated as a different instrument and is asked for again.
bool SameStock(const StockUserInfo& a, const StockUserInfo& b) {
  return std::memcmp(&a.m_stockCode, &b.m_stockCode, sizeof a.m_stockCode) == 0 &&
         std::memcmp(a.m_stockName, b.m_stockName, sizeof a.m_stockName) == 0 &&
         std::memcmp(a.m_pinyinCode, b.m_pinyinCode, sizeof a.m_pinyinCode) == 0 && a.m_prevClose == b.m_prevClose &&
         a.m_fiveDayVolume == b.m_fiveDayVolume;
}

// The price unit, decimals, reference and trading clock of the instrument.
right::BookFormat FormatOf(StockUserInfo* pStock, long lHand) {
  right::BookFormat f;
  f.lUnit = CStockManager::GetStockPriceUnit(&pStock->m_stockCode);
  // The unit and the hand are held at 1 or more, whatever the stock manager returns.
  if (f.lUnit < 1) f.lUnit = 1;
  f.nDecimals = CStockManager::GetStockPriceDecimal(&pStock->m_stockCode);
  f.lPrevClose = pStock->m_prevClose;
  f.lHand = lHand < 1 ? 1 : lHand;
  short endMinute = 0;
  if (GetTradingWindow(pStock, &f.nFirstLength, &f.nOpenMinute, &endMinute, nullptr, nullptr)) {
    const StockType* kind = CStockManager::GetStockType(pStock->m_stockCode.m_marketType);
    // The second session is taken one minute after its opening time, so an opening time of 780
    // gives 781. An unknown market type gives 0. bClock is set only when a trading window was
    // found.
    f.nSecondOpen = kind ? (short)(kind->m_periods[1].m_nOpenTime + 1) : 0;
    f.bClock = true;
  }
  return f;
}

void ReportEmpty(const char* what, int line) {
  CString text;
  // The text names the line before the packet, so the arguments run in the opposite order to the
  // parameters.
  text.Format("模块：Quoteboard  文件：quote/src/tables/right/GridBuySellOrder 行：%d \r\n\t\t\t描述：右小图\"盘\"收到不合法的%s数据包",
              line, what);
  CKqTools::WriteError(text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CGridBuySellOrder, CGridRightBase)
END_MESSAGE_MAP()

CGridBuySellOrder::CGridBuySellOrder() {
  // These are exactly the fields SameStock compares. They start from known values because
  // OnUpdateData may also check the code before any request was made.
  std::memset(&m_LastStock.m_stockCode, 0, sizeof m_LastStock.m_stockCode);
  std::memset(m_LastStock.m_stockName, 0, sizeof m_LastStock.m_stockName);
  std::memset(m_LastStock.m_pinyinCode, 0, sizeof m_LastStock.m_pinyinCode);
  m_LastStock.m_prevClose = 0;
  m_LastStock.m_fiveDayVolume = 0;
  SetKqHelpID("[个股-右小图盘]");
  RegisterNotifyWindow(this);
}

CGridBuySellOrder::~CGridBuySellOrder() { UnregisterNotifyWindow(this); }

int CGridBuySellOrder::Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle) {
  const int made = CKqGridCtrl::Create(rect, pParent, nID, dwStyle);
  if (!made) return 0;
  // This height holds until PaintCell has measured real text; GetRequestData divides by it before
  // then.
  m_nDefRowHeight = kDefaultRowHeight;
  SetFixedRowCount(0);
  return made;
}

DWORD CGridBuySellOrder::GetGridLineSetting() { return GVF_LINES_HORZ; }

// Only the parent panel is asked, and the result is null when it is another kind of window or has
// no stock. Callers bring their own fallback: GetRequestData takes the first collected stock,
// OnUpdateData the current one for pushes.
StockUserInfo* CGridBuySellOrder::HostStock() {
  if (auto* panel = dynamic_cast<CDefRightBase*>(GetParent()))
    if (StockUserInfo* stock = panel->GetStock()) return stock;
  return nullptr;
}

void CGridBuySellOrder::OnColumnsChanged(CString strColumnSet) {
  // The columns are fixed: ids 11082 to 11087 are added whatever set is named, and the name only
  // goes on to the base class.
  RemoveColumns(-1, -1);
  for (WORD id = kFirstColumn; id < kFirstColumn + 6; ++id) AddColumn(id);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

void CGridBuySellOrder::OnSize(UINT nType, int cx, int cy) {
  CGridRightBase::OnSize(nType, cx, cy);
  FitColumns();
}

void CGridBuySellOrder::FitColumns() {
  const int cols = GetColumnCount();
  if (!::IsWindow(m_hWnd) || cols < 1) return;
  CRect rc;
  GetClientRect(&rc);
  if (rc.Width() <= 0) return;
  const int each = rc.Width() / cols;
  // The last column takes the remainder of the division, so no strip stays uncovered: 200 pixels
  // over six columns give five of 33 and one of 35.
  for (int c = 0; c < cols; ++c) SetColumnWidth(c, c + 1 < cols ? each : rc.Width() - each * (cols - 1));
}

CFont* CGridBuySellOrder::BookFont(int nRow, int nCol) {
  CFont* font = GetCellFont(nRow, nCol);
  if (!font || !::IsWindow(m_hWnd) || GetColumnCount() < 1) return font;
  // Column 0 stands for all of them, since FitColumns makes the widths equal but for the last
  // one's remainder.
  const int width = GetColumnWidth(0);
  if (width == m_nNarrowFor && m_narrowFont.GetSafeHandle()) return &m_narrowFont;
  // m_nNarrowFor holds two kinds of answer. A plain width means m_narrowFont was made for it;
  // -width - 2 means the grid's own font fits. Width 60 is stored as -62, and -(-62) - 2 gives 60
  // again. The initial -1 matches no real width, so the first call measures.
  if (width == -m_nNarrowFor - 2) return font;
  CClientDC dc(this);
  CFont* old = dc.SelectObject(font);
  const int needed = dc.GetTextExtent("88888").cx + 6;
  dc.SelectObject(old);
  if (needed <= width || width <= 0) {
    m_nNarrowFor = -width - 2;  // remembered as fitting
    return font;
  }
  LOGFONT lf{};
  font->GetLogFont(&lf);
  // LOGFONT heights may be negative, so the scaling works on the magnitude and the sign is put
  // back afterwards. With height 18 and 42 pixels needed, a 36-pixel column gives 18 * 30 / 36 =
  // 15, while a 20-pixel one would give 7 and is held at the floor of 12.
  const int height = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  // Narrower in proportion, but never below two thirds of the grid's font.
  const int scaled = std::max(height * 2 / 3, height * std::max(1, width - 6) / std::max(1, needed - 6));
  lf.lfHeight = lf.lfHeight < 0 ? -scaled : scaled;
  lf.lfWidth = 0;
  // A CFont must give up its old handle before it can take a new one. If creation fails, the
  // handle stays empty and m_nNarrowFor is left alone, so the next call tries again.
  m_narrowFont.DeleteObject();
  if (!m_narrowFont.CreateFontIndirect(&lf)) return font;
  m_nNarrowFor = width;
  return &m_narrowFont;
}

// Returns a new[] buffer of 36 bytes, or null with a length of 0 when there is nothing to send: no
// stock, a family without a book, or an instrument already shown.
char* CGridBuySellOrder::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect, RequestList*,
                                        LengthList*) {
  if (pLength) *pLength = 0;
  StockUserInfo* stock = HostStock();
  if (stock == nullptr && pCollect && pCollect->GetSize() > 0) stock = pCollect->GetAt(0);
  if (stock == nullptr) return nullptr;
  const uint16_t type = BookTypeOf(stock->m_stockCode.m_marketType);
  if (type == 0) return nullptr;
  if (DataRows() > 0 && SameStock(*stock, m_LastStock)) {
    // The same instrument again keeps its rows and their live additions.
    ShowLastRow();
    Refresh();
    return nullptr;
  }
  // OnUpdateData checks answers against this copy, so it must be set before the request leaves.
  // Since the rows are cleared too, asking again before the answer arrives sends the request
  // again.
  m_LastStock = *stock;
  DeleteNonFixedRows();
  // The futures holding runs on from record to record, and the former instrument's value must not
  // enter the new one's first row.
  m_lLastHolding = 0;
  // The parentheses zero the buffer, so bytes not written below go out as zero.
  char* buffer = new char[kRequestLength]();
  auto* ask = reinterpret_cast<AskData*>(buffer);
  ask->m_type = type;
  ask->m_index = (uint8_t)cIndex;
  ask->m_key = GetAskKey();
  ask->m_privateKey = stock->m_stockCode;
  ask->m_count = 2;
  ask->m_codes[0] = stock->m_stockCode;
  int wanted = 5;
  if (::IsWindow(m_hWnd) && m_nDefRowHeight > 0) {
    CRect area;
    GetClientRect(&area);
    // One row more than fits whole, and at least 5: a height of 860 with 86-pixel rows asks for
    // 11, a height of 300 asks for 5 rather than 4.
    wanted = std::max(5, area.Height() / m_nDefRowHeight + 1);
  }
  // The count travels in two signed bytes, hence the limit of 0x7FFF.
  const int16_t first = 0, count = (int16_t)std::min(wanted, 0x7FFF);
  std::memcpy(buffer + 28, &first, 2);
  std::memcpy(buffer + 30, &count, 2);
  SetLastRequestIndex((uint8_t)cIndex);
  if (pLength) *pLength = kRequestLength;
  return buffer;
}

void CGridBuySellOrder::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr) return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  // The smaller of the bytes received and the announced total is used; a total of 0 says nothing
  // and leaves the received count.
  const int received = (int)std::min<DWORD>(pNotify->m_nReceived, pNotify->m_nTotal ? pNotify->m_nTotal : pNotify->m_nReceived);
  if (received < (int)sizeof(DataHead)) return;
  auto* head = reinterpret_cast<DataHead*>(const_cast<char*>(data));
  if (CKqBase::IsEveryTimeData(head, 0)) {
    // Pushed records begin at byte 20 and their count sits at byte 16, so a shorter packet cannot
    // even give the count.
    if (received < 20) return;
    StockUserInfo* stock = HostStock();
    if (stock == nullptr) stock = GetCurrentStock();
    if (stock == nullptr) return;
    // The push's records walked inside the bytes received; the first of the instrument.
    const char* found = nullptr;
    int size = 0;
    kq::quote::WalkQuoteRecords(head, data + 20, right::FieldAt<int32_t>(data, received, 16), data + received,
                                [&](const char* p) {
                                  // Returning true moves the walk to the next record; false ends
                                  // it at the first match.
                                  if (!ZetCompareCode(reinterpret_cast<const CodeInfo*>(p), &stock->m_stockCode))
                                    return true;
                                  found = p;
                                  size = kq::quote::QuoteRecordSize(p, head);
                                  return false;
                                });
    if (found == nullptr) return;
    // OnAutoPushData's inherited signature has no room for a record size, so it travels in this
    // member, which is set only for the length of the call.
    m_nPushSize = size;
    OnAutoPushData(head, found, 1);
    m_nPushSize = 0;
    return;
  }
  // The panel's request may be built before the page's batch gives it its packet index
  // (255 then): the answer is the latest when it is for the stock asked last.
  if (!IsMyAnswer(head) || !ZetCompareCode(&head->m_privateKey.m_code, &m_LastStock.m_stockCode)) return;
  const int mine = GetLastRequestIndex();
  if (mine != 0xFF && (int)head->m_index != mine) return;
  int recordSize = 0;
  const int n = right::BookAnswerRecords(data, received, &recordSize);
  if (n < 1) return;
  const char* records = data + right::kBookRecordsAt;
  switch (head->m_type) {
    case right::kBookStock: OnBuySellOrderData(records, n); break;
    case right::kBookHK: OnHKBuySellOrderData(records, n); break;
    case right::kBookFutures: OnFuturesBuySellOrderData(records, n); break;
    default: break;
  }
}

void CGridBuySellOrder::OnBuySellOrderData(const char* pRecords, int nCount) {
  // A null pointer is logged and leaves the present rows alone; so do a missing stock and an empty
  // answer in the check that follows.
  if (pRecords == nullptr) return ReportEmpty("BuySellOrderData", __LINE__);
  StockUserInfo* stock = HostStock();
  if (stock == nullptr || nCount < 1) return;
  DeleteNonFixedRows();
  // One hand, taken with a field of the first record, serves the whole answer.
  const long hand = CStockManager::GetStockHand(&stock->m_stockCode, right::FieldAt<int16_t>(pRecords, 4, 2));
  const right::BookFormat f = FormatOf(stock, hand);
  for (int i = 0; i < nCount; ++i) {
    const char* rec = pRecords + (size_t)right::kStockBookSize * i;
    const right::BookRow row = right::StockBookRow(rec, i > 0 ? rec - right::kStockBookSize : nullptr);
    // With 5200 records the first 200 are skipped and 5000 become rows; below the cap the
    // difference is negative or zero and nothing is skipped. Each row is worked out with the
    // record before it, so the first one shown still has its predecessor.
    if (i < nCount - kMaxRows) continue;  // the newest rows only
    if (!AppendBookRow(row, f)) break;
  }
  ShowLastRow();
  Invalidate(FALSE);
}

void CGridBuySellOrder::OnHKBuySellOrderData(const char* pRecords, int nCount) {
  if (pRecords == nullptr) return ReportEmpty("HKBuySellOrderData", __LINE__);
  StockUserInfo* stock = HostStock();
  if (stock == nullptr || nCount < 1) return;
  DeleteNonFixedRows();
  const long hand = CStockManager::GetStockHand(&stock->m_stockCode, right::FieldAt<int16_t>(pRecords, 4, 2));
  const right::BookFormat f = FormatOf(stock, hand);
  for (int i = 0; i < nCount; ++i) {
    const char* rec = pRecords + (size_t)right::kHKBookSize * i;
    // Unlike the stock records, these also need the price unit and the market type to be turned
    // into a row.
    const right::BookRow row =
        right::HKBookRow(rec, i > 0 ? rec - right::kHKBookSize : nullptr, f.lUnit, stock->m_stockCode.m_marketType);
    if (i < nCount - kMaxRows) continue;  // the newest rows only
    if (!AppendBookRow(row, f)) break;
  }
  ShowLastRow();
  Invalidate(FALSE);
}

void CGridBuySellOrder::OnFuturesBuySellOrderData(const char* pRecords, int nCount) {
  if (pRecords == nullptr) return ReportEmpty("FuturesBuySellOrderData", __LINE__);
  StockUserInfo* stock = HostStock();
  if (stock == nullptr || nCount < 1) return;
  DeleteNonFixedRows();
  // Futures volumes are counted singly, so the hand is 1.
  const right::BookFormat f = FormatOf(stock, 1);
  int32_t holding = m_lLastHolding;
  for (int i = 0; i < nCount; ++i) {
    const char* rec = pRecords + (size_t)right::kFuturesBookSize * i;
    const right::BookRow row = right::FuturesBookRow(rec, i > 0 ? rec - right::kFuturesBookSize : nullptr, holding);
    // The skip comes after the conversion on purpose: the holding has to pass through the skipped
    // records as well, or the first row shown would start from the wrong one.
    if (i < nCount - kMaxRows) continue;  // the newest rows only
    if (!AppendBookRow(row, f)) break;
  }
  // The final holding is kept as the starting point for the first push.
  m_lLastHolding = holding;
  ShowLastRow();
  Invalidate(FALSE);
}

void CGridBuySellOrder::OnAutoPushData(DataHead*, const char* pRecords, int nCount) {
  if (pRecords == nullptr || nCount < 1) return;
  // The record's size bounds the field reads below; it is valid only while OnUpdateData is making
  // the call.
  const int size = m_nPushSize;
  if (right::FieldAt<uint32_t>(pRecords, size, 12) == 0) return;
  StockUserInfo* stock = HostStock();
  if (stock == nullptr) return;
  const short market = stock->m_stockCode.m_marketType;
  const uint16_t family = BookTypeOf(market);
  if (family == 0) return;
  right::BookRow row;
  long hand = 1;
  // Worked on as a copy: a push dropped further down leaves m_lLastHolding as it was.
  int32_t holding = m_lLastHolding;
  if (family == right::kBookStock) {
    // The pointer into the record is passed only when the record reaches past byte 32.
    hand = CStockManager::GetStockHand(&stock->m_stockCode, size > 32 ? pRecords + 32 : nullptr);
    row = right::StockPushRow(pRecords, size);
  } else if (family == right::kBookHK) {
    const int32_t lot = right::FieldAt<int32_t>(pRecords, size, 136);
    // A positive lot size in the push is handed to the stock manager; zero or less leaves its
    // value unchanged.
    if (lot > 0) CStockManager::SetHKHand(&stock->m_stockCode, lot);
    row = right::HKPushRow(pRecords, size, std::max(1L, CStockManager::GetStockPriceUnit(&stock->m_stockCode)), market);
  } else {
    row = right::FuturesPushRow(pRecords, size, holding);
  }
  const right::BookFormat f = FormatOf(stock, hand);
  const CString trade = right::BookTradeText(row, f);
  // Only the trade text is compared, so a push that changes nothing but the levels adds no row.
  if (DataRows() > 0 && GetItemText(GetRowCount() - 1, 0) == trade) return;
  // The stock may stay all day: at the cap the oldest row is taken for the newest.
  const int at = DataRows() >= kMaxRows ? RecycleOldestRow() : InsertRow(trade, -1);
  if (at < 0) return;
  // A recycled row still shows its old trade, so the first cell is written here even though
  // InsertRow already set it for a new row.
  SetItemText(at, 0, trade);
  // Hong Kong and futures pushes carry their volumes in lots already.
  right::BookFormat levels = f;
  if (family != right::kBookStock) levels.lHand = 1;
  for (int k = 1; k <= 5; ++k) SetCellText(at, k, right::BookLevelText(row, levels, k), kByIndex, nullptr);
  if (family == right::kBookFutures) m_lLastHolding = holding;
  ShowLastRow();
  Refresh();
}

bool CGridBuySellOrder::AppendBookRow(const right::BookRow& row, const right::BookFormat& f) {
  // InsertRow's text becomes column 0; the five levels then fill columns 1 to 5 by index.
  const int at = InsertRow(right::BookTradeText(row, f), -1);
  if (at < 0) return false;
  for (int k = 1; k <= 5; ++k) SetCellText(at, k, right::BookLevelText(row, f, k), kByIndex, nullptr);
  return true;
}

void CGridBuySellOrder::ShowLastRow() {
  if (DataRows() < 1 || !::IsWindow(m_hWnd)) return;
  // Straight to the end: scrolling there line by line would move the picture once a line.
  if (GetScrollPos32(SB_VERT) < m_nVScrollMax) OnVScroll(SB_BOTTOM, 0, nullptr);
}

// Needs at least one data row and a grid outside virtual mode, otherwise -1. The caller must
// overwrite all six cells, since the moved row keeps its old texts.
int CGridBuySellOrder::RecycleOldestRow() {
  const int first = m_nFixedRows;
  if (DataRows() < 1 || m_bVirtualMode) return -1;
  // The row count stays, so the scroll range does too: the oldest row's cells move to the
  // end and take the new trade's texts.
  const CCellID focus = m_idCurrentCell;
  ResetSelectedRange();
  // The row object itself is moved, neither freed nor copied. Its height moves in the parallel
  // array in the same way; changing one array alone would pair rows with the wrong heights.
  GRID_ROW* row = m_RowData[first];
  const UINT height = m_arRowHeights[first];
  m_RowData.RemoveAt(first);
  m_RowData.Add(row);
  m_arRowHeights.RemoveAt(first);
  m_arRowHeights.Add(height);
  // The focus stays on its trade: row 7 becomes row 6, and a focus on the recycled row is cleared.
  if (focus.row == first)
    SetFocusCell(-1, -1);
  else if (focus.row > first)
    SetFocusCell(focus.row - 1, focus.col);
  return GetRowCount() - 1;
}

void CGridBuySellOrder::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (CWnd* panel = GetParent()) {
    // The point is relative to this grid, so it goes through screen coordinates into the panel's
    // before being passed on.
    CPoint at = point;
    ClientToScreen(&at);
    panel->ScreenToClient(&at);
    panel->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(at.x, at.y));
  }
  if (CKqChildFrame* frame = GetActiveChildFrame()) frame->SendMessage(WM_COMMAND, kDetailCommand, 0);
}

// Both right-button handlers are empty and do not call the base class, so its right-click handling
// does not run here.
void CGridBuySellOrder::OnRButtonDown(UINT, CPoint) {}

void CGridBuySellOrder::OnRButtonUp(UINT, CPoint) {}

BOOL CGridBuySellOrder::PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL, UINT, jwTableColume* pColumn,
                                  UINT* pFormat, CFont* pFont, CFont* pFloatFont, GRID_ITEM* pItem, GridColorPair*) {
  if (pDC == nullptr || pItem == nullptr) return FALSE;
  kq::grid::PaletteScope palette;
  kr::quote::detail::BookCellLook look;
  look.printing = pDC->IsPrinting() != FALSE;
  look.rise = palette->rise;
  look.fall = palette->fall;
  look.level = palette->flat;
  CPublicData* data = GetZetPublicData();
  ColorProperty* volume = data ? data->GetColorEntry(kVolumeColour) : nullptr;
  look.volume = volume ? volume->m_lColor : RGB(0, 196, 196);
  const bool selected = (pItem->m_nState & (GVIS_SELECTED | GVIS_ROWFOCUS)) != 0;
  // A printed cell keeps the plain background even when it is selected on screen.
  look.background = selected && !look.printing ? palette->highlightBack : palette->background;
  look.colFlags = pColumn && pColumn->m_pMask ? *pColumn->m_pMask : 0;
  look.format = pFormat ? *pFormat : pItem->Format();
  // Printing uses the font handed in, as BookFont measures for the window's columns.
  CFont* font = look.printing && pFont ? pFont : BookFont(nRow, nCol);
  if (!font) font = pFont;
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  CFont* floatFont = pFloatFont;
  // A float font is fetched only when the caller gave none and the column carries the 0x400 flag.
  if (!floatFont && data && font && (look.colFlags & 0x400)) floatFont = data->CreateFloatFont((HFONT)font->GetSafeHandle());
  // The grid line under the row stays free of the fill.
  CRect cell = rect;
  --cell.bottom;
  kr::quote::detail::PaintBookCell(pDC, cell, pItem->m_strText, look, floatFont);
  if (!look.printing && m_idCurrentCell.row == nRow && m_idCurrentCell.col == nCol) {
    CBrush black(RGB(0, 0, 0));
    pDC->FrameRect(&cell, &black);
  }
  // Measured while the cell's font is still selected; after the next line the height would be
  // another font's.
  const int band = pDC->GetTextExtent("A").cy;
  if (old) pDC->SelectObject(old);
  // Four lines of text and their margins set the row's height, for every row after it too.
  CString text = pItem->m_strText.IsEmpty() ? CPublicData::ZetGetszEmptyText() : pItem->m_strText;
  int count = 1;
  for (int at = text.Find("\r\n"); at >= 0; at = text.Find("\r\n", at + 2)) ++count;
  // Three line breaks make four lines, so a 16-pixel font gives 4 * 16 + 4 = 68.
  const int wanted = count * band + 4;
  // The repaint is asked for only when the height really changes. Invalidating on every paint
  // would keep the grid painting without end.
  if (!look.printing && nRow >= 0 && GetRowHeight(nRow) != wanted) {
    SetRowHeight(nRow, wanted);
    m_nDefRowHeight = wanted;
    Invalidate(FALSE);
  }
  return TRUE;
}
