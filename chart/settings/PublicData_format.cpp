// Number and text formatting and the values of the quote-table columns.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "KqBaseMainFrame.h"
#include "KqBourseInfo.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"

namespace {

// Turns raw quote numbers into the text of table cells and works out the numbers themselves.
// GetRequestMask tells which data bits a set of columns needs, GetDataByColID computes one column
// from the quote, stock and finance records, and LongToString prints a value with sign, decimals
// and percent. Zero links the last two: a column that cannot be computed gives 0, and LongToString
// shows 0 as the missing-value text. The remaining functions turn codes, packed times and market
// types into text or standard values.
constexpr int kOut = CPublicData::kLongToStringMax;

// The text of a missing value; flag 8 asks for a blank instead.
int NoValue(char* out, short flags) {
  const CString text = (flags & 8) ? CString(" ") : CPublicData::ZetGetszEmptyText();
  std::memcpy(out, (LPCSTR)text, text.GetLength() + 1);
  return text.GetLength();
}

// Sign character, then the number, then "%" on flag 4; a result longer than the caller's
// 64 bytes becomes the empty-value text rather than running past the buffer.
int Compose(char* out, char sign, const std::string& number, short flags) {
  std::string text(1, sign);
  text += number;
  if (flags & 4) text += '%';
  // The extra 1 is the closing NUL, so at most kOut - 1 characters fit, with the sign and the
  // percent sign counted among them.
  if (text.size() + 1 > (size_t)kOut) {
    const CString empty = CPublicData::ZetGetszEmptyText();
    std::memcpy(out, (LPCSTR)empty, empty.GetLength() + 1);
    return empty.GetLength();
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return (int)text.size();
}

// One pass: snprintf tells the whole length even when it cut the text, and the quote tables
// format every cell of every push through here.
template <class... A>
std::string Printf(const char* format, A... args) {
  char buf[kOut + 1];
  const int n = std::snprintf(buf, sizeof buf, format, args...);
  // A failed or empty format gives an empty string, and Compose then writes just the sign and any
  // percent sign.
  if (n <= 0) return {};
  // Anything longer than the output cannot be shown; its length alone decides.
  if (n >= kOut) return std::string((size_t)kOut, '#');
  return std::string(buf, (size_t)n);
}

// Gives back one character in every case, a blank where no sign is due, so numbers keep the same
// offset in the cell. Flag 1 blanks the plus and flag 2 the minus. The comparison is with the
// reference, not with zero: 1234 against 1200 gives '+', and 1200 against 1200 gives a blank.
template <class T>
char SignOf(T value, T reference, short flags) {
  if (value > reference) return (flags & 1) ? ' ' : '+';
  if (value == reference) return ' ';
  return (flags & 2) ? ' ' : '-';
}

// The floating rule, in long double so that every value type prints alike.
int FloatRule(long double value, long double reference, long double divisor, short decimals, char* out,
              short flags) {
  if (out == nullptr) return 0;
  // A zero divisor means no scaling. A negative one is rejected on the next line together with
  // zero, infinite and NaN values.
  if (divisor == 0) divisor = 1;
  if (value == 0 || divisor < 0 || !std::isfinite(value) || !std::isfinite(divisor)) return NoValue(out, flags);
  const char sign = SignOf(value, reference, flags);
  // The magnitude drops the value's own minus, so the sign character is the only one printed.
  const long double magnitude = std::fabs(value) / divisor;
  std::string number;
  // Negative decimals ask for a whole number padded with zeros to that width: 1234 with divisor
  // 100 and decimals -4 is cut to 12 and printed as 0012.
  if (decimals < 0) {
    // A long long ends near 9.2e18 and converting anything larger is undefined, so such values go
    // to Compose as an overlong text instead.
    if (magnitude >= 1e18L) return Compose(out, sign, std::string((size_t)kOut, '#'), flags);
    number = Printf("%0*lld", (int)-decimals, (long long)magnitude);
  } else if (decimals > 0) {
    // 1234 against 1200 with divisor 100 and decimals 2 has magnitude 12.34 and becomes "+12.34".
    number = Printf("%.*Lf", (int)decimals, magnitude);
  } else {
    if (magnitude == 0) return NoValue(out, flags);
    number = Printf("%.0Lf", magnitude);
  }
  return Compose(out, sign, number, flags);
}

}  // namespace

int CPublicData::LongToString(unsigned int value, unsigned int reference, unsigned int divisor, short decimals,
                              char* out, short flags) {
  // Every unsigned 32-bit value is exact in a long double, so the sign compares as unsigned.
  return FloatRule(value, reference, divisor, decimals, out, flags);
}

int CPublicData::LongToString(double value, double reference, double divisor, short decimals, char* out,
                              short flags) {
  return FloatRule(value, reference, divisor, decimals, out, flags);
}

int CPublicData::LongToString(long double value, long double reference, long double divisor, short decimals,
                              char* out, short flags) {
  return FloatRule(value, reference, divisor, decimals, out, flags);
}

// The integer form has its own rule and does not go through FloatRule. Zero values and negative
// divisors give the missing-value text here too, but the number is printed from the signed value,
// not from its magnitude.
int CPublicData::LongToString(int value, int reference, int divisor, short decimals, char* out, short flags) {
  if (out == nullptr) return 0;
  if (divisor == 0) divisor = 1;
  if (value == 0 || divisor < 0) return NoValue(out, flags);
  const char sign = SignOf(value, reference, flags);
  // The number keeps its own sign: a value below the reference shows the sign twice.
  const long long quotient = (long long)value / divisor;
  std::string number;
  if (decimals < 0) {
    number = Printf("%0*lld", (int)-decimals, quotient);
  } else if (decimals > 0) {
    number = Printf("%.*f", (int)decimals, (double)value / divisor);
  } else {
    // The test uses the quotient cut towards zero, while the print below rounds: 99 with divisor
    // 100 has quotient 0 and shows as missing, and 199 has quotient 1 and prints as 2.
    if (quotient == 0) return NoValue(out, flags);
    number = Printf("%.lf", (double)value / divisor);
  }
  return Compose(out, sign, number, flags);
}

int LongToString(unsigned int value, unsigned int reference, unsigned int divisor, short decimals, char* out,
                 short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}
int LongToString(double value, double reference, double divisor, short decimals, char* out, short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}
int LongToString(long double value, long double reference, long double divisor, short decimals, char* out,
                 short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}
int LongToString(int value, int reference, int divisor, short decimals, char* out, short flags) {
  return CPublicData::LongToString(value, reference, divisor, decimals, out, flags);
}

CString CPublicData::ConvertChinaOfWeek(int day) {
  static const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
  // Days count from 1 for Sunday to 7 for Saturday, as CTime::GetDayOfWeek does; anything else
  // gives an empty string.
  return day >= 1 && day <= 7 ? CString(kDays[day - 1]) : CString();
}

CString CPublicData::GetDispCode(const CodeInfo* code) {
  if (code == nullptr) return CString();
  // The length is capped at six bytes, so a code that fills them without a closing NUL is still
  // read correctly.
  return CString(code->m_code, (int)strnlen(code->m_code, 6));
}

// Accepts three packed layouts, told apart by size alone, and gives local time as seconds since
// 1970, or -1 when a field is out of range.
int64_t CPublicData::LongToTime(long packed) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  if (packed > 99999999L) {
    // Two digits each for month, day, hour and minute follow a year counted from 1990: 1403151430
    // is 14 + 1990 = 2004, March 15, 14:30.
    year = (int)(packed / 100000000L) + 1990;
    month = (int)(packed / 1000000L % 100);
    day = (int)(packed / 10000L % 100);
    hour = (int)(packed / 100 % 100);
    minute = (int)(packed % 100);
  } else if (packed / 10000 >= 1900) {
    // An eight-digit date without a time: 20240315 / 10000 = 2024 passes the test, and the result
    // is midnight of that day.
    year = (int)(packed / 10000);
    month = (int)(packed / 100 % 100);
    day = (int)(packed % 100);
  } else {
    // Month, day, hour and minute without a year take the current one: 3151430 is March 15, 14:30.
    // The largest valid value, 12312359, gives 1231 in the test above, so it cannot be mistaken
    // for a date with a year.
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = (int)(packed / 1000000L);
    day = (int)(packed / 10000L % 100);
    hour = (int)(packed / 100 % 100);
    minute = (int)(packed % 100);
  }
  // The day is checked against 31 only; mktime carries 31 February over into March.
  if (day < 1 || day > 31 || month < 1 || month > 12 || hour < 0 || hour > 23 || minute < 0 || minute > 59)
    return -1;
  tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  // A negative value lets mktime find out whether daylight saving time applies on that date.
  t.tm_isdst = -1;
  return (int64_t)mktime(&t);
}

