// The quote table's requests byte for byte: the rows on screen, per server type, sorted
// windows of a market, a code list and a block, and nothing for an empty list.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "StockManager.h"
#include "kr/paths.h"
#include "quote_table_support.h"

using quotetest::NoStocksHost;
using quotetest::QuoteTableTest;
using quotetest::Stock;

namespace {

// Copies the value out because a field in a byte buffer need not be aligned for its type.
template <class T>
T At(const char* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}

// A code takes eight bytes: a two-byte market type, then up to six characters. A full
// six-character code has no terminator, so the length has to be bounded.
std::string CodeAt(const char* p, int offset) { return std::string(p + offset + 2, strnlen(p + offset + 2, 6)); }

// Codes run upwards from 600000, which lets a test work out the code in a row: with one heading
// row, row 20 holds 600019.
std::vector<Stock> Stocks(int n, short type = 0x1101) {
  std::vector<Stock> out;
  out.reserve(n);
  for (int i = 0; i < n; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "6%05d", i);
    out.emplace_back(type, code, "股票", 1000);
  }
  return out;
}

struct Sent {
  std::vector<std::vector<char>> requests;
  int stocks = 0;
  // A value no send in these tests uses, so -1 still standing afterwards proves that the sender
  // was not called.
  int flags = -1;
};

// Replaces the sender with one that keeps copies. The requests arrive as owned buffers, so each is
// copied by its length and then freed here. The lambda holds a reference to the record, which must
// live as long as the table can send.
void RecordSends(Sent& sent, NoStocksHost* host) {
  TableServices().activeHostFrame = [host](CKqGridTable*) -> CKqBaseMainFrame* { return host; };
  TableServices().sendCompData = [&sent](int, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                                         QuoteTableServices::StockList& stocks, int flags) {
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) {
      sent.requests.emplace_back(requests[i], requests[i] + lengths[i]);
      delete[] requests[i];
    }
    sent.stocks = (int)stocks.GetSize();
    sent.flags = flags;
    return 1;
  };
}

}  // namespace

// Forty stocks are loaded but only twenty rows fit, so the request must cover the window and not
// the whole list. It is built directly first, then sent through the table's own path.
TEST_F(QuoteTableTest, RowsOnScreenAreAskedInOneSlotPerRow) {
  CKqGridTable table;
  Build(table, {10047, 10058, 10049});
  std::vector<Stock> stocks = Stocks(40);
  Fill(table, stocks);
  ASSERT_EQ(table.GetVisibleNonFixedCellRange().maxRow, 20);

  CKqGridTable::RequestList requests;
  CKqGridTable::LengthList lengths;
  CKqGridTable::StockList collected;
  short length = 0;
  // Starts at a value other than zero, so the check below shows that the call reset it.
  int reserved = 7;
  char* p = table.GetRequestData(&reserved, 9, &length, -1, &collected, &requests, &lengths);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reserved, 0);
  // The sum is 20 bytes before the slots, 21 slots of 8 bytes, and 8 more: 20 + 168 + 8 = 196.
  EXPECT_EQ(length, 196);  // 21 slots and eight zero bytes
  EXPECT_EQ(At<uint16_t>(p, 0), 0x0201);
  EXPECT_EQ(At<uint8_t>(p, 2), 9);
  EXPECT_EQ(At<uint32_t>(p, 4), table.GetAskKey());
  EXPECT_EQ(CodeAt(p, 8), "600000");
  EXPECT_EQ(At<uint16_t>(p, 16), 21);
  EXPECT_EQ(std::vector<char>(p + 20, p + 28), std::vector<char>(8, '\0'));  // the heading row's slot
  EXPECT_EQ(CodeAt(p, 28), "600000");
  // Slot 0 belongs to the heading, so slot 20 at offset 180 is the twentieth stock, 600019.
  EXPECT_EQ(CodeAt(p, 20 + 8 * 20), "600019");
  EXPECT_EQ(std::vector<char>(p + 188, p + 196), std::vector<char>(8, '\0'));
  EXPECT_EQ(collected.GetSize(), 20);
  EXPECT_EQ(requests.GetSize(), 0);  // no information request was asked for
  EXPECT_EQ(table.GetLastRequestIndex(), 9);
  // The returned buffer belongs to the caller.
  delete[] p;

  // The request through the sender: the quotes first, then the information request when
  // the report's information path is configured.
  Sent sent;
  NoStocksHost host;
  RecordSends(sent, &host);
  table.RequestData(0, 0, 0, 0);
  // Whether the second request is sent depends on the configuration of the machine running the
  // test, so both counts are accepted and its bytes are checked only when it is there.
  ASSERT_GE(sent.requests.size(), 1u);
  ASSERT_LE(sent.requests.size(), 2u);
  EXPECT_EQ(At<uint16_t>(sent.requests[0].data(), 0), 0x0201);
  EXPECT_EQ(sent.requests[0].size(), 196u);
  if (sent.requests.size() == 2) {
    EXPECT_EQ(At<uint16_t>(sent.requests[1].data(), 0), 0x0502);
    EXPECT_EQ(sent.requests[1].size(), 420u);
    EXPECT_EQ(At<int32_t>(sent.requests[1].data(), 32), 1);
  }
  EXPECT_EQ(sent.flags, 1);
  // The index the table remembers must be the one in byte 2 of the quote request, since answers
  // are matched against it.
  EXPECT_EQ(table.GetLastRequestIndex(), At<uint8_t>(sent.requests[0].data(), 2));
  table.DestroyWindow();
}

