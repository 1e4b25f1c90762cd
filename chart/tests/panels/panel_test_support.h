// What the side-panel tests share: the chart settings and a small stock market, answers
// of the quote server as bytes, and the event record a view hands its tables.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "market_fixture.h"

namespace paneltest {

// Markets 0x1100 (stocks 0x1101, bonds 0x1103, funds 0x1104, ETFs 0x1109, the index 0x1100
// kind) with prices in hundredths, and one stock of each.
class PanelMarket : public ::testing::Test {
 protected:
  void SetUp() override {
    CPublicData& pd = *GetZetPublicData();
    pd.Init();
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105,
                                       {{0x1100, "指数", 100, {{570, 690}, {780, 900}}, 2},
                                        {0x1101, "A股", 100, {{570, 690}, {780, 900}}, 2},
                                        {0x1103, "债券", 100, {{570, 690}, {780, 900}}, 2},
                                        {0x1104, "基金", 100, {{570, 690}, {780, 900}}, 2},
                                        {0x1109, "ETF", 100, {{570, 690}, {780, 900}}, 2}},
                                       {{0x1100, "000001", "上证指数", 300000},
                                        {0x1101, "600000", "浦发银行", 1000},
                                        {0x1103, "010107", "21国债", 10000},
                                        {0x1104, "500001", "基金金泰", 100},
                                        {0x1109, "510050", "50ETF", 250}}),
              nullptr);
    CStockManager::InitMarketInfo();
  }
  void TearDown() override { CStockManager::FreeStock(); }

  static StockUserInfo Listed(short type, const char* code) {
    CodeInfo c{};
    c.m_marketType = type;
    StoreFixedText(c.m_code, code, 6);
    const StockUserInfo* found = CStockManager::GetStockUserInfo(&c, 0);
    StockUserInfo s;
    if (found != nullptr) s = *found;
    else s.m_stockCode = c;
    return s;
  }
};

// A host frame that keeps the messages the panels send it; the record of the last one is
// copied while it is valid.
class MessageFrame : public CKqBaseMainFrame {
 public:
  long SendMsg(UINT msg, LPARAM lParam) override {
    messages.push_back({msg, lParam});
    if (msg == 3344 && lParam != 0) {
      const char* r = reinterpret_cast<const char*>(lParam);
      std::memcpy(&cellFlag, r, 4);
      std::memcpy(&cellValue, r + 4 + sizeof(StockUserInfo), sizeof(long));
      cellStock = *reinterpret_cast<const StockUserInfo*>(r + 4);
    }
    return 0;
  }
  std::vector<std::pair<UINT, LPARAM>> messages;
  int32_t cellFlag = -1;
  long cellValue = 0;
  StockUserInfo cellStock;
};

// A view of no window that belongs to a frame.
class FrameView : public CKqView {};

// An answer's bytes: the head (type, index, key, the stock in the private key), then the
// body at offset 16.
inline std::vector<char> Answer(uint16_t type, uint8_t index, uint32_t key, const CodeInfo& code,
                                const std::vector<char>& body) {
  std::vector<char> bytes(16 + body.size(), 0);
  auto* head = reinterpret_cast<DataHead*>(bytes.data());
  head->m_type = type;
  head->m_index = index;
  head->m_key = key;
  head->m_privateKey = code;
  if (!body.empty()) std::memcpy(bytes.data() + 16, body.data(), body.size());
  return bytes;
}

template <class T>
void Put(std::vector<char>& bytes, size_t at, const T& value) {
  if (bytes.size() < at + sizeof(T)) bytes.resize(at + sizeof(T), 0);
  std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// One quote entry: the code, the other data, the market's record.
template <class Record>
std::vector<char> Entry(const CodeInfo& code, const StockOtherData& other, const Record& record) {
  std::vector<char> e(32 + sizeof(Record), 0);
  std::memcpy(e.data(), &code, 8);
  std::memcpy(e.data() + 8, &other, sizeof other);
  std::memcpy(e.data() + 32, &record, sizeof record);
  return e;
}

// A 0x0201 body: the u16 count at 16 (body offset 0), entries from 20 (body offset 4).
inline std::vector<char> QuoteBody(const std::vector<std::vector<char>>& entries, int count = -1) {
  std::vector<char> body(4, 0);
  const uint16_t n = (uint16_t)(count < 0 ? (int)entries.size() : count);
  std::memcpy(body.data(), &n, 2);
  for (const auto& e : entries) body.insert(body.end(), e.begin(), e.end());
  return body;
}

// A pushed 0x0A01 answer: i32 count at 16, the entries from 20.
inline std::vector<char> PushAnswer(const std::vector<std::vector<char>>& entries) {
  std::vector<char> body(4, 0);
  const int32_t n = (int32_t)entries.size();
  std::memcpy(body.data(), &n, 4);
  for (const auto& e : entries) body.insert(body.end(), e.begin(), e.end());
  return Answer(0x0A01, 0, 0, CodeInfo{}, body);
}

// The communication library's event record around an answer: sub-kind 4, the total and
// the data pointer. The answer must outlive the record.
inline std::vector<char> EventRecord(std::vector<char>& bytes, int total = -1) {
  std::vector<char> rec(40, 0);
  const int32_t size = 40, part = 4, length = total < 0 ? (int32_t)bytes.size() : total;
  std::memcpy(rec.data(), &size, 4);
  std::memcpy(rec.data() + 16, &part, 4);
  std::memcpy(rec.data() + 24, &length, 4);
  char* p = bytes.data();
  std::memcpy(rec.data() + 32, &p, sizeof p);
  return rec;
}

}  // namespace paneltest
