#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "kr/paths.h"
#include "kr_test_support.h"
#include "windows.h"

namespace fs = std::filesystem;

namespace {

std::string HelperDir() { return fs::path(kr::test::SelfExecutable()).parent_path().string() + "/"; }

// A file that cannot be opened gives an empty list, so a helper that wrote nothing shows up as a
// wrong line count.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream f(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(f, l);) lines.push_back(l);
  return lines;
}

// Waits up to a minute for the process to end and returns its exit code; the handle stays open and
// the caller closes it. The checks are EXPECT because the fatal ASSERT forms cannot be used in a
// function that returns a value.
DWORD WaitExit(HANDLE h) {
  EXPECT_EQ(WaitForSingleObject(h, 60000), WAIT_OBJECT_0);
  DWORD code = 12345;
  EXPECT_TRUE(GetExitCodeProcess(h, &code));
  return code;
}

}  // namespace

TEST(CommandLines, WindowsQuotingRules) {
  // Backslashes are special only before a quote. Three and a quote give one backslash and a
  // literal quote; two and a quote give one backslash, and the quote then opens or closes quoting.
  // A doubled quote inside quotes is one literal quote.
  struct Case {
    const char* line;
    std::vector<std::string> args;
  } cases[] = {
      {"prog a  b", {"prog", "a", "b"}},
      {"  \"C:\\Program Files\\x.exe\" \"a b\" c", {"C:\\Program Files\\x.exe", "a b", "c"}},
      {"p a\\\\\\\"b", {"p", "a\\\"b"}},       // 2n+1 backslashes and a quote
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},    // 2n backslashes and a quote
      {"p a\\\\b c\\", {"p", "a\\\\b", "c\\"}},  // backslashes before other text are plain
      {"p \"a\"\"b\" \"\"", {"p", "a\"b", ""}},
      {"p\\\"q r", {"p\\\"q", "r"}},  // an unquoted program name ends only at a blank
      {"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> got;
    kr::SplitCommandLine(c.line, &got);
    EXPECT_EQ(got, c.args) << c.line;
  }
  // Joining and splitting must be inverses, also for an empty argument, a trailing backslash and a
  // backslash before a quote. The program name comes first because it is split by its own rule, in
  // which backslashes do not escape.
  std::vector<std::string> tricky = {"/opt/my prog", "", "a b", "q\"uote", "tail\\", "x\\\"y", "$HOME;ls"};
  std::vector<std::string> back;
  kr::SplitCommandLine(kr::JoinCommandLine(tricky).c_str(), &back);
  EXPECT_EQ(back, tricky);
}

