// CCutTechAnalysis: overlaid stocks (adding, finding, removing, the buffered stock on a
// stock change), the axis modes of the price pane and the inverse rate.
#include <algorithm>
#include <cstring>
#include <vector>

#include <datavault/KqDisk.h>

#include "CutTechAnalysis.h"
#include "CutTechAnalysis_data.h"
#include "DragObjManager.h"
#include "DrawTechKLine.h"
#include "KqBaseMainFrame.h"
#include "KqLinear.h"
#include "KqView.h"
#include "MarketValue.h"
#include "PublicData.h"
#include "StockManager.h"
#include "TechAnalysisObj.h"

namespace {
constexpr DWORD kAbsoluteAxis = 0x2000000;
constexpr DWORD kOverlayStyle = 0x40000;
// Stands for a missing value: AlignOverlay stores it as the date of a bar the overlay lacks, and
// InversePrice passes it through unchanged.
constexpr int32_t kHole = 0x7FFFFFFF;

// Compares the raw bytes, so padding and unused characters count too; two codes match only if they
// were filled in the same way.
bool SameCode(const CodeInfo& a, const CodeInfo& b) { return std::memcmp(&a, &b, sizeof(CodeInfo)) == 0; }
}  // namespace

namespace klinepage {

// Computes unit * unit / price in the same fixed-point scale: with unit 1000 the price 8000, that
// is 8.0, becomes 125, that is 0.125. The fraction is cut off. Zero and kHole are returned as they
// are, which avoids a division by zero and keeps gaps recognisable.
int32_t InversePrice(int32_t price, int32_t unit) {
  if (price == 0 || price == kHole) return price;
  const double u = unit;
  return (int32_t)(u * (1.0 / (price / u)));
}

}  // namespace klinepage

// The search includes index 0, so the chart's own stock is found as well and cannot be laid over
// itself.
AnalisysObjData* CCutTechAnalysis::FindAddStock(const CodeInfo& code) {
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i)
    if (SameCode(m_ayData[i]->m_ciCode, code)) return m_ayData[i];
  return nullptr;
}

int CCutTechAnalysis::FindAddStock(const StockUserInfo* stock) {
  return stock != nullptr && FindAddStock(stock->m_stockCode) != nullptr;
}

// Skips index 0, since only the numbers of overlay sets are being handed out.
int CCutTechAnalysis::ObjtatusIn(int status) {
  for (INT_PTR i = 1; i < m_ayData.GetSize(); ++i)
    if (m_ayData[i]->m_nStatus == status) return 1;
  return 0;
}

int CCutTechAnalysis::IsHaveAddStock() { return m_ayData.GetSize() > 1; }

int CCutTechAnalysis::IsHaveAddStockInBuf() { return m_pAddStockBuf != nullptr; }

