/*
 * Exercises the installation of statement packages and the merging of statements into one file per
 * stock, using real files on disk. Package builds a file image, Install passes it to
 * CFinanceStatmentFile::Setup, and Records reads the stock's file back as raw records. The fixture
 * starts each test with a single known file for 000001, whose survival tells whether an
 * installation replaced the folder or left it alone. A window procedure and three globals record
 * the progress messages and can cancel an installation from inside one.
 */
#include "kr/test/files.h"
#include "HistoryFinance.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <tuple>
#include <string>
#include <vector>

#include <afx/app.h>
#include <kr/paths.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "SysbenchMessages.h"

namespace {

using kr::test::Native;

// A file that cannot be opened gives the same empty result as an empty file; Exists tells the two
// apart.
std::vector<char> ReadBytes(const CString& path) {
  std::vector<char> out;
  FILE* f = fopen(Native(path).c_str(), "rb");
  if (f == nullptr) return out;
  // An int, so that the byte 0xFF stays distinct from EOF.
  int c;
  while ((c = fgetc(f)) != EOF) out.push_back((char)c);
  fclose(f);
  return out;
}

void WriteBytes(const CString& path, const std::vector<char>& bytes) {
  FILE* f = fopen(Native(path).c_str(), "wb");
  // A fatal check in a helper leaves just the helper; the calling test goes on.
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

bool Exists(const CString& path) { return access(Native(path).c_str(), F_OK) == 0; }

UpdatedFinancialData Statement(const char* code, int date, int stamp, float first = 1.5f) {
  UpdatedFinancialData r;
  memset(&r, 0, sizeof(r));
  // A six-character code fills its six bytes without a terminator; a shorter one is padded by the
  // zeros set above.
  memcpy(r.m_code, code, strnlen(code, 6));
  r.m_lDate = date;
  r.m_lStamp = stamp;
  r.m_fData[0] = first;
  return r;
}

std::vector<char> Bytes(const std::vector<UpdatedFinancialData>& records) {
  std::vector<char> out(records.size() * sizeof(UpdatedFinancialData));
  // The data pointer of an empty vector may be null, which memcpy does not allow even for a length
  // of 0.
  if (!records.empty()) memcpy(out.data(), records.data(), out.size());
  return out;
}

// Lays out a package as a 20-byte header of five 32-bit numbers, with the type at byte 0 and the
// version at byte 12, then the raw records, then tail filler bytes.
std::vector<char> Package(int32_t type, int32_t version, const std::vector<UpdatedFinancialData>& records,
                          size_t tail = 0) {
  int32_t head[5] = {type, 0, 0, version, 0};
  std::vector<char> out(reinterpret_cast<char*>(head), reinterpret_cast<char*>(head) + sizeof(head));
  std::vector<char> body = Bytes(records);
  out.insert(out.end(), body.begin(), body.end());
  out.insert(out.end(), tail, 'x');
  return out;
}

// The stock file's records as (date, stamp, first figure).
std::vector<std::tuple<int, int, float>> Records(const CString& code) {
  // Reads the file directly instead of through Load, which would sort the records and hide the
  // order on disk.
  std::vector<char> bytes = ReadBytes(CFinanceStatmentFile::GetFilePath(code));
  std::vector<std::tuple<int, int, float>> out;
  // Stops when less than a whole record is left. The copy into a local record avoids reading
  // through a misaligned pointer.
  for (size_t at = 0; at + sizeof(UpdatedFinancialData) <= bytes.size(); at += sizeof(UpdatedFinancialData)) {
    UpdatedFinancialData r;
    memcpy(&r, bytes.data() + at, sizeof(r));
    out.emplace_back(r.m_lDate, r.m_lStamp, r.m_fData[0]);
  }
  return out;
}

// Progress seen by the window: (total, done); the window stops the installation when
// done reaches g_stopAt.
std::vector<std::pair<int, int>> g_progress;
int g_stopAt = -1;
// Points at a flag local to the running test, so the test has to set it back to null before that
// flag goes out of scope.
int* g_keepGoing = nullptr;

// Messages with a wParam of 2 carry a pointer to the progress record in lParam. The counts are
// copied out while the message is handled. Clearing the flag here acts in the middle of Setup, as
// a user pressing cancel would.
LRESULT CALLBACK ProgressWindow(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == m_ZET_DOWNLOADDATA_MSG && w == 2) {
    auto* p = reinterpret_cast<const FinanceInstallProgress*>(l);
    EXPECT_EQ(p->m_nKind, 5);
    g_progress.emplace_back(p->m_nTotal, p->m_nDone);
    if (p->m_nDone == g_stopAt && g_keepGoing != nullptr) *g_keepGoing = 0;
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

HWND MakeProgressWindow() {
  WNDCLASS wc{};
  wc.lpfnWndProc = ProgressWindow;
  wc.lpszClassName = "KrFinanceProgress";
  RegisterClass(&wc);
  g_progress.clear();
  return CreateWindow("KrFinanceProgress", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

// A CString in a packed struct would sit misaligned behind the short.
static_assert(alignof(FinanceInstallParam) == alignof(CString));

// A new CFinanceStatmentFile is used for each installation and destroyed before the caller looks
// at the result, so nothing it holds in memory passes from one installation to the next.
CString Install(const CString& path, int* keepGoing = nullptr, HWND window = nullptr) {
  FinanceInstallParam param{};
  param.hWnd = window;
  param.strFile = path;
  CFinanceStatmentFile files;
  return files.Setup(&param, keepGoing);
}

class HistoryFinanceTest : public ::testing::Test {
 protected:
  // A null code gives the folder of the stock files. Removing it first keeps the results of an
  // earlier test out of this one.
  void SetUp() override {
    CKqTools::RemoveFolder(CFinanceStatmentFile::GetFilePath(nullptr));
    old_ = Bytes({Statement("000001", 20120331, 5)});
    WriteBytes(CFinanceStatmentFile::GetFilePath("000001"), old_);
    package_ = CKqFilePath::GetPath(7) + "fin.pkg";
  }
  std::vector<char> old_;
  CString package_;
};

TEST_F(HistoryFinanceTest, PackageReplacesTheFolderAndMergesItsStatements) {
  // The second 600000 statement of 20130331 is newer and replaces the first; a trailing
  // part shorter than a record is ignored.
  WriteBytes(package_, Package(kFinancePackageType, kFinancePackageVersion,
                               {Statement("600000", 20130331, 7, 1.0f), Statement("600000", 20130331, 9, 2.0f),
                                Statement("600000", 20130630, 8, 3.0f), Statement("600000", 20130630, 3, 4.0f),
                                Statement("000002", 20121231, 4)},
                               100));
  CString text = Install(package_);
  // The message counts the records processed, not those kept: five go in, but two are superseded
  // and three end up in the files.
  EXPECT_EQ(text.Find("成功安装了5个数据"), 0) << (LPCSTR)text;
  using R = std::tuple<int, int, float>;
  // For 20130331 stamp 9 replaces 7. For 20130630 stamp 3 arrives after 8 and is dropped, so the
  // stamp decides and not the order in the package.
  EXPECT_EQ(Records("600000"), (std::vector<R>{R{20130331, 9, 2.0f}, R{20130630, 8, 3.0f}}));
  EXPECT_EQ(Records("000002").size(), 1u);
  EXPECT_FALSE(Exists(CFinanceStatmentFile::GetFilePath("000001")));  // the package is the whole data

  AllFinancialData data;
  ASSERT_EQ(CFinanceStatmentFile::Load("600000", &data), 1);
  EXPECT_EQ(data.GetSize(), 2);
  EXPECT_EQ(data.IsEmpty("600000"), 0);
}

TEST_F(HistoryFinanceTest, RefusedPackageLeavesTheInstalledDataAlone) {
  const std::vector<UpdatedFinancialData> one = {Statement("600000", 20130331, 7)};
  std::vector<char> full = Package(kFinancePackageType, kFinancePackageVersion, one);
  // Each package fails one check. 12 bytes are too few for the 20-byte header, and 485 bytes after
  // a full header are less than one record. Where type or version is wrong, the message names both
  // values found.
  struct Case {
    const char* name;
    std::vector<char> bytes;
    const char* expected;
  } cases[] = {
      {"older version", Package(kFinancePackageType, 1, one), "文件类型:20040401 版本:1"},
      {"other type", Package(7, kFinancePackageVersion, one), "文件类型:7 版本:2"},
      {"other type and version", Package(7, 3, one), "文件类型:7 版本:3"},
      {"short header", std::vector<char>(full.begin(), full.begin() + 12), "试图安装错误类型"},
      {"no whole record", std::vector<char>(full.begin(), full.begin() + 20 + 485), "试图安装没有数据的文件"},
  };
  for (const Case& c : cases) {
    WriteBytes(package_, c.bytes);
    CString text = Install(package_);
    EXPECT_GE(text.Find(c.expected), 0) << c.name << ": " << (LPCSTR)text;
    EXPECT_EQ(ReadBytes(CFinanceStatmentFile::GetFilePath("000001")), old_) << c.name;
    EXPECT_FALSE(Exists(CFinanceStatmentFile::GetFilePath("600000"))) << c.name;
  }
  EXPECT_EQ(Install(CKqFilePath::GetPath(7) + "missing.pkg").Find("无法打开指定的文件"), 0);

  // A flag that is already 0 cancels before anything is installed. The old file must stay, and no
  // install folder may be left beside the program.
  int keepGoing = 0;
  WriteBytes(package_, full);
  EXPECT_EQ(Install(package_, &keepGoing), "被用户强制终止, 没有安装任何数据!");
  EXPECT_EQ(ReadBytes(CFinanceStatmentFile::GetFilePath("000001")), old_);
  EXPECT_FALSE(Exists(CFinanceStatmentFile::GetFilePath("600000")));
  EXPECT_FALSE(Exists(CKqTools::ZetGetCurrentExeBasePath() + "FinancialData.install"));
}

TEST_F(HistoryFinanceTest, ProgressAndACancelPartWay) {
  // Progress is counted in bytes, so one statement moves it by the record size.
  const int r = (int)sizeof(UpdatedFinancialData);
  WriteBytes(package_, Package(kFinancePackageType, kFinancePackageVersion,
                               {Statement("600000", 20130331, 1), Statement("600001", 20130331, 1),
                                Statement("600002", 20130331, 1)}));
  HWND window = MakeProgressWindow();
  ASSERT_NE(window, nullptr);
  int keepGoing = 1;
  g_keepGoing = &keepGoing;
  g_stopAt = r;  // after the first statement is in
  EXPECT_EQ(Install(package_, &keepGoing, window), "被用户强制终止, 没有安装任何数据!");
  // For three records the total is 3r. The flag is cleared at the second report, and no further
  // report may follow.
  EXPECT_EQ(g_progress, (std::vector<std::pair<int, int>>{{3 * r, 0}, {3 * r, r}}));
  EXPECT_EQ(ReadBytes(CFinanceStatmentFile::GetFilePath("000001")), old_);
  EXPECT_FALSE(Exists(CFinanceStatmentFile::GetFilePath("600000")));

  // The window cleared the flag during the first run, so it has to be raised again for the second.
  keepGoing = 1;
  g_stopAt = -1;
  g_progress.clear();
  EXPECT_EQ(Install(package_, &keepGoing, window).Find("成功安装了3个数据"), 0);
  EXPECT_EQ(g_progress, (std::vector<std::pair<int, int>>{{3 * r, 0}, {3 * r, r}, {3 * r, 2 * r}, {3 * r, 3 * r}}));
  EXPECT_TRUE(Exists(CFinanceStatmentFile::GetFilePath("600002")));
  // Cleared before keepGoing leaves scope, since the window procedure writes through it.
  g_keepGoing = nullptr;
  DestroyWindow(window);
}

TEST_F(HistoryFinanceTest, MergingStatements) {
  using R = std::tuple<int, int, float>;
  CFinanceStatmentFile files;
  std::vector<UpdatedFinancialData> start = {Statement("600001", 20120331, 5, 1.0f),
                                             Statement("600001", 20120630, 5, 2.0f)};
  ASSERT_EQ(files.Setup(start.data(), (short)start.size(), 1), 1);
  // The cases run in order on the same file, each starting from the result of the one before. With
  // latestOnly set, a statement for a stored date must carry a newer stamp: 4 loses to 5, 6 wins.
  // With it clear, the stored statement is replaced whatever the stamp, so 2 overwrites 5.
  struct Case {
    const char* name;
    UpdatedFinancialData record;
    char latestOnly;
    std::vector<R> expected;
  } cases[] = {
      {"older stamp on the last date", Statement("600001", 20120630, 4, 9.0f), 1,
       {R{20120331, 5, 1.0f}, R{20120630, 5, 2.0f}}},
      {"newer stamp on the last date", Statement("600001", 20120630, 6, 9.0f), 1,
       {R{20120331, 5, 1.0f}, R{20120630, 6, 9.0f}}},
      {"new date", Statement("600001", 20120930, 1, 3.0f), 1,
       {R{20120331, 5, 1.0f}, R{20120630, 6, 9.0f}, R{20120930, 1, 3.0f}}},
      {"any date, found", Statement("600001", 20120331, 2, 7.0f), 0,
       {R{20120331, 2, 7.0f}, R{20120630, 6, 9.0f}, R{20120930, 1, 3.0f}}},
  };
  for (Case& c : cases) {
    ASSERT_EQ(files.Setup(&c.record, 1, c.latestOnly), 1) << c.name;
    // The file is read while the object is still alive and before Flush, so Setup itself must have
    // brought the data to disk.
    EXPECT_EQ(Records("600001"), c.expected) << c.name;
  }

  // Figures that are all about 0 write nothing; codes that would leave the folder are kept out.
  UpdatedFinancialData nearZero = Statement("600002", 20120331, 1, 0.0004f);
  // Sets every figure, not just the first, because one larger figure would make the record worth
  // storing.
  for (float& f : nearZero.m_fData) f = 0.0004f;
  UpdatedFinancialData outside = Statement("..\\x", 20120331, 1);
  // Leaving a record out is not a failure, so both calls return 1; a null record pointer returns
  // 0.
  EXPECT_EQ(files.Setup(&nearZero, 1, 1), 1);
  EXPECT_EQ(files.Setup(&outside, 1, 1), 1);
  EXPECT_FALSE(Exists(CFinanceStatmentFile::GetFilePath("600002")));
  EXPECT_FALSE(Exists(CKqTools::ZetGetCurrentExeBasePath() + "x.dat"));
  EXPECT_EQ(files.Setup(nullptr, 1, 1), 0);
  EXPECT_EQ(files.Flush(), 1);
}

TEST_F(HistoryFinanceTest, LargestStampInTheApplicationProfile) {
  CWinApp app("FinanceApp");
  ASSERT_TRUE(AfxWinInit(GetModuleHandleA(nullptr), nullptr, (LPTSTR) "", SW_SHOW));
  // Gives -1 while no stamp is stored, which cannot be mistaken for a stamp used in this test.
  auto stamp = [&] { return (int)app.GetProfileInt("LastUpdated", "hisfinance.dat", -1); };
  std::vector<UpdatedFinancialData> records = {Statement("600007", 20120331, 5), Statement("600007", 20120630, 9),
                                               Statement("600008", 20120331, 3)};
  {
    // The block ends the object's life before the profile is read, so a stamp written as late as
    // the destructor is seen too.
    CFinanceStatmentFile files;
    ASSERT_EQ(files.Setup(records.data(), (short)records.size(), 1), 1);
  }
  // The largest of 5, 9 and 3. The later statement with stamp 7 must not lower it.
  EXPECT_EQ(stamp(), 9);
  UpdatedFinancialData older = Statement("600009", 20120331, 7);
  {
    CFinanceStatmentFile files;
    ASSERT_EQ(files.Setup(&older, 1, 1), 1);
  }
  EXPECT_EQ(stamp(), 9);
  // An installation starts the count afresh; a refused one leaves it.
  WriteBytes(package_, Package(kFinancePackageType, kFinancePackageVersion, {Statement("600000", 20130331, 4)}));
  EXPECT_EQ(Install(package_).Find("成功安装了1个数据"), 0);
  // The package's own largest stamp is 4, and it replaces the higher 9 from before.
  EXPECT_EQ(stamp(), 4);
  WriteBytes(package_, Package(7, 3, {Statement("600000", 20130331, 8)}));
  Install(package_);
  EXPECT_EQ(stamp(), 4);
}

TEST_F(HistoryFinanceTest, LoadSortsAndRefusesDamagedFiles) {
  // Written with the newer date first, so the ascending order below has to come from Load.
  WriteBytes(CFinanceStatmentFile::GetFilePath("600003"),
             Bytes({Statement("600003", 20130630, 1), Statement("600003", 20120331, 1)}));
  AllFinancialData data;
  ASSERT_EQ(CFinanceStatmentFile::Load("003003", &data), 1);  // 003xxx is kept as 600xxx
  ASSERT_EQ(data.GetSize(), 2);
  EXPECT_EQ(data.GetData(0)->m_lDate, 20120331);
  EXPECT_EQ(data.GetData(1)->m_lDate, 20130630);

  std::vector<char> damaged = Bytes({Statement("600004", 20130630, 1)});
  // One byte too many makes the size no multiple of the record size, and the whole file is refused
  // rather than read up to the last full record.
  damaged.push_back('\0');
  WriteBytes(CFinanceStatmentFile::GetFilePath("600004"), damaged);
  WriteBytes(CFinanceStatmentFile::GetFilePath("600005"), {});
  // A damaged file, an empty one, an absent one and a code that leaves the folder. The container
  // still holds two records from the load above, so the first failure also shows that Load drops
  // old contents.
  for (const char* code : {"600004", "600005", "600006", "../600003"}) {
    EXPECT_EQ(CFinanceStatmentFile::Load(code, &data), 0) << code;
    EXPECT_EQ(data.GetSize(), 0) << code;
    EXPECT_EQ(data.m_pData, nullptr) << code;
  }
}

}  // namespace
