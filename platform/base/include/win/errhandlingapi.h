// Unhandled exceptions: SetUnhandledExceptionFilter over POSIX signals.
//
// SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT are caught on an alternate signal stack (so
// a stack overflow still reaches the filter) and handed to the filter as the Windows
// exception a program would have seen: the code (table below), the faulting address and,
// for an access violation, whether it was a read or a write and where; the thread's
// registers are in the CONTEXT. What the filter answers decides what follows:
//   EXCEPTION_CONTINUE_SEARCH    the signal's default action is restored and the signal
//                                raised again: the process dies of it (status 128 + n);
//   EXCEPTION_EXECUTE_HANDLER    the process ends at once with exit code 128 + n;
//   EXCEPTION_CONTINUE_EXECUTION the faulting instruction runs again (only sensible when
//                                the filter repaired the cause).
// The alternate stack is set up for the thread that installs the filter and for every
// thread the platform starts afterwards. A filter runs in a signal handler: it may only
// use what is safe there (its own stack, write(2), the calls its documentation allows).
//
//   signal                        code
//   SIGSEGV                       EXCEPTION_ACCESS_VIOLATION
//   SIGBUS (misaligned)           EXCEPTION_DATATYPE_MISALIGNMENT
//   SIGBUS (other)                EXCEPTION_IN_PAGE_ERROR
//   SIGFPE integer divide         EXCEPTION_INT_DIVIDE_BY_ZERO (overflow: _INT_OVERFLOW)
//   SIGFPE floating point         EXCEPTION_FLT_* by si_code
//   SIGILL                        EXCEPTION_ILLEGAL_INSTRUCTION (privileged: _PRIV_INSTRUCTION)
//   SIGABRT                       STATUS_FATAL_APP_EXIT (what abort() raises on Windows)
#pragma once

#include "win/wintypes.h"

#define EXCEPTION_ACCESS_VIOLATION 0xC0000005u
#define EXCEPTION_IN_PAGE_ERROR 0xC0000006u
#define EXCEPTION_DATATYPE_MISALIGNMENT 0x80000002u
#define EXCEPTION_BREAKPOINT 0x80000003u
#define EXCEPTION_ILLEGAL_INSTRUCTION 0xC000001Du
#define EXCEPTION_PRIV_INSTRUCTION 0xC0000096u
#define EXCEPTION_INT_DIVIDE_BY_ZERO 0xC0000094u
#define EXCEPTION_INT_OVERFLOW 0xC0000095u
#define EXCEPTION_FLT_DENORMAL_OPERAND 0xC000008Du
#define EXCEPTION_FLT_DIVIDE_BY_ZERO 0xC000008Eu
#define EXCEPTION_FLT_INEXACT_RESULT 0xC000008Fu
#define EXCEPTION_FLT_INVALID_OPERATION 0xC0000090u
#define EXCEPTION_FLT_OVERFLOW 0xC0000091u
#define EXCEPTION_FLT_STACK_CHECK 0xC0000092u
#define EXCEPTION_FLT_UNDERFLOW 0xC0000093u
#define EXCEPTION_STACK_OVERFLOW 0xC00000FDu
#define EXCEPTION_NONCONTINUABLE_EXCEPTION 0xC0000025u
#define STATUS_FATAL_APP_EXIT 0x40000015u

#define EXCEPTION_NONCONTINUABLE 0x1u
#define EXCEPTION_MAXIMUM_PARAMETERS 15

#define EXCEPTION_EXECUTE_HANDLER 1
#define EXCEPTION_CONTINUE_SEARCH 0
#define EXCEPTION_CONTINUE_EXECUTION (-1)

typedef struct _EXCEPTION_RECORD {
  DWORD ExceptionCode;
  DWORD ExceptionFlags;
  struct _EXCEPTION_RECORD* ExceptionRecord;
  PVOID ExceptionAddress;
  DWORD NumberParameters;
  // Access violation: [0] 0 read, 1 write, 8 execute; [1] the address touched.
  ULONG_PTR ExceptionInformation[EXCEPTION_MAXIMUM_PARAMETERS];
} EXCEPTION_RECORD, *PEXCEPTION_RECORD;

#define CONTEXT_INTEGER 0x00100002u
#define CONTEXT_CONTROL 0x00100001u

// The general registers of the faulting thread (x86-64 names; other machines keep the
// program counter in Rip and the stack pointer in Rsp and leave the rest zero).
typedef struct _CONTEXT {
  DWORD ContextFlags;
  DWORD EFlags;
  DWORD64 Rax, Rcx, Rdx, Rbx, Rsp, Rbp, Rsi, Rdi;
  DWORD64 R8, R9, R10, R11, R12, R13, R14, R15;
  DWORD64 Rip;
} CONTEXT, *PCONTEXT;

typedef struct _EXCEPTION_POINTERS {
  PEXCEPTION_RECORD ExceptionRecord;
  PCONTEXT ContextRecord;
} EXCEPTION_POINTERS, *PEXCEPTION_POINTERS, *LPEXCEPTION_POINTERS;

typedef LONG(WINAPI* PTOP_LEVEL_EXCEPTION_FILTER)(EXCEPTION_POINTERS* ExceptionInfo);
typedef PTOP_LEVEL_EXCEPTION_FILTER LPTOP_LEVEL_EXCEPTION_FILTER;

#define SEM_FAILCRITICALERRORS 0x0001u
#define SEM_NOGPFAULTERRORBOX 0x0002u
#define SEM_NOOPENFILEERRORBOX 0x8000u

extern "C" {
// Installs the filter (NULL removes it and gives the signals back their default action)
// and answers the one installed before.
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER lpTopLevelExceptionFilter);
// Kept for callers; there is no error box to suppress here.
UINT SetErrorMode(UINT uMode);
}

namespace kr {
// The signal behind the exception being filtered on this thread (0 outside a filter).
// Async-signal-safe.
int ExceptionSignal();
// Gives the calling thread an alternate signal stack unless it has one; the platform's
// thread start calls it while a filter is installed.
void EnsureAlternateSignalStack();
}  // namespace kr