TEST(Processes, CreateWaitAndExitCode) {
  std::string out = kr::test::TestRoot() + "/args.txt";
  std::string work = kr::test::TestRoot() + "/work dir";
  fs::create_directories(work);
  // The Windows name with ".exe" finds the program without it; arguments arrive whole.
  std::string cl = "\"" + HelperDir() + "kr_proc_helper.exe\" \"" + out + "\" 7 \"two words\" $HOME;x 'q' a\\\"b";
  PROCESS_INFORMATION pi{};
  // CreateProcess takes the command line as a writable buffer, hence data() and not c_str().
  ASSERT_TRUE(CreateProcess(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, work.c_str(), nullptr, &pi))
      << GetLastError();
  EXPECT_NE(pi.dwProcessId, 0u);
  EXPECT_EQ(WaitExit(pi.hProcess), 7u);
  // The thread handle must be signalled too once the process has ended, so no waiting time is
  // given.
  EXPECT_EQ(WaitForSingleObject(pi.hThread, 0), WAIT_OBJECT_0);
  auto lines = ReadLines(out);
  // Eight lines: the working folder, then seven arguments counting the program name. Skipping
  // three passes over the folder, the program and the output path, which leaves the arguments from
  // "7" on.
  ASSERT_EQ(lines.size(), 8u);
  // getcwd reports the folder with links resolved, so the expected path is resolved as well.
  EXPECT_EQ(fs::path(lines[0]), fs::canonical(work));
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.end()),
            (std::vector<std::string>{"7", "two words", "$HOME;x", "'q'", "a\"b"}));
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  // Exit code 0 after a while, the program given separately from the command line.
  std::string app = HelperDir() + "kr_proc_helper";
  // Here "helper" only fills the place of the program name; "-" tells the helper to write no file
  // and 0 is its exit code.
  std::string cl2 = "helper - 0";
  ASSERT_TRUE(CreateProcess(app.c_str(), cl2.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(WaitExit(pi.hProcess), 0u);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
}

TEST(Processes, StartFailures) {
  PROCESS_INFORMATION pi{};
  std::string missing = "no_such_program.exe a b";
  EXPECT_FALSE(CreateProcess(nullptr, missing.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);

  // The program itself is good, so the error must come from the missing working folder.
  std::string cl = "\"" + HelperDir() + "kr_proc_helper\" - 0";
  EXPECT_FALSE(CreateProcess(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, "/no/such/folder", nullptr, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DIRECTORY);

  std::string text = kr::test::TestRoot() + "/plain.txt";
  // The file exists but is no executable, which must be told apart from a file that is not found.
  std::ofstream(text) << "not a program";
  std::string cl3 = "\"" + text + "\"";
  EXPECT_FALSE(CreateProcess(nullptr, cl3.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BAD_EXE_FORMAT);
}

TEST(Processes, TerminateAndOpenByIdAndModuleNames) {
  // The helper sleeps for a minute, long enough to be seen running and then ended from here.
  std::string cl = "\"" + HelperDir() + "kr_proc_helper\" - sleep";
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcess(nullptr, cl.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &pi));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, STILL_ACTIVE);
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_TIMEOUT);

  // A second handle to the same process: it is ended through this one, and the exit code 9 is read
  // through the first.
  HANDLE opened = OpenProcess(PROCESS_ALL_ACCESS, FALSE, pi.dwProcessId);
  ASSERT_NE(opened, nullptr);
  char path[MAX_PATH] = {};
  // The child inherited KR_HOME, so its own GetModuleFileName names that folder.
  ASSERT_GT(GetModuleFileNameExA(opened, nullptr, path, MAX_PATH), 0u);
  EXPECT_EQ(std::string(path), kr::ProgramFolder() + "kr_proc_helper");
  char base[MAX_PATH] = {};
  GetModuleBaseNameA(opened, nullptr, base, MAX_PATH);
  EXPECT_STREQ(base, "kr_proc_helper");

  EXPECT_TRUE(TerminateProcess(opened, 9));
  EXPECT_EQ(WaitExit(pi.hProcess), 9u);
  EXPECT_FALSE(TerminateProcess(pi.hProcess, 1));  // already gone
  CloseHandle(opened);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);

  // Linux process ids do not go above 4194304, so no process can have this one.
  EXPECT_EQ(OpenProcess(PROCESS_ALL_ACCESS, FALSE, 0x7FFFFFF0), nullptr);
}

TEST(Processes, ListContainsThisProcess) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  ASSERT_NE(snap, INVALID_HANDLE_VALUE);
  PROCESSENTRY32 pe{};
  // The caller must state the structure's size before the first call; the size of 8 further down
  // is refused.
  pe.dwSize = sizeof pe;
  bool found = false;
  std::string self = fs::path(kr::test::SelfExecutable()).filename().string();
  // The loop does not stop at the match, because the check for ERROR_NO_MORE_FILES needs the list
  // read to its end.
  for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe))
    if (pe.th32ProcessID == GetCurrentProcessId()) {
      found = true;
      EXPECT_EQ(std::string(pe.szExeFile), self);
      EXPECT_EQ(pe.th32ParentProcessID, (DWORD)getppid());
    }
  EXPECT_TRUE(found);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NO_MORE_FILES);
  pe.dwSize = 8;
  EXPECT_FALSE(Process32First(snap, &pe));
  CloseHandle(snap);

  std::vector<DWORD> ids(65536);
  DWORD needed = 0;
  ASSERT_TRUE(EnumProcesses(ids.data(), (DWORD)(ids.size() * sizeof(DWORD)), &needed));
  // The count comes back in bytes, so it is divided by the size of one id before the list is cut
  // to what was filled.
  ids.resize(needed / sizeof(DWORD));
  EXPECT_NE(std::find(ids.begin(), ids.end(), GetCurrentProcessId()), ids.end());
  HMODULE mod = nullptr;
  // There is room for one module only, and that first one must be the program itself, as the path
  // comparison below shows.
  ASSERT_TRUE(EnumProcessModules(GetCurrentProcess(), &mod, sizeof mod, &needed));
  char path[MAX_PATH];
  GetModuleFileNameExA(GetCurrentProcess(), mod, path, MAX_PATH);
  char own[MAX_PATH];
  GetModuleFileName(nullptr, own, MAX_PATH);
  EXPECT_STREQ(path, own);
}

