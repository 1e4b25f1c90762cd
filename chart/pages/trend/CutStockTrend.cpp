// CCutStockTrend: construction, the series of the time axis, the archive of the ETF kinds
// and the teardown.
#include "CutStockTrend.h"

#include <windows.h>

#include <cstring>

#include "CutStockTrend_internal.h"
#include "DrawTechKLine.h"
#include "InfoRequests.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "StockManager.h"

namespace trendseries {

// Allocates, resizes and frees the parallel arrays of the trend page, which hold one element per
// position of its time axis. Each array is a zeroed, movable global block that stays locked while
// in use, so NewBlock can hand out a plain pointer and FreeBlock must look up the handle again.
// SetHoriPoints and AddHoriPoints keep the seven arrays at m_nPoints elements; if one allocation
// fails they drop them all and zero both counts. Both constructors go through Default, and the
// destructor releases the arrays, the overlays, the days and the ETF groups.
void* NewBlock(size_t bytes) {
  if (bytes == 0) return nullptr;
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
  if (block == nullptr) return nullptr;
  void* p = ::GlobalLock(block);
  // A block that cannot be locked is freed at once, as its handle would be lost with this return.
  if (p == nullptr) ::GlobalFree(block);
  return p;
}

void FreeBlock(void* p) {
  if (p == nullptr) return;
  // The callers keep the locked address and not the handle, so the handle is recovered from the
  // address.
  if (HGLOBAL block = ::GlobalHandle(p)) {
    ::GlobalUnlock(block);
    ::GlobalFree(block);
  }
}

}  // namespace trendseries

using trendseries::FreeBlock;
using trendseries::NewBlock;

namespace {

// The six series a day and the page both hold, freed and cleared.
template <class Owner>
void FreeDaySeries(Owner& o) {
  FreeBlock(o.m_pPrice);
  FreeBlock(o.m_pVolume);
  FreeBlock(o.m_pAverage);
  FreeBlock(o.m_pVolumeRatio);
  FreeBlock(o.m_pBuyForce);
  FreeBlock(o.m_pSellForce);
  // Cleared pointers make a second call harmless, since FreeBlock ignores null.
  o.m_pPrice = nullptr;
  o.m_pVolume = o.m_pAverage = o.m_pVolumeRatio = o.m_pBuyForce = o.m_pSellForce = nullptr;
}

}  // namespace

void StockHistoryTendHeadEx::FreeSeries() { FreeDaySeries(*this); }

CCutStockTrend::CCutStockTrend() {
  trendfigs::InstallPageLink();
  Default();
}

CCutStockTrend::CCutStockTrend(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style)
    : CCutBase(rect, stock, view, style) {
  trendfigs::InstallPageLink();
  Default();
  // The style must be added before the IsStyle test on the next line, and Create runs last, on a
  // page that already has its defaults.
  AddStyle(style | 1);
  m_nRightInset = IsStyle(kSmallChart | kMultiDay) ? 1 : 0;
  Create(stock, view);
}

CCutStockTrend::~CCutStockTrend() {
  // The timer belongs to the view's window, so it is killed only while that window still exists.
  if (m_nRefreshTimer != 0 && m_pParentView != nullptr && ::IsWindow(m_pParentView->GethWnd()))
    ::KillTimer(m_pParentView->GethWnd(), m_nRefreshTimer);
  // The overlays are the page's objects too: they go with it.
  for (POSITION p = m_mapAddStock.GetStartPosition(); p != nullptr;) {
    CString code;
    void* value = nullptr;
    m_mapAddStock.GetNextAssoc(p, code, value);
    auto* overlay = static_cast<CDrawTStockTrendAdd*>(value);
    CDrawTechKLine* figure = trendfigs::AsFigure(overlay);
    if (figure == nullptr) continue;
    // The figure is taken out of the view and out of m_ayObj before it is deleted; otherwise both
    // could keep a pointer to freed memory.
    if (m_pParentView != nullptr) m_pParentView->RemoveObject(figure);
    // Runs backwards because RemoveAt shifts later entries down, and a forward loop would skip the
    // one after each removal.
    for (INT_PTR i = m_ayObj.GetSize() - 1; i >= 0; --i)
      if (m_ayObj[i] == figure) m_ayObj.RemoveAt(i);
    trendfigs::DeleteOverlay(overlay);
  }
  m_mapAddStock.RemoveAll();
  FreeSeries();
  delete m_pInfoData;
  m_pInfoData = nullptr;
  for (INT_PTR i = 0; i < m_ayDays.GetSize(); ++i) delete m_ayDays[i];
  m_ayDays.RemoveAll();
  // The history head has six series of its own, separate from the page's, and they are freed
  // separately.
  m_hisHead.FreeSeries();
  trendfigs::DeleteETFGroup(m_pETFGroup);
  trendfigs::DeleteETFGroup(m_pETFComponents);
  m_pETFGroup = m_pETFComponents = nullptr;
}

