// The order-book detail: its request by date, the snapshots of the answer and of today's
// pushes, the date commands, the four-line rows and their painting.
#include "tables/detail/GridHisBuySellOrder.h"

#include <evalcore/records.h>

#include "HQTimeMan.h"
#include "KqBase.h"
#include "KqBaseDC.h"
#include "KqBaseMainFrame.h"
#include "KqTools.h"
#include "PublicData.h"
#include "StockManager.h"
#include "dialogs/detail/DlgHisBuySellSetDate.h"
#include "frame/KqChildFrame.h"
#include "net/CommDispatch.h"
#include "pages/cutpage/ViewCutPage.h"
#include "tables/columns/jwTableColume.h"
#include "tables/detail/BookCellPainter.h"
#include "tables/grid/GridPaintParts.h"

// Shows one day's order-book snapshots as rows of four-line cells. RequestData clears the table
// and asks for m_nDate; OnUpdateData replaces m_ayTick with the answer or hands a push to
// AppendSnapshot. FillRow turns a snapshot into lines joined by "\r\n" with a marker character in
// front, and PaintCell passes them to PaintBookCell, which reads those markers. The date, the copy
// of the last request and the record array are the state these steps share.
IMPLEMENT_DYNCREATE(CGridHisBuySellOrder, CGridTrendDetail)

using kr::quote::detail::BookSnapshot;
using kr::quote::detail::ReadAt;

namespace {

constexpr uint16_t kAskBook = 0x0602;
constexpr int kRequestLength = 36;
constexpr int kTextOptions = 5;
constexpr short kVolumeColour = 12;

// The caller's date changes only when the dialog ends with IDOK.
int RunDateDialog(CWnd* pParent, CTime& date) {
  CDlgHisBuySellSetDate dialog(pParent);
  dialog.m_tDate = date;
  const int result = (int)dialog.DoModal();
  if (result == IDOK) date = dialog.m_tDate;
  return result;
}

// 5 March 2024 becomes 20240305, so comparing two such numbers compares the days.
uint32_t DateNumber(const CTime& t) { return (uint32_t)(t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay()); }

}  // namespace

int (*CGridHisBuySellOrder::s_chooseDate)(CWnd*, CTime&) = &RunDateDialog;

BEGIN_MESSAGE_MAP(CGridHisBuySellOrder, CGridTrendDetail)
  KR_MSG_ENTRY(WM_CREATE, c.result = self->OnCreate((LPCREATESTRUCT)c.lParam))
END_MESSAGE_MAP()

CGridHisBuySellOrder::CGridHisBuySellOrder(void*) : CGridTrendDetail(nullptr) {
  m_dwGridFlags |= GVF_AUTOFIT;
  m_nColumnBlocks = 2;
  SetKqHelpID("[买卖盘明细]");
  RegisterNotifyWindow(this);
}

CGridHisBuySellOrder::~CGridHisBuySellOrder() {
  delete[] m_pLastRequest;
  m_pLastRequest = nullptr;
  UnregisterNotifyWindow(this);
  // The call from the destructor reaches this class's own FreeRecords, which deletes the records
  // as the BookSnapshot type they were created with.
  FreeRecords();
}

void CGridHisBuySellOrder::FreeRecords() {
  for (INT_PTR i = m_ayTick.GetSize() - 1; i >= 0; --i) delete static_cast<BookSnapshot*>(m_ayTick[i]);
  m_ayTick.RemoveAll();
}

// A result of 0 means the date is unknown; callers test for it before they treat m_nDate as today.
uint32_t CGridHisBuySellOrder::MarketDate() const {
  if (m_pStock == nullptr) return 0;
  const BourseInfo* info = CStockManager::GetBourseInfo(m_pStock->m_stockCode.m_marketType);
  return info ? info->m_date : 0;
}

int CGridHisBuySellOrder::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CGridTableDetailBase::OnCreate(lpCreateStruct) == -1) return -1;
  int height = 70;
  if (CDC* dc = CWnd::GetDC()) {
    kq::grid::PaletteScope palette;
    CFont* old = palette->bodyFont ? dc->SelectObject(palette->bodyFont) : nullptr;
    // Four text bands plus 2 pixels above and below, matching PaintBookCell: a text height of 14
    // gives 60. The 70 above serves when no DC is available.
    height = 4 * dc->GetTextExtent("A").cy + 4;
    // The palette's font has to be out of the DC before the DC is released.
    if (old) dc->SelectObject(old);
    CWnd::ReleaseDC(dc);
  }
  m_nDefRowHeight = height;
  return 0;
}

