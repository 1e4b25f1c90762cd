// The big-order table: its request, the market's big trades of today, the pushed ones, the
// one-shot refresh and the row activation.
#include "tables/right/GridMassData.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <ZetMenu.h>

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "StockManager.h"
#include "frame/KqChildFrame.h"
#include "frame/services/MarketMenus.h"
#include "net/CommDispatch.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/right/DefRightBase.h"

// Lists big trades as grid rows, each keyed by its own heap copy of the trade's stock. Requests
// leave through RequestData, which sends them itself, or GetRequestData, whose caller takes the
// record; both use BuildRequest, which empties the list and remembers the market. OnUpdateData
// splits incoming packets into answers, which replace the list, and pushes, which add to it; both
// go through the class filter, AddTrade and LayOutTrades. m_ayMassStock owns the copies while the
// grid's rows and m_ayStock refer to them by pointer, so those references must go before a copy is
// deleted.
IMPLEMENT_DYNCREATE(CGridMassData, CGridReportAnalysisBase)

namespace right = kr::quote::right;

namespace {
constexpr WORD kTime = 11000, kName = 10047, kPrice = 10049, kVolume = 10052, kTrades = 11006;
constexpr char kSection[] = "UserData";
constexpr char kBeginKey[] = "MassClassBegin";
constexpr char kEndKey[] = "MassClassEnd";
constexpr UINT kPanelMenu = 26007;
constexpr short kFixedFont = 2006;
constexpr UINT kMenuImages = 26151;
constexpr DWORD kSetupRecords = 0x100000;
constexpr DWORD kSetupKeepPage = 0x1000000;

int ProfileInt(const char* key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(kSection, key, fallback) : fallback;
}

// The first character of the text is a colour mark, not a digit; AddTrade overwrites it to
// recolour a volume.
CString Number(long value, long reference, long divisor, int decimals) {
  char text[CPublicData::kLongToStringMax];
  CPublicData::LongToString((int)value, (int)reference, (int)divisor, (short)decimals, text, 0);
  return CString(text);
}
}  // namespace

BEGIN_MESSAGE_MAP(CGridMassData, CGridReportAnalysisBase)
END_MESSAGE_MAP()

CGridMassData::CGridMassData() {
  // Both bounds default to 4 and 8, with or without a profile to read.
  m_massRequest.nClassBegin = (int16_t)ProfileInt(kBeginKey, kDefaultBegin);
  m_massRequest.nClassEnd = (int16_t)ProfileInt(kEndKey, kDefaultEnd);
  RegisterNotifyWindow(this);
  m_dwGridFlags |= GVF_AUTOFIT;
  SetKqHelpID("[个股-右小图单]");
}

CGridMassData::~CGridMassData() {
  UnregisterNotifyWindow(this);
  // The rows are keyed by the stock copies, so they are cleared while the copies still exist.
  ClearRows(TRUE, -1);
  TrimMassStocks(-1);
}

BOOL CGridMassData::CreateList(CWnd* pParent, UINT nId, const CRect& rect, DWORD dwStyle) {
  if (!Create(rect, pParent, nId, dwStyle)) return FALSE;
  DealInitDataParam param;
  param.dwFlags = TABLE_SETUP_COLUMNS;
  param.nRows = 1;
  param.nCols = 1;
  param.nFixedRows = 1;
  param.nFixedCols = 1;
  SetupTable(&param);
  return TRUE;
}

// Only stores the bounds, cut to 16 bits: the listed trades are not filtered again and nothing is
// sent. To refill the list for the same market, RequestData has to be called with a non-zero
// nValue3, and a lower bound of 0 stops even that.
void CGridMassData::SetClassRange(int nBegin, int nEnd) {
  m_massRequest.nClassBegin = (int16_t)nBegin;
  m_massRequest.nClassEnd = (int16_t)nEnd;
}

void CGridMassData::OnColumnsChanged(CString strColumnSet) {
  RemoveColumns(-1, -1);
  // The same five columns are added whatever set is named.
  for (WORD id : {kTime, kName, kPrice, kVolume, kTrades}) AddColumn(id);
  CKqGridTable::OnColumnsChanged(strColumnSet);
}

