// The own crash handler.
#include "app/crash/CrashDump.h"

#include <windows.h>

void InstallCrashHandler(LPCSTR, BOOL) {}

HMODULE LoadMiniDumpWriter(MINIDUMPWRITEDUMP* ppfnWriteDump, BOOL) {
  if (ppfnWriteDump) *ppfnWriteDump = nullptr;
  return nullptr;
}

LONG WINAPI WriteCrashDump(EXCEPTION_POINTERS*) { return EXCEPTION_CONTINUE_SEARCH; }

int BuildCrashDumpName(char (&szPath)[MAX_PATH], LPCSTR, LPCSTR, const SYSTEMTIME&) {
  szPath[0] = '\0';
  return 0;
}
