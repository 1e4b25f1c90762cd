// The markets, answers and pushes the index page tests share: a Shanghai market whose
// index kind carries the composite index and a list for the multi-index page, a Shenzhen
// market with its composite index, and answers built field by field at their offsets.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../panels/panel_test_support.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "PublicData.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include "TestFrame.h"
#include "TestView.h"
#include "evalcore/records.h"
#include "market_fixture.h"

namespace indextest {

constexpr int32_t kClose = 3000000;  // 3000.00 in units of 1000
constexpr unsigned kDate = 20250102;

// One answer or push, little-endian fields at offsets.
class Bytes {
 public:
  explicit Bytes(size_t n) : m_b(n, 0) {}
  template <class T>
  Bytes& Put(size_t at, T v) {
    if (m_b.size() < at + sizeof v) m_b.resize(at + sizeof v, 0);
    std::memcpy(m_b.data() + at, &v, sizeof v);
    return *this;
  }
  Bytes& Code(size_t at, const CodeInfo& c) { return Put(at, c); }
  std::vector<char>& bytes() { return m_b; }
  size_t size() const { return m_b.size(); }

 private:
  std::vector<char> m_b;
};

// The event record the communication library wraps an answer in.
using paneltest::EventRecord;

// One point of an index trend answer; the fields a layout has no room for are left out.
struct Point {
  int32_t price = 0;
  uint32_t total = 0;
  int32_t a = 0;  // 0x0702 lead (i16), 0x0704 ADL, 0x0706 buy
  int16_t first = 0, second = 0;
  int32_t sell = 0;
};

// An index trend answer: its head, the close, high and low, the count at 96 (count, or the
// points' number when -1) and the points from 100.
inline Bytes TrendAnswer(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code,
                         const std::vector<Point>& points, int count = -1) {
  const size_t size = type == 0x0703 ? 8 : type == 0x0704 ? 12 : 16;
  Bytes b(100 + size * points.size());
  b.Put<uint16_t>(0, type).Put<uint8_t>(2, index).Put<uint32_t>(4, key).Code(8, code);
  b.Put<int32_t>(16, kClose).Put<int32_t>(20, kClose + 9000).Put<int32_t>(24, kClose - 9000);
  b.Put<int16_t>(96, (int16_t)(count >= 0 ? count : (int)points.size()));
  for (size_t i = 0; i < points.size(); ++i) {
    const size_t at = 100 + size * i;
    const Point& p = points[i];
    b.Put<int32_t>(at, p.price).Put<uint32_t>(at + 4, p.total);
    switch (type) {
      case 0x0702: b.Put<int16_t>(at + 8, (int16_t)p.a).Put(at + 10, p.first).Put(at + 12, p.second); break;
      case 0x0704: b.Put<int32_t>(at + 8, p.a); break;
      case 0x0705: b.Put(at + 10, p.first).Put(at + 12, p.second); break;
      case 0x0706: b.Put<int32_t>(at + 8, p.a).Put<int32_t>(at + 12, p.sell); break;
      default: break;
    }
  }
  b.bytes().resize(100 + size * points.size());
  return b;
}

// A real-time push of index records (112 bytes each).
struct Quote {
  CodeInfo code;
  uint16_t minute = 0;
  int32_t price = 0;
  uint32_t total = 0;
  int16_t lead = 0, first = 0, second = 0;
  int32_t adl = 0, buy = 0, sell = 0;
};
inline Bytes Push(const std::vector<Quote>& quotes) {
  Bytes b(20 + 112 * quotes.size());
  b.Put<uint16_t>(0, 0x0A01).Put<int32_t>(16, (int32_t)quotes.size());
  for (size_t i = 0; i < quotes.size(); ++i) {
    const size_t r = 20 + 112 * i;
    const Quote& q = quotes[i];
    b.Code(r, q.code).Put(r + 8, q.minute);
    b.Put<int32_t>(r + 36, kClose + 9000).Put<int32_t>(r + 40, kClose - 9000).Put(r + 44, q.price).Put(r + 48, q.total);
    b.Put(r + 64, q.buy).Put(r + 68, q.sell).Put(r + 74, q.lead).Put(r + 76, q.first).Put(r + 78, q.second);
    b.Put(r + 92, q.adl);
  }
  return b;
}

inline CodeInfo Code(short type, const char* code) {
  CodeInfo c{};
  c.m_marketType = type;
  StoreFixedText(c.m_code, code, 6);
  return c;
}

// The markets of the tests, with a view on a frame.
class IndexPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool settings = false;
    if (!settings) {
      GetZetPublicData()->Init();  // the colours and fonts the pages name
      CKqBaseDC::Init();
      settings = true;
    }
    using sysbench_test::Instrument;
    using sysbench_test::Kind;
    std::vector<Instrument> sh = {{0x1100, "1A0001", "上证指数", kClose}, {0x1100, "1A0002", "Ａ股指数", kClose},
                                  {0x1100, "1A0003", "Ｂ股指数", kClose}, {0x1100, "2D01", "跳过指数", kClose},
                                  {0x1100, "1B0004", "", kClose}};
    const char* names[] = {"工业指数", "商业指数", "地产指数", "公用指数", "综合指数", "基金指数", "国债指数"};
    for (int i = 0; i < 7; ++i) {
      static char codes[7][8];
      snprintf(codes[i], sizeof codes[i], "1B%04d", 5 + i);
      sh.push_back({0x1100, codes[i], names[i], kClose + 1000 * i});
    }
    sh.push_back({0x1101, "600000", "浦发银行", 10000});
    ASSERT_NE(sysbench_test::AddMarket(0x1100, kDate, {{0x1100, "指数", 1000, {{570, 690}, {780, 900}}, 2},
                                                       {0x1101, "A股", 1000, {{570, 690}, {780, 900}}, 2}},
                                       sh),
              nullptr);
    std::vector<Instrument> sz = {{0x1200, "2A01", "深证成指", kClose * 3}, {0x1200, "2A02", "深证Ａ指", kClose},
                                  {0x1200, "2A03", "深证Ｂ指", kClose}, {0x1200, "2B01", "深证工业", kClose},
                                  {0x1200, "2B02", "深证商业", kClose}};
    ASSERT_NE(sysbench_test::AddMarket(0x1200, kDate, {{0x1200, "指数", 1000, {{570, 690}, {780, 900}}, 2}}, sz),
              nullptr);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
    view_.SetMainWnd(&frame_);
  }
  void TearDown() override {
    view_.SetMainWnd(nullptr);
    CKqBourseInfo::DelBourseInfo(0x1100);
    CKqBourseInfo::DelBourseInfo(0x1200);
  }
  const StockUserInfo* Stock(short type, const char* code) {
    return CStockManager::GetStockUserInfo(code, type, 1, 0);
  }
  template <class Page>
  void Deliver(Page* page, Bytes answer) {
    std::vector<char> rec = EventRecord(answer.bytes());
    page->OnUpdateData(rec.data(), &view_);
  }
  void SetPageType(int type) { view_.GetPageInfo()->m_nPageType = type; }

  CTestFrame frame_;
  CTestView view_;
};

}  // namespace indextest
