/*
 * Converts market data into the values that displays and requests need: period settings, field
 * positions, price steps, trade and market labels, and extremes of number lists. Most functions
 * work only from their arguments and small tables; the user-defined period also reads the
 * application profile. FormatDynReport unpacks a compressed quote record by its bit masks.
 */
#include "MarketValue.h"

#include <cstdarg>
#include <cstdint>
#include <cstring>

#include "KqFilePath.h"
#include "MarketRecords.h"

namespace {

// The default is also handed over as text for a missing entry. An entry that is not a number gives
// 0, not the default.
int ProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) {
  CString def;
  def.Format("%d", defaultValue);
  CString value;
  if (!kr::sysbench::ReadAppProfile(section, entry, def, &value)) return defaultValue;
  return atoi(value);
}

constexpr int32_t kInvalidHigh = 2147483647;
// Written as a subtraction because 2147483648 does not fit an int literal.
constexpr int32_t kInvalidLow = -2147483647 - 1;

template <class T>
bool IsMarker(T v) {
  return v == (T)kInvalidHigh || v == (T)kInvalidLow;
}

// The arguments are pointers to T, and the list must end with a null pointer, which is what stops
// the loop. With testMarkers set, a marker among the values after the first makes the result 0.
template <class T>
T Extreme(const T* first, va_list args, bool wantMax, bool testMarkers) {
  if (first == nullptr) return 0;
  T result = *first;
  while (const T* p = va_arg(args, const T*)) {
    if (testMarkers && IsMarker(*p)) return 0;
    if (wantMax ? *p > result : *p < result) result = *p;
  }
  return result;
}

}  // namespace

// Describes a period as a number of units of a base series. Types outside 1 to 10 return 0 with
// multiple set to 1 and the other outputs untouched.
int GetPeriodType(int type, short& multiple, short& source, CString* name) {
  multiple = 1;
  // Indexed by type - 1. Row 9 is only a filler, since type 9 is worked out from the profile
  // below.
  static const struct {
    short source, multiple;
    const char* name;
  } kPeriods[] = {{192, 1, "1分钟"}, {48, 1, "5分钟"}, {48, 3, "15分钟"}, {48, 6, "30分钟"}, {48, 12, "60分钟"},
                  {16, 1, "日线"},   {16, 7, "周线"},  {16, 30, "月线"},  {0, 0, nullptr},    {48, 36, "180分"}};
  if (type < 1 || type > 10) return 0;
  if (type == 9) {
    const char* section = "多日线天数";
    if (ProfileInt(section, "多周期类型", 0) != 0) {
      const int n = ProfileInt(section, "多分钟", 3);
      if (name) name->Format("%d分钟线", n);
      // Minutes divisible by 5 use the five-minute series: 15 gives source 48 and multiple 3, as
      // in the table. Others, such as 7, count one-minute units: source 192, multiple 7.
      if (n % 5 == 0) {
        source = 48;
        multiple = (short)(n / 5);
      } else {
        source = 192;
        multiple = (short)n;
      }
    } else {
      const int n = ProfileInt(section, "多日线天数", 10);
      if (name) name->Format("%d日线", n);
      source = 16;
      multiple = (short)n;
    }
    return 1;
  }
  source = kPeriods[type - 1].source;
  multiple = kPeriods[type - 1].multiple;
  if (name) *name = kPeriods[type - 1].name;
  return 1;
}

int GetNowDataPosByID(int id) {
  switch (id) {
    case 10048: return 0;
    case 10053: return 1;
    case 10054: return 2;
    case 10049: return 3;
    case 10051: return 4;
    case 10067: return 5;
    case 10055: case 10061: case 10102: return 6;
    case 10062: case 10103: return 7;
    case 10056: case 10063: case 10112: return 16;
    case 10064: case 10113: return 17;
    case 10126: case 10127: return 27;
    default: break;
  }
  // Two runs of eight ids map in order: 10104 to 10111 give 8 to 15, and 10114 to 10121 give 18 to
  // 25.
  if (id >= 10104 && id <= 10111) return 8 + (id - 10104);
  if (id >= 10114 && id <= 10121) return 18 + (id - 10114);
  return -1;
}

