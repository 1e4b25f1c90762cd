// Fatal signals reach the unhandled-exception filter as the Windows exception they stand
// for, and the filter's answer decides how the process ends. Each case crashes a child
// (a death test) and reads what its filter wrote to stderr.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include <windows.h>
#include <dbghelp.h>

#include "kr_test_support.h"

namespace {

// What Reporting returns. Tests assign it in their own body before the death statement, because
// the child runs that body again and must arrive at the same value.
LONG g_answer = EXCEPTION_EXECUTE_HANDLER;
// Filled before the crash, so that Dumping has no path to build while it handles the fault.
char g_dumpPath[512];

// What a filter may do inside a signal handler: format into its own buffer and write.
void Say(const EXCEPTION_POINTERS* ep) {
  // The longest line the format can give is 80 characters (8 hex digits, 10 for the count, 20 for
  // the kind, 11 for the signal, one for rip), so n stays within the buffer.
  char line[128];
  const EXCEPTION_RECORD* r = ep->ExceptionRecord;
  int n = snprintf(line, sizeof line, "code=%08X params=%u kind=%lu sig=%d rip=%d\n", (unsigned)r->ExceptionCode,
                   (unsigned)r->NumberParameters, (unsigned long)r->ExceptionInformation[0], kr::ExceptionSignal(),
                   ep->ContextRecord->Rip != 0);
  if (write(2, line, (size_t)n) < 0) _exit(3);
}

LONG WINAPI Reporting(EXCEPTION_POINTERS* ep) {
  Say(ep);
  return g_answer;
}

// The way the child ends reports whether the dump was written: success gives the exit code 128
// plus the signal, failure lets the signal kill the process, which the test does not accept.
LONG WINAPI Dumping(EXCEPTION_POINTERS* ep) {
  HANDLE h = CreateFile(g_dumpPath, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                        nullptr);
  MINIDUMP_EXCEPTION_INFORMATION info{GetCurrentThreadId(), ep, FALSE};
  BOOL ok = MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), h, MiniDumpNormal, &info, nullptr, nullptr);
  CloseHandle(h);
  return ok ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
}

// The null pointer is read from a volatile: a store through a null the compiler can see is
// undefined, and an optimiser may then drop the call that makes it instead of faulting.
int* volatile g_null = nullptr;
void NullWrite() { *(volatile int*)g_null = 1; }
void NullRead() {
  volatile int v = *(volatile int*)g_null;
  (void)v;
}
void DivideByZero() {
  // Volatile keeps the compiler from seeing the zero and working out or dropping the division.
  volatile int zero = 0;
  volatile int v = 7 / zero;
  (void)v;
}
void Trap() { __builtin_trap(); }
void Abort() { abort(); }
// A read past the end of a mapped, empty file: the kernel has no page to give.
void BusError() {
  std::string path = kr::test::TestRoot() + "/tmp/empty.bin";
  // Opening with w+ truncates the file to length zero. Mapping it still succeeds; the fault comes
  // only when the page is touched.
  FILE* f = fopen(path.c_str(), "w+");
  void* p = mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fileno(f), 0);
  volatile char c = *(volatile char*)p;
  (void)c;
}
volatile bool g_deeper = true;  // keeps the compiler from proving the recursion endless
int Deeper(int n) {
  // Each frame takes at least 512 bytes, so the stack runs out quickly. Adding pad[0] after the
  // call leaves work to do on return, which keeps the recursion from becoming a loop that uses no
  // stack.
  volatile char pad[512];
  pad[0] = (char)n;
  return g_deeper ? Deeper(n + 1) + pad[0] : 0;
}
void Overflow() { Deeper(0); }

// Runs in the child. The filter is installed before the crash, and a crash function that returns
// ends in exit code 0, which none of the tests expects.
void CrashWith(void (*crash)(), LPTOP_LEVEL_EXCEPTION_FILTER filter = Reporting) {
  SetUnhandledExceptionFilter(filter);
  crash();
  _exit(0);
}

