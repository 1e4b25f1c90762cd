/*
 * Tests the reading of broker seats from an ini file, lot sizes from a binary static file, and
 * figures worked out of a real-time quote by number. The input files are built in memory, written
 * to disk and loaded by the class under test. CStockManager keeps one shared static-data manager,
 * so the test using it discards that manager before its first query and again at the end. Load
 * failures are recognised by their text in the run log.
 */
#include "kr/test/files.h"
#include "HKData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "KqFilePath.h"
#include "StockManager.h"

namespace {

using kr::test::Native;

void WriteBytes(const CString& path, const void* data, size_t size) {
  FILE* f = fopen(Native(path).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(data, 1, size, f);
  fclose(f);
}

// A log that does not exist yet reads as empty, so its length before a load is simply 0.
std::string ReadText(const CString& path) {
  std::string out;
  FILE* f = fopen(Native(path).c_str(), "rb");
  if (f == nullptr) return out;
  int c;
  while ((c = fgetc(f)) != EOF) out.push_back((char)c);
  fclose(f);
  return out;
}

// A seat is at most four characters and may lack a terminator, so the length is limited to 4.
std::vector<std::string> Seats(const KqHKBroker* b) {
  std::vector<std::string> out;
  for (int i = 0; i < b->m_nSeats; ++i) out.emplace_back(b->Seat(i), strnlen(b->Seat(i), 4));
  return out;
}

TEST(BrokerManagerTest, SeatRangesAndLookups) {
  const char ini[] =
      "[BROKER]\nNUM=5\n"
      "[DETAIL]\n"
      "NC0=中银证券\nNE0=BOC\nCS0=1001\nCE0=1003\nCO0=2001,2002\nTEL0=28888888\n"
      "NC1=中银证券\nNE1=BOC2\nCS1=3001\nCE1=3001\n"  // same NC name: refused
      "NC2=无席位\nNE2=NOSEAT\n"                       // no range keys: the seat 0000
      "NC3=过多\nCS3=1\nCE3=1000000000\n"              // too many seats: skipped
      "NC4=倒序\nCS4=5\nCE4=4\nCO4=77\n";              // an empty range, one further seat
  const CString path = CKqFilePath::GetPath(7) + "broker.ini";
  WriteBytes(path, ini, sizeof(ini) - 1);
  CBrokerManager brokers;
  // Entries 0, 2 and 4 count. The repeated name and the oversized range are left out without
  // ending the read.
  ASSERT_EQ(brokers.ReadBrokerForFile(path), 3);

  CString key = "1002";
  KqHKBroker* boc = brokers.GetBroker(key);
  ASSERT_NE(boc, nullptr);
  // The range includes both ends, 1001 to 1003, and the single seats from the list follow it.
  EXPECT_EQ(Seats(boc), (std::vector<std::string>{"1001", "1002", "1003", "2001", "2002"}));
  EXPECT_STREQ(boc->m_szNameE, "BOC");
  EXPECT_STREQ(boc->m_szTel, "28888888");
  // One lookup accepts the Chinese name, the English name or a seat. Seat 3001 finds nothing
  // because its broker was refused as a whole. Seat 77 finds the broker of the reversed range 5 to
  // 4, which has no English name.
  struct Case {
    const char* key;
    const char* nameE;  // null: no broker
  } cases[] = {{"中银证券", "BOC"}, {"BOC", "BOC"}, {"2002", "BOC"}, {"3001", nullptr}, {"BOC2", nullptr},
               {"0000", "NOSEAT"}, {"77", ""}, {"0004", nullptr}, {"", nullptr}};
  for (const Case& c : cases) {
    CString k = c.key;
    KqHKBroker* b = brokers.GetBroker(k);
    if (c.nameE == nullptr) {
      EXPECT_EQ(b, nullptr) << c.key;
    } else {
      ASSERT_NE(b, nullptr) << c.key;
      EXPECT_STREQ(b->m_szNameE, c.nameE) << c.key;
    }
  }
  brokers.Clear();
  EXPECT_EQ(brokers.GetBroker(key), nullptr);

  // A file that cannot be read and a file without a count both give -1, which differs from the 0
  // for a count that yields no brokers.
  EXPECT_EQ(brokers.ReadBrokerForFile(CKqFilePath::GetPath(7) + "none.ini"), -1);
  const char noCount[] = "[DETAIL]\nNC0=x\n";
  WriteBytes(path, noCount, sizeof(noCount) - 1);
  EXPECT_EQ(brokers.ReadBrokerForFile(path), -1);
}

// A count past what the file holds, up to past every integer type, reads the brokers there
// are and ends.
TEST(BrokerManagerTest, CountIsBoundByTheBrokersInTheFile) {
  const CString path = CKqFilePath::GetPath(7) + "broker.ini";
  // The file holds two brokers, so a count of 1 stops early and larger ones stop at 2. 3000000000
  // is past a signed 32-bit integer, the next value is the largest signed 64-bit one, and the last
  // is beyond that. A negative count reads none.
  struct {
    const char* num;
    int brokers;
  } cases[] = {{"1", 1}, {"2", 2}, {"3000000000", 2}, {"9223372036854775807", 2}, {"99999999999999999999", 2}, {"-5", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.num);
    const std::string ini = std::string("[BROKER]\nNUM=") + c.num +
                            "\n[DETAIL]\nNC0=甲\nCS0=1\nCE0=1\nNC1=乙\nCS1=2\nCE1=2\nNOTE7=x\n";
    WriteBytes(path, ini.data(), ini.size());
    CBrokerManager brokers;
    EXPECT_EQ(brokers.ReadBrokerForFile(path), c.brokers);
  }
}

// Collects a file image by appending raw bytes, so the layout on disk is that of the structures in
// memory.
struct StaticFile {
  std::vector<char> bytes;
  void Put(const void* p, size_t n) { bytes.insert(bytes.end(), (const char*)p, (const char*)p + n); }
};

// A static-data file of the stocks with their lot sizes; the index is patched by the caller
// through the returned entries' positions.
StaticFile HKStatic(int32_t marker, const std::vector<std::pair<const char*, int32_t>>& stocks) {
  StaticFile f;
  // The number of stocks is at byte 12 of this 16-byte header; a test below overwrites it there.
  int32_t head[4] = {marker, 0, 4000, (int32_t)stocks.size()};
  f.Put(head, sizeof(head));
  // Records start after the header and the whole index. Each takes 200 bytes, so the second
  // stock's offset is the first one's plus 200.
  int32_t offset = (int32_t)(sizeof(head) + stocks.size() * sizeof(KqHKStaticIndex));
  for (const auto& [code, lot] : stocks) {
    KqHKStaticIndex e{};
    e.m_code.m_marketType = 0x2100;
    memcpy(e.m_code.m_code, code, strlen(code));
    e.m_lOffset = offset;
    e.m_lLength = 200;
    offset += 200;
    f.Put(&e, sizeof(e));
  }
  for (const auto& stock : stocks) {
    char rec[200] = {};
    // The lot size sits at byte 124 of the record.
    memcpy(rec + 124, &stock.second, 4);
    f.Put(rec, sizeof(rec));
  }
  return f;
}

// Copies the characters without a terminator; the rest of the code stays zero, as in the file's
// index, so the two compare equal.
CodeInfo HKCode(const char* code) {
  CodeInfo ci{};
  ci.m_marketType = 0x2100;
  memcpy(ci.m_code, code, strlen(code));
  return ci;
}

TEST(HKStaticDataTest, LotSizesFromTheFileAndRemembered) {
  StaticFile file = HKStatic(12344321, {{"00001", 500}, {"00005", 400}});
  WriteBytes(CKqFilePath::GetPath(4) + "hkstatic.dat", file.bytes.data(), file.bytes.size());
  // Discards a manager that may already be loaded, so that the next query reads the file just
  // written.
  CStockManager::DelHKStaticData(1);
  CodeInfo cheung = HKCode("00001"), hsbc = HKCode("00005"), absent = HKCode("00700");
  // An unknown stock and a null code both give a lot of 1, so a caller can multiply or divide by
  // the result.
  EXPECT_EQ(CStockManager::GetHKHand(&absent), 1);
  EXPECT_EQ(CStockManager::GetHKHand(nullptr), 1);
  EXPECT_EQ(CStockManager::GetHKHand(&hsbc), 400);
  // This form returns data that stays with the shared manager and is not freed by the caller.
  KqHKStaticData* shared = CStockManager::GetHKStaticData(&cheung);
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->m_lHand, 500);
  // This form hands the caller a copy allocated as a char array, so it is released with delete[]
  // through a char pointer.
  KqHKStaticData* own = nullptr;
  ASSERT_EQ(CStockManager::GetHKStaticData(&hsbc, own), 1);
  EXPECT_EQ(own->m_lHand, 400);
  delete[] reinterpret_cast<char*>(own);
  EXPECT_EQ(CStockManager::GetHKStaticData(&absent, own), 0);
  // The failed call resets the pointer, which still held the address freed above.
  EXPECT_EQ(own, nullptr);

  // A lot size can be set for a stock that is not in the file, and later queries return it.
  EXPECT_EQ(CStockManager::SetHKHand(&absent, 500), 1);
  EXPECT_EQ(CStockManager::GetHKHand(&absent), 500);
  CStockManager::DelHKStaticData(0);  // the index goes, the manager stays loaded
  EXPECT_EQ(CStockManager::GetHKStaticData(&cheung), nullptr);
  EXPECT_EQ(CStockManager::GetHKStaticManager()->IsLoaded(), 1);
  CStockManager::DelHKStaticData(1);
}

TEST(HKStaticDataTest, DamagedFilesAreReportedAndNotLoaded) {
  StaticFile good = HKStatic(12344321, {{"00001", 500}});
  StaticFile badMarker = HKStatic(1234, {{"00001", 500}});
  StaticFile tooMany = good;
  int32_t count = 1000;
  // Claims 1000 index entries at byte 12 while the file holds one.
  memcpy(tooMany.bytes.data() + 12, &count, 4);
  StaticFile farRecord = good;
  int32_t offset = 1 << 30;
  // The first index entry starts at byte 16 and its offset field lies 8 bytes in. The new offset
  // of 1 << 30 is far past the end of the file.
  memcpy(farRecord.bytes.data() + 16 + 8, &offset, 4);
  // A fault in the header or index makes the load fail. A record lying outside the file does not:
  // the load succeeds, and the query for that stock returns null.
  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* logged;  // null: loads
  } cases[] = {
      {"marker", badMarker.bytes, "非法的港股静态文件"},
      {"short header", std::vector<char>(good.bytes.begin(), good.bytes.begin() + 10), "读港股静态文件头失败"},
      {"index past the end", tooMany.bytes, "读港股静态文件记录索引失败"},
      {"record past the end", farRecord.bytes, nullptr},
  };
  const CString log = CKqFilePath::GetPath(4) + "runlog.dat";
  const CString path = CKqFilePath::GetPath(7) + "hk.dat";
  CodeInfo cheung = HKCode("00001");
  for (const Case& c : cases) {
    WriteBytes(path, c.bytes.data(), c.bytes.size());
    CKqHKStaticDataManager manager;
    // The log keeps text from earlier loads, so the search starts at its length before this one.
    const size_t before = ReadText(log).size();
    EXPECT_EQ(manager.Load(path), c.logged == nullptr ? 1 : 0) << c.name;
    EXPECT_EQ(manager.IsLoaded(), c.logged == nullptr ? 1 : 0) << c.name;
    if (c.logged != nullptr) {
      EXPECT_NE(ReadText(log).find(c.logged, before), std::string::npos) << c.name;
    }
    EXPECT_EQ(manager.GetData(&cheung), nullptr) << c.name;
    EXPECT_EQ(manager.GetHand(&cheung), 1) << c.name;
  }
  CKqHKStaticDataManager missing;
  EXPECT_EQ(missing.Load(CKqFilePath::GetPath(7) + "none.dat"), 0);
  EXPECT_NE(ReadText(log).find("打开港股静态文件失败"), std::string::npos);
}