CString CKqTools::GetFuturesKPC(long v, long c, char d) {
  // The order of the tests matters: with v and c both 0 this one wins over the next two. For v =
  // 100, c = 100 gives "双开仓", and c = -40 with d = 0 gives "多平仓".
  if (v + c == 0) return "双平仓";
  if (c == v) return "双开仓";
  if (c == 0) return "换手";
  if (c < 0) return d ? "空平仓" : "多平仓";
  return d ? "多开仓" : "空开仓";
}

float CKqTools::GetBSPriceDifference(float price, short marketType) {
  if ((marketType & 0x000F) == 3) return 0.05f;
  static const float kLimits[] = {0.25f, 0.5f, 2, 5, 30, 50, 100, 200, 1000, 9995};
  static const float kSteps[] = {0.001f, 0.005f, 0.01f, 0.025f, 0.05f, 0.1f, 0.25f, 0.5f, 1, 2.5f};
  for (int i = 0; i < 10; ++i) {
    // The first limit not below the price picks the step of the same index: 3.2 stops at 5 and
    // gives 0.025. The two tables must keep equal length and order.
    if (kLimits[i] >= price) return kSteps[i];
  }
  return 0.001f;
}

CString CKqTools::GetMarketName(short marketType) {
  switch (MarketCategory(marketType) & 0xF000) {
    case kMarketFutures:
    case kMarketForeign: return "合约";
    case kMarketForex: return "货币";
    default: return "股票";
  }
}

// Returns the position behind the record, where a following one can be read, or null if a required
// pointer is null. code may be null; its bytes are skipped all the same.
const void* CKqTools::FormatDynReport(const void* record, long mask1, long mask2, KqStockRealTime* quote,
                                      StockOtherData* other, CodeInfo* code) {
  if (record == nullptr || quote == nullptr || other == nullptr) return nullptr;
  const auto* p = static_cast<const unsigned char*>(record);
  if (code != nullptr) memcpy(code, p, sizeof(CodeInfo));
  p += sizeof(CodeInfo);
  // Values are copied bit for bit, so the float field needs no special case.
  auto* q = reinterpret_cast<unsigned char*>(quote);
  for (int i = 0; i < 28; ++i) {
    // Only values whose bit is set are in the record; the others keep what quote already held. A
    // mask1 of 5 reads 8 bytes and stores them at offsets 0 and 8.
    if (mask1 & (1L << i)) {
      memcpy(q + 4 * i, p, 4);
      p += 4;
    }
  }
  auto* o = reinterpret_cast<unsigned char*>(other);
  for (int i = 0; i < 6; ++i) {
    if (mask2 & (1L << i)) {
      memcpy(o + 4 * i, p, 4);
      p += 4;
    }
  }
  return p;
}

// The short versions do not test for markers: cut to 16 bits the two markers would be -1 and 0,
// which are ordinary values.
#define KR_EXTREME(T, NAME, MAX, MARKERS)               \
  T CKqTools::NAME(const T* first, ...) {               \
    va_list args;                                       \
    va_start(args, first);                              \
    T r = Extreme<T>(first, args, MAX, MARKERS);        \
    va_end(args);                                       \
    return r;                                           \
  }
KR_EXTREME(double, MinNumber, false, true)
KR_EXTREME(long, MinNumber, false, true)
KR_EXTREME(short, MinNumber, false, false)
KR_EXTREME(double, MaxNumber, true, true)
KR_EXTREME(long, MaxNumber, true, true)
KR_EXTREME(short, MaxNumber, true, false)
#undef KR_EXTREME

int CKqTools::CaclMaxMinByPercent(double base, double p1, double p2, double& r1, double& r2) {
  // The percentages are signed changes from base: 50 with 10 and -10 gives 55 and 45.
  r1 = base + base * p1 / 100;
  r2 = base + base * p2 / 100;
  return 1;
}

long CKqTools::GetSizeByMask(long mask) {
  long size = 0;
  // Unsigned, so that shifting it up to bit 31 and out is well defined.
  unsigned long probe = 1;
  for (int i = 0; i < 32; ++i, probe <<= 1) {
    if (mask & 64) size += 8;
    else if ((unsigned long)mask & probe) size += 4;
  }
  return size;
}
