// The own crash handler, used when the stack viewer is not installed: an unhandled-
// exception filter that writes a dump next to the program and starts the crash reporter
// "Faultpost.exe" on it.
#pragma once

#include <afx.h>
#include <dbghelp.h>

// Keeps the application name (at most 259 bytes) for the dump name and the error boxes,
// and installs WriteCrashDump as the filter when the dump writer can be found.
void InstallCrashHandler(LPCSTR pszAppName, BOOL bShowErrors);

// Loads "DBGHELP.DLL" and finds MiniDumpWriteDump (*ppfnWriteDump, null when missing).
// Answers the library, null when it is missing. With bShowErrors a missing library or
// export is told in a stop box with the application name as caption.
HMODULE LoadMiniDumpWriter(MINIDUMPWRITEDUMP* ppfnWriteDump, BOOL bShowErrors);

// The filter: dump, reporter, then the process ends with 128 + the signal number. Answers
// EXCEPTION_CONTINUE_SEARCH when no dump was written or the reporter did not start (the
// dump then stays where it is).
LONG WINAPI WriteCrashDump(EXCEPTION_POINTERS* pExceptionInfo);

// The dump file of the program folder szFolder (ending with its separator) for the
// application name at the time st: '.' becomes '-', ' ' becomes '_', then the 14 digits
// of the time and ".dmp". Cut to 259 characters. Safe inside the filter (no allocation);
// answers the length.
int BuildCrashDumpName(char (&szPath)[MAX_PATH], LPCSTR pszFolder, LPCSTR pszAppName, const SYSTEMTIME& st);