BOOL CGridHisBuySellOrder::StartsAtLastRecord(int) { return TRUE; }

void CGridHisBuySellOrder::SetPageInfo(const PageViewInfo* pPage) {
  CGridTableDetailBase::SetPageInfo(pPage);
  if (m_pStock) m_lHand = CStockManager::GetStockHand(&m_pStock->m_stockCode, (short)0);
  // Setting a page always returns the table to the market's current day, whatever day was chosen
  // before.
  m_nDate = MarketDate();
}

void CGridHisBuySellOrder::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  // The columns are fixed: 11082 is the trade and 11083 to 11087 are the five levels. FillRow and
  // GetSortValue rely on the same ids, and strColumnSet does not choose among them.
  for (WORD id = 11082; id <= 11087; ++id) AddColumn(id);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

// Builds the 36-byte request in a new buffer that the caller must release with delete[]. Without
// an instrument, or for a market without a snapshot layout, it returns null and leaves the length
// at 0.
char* CGridHisBuySellOrder::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect, RequestList* pRequests,
                                           LengthList*) {
  if (pLength) *pLength = 0;
  if (m_pStock == nullptr) return nullptr;
  // Only the stock markets have a snapshot layout; futures are asked nothing.
  const int cls = MarketCategory(m_pStock->m_stockCode.m_marketType);
  if (cls != kMarketStock && cls != kMarketHongKong) return nullptr;
  char* buffer = new char[kRequestLength]();
  auto* ask = reinterpret_cast<AskData*>(buffer);
  ask->m_type = kAskBook;
  ask->m_index = (uint8_t)cIndex;
  ask->m_key = GetAskKey();
  ask->m_privateKey = m_pStock->m_stockCode;
  ask->m_count = 0xFFF0;
  ask->m_codes[0] = m_pStock->m_stockCode;
  const uint16_t all = 0xFFFF;
  std::memcpy(buffer + 28, &all, 2);
  // Today is asked for as date 0, any other day by its number. RequestData reads this field back
  // from its kept copy to see which day was asked last.
  const uint32_t date = m_nDate == MarketDate() && m_nDate != 0 ? 0 : m_nDate;
  std::memcpy(buffer + 32, &date, 4);
  if (pLength) *pLength = kRequestLength;
  if (pCollect) pCollect->Add(m_pStock);
  // A caller that only gathers the stocks of the page sends nothing: its index is not ours.
  if (pRequests != nullptr || pCollect == nullptr) SetLastRequestIndex((BYTE)cIndex);
  return buffer;
}

void CGridHisBuySellOrder::RequestData(int, int, int, int) {
  if (m_pStock == nullptr) return;
  const uint32_t today = MarketDate();
  if (m_pLastRequest) {
    const auto* last = reinterpret_cast<const AskData*>(m_pLastRequest);
    const uint32_t lastDate = ReadAt<uint32_t>(m_pLastRequest, 32);
    if (last->m_privateKey.Compare(m_pStock) == 0) {
      // A kept date of 0 meant today, so it is compared with the market's date and not with
      // m_nDate directly.
      if (lastDate == 0 && today != 0 && m_nDate == today) return;
      if (lastDate != 0 && m_nDate == lastDate) return;
    }
  }
  // The old day's records and rows go before the request is sent, so they do not stand under the
  // new caption while the answer is awaited.
  FreeRecords();
  DeleteNonFixedRows();
  m_nSortColumn = -1;
  OnRecordsLoaded();
  const char index = (char)GetPacketIndex(1);
  short length = 0;
  int reserved = 0;
  // With null for both lists, GetRequestData also stores the packet index, which OnUpdateData
  // later compares with the answer's.
  char* request = GetRequestData(&reserved, index, &length, 0, nullptr, nullptr, nullptr);
  if (request && length > 0) {
    if (m_pLastRequest == nullptr) m_pLastRequest = new char[kRequestLength];
    // The kept copy is needed because the request buffer itself is deleted below.
    std::memcpy(m_pLastRequest, request, kRequestLength);
    if (CKqBaseMainFrame* host = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr)
      host->SendData(request, length, 2, 0);
  }
  delete[] request;
  // The test for 0 keeps an unknown date from being titled as today when both values are 0.
  if (m_nDate == today && today != 0)
    m_strCaption = "今日买卖盘明细";
  else
    m_strCaption.Format("%d年%d月%d日买卖盘明细", CHQTimeMan::GetYear(m_nDate), CHQTimeMan::GetMonth(m_nDate),
                        CHQTimeMan::GetDay(m_nDate));
  if (m_pPageView)
    if (CWnd* title = m_pPageView->GetSuperTitleWnd(); title && ::IsWindow(title->m_hWnd)) {
      title->SetWindowText(m_strCaption);
      title->Invalidate(FALSE);
    }
}