// Frees the series first, so the series pointers must already be null or valid when this is
// called.
void CCutStockTrend::Default() {
  FreeSeries();
  m_nPoints = 0;
  m_nValid = 0;
  m_lReference = 0;
  m_dTotalVolume = m_dTotalAmount = 0;
  // -1 means that no position is selected; UpdateTrendFigures passes the cursor on only from 0
  // upwards.
  m_nCursor = -1;
  m_nZoom = -1;
  m_nDayPoints = 240;
  m_nHand = 100;
  m_fPriceUnit = 1000.0f;
  m_nDecimal = 2;
  m_nExtraDays = 2;
  m_dSameUnit = 0;
  std::memset(m_cScaleMode, 0, sizeof m_cScaleMode);
  // Existing groups are kept, so running this again neither leaks nor replaces them.
  if (m_pETFGroup == nullptr) m_pETFGroup = trendfigs::NewETFGroup();
  if (m_pETFComponents == nullptr) m_pETFComponents = trendfigs::NewETFGroup();
}

void CCutStockTrend::FreeSeries() {
  FreeDaySeries(*this);
  FreeBlock(m_pHolding);
  m_pHolding = nullptr;
}

BOOL CCutStockTrend::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CCutStockTrend)); }

// Asking for the present length keeps the arrays and their contents. A different length throws the
// contents away and starts with zeroed arrays; use AddHoriPoints to keep them.
void CCutStockTrend::SetHoriPoints(int count) {
  if (count < 0) count = 0;
  if (count == m_nPoints && (count == 0 || m_pPrice != nullptr)) return;
  FreeSeries();
  m_nPoints = count;
  if (m_nValid > count) m_nValid = count;
  if (count == 0) return;
  const size_t n = (size_t)count;
  m_pPrice = static_cast<DrawFenShiData*>(NewBlock(n * sizeof(DrawFenShiData)));
  m_pVolume = static_cast<int32_t*>(NewBlock(n * sizeof(int32_t)));
  m_pAverage = static_cast<int32_t*>(NewBlock(n * sizeof(int32_t)));
  m_pVolumeRatio = static_cast<int32_t*>(NewBlock(n * sizeof(int32_t)));
  m_pBuyForce = static_cast<int32_t*>(NewBlock(n * sizeof(int32_t)));
  m_pSellForce = static_cast<int32_t*>(NewBlock(n * sizeof(int32_t)));
  m_pHolding = static_cast<int32_t*>(NewBlock(n * sizeof(int32_t)));
  // All or nothing: after this, a non-null m_pPrice means the other six arrays exist too and have
  // m_nPoints elements.
  if (m_pPrice == nullptr || m_pVolume == nullptr || m_pAverage == nullptr || m_pVolumeRatio == nullptr ||
      m_pBuyForce == nullptr || m_pSellForce == nullptr || m_pHolding == nullptr) {
    FreeSeries();
    m_nPoints = 0;
    m_nValid = 0;
  }
}

// Uses just the last argument. Unlike the one-argument form it clears the arrays even when the
// length stays the same.
void CCutStockTrend::SetHoriPoints(long, int, long, int count) {
  SetHoriPoints(count);
  // The count is also 0 after a failed allocation, when there are no arrays to clear.
  if (m_nPoints <= 0) return;
  const size_t n = (size_t)m_nPoints;
  std::memset(static_cast<void*>(m_pPrice), 0, n * sizeof(DrawFenShiData));
  for (int32_t* s : {m_pVolume, m_pAverage, m_pVolumeRatio, m_pBuyForce, m_pSellForce, m_pHolding})
    std::memset(s, 0, n * sizeof(int32_t));
}

