// The disk object's bar files: one file per instrument and period, read back as written,
// merged by key, damaged files set aside; and the period bars built from base bars.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include <kr/paths.h>

#include "datavault/KqDisk.h"
#include "datavault/KqDiskFile.h"

namespace {

CodeInfo Code(const char* code, short market = 0x1101) {
  CodeInfo ci{};
  ci.m_marketType = market;
  std::strncpy(ci.m_code, code, sizeof ci.m_code);
  return ci;
}

// The four prices differ, so a period bar shows which base bar each of its prices came from: a
// close of 100 gives open 90, high 120 and low 80.
StockDay Bar(uint32_t key, int32_t close, uint32_t volume = 100) {
  StockDay b{};
  b.m_lDate = (int32_t)key;
  b.m_lOpenPrice = close - 10;
  b.m_lMaxPrice = close + 20;
  b.m_lMinPrice = close - 20;
  b.m_lClosePrice = close;
  b.m_lMoney = 1000;
  b.m_lTotal = volume;
  return b;
}

std::string Native(const CString& p) {
  std::string s;
  kr::ResolvePath(p, &s);
  return s;
}

struct Record {  // the 28 bytes WriteDayDataNew takes
  KqDiskDayParam param;
  CodeInfo code;
};

// The code goes in twice, inside the parameters and after them. Begin position and count stay 0,
// so the same parameters, used for reading, ask for the whole file.
Record DayRecord(const CodeInfo& ci, int16_t unit = 16) {
  Record r{};
  r.param.m_nPeriodNum = 1;
  r.param.m_nUnit = unit;
  r.param.m_ciCode = ci;
  r.code = ci;
  return r;
}

// m_lDate is signed, and minute keys of 2024 such as 3401021935 are negative in it; the cast
// brings back the unsigned key.
std::vector<uint32_t> Keys(const StockDay* bars, int n) {
  std::vector<uint32_t> k;
  for (int i = 0; i < n; ++i) k.push_back((uint32_t)bars[i].m_lDate);
  return k;
}

class KqDiskTest : public ::testing::Test {
 protected:
  // Files set aside as .bad go too, or a test could find one left by an earlier case. Removing a
  // file that is absent is no error.
  void SetUp() override {
    for (int period : {16, 48, 192}) {
      std::string f = Native(CKqDisk::GetDayOfPath(&m_code, period, 0, nullptr));
      std::filesystem::remove(f);
      std::filesystem::remove(f + ".bad");
    }
  }
  void TearDown() override { SetUp(); }

  std::string DayFile() { return Native(CKqDisk::GetDayOfPath(&m_code, 16, 0, nullptr)); }

  CodeInfo m_code = Code("T90001");
  CKqDisk m_disk;
};

TEST_F(KqDiskTest, OnePathPerInstrumentAndPeriod) {
  CodeInfo other = Code("T90002");
  CString day = CKqDisk::GetDayOfPath(&m_code, 16, 2, "");
  EXPECT_FALSE(day.IsEmpty());
  EXPECT_EQ(day, CKqDisk::GetDayOfPath(&m_code, 16, 0, nullptr));  // the mode value changes nothing
  EXPECT_NE(day, CKqDisk::GetDayOfPath(&m_code, 48, 0, nullptr));
  EXPECT_NE(CKqDisk::GetDayOfPath(&m_code, 48, 0, nullptr), CKqDisk::GetDayOfPath(&m_code, 192, 0, nullptr));
  EXPECT_NE(day, CKqDisk::GetDayOfPath(&other, 16, 0, nullptr));
  EXPECT_EQ(Native(CKqDisk::GetDayOfPath(&m_code, 16, 0, "/tmp/x")), Native(CKqDisk::GetDayOfPath(&m_code, 16, 0, "/tmp/x/")));
  // A unit without a bar file of its own, or no instrument, gives an empty path instead of a
  // default one.
  EXPECT_TRUE(CKqDisk::GetDayOfPath(&m_code, 17, 0, nullptr).IsEmpty());
  EXPECT_TRUE(CKqDisk::GetDayOfPath(nullptr, 16, 0, nullptr).IsEmpty());
}

// The file object of GetFile: mode 0 creates (its folder too), mode 1 opens what exists;
// nothing reaches the disk before Close, and a Close stopped before its rename leaves the
// old content whole.
TEST_F(KqDiskTest, GetFileCreatesOpensAndStoresOnlyOnClose) {
  const CString path = CKqDisk::GetDayOfPath(&m_code, 16, 2, "");
  const std::string file = DayFile();
  EXPECT_EQ(CKqDisk::GetFile(path, 1), nullptr) << "no file to open";
  EXPECT_EQ(CKqDisk::GetFile(path, 3), nullptr);
  EXPECT_EQ(CKqDisk::GetFile("", 0), nullptr);

  // The caller owns the object GetFile returns. Its destruction does not matter for the content
  // checked here, since Close is what stores it.
  std::unique_ptr<CKqDiskFile> made(CKqDisk::GetFile(path, 0));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetLength(), 0u);
  made->Write("abcdef", 6);
  EXPECT_FALSE(std::filesystem::exists(file)) << "nothing before Close";
  ASSERT_TRUE(made->Close());
  EXPECT_EQ(std::filesystem::file_size(file), 6u);