void CGridHisBuySellOrder::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (pNotify == nullptr || pNotify->m_lKind != kCommComplete || pNotify->m_pData == nullptr) return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  const int received = (int)pNotify->m_nReceived;
  if (received < (int)sizeof(DataHead) + 4) return;
  auto* head = reinterpret_cast<DataHead*>(const_cast<char*>(data));
  // Pushes are handled first because they do not go through the request index check that answers
  // must pass.
  if (CKqBase::IsEveryTimeData(head, 0)) {
    void* record = nullptr;
    const int n = ReadAt<int32_t>(data, 16);
    if (FindAnswerRecord(head, &record, m_pStock, nullptr) >= 0 && record) AppendSnapshot((const char*)record, n);
    return;
  }
  if (!IsMyAnswer(head) || (int)head->m_index != GetLastRequestIndex() || !IsAnswerForStock(head, m_pStock)) return;
  if (head->m_type != kAskBook && head->m_type != 0x0607) return;
  // The count is cut to what was received: 412 bytes hold (412 - 28) / 96 = 4 snapshots even if
  // the answer claims 1000. With none, the rows already held stay.
  const int n = kr::quote::detail::BookAnswerCount(data, received);
  if (n < 1) return;
  FreeRecords();
  const uint32_t date = ReadAt<uint32_t>(data, 20);
  // The answer's own date becomes the shown day, which decides whether AppendSnapshot accepts
  // pushes; 0 leaves the date as it was.
  if (date != 0) m_nDate = date;
  // The array stays empty but gets a growth step of n, so the first Add makes room for the whole
  // answer.
  m_ayTick.SetSize(0, n);
  for (int i = 0; i < n; ++i) {
    auto* s = new BookSnapshot;
    std::memcpy(s, data + 28 + 96 * i, sizeof *s);
    m_ayTick.Add(s);
  }
  if (!LaysOutRecords()) OnRecordsLoaded();
}

void CGridHisBuySellOrder::AppendSnapshot(const char* pRecord, int nCount) {
  if (pRecord == nullptr || m_pStock == nullptr || nCount <= 0 || ReadAt<uint32_t>(pRecord, 8 + 4) == 0) {
    CKqTools::WriteError("模块：Quoteboard  文件：quote/src/tables/detail/GridHisBuySellOrder 行：533 \r\n\t\t\t描述："
                         "历史买卖盘收到错误的主推实时数据包");
    return;
  }
  // Only the stock layout has the five levels where they are read here.
  if (MarketCategory(m_pStock->m_stockCode.m_marketType) != kMarketStock) return;
  const uint32_t today = MarketDate();
  // Pushes belong to today, so they are dropped while another day is shown or the market's date is
  // unknown.
  if (today == 0 || m_nDate != today) return;
  const char* quote = pRecord + 32;
  BookSnapshot s{};
  s.nTime = (int16_t)ReadAt<uint16_t>(pRecord, 8);
  s.lPrevClose = m_pStock->m_prevClose;
  s.nHand = (int16_t)ReadAt<int32_t>(quote, 104);
  s.lTotal = ReadAt<uint32_t>(quote, 16);
  s.lPrice = ReadAt<int32_t>(quote, 12);
  // Each level is a price and a volume of 4 bytes each: the buy levels fill offsets 24 to 63 of
  // the quote, the sell levels 64 to 103.
  for (int k = 0; k < 5; ++k) {
    s.buy[k].lPrice = ReadAt<int32_t>(quote, 24 + 8 * k);
    s.buy[k].lVolume = ReadAt<uint32_t>(quote, 28 + 8 * k);
    s.sell[k].lPrice = ReadAt<int32_t>(quote, 64 + 8 * k);
    s.sell[k].lVolume = ReadAt<uint32_t>(quote, 68 + 8 * k);
  }
  // A push that changes nothing shown here adds no row. Comparing the raw bytes works because the
  // struct is packed and has no padding.
  if (m_ayTick.GetSize() > 0 && std::memcmp(m_ayTick[m_ayTick.GetSize() - 1], &s, sizeof s) == 0) return;
  m_ayTick.Add(new BookSnapshot(s));
  if (GetActiveChildFrame() == nullptr && m_nPageCount > 0) {
    AppendDataRows(1);
    return;
  }
  ShowAppendedRecord((int)m_ayTick.GetSize());
}