// Processes that end while the list is read are left out; the snapshot calls never throw.
TEST(Processes, ListSurvivesProcessesEndingWhileItIsRead) {
  // Counts the threads still at work. Each of the four starts and reaps 40 processes that end at
  // once, 160 in all, while the main thread keeps taking snapshots.
  std::atomic<int> running{4};
  std::vector<std::thread> churn;
  for (int t = 0; t < 4; ++t)
    churn.emplace_back([&] {
      for (int i = 0; i < 40; ++i) {
        pid_t p = fork();
        // After a fork in a threaded program the child may only make async-signal-safe calls, so
        // it leaves through _exit.
        if (p == 0) _exit(0);
        // A failed fork gives -1, and waitpid(-1) would reap any child, also one another thread is
        // waiting for.
        if (p > 0) waitpid(p, nullptr, 0);
      }
      --running;
    });
  int snapshots = 0;
  // The body runs before the test of the counter, so at least one snapshot is taken even when the
  // threads finish first.
  do {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snap, INVALID_HANDLE_VALUE);
    PROCESSENTRY32 pe{};
    pe.dwSize = sizeof pe;
    bool self = false;
    for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe)) {
      EXPECT_NE(pe.szExeFile[0], '\0');
      self = self || pe.th32ProcessID == GetCurrentProcessId();
    }
    CloseHandle(snap);
    EXPECT_TRUE(self);
    std::vector<DWORD> ids(65536);
    DWORD needed = 0;
    EXPECT_TRUE(EnumProcesses(ids.data(), (DWORD)(ids.size() * sizeof(DWORD)), &needed));
    ++snapshots;
  } while (running > 0);
  for (auto& t : churn) t.join();
  EXPECT_GT(snapshots, 0);
}