// Adds a stock as an overlay: read and align its bars, create the figure, show what is stored,
// then request the data. Mode 1 is for a caller that picks the figure's ID through target and gets
// the figure in out; it skips the checks, the axis question and the merge. In other modes target
// names a figure whose pane the overlay joins. Returns 0 once the request is sent.
int CCutTechAnalysis::AddObjByCode(const StockUserInfo* stock, DWORD target, const CString& name, int mode,
                                   CDrawTechKLine** out) {
  if (name.IsEmpty() || stock == nullptr || m_ayData.GetSize() == 0) return -1;
  // True when the stock being added is the one put aside on a stock change. It then passes the
  // limit and is not asked about the axis again.
  const bool buffered = m_pAddStockBuf != nullptr && std::memcmp(&m_pAddStockBuf->m_stockCode, &stock->m_stockCode,
                                                                 sizeof(CodeInfo)) == 0;
  if (mode != 1) {
    if (m_pMainData == nullptr || m_pMainData->m_nDayCount <= 0) return -1;
    if (FindAddStock(stock)) return -1;
    // One place is held back for a buffered stock, so that it still fits when it returns.
    const int limit = m_pAddStockBuf != nullptr ? kMaxDataSets - 1 : kMaxDataSets;
    if (!buffered && m_ayData.GetSize() >= limit) {
      CWnd* main = AfxGetMainWnd();
      ::MessageBox(main != nullptr ? main->GetSafeHwnd() : nullptr, "超出最大叠加支数，不能再叠加！", "叠加提示",
                   MB_OK | MB_ICONWARNING);
      return -1;
    }
  }
  // Takes the lowest free number from 1: with 1 and 3 in use the new set gets 2. The number ties
  // figures to their set and selects the overlay's colour.
  int status = 1;
  while (ObjtatusIn(status)) ++status;
  auto* data = new AnalisysObjData(this, (uint16_t)status, &stock->m_stockCode);
  // Bars have to be read before they can be aligned. Neither result is checked, so without stored
  // bars the figure is still created and the request goes out.
  ReadOverlay(data);
  AlignOverlay(data);

  if (m_ayData.GetSize() == 1) {
    // The candles command must not read a held Ctrl as "only this figure".
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    // Only the Ctrl entry is changed and later put back; the other keys keep the state read here.
    const BYTE ctrl = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0;
    ::SetKeyboardState(keys);
    MenuMsg(28724, 0);
    keys[VK_CONTROL] = ctrl;
    ::SetKeyboardState(keys);
  }
  m_ayData.Add(data);

  // The figure first gets a pane and a splitter of its own and is not added to the view; the view
  // is refilled as a whole below.
  CDrawTechKLine* f = AddKLine(name, data, mode == 1 ? target : 0, 1, 1, 0, nullptr);
  if (f == nullptr) return -1;
  if (mode == 1 && out != nullptr) *out = f;
  f->AddStyle(kOverlayStyle);
  if (CTechAnalysisObj* tech = f->GetTechAnaObj())
    if (ColorProperty* colour = GetZetPublicData()->GetDefTechColor(status)) tech->SetDefColor(colour);
  data->m_pPKLine = f;

  if (m_pParentView != nullptr) {
    m_pParentView->RemoveAllObj();
    AddObjToView(m_pParentView, 1);
  }
  OnUpdateRecord load{0, data->m_nDayCount, 0, data->m_pDay};
  f->OnUpdate(&load, m_pParentView, 0);
  // On an inactive chart the cursor goes to the overlay's last bar.
  if (!m_nActive && data->m_nDayCount > 0) {
    m_nCursor = data->m_nDayCount - 1;
    f->SetCurrentPoint(m_nCursor, m_pParentView, nullptr);
  }

  if (mode != 1) {
    CDragObjManager* first = GetFristDragObjManager(0);
    for (int i = 0; first != nullptr && i < first->GetCount(); ++i) {
      auto* k = dynamic_cast<CDrawTechKLine*>(first->GetObjByPos((short)i));
      // Looks for a candle figure other than the new one. The loop ends at the first, so the user
      // is asked at most once.
      if (k == nullptr || k == f || k->GetTechAnaObj() == nullptr || !k->GetTechAnaObj()->IsPKLine()) continue;
      if (k->GetLinear()->IsAxesStyle(kAbsoluteAxis) && !buffered) {
        if (::MessageBox(nullptr, "是否切换到百分比坐标?", "提示", MB_YESNO | MB_ICONWARNING) == IDYES) {
          first->RemoveAxesStyle(kAbsoluteAxis);
          f->GetLinear()->RemoveAxesStyle(kAbsoluteAxis);
        }
      }
      break;
    }
    // Moves the overlay into the target's pane. The pane AddKLine made for it becomes empty and is
    // deleted there, and ReSize hides the spare splitter.
    ResetArrange((long)f->GetID(), (long)target, 0);
  }
  if (m_pParentView != nullptr) m_pParentView->InvalObject(this);

  const int index = GetPacketIndex(1);
  short length = 0;
  // GetRequest takes a pointer it may write through, so it gets a copy. The stock list below holds
  // the address of this local, which is valid only until the function returns.
  StockUserInfo request = *stock;
  char* ask = GetRequest(length, &request, index, 0);
  if (ask == nullptr) return -1;
  int32_t begin = 0;
  uint16_t count = 0;
  std::memcpy(&begin, ask + 24, 4);
  std::memcpy(&count, ask + 28, 2);
  // Widens the request to start at 0 and still reach the old end: begin 100 with count 50 becomes
  // begin 0 with count 150. The sum is kept in 16 bits. Fewer than 30 bars are raised to 80.
  count = (uint16_t)(count + (begin & 0xFFFF));
  if (count < 30) count = 80;
  begin = 0;
  std::memcpy(ask + 24, &begin, 4);
  std::memcpy(ask + 28, &count, 2);
  data->m_nRequestNext = 1;
  CArray<char*, char*> asks;
  CArray<short, short> lengths;
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  asks.Add(ask);
  lengths.Add(length);
  stocks.Add(&request);
  if (CKqBaseMainFrame* frame = GetMainWnd(m_pParentView)) frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  SendCompData(index, asks, lengths, stocks, 1);
  return 0;
}