void CGridHisBuySellOrder::OnHostCommand(UINT nCommand) {
  if (nCommand != kChooseDate && nCommand != kPreviousDay && nCommand != kNextDay) return;
  CTime d = CKqTools::LongToDate((long)m_nDate, 0);
  // A day number that gives no valid time ends the command, so there is no date to step from.
  if (d.GetTime() <= 0) return;
  if (nCommand == kChooseDate) {
    CTime chosen = d;
    if (s_chooseDate == nullptr || s_chooseDate(this, chosen) != IDOK || DateNumber(chosen) == DateNumber(d)) return;
    d = chosen;
  } else {
    // Steps one calendar day, across month ends and without skipping days that have no trading.
    d += CTimeSpan(nCommand == kPreviousDay ? -1 : 1, 0, 0, 0);
  }
  const uint32_t date = DateNumber(d);
  const uint32_t today = MarketDate();
  // Days after the market's date are refused; when that date is unknown, no limit applies.
  if (today != 0 && date > today) return;
  // The date must be stored first, since RequestData takes the day from m_nDate.
  m_nDate = date;
  RequestData(0, 0, 0, 0);
}

int CGridHisBuySellOrder::FillRow(int nRow, int nRecord, CKqChildFrame*, long lUnit, int nDecimals, long) {
  // n counts records from 1: with one fixed row, nRecord 1 gives n = 1 and reads m_ayTick[0].
  // Numbers outside the array return 0.
  const int n = nRecord - m_nFixedRows + 1;
  if (m_pStock == nullptr || n <= 0 || n > m_ayTick.GetSize()) return 0;
  const int cls = MarketCategory(m_pStock->m_stockCode.m_marketType);
  if (cls != kMarketStock && cls != kMarketHongKong) return 1;
  const BookSnapshot& r = *static_cast<BookSnapshot*>(m_ayTick[n - 1]);
  const BookSnapshot* p = n >= 2 ? static_cast<BookSnapshot*>(m_ayTick[n - 2]) : nullptr;
  const long hand = r.nHand == 0 ? 100 : r.nHand;
  char text[CPublicData::kLongToStringMax + 8];
  // Both lambdas write into the same buffer, so each returns a CString copy before the next call
  // overwrites it.
  auto price = [&](int32_t v) {
    FormatLongText(v, r.lPrevClose, lUnit, nDecimals, text, 0);
    return CString(text);
  };
  auto volume = [&](uint32_t v) {
    FormatUnsignedText(v, 0, hand, 0, text, 0);
    // '?' takes the place of the first character so that BookLineColour picks the volume colour;
    // an empty result or the placeholder text is left alone.
    if (text[0] != '\0' && CString(text) != CPublicData::ZetGetszEmptyText()) text[0] = '?';
    return CString(text);
  };
  CString time;
  short firstLength = 0, openMinute = 0, endMinute = 0;
  if (GetTradingWindow(m_pStock, &firstLength, &openMinute, &endMinute, nullptr, nullptr)) {
    char clock[16];
    const StockType* kind = CStockManager::GetStockType(m_pStock->m_stockCode.m_marketType);
    const int secondOpen = kind ? kind->m_periods[1].m_nOpenTime + 1 : 0;
    FormatTradeMinute(clock, r.nTime, firstLength, secondOpen, openMinute);
    time.Format("%s", clock);
  } else {
    const int m = CStockManager::GetBourseMinute(m_pStock->m_stockCode.m_marketType, r.nTime, nullptr);
    // The minute of the day is split into a clock time: 570 gives 09:30.
    time.Format("%02d:%02d", m / 60, m % 60);
  }
  // lTotal is the running total, so the row shows its growth: 1500 after 1200 gives 300, and the
  // first record shows its whole total. A price equal to the best buy price is marked '-' as a
  // sale, any other '+' as a purchase.
  const CString trade = time + "\r\n" + price(r.lPrice) + "\r\n" + volume(p ? r.lTotal - p->lTotal : r.lTotal) +
                        "\r\n" + (r.lPrice == r.buy[0].lPrice ? "-卖" : "+买");
  int row = nRow;
  // A negative result means the row is not there yet; it is then inserted, and the level cells go
  // to the row number InsertRow returns.
  if (SetCellText(row, 11082, trade, kTextOptions, nullptr) < 0) {
    row = InsertRow(trade, -1);
    if (row < 0) return 1;
  }
  for (int k = 0; k < 5; ++k) {
    const CString cell = price(r.sell[k].lPrice) + "\r\n" + volume(r.sell[k].lVolume) + "\r\n" +
                         price(r.buy[k].lPrice) + "\r\n" + volume(r.buy[k].lVolume);
    SetCellText(row, (WORD)(11083 + k), cell, kTextOptions, nullptr);
  }
  return 1;
}