CString CPublicData::GetSpecialCharOfColor(int n) {
  // A negative n that is not a multiple of 3 has a negative remainder and so falls to the default.
  switch (n % 3) {
    case 0:
      return "~";
    case 1:
      return "`";
    default:
      return "^";
  }
}

namespace {

// Must stay in step with GetDataByColID: a column's bits have to cover the quote fields it reads
// there. Columns sharing a source share a bit, as the four that use the newest price share 0x8.
// Bit 0x4000000 goes with exactly those columns that are divided by the hand size. Columns without
// a case, such as 10059, add nothing.
void AddColumnBits(int column, DWORD& first, DWORD& second) {
  switch (column) {
    case 10048: first |= 0x1; break;
    case 10049: case 10050: case 10057: case 10124: first |= 0x8; break;
    case 10051: first |= 0x4000010; break;
    case 10052: first |= 0x4000000; second |= 0x2; break;
    case 10053: first |= 0x2; break;
    case 10054: first |= 0x4; break;
    case 10055: case 10061: case 10102: first |= 0x40; break;
    case 10056: case 10063: case 10112: first |= 0x10000; break;
    case 10060: case 10122: first |= 0x10; break;
    case 10062: case 10103: first |= 0x4000080; break;
    case 10064: case 10113: first |= 0x4020000; break;
    case 10065: first |= 0x4000000; second |= 0x8; break;
    case 10066: first |= 0x4000000; second |= 0x4; break;
    case 10067: first |= 0x20; break;
    // This column divides the average field by the total, so it joins 0x20 of column 10067 with
    // 0x10 of the total.
    case 10069: first |= 0x30; break;
    case 10070: first |= 0x6; break;
    // The union of the volume bits of the five buy and five sell levels, since the column sums
    // them all. Column 10072 adds 0x4000000 because it also divides by the hand size.
    case 10071: first |= 0x2AAAA80; break;
    case 10072: first |= 0x6AAAA80; break;
    case 10104: first |= 0x100; break;
    case 10106: first |= 0x400; break;
    case 10108: first |= 0x1000; break;
    case 10110: first |= 0x4000; break;
    case 10105: first |= 0x4000200; break;
    case 10107: first |= 0x4000800; break;
    case 10109: first |= 0x4002000; break;
    case 10111: first |= 0x4008000; break;
    case 10114: first |= 0x40000; break;
    case 10116: first |= 0x100000; break;
    case 10118: first |= 0x400000; break;
    case 10120: first |= 0x1000000; break;
    case 10115: first |= 0x4080000; break;
    case 10117: first |= 0x4200000; break;
    case 10119: first |= 0x4800000; break;
    case 10121: first |= 0x6000000; break;
    default: break;
  }
}

bool IsFinanceColumn(int column) {
  // 11171 lies between the two ranges and is not a finance column.
  return (column >= 11151 && column <= 11170) || (column >= 11172 && column <= 11221);
}

// A finance value; the missing-value mark counts as 0.
double FinanceValue(const ZetDrawData& d) {
  // The finite test has to come first, because converting an infinity or NaN to long long is
  // undefined.
  if (!std::isfinite(d.m_dData) || (long long)d.m_dData == -2147483648LL) return 0;
  return d.m_dData;
}

const CKqFinanceData* FinanceOf(const StockUserInfo* stock) {
  return reinterpret_cast<const CKqFinanceData*>(CStockManager::GetFinaceData(&stock->m_stockCode, -1));
}

// Reads a signed 32-bit counter as unsigned, so a volume past 2147483647 stays positive: a stored
// -2094967296 counts as 2200000000.
double Unsigned(int32_t v) { return (double)(uint32_t)v; }

}  // namespace

