/*
 * Feeds made PWR and fin files to CStockManager and checks the two static tables it builds, split
 * and dividend events and finance records by stock code, then the price adjustment that uses the
 * events. Importing another file also replaces the default one on disk; naming the default file
 * itself when it is absent saves the table there, and an empty name loads it. The tables outlive a
 * test, so the fixture clears the files before and the tables after.
 */
#include "kr/test/files.h"
#include "FinanceData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "KqFilePath.h"
#include "StockManager.h"

namespace {

using kr::test::Native;

void WriteBytes(const CString& path, const std::vector<char>& bytes) {
  FILE* f = fopen(Native(path).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

std::vector<char> ReadBytes(const CString& path) {
  std::vector<char> out;
  FILE* f = fopen(Native(path).c_str(), "rb");
  if (f == nullptr) return out;
  // int and not char, so that a data byte of 0xFF is not taken for EOF.
  int c;
  while ((c = fgetc(f)) != EOF) out.push_back((char)c);
  fclose(f);
  return out;
}

template <class T>
void Put(std::vector<char>& out, T v) {
  const char* p = reinterpret_cast<const char*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

int32_t LocalTime(int y, int m, int d) {
  struct tm parts = {};
  parts.tm_year = y - 1900;
  parts.tm_mon = m - 1;
  parts.tm_mday = d;
  // -1 lets mktime work out daylight saving; a fixed value could move midnight by an hour and so
  // change the date.
  parts.tm_isdst = -1;
  return (int32_t)mktime(&parts);
}

struct Event {
  int32_t time;
  float bonus, rights, rightsPrice, cash;
};

// Layout: 12 zero bytes, then for each stock a 16-byte head with the code at offset 2, 20-byte
// events and a -1 where the next time would be; one more -1 ends the file. One stock with one
// event is 12 + 16 + 20 + 4 + 4 = 56 bytes.
std::vector<char> PwrFile(const std::vector<std::pair<const char*, std::vector<Event>>>& stocks) {
  std::vector<char> out(12, '\0');
  for (const auto& [code, events] : stocks) {
    char head[16] = {};
    memcpy(head + 2, code, strlen(code));
    out.insert(out.end(), head, head + 16);
    for (const Event& e : events) {
      Put(out, e.time);
      Put(out, e.bonus);
      Put(out, e.rights);
      Put(out, e.rightsPrice);
      Put(out, e.cash);
    }
    Put<int32_t>(out, -1);
  }
  Put<int32_t>(out, -1);
  return out;
}

CodeInfo Code(const char* code) {
  CodeInfo ci{};
  ci.m_marketType = (short)0x1101;
  StoreFixedText(ci.m_code, code, 6);
  return ci;
}

StockDay Bar(int32_t date, int32_t close) {
  StockDay bar{};
  bar.m_lDate = date;
  bar.m_lOpenPrice = bar.m_lMaxPrice = bar.m_lMinPrice = bar.m_lClosePrice = close;
  bar.m_lMoney = 1000;
  bar.m_lTotal = 100;
  return bar;
}

class FinanceDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pwr_ = CKqFilePath::GetPath(4) + "default.PWR";
    fin_ = CKqFilePath::GetPath(4) + "curfinance.fin";
    std::remove(Native(pwr_).c_str());
    std::remove(Native(fin_).c_str());
  }
  void TearDown() override {
    CStockManager::DelChuQuanData(1);
    CStockManager::DelFinaceData(1);
  }
  CString pwr_, fin_;
};

TEST_F(FinanceDataTest, PwrImportSaveReload) {
  CString source = CKqFilePath::GetPath(4) + "import.PWR";
  WriteBytes(source, PwrFile({{"600000", {{LocalTime(2013, 6, 20), 0.3f, 0, 0, 0.2f}}},
                              {"000001", {{LocalTime(2012, 1, 5), 0, 0.1f, 5.0f, 0}, {LocalTime(2014, 3, 1), 1, 0, 0, 0}}},
                              {"600000", {{LocalTime(2015, 1, 1), 9, 0, 0, 0}}}}));
  EXPECT_EQ(CStockManager::InitChuQuanData(source), 2);  // the repeated code's events are dropped
  // The import is copied byte for byte, so the repeated code stays in the file though not in the
  // table.
  EXPECT_EQ(ReadBytes(pwr_), ReadBytes(source));

  CodeInfo ci = Code("600000");
  CChuQuanArray events;
  ASSERT_EQ(CStockManager::GetChuQuanData(&ci, events), 1);
  EXPECT_EQ(events[0]->m_kind, 1);
  EXPECT_EQ(events[0]->m_date, 20130620);
  // Ratio is 1 + 0.3 bonus; addend is minus the 0.2 cash.
  EXPECT_FLOAT_EQ(events[0]->m_ratio, 1.3f);
  EXPECT_FLOAT_EQ(events[0]->m_addend, -0.2f);

  // Save over the default file, then load it back.
  std::remove(Native(pwr_).c_str());
  // 0 because the file is absent and nothing is loaded, yet the call writes the table out; the
  // next load proves it.
  EXPECT_EQ(CStockManager::InitChuQuanData(pwr_), 0);
  CStockManager::DelChuQuanData(1);
  EXPECT_EQ(CStockManager::InitChuQuanData(""), 2);
  CodeInfo other = Code("000001");
  ASSERT_EQ(CStockManager::GetChuQuanData(&other, events), 2);
  EXPECT_EQ(events[0]->m_date, 20120105);
  EXPECT_FLOAT_EQ(events[0]->m_addend, 0.5f);
  EXPECT_EQ(events[1]->m_date, 20140301);
  EXPECT_FLOAT_EQ(events[1]->m_ratio, 2.0f);

  CodeInfo none = Code("999999");
  EXPECT_EQ(CStockManager::GetChuQuanData(&none, events), 0);
  EXPECT_EQ(CStockManager::GetChuQuanData(nullptr, events), 0);
}

TEST_F(FinanceDataTest, BadPwrImportKeepsTableAndFile) {
  CString good = CKqFilePath::GetPath(4) + "good.PWR";
  WriteBytes(good, PwrFile({{"600000", {{LocalTime(2013, 6, 20), 0.3f, 0, 0, 0.2f}}}}));
  ASSERT_EQ(CStockManager::InitChuQuanData(good), 1);
  const std::vector<char> stored = ReadBytes(pwr_);

  std::vector<char> whole = PwrFile({{"000002", {{LocalTime(2013, 1, 1), 1, 0, 0, 0}}}});
  CString bad = CKqFilePath::GetPath(4) + "bad.PWR";
  // 5 ends inside the 12-byte header, 20 inside the stock's head, and 56 - 14 = 42 inside the
  // event, after 14 of its 20 bytes. A cut file must change neither the table nor the default
  // file.
  for (size_t cut : {size_t(5), size_t(20), whole.size() - 14}) {
    WriteBytes(bad, std::vector<char>(whole.begin(), whole.begin() + (long)cut));
    EXPECT_EQ(CStockManager::InitChuQuanData(bad), 0) << cut;
    EXPECT_EQ(ReadBytes(pwr_), stored) << cut;
    CodeInfo ci = Code("600000");
    CChuQuanArray events;
    EXPECT_EQ(CStockManager::GetChuQuanData(&ci, events), 1) << cut;
  }
  EXPECT_EQ(CStockManager::InitChuQuanData(CKqFilePath::GetPath(4) + "missing.PWR"), 0);
  CodeInfo ci = Code("600000");
  CChuQuanArray events;
  EXPECT_EQ(CStockManager::GetChuQuanData(&ci, events), 1);
}

// Events with NaN, infinite or impossible ratios and prices are left out; the stock's
// good events and the other stocks stay.
TEST_F(FinanceDataTest, EventsOutOfRangeAreRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const int32_t t = LocalTime(2013, 6, 20);
  CString source = CKqFilePath::GetPath(4) + "range.PWR";
  // Each of the first seven events breaks one limit. A bonus of -1 would make the ratio 0, by
  // which forward adjustment divides. The last two are kept.
  WriteBytes(source, PwrFile({{"600000",
                               {{t, nan, 0, 0, 0},
                                {t, 0, 0, 0, inf},
                                {t, 1e30f, 0, 0, 0},
                                {t, 0, -0.5f, 0, 0},
                                {t, -1, 0, 0, 0},
                                {t, 0, 0.1f, -3, 0},
                                {t, 0, 0, 0, 3e9f},
                                {t, -0.9f, 0, 0, 0.1f},
                                {t, 0.5f, 0, 0, 0}}},
                              {"000001", {{t, 0, 0, 0, nan}}}}));
  EXPECT_EQ(CStockManager::InitChuQuanData(source), 2);
  CodeInfo ci = Code("600000");
  CChuQuanArray events;
  ASSERT_EQ(CStockManager::GetChuQuanData(&ci, events), 2);
  EXPECT_FLOAT_EQ(events[0]->m_ratio, 0.1f);  // ten shares into one
  EXPECT_FLOAT_EQ(events[1]->m_ratio, 1.5f);
  CodeInfo other = Code("000001");
  EXPECT_EQ(CStockManager::GetChuQuanData(&other, events), 0);

  // Events in range still compound past what a price holds: it saturates.
  ChuQuanData big{1, 20130620, 100, 0, 99, 0, 0, 0};
  CChuQuanArray three;
  for (int i = 0; i < 3; ++i) three.Add(&big);
  StockDay bar = Bar(20140101, 2000000000);
  bar.m_lTotal = 4000000000u;
  CStockManager::CalcChuQuanMark(bar, three, kChuQuanBackward, 1000, nullptr, 0);
  EXPECT_EQ(bar.m_lClosePrice, std::numeric_limits<int32_t>::max());
  EXPECT_EQ(bar.m_lTotal, std::numeric_limits<uint32_t>::max());
}

TEST_F(FinanceDataTest, ForwardAndBackwardAdjustmentWithMarks) {
  ChuQuanData ev{1, 20130620, 1.3f, -0.2f, 0.3f, 0, 0, 0.2f};
  CChuQuanArray events;
  events.Add(&ev);
  StockDayMarkPtrManager marks;

  StockDay before = Bar(20130619, 13000);
  before.m_lTotal = 1001;
  CStockManager::CalcChuQuanMark(before, events, kChuQuanForward, 1000, &marks, 0);
  EXPECT_EQ(before.m_lClosePrice, 9846);  // (13.00 - 0.20) / 1.3
  EXPECT_EQ(before.m_lMaxPrice, 9846);
  // Volume goes the other way from price: 1001 x 1.3 = 1301.3, stored as 1301.
  EXPECT_EQ(before.m_lTotal, 1301u);
  EXPECT_EQ(before.m_nMark & kDayMarkChuQuan, 0);
  EXPECT_EQ(before.m_nMarkId, 0u);

  // Forward adjustment changes bars before the event; on its date the price stays and the bar gets
  // the mark.
  StockDay onDay = Bar(20130620, 10000);
  CStockManager::CalcChuQuanMark(onDay, events, kChuQuanForward, 1000, &marks, 0);
  EXPECT_EQ(onDay.m_lClosePrice, 10000);
  EXPECT_EQ(onDay.m_nMark & kDayMarkChuQuan, kDayMarkChuQuan);
  ASSERT_NE(GetDayMark(onDay), nullptr);
  // Slot 1 holds the event's address as a number, so the event must live as long as the mark.
  EXPECT_EQ(GetDayMark(onDay)->Get(1)->m_lValue, reinterpret_cast<intptr_t>(&ev));

  // A later bar whose gap to the previous bar holds the event is marked too.
  StockDay gap = Bar(20130624, 10000);
  // The last argument is the previous bar's date: the event of 20130620 lies after 20130619 and
  // not after 20130624. With 0 there, a bar past the event gets no mark, as the 20130701 call
  // below shows.
  CStockManager::CalcChuQuanMark(gap, events, kChuQuanForward, 1000, &marks, 20130619);
  EXPECT_EQ(gap.m_nMark & kDayMarkChuQuan, kDayMarkChuQuan);

  // Re-marking without an event clears bit 0x80 and the slot.
  onDay.m_lDate = 20130701;
  CStockManager::CalcChuQuanMark(onDay, events, kChuQuanForward, 1000, &marks, 0);
  EXPECT_EQ(onDay.m_nMark & 0x80, 0);
  EXPECT_EQ(GetDayMark(onDay)->Get(1)->m_lValue, 0);

  // Backward adjustment changes bars from the event date on, and it works without a mark manager.
  StockDay after = Bar(20130620, 12345);
  CStockManager::CalcChuQuanMark(after, events, kChuQuanBackward, 1000, nullptr, 0);
  EXPECT_EQ(after.m_lClosePrice, 16248);  // 12.345 x 1.3 + 0.20

  // Minute bars take their date from the minute time and are never marked.
  StockDay minute = Bar(2306190930, 13000);
  CStockManager::CalcChuQuanMark(minute, events, kChuQuanForward, 1000, &marks, 0);
  EXPECT_EQ(minute.m_lClosePrice, 9846);
  EXPECT_EQ(marks.GetSize(), 2);  // the day bar and the gap bar
}

TEST_F(FinanceDataTest, CaclExRightModes) {
  CString source = CKqFilePath::GetPath(4) + "import.PWR";
  WriteBytes(source, PwrFile({{"600000", {{LocalTime(2013, 6, 20), 0.3f, 0, 0, 0.2f}}}}));
  ASSERT_EQ(CStockManager::InitChuQuanData(source), 1);
  CodeInfo ci = Code("600000");
  long unit = CStockManager::GetStockPriceUnit(&ci);
  StockDay bars[2] = {Bar(20130619, 13 * unit), Bar(20130620, 13 * unit)};
  EXPECT_EQ(CStockManager::CaclExRight(bars, 2, &ci, 0), -1);
  EXPECT_EQ(CStockManager::CaclExRight(nullptr, 2, &ci, 1), -1);
  CodeInfo none = Code("999999");
  EXPECT_EQ(CStockManager::CaclExRight(bars, 2, &none, 1), -1);
  // The result is the number of bars passed, not of bars changed: mode 1 adjusts forward, so only
  // the first, dated before the event, moves.
  EXPECT_EQ(CStockManager::CaclExRight(bars, 2, &ci, 1), 2);
  EXPECT_LT(bars[0].m_lClosePrice, 13 * unit);
  EXPECT_EQ(bars[1].m_lClosePrice, 13 * unit);
}

TEST_F(FinanceDataTest, FinLoadSaveReload) {
  std::vector<char> file(8, '\0');
  // A record is 166 bytes: 4 zero, the 6-character code, then 156 of data, all set to fill.
  auto record = [&](const char* code, char fill) {
    std::vector<char> r(166, '\0');
    memcpy(r.data() + 4, code, strlen(code));
    memset(r.data() + 10, fill, 156);
    file.insert(file.end(), r.begin(), r.end());
  };
  record("600000", 1);
  record("000001", 2);
  record("600000", 3);  // a repeated code keeps its first record
  file.insert(file.end(), 50, 'x');  // a partial record is not read
  CString source = CKqFilePath::GetPath(4) + "import.fin";
  WriteBytes(source, file);
  ASSERT_EQ(CStockManager::InitFinaceData(source), 2);
  // The import is copied whole, with the repeated record and the 50 stray bytes; a save from the
  // table, checked below, writes only the header and two records, 8 + 332 = 340 bytes.
  EXPECT_EQ(ReadBytes(fin_), file);

  std::remove(Native(fin_).c_str());
  EXPECT_EQ(CStockManager::InitFinaceData(fin_), 0);
  EXPECT_EQ(ReadBytes(fin_).size(), 8u + 2 * 166u);
  CStockManager::DelFinaceData(1);
  ASSERT_EQ(CStockManager::InitFinaceData(""), 2);
  CodeInfo ci = Code("600000");
  HisFinanceData* rec = CStockManager::GetFinaceData(&ci);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->m_present, 1);
  // 1 and not 3 shows that the first 600000 record won, and survived the save.
  EXPECT_EQ(rec->m_data[0], 1);
  EXPECT_EQ(rec->m_data[155], 1);
  CodeInfo none = Code("999999");
  EXPECT_EQ(CStockManager::GetFinaceData(&none), nullptr);

  WriteBytes(source, std::vector<char>(5, '\0'));  // shorter than its header
  // A refused file leaves the loaded table in place, as the next lookup shows.
  EXPECT_EQ(CStockManager::InitFinaceData(source), 0);
  EXPECT_NE(CStockManager::GetFinaceData(&ci), nullptr);
}

}  // namespace