int CGridMassData::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  const int made = CGridReportAnalysisBase::OnCreate(lpCreateStruct);
  if (made == -1) return -1;
  // A timer that could not be made leaves 0 here, which OnTimer and OnDestroy read as no timer.
  m_nMassTimer = SetTimer(kMassTimer, kMassTimerMs, nullptr);
  return made;
}

void CGridMassData::OnDestroy() {
  if (m_nMassTimer) KillTimer(m_nMassTimer);
  m_nMassTimer = 0;
  CGridReportAnalysisBase::OnDestroy();
}

void CGridMassData::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kMassTimer || m_nMassTimer == 0) return CGridReportAnalysisBase::OnTimer(nIDEvent);
  // One shot: the list is asked again once, 100 seconds after the panel came.
  KillTimer(m_nMassTimer);
  m_nMassTimer = 0;
  // The timer is already gone, so a panel hidden at this moment misses the refresh rather than
  // having it postponed.
  if (!IsWindowVisible()) return;
  auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  CFrameWnd* own = GetParentFrame();
  // Inside an MDI child, only the active one asks. Without an MDI main window, a parent frame or a
  // child frame there is nothing to compare, and the panel asks anyway. The 1 forces the request
  // past BuildRequest's same-market check.
  if (!main || !own || main->MDIGetActive() == own || !dynamic_cast<CMDIChildWnd*>(own))
    RequestData(-1, -1, 1, 0);
}

StockUserInfo* CGridMassData::HostStock() {
  if (auto* panel = dynamic_cast<CDefRightBase*>(GetParent()))
    if (StockUserInfo* stock = panel->GetStock()) return stock;
  CKqChildFrame* frame = GetActiveChildFrame();
  CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
  return page ? static_cast<CKqView*>(page)->GetCurStock(nullptr) : nullptr;
}

void CGridMassData::RequestData(int, int, int nForce, int) {
  StockUserInfo* stock = HostStock();
  if (!stock) return;
  const char index = (char)GetPacketIndex(1);
  short length = 0;
  char* request = BuildRequest(stock, index, &length, nForce);
  if (!request) return;
  if (length < 1) {
    delete[] request;
    return;
  }
  RequestList requests;
  LengthList lengths;
  requests.Add(request);
  lengths.Add(length);
  CKqBaseMainFrame* host = TableServices().activeHostFrame ? TableServices().activeHostFrame(this) : nullptr;
  // BuildRequest allocated the record with new[], so the paths that do not reach sendCompData free
  // it here; once handed over it is not touched again.
  if (!host || !TableServices().sendCompData) {
    delete[] request;
    return;
  }
  StockList stocks;
  host->GetEveryStockData(stocks, -1, nullptr, nullptr);
  // An index of 200 held in a signed char reads as -56; the BYTE cast brings back 200 before it
  // widens to int.
  TableServices().sendCompData((int)(BYTE)index, requests, lengths, stocks, 2);
}

char* CGridMassData::GetRequestData(int*, char cIndex, short* pLength, int, StockList* pCollect, RequestList*,
                                    LengthList*) {
  StockUserInfo* stock = HostStock();
  // With neither a panel stock nor a page stock, the first stock the caller collected decides the
  // market.
  if (!stock && pCollect && pCollect->GetSize() > 0) stock = pCollect->GetAt(0);
  return BuildRequest(stock, cIndex, pLength, 0);
}

char* CGridMassData::BuildRequest(StockUserInfo* pStock, char cIndex, short* pLength, int nForce) {
  // Set before any return, so that a null result comes with a length of 0.
  if (pLength) *pLength = 0;
  if (m_massRequest.nClassBegin == 0 || !pStock) return nullptr;
  const int16_t market = pStock->m_stockCode.m_marketType;
  // The list is the market's: another stock of it needs no new request.
  if (!nForce && m_massRequest.nRequested && market == m_massRequest.nMarketType) return nullptr;
  ClearRows(TRUE, -1);
  TrimMassStocks(-1);
  DealInitDataParam empty;
  empty.dwFlags = kSetupRecords;
  empty.nCols = 1;
  empty.nFixedRows = 1;
  empty.nFixedCols = 3;
  SetupTable(&empty);
  // BuildMassRequest copies the whole block into the record, so the flag and the market have to be
  // set before it is called. They are also what the unforced check above compares next time.
  m_massRequest.nRequested = 1;
  m_massRequest.nMarketType = market;
  std::memset(m_massRequest.state, 0, sizeof m_massRequest.state);
  char* out = new char[right::kMassRequestLength];
  right::BuildMassRequest(out, (uint8_t)cIndex, GetAskKey(), pStock->m_stockCode, m_massRequest);
  // OnUpdateData matches the answer's index against this one.
  SetLastRequestIndex((uint8_t)cIndex);
  if (pLength) *pLength = right::kMassRequestLength;
  return out;
}

