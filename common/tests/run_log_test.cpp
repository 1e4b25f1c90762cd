/*
 * Checks the error log that CKqTools::WriteError appends to, and the small file writer
 * ZetWriteToFile. All log tests share one file, so each first overwrites it to drop what earlier
 * ones left, then reports and reads the bytes back. Texts picks out the records and strips their
 * time stamps, which lets the tests compare messages without knowing the time. Covered are the
 * record format, writing from several threads, trimming at the size limit, a locked log and the
 * source name in a report.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "kr_test_support.h"

namespace {

std::string RunLogPath() { return std::string(CKqFilePath::GetPath(4)) + "runlog.dat"; }

std::string ReadAll(const std::string& winPath) {
  // The paths come with backslashes, which a stream on this platform does not take as separators.
  std::string native = winPath;
  for (char& c : native)
    if (c == '\\') c = '/';
  std::ifstream in(native, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteAll(const std::string& winPath, const std::string& data) {
  std::string native = winPath;
  for (char& c : native)
    if (c == '\\') c = '/';
  std::ofstream(native, std::ios::binary) << data;
}

// Lines "YYYY-MM-DD hh:mm:ss\t<text>" of the log.
std::vector<std::string> Texts(const std::string& log) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    // The time stamp takes 19 characters and the tab stands at index 19, so the text starts at 20.
    // Blank lines and the rest of a message with several lines are skipped.
    if (line.size() < 20 || line[19] != '\t') continue;
    // getline removes just the '\n' of the "\r\n" ending.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line.substr(20));
  }
  return out;
}

TEST(RunLog, RecordFormatAndLinesOfTheText) {
  WriteAll(RunLogPath(), "");  // no report of an earlier case in this process
  CKqTools::WriteError("first", nullptr);
  CKqTools::WriteError("two\r\n", nullptr);
  std::string log = ReadAll(RunLogPath());
  ASSERT_GE(log.size(), 20u);
  for (size_t i : {4, 7}) EXPECT_EQ(log[i], '-');
  EXPECT_EQ(log[10], ' ');
  EXPECT_EQ(log.substr(19, 8), "\tfirst\r\n");
  // The line break in the message is kept and the record adds its own, which gives 1 + 3 + 4 = 8
  // characters at the end.
  EXPECT_EQ(log.substr(log.size() - 8), "\ttwo\r\n\r\n");
}

TEST(RunLog, FourThreadsLoseNoReport) {
  constexpr int kThreads = 4, kEach = 200;
  WriteAll(RunLogPath(), "");
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kEach; ++i) {
        CString text;
        text.Format("thread %d report %d", t, i);
        CKqTools::WriteError(text, nullptr);
      }
    });
  for (auto& th : threads) th.join();
  std::vector<std::string> texts = Texts(ReadAll(RunLogPath()));
  std::set<std::string> unique(texts.begin(), texts.end());
  EXPECT_EQ(texts.size(), (size_t)(kThreads * kEach));
  // Every text is different, so 800 lines with 800 distinct texts show that none was lost, doubled
  // or mixed with another.
  EXPECT_EQ(unique.size(), (size_t)(kThreads * kEach));
}

TEST(RunLog, SizeLimitKeepsTheNewestReports) {
  const size_t kLimit = 10485760;
  const std::string path = RunLogPath();
  // Exactly at the limit: appended to.
  WriteAll(path, std::string(kLimit, 'x'));
  CKqTools::WriteError("at limit", nullptr);
  std::string log = ReadAll(path);
  EXPECT_GT(log.size(), kLimit);
  // The filler is still there in full and exactly one record follows it, so a log of exactly the
  // limit is not trimmed yet.
  EXPECT_EQ(Texts(log.substr(kLimit)), std::vector<std::string>{"at limit"});

  // Past the limit: the newest part stays, starting with a whole record.
  std::string big;
  // Stops with the first record that passes the limit, so the log is too large by less than one
  // record.
  for (int i = 0; big.size() <= kLimit; ++i) big += "2013-04-15 09:30:00\told report " + std::to_string(i) + "\r\n";
  const std::string lastOld = Texts(big).back();
  WriteAll(path, big);
  CKqTools::WriteError("newest", nullptr);
  log = ReadAll(path);
  EXPECT_LE(log.size(), kLimit);
  // The lower bound shows that trimming keeps a good part of the log and does not just start over.
  EXPECT_GT(log.size(), kLimit / 4);
  std::vector<std::string> texts = Texts(log);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(log.substr(0, 20), "2013-04-15 09:30:00\t");
  EXPECT_EQ(texts.back(), "newest");
  // The last old record comes right before the new one, so the cut was made at the old end of the
  // log.
  EXPECT_EQ(texts[texts.size() - 2], lastOld);
}

TEST(RunLog, LockedLogIsLeftAlone) {
  const std::string path = RunLogPath();
  WriteAll(path, "kept\r\n");
  // Share mode 0 refuses every other opening while this handle is open, so the report has to be
  // dropped without harm to the file.
  HANDLE h = CreateFile(path.c_str(), GENERIC_READ, 0, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  CKqTools::WriteError("lost", nullptr);
  // The lock has to go before the file can be read back.
  CloseHandle(h);
  EXPECT_EQ(ReadAll(path), "kept\r\n");
}

// A report names its source relative to the tree: the build machine's folders stay out of
// users' logs.
TEST(RunLog, ReportsNameTheirSourceWithoutTheBuildPath) {
  WriteAll(RunLogPath(), "");
  // Without this key the proxy lookup fails, which makes it write a report with its source file
  // and line.
  RegDeleteKey(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
  ProxyInfo proxy;
  EXPECT_EQ(CKqTools::GetIEDefaultProxy(proxy, 1), 0);  // no Internet settings: a report
  const std::string log = ReadAll(RunLogPath());
  const std::string tag = "文件：", end = " 行：";
  size_t at = log.find(tag);
  ASSERT_NE(at, std::string::npos) << log;
  at += tag.size();
  const std::string source = log.substr(at, log.find(end, at) - at);
  EXPECT_EQ(source, "common/src/net_settings.cpp");
  // The root of the tree is what stands before "common/tests/data" in the path of the test data.
  const std::string data = KR_SYSBENCH_TEST_DATA, root = data.substr(0, data.rfind("common/tests/data"));
  EXPECT_EQ(log.find(root), std::string::npos) << log;
}

TEST(RunLog, WriteToFile) {
  std::string file = kr::test::TestRoot() + "/out.txt";
  EXPECT_EQ(ZetWriteToFile(file.c_str(), "abcdef", 3), 1);
  EXPECT_EQ(ReadAll(file), "abc");
  // The length is an upper limit: writing stops at the end of the text, after 2 of 10 characters,
  // and the old content is replaced.
  EXPECT_EQ(ZetWriteToFile(file.c_str(), "xy", 10), 1);
  EXPECT_EQ(ReadAll(file), "xy");
  // A length of 0 is refused before the file is touched, so "xy" stays.
  EXPECT_EQ(ZetWriteToFile(file.c_str(), "zz", 0), 0);
  EXPECT_EQ(ReadAll(file), "xy");
  EXPECT_EQ(ZetWriteToFile((kr::test::TestRoot() + "/no/dir/f").c_str(), "zz", 2), 0);
}

}  // namespace
