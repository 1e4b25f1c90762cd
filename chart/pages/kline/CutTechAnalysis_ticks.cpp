// The K-line page's real-time path: a pushed quote updates or appends the newest base bar,
// and only the newest current bar and the indicators' ends follow it.
#include <cstring>

#include "CommRealTimeData.h"
#include "CutTechAnalysis.h"
#include "CutTechAnalysis_data.h"
#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "KqTools.h"
#include "KqView.h"
#include "MarketValue.h"
#include "StockManager.h"

namespace kline {
// HandleNowData sets this for the length of its UpdateKLine call when the push opened a new bar,
// and clears it once that call returns.
extern bool g_tickAppended;
}

namespace {

// Copies the bytes out rather than casting the pointer, so the offset need not be aligned for T.
// The caller must make sure that offset plus the size of T stays inside the record.
template <class T>
T At(const void* p, int offset) {
  T v;
  std::memcpy(&v, static_cast<const unsigned char*>(p) + offset, sizeof v);
  return v;
}

// The n of the n-minute period, 0 when period 9 counts days.
int NMinutes() {
  short multiple = 1, unit = 0;
  CString name;
  if (!GetPeriodType(9, multiple, unit, &name) || name.Find("分钟") < 0) return 0;
  // atoi stops at the first character that is not a digit, so a name starting with 15 gives 15. A
  // name with no leading number gives 0 and falls back to 3.
  const int n = atoi(name);
  return n > 0 ? n : 3;
}

}  // namespace

// Fills the tick input from the raw quote and lets kline::MakeTickBar change the bar in place.
// HandleNowData takes a result of 1 as a new bar to append and any other as a rewrite of the last
// one; a missing stock, window or bourse gives 0.
int CCutTechAnalysis::MakeDayData(StockDay* bar, KqStockRealTime* record, int minutes, StockOtherData* other) {
  (void)other;
  StockUserInfo* stock = GetStock();
  if (GetMainWnd(GetView()) == nullptr || stock == nullptr || bar == nullptr || record == nullptr ||
      m_pMainData == nullptr)
    return 0;
  const CodeInfo& code = stock->m_stockCode;
  const BourseInfo* bourse = CStockManager::GetBourseInfo(code.m_marketType);
  if (bourse == nullptr) return 0;
  const StockType* type = CStockManager::GetStockType(code.m_marketType);

  kline::TickInput in;
  in.period = m_nPeriod;
  static const int kMinutes[] = {0, 1, 5, 15, 30, 60};
  const int nMinutes = m_nPeriod == 9 ? NMinutes() : 0;
  in.nMinutes = nMinutes > 0;
  in.barMinutes = m_nPeriod >= 1 && m_nPeriod <= 5 ? kMinutes[m_nPeriod] : nMinutes > 0 ? nMinutes : 1;
  const bool minute = (m_nPeriod >= 1 && m_nPeriod <= 5) || in.nMinutes;
  const int r = in.barMinutes;
  // Rounds the session minute up to the end of its bar: with r = 5, minute 5 stays 5 while 6 and 7
  // become 10. Periods that are not minute periods pass the minute through.
  const int pos = minute ? ((minutes - 1) / r + 1) * r : minutes;
  int dayOffset = 0;
  in.clockMinutes = type != nullptr ? (int)CStockManager::ZetGetLongTime((short)pos, dayOffset, type) : 0;
  in.dayOffset = dayOffset;
  in.tradingDate = bourse->m_date;
  if (in.nMinutes) {
    // The last four decimal digits of the bar's date are its hour and minute: 1345 becomes 13 * 60
    // + 45 = 825. The unsigned cast keeps the remainder from going negative when the stored value
    // has its top bit set.
    const int hhmm = (int)((uint32_t)bar->m_lDate % 10000);
    in.barSessionPos = CStockManager::GetBourseTime(code.m_marketType, (short)((hhmm / 100) * 60 + hhmm % 100));
    in.tickSessionPos = CStockManager::GetBourseTime(code.m_marketType, (short)in.clockMinutes);
  }
  const int group = code.m_marketType & 0xF000;
  const int kind = code.m_marketType & 0x000F;
  if (group == 0x8000) {
    in.hand = 1;
  } else if (group == 0x1000 && (code.m_marketType & 0x0F00) != 0 && (kind == 0 || kind == 14)) {
    in.hand = 1;
    in.amountFactor = 100;
  } else {
    in.hand = CStockManager::GetStockHand(&code, (short)At<int32_t>(record, 104));
    if (in.hand == 0) in.hand = 1;
  }
  in.priceUnit = m_nPriceUnit;
  in.integerAmount = group == 0x4000;
  in.open = At<int32_t>(record, 0);
  in.high = At<int32_t>(record, 4);
  in.low = At<int32_t>(record, 8);
  in.last = At<int32_t>(record, 12);
  in.volume = At<int32_t>(record, 16);
  in.amount = At<float>(record, 20);
  // The same four bytes are read both as float and as integer; integerAmount, set for group
  // 0x4000, says which reading holds.
  in.amountInt = At<int32_t>(record, 20);
  in.holding = At<int32_t>(record, 108);
  return kline::MakeTickBar(*bar, in, m_pMainData->m_lLastVolume, m_pMainData->m_lLastMoney);
}

