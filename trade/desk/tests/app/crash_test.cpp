// The crash handler: the dump's name, and helper processes that crash with it installed,
// with and without the crash reporter in their program folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <regex>

#include "app/AppContext.h"
#include "app/CrashDump.h"
#include "dealboard_child.h"

namespace {

namespace fs = std::filesystem;

TEST(CrashDump, TheNameIsTheTitleWithDotsAndBlanksReplacedThenTheTime) {
  SYSTEMTIME st{};
  st.wYear = 2016;
  st.wMonth = 3;
  st.wDay = 5;
  st.wHour = 7;
  st.wMinute = 8;
  st.wSecond = 9;
  char path[MAX_PATH];
  // The result is the path's length: 7 for the folder, 13 for the title, 14 for the time and 4 for
  // the extension make 38.
  EXPECT_EQ(BuildDumpPath(path, "/opt/t/", "Dealboard.exe", st), 38);
  EXPECT_STREQ(path, "/opt/t/Dealboard-exe20160305070809.dmp");
  BuildDumpPath(path, "", "Deal board.exe", st);
  EXPECT_STREQ(path, "Deal_board-exe20160305070809.dmp");
  // The folder alone takes 252 characters, so with the 31 of the name the path would not fit in
  // MAX_PATH.
  const std::string longFolder = "/" + std::string(250, 'f') + "/";
  EXPECT_EQ(BuildDumpPath(path, longFolder.c_str(), "Dealboard.exe", st), MAX_PATH - 1) << "cut at 259";
}

// Volatile keeps the compiler from seeing that the pointer is null and dropping or changing the
// write.
int* volatile g_null = nullptr;
// The DISABLED_ prefix keeps this out of a normal run; RunCrash asks for it by name in a process
// of its own.
TEST(CrashChild, DISABLED_NullWrite) {
  // The dump's name is built from this title, and Dumps looks for the result, Deal_board-exe and
  // 14 digits.
  lstrcpyn(g_szModuleTitle, "Deal board.exe", sizeof g_szModuleTitle);
  InstallCrashHandler(FALSE);
  *(volatile int*)g_null = 1;
}

// This test program again, running the crashing helper on the folder.
int RunCrash(const fs::path& folder) {
  std::vector<std::string> env;
  // An inherited KR_HOME is left out, so the child sees only the one added below.
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("KR_HOME=", 0) != 0) env.push_back(*e);
  env.push_back("KR_HOME=" + folder.string());
  std::vector<char*> envp;
  // The pointers are taken once env is complete, because a growing vector could move its strings.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = kr::test::SelfExecutable();
  std::string a1 = "--gtest_also_run_disabled_tests", a2 = "--gtest_filter=CrashChild.DISABLED_NullWrite";
  char* argv[] = {self.data(), a1.data(), a2.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  // A death by signal is told from an exit code by adding 128, as shells do: SIGSEGV, 11, gives
  // 139.
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

std::vector<std::string> Dumps(const fs::path& folder) {
  static const std::regex kName(R"(Deal_board-exe\d{14}\.dmp)");
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(folder))
    if (std::regex_match(e.path().filename().string(), kName)) found.push_back(e.path().string());
  return found;
}

TEST(CrashDump, ACrashWritesItsDumpStartsTheReporterAndEndsWithTheSignal) {
  dealboard::test::ProgramDir dir("crash_reported");
  dir.AddStub(KR_DEALBOARD_STUBS, "Faultpost");
  EXPECT_EQ(RunCrash(dir.root), 128 + SIGSEGV);
  auto dumps = Dumps(dir.root);
  // Has to stop the test when it fails, since dumps[0] is read next.
  ASSERT_EQ(dumps.size(), 1u);
  // The reporter runs on after the crashed process.
  const std::string expected = "Faultpost [" + dumps[0] + "]\n";
  EXPECT_TRUE(dealboard::test::Eventually([&] { return dir.StubCalls() == expected; })) << dir.StubCalls();

  // A folder without the stub: the dump must be written and the signal must end the process all
  // the same.
  dealboard::test::ProgramDir bare("crash_unreported");
  EXPECT_EQ(RunCrash(bare.root), 128 + SIGSEGV) << "no reporter: the signal's own end";
  EXPECT_EQ(Dumps(bare.root).size(), 1u);
}

}  // namespace
