// The own crash handler. The filter runs in the signal handler of the faulting thread, so
// it works on stack buffers and the one global name, and allocates nothing itself.
#include "app/crash/CrashDump.h"

#include <windows.h>

namespace {

char g_szAppName[MAX_PATH];  // set once at installation, read by the filter

const char kNoLibrary[] = "DBGHELP.DLL not found. Please install a DBGHELP.DLL.";
const char kTooOld[] = "DBGHELP.DLL found is too old. Please upgrade to a newer version of DBGHELP.DLL.";

// Appends src to dst[0..*pn) within the path limit; false once it had to stop.
bool Append(char (&dst)[MAX_PATH], int* pn, const char* src, int nSrc = -1) {
  for (int i = 0; nSrc < 0 ? src[i] != '\0' : i < nSrc; ++i) {
    if (*pn >= MAX_PATH - 1) return false;
    dst[(*pn)++] = src[i];
  }
  return true;
}

void Digits(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = (char)('0' + value % 10);
    value /= 10;
  }
}

// The folder of the program file, with its separator.
int ProgramFolder(char (&szFolder)[MAX_PATH]) {
  DWORD n = GetModuleFileName(nullptr, szFolder, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return 0;
  int end = (int)n;
  while (end > 0 && szFolder[end - 1] != '\\' && szFolder[end - 1] != '/') --end;
  szFolder[end] = '\0';
  return end;
}

}  // namespace

int BuildCrashDumpName(char (&szPath)[MAX_PATH], LPCSTR pszFolder, LPCSTR pszAppName, const SYSTEMTIME& st) {
  int n = 0;
  bool room = Append(szPath, &n, pszFolder ? pszFolder : "");
  for (const char* p = pszAppName ? pszAppName : ""; room && *p; ++p) {
    char c = *p == '.' ? '-' : *p == ' ' ? '_' : *p;
    room = Append(szPath, &n, &c, 1);
  }
  char stamp[14];
  Digits(stamp, st.wYear, 4);
  Digits(stamp + 4, st.wMonth, 2);
  Digits(stamp + 6, st.wDay, 2);
  Digits(stamp + 8, st.wHour, 2);
  Digits(stamp + 10, st.wMinute, 2);
  Digits(stamp + 12, st.wSecond, 2);
  if (room) room = Append(szPath, &n, stamp, 14);
  if (room) Append(szPath, &n, ".dmp");
  szPath[n] = '\0';
  return n;
}

HMODULE LoadMiniDumpWriter(MINIDUMPWRITEDUMP* ppfnWriteDump, BOOL bShowErrors) {
  *ppfnWriteDump = nullptr;
  HMODULE hDbgHelp = LoadLibrary("DBGHELP.DLL");
  if (!hDbgHelp) {
    if (bShowErrors) MessageBox(nullptr, kNoLibrary, g_szAppName, MB_OK | MB_ICONSTOP);
    return nullptr;
  }
  *ppfnWriteDump = reinterpret_cast<MINIDUMPWRITEDUMP>(GetProcAddress(hDbgHelp, "MiniDumpWriteDump"));
  if (!*ppfnWriteDump && bShowErrors) MessageBox(nullptr, kTooOld, g_szAppName, MB_OK | MB_ICONSTOP);
  return hDbgHelp;
}

void InstallCrashHandler(LPCSTR pszAppName, BOOL bShowErrors) {
  lstrcpyn(g_szAppName, pszAppName ? pszAppName : "", MAX_PATH);
  MINIDUMPWRITEDUMP pfnWriteDump = nullptr;
  HMODULE hDbgHelp = LoadMiniDumpWriter(&pfnWriteDump, bShowErrors);
  if (pfnWriteDump) SetUnhandledExceptionFilter(WriteCrashDump);
  if (hDbgHelp) FreeLibrary(hDbgHelp);
}

LONG WINAPI WriteCrashDump(EXCEPTION_POINTERS* pExceptionInfo) {
  MINIDUMPWRITEDUMP pfnWriteDump = nullptr;
  HMODULE hDbgHelp = LoadMiniDumpWriter(&pfnWriteDump, TRUE);
  if (!hDbgHelp) return EXCEPTION_CONTINUE_SEARCH;
  LONG answer = EXCEPTION_CONTINUE_SEARCH;
  char szFolder[MAX_PATH];
  char szDump[MAX_PATH];
  if (pfnWriteDump && ProgramFolder(szFolder) > 0) {
    SYSTEMTIME st;
    GetLocalTime(&st);
    BuildCrashDumpName(szDump, szFolder, g_szAppName, st);
    HANDLE hFile =
        CreateFile(szDump, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
      MINIDUMP_EXCEPTION_INFORMATION info;
      info.ThreadId = GetCurrentThreadId();
      info.ExceptionPointers = pExceptionInfo;
      info.ClientPointers = FALSE;
      if (pfnWriteDump(GetCurrentProcess(), GetCurrentProcessId(), hFile, MiniDumpNormal, &info, nullptr, nullptr)) {
        // Quoted, so a program folder with blanks still reaches the reporter as one path.
        char szArgument[MAX_PATH + 2];
        int n = 0;
        szArgument[n++] = '"';
        for (const char* p = szDump; *p; ++p) szArgument[n++] = *p;
        szArgument[n++] = '"';
        szArgument[n] = '\0';
        HINSTANCE hRun = ShellExecute(nullptr, "open", "Faultpost.exe", szArgument, nullptr, SW_SHOWNORMAL);
        answer = (INT_PTR)hRun > 32 ? EXCEPTION_EXECUTE_HANDLER : EXCEPTION_CONTINUE_SEARCH;
      }
      CloseHandle(hFile);
    }
  }
  FreeLibrary(hDbgHelp);
  if (answer == EXCEPTION_EXECUTE_HANDLER) {
    // A crash must not look like a clean end to whoever started the program. Called
    // outside a signal (a caller's own catch-all) there is no signal: end as abort would.
    int sig = kr::ExceptionSignal();
    TerminateProcess(GetCurrentProcess(), 128 + (sig ? sig : 6));
  }
  return answer;
}