void CCutTechAnalysis::HandleNowData(CommRealTimeData* record, int minutes, CKqView* view, StockOtherData* other) {
  AnalisysObjData* data = m_pMainData;
  // Under the inverse rate a push would rebuild one bar at the plain price among converted ones.
  if (data == nullptr || record == nullptr || m_cInverseRate) return;
  try {
    const void* quote = record->m_cBody;
    const int group = record->m_ciStockCode.m_marketType & 0xF000;
    // A stored volume of zero means there is no baseline yet. As long as pushes carry a volume of
    // zero, each one ends here and no bar is touched; group 0x8000 skips this step.
    if (group != 0x8000 && data->m_lLastVolume == 0) {
      // The first push only says where the day's totals stand.
      data->m_lLastVolume = At<int32_t>(quote, 16);
      data->m_lLastMoney = group == 0x4000 ? At<int32_t>(quote, 20) : (int32_t)At<float>(quote, 20);
      return;
    }
    StockDay bar{};
    if (data->IsSave()) {
      bar = data->m_pSrcDay[data->m_nSrcCount - 1];
      bar.m_nMark = 0;
      bar.m_nMarkId = 0;
    }
    const int fresh = MakeDayData(&bar, reinterpret_cast<KqStockRealTime*>(const_cast<void*>(quote)), minutes, other);
    if (fresh == 1) {
      const int n = data->IsSave() ? data->m_nSrcCount : 0;
      // The bars are copied out before AllocSrc is asked for one more place, and the whole buffer
      // is refilled afterwards. The code below expects m_nSrcCount to include the new bar by then.
      std::vector<StockDay> keep(data->m_pSrcDay, data->m_pSrcDay + n);
      keep.push_back(bar);
      if (!data->AllocSrc((int)keep.size())) return;
      std::memcpy(data->m_pSrcDay, keep.data(), keep.size() * sizeof(StockDay));
    } else if (data->IsSave()) {
      data->m_pSrcDay[data->m_nSrcCount - 1] = bar;
    } else {
      return;
    }
    m_nBarsComplete = 0;
    kline::g_tickAppended = fresh == 1;
    UpdateKLine(data, view, 1, 0, &data->m_pSrcDay[data->m_nSrcCount - 1]);
    kline::g_tickAppended = false;
    m_nBarsComplete = 1;
    // This also runs FollowNewestBar, so without a cursor the title rows move on to the bar just
    // updated or appended.
    InvalObject(view);
  } catch (...) {
    CKqTools::WriteError(CString("CCutTechAnalysis::HandleNowData exception"));
  }
}