void CGridMassData::OnUpdateData(CNI_ReceiveData* pNotify) {
  if (!pNotify || pNotify->m_lKind != kCommComplete || !pNotify->m_pData) return;
  const char* data = reinterpret_cast<const char*>(pNotify->m_pData);
  const int received = (int)pNotify->m_nReceived;
  if (received < (int)sizeof(DataHead)) return;
  // A push has its own type, which the kMassAsk test below would drop, so it is looked for first.
  if (right::IsMassPush(data, received)) return OnMassPush(data, received);
  auto* head = reinterpret_cast<DataHead*>(const_cast<char*>(data));
  if (head->m_type != right::kMassAsk || !IsMyAnswer(head)) return;
  // A request the page's batch sent before it had its index carries 255.
  const int mine = GetLastRequestIndex();
  // With 7 as the last index, an answer carrying 6 is dropped, so a late answer to an earlier
  // request cannot replace the newer list.
  if (mine != 0xFF && head->m_index != (uint8_t)mine) return;
  OnMassAnswer(data, received);
}

StockUserInfo* CGridMassData::AddTrade(const right::MassTrade& t, bool bPushed) {
  const StockUserInfo* known = CStockManager::GetStockUserInfo(&t.code, 0);
  if (!known) return nullptr;
  // One copy per trade, because rows are found by pointer: two trades of the same stock sharing
  // one object could not have separate rows.
  auto* copy = new StockUserInfo(*known);
  m_ayMassStock.Add(copy);
  ZetOneRowData* row = AddRow(copy);
  char clock[16];
  if (FormatStockTradeMinute(copy, t.nMinute, clock)) row->SetNumber(kTime, CString(clock));
  // Used as a divisor, so it is kept at 1 or more.
  const long unit = std::max(1L, CStockManager::GetStockPriceUnit(&copy->m_stockCode));
  const CString price = Number(t.lPrice, copy->m_prevClose, unit, CStockManager::GetStockPriceDecimal(&copy->m_stockCode));
  row->SetNumber(kPrice, price);
  CString volume;
  if (bPushed) {
    long lot = 1;
    if (((unsigned short)copy->m_stockCode.m_marketType & 0xFFF0) != 0x4000) {
      lot = CStockManager::GetStockHand(&copy->m_stockCode, (short)0);
      if (lot <= 0) lot = 100;
    }
    // Whole lots, as the class filter counts them (a rounded 799.99 would read 800).
    volume = Number(t.lVolume / lot, 0, 1, 0);
    // The volume takes the colour of the price.
    if (!volume.IsEmpty() && !price.IsEmpty()) volume.SetAt(0, price[0]);
  } else {
    volume = Number(t.lVolume, 0, 1, 0);
    if (!volume.IsEmpty()) volume.SetAt(0, '+');
    // A count below 1 or from 999999 up shows as an empty cell. Pushed trades carry no count, so
    // their cell is not set at all.
    row->SetNumber(kTrades, t.lCount > 0 && t.lCount < 999999 ? Number(t.lCount, 0, 1, 0) : CString());
  }
  row->SetNumber(kVolume, volume);
  return copy;
}

