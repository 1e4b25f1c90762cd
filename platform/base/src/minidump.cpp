// MiniDumpWriteDump: the dump format of this platform.
#include <windows.h>
#include <dbghelp.h>

extern "C" BOOL MiniDumpWriteDump(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                  PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return FALSE;
}