// The column list must end with an int 0, or the loop reads past the arguments. Columns 10049 and
// 10053 give 0x8 | 0x2 = 0xA in the first mask. The result is 0 when none of the columns needs a
// bit.
int CPublicData::GetRequestMask(DWORD& first, DWORD& second, int column, ...) {
  first = second = 0;
  va_list ap;
  va_start(ap, column);
  for (int c = column; c != 0; c = va_arg(ap, int)) AddColumnBits(c, first, second);
  va_end(ap);
  return first != 0 || second != 0;
}

double CPublicData::GetDataByColID(const KqStockRealTime* quote, const StockOtherData* other,
                                   const StockUserInfo* stock, long divisor, int column, int) {
  if (stock == nullptr) return 0;
  // Finance columns are answered before the quote is checked, so they work with a null quote and a
  // zero divisor.
  if (IsFinanceColumn(column)) {
    const CKqFinanceData* fin = FinanceOf(stock);
    if (fin == nullptr) return 0;
    if (column == 11155 || column == 11157) {
      const double capital = FinanceValue(fin->CAPITAL(&stock->m_stockCode));
      return capital / 100;
    }
    return FinanceValue(fin->GetDataByID((unsigned)column));
  }
  if (quote == nullptr || other == nullptr || divisor == 0) return 0;
  // Prices are stored as scaled integers: 1234 with divisor 100 is 12.34.
  const double d = (double)divisor;
  const double h = (double)CStockManager::GetStockHand(&stock->m_stockCode, (short)quote->m_nHand);
  const double prevClose = stock->m_prevClose;
  // A newest price of 0 means there is none yet; without this test the change would show as a fall
  // by the whole previous close.
  const double change = quote->m_lNewPrice == 0 ? 0.0 : (double)quote->m_lNewPrice - prevClose;
  auto buySum = [&] {
    double b = 0;
    for (const KqLevel& l : quote->m_buy) b += Unsigned(l.m_lVolume);
    return b;
  };
  auto sellSum = [&] {
    double s = 0;
    for (const KqLevel& l : quote->m_sell) s += Unsigned(l.m_lVolume);
    return s;
  };
  switch (column) {
    case 10048: return quote->m_lOpen / d;
    case 10049: return quote->m_lNewPrice / d;
    case 10053: return quote->m_lMaxPrice / d;
    case 10054: return quote->m_lMinPrice / d;
    case 10059: return prevClose / d;
    case 10055: case 10061: case 10102: return quote->m_buy[0].m_lPrice / d;
    case 10056: case 10063: case 10112: return quote->m_sell[0].m_lPrice / d;
    // Columns run in steps of two per level: (10104 - 10102) / 2 = 1 and (10110 - 10102) / 2 = 4.
    // Level 0 has its own case above.
    case 10104: case 10106: case 10108: case 10110: return quote->m_buy[(column - 10102) / 2].m_lPrice / d;
    case 10114: case 10116: case 10118: case 10120: return quote->m_sell[(column - 10112) / 2].m_lPrice / d;
    case 10050: return change / d;
    case 10051: return h == 0 ? 0 : (double)quote->m_lTotal / h;
    case 10052: return h == 0 ? 0 : Unsigned(other->m_lCurrent) / h;
    case 10065: return h == 0 ? 0 : Unsigned(other->m_lInside) / h;
    case 10066: return h == 0 ? 0 : Unsigned(other->m_lOutside) / h;
    case 10062: case 10103: return h == 0 ? 0 : Unsigned(quote->m_buy[0].m_lVolume) / h;
    case 10064: case 10113: return h == 0 ? 0 : Unsigned(quote->m_sell[0].m_lVolume) / h;
    case 10105: case 10107: case 10109: case 10111:
      // The volume columns are odd, so their base is one higher than that of the prices: (10105 -
      // 10103) / 2 = 1.
      return h == 0 ? 0 : Unsigned(quote->m_buy[(column - 10103) / 2].m_lVolume) / h;
    case 10115: case 10117: case 10119: case 10121:
      return h == 0 ? 0 : Unsigned(quote->m_sell[(column - 10113) / 2].m_lVolume) / h;
    // Both prices carry the same scale, which cancels out, so d is not used: a change of 25 on
    // 1000 gives 2.5.
    case 10057: return prevClose == 0 ? 0 : change * 100 / prevClose;
    case 10060: {
      const double average = stock->m_fiveDayVolume;
      const short type = stock->m_stockCode.m_marketType;
      const double total = CStockManager::GetBourseTotalTime(type);
      const double elapsed = CStockManager::GetTime(type);
      // Adding 1 keeps the product above zero at elapsed time 0.
      const double below = (elapsed + 1) * average;
      if (average == 0 || below == 0) return 0;
      // Cuts to two decimals instead of rounding: total 1234, average 2000, session time 240 and
      // elapsed 59 give 1234 * 100 * 240 / 120000 = 246.8, cut to 246, so 2.46.
      return std::trunc((double)quote->m_lTotal * 100 * total / below) / 100;
    }
    case 10067: return quote->m_fAvgPrice / 10000.0;
    case 10069:
      return quote->m_lTotal == 0 ? 0 : (double)(quote->m_fAvgPrice / (float)quote->m_lTotal);
    case 10070:
      return prevClose == 0 ? 0 : ((double)quote->m_lMaxPrice - quote->m_lMinPrice) / prevClose;
    case 10071: {
      const double b = buySum(), s = sellSum();
      // An empty book would divide by zero.
      if (b + s == 0 || b == s) return 0;
      // Buy volume 600 against sell volume 300 gives 300 * 10000 / 900 = 3333.3, cut to 3333, so
      // 33.33 percent.
      return std::trunc((b - s) * 10000 / (b + s)) / 100;
    }
    case 10072: return h == 0 ? 0 : (buySum() - sellSum()) / h;
    case 10122: {
      const CKqFinanceData* fin = FinanceOf(stock);
      // A missing finance record leaves the capital at 0; neither branch below then divides, and
      // the column is 0.
      const double c = fin == nullptr ? 0 : FinanceValue(fin->CAPITAL(&stock->m_stockCode));
      const double volume = quote->m_lTotal;
      double r = 0;
      if (c > 10000)
        r = volume / (c / 10000);
      else if (c != 0)
        r = volume / c;
      return r / 10000;
    }
    case 10123: return (double)stock->m_fiveDayVolume;
    case 10124: {
      const CKqFinanceData* fin = FinanceOf(stock);
      const double e = fin == nullptr ? 0 : FinanceValue(fin->GetDataByID(11195));
      // The stored price still carries the divisor, so the finance value is scaled to match: price
      // 1234, d 100 and value 0.5 give 1234 / 50 = 24.68.
      return e * d == 0 ? 0 : quote->m_lNewPrice / (e * d);
    }
    default: return 0;
  }
}

