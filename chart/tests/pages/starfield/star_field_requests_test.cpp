// The star-field page's dynamic-report request for each category kind, and none when both
// axes are finance columns.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "CutStarField.h"
#include "MarketRecords.h"
#include "QuoteRecords.h"

namespace {

// Checks the bytes the page sends and the bounds within which it reads a reply, without a view or
// a market. RequestPage reaches into the page's protected state to set category, axis columns and
// stock list, and Request returns what GetRequestData builds from them as plain bytes, which U16
// and U32 decode at fixed offsets. The record walk is tested separately on a hand-made area. List
// stores pointers to the caller's elements, so that vector must stay alive and unresized while
// requests are built.
class RequestPage : public CCutStarField {
 public:
  void Category(int kind, const char* block = "", int16_t market = 0) {
    m_pageInfo.m_nOptions = kind;
    m_pageInfo.SetBlockName(block);
    m_pageInfo.m_nMarket = market;
  }
  void Columns(long x, long y) { m_lXColumn = x, m_lYColumn = y; }
  void List(std::vector<StockUserInfo>& stocks) {
    m_stocks.RemoveAll();
    for (StockUserInfo& s : stocks) m_stocks.Add(&s);
  }
  // The request bytes; empty when none is built.
  std::vector<uint8_t> Request() {
    StockUserInfo* stock = nullptr;
    // Starting from -1 shows that the page itself sets the length to 0 when it builds nothing.
    short length = -1;
    std::unique_ptr<char[]> r(GetRequestData(stock, 9, length, 0, nullptr, nullptr, nullptr));
    if (r == nullptr) {
      EXPECT_EQ(length, 0);
      return {};
    }
    return std::vector<uint8_t>(r.get(), r.get() + length);
  }
};

// Reads the low byte first: the bytes 01 11 give 0x1101.
uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }
// The upper half is cast to unsigned before the shift, since shifting it as a promoted int could
// run into the sign bit.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | (uint32_t)U16(b, at + 2) << 16; }

StockUserInfo Stock(uint16_t market, const char* code) {
  StockUserInfo s;
  s.m_stockCode.m_marketType = (short)market;
  std::memcpy(s.m_stockCode.m_code, code, 6);
  return s;
}

TEST(StarFieldRequest, EachCategoryKindHasItsLengthUnitsCategoryAndBody) {
  RequestPage page;
  std::vector<StockUserInfo> list{Stock(0x1101, "600000"), Stock(0x1201, "000001"), Stock(0x1101, "600004")};
  page.List(list);

  page.Category(0x300);
  std::vector<uint8_t> r = page.Request();
  // Three codes of 8 bytes on top of 44 fixed ones make 68. The codes start at byte 32, so the
  // second one's market is at 40 and its digits at 42.
  ASSERT_EQ(r.size(), 8 * 3 + 44u);
  EXPECT_EQ(U16(r, 0), 0x0202);
  EXPECT_EQ(r[2], 9);
  EXPECT_EQ(U16(r, 16), 1);
  EXPECT_TRUE(U32(r, 20) & 0x100) << "the first mask always asks for bit 8";
  EXPECT_EQ(U16(r, 28), 2048);
  EXPECT_EQ(U16(r, 30), 3);
  EXPECT_EQ(U16(r, 40), 0x1201);
  EXPECT_EQ(std::memcmp(r.data() + 42, "000001", 6), 0);

  page.Category(0x200, "银行");
  r = page.Request();
  // A block request has one fixed size and names the block as zero-ended text at byte 36 instead
  // of listing stocks.
  ASSERT_EQ(r.size(), 468u);
  EXPECT_EQ(U16(r, 16), 56);
  EXPECT_EQ(U16(r, 28), 1024);
  EXPECT_EQ(U16(r, 30), 44);
  EXPECT_STREQ(reinterpret_cast<const char*>(r.data() + 36), "银行");

  // The category word can equal the market or differ from it, as 0x1141 gives 0x1301; the market
  // itself is sent unchanged at byte 32.
  const struct {
    int16_t market;
    uint16_t category;
  } markets[] = {{0x1101, 0x1101}, {0x1141, 0x1301}};
  for (const auto& m : markets) {
    page.Category(0x100, "", m.market);
    r = page.Request();
    ASSERT_EQ(r.size(), 44u);
    EXPECT_EQ(U16(r, 16), 3);
    EXPECT_EQ(U16(r, 28), m.category);
    EXPECT_EQ(U16(r, 30), 0);
    EXPECT_EQ(U16(r, 32), (uint16_t)m.market);
  }
}

TEST(StarFieldRequest, AnEmptyStockListOrTwoFinanceAxesSendNothing) {
  RequestPage page;
  page.Category(0x300);
  EXPECT_TRUE(page.Request().empty());
  std::vector<StockUserInfo> list{Stock(0x1101, "600000")};
  page.List(list);
  page.Columns(11157, 11182);
  EXPECT_TRUE(page.Request().empty());
  // The finance columns set above still apply, so even a category that needs no stock list yields
  // no request.
  page.Category(0x200, "银行");
  EXPECT_TRUE(page.Request().empty()) << "whatever the category";
}

}  // namespace

namespace {

// The 0x0202 record area of n stocks with the last price (bit 3) and the trade count
// (other-data bit 4): code, price, count.
std::vector<char> Records(int n) {
  // Each record is 16 bytes: market 2, code 6, price 4, count 4. The code's last digit is the
  // index, so n may be at most 10. Prices and counts grow with the index, which lets the test
  // notice a skipped or repeated record.
  std::vector<char> out(16 * n);
  for (int i = 0; i < n; ++i) {
    const short market = 0x1101;
    std::memcpy(&out[16 * i], &market, 2);
    std::memcpy(&out[16 * i + 2], "60000", 5);
    out[16 * i + 7] = (char)('0' + i);
    const int32_t price = 1000 * (i + 1), count = i + 7;
    std::memcpy(&out[16 * i + 8], &price, 4);
    std::memcpy(&out[16 * i + 12], &count, 4);
  }
  return out;
}

TEST(StarFieldAnswer, TheRecordWalkStaysInsideTheDeclaredAndReceivedLengthsAndTheLimit) {
  const std::vector<char> area = Records(5);
  // The walk stops at the smallest of the three bounds and takes whole 16-byte records: 79 bytes
  // hold 4, 48 received bytes hold 3 even when 800 are declared, and a negative length gives none.
  const struct {
    long length, received;
    int limit, want;
  } cases[] = {
      {80, 80, 10, 5}, {79, 80, 10, 4}, {800, 48, 10, 3}, {80, 80, 2, 2}, {15, 80, 10, 0}, {-16, 80, 10, 0},
  };
  for (const auto& c : cases) {
    std::vector<int32_t> prices;
    const int n = CCutStarField::WalkDynReport(area.data(), c.length, c.received, 1u << 3, 1u << 4, c.limit,
                                               [&](const CodeInfo& code, const KqStockRealTime& q,
                                                   const StockOtherData& o) {
                                                 EXPECT_EQ(code.m_marketType, 0x1101);
                                                 EXPECT_EQ(o.m_lCount, (int32_t)prices.size() + 7);
                                                 prices.push_back(q.m_lNewPrice);
                                               });
    EXPECT_EQ(n, c.want) << c.length << " " << c.received << " " << c.limit;
    // Fatal, because the loop below indexes prices up to the wanted count.
    ASSERT_EQ((int)prices.size(), c.want);
    for (int i = 0; i < c.want; ++i) EXPECT_EQ(prices[i], 1000 * (i + 1));
  }
}

}  // namespace
