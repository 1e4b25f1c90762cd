// CDrawTechKLine: bars by date and the interval statistics of the statistics windows.
#include <afxcmn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "DrawTechKLine.h"
#include "DrawTechKLine_indicator.h"
#include "FinanceData.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "PublicData.h"
#include "StockManager.h"

namespace {

// The statistics windows' controls: texts 0..19, then the two date pickers.
enum : int {
  // The values are positions in the array of windows the caller passes, so its order must match
  // them. Positions 17 and 18 are not written here.
  kCtlFirstOpen = 0,
  kCtlHigh = 1,
  kCtlLow = 2,
  kCtlLastClose = 3,
  kCtlVolume = 4,
  kCtlAmount = 5,
  kCtlCapital = 6,
  kCtlChange = 7,
  kCtlAmplitude = 8,
  kCtlRise = 9,
  kCtlAverage = 10,
  kCtlAveragePrice = 11,
  kCtlTurnover = 12,
  kCtlFirstDate = 13,
  kCtlHighDate = 14,
  kCtlLowDate = 15,
  kCtlLastDate = 16,
  kCtlCount = 19,
  kCtlBeginDate = 20,
  kCtlEndDate = 21,
  // The number of entries the array must hold, one more than the highest index. Both
  // CalculateValue overloads check it before any window is looked up.
  kCtlNeeded = 22,
};

// Dates before this are no dates a statistics window can have chosen.
constexpr int32_t kFirstUsableDate = 19900101;
constexpr double kMissingSum = -2147483648.0;

// Splits the number by its decimal digits: 20240315 becomes 2024, 3 and 15. Anything out of range
// gives the zero time, which DateText turns into an empty text.
CTime TimeOf(int32_t yyyymmdd) {
  const int y = yyyymmdd / 10000;
  const int m = yyyymmdd / 100 % 100;
  const int d = yyyymmdd % 100;
  if (y < 1971 || y > 3000 || m < 1 || m > 12 || d < 1 || d > 31) return CTime();
  return CTime(y, m, d, 0, 0, 0);
}

double SumOf(CDrawTechKLine& figure, int kind, const StockDay* days, int from, int last) {
  double sum = 0;
  figure.GetSumValue(kind, days, from, last, sum);
  // The marker for a missing sum becomes 0, so the tests for zero in WriteStatistics also cover
  // missing data.
  return sum == kMissingSum ? 0.0 : sum;
}

// "%.3f" without the zeros a fraction ends in (and without a bare point).
CString Trimmed3(double value, const char* suffix = "") {
  CString text;
  text.Format("%.3f", value);
  if (text.Find('.') >= 0) {
    // The zeros go first and stop at the point, so 100.000 becomes 100. and then 100, while 12.500
    // becomes 12.5.
    text.TrimRight('0');
    text.TrimRight('.');
  }
  return text + suffix;
}

CString DateText(const CTime& t) {
  CString text;
  if (t.GetTime() != 0) text.Format("%04d-%02d-%02d", t.GetYear(), t.GetMonth(), t.GetDay());
  return text;
}

// Returns the date as a yyyymmdd number, or 0 when the window is gone or the picker has no date
// set. GetInterzoneData then falls back to the first or last bar.
int32_t DateOfPicker(CWnd* wnd) {
  if (wnd == nullptr || wnd->GetSafeHwnd() == nullptr) return 0;
  SYSTEMTIME st{};
  if (::SendMessage(wnd->GetSafeHwnd(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&st)) != GDT_VALID) return 0;
  return st.wYear * 10000 + st.wMonth * 100 + st.wDay;
}

void SetText(CArray<CWnd*, CWnd*>& windows, int index, const CString& text) {
  CWnd* wnd = windows[index];
  if (wnd != nullptr && wnd->GetSafeHwnd() != nullptr) wnd->SetWindowText(text);
}

}  // namespace

