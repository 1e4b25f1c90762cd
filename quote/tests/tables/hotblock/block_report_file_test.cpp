// The hot-block report's cache: its bytes both ways (the 16-character pinyin field, the
// 6-character code, a UTF-16 string), a damaged file that changes nothing, the freshness
// test, and the file replaced whole.
#include <gtest/gtest.h>

#include <kr/paths.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tables/analysis/GridReportAnalysisBase.h"
#include "tables/hotblock/BlockReportFile.h"

namespace {

// The code is cut to 6 characters and the pinyin to 16. A pinyin that fills all 16 has no
// terminator within them, so it has to be compared by length.
StockUserBlock Block(const char* code, const char* name, const char* pinyin) {
  StockUserBlock b;
  std::memset(&b.m_stockCode, 0, sizeof b.m_stockCode);
  std::memset(b.m_stockName, 0, sizeof b.m_stockName);
  std::memset(b.m_pinyinCode, 0, sizeof b.m_pinyinCode);
  b.m_stockCode.m_marketType = 0x1400;
  std::memcpy(b.m_stockCode.m_code, code, std::min<size_t>(6, std::strlen(code)));
  std::memcpy(b.m_blockName, name, std::strlen(name));
  std::memcpy(b.m_pinyinCode, pinyin, std::min<size_t>(16, std::strlen(pinyin)));
  return b;
}

TEST(BlockReportFile, BytesRoundTripWithTheirCells) {
  BlockReportFile file;
  file.InitHead(20261219, 103000);
  StockUserBlock steel = Block("BK0001", "钢铁行业", "GTHY");
  StockUserBlock banks = Block("BK0002", "银行", "YHABCDEFGHIJKLMNOP");
  ZetOneRowData steelRow, bankRow;
  steelRow.SetNumber(11364, "+1.25");
  steelRow.SetText(11371, "600000");
  bankRow.SetNumber(11366, "3.20", "万");
  file.Record(&steel, &steelRow);
  file.Record(&banks, &bankRow);
  // Recorded a second time on purpose: the code is already there, so the count stays at 2.
  file.Record(&steel, &steelRow);
  EXPECT_EQ(file.GetCount(), 2) << "one item a code";
  const std::string bytes = file.Format();

  std::map<std::string, ZetOneRowData*> rows;
  ZetOneRowData readSteel, readBanks;
  BlockReportFile back;
  // Parse asks this callback for the row that takes a block's cells. The rows belong to the test,
  // and the item keeps the pointer it was given, as the pRow check below shows.
  ASSERT_TRUE(back.Parse(bytes.data(), bytes.size(), [&](const StockUserBlock& b) {
    return std::string(b.m_blockName) == "钢铁行业" ? &readSteel : std::string(b.m_blockName) == "银行" ? &readBanks : nullptr;
  }));
  EXPECT_EQ(back.m_head.nDate, 20261219);
  EXPECT_EQ(back.m_head.nTime, 103000);
  ASSERT_EQ(back.GetCount(), 2);
  BlockReportItem* item = back.Find("BK0002");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(std::string(item->stock.m_pinyinCode, 16), std::string("YHABCDEFGHIJKLMN", 16)) << "16 characters kept";
  EXPECT_EQ(item->pRow, &readBanks);
  // The unit given to SetNumber travels with the figure and is joined to it for display.
  EXPECT_EQ(std::string(readBanks.Find(11366)->GetDisplayText()), "3.20万");
  EXPECT_EQ(readSteel.Find(11371)->m_bText, 1);
  EXPECT_EQ(std::string(readSteel.Find(11371)->m_strValue), "600000");
  // An unknown block keeps its item with no row; its cells are read and dropped.
  BlockReportFile dropped;
  ASSERT_TRUE(dropped.Parse(bytes.data(), bytes.size(), [](const StockUserBlock&) { return nullptr; }));
  EXPECT_EQ(dropped.Find("BK0001")->pRow, nullptr);
}

TEST(BlockReportFile, AWideStringIsReadAsGbkAndDamagedBytesChangeNothing) {
  // Head, an empty buffer, one item whose name is a UTF-16 string "银行".
  std::string bytes;
  // Appends the value in the machine's byte order, which the file expects to be little-endian.
  auto u32 = [&](uint32_t v) { bytes.append(reinterpret_cast<const char*>(&v), 4); };
  // Seven words, 28 bytes. The last, at offset 24, is the item count of 1 that the test later
  // overwrites.
  for (uint32_t w : {1001u, 20261219u, 103000u, 0u, 0u, 0u, 1u}) u32(w);
  bytes += std::string("\x00\x14", 2);  // market 0x1400
  // A length byte, then the code. The literal is split because B is a hex digit and would
  // otherwise be taken into the \x06 escape.
  bytes += std::string("\x06" "BK0003", 7);
  // FF FE FF marks a UTF-16 string, 02 is its length in characters, and each character follows low
  // byte first.
  bytes += std::string("\xFF\xFE\xFF\x02\xF6\x94\x4C\x88", 8);  // U+94F6 U+884C
  bytes += std::string("\x10") + std::string(16, 'Y');
  u32(0);
  BlockReportFile file;
  ASSERT_TRUE(file.Parse(bytes.data(), bytes.size(), nullptr));
  EXPECT_EQ(std::string(file.Find("BK0003")->stock.m_blockName), "银行");
  // A count the bytes cannot hold, and every cut of the file, leave the items as they were.
  std::string lying = bytes;
  // Over 268 million items claimed by a file of 66 bytes, so Parse has to refuse the count.
  const uint32_t huge = 0x10000000;
  std::memcpy(lying.data() + 24, &huge, 4);
  EXPECT_FALSE(file.Parse(lying.data(), lying.size(), nullptr));
  // Each shorter length from 0 to 65 must fail. The item from the first good Parse has to survive
  // all of them, so a failed Parse may not clear or part-fill the list.
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(file.Parse(bytes.data(), cut, nullptr)) << cut;
  EXPECT_EQ(file.GetCount(), 1);
}

TEST(BlockReportFile, TheCacheIsFreshForUnderAnHourOfTheSameDay) {
  // Times are HHMMSS. From 103000, 112959 is 59 minutes 59 seconds later and fresh, while 113000
  // is a full hour and stale. From 105959 to 110000 is one second, although the numbers differ by
  // 4041. The version must be exactly 1001: both 1000 and 1002 are refused.
  struct Case {
    int32_t version, reserved2, date, time, today, now;
    bool items, usable;
  } cases[] = {
      {1001, 0, 20261219, 103000, 20261219, 112959, true, true},
      {1001, 0, 20261219, 103000, 20261219, 113000, true, false},
      {1001, 0, 20261219, 105959, 20261219, 110000, true, true},
      {1001, 0, 20261218, 103000, 20261219, 103001, true, false},
      {1000, 0, 20261219, 103000, 20261219, 103001, true, false},
      {1002, 0, 20261219, 103000, 20261219, 103001, true, false},
      {1001, -1, 20261219, 103000, 20261219, 103001, true, false},
      {1001, 0, 20261219, 103000, 20261219, 103001, false, false},
      {1001, 0, 20261219, 120000, 20261219, 103001, true, true},  // a later stamp counts as fresh
  };
  StockUserBlock b = Block("BK0001", "钢铁行业", "GTHY");
  for (const Case& c : cases) {
    BlockReportFile file;
    file.InitHead(c.date, c.time);
    // Set after InitHead, so that it cannot overwrite the values under test.
    file.m_head.nVersion = c.version;
    file.m_head.nReserved2 = c.reserved2;
    // Without this the file has a good head but no items, which is not usable either.
    if (c.items) file.Record(&b, nullptr);
    EXPECT_EQ(file.IsUsable(c.today, c.now), c.usable) << c.version << " " << c.date << " " << c.time << " " << c.now;
  }
}

TEST(BlockReportFile, TheFileIsReplacedWhole) {
  // The process id keeps test runs going on at the same time out of each other's directory.
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("block_report_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "BlockReport.dat").string();
  {
    // The inner block closes this stream, so the old bytes are on disk before Save replaces them.
    std::ofstream old(path, std::ios::binary);
    old << "old";
  }
  BlockReportFile file;
  StockUserBlock b = Block("BK0001", "钢铁行业", "GTHY");
  file.Record(&b, nullptr);
  ASSERT_EQ(file.Save(path.c_str()), 1);
  BlockReportFile back;
  ASSERT_EQ(back.Load(path.c_str(), nullptr), 1);
  EXPECT_EQ(back.GetCount(), 1);
  // A file that does not exist gives 0, where a successful load gives 1.
  EXPECT_EQ(back.Load((dir / "none.dat").string().c_str(), nullptr), 0);
  std::filesystem::remove_all(dir);
}

}  // namespace