double CGridHisBuySellOrder::GetSortValue(const void* pRecord, const void*, WORD nColumnID) {
  const auto* s = static_cast<const BookSnapshot*>(pRecord);
  if (s == nullptr) return 0;
  if (nColumnID == 11082) return s->nTime;
  // A level column sorts by its sell price alone, so 11085 uses sell[2]; its volumes and buy price
  // play no part.
  if (nColumnID >= 11083 && nColumnID <= 11087) return s->sell[nColumnID - 11083].lPrice;
  return 0;
}

void CGridHisBuySellOrder::OnRButtonUp(UINT nFlags, CPoint point) {
  if (m_pPageView && ::IsWindow(m_pPageView->GetSafeHwnd())) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    m_pPageView->ShowBlockMenu(0, cursor.x, cursor.y);
    return;
  }
  CKqGridTable::OnRButtonUp(nFlags, point);
}

void CGridHisBuySellOrder::OnLButtonDblClk(UINT, CPoint) { CancelSort(); }

BOOL CGridHisBuySellOrder::DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode,
                                         jwTableColume* pColumn, UINT* pFormat, CFont* pFont, CFont* pFloatFont) {
  // Data cells in fixed columns also hold four lines, so they take the PaintCell route; heading
  // rows and custom headings keep the parent's drawing.
  if (nRow >= m_nFixedRows && !IsCustomHeading()) {
    UINT mask = 0x7B;
    GRID_ITEM item;
    item.row = nRow;
    item.col = nCol;
    // The item points at a local mask, so it must not be kept beyond this call.
    item.m_pMask = &mask;
    jwTableColume* column = pColumn ? pColumn : GetColumnObject(nCol);
    UINT* format = pFormat ? pFormat : (column ? &column->GetCellFormat() : nullptr);
    const BOOL filled = column ? GetItemFromColumn(&item, column, format) : GetItem(&item);
    if (!filled) return FALSE;
    return PaintCell(pDC, nRow, nCol, rect, bErase, nMode, column, format, pFont, pFloatFont, &item, nullptr);
  }
  return CGridTrendDetail::DrawFixedCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont);
}

BOOL CGridHisBuySellOrder::PaintCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL, UINT, jwTableColume* pColumn,
                                     UINT* pFormat, CFont* pFont, CFont*, GRID_ITEM* pItem, GridColorPair*) {
  if (pDC == nullptr || pItem == nullptr) return FALSE;
  kq::grid::PaletteScope palette;
  kr::quote::detail::BookCellLook look;
  look.rise = palette->rise;
  look.fall = palette->fall;
  look.level = palette->flat;
  CPublicData* data = GetZetPublicData();
  ColorProperty* volume = data ? data->GetColorEntry(kVolumeColour) : nullptr;
  look.volume = volume ? volume->m_lColor : RGB(0, 196, 196);
  // The trade column is a fixed one, whose cells carry the fixed text colour: its lines are
  // coloured by their markers as the levels are.
  look.own = nCol < m_nFixedCols ? CLR_DEFAULT : pItem->TextColor();
  look.background = (pItem->m_nState & GVIS_ROWFOCUS) ? palette->highlightBack : palette->background;
  // Without a column the flags are 0: markers still choose the colours but are drawn as part of
  // the text.
  look.colFlags = pColumn && pColumn->m_pMask ? *pColumn->m_pMask : 0;
  look.format = pFormat ? *pFormat : pItem->Format();
  CFont* font = pFont ? pFont : GetCellFont(nRow, nCol);
  // PaintBookCell measures its band with the DC's current font, so the cell's font has to be
  // selected before the call and the old one put back after it.
  CFont* old = font ? pDC->SelectObject(font) : nullptr;
  CFont* floatFont = data && font ? data->CreateFloatFont((HFONT)font->GetSafeHandle()) : nullptr;
  kr::quote::detail::PaintBookCell(pDC, rect, pItem->m_strText, look, floatFont);
  if (old) pDC->SelectObject(old);
  return TRUE;
}
