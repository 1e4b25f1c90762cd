// MiniDumpWriteDump: a text dump of the current process that an exception filter can
// write from inside a signal handler. Once the file is known every call here is
// async-signal-safe: numbers are formatted by hand into stack buffers, and only write,
// open, read, close, getpid, gettid, backtrace (its unwinder loaded beforehand by
// SetUnhandledExceptionFilter) and backtrace_symbols_fd (which does not allocate) run.
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <windows.h>
#include <dbghelp.h>

#include "file_internal.h"

namespace {

constexpr int kMaxFrames = 64;

// Unbuffered writer whose first failed write sticks: ok_ turns false and later output is dropped,
// so calls can be chained and the result checked once at the end. It does not own fd_.
class Out {
 public:
  explicit Out(int fd) : fd_(fd) {}
  bool ok() const { return ok_; }

  Out& Text(const char* s) { return Bytes(s, std::strlen(s)); }
  Out& Bytes(const char* s, size_t n) {
    // write may take only part of the bytes, so the loop moves on by what was accepted. An
    // interrupted write is retried, while a return of 0 counts as failure, or the loop could spin
    // forever.
    while (ok_ && n > 0) {
      ssize_t w = write(fd_, s, n);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok_ = false;
        break;
      }
      s += w;
      n -= (size_t)w;
    }
    return *this;
  }
  // Upper-case hexadecimal, at least `width` digits, without a prefix.
  Out& Hex(unsigned long long v, int width = 1) {
    // Digits come out lowest first and are then reversed: 0x1F with width 4 is collected as F100
    // and written as 001F. The do loop gives zero one digit.
    char buf[20];
    int n = 0;
    do {
      buf[n++] = "0123456789ABCDEF"[v & 15];
      v >>= 4;
    } while (v && n < 16);
    while (n < width && n < 16) buf[n++] = '0';
    char rev[20];
    for (int i = 0; i < n; ++i) rev[i] = buf[n - 1 - i];
    return Bytes(rev, (size_t)n);
  }
  Out& Dec(unsigned long long v) {
    // The largest 64-bit value has 20 decimal digits, so 24 bytes are enough without a terminator.
    char buf[24];
    int n = 0;
    do {
      buf[n++] = (char)('0' + v % 10);
      v /= 10;
    } while (v);
    char rev[24];
    for (int i = 0; i < n; ++i) rev[i] = buf[n - 1 - i];
    return Bytes(rev, (size_t)n);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
  bool ok_ = true;
};

void Register(Out& out, const char* name, DWORD64 v) { out.Text(" ").Text(name).Text("=").Hex(v, 16); }

// Best effort: if the maps cannot be opened or read, the section stays empty or short and the dump
// does not fail for it.
void CopyMaps(Out& out) {
  int fd = open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  char buf[4096];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.Bytes(buf, (size_t)n);
  }
  close(fd);
}

// Accepts what GetCurrentProcess returns or another handle whose process id is ours; the separate
// pid argument must match as well.
bool IsCurrentProcess(HANDLE hProcess, DWORD pid) {
  bool handleOk = hProcess == GetCurrentProcess() || GetProcessId(hProcess) == (DWORD)getpid();
  return handleOk && pid == (DWORD)getpid();
}

}  // namespace

extern "C" BOOL MiniDumpWriteDump(HANDLE hProcess, DWORD ProcessId, HANDLE hFile, MINIDUMP_TYPE,
                                  PMINIDUMP_EXCEPTION_INFORMATION ExceptionParam, PMINIDUMP_USER_STREAM_INFORMATION,
                                  PMINIDUMP_CALLBACK_INFORMATION) {
  if (!IsCurrentProcess(hProcess, ProcessId)) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
  }
  // The descriptor is borrowed from hFile and is not closed here.
  int fd = kr::detail::WritableFileDescriptor(hFile);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Exception details are optional: without them the code and register sections are left out and
  // the rest is still written.
  const EXCEPTION_POINTERS* ep = ExceptionParam ? ExceptionParam->ExceptionPointers : nullptr;
  Out out(fd);
  out.Text("KRDUMP 1\n");
  out.Text("process ").Dec((unsigned)getpid()).Text("\n");
  // Two numbers: the thread id from the exception information, or the calling thread's without it,
  // then the kernel's id of the thread writing the dump.
  out.Text("thread ").Dec(ExceptionParam ? ExceptionParam->ThreadId : GetCurrentThreadId());
  out.Text(" ").Dec((unsigned long long)syscall(SYS_gettid)).Text("\n");
  if (ep && ep->ExceptionRecord) {
    const EXCEPTION_RECORD* rec = ep->ExceptionRecord;
    out.Text("code ").Hex(rec->ExceptionCode, 8).Text("\n");
    out.Text("address ").Hex((ULONG_PTR)rec->ExceptionAddress, 16).Text("\n");
    out.Text("flags ").Hex(rec->ExceptionFlags, 8).Text("\n");
    out.Text("parameters");
    // The cap keeps a record with too large a count from reading past the end of
    // ExceptionInformation.
    for (DWORD i = 0; i < rec->NumberParameters && i < EXCEPTION_MAXIMUM_PARAMETERS; ++i)
      out.Text(" ").Hex(rec->ExceptionInformation[i], 16);
    out.Text("\n");
    out.Text("signal ").Dec((unsigned)kr::ExceptionSignal()).Text("\n");
  }
  if (ep && ep->ContextRecord) {
    const CONTEXT* c = ep->ContextRecord;
    out.Text("registers");
    Register(out, "rip", c->Rip);
    Register(out, "rsp", c->Rsp);
    Register(out, "rbp", c->Rbp);
    Register(out, "rax", c->Rax);
    Register(out, "rbx", c->Rbx);
    Register(out, "rcx", c->Rcx);
    Register(out, "rdx", c->Rdx);
    Register(out, "rsi", c->Rsi);
    Register(out, "rdi", c->Rdi);
    Register(out, "r8", c->R8);
    Register(out, "r9", c->R9);
    Register(out, "r10", c->R10);
    Register(out, "r11", c->R11);
    Register(out, "r12", c->R12);
    Register(out, "r13", c->R13);
    Register(out, "r14", c->R14);
    Register(out, "r15", c->R15);
    out.Text(" eflags=").Hex(c->EFlags, 8).Text("\n");
  }
  // The stack as unwound from here: through the signal frame into the faulting code.
  void* frames[kMaxFrames];
  int n = backtrace(frames, kMaxFrames);
  out.Text("backtrace ").Dec((unsigned)(n > 0 ? n : 0)).Text("\n");
  // Writes to fd directly, past Out; Out holds nothing back, so the lines still land in order.
  if (out.ok() && n > 0) backtrace_symbols_fd(frames, n, fd);
  out.Text("maps\n");
  CopyMaps(out);
  out.Text("end\n");
  if (!out.ok()) {
    SetLastError(ERROR_WRITE_FAULT);
    return FALSE;
  }
  return TRUE;
}