// The two causes are tried apart: first a frame with no stocks, then three stocks with no frame.
TEST_F(QuoteTableTest, NothingIsAskedForAnEmptyListOrWithoutAFrame) {
  CKqGridTable table;
  Build(table, {10047, 10049});
  Sent sent;
  NoStocksHost host;
  RecordSends(sent, &host);
  table.RequestData(0, 0, 0, 0);
  EXPECT_TRUE(sent.requests.empty());
  EXPECT_EQ(sent.flags, -1);

  std::vector<Stock> stocks = Stocks(3);
  Fill(table, stocks);
  TableServices().activeHostFrame = [](CKqGridTable*) -> CKqBaseMainFrame* { return nullptr; };
  table.RequestData(0, 0, 0, 0);
  EXPECT_TRUE(sent.requests.empty());
  short length = 0;
  EXPECT_EQ(MakeAskData(nullptr, 1, &length, 5, nullptr), nullptr);
  table.DestroyWindow();
}

TEST_F(QuoteTableTest, AListAskedPerServerTypeSendsOneRequestPerTypeTheLastFirst) {
  CKqGridTable table;
  Build(table, {10047, 10058});
  // The types are interleaved on purpose. Grouping must bring 600036 next to 600000 in the list's
  // order, although the currency pair stands between them.
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000");
  stocks.emplace_back((short)0x8100, "USDJPY");
  stocks.emplace_back((short)0x1101, "600036");
  Fill(table, stocks);
  PageViewInfo page{};
  page.m_nOptions = CKqGridTable::kSourcePerServer;
  table.SetPageInfo(&page);
  Sent sent;
  NoStocksHost host;
  RecordSends(sent, &host);
  table.RequestDataOnly(0, 0, FALSE);
  ASSERT_EQ(sent.requests.size(), 2u);
  const char* forex = sent.requests[0].data();
  const char* stock = sent.requests[1].data();
  EXPECT_EQ(At<uint16_t>(forex, 16), 1);
  EXPECT_EQ(CodeAt(forex, 20), "USDJPY");
  // One code gives 20 + 8 + 8 = 36 bytes. There is no empty heading slot in this form, so the
  // codes begin at offset 20.
  EXPECT_EQ(sent.requests[0].size(), 36u);
  EXPECT_EQ(At<uint16_t>(stock, 16), 2);
  EXPECT_EQ(CodeAt(stock, 20), "600000");
  EXPECT_EQ(CodeAt(stock, 28), "600036");
  // The code field in the head stays zero here, unlike in the request for the rows on screen,
  // which puts its first stock there.
  for (const auto& r : sent.requests) EXPECT_EQ(std::vector<char>(r.begin() + 8, r.begin() + 16), std::vector<char>(8, 0));
  EXPECT_EQ(sent.flags, 2);
  table.DestroyWindow();
}

