// What the Hong Kong panel tests share: a Hong Kong market of a stock and a warrant with
// prices in thousandths, the brokers and static records the stock manager reads (written
// to files of the test's own), and the records of the quote server.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DrawRHKTable.h"
#include "HKData.h"
#include "KqFilePath.h"
#include "QuoteRecords.h"
#include "StockManager.h"
#include "kr/test/files.h"
#include "../panel_test_support.h"

namespace hktest {

// Sets up a small Hong Kong market for each test, with broker and static data that really pass
// through files and the managers' own loaders. SetUp adds the market, picks a file prefix from the
// test's name and writes both files. WriteBrokers and WriteStatic can be called again by a test,
// and each swaps a process-wide manager for a freshly loaded one, which TearDown drops before the
// base class cleans up. The remaining helpers build quote records with fixed, easily checked
// numbers, pass answers to a table and read its cells back.
const std::vector<std::pair<short, short>> kDay = {{600, 720}, {840, 960}};

struct Related {
  std::vector<const char*> stocks, calls, puts;
};

// One static record: finance text, lot, exercise price and implied volatility, the lists.
inline std::string StaticRecord(const char* finance, int32_t lot, float exercise, float implied, const Related& r) {
  // The record has 152 fixed bytes and 8 more for each listed code, so one code makes 160 bytes
  // and four make 184.
  const size_t codes = r.stocks.size() + r.calls.size() + r.puts.size();
  std::string b(152 + 8 * codes, '\0');
  // At most 40 bytes of text are kept, so it ends before 120 and cannot run into the lot at 124.
  std::memcpy(&b[80], finance, std::min<size_t>(std::strlen(finance), 40));
  std::memcpy(&b[124], &lot, 4);
  std::memcpy(&b[128], &exercise, 4);
  std::memcpy(&b[132], &implied, 4);
  size_t at = 152;
  int list = 0;
  // The three counts go to 144, 146 and 148, while the codes follow one another from 152 without
  // any mark between lists. A reader can tell the lists apart only by the counts, so this order
  // must stay.
  for (const auto* l : {&r.stocks, &r.calls, &r.puts}) {
    const int16_t n = (int16_t)l->size();
    std::memcpy(&b[144 + 2 * list++], &n, 2);
    for (const char* c : *l) {
      const int16_t type = c[0] == '1' ? 0x2103 : 0x2101;
      std::memcpy(&b[at], &type, 2);
      // Two bytes of type leave six for the code, so a code may not be longer than that. A
      // five-digit one leaves a zero byte behind it.
      std::memcpy(&b[at + 2], c, std::strlen(c));
      at += 8;
    }
  }
  return b;
}

class HKMarket : public paneltest::PanelMarket {
 protected:
  void SetUp() override {
    PanelMarket::SetUp();
    // A failed ASSERT here leaves SetUp, and the test body is then not run, though TearDown still
    // is.
    ASSERT_NE(sysbench_test::AddMarket(0x2100, 20260105,
                                       {{0x2101, "港股", 1000, kDay, 3}, {0x2103, "窝轮", 1000, kDay, 3}},
                                       {{0x2101, "00700", "腾讯控股", 380000},
                                        {0x2101, "00005", "汇丰控股", 62000},
                                        {0x2103, "17001", "腾讯认购", 1250}}),
              nullptr);
    CStockManager::InitMarketInfo();
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // There is no separator at the end, so this is a prefix of file names and not a directory: the
    // broker file of a test X ends in hk_X_broker.ini. Tests with different names never share a
    // file.
    folder_ = CKqFilePath::GetPath(7) + ("hk_" + name + "_").c_str();
    WriteBrokers(
        "[BROKER]\nNUM=3\n[DETAIL]\n"
        "NC0=模拟证券\nNE0=Sim Securities\nCS0=1100\nCE0=1103\n"
        "NC1=东方模拟\nNE1=Orient Sim\nCS1=2200\nCE1=2200\n"
        "NC2=环球模拟\nNE2=Global Sim\nCS2=3300\nCE2=3301\n");
    // The two records point at each other, the stock listing the warrant as a call and the warrant
    // listing the stock. The exercise price is in whole units, shown as 400.000, but the implied
    // volatility is in thousandths, so 32500 shows as 32.500.
    WriteStatic({{"00700", StaticRecord("每股盈利 12.51", 100, 0, 0, {{}, {"17001"}, {}})},
                 {"17001", StaticRecord("认购证", 5000, 400.0f, 32500.0f, {{"00700"}, {}, {}})}});
  }
  void TearDown() override {
    CStockManager::DelHKBrokerData(1);
    CStockManager::DelHKStaticData(1);
    PanelMarket::TearDown();
  }
  void WriteBrokers(const std::string& text) {
    const CString path = folder_ + "broker.ini";
    Write(path, text);
    // The old manager goes before the global pointer is overwritten, or nothing would refer to it
    // any more.
    CStockManager::DelHKBrokerData(1);
    g_pBrokerManager = new CBrokerManager;
    g_pBrokerManager->ReadBrokerForFile(path);
  }
  // Records as given, each as long as its bytes.
  void WriteStatic(const std::vector<std::pair<const char*, std::string>>& records) {
    std::string head(16 + 16 * records.size(), '\0');
    const int32_t marker = 12344321, count = (int32_t)records.size();
    std::memcpy(&head[0], &marker, 4);
    std::memcpy(&head[12], &count, 4);
    std::string body;
    for (size_t i = 0; i < records.size(); ++i) {
      const int16_t type = records[i].first[0] == '1' ? 0x2103 : 0x2101;
      std::memcpy(&head[16 + 16 * i], &type, 2);
      std::memcpy(&head[16 + 16 * i + 2], records[i].first, std::strlen(records[i].first));
      // Offsets count from the start of the file and are taken before the record is appended. With
      // SetUp's two records of 160 bytes the head is 48 long, so they lie at 48 and 208.
      const int32_t offset = (int32_t)(16 + 16 * records.size() + body.size()), length = (int32_t)records[i].second.size();
      std::memcpy(&head[16 + 16 * i + 8], &offset, 4);
      std::memcpy(&head[16 + 16 * i + 12], &length, 4);
      body += records[i].second;
    }
    const CString path = folder_ + "hkstatic.dat";
    Write(path, head + body);
    CStockManager::DelHKStaticData(1);
    g_pHKStaticManager = new CKqHKStaticDataManager;
    ASSERT_EQ(g_pHKStaticManager->Load(path), 1);
  }
  static void Write(const CString& path, const std::string& bytes) {
    FILE* f = fopen(kr::test::Native(path).c_str(), "wb");
    // A failed open fails the test and returns before fwrite could use the null pointer.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }

  // 00700 at 381.400 over 380.000: bid 381.200, ask 381.400, queues and orders a level.
  static KqHKStockRealTime Record() {
    KqHKStockRealTime r{};
    r.m_lOpen = 379000;
    r.m_lMaxPrice = 382000;
    r.m_lMinPrice = 378000;
    r.m_lNewPrice = 381400;
    r.m_lTotal = 2500000;
    // Despite its name the field holds the turnover; the quote divides it by m_lTotal to get
    // 380.500.
    r.m_fAvgPrice = 2500000.0f * 380.5f;
    r.m_lBuyPrice = 381200;
    r.m_lSellPrice = 381400;
    r.m_lYield = 3250;
    // Bids add up to 15000 and asks to 7500, which gives the tests a difference of +7500 and a bid
    // share of two thirds.
    for (int k = 0; k < 5; ++k) {
      r.m_lBuyQueue[k] = 1000 * (k + 1);
      r.m_lSellQueue[k] = 500 * (k + 1);
      r.m_nBuyOrders[k] = (uint16_t)(3 + k);
      r.m_nSellOrders[k] = (uint16_t)(2 + k);
    }
    r.m_lIEP = 379000;
    r.m_lIEV = 12000;
    r.m_nHand = 100;
    return r;
  }
  static StockOtherData Other(uint16_t minute, uint32_t trades) {
    StockOtherData o{};
    o.m_lTime = minute;
    o.m_lCurrent = 300;
    o.m_lOutside = 200;
    o.m_lInside = 200;
    o.m_lCount = (int32_t)trades;
    const int32_t pe = 3042;
    // The P/E travels as a 32-bit number in hundredths in the first bytes of m_cStatus, so 3042
    // shows as 30.42.
    std::memcpy(o.m_cStatus, &pe, 4);
    return o;
  }
  static AnsHKValueData Value(const CodeInfo& code, uint32_t minutes, uint32_t trades) {
    AnsHKValueData v{};
    v.m_dhHead.m_type = 0x0609;
    v.m_dhHead.m_privateKey = code;
    v.m_lMinutes = minutes;
    v.m_lTotal = 2500000;
    v.m_fAmount = 951250000.0f;
    v.m_lPrevClose = 380000;
    v.m_lTrades = trades;
    v.m_lPE = 15800;
    v.m_lRatio1 = 3400;
    v.m_lRatio2 = 1200;
    // The prices run from 370000 to 382000: five below the close of 380000, one equal to it and
    // one above.
    for (int k = 0; k < 7; ++k) v.m_lPrice[k] = 370000 + 2000 * k;
    v.m_lVolatility = 28750;
    return v;
  }
  template <class T>
  static CString Cell(T& t, int index) {
    CString s;
    t.GetCellText(CPoint(0, index), s);
    return s;
  }
  // Goes in through OnUpdateData, so the table's own checks of type, stock and length take part,
  // which a direct HandleMainStock call would pass by.
  static void Deliver(CKqBase& t, std::vector<char> bytes) {
    std::vector<char> rec = paneltest::EventRecord(bytes);
    t.OnUpdateData(rec.data(), nullptr);
  }

  CString folder_;
};

}  // namespace hktest