void CGridMassData::OnMassAnswer(const char* pData, int nReceived) {
  const int n = right::MassAnswerRecords(pData, nReceived);
  // An answer without one whole record leaves the list and the saved state as they are.
  if (n < 1) return;
  // At least one whole record means 148 + 24 = 172 bytes arrived, so the 128 bytes from 16 lie
  // inside them.
  std::memcpy(m_massRequest.state, pData + right::kMassStateAt, right::kMassStateSize);
  ClearRows(TRUE, -1);
  TrimMassStocks(-1);
  for (int i = 0; i < n; ++i) {
    const right::MassTrade t = right::MassAnswerTrade(pData, i);
    if (right::PassesMassClass(m_massRequest.nClassBegin, m_massRequest.nClassEnd, t.lVolume)) AddTrade(t, false);
  }
  LayOutTrades();
}

void CGridMassData::OnMassPush(const char* pData, int nReceived) {
  const int n = right::MassPushRecords(pData, nReceived);
  int added = 0;
  for (int i = 0; i < n; ++i) {
    const right::MassTrade t = right::MassPushTrade(pData, i);
    // Pushes count shares, so they are divided by 100 before the filter. With the bounds 4 and 8,
    // 40000 shares give 400 and pass, 79999 give 799 and pass, 80000 give 800 and do not. The
    // filter comes first, so a rejected trade makes no copy.
    if (right::PassesMassClass(m_massRequest.nClassBegin, m_massRequest.nClassEnd, t.lVolume / 100) && AddTrade(t, true))
      ++added;
  }
  if (added == 0) return;
  TrimMassStocks(kMaxTrades);
  // A hidden panel still keeps the new trades; the next layout takes its row count from
  // m_ayMassStock and so includes them.
  if (::IsWindow(m_hWnd) && IsWindowVisible()) LayOutTrades();
}

void CGridMassData::LayOutTrades() {
  DealInitDataParam setup;
  setup.dwFlags = kSetupKeepPage | kSetupRecords;
  setup.nRows = (int)m_ayMassStock.GetSize();
  setup.nCols = 1;
  setup.nFixedRows = 1;
  setup.nFixedCols = 3;
  SetupTable(&setup);
  // Pages count from 0: with 5 pages, a current page of 6 becomes 4.
  if (m_nPageCount > 0 && (m_nCurPage < 0 || m_nCurPage >= m_nPageCount)) m_nCurPage = m_nPageCount - 1;
  SortByColumn(kTime);
}

// With -1 only the copies are freed, so the caller must have cleared the rows first. Otherwise
// each dropped copy is taken out of the row map and m_ayStock here before it is deleted.
void CGridMassData::TrimMassStocks(int nKeep) {
  if (nKeep == -1) {
    for (INT_PTR i = 0; i < m_ayMassStock.GetSize(); ++i) delete m_ayMassStock[i];
    m_ayMassStock.RemoveAll();
    return;
  }
  // AddTrade appends, so the earliest added stand at the front: 5003 copies with 5000 to keep drop
  // entries 0 to 2.
  const INT_PTR extra = m_ayMassStock.GetSize() - nKeep;
  if (extra <= 0) return;
  for (INT_PTR i = 0; i < extra; ++i) {
    StockUserInfo* oldest = m_ayMassStock[i];
    if (ZetOneRowData* row = FindRow(oldest)) {
      delete row;
      m_mapRowData.RemoveKey(oldest);
    }
    // Walked backwards, so that a removal does not shift entries still to be looked at.
    for (INT_PTR k = m_ayStock.GetSize() - 1; k >= 0; --k)
      if (m_ayStock[k] == oldest) m_ayStock.RemoveAt(k);
    delete oldest;
  }
  // Removed in one go after the loop; removing inside it would shift the entries that i counts
  // through.
  m_ayMassStock.RemoveAt(0, extra);
}

StockUserInfo* CGridMassData::GetCurrentStock() {
  const PAGEINFO* page = GetPage(m_nCurPage);
  if (!page || !m_idCurrentCell.IsValid() || m_idCurrentCell.row < m_nFixedRows) return nullptr;
  // The cell's row counts the heading rows and starts again on each page: with a first row of 20
  // and one fixed row, cell row 3 is stock 22.
  return GetStockAt(page->nFirstRow + m_idCurrentCell.row - m_nFixedRows);
}

