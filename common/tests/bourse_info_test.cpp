/*
 * Loads markets from tables built in memory and checks the instrument lists, the look-up indexes,
 * the market files, the trading-time arithmetic and the registry of markets. AddMarket stands for
 * an answer from the server, SaveStockToFile writes the market's file, and ReadStockByFile and
 * ReadStockByFile2 bring it back. The registry is shared by the whole process, so the fixture
 * deletes leftover market files before a test and frees the markets after it. The reload tests
 * depend on order: a table is stored, something is changed, and the same table must restore
 * everything.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "kr/paths.h"
#include "market_fixture.h"

using sysbench_test::AddMarket;
using sysbench_test::Instrument;
using sysbench_test::Kind;

namespace {

class MarketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Market files of earlier tests would be loaded too.
    const CString folder = CKqFilePath::GetPath(19);
    CFileFind find;
    BOOL more = find.FindFile(folder + "*.int");
    while (more) {
      // CFileFind needs FindNextFile before the current entry can be asked for its path. The call
      // returns FALSE on the last entry, which still has to be handled, so the deletion follows it
      // inside the loop.
      more = find.FindNextFile();
      if (!find.IsDirectory()) DeleteFile(find.GetFilePath());
    }
  }
  void TearDown() override { CStockManager::FreeStock(); }

  // A file that cannot be opened gives an empty vector, the same as an empty file.
  static std::vector<char> ReadFile(const CString& path) {
    CFile f;
    if (!f.Open(path, CFile::modeRead | CFile::typeBinary)) return {};
    std::vector<char> data((size_t)f.GetLength());
    if (!data.empty()) f.Read(data.data(), (UINT)data.size());
    return data;
  }
  static void WriteFile(const CString& path, const std::vector<char>& data) {
    CFile f(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary);
    if (!data.empty()) f.Write(data.data(), (UINT)data.size());
  }
};

// The names are written as bytes, so they do not depend on the encoding of this source. Look-ups
// use their initials: zgsh finds place 1 and zsyh place 2.
const std::vector<Instrument> kShanghai = {
    {0x1101, "600000", "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", 1050},
    {0x1101, "600028", "\xD6\xD0\xB9\xFA\xCA\xAF\xBB\xAF", 620},
    {0x1101, "600036", "\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0", 3512},
};

TEST_F(MarketTest, MarketFileRoundTrip) {
  CKqBourseInfo* market = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai);
  ASSERT_NE(market, nullptr);
  ASSERT_EQ(CStockManager::SaveStockToFile(market), 1);
  const CString path = market->GetInitFileName("int");
  // Each instrument takes 52 bytes in the file, so three add 156 to the header.
  EXPECT_EQ(ReadFile(path).size(), (size_t)kMarketFileHeader + 3 * 52);
  CStockManager::FreeStock();

  for (int stored = 0; stored < 2; ++stored) {
    // The registry must be empty before each round, because a second market object for a
    // registered type is refused.
    CStockManager::FreeStock();
    auto* back = new CKqBourseInfo(0x1100);
    ASSERT_EQ(CKqBourseInfo::AddBourseInfo(back), 1);
    // Both readers must give the same result from the same file, the first round with
    // ReadStockByFile and the second with ReadStockByFile2.
    ASSERT_EQ(stored ? back->ReadStockByFile2() : back->ReadStockByFile(), 1);
    EXPECT_EQ((uint32_t)back->m_date, 20240105u);
    EXPECT_EQ(back->m_types[0].m_priceUnit, 100);
    ASSERT_EQ(back->GetStockCount(), 3);
    EXPECT_EQ(back->GetAt(2)->GetCode(), "600036");
    EXPECT_EQ(back->GetAt(2)->GetName(), kShanghai[2].name);
    EXPECT_EQ(back->GetAt(2)->m_prevClose, 3512);
    EXPECT_EQ(back->GetAt(2)->m_fiveDayVolume, 1000u);
    EXPECT_EQ(back->Find("600028", 0, 1), 1);
  }
}

TEST_F(MarketTest, BlockMarketKeepsBlockNames) {
  auto* blocks = new CKqBourseInfo((short)kMarketBlock);
  ASSERT_EQ(CKqBourseInfo::AddBourseInfo(blocks), 1);
  CStringArray names;
  // The last name has 26 characters and must come back from the file uncut.
  for (const char* n : {"one", "two", "three", "four", "a block whose name is long"}) names.Add(n);
  ASSERT_EQ(blocks->LoadBlock(names), 1);
  EXPECT_EQ(blocks->GetAt(4)->GetCode(), "BK0005") << "unlisted names number themselves";
  ASSERT_EQ(blocks->SaveStockToFile(), 1);
  // Block records take 84 bytes in the file instead of 52, so five of them add 420.
  EXPECT_EQ(ReadFile(blocks->GetInitFileName("int")).size(), (size_t)kMarketFileHeader + 5 * 84);
  CStockManager::FreeStock();
  auto* back = new CKqBourseInfo((short)kMarketBlock);
  CKqBourseInfo::AddBourseInfo(back);
  ASSERT_EQ(back->ReadStockByFile2(), 1);
  ASSERT_EQ(back->GetStockCount(), 5);
  EXPECT_EQ(back->GetAt(4)->GetName(), "a block whose name is long");
  // The reader has to create the derived block record for this market, not the plain instrument
  // record.
  EXPECT_NE(dynamic_cast<StockUserBlock*>(back->GetAt(4)), nullptr);
  // Block codes are found in lower case too.
  EXPECT_EQ(CStockManager::GetBlockUserInfo("bk0002", 1)->GetName(), "two");
}

TEST_F(MarketTest, BadMarketFileIsRefusedAndLeftAsItWas) {
  CKqBourseInfo* market = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai);
  ASSERT_EQ(market->SaveStockToFile(), 1);
  const CString path = market->GetInitFileName("int");
  const std::vector<char> good = ReadFile(path);

  std::vector<char> wrongVersion = good;
  // The file begins with a four-byte version, and one changed byte in it is enough for a refusal.
  wrongVersion[0] = 0x01;
  std::vector<char> manyRecords = good;
  // The record count follows the version and BourseInfo. It now says 4 while the data still ends
  // after 3, so a reader that trusted it would run past the end.
  manyRecords[4 + sizeof(BourseInfo)] = 4;  // claims a record that is not there
  // From nothing at all to a file that lacks one byte, then the two with a wrong header field.
  // Each must be refused by both readers.
  const std::vector<std::vector<char>> cases = {
      {},
      std::vector<char>(good.begin(), good.begin() + 8),
      std::vector<char>(good.begin(), good.begin() + 100),
      std::vector<char>(good.begin(), good.end() - 1),
      wrongVersion,
      manyRecords,
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    WriteFile(path, cases[i]);
    EXPECT_EQ(market->ReadStockByFile(), 0) << "case " << i;
    EXPECT_EQ(market->ReadStockByFile2(), 0) << "case " << i;
    EXPECT_EQ(ReadFile(path), cases[i]) << "file kept, case " << i;
    // A reader has to check the whole file before it touches the market; otherwise a refusal would
    // leave a half-replaced list or index.
    EXPECT_EQ(market->GetStockCount(), 3) << "loaded data kept, case " << i;
    EXPECT_EQ((uint32_t)market->m_date, 20240105u);
    EXPECT_EQ(market->Find("600036", 0, 1), 2);
  }
  DeleteFile(path);
  EXPECT_EQ(market->ReadStockByFile(), 0);

  // The file was deleted just above and is written again, so that its removal together with the
  // market can be seen.
  ASSERT_EQ(market->SaveStockToFile(), 1);
  // 0x1101 is a kind within the market 0x1100, and naming it removes the whole market. The second
  // call further down then finds nothing to remove.
  EXPECT_EQ(CKqBourseInfo::DelBourseInfo(0x1101), 1);
  EXPECT_TRUE(ReadFile(path).empty()) << "the market file goes with the market";
  EXPECT_EQ(CKqBourseInfo::GetMarketByID(0x1100), nullptr);
  EXPECT_EQ(CKqBourseInfo::DelBourseInfo(0x1101), 0);
}

TEST_F(MarketTest, FindByCodeAndInitials) {
  CKqBourseInfo* market = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai);
  ASSERT_NE(market, nullptr);
  // Flag 1 searches codes and flag 4 initials, and 5 tries both. Trailing blanks and the case of
  // initials do not matter, no flags find nothing, and a code is not found among initials.
  const struct {
    const char* text;
    int flags;
    short index;
  } cases[] = {
      {"600028", 1, 1}, {"600028  ", 1, 1}, {"ZGSH", 4, 1}, {"zgsh", 4, 1}, {"zgsh", 5, 1},
      {"ZGSH", 0, -1},  {"600028", 4, -1},  {"", 1, -1},    {"999999", 1, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(market->Find(c.text, 0, c.flags), c.index) << c.text << " " << c.flags;
  EXPECT_EQ(market->Find(nullptr, 0, 1), -1);
  const StockUserInfo* rec = CStockManager::GetStockUserInfo("zgsh", 0, 4, 0);
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->GetCode(), "600028");

  // Only the low 16 bits of the count are used: 65536 becomes 0 and is refused, while 65537
  // becomes 1 and leaves a list of one record.
  EXPECT_EQ(market->AllocStock(65536), nullptr);
  ASSERT_NE(market->AllocStock(65537), nullptr);
  EXPECT_EQ(market->GetStockCount(), 1);
}

TEST_F(MarketTest, ReloadKeepsRecordObjects) {
  CKqBourseInfo* market = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai);
  const StockUserInfo* before = CStockManager::GetStockUserInfo("600036", 0x1101, 1, 0);
  std::vector<Instrument> again = kShanghai;
  again[2].prevClose = 4000;
  ASSERT_EQ(AddMarket(0x1100, 20240108, {{0x1101, "A"}}, again), market);
  const StockUserInfo* after = CStockManager::GetStockUserInfo("600036", 0x1101, 1, 0);
  // The object must stay at its address through a reload, since code that kept the pointer goes on
  // reading it and sees the new price.
  EXPECT_EQ(before, after);
  EXPECT_EQ(after->m_prevClose, 4000);
}

// Tables sent again are reloaded from what the last one made of each place: renamed,
// moved, new and duplicate names must come out as a first load of the same table.
TEST_F(MarketTest, ReloadedTablesAnswerAsAFirstLoad) {
  const char* const kChina = "\xD6\xD0\xB9\xFA\xD2\xF8\xD0\xD0";
  const std::vector<Instrument> second = {
      {0x1101, "600000", kChina},                // same place and code, new name
      {0x1101, "600036", kShanghai[2].name},     // moved
      {0x1101, "600028", kShanghai[1].name},     // moved
      {0x1101, "601000", kShanghai[0].name},     // new code, an old name
      {0x1101, "601001", kShanghai[2].name},     // a name twice
  };
  const char* const texts[] = {"pfyh", "zgsh", "zsyh", "zgyh", "600000", "600028", "600036", "601000", "601001"};
  // Collects nine texts times three flags, which makes 27 positions, and then the initials of each
  // record. Comparing the whole list also catches stale entries that still answer.
  auto answers = [&](CKqBourseInfo* m) {
    std::vector<std::string> out;
    for (const char* t : texts) {
      for (int flags : {1, 2, 4}) out.push_back(std::to_string(m->Find(t, 0, flags)));
    }
    for (int i = 0; i < m->GetStockCount(); ++i) out.push_back((LPCSTR)m->GetAt(i)->GetPyjc());
    return out;
  };
  // The expected answers come from a first load of the second table, made before the market with
  // the older table exists.
  CKqBourseInfo* fresh = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, second);
  ASSERT_NE(fresh, nullptr);
  const std::vector<std::string> expected = answers(fresh);
  CStockManager::FreeStock();

  CKqBourseInfo* market = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai);
  ASSERT_NE(market, nullptr);
  const StockUserInfo* first[3] = {market->GetAt(0), market->GetAt(1), market->GetAt(2)};
  // The first round goes from the old table to the new one. The second stores the new table over
  // itself and must change nothing.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(AddMarket(0x1100, 20240108, {{0x1101, "A"}}, second), market);
    EXPECT_EQ(answers(market), expected) << "round " << round;
    EXPECT_EQ(market->GetAt(0), first[0]);
    // Record objects follow their code, not their place: 600036 moved from place 2 to 1 and took
    // its object along.
    EXPECT_EQ(market->GetAt(1), first[2]);
    EXPECT_EQ(market->GetAt(2), first[1]);
  }
  EXPECT_EQ(market->Find("zsyh", 0, 4), 4) << "the later of two equal names answers";
}

// The same table again (as at every connect) takes the fast way: its records' values are
// taken over and the indexes and the market file stay; anything else that touched the
// list or the indexes in between, or a changed table, makes it a full load again.
TEST_F(MarketTest, SameTableAgainKeepsIndexesAndFileUntilSomethingChanged) {
  // Inode, size and the nanoseconds of the modification time tell whether the file was written,
  // even when the new bytes equal the old ones.
  auto stamp = [](const CString& path) {
    std::string native;
    kr::ResolvePath(path, &native);
    struct stat st = {};
    if (stat(native.c_str(), &st) != 0) return std::string("none");
    return std::to_string(st.st_ino) + "/" + std::to_string(st.st_size) + "/" + std::to_string(st.st_mtim.tv_nsec);
  };
  CKqBourseInfo* market = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai);
  ASSERT_NE(market, nullptr);
  const CString path = market->GetInitFileName("int");
  ASSERT_EQ(CStockManager::SaveStockToFile(market), 1);
  const std::string written = stamp(path);
  const std::vector<char> bytes = ReadFile(path);
  auto findsAll = [&](CKqBourseInfo* m) {
    return m->Find("600028", 0, 1) == 1 && m->Find("zgsh", 0, 4) == 1 && m->Find("zsyh", 0, 4) == 2 &&
           m->GetStockCount() == 3;
  };

  ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai), market);
  EXPECT_TRUE(findsAll(market));
  // The save still reports success when it finds nothing to write; only the stamp shows that the
  // file was left alone.
  ASSERT_EQ(CStockManager::SaveStockToFile(market), 1);
  EXPECT_EQ(stamp(path), written) << "an unchanged table wrote its file again";

  // A value changed: the file is written, the look-ups stay.
  std::vector<Instrument> dearer = kShanghai;
  dearer[1].prevClose = 700;
  // Codes and names are unchanged, so only the values and the file have to follow.
  ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1101, "A"}}, dearer), market);
  ASSERT_EQ(CStockManager::SaveStockToFile(market), 1);
  EXPECT_NE(stamp(path), written);
  EXPECT_EQ(market->GetAt(1)->m_prevClose, 700);
  std::vector<char> now = ReadFile(path);
  // Equal size with different bytes means that the price was replaced within its record.
  ASSERT_EQ(now.size(), bytes.size());
  EXPECT_NE(now, bytes);

  // Gone or replaced behind the market's back: written again.
  DeleteFile(path);
  ASSERT_EQ(CStockManager::SaveStockToFile(market), 1);
  EXPECT_EQ(ReadFile(path), now);
  // A file of the wrong size is noticed although nothing changed in memory.
  WriteFile(path, std::vector<char>(10, 'x'));
  ASSERT_EQ(CStockManager::SaveStockToFile(market), 1);
  EXPECT_EQ(ReadFile(path), now);

  // The list cut short and grown again, then the same table: every place is back.
  market->ReallocStockEx(1);
  market->ReallocStock(3);
  ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1101, "A"}}, dearer), market);
  EXPECT_TRUE(findsAll(market));
  EXPECT_EQ(market->GetAt(2)->GetCode(), "600036");

  // An index entry put by someone else is not left standing by the same table again.
  market->AddToFindMap("999999", "", "qt", 0);
  ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1101, "A"}}, dearer), market);
  EXPECT_EQ(market->Find("999999", 0, 1), -1);
  EXPECT_TRUE(findsAll(market));

  // A name changed at one place: that place's initials follow it.
  std::vector<Instrument> renamed = dearer;
  renamed[1].name = "\xD6\xD0\xB9\xFA\xD2\xF8\xD0\xD0";  // zgyh
  ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1101, "A"}}, renamed), market);
  EXPECT_EQ(market->Find("zgyh", 0, 4), 1);
  // The old initials have to leave the index, not just gain a neighbour, or zgsh would still lead
  // to the renamed record.
  EXPECT_EQ(market->Find("zgsh", 0, 4), -1);
  EXPECT_EQ(market->Find("600028", 0, 1), 1);
}

// A table whose records are the very bytes of the last one, with nothing changed since,
// leaves the records and the file as they are. Whatever changed the market in between, a
// table that differs in any byte, or a file gone or changed on disk, and the store is a
// full one again: records back to the table's values, the file holding them.
TEST_F(MarketTest, IdenticalTableIsAFullStoreAgainOnceAnythingChanged) {
  const std::vector<Kind> kinds = {{0x1101, "A"}};
  const std::vector<char> table = sysbench_test::MarketData(0x1100, 20240105, kinds, kShanghai);
  // One store is a load followed by a save, and a failure of either gives null. The table is
  // passed by value because AddMarketData takes a pointer it could write through, so each call
  // works on its own copy.
  auto store = [](std::vector<char> data, int withVolume = 1) {
    CKqBourseInfo* m = nullptr;
    if (!CStockManager::AddMarketData(reinterpret_cast<OneMarketData*>(data.data()), 100000, &m, nullptr,
                                      withVolume) ||
        m == nullptr || CStockManager::SaveStockToFile(m) != 1)
      return (CKqBourseInfo*)nullptr;
    return m;
  };
  CKqBourseInfo* market = store(table);
  ASSERT_NE(market, nullptr);
  // The second store makes the market "untouched since the same table", the state from which the
  // checks below start.
  ASSERT_EQ(store(table), market);
  const CString path = market->GetInitFileName("int");
  const std::vector<char> bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), (size_t)kMarketFileHeader + 3 * 52);
  // Reads four bytes at an offset within one record of the file. The answer is -1 when the file
  // ends before them.
  auto fileField = [&](int record, int at) {
    const std::vector<char> f = ReadFile(path);
    int32_t v = -1;
    const size_t off = (size_t)kMarketFileHeader + 52 * (size_t)record + (size_t)at;
    if (f.size() >= off + 4) memcpy(&v, f.data() + off, 4);
    return v;
  };
  // The full check after each change: values and volumes in memory, both indexes, no foreign
  // entry, and the file byte for byte.
  auto whole = [&](const char* what) {
    EXPECT_EQ(market->GetStockCount(), 3) << what;
    for (int i = 0; i < 3; ++i) {
      const StockUserInfo* rec = market->GetAt(i);
      ASSERT_NE(rec, nullptr) << what;
      EXPECT_EQ(rec->GetCode(), kShanghai[(size_t)i].code) << what;
      EXPECT_EQ(rec->m_prevClose, kShanghai[(size_t)i].prevClose) << what;
      EXPECT_EQ(rec->m_fiveDayVolume, 1000u) << what;
    }
    EXPECT_EQ(market->Find("600028", 0, 1), 1) << what;
    EXPECT_EQ(market->Find("zgsh", 0, 4), 1) << what;
    EXPECT_EQ(market->Find("999999", 0, 1), -1) << what;
    EXPECT_EQ(ReadFile(path), bytes) << what;
  };

  // Each change is saved before the same table comes again, so the file holds it too.
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"a record written, its market told",
       [&] {
         market->GetAt(1)->m_prevClose = 1;
         market->GetAt(2)->m_fiveDayVolume = 7;
         market->RecordsChanged();
       }},
      {"a record written, no market named",
       [&] {
         market->GetAt(1)->m_prevClose = 1;
         CKqBourseInfo::AnyRecordChanged();
       }},
      {"an index entry put", [&] { market->AddToFindMap("999999", "", "zgsh", 0); }},
      {"room asked for, a record written",
       [&] {
         // Three records are already there, so the size does not change. Asking for room must
         // count as a change by itself, because the caller may write to the records afterwards, as
         // the next line does.
         market->ReallocStockEx(3);
         market->GetAt(0)->m_prevClose = 1;
       }},
      {"the list cut short", [&] { market->ReallocStockEx(2); }},
      {"the list grown", [&] { market->ReallocStock(4); }},
      {"the records read from the file", [&] { ASSERT_EQ(market->ReadStockByFile(), 1); }},
  };
  for (const auto& c : changes) {
    c.change();
    // Saving here puts the disturbed state on disk, so the store that follows has to repair the
    // file as well as the memory.
    ASSERT_EQ(CStockManager::SaveStockToFile(market), 1) << c.what;
    ASSERT_EQ(store(table), market) << c.what;
    whole(c.what);
  }

  // A table that differs in its last byte only (the last record's five-day volume).
  std::vector<char> last = table;
  // The last byte is the high byte of a little-endian volume: 1000 becomes 1000 + 16777216 =
  // 16778216. A comparison that stopped one byte early would miss it.
  last.back() = 1;
  ASSERT_EQ(store(last), market);
  EXPECT_EQ(market->GetAt(2)->m_fiveDayVolume, 1000u | (1u << 24));
  // The volume is the last field of the 52-byte file record, at offset 48.
  EXPECT_EQ((uint32_t)fileField(2, 48), 1000u | (1u << 24));
  ASSERT_EQ(store(table), market);
  whole("the table changed back");

  // The same bytes without the volumes.
  ASSERT_EQ(store(table, 0), market);
  EXPECT_EQ(market->GetAt(1)->m_fiveDayVolume, 0u);
  EXPECT_EQ(fileField(1, 48), 0);
  ASSERT_EQ(store(table), market);
  whole("the volumes back");

  // The same records under a new date: the records stay, the file takes the date.
  ASSERT_EQ(store(sysbench_test::MarketData(0x1100, 20240108, kinds, kShanghai)), market);
  EXPECT_EQ(market->m_date, 20240108u);
  std::vector<char> dated = ReadFile(path);
  uint32_t date = 0;
  // The date is found behind the four-byte version, at its offset within BourseInfo.
  ASSERT_GE(dated.size(), 4 + offsetof(BourseInfo, m_date) + 4);
  memcpy(&date, dated.data() + 4 + offsetof(BourseInfo, m_date), 4);
  EXPECT_EQ(date, 20240108u);
  ASSERT_EQ(store(table), market);
  whole("the date back");

  // The file gone, cut short, or replaced by another file of the same size, right after
  // an untouched table: written again.
  ASSERT_EQ(store(table), market);
  DeleteFile(path);
  ASSERT_EQ(store(table), market);
  whole("the file deleted");
  WriteFile(path, std::vector<char>(10, 'x'));
  ASSERT_EQ(store(table), market);
  whole("the file cut short");
  std::vector<char> other = bytes;
  // One byte of the first record is changed and the size kept, so a check of the size alone would
  // accept the file.
  other[(size_t)kMarketFileHeader + 44] ^= 0x55;
  WriteFile(path + ".new", other);
  // Moving another file into place leaves a different file under the same path, without a write to
  // the old one.
  ASSERT_TRUE(MoveFileEx(path + ".new", path, MOVEFILE_REPLACE_EXISTING));
  ASSERT_EQ(store(table), market);
  whole("the file replaced");
}

// Record codes of every length up to the whole field find their records.
TEST_F(MarketTest, CodesOfEveryLengthAreFound) {
  const std::vector<Instrument> codes = {
      {0x1101, "1", "a"}, {0x1101, "12", "b"}, {0x1101, "123", "c"},
      {0x1101, "1234", "d"}, {0x1101, "12345", "e"}, {0x1101, "123456", "f"},
  };
  CKqBourseInfo* market = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, codes);
  ASSERT_NE(market, nullptr);
  // The first round searches after a full load, the second after the same table was stored again.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(market->Find(codes[i].code, 0, 1), (short)i) << codes[i].code;
    // "1234567" is cut to "123456", the code at place 5.
    EXPECT_EQ(market->Find("1234567", 0, 1), 5) << "a look-up reads six characters";
    ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1101, "A"}}, codes), market);
  }
}

TEST_F(MarketTest, DayPositions) {
  ASSERT_NE(AddMarket(0x1200, 20240105, {{0x1201, "A"}}, {{0x1201, "000001", "x"}}), nullptr);
  const short t = 0x1201;
  const struct {
    // Minutes are counted over trading time only: 11:30 and 13:00 share position 120, and 15:00 is
    // 240. A time within the break or after the close, such as 12:00 or 15:01, gives 0.
    int hhmm;
    long pos;
  } times[] = {{930, 0}, {1000, 30}, {1130, 120}, {1200, 0}, {1300, 120}, {1301, 121}, {1500, 240}, {1501, 0}};
  for (const auto& c : times) EXPECT_EQ(CKqBourseInfo::GetPosByTime(t, c.hhmm), c.pos) << c.hhmm;
  EXPECT_TRUE(CKqBourseInfo::IsLastOfSession(t, 120));
  EXPECT_TRUE(CKqBourseInfo::IsLastOfSession(t, 240));
  EXPECT_FALSE(CKqBourseInfo::IsLastOfSession(t, 119));

  // Position 120 has two clock times: nextOpen chooses 13:00 with result 1, otherwise it is 11:30
  // with result 2, which marks the end of a period. With clamp set, 235 gives 14:59 and not its
  // plain time of 14:55.
  const struct {
    int pos, clamp, nextOpen, result, hhmm;
  } timers[] = {{0, 0, 0, 1, 930},   {120, 0, 1, 1, 1300}, {120, 0, 0, 2, 1130},
                {121, 0, 0, 1, 1301}, {240, 0, 0, 1, 1500}, {235, 1, 0, 1, 1459}};
  for (const auto& c : timers) {
    CTime tm;
    EXPECT_EQ(CKqBourseInfo::GetTimer(tm, t, c.pos, c.clamp, c.nextOpen), c.result) << c.pos;
    EXPECT_EQ(tm.GetHour() * 100 + tm.GetMinute(), c.hhmm) << c.pos;
    EXPECT_EQ(tm.GetDay(), 5);
  }
  EXPECT_EQ(CKqBourseInfo::GetTimeByPos(t, 30), 1000);
  CTime tm;
  // A type without a registered market gives 0 here and -1 from GetTimeByPos.
  EXPECT_EQ(CKqBourseInfo::GetTimer(tm, 0x3001, 0, 0, 0), 0) << "no such market";
  EXPECT_EQ(CKqBourseInfo::GetTimeByPos(0x3001, 0), -1);
}

TEST_F(MarketTest, NightSessionCrossingMidnight) {
  // The periods are minutes of the day: 21:00 to 24:00 is 180 minutes, 00:00 to 02:30 is 150 and
  // 09:00 to 10:15 is 75. Midnight is therefore position 180 and 09:00 is 180 + 150 = 330.
  Kind night{0x4101, "F", 1, {{1260, 1440}, {0, 150}, {540, 615}}};
  ASSERT_NE(AddMarket(0x4100, 20241231, {night}, {{0x4101, "AU2501", "au"}}), nullptr);
  const short t = 0x4101;
  EXPECT_EQ(CKqBourseInfo::GetPosByTime(t, 2100), 0);
  // 24:00 closes the first period and 00:00 opens the second, and both must give the same
  // position.
  EXPECT_EQ(CKqBourseInfo::GetPosByTime(t, 2400), 180);
  EXPECT_EQ(CKqBourseInfo::GetPosByTime(t, 0), 180);
  EXPECT_EQ(CKqBourseInfo::GetPosByTime(t, 2500), 221) << "2500 reduces to 00:41";
  EXPECT_EQ(CKqBourseInfo::GetPosByTime(t, 900), 330);

  // The market's date is the evening on which the session begins, so each position from 180 on
  // belongs to the next day, here across the end of the year.
  const struct {
    int pos, result, year, month, day, hhmm;
  } cases[] = {
      {0, 1, 2024, 12, 31, 2100},
      {179, 1, 2024, 12, 31, 2359},
      {180, 1, 2025, 1, 1, 0},     // close 1440 followed by open 0 is not a period end
      {200, 1, 2025, 1, 1, 20},    // after midnight: the next calendar day
      {330, 2, 2025, 1, 1, 230},   // end of the night session
      {331, 1, 2025, 1, 1, 901},
  };
  for (const auto& c : cases) {
    CTime tm;
    EXPECT_EQ(CKqBourseInfo::GetTimer(tm, t, c.pos, 0, 0), c.result) << c.pos;
    EXPECT_EQ(tm.GetYear(), c.year) << c.pos;
    EXPECT_EQ(tm.GetMonth(), c.month) << c.pos;
    EXPECT_EQ(tm.GetDay(), c.day) << c.pos;
    EXPECT_EQ(tm.GetHour() * 100 + tm.GetMinute(), c.hhmm) << c.pos;
  }
  CTime tm;
  // Position 330 is both 02:30 and 09:00. With nextOpen set the later period answers, and the
  // result is 1 again.
  ASSERT_EQ(CKqBourseInfo::GetTimer(tm, t, 330, 0, 1), 1);
  EXPECT_EQ(tm.GetHour() * 100 + tm.GetMinute(), 900);
  EXPECT_EQ(tm.GetDay(), 1);

  const StockType* kind = CStockManager::GetStockType(t);
  int nextDay = -1;
  // Position 200 lies 20 minutes into the second period, so the answer is minute 20 of the day,
  // with nextDay set. Position 10 is 1260 + 10 = 1270 on the first day.
  EXPECT_EQ(CStockManager::ZetGetLongTime(200, nextDay, kind), 20);
  EXPECT_EQ(nextDay, 1);
  EXPECT_EQ(CStockManager::ZetGetLongTime(10, nextDay, kind), 1270);
  EXPECT_EQ(nextDay, 0);
  EXPECT_EQ(CStockManager::ZetConvertToday(kind, 10, 20241231), 20241231);
  EXPECT_EQ(CStockManager::ZetConvertToday(kind, 200, 20241231), 20250101);
  // Position 340 is in the morning period, which counts as the next day too, and in a leap year
  // that day is 29 February.
  EXPECT_EQ(CStockManager::ZetConvertToday(kind, 340, 20240228), 20240229);
}

TEST_F(MarketTest, InitDataFileLoadsMarketFilesOnly) {
  CKqBourseInfo* market = AddMarket(0x1200, 20240105, {{0x1201, "A"}}, {{0x1201, "000001", "x"}});
  ASSERT_EQ(market->SaveStockToFile(), 1);
  const CString folder = CKqFilePath::GetPath(19);
  // This file has the right extension but neither a usable type in its name nor valid content.
  WriteFile(folder + "0.int", std::vector<char>(64, 'x'));
  // 4352 is 0x1100 in decimal, so this directory looks like the file of that market by its name
  // alone.
  CreateDirectory(folder + "4352.int", nullptr);
  // With the registry empty, whatever is found afterwards must have come from the files.
  CStockManager::FreeStock();
  EXPECT_EQ(CStockManager::InitDataFile(""), 0);
  EXPECT_EQ(CKqBourseInfo::GetMap()->GetCount(), 1);
  ASSERT_NE(CStockManager::GetStockUserInfo("000001", 0x1201, 1, 0), nullptr);
  EXPECT_EQ(CKqBourseInfo::GetMarketByID(0x1100), nullptr);
  // SetUp skips directories, so this one would stay behind for later tests.
  RemoveDirectory(folder + "4352.int");
  DeleteFile(folder + "0.int");
}

TEST_F(MarketTest, ServerDescriptionsAreChecked) {
  // Sixty kinds are more than a market accepts; their type codes run through 0x1201 to 0x120F and
  // repeat.
  std::vector<Kind> sixty;
  for (int i = 0; i < 60; ++i) sixty.push_back({(short)(0x1201 + (i % 15)), "k"});
  EXPECT_EQ(AddMarket(0x1200, 20240105, sixty, {{0x1201, "000001", "x"}}), nullptr);
  EXPECT_EQ(AddMarket(0x1200, 0, {{0x1201, "A"}}, {{0x1201, "000001", "x"}}), nullptr) << "no date";
  EXPECT_EQ(AddMarket(0x1200, 20240105, {{0x1201, "A"}}, {}), nullptr) << "no instruments";
  EXPECT_EQ(CStockManager::AddMarketData(nullptr, 10, nullptr, nullptr, 1), 0);
  // A complete table except for its market type of 0, so the refusal can only be due to the type.
  std::vector<char> zero = sysbench_test::MarketData(0, 20240105, {{0x0001, "A"}}, {{0x0001, "1", "x"}});
  EXPECT_EQ(CStockManager::AddMarketData(reinterpret_cast<OneMarketData*>(zero.data()), 10, nullptr, nullptr, 1), 0);
}

// A market whose type has low bits set, sent twice: the second answer updates the market
// the first one made, and a second market object for the same type is refused.
TEST_F(MarketTest, RepeatedAnswerForATypeWithLowBitsUpdatesItsMarket) {
  CKqBourseInfo* first = AddMarket(0x1105, 20240105, {{0x1105, "A"}}, {{0x1105, "000001", "a"}});
  ASSERT_NE(first, nullptr);
  const INT_PTR markets = CKqBourseInfo::GetMap()->GetCount();
  // The second table has a new date and one more instrument, so the checks show that the existing
  // market was updated and not just found.
  CKqBourseInfo* again = AddMarket(0x1105, 20240108, {{0x1105, "A"}}, {{0x1105, "000001", "a"}, {0x1105, "000002", "b"}});
  EXPECT_EQ(again, first);
  EXPECT_EQ(CKqBourseInfo::GetMap()->GetCount(), markets);
  EXPECT_EQ((uint32_t)first->m_date, 20240108u);
  EXPECT_EQ(first->GetStockCount(), 2);
  auto* twin = new CKqBourseInfo(0x1105);
  EXPECT_EQ(CKqBourseInfo::AddBourseInfo(twin), 0);
  // A refused market is not taken over, so the caller still has to delete it.
  delete twin;
  // Registering the object that is already there succeeds; only a different object for the same
  // type is turned away.
  EXPECT_EQ(CKqBourseInfo::AddBourseInfo(first), 1);
  EXPECT_EQ(CKqBourseInfo::GetMarketByID(0x1105), first);
}

TEST_F(MarketTest, RegistryQueriesAndMinuteFile) {
  CStockManager::InitMarketInfo();
  AddMarket(0x1200, 20240105, {{0x1201, "A"}}, {{0x1201, "000001", "a"}, {0x1201, "000002", "b"}});
  CKqBourseInfo* sh = AddMarket(0x1100, 20240105, {{0x1101, "A"}}, kShanghai);
  AddMarket(0x4100, 20240105, {{0x4101, "F"}}, {{0x4101, "AU", "au"}});
  auto* blocks = new CKqBourseInfo((short)kMarketBlock);
  CKqBourseInfo::AddBourseInfo(blocks);
  CStringArray names;
  names.Add("b1");
  blocks->LoadBlock(names);

  // Two instruments in 0x1200, three in 0x1100 and one in 0x4100 make 6. The filter 0x1000 drops
  // the last one, which leaves 5.
  EXPECT_EQ(CKqBourseInfo::GetAllStock(nullptr, 0), 6) << "blocks and the empty market are not instruments";
  EXPECT_EQ(CKqBourseInfo::GetAllStock(nullptr, 0x1000), 5);
  CArray<StockUserInfo*, StockUserInfo*> all;
  EXPECT_EQ(CKqBourseInfo::GetAllStock(&all, 0x4000), 1);
  CUIntArray ids;
  ASSERT_EQ(CKqBourseInfo::GetMarketArray(0x1000, ids), 3);
  // 0x1100 comes first although 0x1200 was added before it, so the order is not that of
  // registration.
  EXPECT_EQ(ids[0], 0x1100u);
  EXPECT_EQ(ids[1], 0x1200u);
  EXPECT_EQ(ids[2], (UINT)kMarketBlock);
  EXPECT_TRUE(IsSupportQH());

  const CString fen = sh->GetFileName("fen");
  auto writeFen = [&](int32_t date) {
    // The second number of the head is the date, which CheckFileName compares with the market's
    // own.
    const int32_t head[4] = {12344321, date, 0, 0};
    WriteFile(fen, std::vector<char>((const char*)head, (const char*)head + sizeof(head)));
  };
  writeFen(20240105);
  EXPECT_EQ(sh->CheckFileName(), 1);
  EXPECT_FALSE(ReadFile(fen).empty()) << "the day's minute file stays";
  writeFen(20240104);
  sh->CheckFileName();
  // ReadFile cannot tell a missing file from an empty one, so the status is asked for instead.
  CFileStatus st;
  EXPECT_FALSE(CFile::GetStatus(fen, st)) << "another day's minute file goes";
}

TEST_F(MarketTest, AggregateAndFundKinds) {
  const std::vector<Instrument> records = {{0x1100, "000001", "i"},
                                           {0x1101, "500001", "f1"},
                                           {0x1101, "500002", "f2"},
                                           {0x1101, "600000", "a"},
                                           {0x1101, "500003", "f3"}};
  CKqBourseInfo* sh = AddMarket(0x1100, 20240105, {{0x1100, "I"}, {0x1101, "A"}}, records);
  ASSERT_NE(sh, nullptr);
  // The table stored twice, so the second is the untouched one: the marks are the funds'
  // own writes, and the same table after them takes them off again.
  ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1100, "I"}, {0x1101, "A"}}, records), sh);
  // Marks the funds by rewriting their type in the records from 0x1101 to 0x1104 and adds a kind
  // for them after the two of the table.
  EXPECT_EQ(AddOtherClass(0x1100), 1);
  EXPECT_EQ(sh->GetAt(1)->m_stockCode.m_marketType, 0x1104);
  ASSERT_EQ(AddMarket(0x1100, 20240105, {{0x1100, "I"}, {0x1101, "A"}}, records), sh);
  EXPECT_EQ(sh->GetAt(1)->m_stockCode.m_marketType, 0x1101);
  EXPECT_EQ(AddOtherClass(0x1100), 1);
  ASSERT_EQ(sh->m_typeCount, 3);
  EXPECT_EQ(sh->m_types[2].m_typeCode, 0x1104);
  EXPECT_EQ(sh->m_types[2].m_begin, 1);
  // The funds at places 1 and 2 form the run. 600000 at place 3 ends it, so 500003 at place 4 is
  // not counted.
  EXPECT_EQ(sh->m_types[2].m_total, 2) << "the scan stops after the run of funds";
  EXPECT_EQ(CStockManager::GetStockUserInfo("500002", 0x1100, 1, 0)->m_stockCode.m_marketType, 0x1104);
  EXPECT_EQ(AddOtherClass(0x1140), 1);
  // This kind goes to the fixed slot 30 and not behind the last kind in use; its menu id stands in
  // slot 35 and is 26622 + 75 = 26697.
  EXPECT_EQ(sh->m_types[30].m_typeCode, 0x1140);
  EXPECT_EQ(sh->m_menuIds[35], 26622 + 75);
  EXPECT_EQ(AddOtherClass(0x1200), 0) << "no such market";

  // Ids are handed out in the order of the kinds, starting at 26622, so the second kind, 0x1101,
  // gets 26623. The two look-ups below must be each other's inverse, and an id that was not handed
  // out gives -1.
  CKqBourseInfo::InitMenuIDByMarket(0x1000);
  EXPECT_EQ(sh->m_menuIds[0], 26622);
  EXPECT_EQ(sh->m_menuIds[1], 26623);
  EXPECT_EQ(CKqBourseInfo::GetIndexByMarket(sh, 0x1101), 26623);
  EXPECT_EQ(CKqBourseInfo::GetMarketByIndex(26623), 0x1101);
  EXPECT_EQ(CKqBourseInfo::GetMarketByIndex(1), -1);
}

}  // namespace