class UnhandledException : public testing::Test {
 protected:
  // In this style the child is a fresh run of the test program that repeats the test up to its
  // death statement, instead of a bare fork that carries on from the parent's state.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

struct SignalCase {
  const char* name;
  void (*crash)();
  int sig;
  const char* stderrPattern;
};

// With EXCEPTION_EXECUTE_HANDLER the process exits by itself with a code, such as 128 + 11 = 139
// for SIGSEGV. For access violations, kind is 1 for a write and 0 for a read; the stack overflow
// counts as a write because it is a push or store that runs off the stack.
TEST_F(UnhandledException, EachFatalSignalArrivesAsItsExceptionAndEndsWith128PlusSignal) {
  const SignalCase cases[] = {
      {"null write", NullWrite, SIGSEGV, "code=C0000005 params=2 kind=1 sig=11 rip=1"},
      {"null read", NullRead, SIGSEGV, "code=C0000005 params=2 kind=0 sig=11"},
      {"divide", DivideByZero, SIGFPE, "code=C0000094 params=0 kind=0 sig=8"},
      {"trap", Trap, SIGILL, "code=C000001D params=0 kind=0 sig=4"},
      {"abort", Abort, SIGABRT, "code=40000015 params=0 kind=0 sig=6"},
      {"bus", BusError, SIGBUS, "code=C0000006 params=2 kind=0 sig=7"},
      {"stack overflow", Overflow, SIGSEGV, "code=C0000005 params=2 kind=1 sig=11"},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    g_answer = EXCEPTION_EXECUTE_HANDLER;
    EXPECT_EXIT(CrashWith(c.crash), testing::ExitedWithCode(128 + c.sig), c.stderrPattern);
  }
}

// Here the parent must see a death by signal, not an exit code, although the filter ran first and
// wrote its line.
TEST_F(UnhandledException, ContinueSearchDiesOfTheSignalItself) {
  for (auto [crash, sig] : {std::pair<void (*)(), int>{NullWrite, SIGSEGV}, {Abort, SIGABRT}}) {
    g_answer = EXCEPTION_CONTINUE_SEARCH;
    EXPECT_EXIT(CrashWith(crash), testing::KilledBySignal(sig), "code=");
  }
}

// A fault repaired by the filter: the instruction runs again and the program goes on.
void* g_guarded;
// Element 1 of the exception information is the faulting address. Only a fault at the guarded page
// is repaired; any other is passed on, since running an unrepaired instruction again would fault
// without end.
LONG WINAPI Repairing(EXCEPTION_POINTERS* ep) {
  if ((void*)ep->ExceptionRecord->ExceptionInformation[1] != g_guarded) return EXCEPTION_CONTINUE_SEARCH;
  mprotect(g_guarded, 4096, PROT_READ | PROT_WRITE);
  return EXCEPTION_CONTINUE_EXECUTION;
}
void WriteGuarded() {
  // The page starts with no access, so the store below faults once, and g_guarded is already set
  // when the filter compares against it.
  g_guarded = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *(volatile int*)g_guarded = 42;
  if (*(volatile int*)g_guarded == 42) {
    if (write(2, "went on\n", 8) < 0) _exit(3);
    // 5 sets this path apart from the 0 that CrashWith gives when the crash function simply
    // returns.
    _exit(5);
  }
}

TEST_F(UnhandledException, ContinueExecutionRunsTheRepairedInstructionAgain) {
  EXPECT_EXIT(CrashWith(WriteGuarded, Repairing), testing::ExitedWithCode(5), "went on");
}

DWORD WINAPI OverflowThread(LPVOID) {
  Overflow();
  return 0;
}
void OverflowInAThread() {
  HANDLE h = CreateThread(nullptr, 0, OverflowThread, nullptr, 0, nullptr);
  WaitForSingleObject(h, INFINITE);
}

// A handler cannot run on a stack that is used up, and an alternate signal stack belongs to one
// thread. The overflow therefore happens in a thread created after the filter was installed.
TEST_F(UnhandledException, AThreadStartedAfterwardsHasItsOwnSignalStack) {
  g_answer = EXCEPTION_EXECUTE_HANDLER;
  EXPECT_EXIT(CrashWith(OverflowInAThread), testing::ExitedWithCode(128 + SIGSEGV), "code=C0000005");
}

TEST_F(UnhandledException, RemovingTheFilterGivesTheSignalsBack) {
  auto crash = [] {
    SetUnhandledExceptionFilter(Reporting);
    EXPECT_EQ(SetUnhandledExceptionFilter(nullptr), Reporting);
    NullWrite();
  };
  // The pattern matches only empty output, so Reporting must not have written its line.
  EXPECT_EXIT(crash(), testing::KilledBySignal(SIGSEGV), "^$");
}

std::string ReadAll(const std::string& path) {
  std::ifstream f(path);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The child writes the file and the parent reads it after the child has ended. The parameters line
// expected for NullWrite is 1 for a write, then 0 for the null address.
TEST_F(UnhandledException, TheDumpWrittenInTheFilterHoldsTheFaultTheRegistersTheStackAndTheMap) {
  std::string path = kr::test::TestRoot() + "/tmp/fault.dmp";
  snprintf(g_dumpPath, sizeof g_dumpPath, "%s", path.c_str());
  EXPECT_EXIT(CrashWith(NullWrite, Dumping), testing::ExitedWithCode(128 + SIGSEGV), "");
  std::string dump = ReadAll(path);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(dump.rfind("KRDUMP 1\nprocess ", 0), 0u) << dump.substr(0, 200);
  for (const char* part : {"\ncode C0000005\n", "\nparameters 0000000000000001 0000000000000000\n", "\nsignal 11\n",
                           "\nregisters rip=", " rsp=", " eflags=", "\nbacktrace ", "\nmaps\n", "libplatform_base.so",
                           "[stack]"})
    EXPECT_NE(dump.find(part), std::string::npos) << part;
  // The closing mark shows that the dump was written through to its end.
  EXPECT_EQ(dump.substr(dump.size() - 4), "end\n");
}

TEST(MiniDump, IsFoundInDbghelpAndRefusesOtherProcessesAndReadOnlyFiles) {
  HMODULE dbghelp = LoadLibrary("DBGHELP.DLL");
  ASSERT_NE(dbghelp, nullptr);
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(dbghelp, "MiniDumpWriteDump")),
            reinterpret_cast<void*>(&MiniDumpWriteDump));