TEST(RealTimeDataSourceTest, GetDataByPosTable) {
  CRealTimeDataSource src;
  EXPECT_EQ(src.IsEmpty(), 1);
  // Prices are whole numbers scaled by the unit passed to GetDataByPos: 10000 / 1000 = 10.
  src.m_stockInfo.m_prevClose = 10000;  // 10.000 at unit 1000
  src.m_stockInfo.m_fiveDayVolume = 1000;
  KqRealTimeQuote& q = src.m_quote;
  q.m_lOpen = 10100;
  q.m_lHigh = 11000;
  q.m_lLow = 9500;
  q.m_lNew = 10500;
  q.m_ulVolume = 2000;
  q.m_fAmount = 30000;
  q.m_ulQuantity[0] = 600;
  q.m_ulQuantity[1] = 700;
  q.m_ulQuantity[2] = 800;
  for (int i = 0; i < 5; ++i) {
    q.m_bid[i] = {10400 - 100 * i, (uint32_t)(100 * (i + 1))};  // 1500 in all
    q.m_ask[i] = {10600 + 100 * i, (uint32_t)(50 * (i + 1))};   // 750 in all
  }
  q.m_lHand = 100;
  q.m_nTradedMinutes = 59;
  q.m_nDayMinutes = 240;
  q.m_dCapital = 20000;
  q.m_dEarnings = 0.5;
  EXPECT_EQ(src.IsEmpty(), 0);
  const double none = kFinanceNoValue;
  // The ids in one row are different numbers for the same figure. Id 8 is the volume in lots, 2000
  // / 100 = 20. Id 13 is the day's range against the previous close, (11000 - 9500) / 10000 = 15
  // percent. Id 17 projects the volume over the day and counts the running minute: 2000 / (59 + 1)
  // * 240 / 1000 = 8.
  struct Case {
    std::vector<int> ids;
    double value;
  } cases[] = {
      {{3, 10059}, 10},       {{4, 10048}, 10.1},       {{5, 10053}, 11},         {{6, 10054}, 9.5},
      {{7, 10049}, 10.5},     {{8, 10051}, 20},         {{9, 10052}, 6},          {{10, 10067}, 3},
      {{11, 10069}, 15},      {{12, 10050}, 0.5},       {{13, 10070}, 15},        {{14, 10057}, 5},
      {{15, 10071}, 100.0 * 750 / 2250}, {{16, 10072}, 7.5}, {{17, 10060}, 8},    {{18, 10062, 25}, 1},
      {{19, 10064, 31}, 0.5}, {{20, 28, 10061}, 10.4},  {{21, 34, 10063}, 10.6},  {{22, 10065}, 8},
      {{23, 10066}, 7},       {{26}, 2},                {{27}, 3},                {{32}, 1},
      {{33}, 1.5},            {{29}, 10.3},             {{30}, 10.2},             {{35}, 10.7},
      {{36}, 10.8},           {{37, 10122}, 2000 / 2.0 / 10000}, {{38, 10123}, 10}, {{39, 10124}, 21},
      {{0, 1, 2, 24, 40, 10047, 10125}, none},
  };
  for (const Case& c : cases)
    for (int id : c.ids) EXPECT_DOUBLE_EQ(src.GetDataByPos(id, 1000).m_dData, c.value) << id;

  // Zero bases give the missing value; a unit of 0 counts as 1 and a lot below 1 as 100.
  CRealTimeDataSource zero = src;
  zero.m_stockInfo.m_prevClose = 0;
  zero.m_stockInfo.m_fiveDayVolume = 0;
  zero.m_quote.m_ulVolume = 0;
  zero.m_quote.m_dEarnings = 0;
  zero.m_quote.m_dCapital = 0;
  zero.m_quote.m_lHand = 0;
  for (int i = 0; i < 5; ++i) zero.m_quote.m_ask[i].m_ulVolume = zero.m_quote.m_bid[i].m_ulVolume;
  for (int id : {13, 14, 15, 11, 17, 39}) EXPECT_EQ(zero.GetDataByPos(id, 1000).m_dData, none) << id;
  // Id 37 gives a plain 0 here, while the ids in the loop above give the missing value.
  EXPECT_EQ(zero.GetDataByPos(37, 1000).m_dData, 0);
  // With a unit of 0 the raw price comes back undivided, 10500 instead of 10.5.
  EXPECT_EQ(zero.GetDataByPos(7, 0).m_dData, 10500);
  EXPECT_EQ(zero.GetDataByPos(18, 1000).m_dData, 1);  // 100 / 100
}

}  // namespace