// Brings the buffered stock back as an overlay in the candle pane.
void CCutTechAnalysis::AddStockBufToWnd() {
  if (m_pAddStockBuf == nullptr || m_pMainData == nullptr) return;
  const CodeInfo kept = m_pMainData->m_ciCode;
  // The main code is blanked during the call, because the duplicate check also looks at the main
  // set and would refuse a stock with the same code. It is restored afterwards.
  std::memset(&m_pMainData->m_ciCode, 0, sizeof(CodeInfo));
  StockUserInfo* stock = m_pAddStockBuf;
  AddObjByCode(stock, kKLineId, "KLINE", 0, nullptr);
  // Cleared only after the call, since AddObjByCode compares against the buffer to recognise the
  // returning stock. It is cleared whatever the outcome.
  m_pAddStockBuf = nullptr;
  m_pMainData->m_ciCode = kept;
}

// Prepares the overlays for a change to the given stock. If that stock is already overlaid, its
// figure is removed and the stock is buffered for AddStockBufToWnd.
void CCutTechAnalysis::AddStockWndToBuf(const StockUserInfo* stock) {
  if (stock == nullptr) return;
  if (m_cIndexOverlay) {
    // An index overlay stays and only has its code changed to the index of the new market: type
    // 0x1102 masks to 0x1100 and takes page type 17, 0x1201 takes 26.
    if (m_ayData.GetSize() > 1)
      if (const StockUserInfo* index = CStockManager::GetCodeFromPageType(
              (stock->m_stockCode.m_marketType & 0xFFF0) == 0x1100 ? 17 : 26))
        m_ayData[1]->m_ciCode = index->m_stockCode;
    return;
  }
  for (INT_PTR i = 1; i < m_ayData.GetSize(); ++i) {
    AnalisysObjData* d = m_ayData[i];
    if (d->m_pPKLine == nullptr || !SameCode(d->m_ciCode, stock->m_stockCode)) continue;
    // This frees d along with its figure and shrinks m_ayData. The code after it therefore uses
    // only stock, and the loop is left at once.
    DeleteDrag((long)d->m_pPKLine->GetID(), 0);
    const StockUserInfo* client =
        GetMainWnd(m_pParentView) != nullptr ? CKqBaseMainFrame::GetStockUserInfo(&stock->m_stockCode, 1) : nullptr;
    // The buffer stores a pointer, not a copy. Without an entry from the main frame it is the
    // caller's own object, which must live until the buffer is used.
    m_pAddStockBuf = const_cast<StockUserInfo*>(client != nullptr ? client : stock);
    return;
  }
}

// Finds the common percent range of the candle figures in the first pane, each measured against
// its own first open, which puts stocks of different price levels on one scale.
void CCutTechAnalysis::GetMaxMinPercent(int from, int to) {
  double up = -2147483648.0, down = 2147483647.0;
  CDragObjManager* first = GetFristDragObjManager(0);
  for (int i = 0; first != nullptr && i < first->GetCount(); ++i) {
    auto* k = dynamic_cast<CDrawTechKLine*>(first->GetObjByPos((short)i));
    if (k == nullptr || k->GetTechAnaObj() == nullptr || !k->GetTechAnaObj()->IsPKLine()) continue;
    double u = 0, d = 0;
    const long open = k->GetFirstOpenPrice();
    // Zero and the largest 32-bit value mark a missing open; neither can serve as the base of a
    // percentage.
    if (open == 2147483647 || open == 0) continue;
    if (!k->CaclUpDownPercent(u, d, (double)open)) continue;
    if (u > up) up = u;
    if (d < down) down = d;
  }
  (void)from;
  (void)to;
  // The limits change only if some figure was measured; otherwise the members keep their former
  // values.
  if (up != -2147483648.0) m_dMaxPercent = up;
  if (down != 2147483647.0) m_dMinPercent = down;
}