  std::string path = kr::test::TestRoot() + "/tmp/plain.dmp";
  HANDLE w = CreateFile(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  // A process id that differs from the caller's own is refused even though the process handle is
  // right.
  EXPECT_FALSE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId() + 1, w, MiniDumpNormal, nullptr, nullptr,
                                 nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
  // Outside a filter there is no fault to tell: the dump starts with the thread.
  EXPECT_TRUE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), w, MiniDumpNormal, nullptr, nullptr,
                                nullptr));
  CloseHandle(w);
  std::string dump = ReadAll(path);
  EXPECT_NE(dump.find("\nthread "), std::string::npos);
  EXPECT_EQ(dump.find("\ncode "), std::string::npos);

  HANDLE r = CreateFile(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(MiniDumpWriteDump(GetCurrentProcess(), GetCurrentProcessId(), r, MiniDumpNormal, nullptr, nullptr,
                                 nullptr));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_HANDLE);
  CloseHandle(r);
  FreeLibrary(dbghelp);
}

TEST(DosDevices, ThereAreNoneAndImageNamesAreTheProgramPath) {
  char buf[16] = "x";
  EXPECT_EQ(QueryDosDevice("C:", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  // An empty list of names is two terminators, hence 2; the OR below is zero only if both bytes
  // are, and buf began with an x.
  EXPECT_EQ(QueryDosDevice(nullptr, buf, sizeof buf), 2u);
  EXPECT_EQ(buf[0] | buf[1], 0);

  char image[MAX_PATH], own[MAX_PATH];
  HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
  ASSERT_GT(GetProcessImageFileName(self, image, sizeof image), 0u);
  GetModuleFileName(nullptr, own, sizeof own);
  EXPECT_STREQ(image, own);
  // Four bytes cannot hold the path, and the call answers 0 rather than a shortened name.
  EXPECT_EQ(GetProcessImageFileName(self, image, 4), 0u);
  CloseHandle(self);
}

}  // namespace