void CGridMassData::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const CCellID cell = GetCellFromPt(point);
  if (cell.row < m_nFixedRows || cell.row >= m_nRows) return;
  if (!CanActivateRow(nFlags, point.x, point.y)) return CKqGridCtrl::OnLButtonDblClk(nFlags, point);
  StockUserInfo* copy = GetCurrentStock();
  if (!copy) return CKqGridCtrl::OnLButtonDblClk(nFlags, point);
  // The page gets the manager's stock, not the listed copy, which the next request, answer or trim
  // may delete.
  auto* stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(&copy->m_stockCode, 0));
  CKqChildFrame* frame = GetActiveChildFrame();
  CViewCutPage* page = frame ? frame->GetActiveCutPageView() : nullptr;
  if (!stock || !page) return;
  page->ShowStockPage(stock, 0, nullptr);
}

void CGridMassData::OnContextMenu(CWnd*, CPoint point) {
  CZetMenu menu;
  if (!menu.LoadMenu(kPanelMenu)) return;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  menu.LoadToolbar(kMenuImages);
  // Windows passes -1, -1 when the menu is asked for from the keyboard; it then opens at the mouse
  // pointer.
  if (point.x == -1 && point.y == -1) ::GetCursorPos(&point);
  // The choice goes to the active page frame as its command.
  TrackExtPopupMenu(GetActiveChildFrame(), popup, point.x, point.y, 0x801, 1);
}

CFont* CGridMassData::GetOwnFont() {
  CPublicData* settings = GetZetPublicData();
  FontProperty* font = settings ? settings->GetFontEntry(kFixedFont) : nullptr;
  return font ? font->GetFont() : nullptr;
}

// Reports no stocks, so no caller is handed the copies, which a later trim may delete.
int CGridMassData::GetAllStocks(StockList* pOut) {
  if (pOut) pOut->RemoveAll();
  return 0;
}

int CGridMassData::SetupTable(DealInitDataParam* pParam) {
  const int result = CGridReportAnalysisBase::SetupTable(pParam);
  FitToWidth();
  return result;
}

void CGridMassData::ShowPage(PAGEINFO* pPage) {
  CGridReportAnalysisBase::ShowPage(pPage);
  FitToWidth();
}

void CGridMassData::OnSize(UINT nType, int cx, int cy) {
  CGridReportAnalysisBase::OnSize(nType, cx, cy);
  FitToWidth();
}

void CGridMassData::FitToWidth() {
  const int cols = GetColumnCount();
  if (!::IsWindow(m_hWnd) || cols < 1) return;
  CRect rc;
  GetClientRect(&rc);
  const int width = rc.Width();
  if (width <= 0) return;
  // Each column as wide as its widest cell, and as its heading while the panel has room for
  // all the headings; what is left is shared evenly, a lack taken in proportion.
  std::vector<int> cells((size_t)cols, 1), headed((size_t)cols, 1);
  {
    CClientDC dc(this);
    for (int c = 0; c < cols; ++c) {
      for (int r = m_nFixedRows; r < GetRowCount(); ++r) {
        const CString text = GetItemText(r, c);
        if (!text.IsEmpty()) cells[(size_t)c] = std::max(cells[(size_t)c], (int)GetTextExtent(r, c, text, &dc).cx + 6);
      }
      const int heading = m_nFixedRows > 0 ? GetTextExtent(0, c, GetItemText(0, c), &dc).cx + 6 : 0;
      headed[(size_t)c] = std::max(cells[(size_t)c], heading);
    }
  }
  int total = 0;
  for (int w : headed) total += w;
  // For a width of 200: headed widths adding up to 250 do not fit, so the cell widths are used. If
  // those add up to 180, the spare 20 gives each of five columns 4 more; if they add up to 250, a
  // column of 50 shrinks to 40.
  std::vector<int>& wanted = total <= width ? headed : cells;
  total = 0;
  for (int w : wanted) total += w;
  const int spare = width - total;
  int given = 0;
  for (int c = 0; c < cols; ++c) {
    int w = spare >= 0 ? wanted[(size_t)c] + spare / cols : wanted[(size_t)c] * width / std::max(total, 1);
    // The last column takes what integer division left over: a spare of 3 over five columns adds 0
    // to each, and the last one gets the 3.
    if (c + 1 == cols) w = width - given;
    SetColumnWidth(c, std::max(1, w));
    given += w;
  }
  Invalidate(FALSE);
}
