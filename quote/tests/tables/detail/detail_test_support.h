// What the detail table tests share: one exchange with an index and a stock (price unit
// 1000, two decimals, sessions 9:30-11:30 and 13:00-15:00), page records of them, tick and
// quote records laid out by offset, and the answers as the frame hands them to a table.
#pragma once

#include <cstring>
#include <vector>

#include <evalcore/records.h>

#include "StockManager.h"
#include "market_fixture.h"
#include "tables/detail/DetailRecords.h"
#include "tables/detail/GridTableDetailBase.h"
#include "../quote/quote_table_support.h"

namespace detailtest {

using kr::quote::detail::StockTick;

constexpr unsigned kToday = 20261217;
constexpr int kPrevClose = 10000;  // 10.00

inline StockTick Tick(int16_t minute, int32_t price, uint32_t volume, int32_t buy = 0, int32_t sell = 0,
                      int8_t second = 0, int32_t extra = 0) {
  StockTick t{};
  t.nTime = minute;
  t.cSecond = second;
  t.lPrice = price;
  t.lVolume = volume;
  t.lBuyPrice = buy;
  t.lSellPrice = sell;
  t.lExtra = extra;
  return t;
}

// Bytes of an answer: the 16-byte head of the table's request, then the body.
struct Bytes {
  std::vector<char> b = std::vector<char>(16, '\0');
  Bytes(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code) {
    std::memcpy(b.data(), &type, 2);
    b[2] = (char)index;
    std::memcpy(b.data() + 4, &key, 4);
    std::memcpy(b.data() + 8, &code, 8);
  }
  template <class T>
  Bytes& Put(const T& v) {
    const size_t at = b.size();
    b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
    return *this;
  }
  template <class T>
  Bytes& At(size_t at, const T& v) {
    if (b.size() < at + sizeof v) b.resize(at + sizeof v);
    std::memcpy(b.data() + at, &v, sizeof v);
    return *this;
  }
};

// A pushed stock quote (0x0A01, one record): minute, price, total, best bid and ask.
inline std::vector<char> StockPush(const CodeInfo& code, uint16_t minute, int32_t price, uint32_t total,
                                   int32_t bid, int32_t ask, uint32_t current = 100) {
  quotetest::Record r(code, 112);
  std::memcpy(r.bytes.data() + 8, &minute, 2);
  r.Other(4, current);
  r.I32(12, price).I32(16, (int32_t)total).I32(24, bid).I32(28, 500).I32(64, ask).I32(68, 700).I32(104, 100);
  return quotetest::Answer(0x0A01, 0, 0, 1, true, {&r});
}

// Hands bytes made on the spot to a table as an answer.
inline void Send(CKqGridTable& table, std::vector<char> bytes) { quotetest::Deliver(table, bytes); }

// The page frame's host interface: requests sent straight are kept; answers are the server's
// unless `fromDisk` says they came from the local data.
class RecordingHost : public CKqBaseMainFrame {
 public:
  int GetEveryStockData(CArray<StockUserInfo*, StockUserInfo*>&, int, CArray<char*, char*>*,
                        CArray<short, short>*) override {
    return 0;
  }
  void SendData(void* data, int length, int, long) override {
    direct.emplace_back((char*)data, (char*)data + length);
  }
  int IsDisk(CNI_General*) override { return fromDisk; }
  std::vector<std::vector<char>> direct;
  int fromDisk = 0;
};

class DetailTest : public quotetest::QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, kToday,
                                       {{0x1100, "指数", 1000, {{570, 690}, {780, 900}}, 2},
                                        {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1100, "1A0001", "综合指数", 3000000}, {0x1101, "600000", "浦发", kPrevClose}}),
              nullptr);
    TableServices().activeHostFrame = [this](CKqGridTable*) -> CKqBaseMainFrame* { return &host; };
    TableServices().sendCompData = [this](int, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                                          QuoteTableServices::StockList&, int) {
      for (INT_PTR i = 0; i < requests.GetSize(); ++i) {
        sent.emplace_back(requests[i], requests[i] + lengths[i]);
        delete[] requests[i];
      }
      return 1;
    };
  }
  void TearDown() override {
    CStockManager::FreeStock();
    QuoteTableTest::TearDown();
  }
  static PageViewInfo Page(int type, short market, const char* code, int options = 0) {
    PageViewInfo p;
    p.m_nPageType = type;
    p.m_nOptions = options;
    p.m_nMarket = market;
    std::memcpy(p.m_szCode, code, std::min<size_t>(6, std::strlen(code)));
    return p;
  }
  // Creates the table as the detail window does: window, page, columns.
  void Open(CGridTableDetailBase& table, const PageViewInfo& page, int width = 600, int height = 27 + 20 * 10 + 2) {
    table.m_bAutoDelete = 0;
    ASSERT_NE(table.Create(CRect(0, 0, width, height), CWnd::FromHandle(parent_), 0), 0);
    table.SetPageInfo(&page);
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nCols = 1;
    setup.nFixedRows = 1;
    setup.nFixedCols = 1;
    table.SetupTable(&setup);
  }
  // The table's own request's head for its answer.
  static Bytes AnswerTo(CKqGridTable& table, uint16_t type, const CodeInfo& code) {
    return Bytes(type, (uint8_t)table.GetLastRequestIndex(), table.GetAskKey(), code);
  }
  static CodeInfo Code(short market, const char* code) {
    CodeInfo c{};
    c.m_marketType = market;
    std::memcpy(c.m_code, code, std::strlen(code));
    return c;
  }
  std::string Text(CKqGridTable& t, int row, WORD id) { return (LPCTSTR)t.GetItemText(row, t.FindColumnIndex(id)); }

  RecordingHost host;
  std::vector<std::vector<char>> sent;
};

}  // namespace detailtest