namespace {

// Pages the table's rows and puts the sort on the column.
void SortBy(CKqGridTable& table, WORD id, BOOL ascending) {
  table.m_nPagingMode = 1;
  table.RebuildPages((int)table.m_ayStock.GetSize(), -1, 0);
  table.m_nSortColumn = table.FindColumnIndex(id);
  table.m_bSortAscending = (BYTE)ascending;
}

}  // namespace

// The server does the ordering, so the request names the market, the sort column and a range of
// rows and lists no stocks. Its size therefore does not depend on the sixty stocks loaded.
TEST_F(QuoteTableTest, AMarketSortedOnTheServerIsAskedAsOneSmallRecord) {
  CKqGridTable table;
  Build(table, {10047, 10058, 10057});
  std::vector<Stock> stocks = Stocks(60);
  Fill(table, stocks);
  PageViewInfo page{};
  page.m_nOptions = CKqGridTable::kSourceMarket;
  page.m_nMarket = 0x1101;
  table.SetPageInfo(&page);
  SortBy(table, 10057, FALSE);
  short length = 0;
  CKqGridTable::RequestList requests;
  CKqGridTable::LengthList lengths;
  char* p = table.GetRequestData(nullptr, 3, &length, -1, nullptr, &requests, &lengths);
  ASSERT_NE(p, nullptr);
  // The count at offset 16 is in units of 8 bytes, so 3 units after the first 20 bytes make 44.
  EXPECT_EQ(length, 44);
  EXPECT_EQ(At<uint16_t>(p, 0), 0x0203);
  EXPECT_EQ(At<uint8_t>(p, 2), 3);
  EXPECT_EQ(At<uint32_t>(p, 4), table.GetAskKey());
  EXPECT_EQ(At<uint16_t>(p, 16), 3);
  EXPECT_EQ(At<uint16_t>(p, 20), 0x1101);
  EXPECT_EQ(At<uint16_t>(p, 22), 0);
  // The number of rows asked for is the span of the first page with both ends included, hence the
  // plus one.
  EXPECT_EQ(At<uint16_t>(p, 24), table.GetPage(0)->nLastRow - table.GetPage(0)->nFirstRow + 1);
  // The byte is 1 for descending and 0 for ascending, the reverse of the table's own flag.
  EXPECT_EQ(At<uint8_t>(p, 26), 1);
  EXPECT_EQ(At<int32_t>(p, 28), 10057);
  EXPECT_EQ(At<uint16_t>(p, 32), 0);
  delete[] p;

  // A market type with bit 0x40 sorts as its kind under 0x1300.
  page.m_nMarket = 0x1142;
  table.SetPageInfo(&page);
  table.m_bSortAscending = 1;
  p = table.GetRequestData(nullptr, 4, &length, -1, nullptr, &requests, &lengths);
  ASSERT_NE(p, nullptr);
  // Without bit 0x40 the low byte 0x42 leaves 2, which is placed under 0x1300 and gives 0x1302.
  EXPECT_EQ(At<uint16_t>(p, 20), 0x1302);
  EXPECT_EQ(At<uint8_t>(p, 26), 0);
  delete[] p;

  // A page kind the server cannot sort clears the sort and asks nothing.
  page.m_nOptions = 0x600;
  table.SetPageInfo(&page);
  EXPECT_EQ(table.GetRequestData(nullptr, 5, &length, -1, nullptr, &requests, &lengths), nullptr);
  EXPECT_EQ(table.m_nSortColumn, -1);
  table.DestroyWindow();
}