// Binary search, so the bars must be in ascending date order. Returns the bar's index, -1 if no
// bar has that date, or -2 without data. On -1, nearest is the last bar before the date, or -1 if
// there is none. With bars on 20240102, 20240103 and 20240105, asking for 20240104 gives -1 and
// nearest 1.
int CDrawTechKLine::FindDate(long date, long& nearest) {
  nearest = -1;
  if (m_pAnalysis == nullptr) return -2;
  const StockDay* days = kline_indicator::Days(m_pAnalysis);
  const int count = kline_indicator::DayCount(m_pAnalysis);
  if (days == nullptr || count <= 0) return -2;
  int lo = 0;
  int hi = count;  // first bar after the date lies in lo..hi
  while (lo < hi) {
    const int mid = lo + (hi - lo) / 2;
    if (days[mid].m_lDate <= date)
      lo = mid + 1;
    else
      hi = mid;
  }
  // The bar before lo is the last one not after the date, so among bars sharing a date the last is
  // returned.
  if (lo > 0 && days[lo - 1].m_lDate == date) return lo - 1;
  nearest = lo - 1;
  return -1;
}

// Counts bars with both ends included. A date without a bar is moved back to the bar before it, at
// either end. The result is 0 if a date lies before the first bar or the dates are in reverse
// order.
int CDrawTechKLine::GetCycNum(long from, long to) {
  long nearFrom = -1;
  long nearTo = -1;
  int a = FindDate(from, nearFrom);
  int b = FindDate(to, nearTo);
  if (a == -2 || b == -2) return 0;
  if (a < 0) a = static_cast<int>(nearFrom);
  if (b < 0) b = static_cast<int>(nearTo);
  if (a < 0 || b < 0) return 0;
  return std::max(b - a + 1, 0);
}