  std::unique_ptr<CKqDiskFile> open(CKqDisk::GetFile(path, 1));
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->GetLength(), 6u);
  char got[8] = {};
  EXPECT_EQ(open->Seek(2, CKqDiskFile::begin), 2u);
  // Eight bytes are asked for from position 2 of 6, so four come back. The rest of the zeroed
  // buffer ends the string for the comparison.
  EXPECT_EQ(open->Read(got, 8), 4u);
  EXPECT_STREQ(got, "cdef");
  // The position becomes 5, so the write replaces the f and grows the content to abcdeXY;
  // SetLength(3) then cuts it to abc.
  open->Seek(-1, CKqDiskFile::end);
  open->Write("XY", 2);
  open->SetLength(3);
  // The hook runs before the rename and its false stops the save there. It is global, so it must
  // be taken off again or later saves would stop too; the EXPECT below lets the test go on to do
  // that even when it fails.
  kr::SetBeforeRenameHook([](const std::string&, const std::string&) { return false; });
  EXPECT_FALSE(open->Close()) << "the stopped save is reported";
  kr::SetBeforeRenameHook(nullptr);
  kr::RemoveStaleTemporaryFiles(std::filesystem::path(file).parent_path().string(), false);
  std::ifstream in(file, std::ios::binary);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "abcdef") << "the old content stands";

  std::unique_ptr<CKqDiskFile> again(CKqDisk::GetFile(path, 1));
  ASSERT_NE(again, nullptr);
  again->Seek(-1, CKqDiskFile::end);
  again->Write("XY", 2);
  again->SetLength(3);
  ASSERT_TRUE(again->Close());
  std::ifstream in2(file, std::ios::binary);
  std::string stored((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
  EXPECT_EQ(stored, "abc");
}

TEST_F(KqDiskTest, WriteMergesByKeyAndTheNewBarWins) {
  Record rec = DayRecord(m_code);
  StockDay first[] = {Bar(20240102, 100), Bar(20240103, 110), Bar(20240104, 120)};
  first[1].m_nMark = 0x2880;  // page flags and a mark id never reach the file
  first[1].m_nMarkId = 77;
  ASSERT_EQ(m_disk.WriteDayDataNew(&rec, first, 3), 3);
  StockDay second[] = {Bar(20240101, 90), Bar(20240104, 125), Bar(20240105, 130)};
  // The result is the number of bars now in the file, not of those passed in: 3 + 3 less the
  // shared key 20240104 gives 5.
  ASSERT_EQ(m_disk.WriteDayDataNew(&rec, second, 3), 5);
  EXPECT_FALSE(std::filesystem::exists(DayFile() + ".tmp"));
  EXPECT_EQ(std::filesystem::file_size(DayFile()), 5 * sizeof(StockDay));

  const KqDayDataRet* got = m_disk.GetDayData(nullptr, &rec.param, 2, 0);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(Keys(got->m_pData, got->m_nSize),
            (std::vector<uint32_t>{20240101, 20240102, 20240103, 20240104, 20240105}));
  // Index 3 is 20240104, in both writes: the later close of 125 has replaced 120. Index 2 is
  // 20240103, written with a mark that must be gone.
  EXPECT_EQ(got->m_pData[3].m_lClosePrice, 125);
  EXPECT_EQ(got->m_pData[2].m_nMark, 0);
  EXPECT_EQ(got->m_pData[2].m_nMarkId, 0u);
}

TEST_F(KqDiskTest, GetDayDataTakesTheNewestBarsBeforeTheBeginPosition) {
  Record rec = DayRecord(m_code);
  std::vector<StockDay> bars;
  for (uint32_t d = 1; d <= 9; ++d) bars.push_back(Bar(20240100 + d, (int32_t)d * 10));
  ASSERT_EQ(m_disk.WriteDayDataNew(&rec, bars.data(), (int)bars.size()), 9);

  // begin counts bars back from the newest and count takes the newest of what remains. With nine
  // bars, begin 2 leaves 1 to 7 and count 3 gives 5, 6 and 7. Count 0 means no limit, a negative
  // begin acts as 0, and begin 7 leaves two bars however many are asked for.
  struct Case {
    int32_t begin;
    uint16_t count;
    std::vector<uint32_t> keys;
  } cases[] = {
      {0, 3, {20240107, 20240108, 20240109}},
      {2, 3, {20240105, 20240106, 20240107}},
      {7, 5, {20240101, 20240102}},
      {-1, 2, {20240108, 20240109}},
      {0, 0, {20240101, 20240102, 20240103, 20240104, 20240105, 20240106, 20240107, 20240108, 20240109}},
      {9, 3, {}},
  };
  for (const Case& c : cases) {
    rec.param.m_lBeginPos = c.begin;
    rec.param.m_nCount = c.count;
    // The 44-byte request form: parameters at offset 20.
    unsigned char request[44] = {};
    std::memcpy(request + 20, &rec.param, sizeof rec.param);
    const KqDayDataRet* got = m_disk.GetDayData(request, nullptr, 2, 0);
    // No result is treated as no bars, so the case that starts past the oldest bar accepts either
    // a null or an empty answer.
    std::vector<uint32_t> keys = got ? Keys(got->m_pData, got->m_nSize) : std::vector<uint32_t>{};
    EXPECT_EQ(keys, c.keys) << "begin " << c.begin << " count " << c.count;
  }
  // Another unit reads another file.
  rec.param.m_lBeginPos = 0;
  rec.param.m_nUnit = 48;
  EXPECT_EQ(m_disk.GetDayData(nullptr, &rec.param, 1, 0), nullptr);
}

TEST_F(KqDiskTest, DamagedFileReadsAsNoneAndIsKeptBesideTheNewOne) {
  Record rec = DayRecord(m_code);
  struct Case {
    const char* what;
    std::vector<StockDay> bars;
    size_t extra;
  } cases[] = {
      {"length not a multiple of 40", {Bar(20240102, 100)}, 3},
      {"keys out of order", {Bar(20240103, 100), Bar(20240102, 100)}, 0},
      {"a repeated key", {Bar(20240102, 100), Bar(20240102, 100)}, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    {
      // The stream lives in its own block so that it is closed, and its bytes are on disk, before
      // the size is taken.
      std::ofstream out(DayFile(), std::ios::binary);
      out.write(reinterpret_cast<const char*>(c.bars.data()), (std::streamsize)(c.bars.size() * sizeof(StockDay)));
      out.write("xyz", (std::streamsize)c.extra);
    }
    const auto size = std::filesystem::file_size(DayFile());
    EXPECT_EQ(m_disk.GetDayData(nullptr, &rec.param, 2, 0), nullptr) << c.what;
    StockDay fresh = Bar(20240110, 200);
    // A result of 1 shows that nothing of the damaged file is merged in, not even the whole bar
    // that stands before the 3 stray bytes of the first case.
    ASSERT_EQ(m_disk.WriteDayDataNew(&rec, &fresh, 1), 1) << c.what;
    EXPECT_EQ(std::filesystem::file_size(DayFile() + ".bad"), size) << c.what;
    const KqDayDataRet* got = m_disk.GetDayData(nullptr, &rec.param, 2, 0);
    ASSERT_NE(got, nullptr) << c.what;
    EXPECT_EQ(Keys(got->m_pData, got->m_nSize), std::vector<uint32_t>{20240110}) << c.what;
  }
}

// A run reads file after file into one array, which still holds the last file's bars: each
// file reads back exactly, whether it is shorter or longer than those, longer than the room
// past them, empty or damaged, and a folder or a missing name reads as no file.
TEST_F(KqDiskTest, FilesReadIntoAnArrayHoldingTheLastFileComeBackExactly) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("kqdisk_at_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder / "0000DIR.day");
  // The order of the cases matters: each one reads into the array as the case before left it.
  // Moving or removing a case changes what its neighbour tests, such as a short file after a long
  // one or a good file after a damaged one.
  struct Case {
    const char* what;
    int bars;            // -1: no such file
    size_t extra = 0;    // bytes past the bars
    bool read = true, damaged = false;
  } cases[] = {
      {"the first", 80},
      {"as long", 80},
      {"shorter", 3},
      {"longer than the last by some", 200},
      {"longer than the room past the last", 1200},
      {"much shorter", 1},
      {"longer than the room from one bar", 900},
      {"empty", 0},
      {"a length no multiple of 40", 5, 7, false, true},
      {"after a damaged one", 7},
      {"a damaged long one", 1500, 13, false, true},
      {"missing", -1, 0, false, false},
      {"one bar", 1},
  };
  CArray<StockDay, StockDay&> bars;
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(dir, 0);
  int n = 0;
  for (const Case& c : cases) {
    const std::string name = "0000F" + std::to_string(n++) + ".day";
    std::vector<StockDay> written;
    for (int i = 0; i < c.bars; ++i) {
      // The keys only have to rise, they need not be real dates: the bar at i = 30 gets 20000191.
      written.push_back(Bar(20000101u + (uint32_t)i * 3u, 1000 + i));
      written.back().m_nMarkId = 7;  // means nothing on disk: read as 0
    }
    if (c.bars >= 0) {
      std::ofstream out(folder / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(written.data()), (std::streamsize)(written.size() * sizeof(StockDay)));
      out.write(std::string(c.extra, 'x').data(), (std::streamsize)c.extra);
    }
    // The flag starts as the opposite of what is expected, so the check fails if the call leaves
    // it untouched.
    bool damaged = !c.damaged;
    EXPECT_EQ(CKqDisk::ReadBarFileAt(dir, name.c_str(), bars, &damaged), c.read) << c.what;
    EXPECT_EQ(damaged, c.damaged) << c.what;
    if (!c.read) {
      // An unread file must empty the array; otherwise the caller would take the last file's bars
      // for this one's.
      EXPECT_EQ(bars.GetSize(), 0) << c.what;
      continue;
    }
    ASSERT_EQ(bars.GetSize(), (INT_PTR)written.size()) << c.what;
    for (StockDay& b : written) b.m_nMarkId = 0;
    EXPECT_EQ(std::memcmp(bars.GetData(), written.data(), written.size() * sizeof(StockDay)), 0) << c.what;
  }
  // A folder by a day file's name, into an array holding bars and into an empty one.
  for (int holding : {1, 0}) {
    ASSERT_TRUE(CKqDisk::ReadBarFileAt(dir, "0000F0.day", bars));
    if (!holding) bars.RemoveAll();
    // Starts as true because the folder must be reported as no file, not as a damaged one.
    bool damaged = true;
    EXPECT_FALSE(CKqDisk::ReadBarFileAt(dir, "0000DIR.day", bars, &damaged)) << holding;
    EXPECT_FALSE(damaged) << holding;
  }
  ::close(dir);
  std::filesystem::remove_all(folder);
}

// Minute keys: (year - 1990) x 10^8 + MMDDhhmm.
constexpr uint32_t Minute(uint32_t mmddhhmm) { return 3400000000u + mmddhhmm; }  // 2024

TEST_F(KqDiskTest, PeriodBarsGroupByTheirCalendarOrTradingDay) {
  // A day unit with 7 or 30 means calendar weeks or months, not a count of bars: the five bars of
  // the weekly case split 2, 2, 1. Other numbers count bars, from the oldest for days and afresh
  // each day for minutes, so four 5-minute bars on one day give groups of 3 and 1.
  struct Case {
    const char* what;
    int16_t unit, per;
    std::vector<uint32_t> in;
    std::vector<uint32_t> out;  // keys of the period bars: each group's last bar
    std::vector<int> sizes;     // base bars in each group
  } cases[] = {
      {"15 minutes from 5-minute bars restart each day",
       48, 3,
       {Minute(1021935), Minute(1021940), Minute(1021945), Minute(1021950), Minute(1031935), Minute(1031940),
        Minute(1031945)},
       {Minute(1021945), Minute(1021950), Minute(1031945)},
       {3, 1, 3}},
      {"calendar weeks, Monday to Sunday", 16, 7,
       {20240102, 20240105, 20240108, 20240112, 20240115},  // Tue, Fri | Mon, Fri | Mon
       {20240105, 20240112, 20240115},
       {2, 2, 1}},
      {"calendar months", 16, 30, {20240130, 20240131, 20240201, 20240229, 20240301},
       {20240131, 20240229, 20240301}, {2, 2, 1}},
      {"n days from the oldest bar", 16, 2, {20240102, 20240103, 20240104, 20240105, 20240108},
       {20240103, 20240105, 20240108}, {2, 2, 1}},
  };
  for (const Case& c : cases) {
    std::vector<StockDay> base;
    // Closes rise by 1 from bar to bar and each volume is 10, so the highest and lowest price and
    // the volume of a group are known in advance.
    for (size_t i = 0; i < c.in.size(); ++i) base.push_back(Bar(c.in[i], 100 + (int32_t)i, 10));
    KqDiskDayParam param{};
    param.m_nPeriodNum = c.per;
    param.m_nUnit = c.unit;
    KqDayDataRet* got = m_disk.MakePeriodData(base.data(), (int)base.size(), &param, 0, 0);
    ASSERT_NE(got, nullptr) << c.what;
    EXPECT_EQ(Keys(got->m_pData, got->m_nSize), c.out) << c.what;
    size_t first = 0;
    // Bounded by both sizes, so a wrong number of groups, already reported above, does not run
    // past either array.
    for (int g = 0; g < got->m_nSize && g < (int)c.sizes.size(); ++g) {
      const StockDay& bar = got->m_pData[g];
      // In the minute case the first group covers 0 to 0 + 3 - 1 = 2 and the next one starts at 3.
      const size_t last = first + (size_t)c.sizes[(size_t)g] - 1;
      EXPECT_EQ(bar.m_lOpenPrice, base[first].m_lOpenPrice) << c.what << " group " << g;
      EXPECT_EQ(bar.m_lClosePrice, base[last].m_lClosePrice) << c.what << " group " << g;
      // With rising closes the last bar has the highest price and the first the lowest: closes 100
      // to 102 give a high of 122 and a low of 80.
      EXPECT_EQ(bar.m_lMaxPrice, base[last].m_lMaxPrice) << c.what << " group " << g;  // rising closes
      EXPECT_EQ(bar.m_lMinPrice, base[first].m_lMinPrice) << c.what << " group " << g;
      EXPECT_EQ(bar.m_lTotal, 10u * (uint32_t)c.sizes[(size_t)g]) << c.what << " group " << g;
      first = last + 1;
    }
    // The newest group, which a tick rebuilds alone.
    EXPECT_EQ(CKqDisk::GetLastGroupBegin(base.data(), (int)base.size(), &param),
              (int)base.size() - c.sizes.back())
        << c.what;
    // The caller frees what MakePeriodData returns, unlike the result of GetDayData, which the
    // tests above only read.
    CKqDisk::FreeDayData(got);
  }
  KqDiskDayParam param{};
  param.m_nUnit = 16;
  EXPECT_EQ(m_disk.MakePeriodData(nullptr, 3, &param, 0, 0), nullptr);
}

}  // namespace