CString CPublicData::GetStockTypeName(short market, short subType, int) {
  if (GetMainWnd(nullptr) == nullptr) return CString();
  const BourseInfo* info = CStockManager::GetBourseInfo(market);
  if (info == nullptr) return CString();
  for (int i = 0; i < kMaxStockTypes; ++i) {
    const StockType& t = info->m_types[i];
    // An unused slot has type code 0 and would otherwise match a request for subtype 0.
    if (t.m_typeCode == 0 && t.m_total == 0) continue;
    // Only the low four bits count, so subtype 0x11 finds type code 0x1; the first match wins.
    if ((t.m_typeCode & 0xF) != (subType & 0xF)) continue;
    // The name may fill its whole field without a closing NUL, hence the bounded length.
    CString name(t.m_typeName, (int)strnlen(t.m_typeName, sizeof t.m_typeName));
    name.Trim();
    return name;
  }
  return CString();
}

CString CPublicData::GetStockTypeName(const PageViewInfo* page, int) {
  if (page == nullptr) return CString();
  // Market codes from 0x8000 up are negative in a short; the cast makes them comparable as
  // positive numbers.
  const int code = (unsigned short)page->m_nMarket;
  // The whole range is settled here: a code in it without a fixed name gives an empty string and
  // never reaches the exchange's type table.
  if (code >= 4416 && code <= 4431) {
    switch (code) {
      case 4416: return "所有指数";
      case 4417: return "所有A股";
      case 4418: return "所有B股";
      case 4419: return "所有债券";
      case 4420: return "所有基金";
      case 4426: return "所有权证";
      default: return CString();
    }
  }
  if (((page->m_nOptions >> 8) & 0xF) == 5) return "全部品种";
  // The low four bits are the subtype and the rest is the market: 0x1101 splits into 0x1100 and 1.
  return GetStockTypeName((short)(page->m_nMarket & ~0xF), (short)(page->m_nMarket & 0xF));
}

int CPublicData::GetStockTypeByIndex(int index, int) { return CKqBourseInfo::GetMarketByIndex(index); }

int CPublicData::GetIdByStockType(short market, short subType, int) {
  return CKqBourseInfo::GetIndexByMarket(market, subType);
}