// A page bound again keeps its sort column before its pages are laid out: the rows on screen
// are still asked for, and a call that builds nothing leaves the index of the request that went
// out, so the answer on its way is still taken (the report page on the simulator stayed empty).
TEST_F(QuoteTableTest, ASortWithoutItsPagesAsksTheRowsAndACallBuildingNothingKeepsTheIndex) {
  CKqGridTable table;
  Build(table, {10047, 10058, 10057});
  std::vector<Stock> stocks = Stocks(30);
  Fill(table, stocks);
  short length = 0;
  CKqGridTable::RequestList requests;
  CKqGridTable::LengthList lengths;
  // The column is set directly instead of through SortBy, because that helper would also lay out
  // the pages this case must lack.
  table.m_nSortColumn = table.FindColumnIndex(10057);
  ASSERT_EQ(table.GetPage(table.m_nCurPage), nullptr);
  char* p = table.GetRequestData(nullptr, 9, &length, -1, nullptr, &requests, &lengths);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(At<uint16_t>(p, 0), 0x0201);
  EXPECT_EQ(At<uint8_t>(p, 2), 9);
  // Falling back to the plain request also clears the sort, so the table no longer claims an order
  // the server was not asked for.
  EXPECT_EQ(table.m_nSortColumn, -1);
  EXPECT_EQ(table.GetLastRequestIndex(), 9);
  delete[] p;

  PageViewInfo page{};
  page.m_nOptions = 0x600;  // a page kind the server cannot sort: nothing is built
  table.SetPageInfo(&page);
  // This time the pages exist, so the null result comes from the page kind and not from a missing
  // layout.
  SortBy(table, 10057, FALSE);
  EXPECT_EQ(table.GetRequestData(nullptr, 10, &length, -1, nullptr, &requests, &lengths), nullptr);
  // Index 10 was offered but went into no request. Had the table stored it, the answer to request
  // 9 would look outdated and be dropped.
  EXPECT_EQ(table.GetLastRequestIndex(), 9);
  table.DestroyWindow();
}

namespace {

// A finance table where 600000 has a capital of 1234.5 (x100 in the record's rule) and
// 600001 none.
class FinanceFile {
 public:
  // Writes 8 zero bytes and one 166-byte record with the code at 4 and the figures from 10. The
  // capital lands at 10 + 4 × 8 = 42 and the second figure at 10 + 4 × 34 = 146, both inside the
  // record.
  FinanceFile() {
    std::vector<char> file(8, '\0');
    std::vector<char> r(166, '\0');
    std::memcpy(r.data() + 4, "600000", 6);
    const float capital = 12.345f;  // figure 11157
    std::memcpy(r.data() + 10 + 4 * (11157 - 11151 + 2), &capital, 4);
    const float eps = 0.5f;  // figure 11195
    std::memcpy(r.data() + 10 + 4 * (11195 - 11172 + 2 + 9), &eps, 4);
    file.insert(file.end(), r.begin(), r.end());
    kr::ResolvePath(CKqFilePath::GetPath(4) + "table_sort.fin", &path_);
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the file.
    std::ofstream(path_, std::ios::binary).write(file.data(), (std::streamsize)file.size());
    loaded_ = CStockManager::InitFinaceData(path_.c_str());
  }
  // The finance data is held statically by the stock manager, so it has to be dropped here or
  // later tests would still find it.
  ~FinanceFile() {
    CStockManager::DelFinaceData(1);
    std::remove(path_.c_str());
  }
  int loaded_ = 0;

 private:
  std::string path_;
};

}  // namespace

