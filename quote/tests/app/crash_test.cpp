// The own crash handler: the dump's name, and helper processes that crash with the handler
// installed, with and without the crash reporter in their program folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <windows.h>

#include "app/crash/CrashDump.h"
#include "kr_test_support.h"
#include "process_child.h"

namespace {

namespace fs = std::filesystem;

// Checks how a crash dump is named and what a real crash leaves behind. The naming test calls
// BuildCrashDumpName directly with fixed times from this helper. The crash test starts this
// executable again through HelperProcess, once per row, to run a disabled CrashChild test in a
// fresh folder, then waits for its exit before it reads the dump and the reporter's log.
SYSTEMTIME Time(WORD y, WORD mo, WORD d, WORD h, WORD mi, WORD s) {
  SYSTEMTIME st{};
  st.wYear = y;
  st.wMonth = mo;
  st.wDay = d;
  st.wHour = h;
  st.wMinute = mi;
  st.wSecond = s;
  return st;
}

TEST(CrashDumpName, DotsBecomeDashesBlanksUnderscoresThenTheTimeAndTheWholePathIsCut) {
  const std::string longFolder = "/" + std::string(250, 'f') + "/";
  struct Row {
    std::string folder;
    const char* app;
    SYSTEMTIME st;
    std::string expected;
  } rows[] = {
      {"/opt/hq/", "Quote board.exe", Time(2026, 12, 16, 7, 5, 9), "/opt/hq/Quote_board-exe20261216070509.dmp"},
      {"C:\\hq\\", "a.b c..d", Time(999, 1, 2, 3, 4, 5), "C:\\hq\\a-b_c--d09990102030405.dmp"},
      {"", "", Time(2026, 1, 1, 0, 0, 0), "20260101000000.dmp"},
      // 252 characters of folder leave room for 7 of the rest.
      {longFolder, "Quote board.exe", Time(2026, 1, 1, 0, 0, 0), longFolder + "Quote_b"},
  };
  for (const Row& r : rows) {
    char path[MAX_PATH];
    // The returned length is that of the cut name: in the last row 252 + 7 = 259, which leaves one
    // place in the MAX_PATH buffer for the terminating null.
    int n = BuildCrashDumpName(path, r.folder.c_str(), r.app, r.st);
    EXPECT_EQ(std::string(path), r.expected);
    EXPECT_EQ(n, (int)r.expected.size());
    EXPECT_LE(n, MAX_PATH - 1);
  }
}

// The crashing helpers: the handler as start-up installs it, then the fault (through a
// volatile null, which no optimiser can prove null and drop as undefined).
int* volatile g_null = nullptr;
// The DISABLED_ prefix keeps an ordinary run from crashing; HelperProcess passes the flag that
// runs such tests and filters by this exact name.
TEST(CrashChild, DISABLED_NullWrite) {
  InstallCrashHandler("Quote board.exe", FALSE);
  *(volatile int*)g_null = 1;
}

TEST(CrashChild, DISABLED_Abort) {
  InstallCrashHandler("Quote board.exe", FALSE);
  abort();
}

std::vector<fs::path> Dumps(const fs::path& folder) {
  // The prefix is the name given to InstallCrashHandler after its dot and blank are replaced; the
  // 14 digits are the year in four places and five fields of two.
  static const std::regex kName(R"(Quote_board-exe\d{14}\.dmp)");
  std::vector<fs::path> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (std::regex_match(e.path().filename().string(), kName)) found.push_back(e.path());
  return found;
}

// A file that does not exist yet reads as an empty string, so WaitForReporter can poll before the
// log is there.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The reporter runs on after the crashed process: wait for its line.
std::string WaitForReporter(const fs::path& log) {
  // Gives up after 2000 tries of 10 ms, about 20 seconds. The line break marks a finished line, so
  // half-written text is not returned.
  for (int i = 0; i < 2000; ++i) {
    std::string text = Slurp(log);
    if (text.find('\n') != std::string::npos) return text;
    Sleep(10);
  }
  return "";
}

TEST(CrashHandler, ACrashLeavesItsDumpBesideTheProgramStartsTheReporterAndEndsWith128PlusTheSignal) {
  struct Row {
    const char* child;
    // Added to 128 for the expected exit code: 11 gives 139, 6 gives 134.
    int sig;
    const char* code;
    bool reporter;
  } rows[] = {
      {"CrashChild.DISABLED_NullWrite", 11, "code C0000005", true},
      {"CrashChild.DISABLED_Abort", 6, "code 40000015", true},
      {"CrashChild.DISABLED_NullWrite", 11, "code C0000005", false},
      {"CrashChild.DISABLED_Abort", 6, "code 40000015", false},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.child) + (r.reporter ? " with reporter" : " without reporter"));
    // A new number for each row keeps one row's dump and log out of the next row's checks.
    fs::path home = fs::path(kr::test::TestRoot()) / ("crash" + std::to_string(++n));
    fs::create_directories(home);
    if (r.reporter) fs::copy_file(fs::path(KR_QUOTE_STUBS) / "bin" / "Faultpost", home / "Faultpost");

    kr::quote::test::HelperProcess child(r.child, home.string());
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.ExitCode(), (DWORD)(128 + r.sig));

    std::vector<fs::path> dumps = Dumps(home);
    // Must stop the test on failure, as dumps[0] is read next.
    ASSERT_EQ(dumps.size(), 1u);
    std::string dump = Slurp(dumps[0]);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // dump's first line.
    EXPECT_EQ(dump.rfind("KRDUMP 1\n", 0), 0u);
    EXPECT_NE(dump.find(r.code), std::string::npos);
    if (r.reporter)
      EXPECT_EQ(WaitForReporter(home / "stub-calls.log"), "Faultpost [" + dumps[0].string() + "]\n");
    else
      EXPECT_FALSE(fs::exists(home / "stub-calls.log"));
  }
}

}  // namespace