// Picks the bars by date, or by the last box zoom when both dates are -1, then fills in the
// statistics. Returns 0 if no usable range is found and 1 otherwise.
int CDrawTechKLine::GetInterzoneData(InterzoneData* data) {
  if (data == nullptr || m_pAnalysis == nullptr) return 0;
  const StockDay* days = kline_indicator::Days(m_pAnalysis);
  const int bars = kline_indicator::DayCount(m_pAnalysis);
  if (days == nullptr || bars <= 0) return 0;
  const int end = std::min(GetLastPoint(), bars);  // one past the last bar a range may hold
  if (end <= 0) return 0;

  int first = 0;
  int last = 0;
  if (data->m_lBeginDate == -1 && data->m_lEndDate == -1) {
    // The zoom data gives a count and a position. With 20 and 50, and enough bars, last is 52 and
    // first is 32, which makes 21 bars because both ends count.
    const int count = static_cast<int>(m_zoomData.m_op1.f);
    last = std::min(static_cast<int>(std::trunc(m_zoomData.m_op2.f + 2)), end - 1);
    first = std::max(last - count, 0);
    if (first >= end) return 0;
  } else {
    long nearest = -1;
    last = FindDate(data->m_lEndDate, nearest);
    // An end date before all bars, including the 0 of an empty picker, means the last bar allowed.
    // In the same way a begin date before all bars means the first bar.
    if (last < 0) last = nearest >= 0 ? static_cast<int>(nearest) : end - 1;
    last = std::min(last, end - 1);
    first = FindDate(data->m_lBeginDate, nearest);
    if (first < 0) first = nearest >= 0 ? static_cast<int>(nearest) : 0;
    if (first >= end || last - first + 1 < 1) return 0;
  }
  if (last < first) return 0;

  // Every return of 0 lies above this point, so a failed request leaves the caller's data
  // untouched. The dates and the reserved words are carried over the reset.
  const InterzoneData keep = *data;
  *data = InterzoneData();
  data->m_lBeginDate = keep.m_lBeginDate;
  data->m_lEndDate = keep.m_lEndDate;
  std::memcpy(data->m_lReserved, keep.m_lReserved, sizeof data->m_lReserved);

  // The instrument key is two 4-byte halves: the market word with the first code
  // characters, then the rest of the code.
  static_assert(sizeof(CodeInfo) == 8);
  std::memcpy(&data->m_lCode, &m_pAnalysis->m_ciCode, 4);
  std::memcpy(&data->m_lWord, reinterpret_cast<const char*>(&m_pAnalysis->m_ciCode) + 4, 4);
  data->m_nCount = last - first + 1;
  // Replaces the -1 of a zoom request and the 0 of an empty picker with the dates of the bars
  // really used.
  if (data->m_lBeginDate < kFirstUsableDate) data->m_lBeginDate = days[first].m_lDate;
  if (data->m_lEndDate < kFirstUsableDate) data->m_lEndDate = days[last].m_lDate;

  data->m_lFirstOpen = days[first].m_lOpenPrice;
  data->m_tmFirst = TimeOf(days[first].m_lDate);

  int highAt = first;
  int lowAt = first;
  int unusedAt = first;
  long high = 0;
  long low = 0;
  long unused = 0;
  // Each call asks for one kind of value, and its other half goes into the unused variables so
  // that it cannot overwrite the wanted result. The end passed here is one past the last bar,
  // while SumOf below is given the last bar itself.
  GetMaxMinValue(FigureValueHigh, days, first, last + 1, highAt, unusedAt, high, unused);
  unused = 0;
  GetMaxMinValue(FigureValueLow, days, first, last + 1, unusedAt, lowAt, unused, low);
  data->m_lHigh = static_cast<int32_t>(high);
  data->m_tmHigh = TimeOf(days[highAt].m_lDate);
  data->m_lLow = static_cast<int32_t>(low);
  data->m_tmLow = TimeOf(days[lowAt].m_lDate);

  data->m_lLastClose = days[last].m_lClosePrice;
  data->m_tmLast = TimeOf(days[last].m_lDate);

  // A positive value in this field of the first bar is taken as the previous close. Otherwise the
  // close of the bar before is used, and for the very first bar its own open.
  if (days[first].m_lNationalDebtRatio > 0)
    data->m_lPrevClose = days[first].m_lNationalDebtRatio;
  else if (first > 0)
    data->m_lPrevClose = days[first - 1].m_lClosePrice;
  else
    data->m_lPrevClose = data->m_lFirstOpen;

  data->m_dVolume = SumOf(*this, FigureValueVolume, days, first, last);
  data->m_dAmount = SumOf(*this, FigureValueAmount, days, first, last);
  data->m_dClose = SumOf(*this, FigureValueClose, days, first, last);

  CPublicData* settings = GetZetPublicData();
  if (settings != nullptr) {
    const double capital = settings->GetDataSource()->CAPITAL().m_dData;
    // A missing or non-finite capital becomes 0, which makes WriteStatistics skip both the capital
    // and the turnover.
    data->m_dCapital = std::isfinite(capital) && capital != KQ_NO_VALUE ? capital : 0.0;
  }
  return 1;
}