// Grows every series by add positions; the positions from insertAt (or the end) move up by
// add, the new ones are zero.
void CCutStockTrend::AddHoriPoints(int add, int valid, int insertAt) {
  if (add <= 0) return;
  const int oldCount = m_nPoints;
  const int newCount = oldCount + add;
  auto grow = [&](auto*& series) {
    using T = std::remove_reference_t<decltype(*series)>;
    auto* fresh = static_cast<T*>(NewBlock((size_t)newCount * sizeof(T)));
    // The old array is untouched at this point; the caller below then drops all the series
    // together.
    if (fresh == nullptr) return false;
    if (series != nullptr && oldCount > 0) {
      // With 5 old positions, add 2 and insertAt 3, positions 0 to 2 stay, 3 and 4 move to 5 and
      // 6, and the new 3 and 4 are zero.
      const int at = insertAt < 0 || insertAt > oldCount ? oldCount : insertAt;
      std::memcpy(fresh, series, (size_t)at * sizeof(T));
      std::memcpy(fresh + at + add, series + at, (size_t)(oldCount - at) * sizeof(T));
    }
    FreeBlock(series);
    series = fresh;
    return true;
  };
  // A failure part of the way leaves arrays of different lengths, which a single m_nPoints cannot
  // describe, so all of them are freed.
  if (!grow(m_pPrice) || !grow(m_pVolume) || !grow(m_pAverage) || !grow(m_pVolumeRatio) || !grow(m_pBuyForce) ||
      !grow(m_pSellForce) || !grow(m_pHolding)) {
    FreeSeries();
    m_nPoints = m_nValid = 0;
    return;
  }
  m_nPoints = newCount;
  m_nValid = valid < 0 ? 0 : (valid > newCount ? newCount : valid);
}

int CCutStockTrend::GetTime(int hhmm) {
  if (m_pStock == nullptr) return 0;
  return CKqBourseInfo::GetPosByTime(m_pStock->m_stockCode.m_marketType, hhmm);
}

// Returns 1 once the local clock has reached the latest closing time of the instrument's trading
// periods, and 0 when there are no periods to go by.
int CCutStockTrend::IsPanhouTime() {
  if (GetMainWnd() == nullptr || m_pStock == nullptr) return 0;
  int count = 0;
  const KqTypeTime* periods = CKqBourseInfo::GetTypeTime(m_pStock->m_stockCode.m_marketType, count);
  if (periods == nullptr) return 0;
  int close = -1;
  // A period whose close is not after its open is passed over. Times are minutes of the day: a
  // close at 15:00 is 900, and 15:05 on the clock is 905, which counts as past it.
  for (int i = 0; i < count; ++i)
    if (periods[i].m_nCloseTime > periods[i].m_nOpenTime && periods[i].m_nCloseTime > close) close = periods[i].m_nCloseTime;
  const CTime now = CTime::GetCurrentTime();
  return close >= 0 && now.GetHour() * 60 + now.GetMinute() >= close ? 1 : 0;
}

// Repaints the price and volume figures of every linked page; the argument is not used.
void CCutStockTrend::UpdateMultiFenShi(CCutStockTrend*) {
  if (m_pLinked == nullptr) return;
  for (INT_PTR i = 0; i < m_pLinked->GetSize(); ++i) {
    CCutStockTrend* page = m_pLinked->GetAt(i);
    if (page == nullptr) continue;
    for (int slot : {trendpage::kPrice, trendpage::kVolume})
      if (CDrawTechKLine* f = page->m_pFigures[slot]) f->InvalObject();
  }
}

// An archive is read back in the order it was written, so the base class part must stay first.
void CCutStockTrend::Serialize(CArchive& ar) {
  CCutBase::Serialize(ar);
  trendfigs::SerializeETFKinds(ar, m_pETFGroup);
}
