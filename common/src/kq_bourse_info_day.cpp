/*
 * Converts between clock times and positions, a position being the number of trading minutes since
 * the first opening, with breaks left out. The periods come from the StockType of the given type,
 * in minutes since midnight, and slots not in use are skipped. GetTimer does the work for
 * GetTimeByPos and takes the calendar day from the registered market's m_date.
 */
#include "KqBourseInfo.h"

#include "StockManager.h"
#include "sysbench_internal.h"

namespace {

bool PeriodInUse(const KqTypeTime& p) {
  return !(p.m_nOpenTime == -1 || p.m_nCloseTime == -1 || (p.m_nOpenTime == 0 && p.m_nCloseTime == 0));
}

}  // namespace

// ---- Trading day ----

KqTypeTime* CKqBourseInfo::GetTypeTime(short type, int& count) {
  StockType* kind = CStockManager::GetStockType(type);
  if (kind == nullptr) return nullptr;
  count = kMaxPeriods;
  return kind->m_periods;
}

int CKqBourseInfo::GetBourseTotalTime(short type) { return CStockManager::GetBourseTotalTime(type); }

long CKqBourseInfo::GetPosByTime(short type, int hhmm) {
  int count = 0;
  const KqTypeTime* periods = GetTypeTime(type, count);
  if (periods == nullptr) return 0;
  const int t = hhmm % 2459;
  // Turns hhmm into minutes since midnight: 1330 - 13 * 40 = 810. With periods 570-690 and 780-900
  // that gives position 120 + 30 = 150. Minutes 690 and 780 both give 120, and a time inside the
  // break gives 0.
  const int m = t - (t / 100) * 40;
  long sum = 0;
  for (int i = 0; i < count; ++i) {
    const KqTypeTime& p = periods[i];
    if (!PeriodInUse(p)) continue;
    if (p.m_nOpenTime <= m && m <= p.m_nCloseTime) return sum + (m - p.m_nOpenTime);
    sum += p.m_nCloseTime - p.m_nOpenTime;
  }
  return 0;
}

bool CKqBourseInfo::IsLastOfSession(short type, int pos) {
  int count = 0;
  const KqTypeTime* periods = GetTypeTime(type, count);
  if (periods == nullptr) return false;
  long sum = 0;
  for (int i = 0; i < count; ++i) {
    if (!PeriodInUse(periods[i])) continue;
    sum += periods[i].m_nCloseTime - periods[i].m_nOpenTime;
    if (sum == pos) return true;
    if (sum > pos) return false;
  }
  return false;
}

// Returns 0 on failure, 1 for a normal minute, and 2 when pos is the end of a session that has
// another one after it and nextOpenAtEnd is not set.
int CKqBourseInfo::GetTimer(CTime& t, short type, int pos, int clampToEnd, int nextOpenAtEnd) {
  CKqBourseInfo* market = GetMarketByID((short)MarketId(type));
  StockType* kind = CStockManager::GetStockType(type);
  if (market == nullptr || kind == nullptr) return 0;
  const KqTypeTime* periods = kind->m_periods;
  // With m_lastPos 240, positions from 231 up become 240 while 230 stays.
  if (clampToEnd && pos > kind->m_lastPos - 10) pos = kind->m_lastPos;

  // Periods that open earlier in the day than the one before them lie on the next
  // calendar day (night sessions crossing midnight).
  int dayOffset = 0;
  int prevOpen = -1;
  long s = 0;
  for (int i = 0; i < kMaxPeriods; ++i) {
    const KqTypeTime& p = periods[i];
    if (!PeriodInUse(p)) continue;
    if (prevOpen >= 0 && p.m_nOpenTime < prevOpen) ++dayOffset;
    prevOpen = p.m_nOpenTime;
    const long len = p.m_nCloseTime - p.m_nOpenTime;
    // Strictly less, so a position on the border belongs to the earlier session: with periods
    // 570-690 and 780-900, 120 is 11:30 and 121 is 13:01.
    if (s + len < pos) {
      s += len;
      continue;
    }
    int minute = p.m_nOpenTime + (int)(pos - s);
    int next = -1;
    for (int j = i + 1; j < kMaxPeriods; ++j) {
      if (PeriodInUse(periods[j])) {
        next = j;
        break;
      }
    }
    // A close at 1440 followed by an opening at 0 is the same instant, so trading runs through and
    // it does not count as an end.
    const bool atEnd = minute == p.m_nCloseTime &&
                       (next < 0 || p.m_nCloseTime - periods[next].m_nOpenTime != 1440);
    if (nextOpenAtEnd && atEnd && next >= 0) {
      if (periods[next].m_nOpenTime < p.m_nOpenTime) ++dayOffset;
      minute = periods[next].m_nOpenTime;
    }
    if (minute >= 1440) {
      minute -= 1440;
      ++dayOffset;
    }
    int year = (int)(market->m_date / 10000), month = (int)(market->m_date / 100 % 100),
        day = (int)(market->m_date % 100);
    if (year < 1970 || year > 2038) year = CTime::GetCurrentTime().GetYear();
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    CTime base;
    // Noon avoids summer-time edges when days are added.
    if (!sysbench::MakeLocalTime(year, month, day, 12, 0, 0, &base)) return 0;
    CTime date = base + CTimeSpan(dayOffset, 0, 0, 0);
    if (!sysbench::MakeLocalTime(date.GetYear(), date.GetMonth(), date.GetDay(), minute / 60, minute % 60, 0, &t))
      return 0;
    if (!nextOpenAtEnd && atEnd && next >= 0) return 2;
    return 1;
  }
  return 0;
}

long CKqBourseInfo::GetTimeByPos(short type, int pos) {
  CTime t;
  if (GetTimer(t, type, pos, 0, 0) == 0) return -1;
  return t.GetHour() * 100 + t.GetMinute();
}