TEST_F(QuoteTableTest, TurnoverSortsCarryOneFigurePerStock) {
  FinanceFile finance;
  ASSERT_EQ(finance.loaded_, 1);
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000");
  stocks.emplace_back((short)0x1101, "600001");  // no finance data
  // The expected figure is taken from the loaded record through the same accessor class, so the
  // test does not repeat the scaling rule. The assertion below rules out a lookup that found
  // nothing, which would make the later comparisons pass on zeros.
  const float expected = CStockManager::GetFinaceData(&stocks[0].m_stockCode, -1)
                             ? (float)reinterpret_cast<CKqFinanceData*>(
                                   CStockManager::GetFinaceData(&stocks[0].m_stockCode, -1))
                                   ->CAPITAL(&stocks[0].m_stockCode)
                                   .m_dData
                             : 0.0f;
  ASSERT_NE(expected, 0.0f);

  {
    // A code list: the codes, then a float per stock.
    CKqGridTable table;
    Build(table, {10047, 10058, 10122});
    Fill(table, stocks);
    PageViewInfo page{};
    page.m_nOptions = CKqGridTable::kSourceCodeList;
    table.SetPageInfo(&page);
    SortBy(table, 10122, FALSE);
    short length = 0;
    char* p = table.GetRequestData(nullptr, 1, &length, -1, nullptr, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(At<uint16_t>(p, 20), 0x800);
    EXPECT_EQ(At<uint16_t>(p, 32), 2);
    EXPECT_EQ(At<uint16_t>(p, 16), 2 + 3 + 2);  // codes, and 12 bytes of figures in two units
    EXPECT_EQ(length, 20 + 8 * 7);
    EXPECT_EQ(CodeAt(p, 8), "600000");
    // The list starts 16 bytes into the record, at 36. Two codes of 8 bytes then put the first
    // figure at 52 and the second at 56.
    EXPECT_EQ(CodeAt(p, 36), "600000");
    EXPECT_EQ(CodeAt(p, 44), "600001");
    EXPECT_FLOAT_EQ(At<float>(p, 52), expected);
    // A stock without finance data keeps its place with a zero, because figures are matched to
    // codes by position.
    EXPECT_FLOAT_EQ(At<float>(p, 56), 0.0f);
    delete[] p;
    table.DestroyWindow();
  }
  {
    // A block: the name at 40, the figures after it, all inside the record's units.
    CKqGridTable table;
    // Column 10057 is there for the second sort below, which needs no figures.
    Build(table, {10047, 10058, 10122, 10057});
    Fill(table, stocks);
    PageViewInfo page{};
    page.m_nOptions = CKqGridTable::kSourceBlock;
    page.m_nMarket = CKqGridTable::kSortBlock;
    std::strcpy(page.m_szBlockName, "自选股");
    table.SetPageInfo(&page);
    SortBy(table, 10122, TRUE);
    short length = 0;
    char* p = table.GetRequestData(nullptr, 1, &length, -1, nullptr, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(At<uint16_t>(p, 20), 0x400);
    EXPECT_EQ(p[3] & 4, 4);
    EXPECT_STREQ(p + 40, "自选股");
    // The name has 32 bytes from offset 40, so the figures begin at 72, and two of them need the
    // length to reach at least 80.
    EXPECT_FLOAT_EQ(At<float>(p, 72), expected);
    EXPECT_FLOAT_EQ(At<float>(p, 76), 0.0f);
    EXPECT_GE(length, 80);
    // The unit count in the head must agree with the length handed back, or the two would describe
    // different records.
    EXPECT_EQ(length, 20 + 8 * At<uint16_t>(p, 16));
    delete[] p;

    // A block sorted by another column still has room for its name.
    table.m_nSortColumn = table.FindColumnIndex(10057);
    // With no figures to carry, the record must still reach offset 72, the end of the name's 32
    // bytes.
    p = table.GetRequestData(nullptr, 1, &length, -1, nullptr, nullptr, nullptr);
    ASSERT_NE(p, nullptr);
    EXPECT_GE(length, 72);
    EXPECT_STREQ(p + 40, "自选股");
    delete[] p;
    table.DestroyWindow();
  }
}

TEST_F(QuoteTableTest, AClientSortedColumnOrdersTheListAndAsksPlainly) {
  CKqGridTable table;
  Build(table, {10047, 10058});
  std::vector<Stock> stocks;
  // The names run against the codes: sorting by name in descending order would put 600001 first,
  // so the order checked below can only come from the codes.
  stocks.emplace_back((short)0x1101, "600002", "b");
  stocks.emplace_back((short)0x1101, "600001", "c");
  stocks.emplace_back((short)0x1101, "600003", "a");
  Fill(table, stocks);
  PageViewInfo page{};
  page.m_nOptions = CKqGridTable::kSourceMarket;
  table.SetPageInfo(&page);
  SortBy(table, 10058, FALSE);
  short length = 0;
  char* p = table.GetRequestData(nullptr, 1, &length, -1, nullptr, nullptr, nullptr);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(At<uint16_t>(p, 0), 0x0201);
  // The sort column survives here, unlike in the fallback for a table without pages, because the
  // table did put its own list in order.
  EXPECT_EQ(table.m_nSortColumn, table.FindColumnIndex(10058));
  // The heading takes the slot at 20, so the first sorted stock is at 28.
  EXPECT_EQ(CodeAt(p, 28), "600003");  // descending
  EXPECT_EQ(CodeAt(p, 36), "600002");
  EXPECT_EQ(CodeAt(p, 44), "600001");
  delete[] p;
  table.DestroyWindow();
}