// Starts from -50 to 50, which remains the range when no figure yields one. Returns 0 on an
// absolute axis or without a price figure, and 1 when the percent range was computed.
int CCutTechAnalysis::CalcMaxDownUpPercent() {
  m_dMaxPercent = 50.0;
  m_dMinPercent = -50.0;
  if (m_pKLine == nullptr || m_pKLine->GetLinear()->IsAxesStyle(kAbsoluteAxis)) return 0;
  GetMaxMinPercent(m_pKLine->GetFirstPoint(), m_pKLine->GetLastPoint());
  return 1;
}

void CCutTechAnalysis::InverseBars(AnalisysObjData* d) {
  if (d == nullptr || d->m_pDay == nullptr) return;
  for (int b = 0; b < d->m_nDayCount; ++b) {
    StockDay& day = d->m_pDay[b];
    day.m_lOpenPrice = klinepage::InversePrice(day.m_lOpenPrice, m_nPriceUnit);
    day.m_lMaxPrice = klinepage::InversePrice(day.m_lMaxPrice, m_nPriceUnit);
    day.m_lMinPrice = klinepage::InversePrice(day.m_lMinPrice, m_nPriceUnit);
    day.m_lClosePrice = klinepage::InversePrice(day.m_lClosePrice, m_nPriceUnit);
  }
}

// Hands the main set's current bars to the source, so after a toggle the indicators calculate on
// the inverted prices.
void CCutTechAnalysis::MainBarsToSource() {
  CKqDataSource* src = GetJwDataSource();
  if (src == nullptr || m_pMainData == nullptr || m_pMainData->m_pDay == nullptr) return;
  kline::FinanceToSource(src, m_pMainData->m_ciCode);
  kline::OtherInstrumentsToSource(src, m_reqDay, m_nPeriod, m_nVolumeDivisor);
  src->SetDay(m_pMainData->m_pDay, m_pMainData->m_nDayCount, m_nVolumeDivisor, 0, 0, m_nPriceUnit, m_nPriceDecimal);
}

// Changes the bars in place, then the data source, then the figures. The order matters: a figure
// reloaded earlier would still see the old prices.
void CCutTechAnalysis::ToggleInverseRate() {
  m_cInverseRate = m_cInverseRate ? 0 : 1;
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) InverseBars(m_ayData[i]);
  // Only the main set goes to the data source: the indicators are the main instrument's,
  // an overlay's bars handed after it would put its prices under them.
  MainBarsToSource();
  for (INT_PTR i = 0; i < m_ayData.GetSize(); ++i) {
    AnalisysObjData* d = m_ayData[i];
    for (INT_PTR f = 0; f < m_ayFigure.GetSize(); ++f) {
      // Figures belong to a set by status, so one set may reload several figures, indicators
      // included.
      if (!m_ayFigure[f]->IsStatus((short)d->m_nStatus)) continue;
      OnUpdateRecord load{0, d->m_nDayCount, 0, d->m_pDay};
      m_ayFigure[f]->OnUpdate(&load, m_pParentView, 0);
    }
  }
  if (m_pParentView != nullptr) m_pParentView->InvalObject(this);
}

// Carries out an axis command from the menu. The pane under the last right click is the target, or
// the first pane if no figure was hit. Unknown commands return 0 without a new layout.
int CCutTechAnalysis::AxisCommand(UINT command) {
  CDragObjManager* first = GetFristDragObjManager(0);
  CDrawTechKLine* hit = FigureFromPoint(CDrawTechKLine::m_ptMouseRDown);
  CDragObjManager* hitPane = hit != nullptr ? GetDragObjManager(hit) : first;
  switch (command) {
    case 28732:
      if (first != nullptr) first->SetAxesStyle(2, 0);
      if (hitPane != nullptr) hitPane->AddAxesStyle(kAbsoluteAxis);
      break;
    case 28733:
      if (first != nullptr) first->SetAxesStyle(2, 0);
      if (hitPane != nullptr) hitPane->RemoveAxesStyle(kAbsoluteAxis);
      break;
    case 28744:
      // This command works on the first pane wherever the click fell.
      if (first != nullptr) {
        first->AddAxesStyle(kAbsoluteAxis);
        first->SetAxesStyle(2, 2);
      }
      break;
    case 28736:
      if (hitPane != nullptr) hitPane->SetKLineDrawType(0);
      break;
    case 28734:
      ToggleInverseRate();
      break;
    default:
      return 0;
  }
  ReSize(m_rect, m_pParentView, 0);
  return 1;
}