TEST(Shell, ProgramsAndUrlsRunWithoutAShell) {
  std::string out = kr::test::TestRoot() + "/shell.txt";
  SHELLEXECUTEINFOA sei{};
  sei.cbSize = sizeof sei;
  // This flag asks for the process handle back; without it there would be nothing to wait on.
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  std::string prog = HelperDir() + "kr_proc_helper.exe";
  std::string params = "\"" + out + "\" 3 \"a b\"";
  sei.lpFile = prog.c_str();
  sei.lpParameters = params.c_str();
  ASSERT_TRUE(ShellExecuteEx(&sei));
  // By the Windows convention a value above 32 means success, and smaller ones are error codes.
  EXPECT_GT((INT_PTR)sei.hInstApp, 32);
  ASSERT_NE(sei.hProcess, nullptr);
  EXPECT_EQ(WaitExit(sei.hProcess), 3u);
  CloseHandle(sei.hProcess);
  auto lines = ReadLines(out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[4], "a b");

  // URLs and documents go to xdg-open as one argument; a stand-in records what it got.
  std::string bin = kr::test::TestRoot() + "/bin";
  fs::create_directories(bin);
  std::string got = kr::test::TestRoot() + "/opened.txt";
  {
    // The block closes the stream before the script is run: its text must be on disk, and Linux
    // refuses to execute a file still open for writing.
    std::ofstream s(bin + "/xdg-open");
    // Each argument goes on a line of its own, so a URL split into pieces would give more than one
    // line.
    s << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << got << "'; done\n";
  }
  chmod((bin + "/xdg-open").c_str(), 0755);
  setenv("PATH", (bin + ":" + getenv("PATH")).c_str(), 1);
  // The blank, the semicolon, the ampersand and the $( ) would all be acted on by a shell;
  // arriving unchanged as one argument shows that none was involved.
  std::string url = "http://example.invalid/q?a=1&b=$(touch pwned);rm x";
  SHELLEXECUTEINFOA u{};
  u.cbSize = sizeof u;
  u.fMask = SEE_MASK_NOCLOSEPROCESS;
  u.lpVerb = "open";
  u.lpFile = url.c_str();
  ASSERT_TRUE(ShellExecuteEx(&u));
  EXPECT_EQ(WaitExit(u.hProcess), 0u);
  CloseHandle(u.hProcess);
  EXPECT_EQ(ReadLines(got), std::vector<std::string>{url});

  EXPECT_EQ((INT_PTR)ShellExecute(nullptr, nullptr, "no_such_file.txt", nullptr, nullptr, 1), SE_ERR_FNF);
  EXPECT_EQ((INT_PTR)ShellExecute(nullptr, "print", prog.c_str(), nullptr, nullptr, 1), SE_ERR_NOASSOC);
  EXPECT_EQ((INT_PTR)ShellExecute(nullptr, nullptr, prog.c_str(), nullptr, "/no/such/dir", 1), SE_ERR_PNF);
}

// "calc.exe" opens the desktop's calculator; without one the answer is an error code.
TEST(Shell, CalculatorIsTheDesktops) {
  // Copied into a string because the setenv calls below may invalidate the pointer getenv
  // returned.
  const std::string saved = getenv("PATH") ? getenv("PATH") : "";
  const std::string with = kr::test::TestRoot() + "/calc_bin", without = kr::test::TestRoot() + "/no_calc_bin";
  fs::create_directories(with);
  fs::create_directories(without);
  const std::string got = kr::test::TestRoot() + "/calc.txt";
  {
    std::ofstream s(with + "/kcalc");
    s << "#!/bin/sh\necho started >> '" << got << "'\n";
  }
  chmod((with + "/kcalc").c_str(), 0755);
  // A command-line "calc" on the way is not the calculator.
  {
    std::ofstream s(without + "/calc");
    s << "#!/bin/sh\necho wrong >> '" << got << "'\n";
  }
  chmod((without + "/calc").c_str(), 0755);

  // The folder with the command-line "calc" comes first, so the search has to pass it by to reach
  // kcalc.
  setenv("PATH", (without + ":" + with).c_str(), 1);
  SHELLEXECUTEINFOA sei{};
  sei.cbSize = sizeof sei;
  sei.fMask = SEE_MASK_NOCLOSEPROCESS;
  sei.lpVerb = "open";
  sei.lpFile = "calc.exe";
  EXPECT_TRUE(ShellExecuteEx(&sei));
  EXPECT_GT((INT_PTR)sei.hInstApp, 32);
  if (sei.hProcess) {
    EXPECT_EQ(WaitExit(sei.hProcess), 0u);
    CloseHandle(sei.hProcess);
  }
  EXPECT_EQ(ReadLines(got), std::vector<std::string>{"started"});

  // Now only the command-line "calc" can be found, and the answer must still be an error.
  setenv("PATH", without.c_str(), 1);
  EXPECT_LT((INT_PTR)ShellExecute(nullptr, "open", "calc.exe", nullptr, nullptr, SW_SHOWNORMAL), 32);
  setenv("PATH", saved.c_str(), 1);
  // Had "calc" been run, it would have added "wrong" to the same file; the single line is from the
  // first half.
  EXPECT_EQ(ReadLines(got), std::vector<std::string>{"started"});
}
