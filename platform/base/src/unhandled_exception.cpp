// Unhandled exceptions over POSIX signals: the fatal signals become the exception record
// and registers a Windows filter expects, and the filter's answer decides the ending.
#include <execinfo.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include <windows.h>

namespace {

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

std::atomic<LPTOP_LEVEL_EXCEPTION_FILTER> g_filter{nullptr};
struct sigaction g_before[kSignalCount];  // what the signals did before the first filter
bool g_saved = false;                      // UI-thread state, changed only by the setter
volatile sig_atomic_t g_signal = 0;        // the signal being filtered

// Large enough for a filter that formats a file name, writes a dump and starts a program
// (the spawn and the unwinder both run on it).
constexpr size_t kAltStackSize = 256 * 1024;

struct AltStack {
  void* base = nullptr;
  ~AltStack() {
    if (!base) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    munmap(base, kAltStackSize);
  }
};
thread_local AltStack t_altStack;

DWORD CodeOf(int sig, int code) {
  switch (sig) {
    case SIGSEGV: return EXCEPTION_ACCESS_VIOLATION;
    case SIGBUS: return code == BUS_ADRALN ? EXCEPTION_DATATYPE_MISALIGNMENT : EXCEPTION_IN_PAGE_ERROR;
    case SIGILL: return code == ILL_PRVOPC || code == ILL_PRVREG ? EXCEPTION_PRIV_INSTRUCTION : EXCEPTION_ILLEGAL_INSTRUCTION;
    case SIGFPE:
      switch (code) {
        case FPE_INTDIV: return EXCEPTION_INT_DIVIDE_BY_ZERO;
        case FPE_INTOVF: return EXCEPTION_INT_OVERFLOW;
        case FPE_FLTDIV: return EXCEPTION_FLT_DIVIDE_BY_ZERO;
        case FPE_FLTOVF: return EXCEPTION_FLT_OVERFLOW;
        case FPE_FLTUND: return EXCEPTION_FLT_UNDERFLOW;
        case FPE_FLTRES: return EXCEPTION_FLT_INEXACT_RESULT;
        case FPE_FLTSUB: return EXCEPTION_FLT_STACK_CHECK;
        default: return EXCEPTION_FLT_INVALID_OPERATION;
      }
    default: return STATUS_FATAL_APP_EXIT;
  }
}

void FillContext(const ucontext_t* uc, CONTEXT* ctx) {
  ctx->ContextFlags = CONTEXT_INTEGER | CONTEXT_CONTROL;
#if defined(__x86_64__)
  const greg_t* g = uc->uc_mcontext.gregs;
  ctx->Rax = (DWORD64)g[REG_RAX];
  ctx->Rcx = (DWORD64)g[REG_RCX];
  ctx->Rdx = (DWORD64)g[REG_RDX];
  ctx->Rbx = (DWORD64)g[REG_RBX];
  ctx->Rsp = (DWORD64)g[REG_RSP];
  ctx->Rbp = (DWORD64)g[REG_RBP];
  ctx->Rsi = (DWORD64)g[REG_RSI];
  ctx->Rdi = (DWORD64)g[REG_RDI];
  ctx->R8 = (DWORD64)g[REG_R8];
  ctx->R9 = (DWORD64)g[REG_R9];
  ctx->R10 = (DWORD64)g[REG_R10];
  ctx->R11 = (DWORD64)g[REG_R11];
  ctx->R12 = (DWORD64)g[REG_R12];
  ctx->R13 = (DWORD64)g[REG_R13];
  ctx->R14 = (DWORD64)g[REG_R14];
  ctx->R15 = (DWORD64)g[REG_R15];
  ctx->Rip = (DWORD64)g[REG_RIP];
  ctx->EFlags = (DWORD)g[REG_EFL];
#elif defined(__aarch64__)
  ctx->Rsp = (DWORD64)uc->uc_mcontext.sp;
  ctx->Rip = (DWORD64)uc->uc_mcontext.pc;
#else
  (void)uc;
#endif
}

// 0 read, 1 write: the page-fault error code of the x86-64 kernel says which.
ULONG_PTR AccessKind(const ucontext_t* uc) {
#if defined(__x86_64__)
  return (uc->uc_mcontext.gregs[REG_ERR] & 2) ? 1 : 0;
#else
  (void)uc;
  return 0;
#endif
}

void Raise(int sig) {
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Blocked while the handler runs: it arrives on return. A hardware fault would also
  // come back by itself when the instruction runs again; this covers raised signals.
  raise(sig);
}

void OnFatalSignal(int sig, siginfo_t* si, void* raw) {
  auto* uc = static_cast<ucontext_t*>(raw);
  LPTOP_LEVEL_EXCEPTION_FILTER filter = g_filter.load();
  if (!filter) {
    Raise(sig);
    return;
  }
  EXCEPTION_RECORD rec;
  std::memset(&rec, 0, sizeof rec);
  CONTEXT ctx;
  std::memset(&ctx, 0, sizeof ctx);
  FillContext(uc, &ctx);
  rec.ExceptionCode = CodeOf(sig, si->si_code);
  rec.ExceptionFlags = sig == SIGABRT ? EXCEPTION_NONCONTINUABLE : 0;
  rec.ExceptionAddress = (PVOID)(ULONG_PTR)ctx.Rip;
  if (sig == SIGSEGV || sig == SIGBUS) {
    rec.NumberParameters = 2;
    rec.ExceptionInformation[0] = sig == SIGSEGV ? AccessKind(uc) : 0;
    rec.ExceptionInformation[1] = (ULONG_PTR)si->si_addr;
  }
  EXCEPTION_POINTERS ptrs{&rec, &ctx};
  g_signal = sig;
  LONG answer = filter(&ptrs);
  g_signal = 0;
  if (answer == EXCEPTION_CONTINUE_EXECUTION && sig != SIGABRT) return;
  if (answer == EXCEPTION_EXECUTE_HANDLER) _exit(128 + sig);
  Raise(sig);
}

void InstallHandlers() {
  struct sigaction sa {};
  sa.sa_sigaction = OnFatalSignal;
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&sa.sa_mask);
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &sa, g_saved ? nullptr : &g_before[i]);
  g_saved = true;
}

void RestoreHandlers() {
  if (!g_saved) return;
  for (int i = 0; i < kSignalCount; ++i) sigaction(kSignals[i], &g_before[i], nullptr);
}

}  // namespace

namespace kr {

int ExceptionSignal() { return g_signal; }

void EnsureAlternateSignalStack() {
  if (!g_filter.load() || t_altStack.base) return;
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE)) return;  // the thread has its own
  void* base = mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return;
  stack_t ss{};
  ss.ss_sp = base;
  ss.ss_size = kAltStackSize;
  if (sigaltstack(&ss, nullptr) != 0) {
    munmap(base, kAltStackSize);
    return;
  }
  t_altStack.base = base;
}

}  // namespace kr

extern "C" {

LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpFilter) {
  if (lpFilter) {
    // The unwinder loads itself on its first use, which may allocate: do that now, not in
    // the handler.
    void* frames[4];
    backtrace(frames, 4);
  }
  LPTOP_LEVEL_EXCEPTION_FILTER before = g_filter.exchange(lpFilter);
  if (lpFilter) {
    kr::EnsureAlternateSignalStack();
    if (!before) InstallHandlers();
  } else if (before) {
    RestoreHandlers();
  }
  return before;
}

UINT SetErrorMode(UINT uMode) {
  static std::atomic<UINT> mode{0};
  return mode.exchange(uMode);
}

}  // extern "C"