// Fills the overlay from stored bars: the raw bars go to the source buffer, LoadCur makes them
// current, and MakePeriodData turns them into the chart's period. Returns 1 only if period bars
// were stored.
int CCutTechAnalysis::ReadOverlay(AnalisysObjData* data) {
  CKqBaseMainFrame* frame = GetMainWnd(m_pParentView);
  CKqDisk* disk = frame != nullptr ? frame->GetZetDisk() : nullptr;
  if (data == nullptr || m_pMainData == nullptr || disk == nullptr) return 0;
  // Starts from the chart's own request so the overlay is read with the same settings, with only
  // the code and the period fields replaced.
  ReqDayData param = m_reqDay;
  param.m_ciCode = data->m_ciCode;
  // The period's unit and multiple as a request would carry them, also on a page whose
  // bars did not come through one.
  short multiple0 = 1, unit0 = 0;
  CString periodName;
  if (GetPeriodType(m_nPeriod, multiple0, unit0, &periodName)) {
    param.m_nMultiple = multiple0;
    param.m_nPeriodUnit = unit0;
  }
  const KqDayDataRet* read = kline::ReadStoredBars(disk, param);
  if (read == nullptr || read->m_nSize <= 0 || read->m_pData == nullptr) return 0;
  if (!data->AllocSrc(read->m_nSize)) return 0;
  std::memcpy(data->m_pSrcDay, read->m_pData, sizeof(StockDay) * (size_t)read->m_nSize);
  // The overlay takes over the chart's adjustment for rights issues; forward is tested first and
  // no adjustment gives 0.
  const long style = IsLeftExrightDay() ? kChuQuanForward : IsRightExrightDay() ? kChuQuanBackward : 0;
  data->LoadCur();
  KqDayDataRet* period = disk->MakePeriodData(data->m_pDay, data->m_nDayCount, &param, 1, style);
  if (period == nullptr) return 0;
  // The period bars lie in a buffer of their own, so the current one can be reallocated before the
  // copy. FreeDayData then releases them whether or not that succeeded.
  const bool ok = period->m_nSize > 0 && data->AllocCur(period->m_nSize);
  if (ok) std::memcpy(data->m_pDay, period->m_pData, sizeof(StockDay) * (size_t)period->m_nSize);
  CKqDisk::FreeDayData(period);
  return ok ? 1 : 0;
}

// Rearranges the overlay's bars so that index i means the same date as in the main set, as both
// share one cursor. With main dates 5, 6, 7 and overlay bars for 5, 7, 8, index 1 becomes a gap
// and the bar for 8 is dropped.
void CCutTechAnalysis::AlignOverlay(AnalisysObjData* data) {
  if (data == nullptr || m_pMainData == nullptr || data == m_pMainData) return;
  const int n = m_pMainData->m_nDayCount;
  if (n <= 0 || data->m_nDayCount <= 0 || m_pMainData->m_pDay == nullptr || data->m_pDay == nullptr) return;
  // The copy must be taken before AllocCur, which sets up the buffer these bars live in for the
  // new length.
  std::vector<StockDay> own(data->m_pDay, data->m_pDay + data->m_nDayCount);
  if (!data->AllocCur(n)) return;
  for (int i = 0; i < n; ++i) {
    const uint32_t date = (uint32_t)m_pMainData->m_pDay[i].m_lDate;
    // The binary search needs the overlay's bars in ascending date order. Dates are compared as
    // unsigned, like the key.
    auto it = std::lower_bound(own.begin(), own.end(), date,
                               [](const StockDay& d, uint32_t key) { return (uint32_t)d.m_lDate < key; });
    if (it != own.end() && (uint32_t)it->m_lDate == date) data->m_pDay[i] = *it;
    else data->m_pDay[i].m_lDate = kHole;
  }
}
