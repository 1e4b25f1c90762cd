/*
 * Checks the value rules behind charts and quotes: period lookup, futures tick kinds, price steps,
 * compact quote records and small numeric helpers. Most tests run a table of inputs through one
 * function and compare each result. Output variables often start at a marker such as -7 or -1, so
 * a value left alone can be told from one that was written. The user-defined period also depends
 * on a profile file, which that test rewrites for each row.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include <afxwin.h>

#include "KqFilePath.h"
#include "MarketRecords.h"
#include "MarketValue.h"
#include "kr_test_support.h"

namespace {


TEST(MarketValue, PeriodTable) {
  // The period length is the source's unit times the multiple: source 48 counts in five minutes,
  // so 6 gives 30 minutes and 36 gives 180. For types 0 and 11 both numbers keep their -7.
  const struct {
    int type;
    int ok;
    short source, multiple;
    const char* name;
  } cases[] = {{1, 1, 192, 1, "1分钟"}, {4, 1, 48, 6, "30分钟"}, {8, 1, 16, 30, "月线"}, {10, 1, 48, 36, "180分"},
               {11, 0, -7, 1, ""},     {0, 0, -7, 1, ""}};
  for (const auto& c : cases) {
    short multiple = -7, source = -7;
    CString name;
    EXPECT_EQ(GetPeriodType(c.type, multiple, source, &name), c.ok) << c.type;
    EXPECT_EQ(source, c.source) << c.type;
    EXPECT_EQ(multiple, c.multiple) << c.type;
    EXPECT_EQ(name, c.name) << c.type;
  }
  short m = 0, s = 0;
  EXPECT_EQ(GetPeriodType(6, m, s, nullptr), 1);
}

TEST(MarketValue, UserDefinedPeriodFromTheHostProfile) {
  // The host program's own profile, read through its application object.
  CWinApp app("PeriodApp");
  // The application object holds only a pointer to this text, so the string must stay alive and
  // unchanged while the profile is used.
  const CString profile = (kr::test::TestRoot() + "/period.ini").c_str();
  app.m_pszProfileName = profile;
  const struct {
    const char* kind;
    const char* minutes;
    const char* days;
    short source, multiple;
    const char* name;
  } cases[] = {{"1", "10", "", 48, 2, "10分钟线"}, {"1", "7", "", 192, 7, "7分钟线"},
               {"0", "", "20", 16, 20, "20日线"},   {nullptr, nullptr, nullptr, 16, 10, "10日线"}};
  for (const auto& c : cases) {
    // Keys left by the row before would otherwise leak into this one. The last row writes nothing
    // and so shows the default of 10 days. Ten minutes divide by five and become 48 times 2; seven
    // do not and become 192 times 7.
    DeleteFile(profile);
    // The section bears the same name as the key for the day count; the arguments are section,
    // key, value.
    if (c.kind) app.WriteProfileString("多日线天数", "多周期类型", c.kind);
    if (c.minutes && *c.minutes) app.WriteProfileString("多日线天数", "多分钟", c.minutes);
    if (c.days && *c.days) app.WriteProfileString("多日线天数", "多日线天数", c.days);
    short multiple = 0, source = 0;
    CString name;
    EXPECT_EQ(GetPeriodType(9, multiple, source, &name), 1);
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(multiple, c.multiple);
    EXPECT_EQ(name, c.name);
  }
}

TEST(MarketValue, FuturesTickKinds) {
  // A change equal to plus or minus the whole volume means both sides opened or closed, and zero
  // means a change of hands. Otherwise the sign separates opening from closing, and the direction
  // picks the side.
  const struct {
    long volume, change;
    char direction;
    const char* kind;
  } cases[] = {{10, -10, 0, "双平仓"}, {10, 10, 0, "双开仓"}, {10, 0, 1, "换手"},  {10, -4, 1, "空平仓"},
               {10, -4, 0, "多平仓"},  {10, 4, 1, "多开仓"},  {10, 4, 0, "空开仓"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CKqTools::GetFuturesKPC(c.volume, c.change, c.direction), c.kind) << c.volume << " " << c.change;
  }
}

TEST(MarketValue, HongKongPriceSteps) {
  const struct {
    float price;
    float step;
  } cases[] = {{0.25f, 0.001f}, {0.26f, 0.005f}, {2, 0.01f}, {4.99f, 0.025f}, {30, 0.05f},
               {150, 0.5f},     {9995, 2.5f},    {10000, 0.001f}};
  // Bands include their upper end: 0.25 still steps by 0.001 and 0.26 by 0.005. A price of 10000
  // lies past the last band and gets 0.001 again.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(CKqTools::GetBSPriceDifference(c.price, 0x2101), c.step) << c.price;
  EXPECT_FLOAT_EQ(CKqTools::GetBSPriceDifference(1, 0x2103), 0.05f);
  EXPECT_EQ(CKqTools::GetMarketName(0x4101), "合约");
  EXPECT_EQ(CKqTools::GetMarketName((short)0x8101), "货币");
  EXPECT_EQ(CKqTools::GetMarketName(0x1101), "股票");
}

TEST(MarketValue, CompactRealTimeRecord) {
  struct Quote {
    int32_t f[28];
  } quote;
  struct Other {
    int32_t f[6];
  } other;
  for (int& v : quote.f) v = -1;
  for (int& v : other.f) v = -1;
  // An 8-byte code, then one packed 32-bit value for each set mask bit, the quote's bits first and
  // the other data's after them. Three quote bits and one other bit make 24 bytes.
  unsigned char rec[8 + 4 * 4];
  CodeInfo ci = {0x1101, {'6', '0', '0', '0', '3', '6'}};
  memcpy(rec, &ci, 8);
  const int32_t values[] = {11, 22, 33, 44};
  memcpy(rec + 8, values, sizeof(values));
  CodeInfo got = {};
  auto* q = reinterpret_cast<KqStockRealTime*>(&quote);
  auto* o = reinterpret_cast<StockOtherData*>(&other);
  // Fields 0, 5 and 27 of the quote, field 2 of the other data.
  const void* end = CKqTools::FormatDynReport(rec, (1L << 0) | (1L << 5) | (1L << 27), 1L << 2, q, o, &got);
  EXPECT_EQ(end, rec + sizeof(rec));
  EXPECT_EQ(memcmp(&got, &ci, 8), 0);
  EXPECT_EQ(quote.f[0], 11);
  EXPECT_EQ(quote.f[5], 22);
  EXPECT_EQ(quote.f[27], 33);
  EXPECT_EQ(quote.f[1], -1);
  EXPECT_EQ(other.f[2], 44);
  EXPECT_EQ(other.f[0], -1);
  // Empty masks consume only the code. A missing quote target makes the call return null.
  EXPECT_EQ(CKqTools::FormatDynReport(rec, 0, 0, q, o, nullptr), rec + 8);
  EXPECT_EQ(CKqTools::FormatDynReport(rec, 0, 0, nullptr, o, nullptr), nullptr);
}

TEST(MarketValue, NumberHelpers) {
  double a = 3, b = 9, invalid = 2147483647;
  // The argument list ends at a null pointer, which needs the cast because a variadic call does
  // not convert it to the pointer type.
  EXPECT_EQ(CKqTools::MaxNumber(&a, &b, (double*)nullptr), 9);
  EXPECT_EQ(CKqTools::MaxNumber(&a, &b, &invalid, (double*)nullptr), 0);
  EXPECT_EQ(CKqTools::MinNumber(&invalid, &a, (double*)nullptr), 3) << "the first value is not tested";
  long la = 5, lb = -2147483648L;
  EXPECT_EQ(CKqTools::MinNumber(&la, &lb, (long*)nullptr), 0);
  short sa = 4, sb = -3;
  EXPECT_EQ(CKqTools::MinNumber(&sa, &sb, (short*)nullptr), -3);
  double r1 = 0, r2 = 0;
  EXPECT_EQ(CKqTools::CaclMaxMinByPercent(200, 10, -10, r1, r2), 1);
  EXPECT_DOUBLE_EQ(r1, 220);
  EXPECT_DOUBLE_EQ(r2, 180);
  EXPECT_EQ(CKqTools::GetSizeByMask(64), 256);
  EXPECT_EQ(CKqTools::GetSizeByMask(5), 8);

  // From 10102 to 10121 the listed ids map to id - 10096, but 10127 maps to 27 instead of 31, so
  // the mapping is not one plain offset.
  const struct {
    int id, pos;
  } ids[] = {{10048, 0}, {10102, 6}, {10103, 7}, {10104, 8}, {10111, 15}, {10112, 16},
             {10121, 25}, {10127, 27}, {10122, -1}, {1, -1}};
  for (const auto& c : ids) EXPECT_EQ(GetNowDataPosByID(c.id), c.pos) << c.id;
}

}  // namespace
