// What the side-panel tests share: a small market of two exchanges (an index and stocks
// each), a headless view of a host frame, answers delivered as the communication library's
// event records, and the records the quote server sends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "KqAnswer.h"
#include "KqBase.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "TestFrame.h"
#include "TestView.h"
#include "kr/test/bytes.h"
#include "market_fixture.h"

namespace paneltest {

// An event record of an arrived answer, as the communication library sends it.
struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

inline StockTick Tick(uint16_t minute, int32_t price, uint32_t volume, int32_t bid, int32_t ask, uint32_t count = 0,
                      uint8_t kind = 0, uint8_t second = 0) {
  StockTick t{};
  t.m_nTime = minute;
  t.m_cKind = kind;
  t.m_nSecond = second;
  t.m_lNewPrice = price;
  t.m_lCurrent = volume;
  t.m_lBuyPrice = bid;
  t.m_lSellPrice = ask;
  t.m_nCount = count;
  return t;
}

// A direct answer: the 16-byte head (type, packet index, key, the stock's code).
inline std::string Head(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code) {
  std::string a(16, '\0');
  kr::test::PutLe16(a, 0, type);
  a[2] = (char)index;
  std::memcpy(a.data() + 4, &key, 4);
  std::memcpy(a.data() + 8, &code, 8);
  return a;
}

inline std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }

// 0x0601 / 0x0603 / 0x0604: an i32 count (as claimed) and the ticks.
inline std::string TickAnswer(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code,
                              const std::vector<StockTick>& ticks, int claimed = -1) {
  std::string a = Head(type, index, key, code);
  a += kr::test::Le32((uint32_t)(claimed < 0 ? (int)ticks.size() : claimed));
  for (const StockTick& t : ticks) a += Bytes(&t, sizeof t);
  return a;
}

// One real-time entry: the code, the 24-byte other data and the market's record.
inline std::string Entry(const CodeInfo& code, const StockOtherData& other, const void* record, size_t size) {
  return Bytes(&code, 8) + Bytes(&other, sizeof other) + Bytes(record, size);
}

// 0x0201 or the 0x0A01 push: the count and the entries.
inline std::string Quotes(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code,
                          const std::vector<std::string>& entries) {
  std::string a = Head(type, index, key, code);
  a += kr::test::Le32((uint32_t)entries.size());
  for (const std::string& e : entries) a += e;
  return a;
}

class PanelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    using sysbench_test::AddMarket;
    ASSERT_NE(AddMarket(0x1100, 20260105, {{0x1100, "指数", 1000, {{570, 690}, {780, 900}}, 2}, {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                        {{0x1100, "1A0001", "综合指数", 300000},
                         {0x1101, "600000", "浦发银行", 10000},
                         {0x1101, "600001", "邯郸钢铁", 5000},
                         {0x1101, "600002", "齐鲁石化", 8000}}),
              nullptr);
    ASSERT_NE(AddMarket(0x1200, 20260105, {{0x1200, "指数", 1000, {{570, 690}, {780, 900}}, 2}, {0x1201, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                        {{0x1200, "2A0001", "成份指数", 100000}, {0x1201, "000001", "深发展", 12000}}),
              nullptr);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 300, 600)));
    view_.SetMainWnd(&frame_);
    frame_.SetView(&view_);
    frame_.AddView(&view_);
  }
  void TearDown() override {
    view_.RemoveAllObj();
    view_.SetMainWnd(nullptr);
    CStockManager::FreeStock();
  }
  static StockUserInfo Listed(short market, const char* code) {
    const CodeInfo c = charttest::Code(market, code);
    const StockUserInfo* s = CStockManager::GetStockUserInfo(&c, 0);
    return s != nullptr ? *s : charttest::Stock(market, code);
  }
  // Hands the answer to the object as the view would.
  static void Deliver(CKqBase* obj, CKqView* view, const std::string& answer) {
    Arrived rec;
    rec.data = answer.data();
    rec.total = (DWORD)answer.size();
    obj->OnUpdateData(&rec, view);
  }

  CTestFrame frame_;
  CTestView view_;
};

}  // namespace paneltest
