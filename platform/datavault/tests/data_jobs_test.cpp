// The data management jobs on real bar files: a build of day and five-minute bars by range,
// day count and all history, installed back byte for byte after the files are gone;
// archives that must be refused whole; a folder install; finance files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <kr/paths.h>
#include <kr/test/zip_builder.h>

#include "BlockRecords.h"
#include "KqFilePath.h"
#include "basekit/zip.h"
#include "datavault/KqDisk.h"
#include "datavault/KqDiskData.h"

namespace fs = std::filesystem;

namespace {

std::string Native(const CString& p) {
  std::string s;
  kr::ResolvePath(p, &s);
  return s;
}

// A file that cannot be opened gives an empty string, which then differs from the bars expected of
// it.
std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

CodeInfo Code(const char* code, short market = 0x1101) {
  CodeInfo ci{};
  ci.m_marketType = market;
  std::strncpy(ci.m_code, code, sizeof ci.m_code);
  return ci;
}

// All four prices are equal, while money and volume are multiples of the close (10 gives 30 and
// 70), so a misplaced bar shows in several fields. Minute keys above 2147483647 turn negative in
// m_lDate but keep their bits.
StockDay Bar(uint32_t key, int32_t close) {
  StockDay b{};
  b.m_lDate = (int32_t)key;
  b.m_lOpenPrice = b.m_lMaxPrice = b.m_lMinPrice = b.m_lClosePrice = close;
  b.m_lMoney = close * 3;
  b.m_lTotal = (uint32_t)close * 7;
  return b;
}

// A bar file has no header, just its 40-byte records one after another, so this string is what the
// file must equal.
std::string Bytes(const std::vector<StockDay>& bars) {
  return std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(StockDay));
}

int32_t Today() {
  const time_t now = std::time(nullptr);
  tm t{};
  localtime_r(&now, &t);
  // tm_year counts from 1900 and tm_mon from 0: 5 March 2024 comes as 124, 2 and 5 and gives
  // 20240305.
  return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

class DataJobs : public ::testing::Test {
 protected:
  // The bar folder (path 21) starts empty: the refusal test checks that it is still empty
  // afterwards, and no install may pass on files of an earlier test.
  void SetUp() override {
    fs::remove_all(Native(CKqFilePath::GetPath(21)));
    fs::create_directories(Native(CKqFilePath::GetPath(21)));
    work_ = Native(CKqFilePath::GetPath(4)) + "/jobs";
    fs::remove_all(work_);
    fs::create_directories(work_);
  }
  // StockArea::ayStock outlives the test and holds bare pointers. The entries Choose allocated are
  // deleted first, since RemoveAll drops only the pointers; left in the list, they would join the
  // next test's build.
  void TearDown() override {
    for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) delete StockArea::ayStock[i];
    StockArea::ayStock.RemoveAll();
  }
  std::string BarPath(const CodeInfo& code, int unit) { return Native(CKqDisk::GetDayOfPath(&code, unit, 0, nullptr)); }
  // A failed ASSERT in here leaves only this helper: the calling test is marked as failed but runs
  // on.
  void PutFile(const CodeInfo& code, int unit, const std::vector<StockDay>& bars) {
    ASSERT_TRUE(kr::WriteFileAtomically(BarPath(code, unit), Bytes(bars)));
  }
  void Choose(std::initializer_list<CodeInfo> codes) {
    for (const CodeInfo& c : codes) {
      auto* s = new StockUserInfo;
      s->m_stockCode = c;
      StockArea::ayStock.Add(s);
    }
  }
  // Returns the number of bar files put in the archive, for the instruments Choose has listed.
  // field10 is read in two ways: a date such as 20170331 ends the range, a small number counts
  // days from first, and 0 asks for the whole history. kind 0 takes day bars, 1 five-minute bars.
  int Build(const std::string& out, int32_t first, int32_t field10, int kind) {
    KqDiskOperation op;
    op.m_wFlags = 0x0800 | 0x0010;
    op.m_strText = out.c_str();
    op.m_nValues[0] = (uint32_t)first;
    op.m_nValues[1] = (uint32_t)field10;
    op.m_nValues[3] = (uint32_t)kind;
    return disk_.OperatorData(&op, 0);
  }
  int Install(const std::string& path, int format) {
    // format is the index here, so it must be 0 to 3. The tests use 0 for an archive or a single
    // bar file, 1 for a folder and 3 for a finance file. Format 0 gives the flags 0x8 | 0x20 =
    // 0x28.
    static const uint16_t bits[] = {0x20, 0x40, 0, 0x8000};
    KqDiskOperation op;
    op.m_wFlags = (uint16_t)(0x8 | bits[format]);
    op.m_strText = path.c_str();
    const uint8_t args[4] = {(uint8_t)format, 0, 0, 0xFF};
    std::memcpy(op.m_cArgs, args, 4);
    return disk_.OperatorData(&op, 0);
  }
  CKqDisk disk_;
  std::string work_;
};

