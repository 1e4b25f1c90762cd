// The crash handler: an unhandled-exception filter that writes a dump next to the program,
// starts the crash reporter "Faultpost.exe" on it and ends the process with 128 + the
// signal number.
#pragma once

#include <windows.h>
#include <dbghelp.h>

// Installs CrashDumpFilter when "DBGHELP.DLL" and its writer are found; otherwise tells
// which is missing in a box titled g_szModuleTitle (with bShowErrors).
void InstallCrashHandler(BOOL bShowErrors = TRUE);
LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* pExceptionInfo);
// The dump file of the program folder (with its separator) for the module title at st:
// '.' becomes '-', ' ' becomes '_', then the 14 digits of the time and ".dmp"; at most 259
// characters. No allocation (it runs inside the filter).
int BuildDumpPath(char (&szPath)[MAX_PATH], const char* pszFolder, const char* pszTitle, const SYSTEMTIME& st);
