// Unhandled exceptions over POSIX signals.
#include <windows.h>

extern "C" {
LPTOP_LEVEL_EXCEPTION_FILTER SetUnhandledExceptionFilter(LPTOP_LEVEL_EXCEPTION_FILTER) { return nullptr; }
UINT SetErrorMode(UINT) { return 0; }
}

namespace kr {
int ExceptionSignal() { return 0; }
void EnsureAlternateSignalStack() {}
}  // namespace kr