TEST_F(DataJobs, ABuildInstallsBackWhatWasDeletedByteForByte) {
  // 600999 is chosen but gets no files, so the counts below also show that an instrument without
  // bars adds no entry.
  const CodeInfo a = Code("600000"), b = Code("600036"), none = Code("600999");
  const int32_t today = Today();
  // Day bars: old history, March 2017, and the last days up to today.
  std::vector<StockDay> dayA = {Bar(19991231, 5), Bar(20170301, 10), Bar(20170315, 11), Bar(20170331, 12),
                                Bar(20170403, 13), Bar((uint32_t)today, 14)};
  std::vector<StockDay> dayB = {Bar(20170302, 20), Bar(20170330, 21)};
  // Five-minute keys of 1 and 31 March 2017 and of 2 April.
  const uint32_t k = 27u * 100000000u;
  // 27 is 2017 - 1990, so k + 3010935 = 2703010935 is 1 March 2017, 09:35. The bar of 2 April lies
  // past the range and must stay out.
  std::vector<StockDay> fiveA = {Bar(k + 3010935, 30), Bar(k + 3311500, 31), Bar(k + 4020935, 32)};
  PutFile(a, 16, dayA);
  PutFile(b, 16, dayB);
  PutFile(a, 48, fiveA);
  Choose({a, b, none});

  // The size of expected is also the count that Build and Install must return. In the day-count
  // case only today's bar of the first instrument fits, so the second adds no entry and the count
  // is 1.
  struct Case {
    const char* name;
    int32_t first, field10;
    int kind;
    std::vector<std::pair<CodeInfo, std::vector<StockDay>>> expected;  // what the archive holds
  } cases[] = {
      {"range of day bars", 20170301, 20170331, 0,
       {{a, {dayA[1], dayA[2], dayA[3]}}, {b, dayB}}},
      {"range of five-minute bars", 20170301, 20170331, 1, {{a, {fiveA[0], fiveA[1]}}}},
      {"a day count from the first date", today - 0, 1, 0, {{a, {dayA[5]}}}},
      {"N 0: the whole history", today, 0, 0, {{a, dayA}, {b, dayB}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string out = work_ + "/out.dfx";
    ASSERT_EQ(Build(out, c.first, c.field10, c.kind), (int)c.expected.size());
    const std::string archive = Slurp(out);
    basekit::ZipReader zip;
    ASSERT_TRUE(zip.OpenMemory(archive.data(), archive.size()));
    ASSERT_EQ(zip.EntryCount(), (int)c.expected.size());

    // The files go, the install puts those bars back.
    const int unit = c.kind ? 48 : 16;
    // With the files gone, the bars compared below can come only from the archive. After the range
    // case the first instrument's file holds three bars instead of six, hence the whole files are
    // put back afterwards.
    for (const auto& [code, bars] : c.expected) fs::remove(BarPath(code, unit));
    EXPECT_EQ(Install(out, 0), (int)c.expected.size());
    for (const auto& [code, bars] : c.expected) EXPECT_EQ(Slurp(BarPath(code, unit)), Bytes(bars)) << code.m_code;
    // Put the whole files back for the next case.
    PutFile(a, 16, dayA);
    PutFile(b, 16, dayB);
    PutFile(a, 48, fiveA);
  }

  // The whole history restores the files exactly; installing over them changes nothing.
  const std::string whole = work_ + "/whole.zip";
  ASSERT_EQ(Build(whole, today, 0, 0), 2);
  fs::remove(BarPath(a, 16));
  fs::remove(BarPath(b, 16));
  EXPECT_EQ(Install(whole, 0), 2);
  // The second run still returns 2: the count is of files taken, not of bars changed.
  EXPECT_EQ(Install(whole, 0), 2);
  EXPECT_EQ(Slurp(BarPath(a, 16)), Bytes(dayA));
  EXPECT_EQ(Slurp(BarPath(b, 16)), Bytes(dayB));

  // One bar file on its own installs too.
  const std::string single = work_ + "/" + fs::path(BarPath(b, 16)).filename().string();
  fs::copy_file(BarPath(b, 16), single);
  fs::remove(BarPath(b, 16));
  EXPECT_EQ(Install(single, 0), 1);
  EXPECT_EQ(Slurp(BarPath(b, 16)), Bytes(dayB));
}

TEST_F(DataJobs, UnsafeOrDamagedArchivesAreRefusedWholeAndWriteNothing) {
  // Two bars make 80 bytes. The cut case keeps 50 of them, one bar and 10 stray bytes; the order
  // case puts the second bar first, so the keys fall from 20170302 to 20170301.
  const std::string good = Bytes({Bar(20170301, 1), Bar(20170302, 2)});
  const std::string kept = "11016000.day";
  kr::test::ZipItem link = kr::test::ZipFile("11016001.day", "/etc/passwd", S_IFLNK | 0777);
  kr::test::ZipItem folder = kr::test::ZipFile("11016002.day/", "");
  struct Case {
    const char* name;
    std::vector<kr::test::ZipItem> items;
  } cases[] = {
      {"a parent step", {kr::test::ZipFile(kept, good), kr::test::ZipFile("../x.day", good)}},
      {"a folder in the name", {kr::test::ZipFile(kept, good), kr::test::ZipFile("a/b.day", good)}},
      {"a back-slash", {kr::test::ZipFile(kept, good), kr::test::ZipFile("1101\\600001.day", good)}},
      {"a link", {kr::test::ZipFile(kept, good), link}},
      {"a folder entry", {kr::test::ZipFile(kept, good), folder}},
      {"no bar-file name", {kr::test::ZipFile(kept, good), kr::test::ZipFile("notes.txt", "x")}},
      {"a drive", {kr::test::ZipFile(kept, good), kr::test::ZipFile("C:1101600001.day", good)}},
      {"a control character", {kr::test::ZipFile(kept, good), kr::test::ZipFile("1101600\n1.day", good)}},
      {"a cut bar", {kr::test::ZipFile(kept, good), kr::test::ZipFile("1101600001.day", good.substr(0, 50))}},
      {"bars out of order", {kr::test::ZipFile(kept, good), kr::test::ZipFile("1101600001.day", good.substr(40) + good.substr(0, 40))}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = work_ + "/bad.dfx";
    ASSERT_TRUE(kr::test::WriteZip(path, c.items));
    EXPECT_EQ(Install(path, 0), -1);
    EXPECT_TRUE(fs::is_empty(Native(CKqFilePath::GetPath(21)))) << "nothing written";
  }
  std::ofstream(work_ + "/plain.dfx") << "neither an archive nor bars";
  EXPECT_EQ(Install(work_ + "/plain.dfx", 0), -1);
  EXPECT_EQ(Install(work_ + "/missing.dfx", 0), -1);
  EXPECT_TRUE(fs::is_empty(Native(CKqFilePath::GetPath(21))));
}

TEST_F(DataJobs, AFolderInstallTakesOnlyBarFilesAndAFinanceFileOnlyWholeRecords) {
  const std::string folder = work_ + "/bars";
  fs::create_directories(folder + "/1101600002.day");
  const std::string bars = Bytes({Bar(20170301, 1)});
  std::ofstream(folder + "/1101600000.day", std::ios::binary) << bars;
  std::ofstream(folder + "/1101600001.5mn", std::ios::binary) << bars;
  std::ofstream(folder + "/readme.txt") << "not bars";
  std::ofstream(folder + "/1101600003.day", std::ios::binary) << bars.substr(0, 30);
  fs::create_symlink(folder + "/1101600000.day", folder + "/1101600004.day");
  // Of the six entries only the whole .day and .5mn files count. Unfit entries are passed over one
  // by one here, whereas an archive is refused as a whole.
  EXPECT_EQ(Install(folder, 1), 2);
  EXPECT_EQ(Slurp(BarPath(Code("600000"), 16)), bars);
  EXPECT_EQ(Slurp(BarPath(Code("600001"), 48)), bars);
  EXPECT_FALSE(fs::exists(BarPath(Code("600003"), 16))) << "a cut file is left out";
  EXPECT_FALSE(fs::exists(BarPath(Code("600004"), 16))) << "a link is not followed";
  EXPECT_EQ(Install(work_ + "/no-such-folder", 1), -1);

  const std::string settings = Native(CKqFilePath::GetPath(4)) + "/curfinance.fin";
  std::ofstream(settings, std::ios::binary) << std::string(8, '\0');
  const std::string before = Slurp(settings);
  std::string record(166, '\0');
  std::memcpy(&record[4], "600000", 6);
  const std::string fin = work_ + "/fin.dat";
  // After the 8-byte header come 166 + 100 = 266 bytes, no multiple of the 166-byte record, so the
  // file is refused although its first record is complete.
  std::ofstream(fin, std::ios::binary) << std::string(8, '\0') + record + record.substr(0, 100);
  EXPECT_EQ(Install(fin, 3), -1) << "a cut record";
  EXPECT_EQ(Slurp(settings), before);
  std::ofstream(fin, std::ios::binary | std::ios::trunc) << std::string(8, '\0') + record;
  EXPECT_EQ(Install(fin, 3), 1);
  EXPECT_EQ(Slurp(settings), Slurp(fin)) << "written over the settings folder's";
}

// A name is four hex digits of market, six characters of code and a lower-case ending that sets
// the unit: 2201T80001.5mn gives market 0x2201, code T80001 and unit 48. A stem of any other
// length is refused.
TEST(DataJobNames, BarFileNamesAsTheStoreGivesThem) {
  struct Case {
    const char* name;
    bool ok;
    short market;
    int unit;
  } cases[] = {{"1101600000.day", true, 0x1101, 16}, {"2201T80001.5mn", true, 0x2201, 48},
               {"11011A0001.1mn", true, 0x1101, 192}, {"1101600000.DAY", false, 0, 0},
               {"1101.day", false, 0, 0},            {"11016000001.day", false, 0, 0},
               {"x101600000.day", false, 0, 0},      {"1101600000.txt", false, 0, 0},
               {"1101600-00.day", false, 0, 0}};
  for (const Case& c : cases) {
    datavault::BarFileName n;
    EXPECT_EQ(datavault::ParseBarFileName(c.name, &n), c.ok) << c.name;
    if (!c.ok) continue;
    EXPECT_EQ(n.code.m_marketType, c.market) << c.name;
    EXPECT_EQ(n.unit, c.unit) << c.name;
  }
}

}  // namespace