namespace {

// Writes the figures into the controls. Where a divisor is zero the control is not written and
// keeps the text it had. Without a stock, prices use a unit of 1000 and two decimals.
void WriteStatistics(CArray<CWnd*, CWnd*>& windows, const InterzoneData& d, const StockUserInfo* stock) {
  const int unit = stock != nullptr ? static_cast<int>(CStockManager::GetStockPriceUnit(&stock->m_stockCode)) : 1000;
  const short decimals = stock != nullptr ? CStockManager::GetStockPriceDecimal(stock) : 2;
  char buf[128];
  // All prices pass through the one buffer, so each is copied into a string before the next
  // conversion overwrites it.
  auto price = [&](double value) {
    CKqDrawObj::LongToString(value, 0.0, static_cast<double>(unit), decimals, buf, 3);
    CString text(buf);
    text.TrimLeft();
    return text;
  };

  CString text;
  text.Format("共%d组数据", d.m_nCount);
  SetText(windows, kCtlCount, text);
  SetText(windows, kCtlFirstOpen, price(d.m_lFirstOpen));
  SetText(windows, kCtlFirstDate, DateText(d.m_tmFirst));
  SetText(windows, kCtlHigh, price(d.m_lHigh));
  SetText(windows, kCtlHighDate, DateText(d.m_tmHigh));
  SetText(windows, kCtlLow, price(d.m_lLow));
  SetText(windows, kCtlLowDate, DateText(d.m_tmLow));
  SetText(windows, kCtlLastClose, price(d.m_lLastClose));
  SetText(windows, kCtlLastDate, DateText(d.m_tmLast));

  text.Format("%.0f", d.m_dVolume);
  SetText(windows, kCtlVolume, text);
  // The divisors match an amount held in thousands. With two decimals 250000 is shown as 2.50亿,
  // and 5000 as 500万.
  if (d.m_dAmount > 99999999)
    text.Format("%.*f千亿", decimals, d.m_dAmount / 100000000);
  else if (d.m_dAmount > 99999)
    text.Format("%.*f亿", decimals, d.m_dAmount / 100000);
  else
    text.Format("%.0f万", d.m_dAmount / 10);
  SetText(windows, kCtlAmount, text);

  if (d.m_nCount > 0 && d.m_dClose != 0 && d.m_dVolume != 0) {
    SetText(windows, kCtlAverage, price(d.m_dClose / d.m_nCount));
    text.Format("%.*f", decimals, d.m_dAmount / d.m_dVolume * 10000);
    SetText(windows, kCtlAveragePrice, text);
  }
  if (d.m_dCapital != 0) {
    SetText(windows, kCtlCapital, Trimmed3(d.m_dCapital));
    SetText(windows, kCtlTurnover, Trimmed3(d.m_dVolume / d.m_dCapital * 100, "%"));
  }
  // Change and amplitude are percentages of the first open, not of the previous close. With open
  // 10000, last close 10500, high 11000 and low 9500 they are 5 and 15.
  if (d.m_lFirstOpen != 0) {
    const double open = d.m_lFirstOpen;
    CKqDrawObj::LongToString((d.m_lLastClose - open) * 100 / open, 0.0, 1.0, 2, buf, 4);
    SetText(windows, kCtlChange, buf);
    text.Format("%.3f", (static_cast<double>(d.m_lHigh) - d.m_lLow) * 100 / open);
    SetText(windows, kCtlAmplitude, text);
  }
  CKqDrawObj::LongToString(static_cast<double>(d.m_lLastClose) - d.m_lFirstOpen, 0.0, static_cast<double>(unit),
                           decimals, buf, 0);
  SetText(windows, kCtlRise, buf);
}

}  // namespace

// Statistics for the range chosen in the two pickers. The return value is 0 in every case and does
// not tell whether anything was written.
int CDrawTechKLine::CalculateValue(CArray<CWnd*, CWnd*>* windows, int) {
  if (windows == nullptr || windows->GetSize() < kCtlNeeded || m_pAnalysis == nullptr || ::GetMainWnd() == nullptr)
    return 0;
  InterzoneData data;
  data.m_lBeginDate = DateOfPicker(windows->GetAt(kCtlBeginDate));
  data.m_lEndDate = DateOfPicker(windows->GetAt(kCtlEndDate));
  // A picker without a date must not read as the box-zoom request.
  if (data.m_lBeginDate == -1) data.m_lBeginDate = 0;
  if (GetInterzoneData(&data) != 0) WriteStatistics(*windows, data, m_pParentView != nullptr ? m_pParentView->GetStock() : nullptr);
  return 0;
}

// The same statistics for the box-zoom range: both dates set to -1 select that branch of
// GetInterzoneData, and the pickers are not read. The pointer argument only selects this overload.
int CDrawTechKLine::CalculateValue(CArray<CWnd*, CWnd*>* windows, void*) {
  if (windows == nullptr || windows->GetSize() < kCtlNeeded || m_pAnalysis == nullptr || ::GetMainWnd() == nullptr)
    return 0;
  InterzoneData data;
  data.m_lBeginDate = -1;
  data.m_lEndDate = -1;
  if (GetInterzoneData(&data) != 0) WriteStatistics(*windows, data, m_pParentView != nullptr ? m_pParentView->GetStock() : nullptr);
  return 0;
}
