// The filter runs on the faulting thread's signal stack: stack buffers and the one title
// only.
#include "app/CrashDump.h"

#include "app/AppContext.h"

namespace {

const char kNoDbgHelp[] = "DBGHELP.DLL not found. Please install a DBGHELP.DLL.";
const char kOldDbgHelp[] = "DBGHELP.DLL found is too old. Please upgrade to a newer version of DBGHELP.DLL.";

HMODULE LoadWriter(MINIDUMPWRITEDUMP* pfn, BOOL bShowErrors) {
  *pfn = nullptr;
  HMODULE h = ::LoadLibrary("DBGHELP.DLL");
  if (!h) {
    if (bShowErrors) ::MessageBox(nullptr, kNoDbgHelp, g_szModuleTitle, MB_OK | MB_ICONSTOP);
    return nullptr;
  }
  *pfn = reinterpret_cast<MINIDUMPWRITEDUMP>(::GetProcAddress(h, "MiniDumpWriteDump"));
  if (!*pfn && bShowErrors) ::MessageBox(nullptr, kOldDbgHelp, g_szModuleTitle, MB_OK | MB_ICONSTOP);
  return h;
}

// Appends within the path limit; false once it had to stop.
bool Put(char (&out)[MAX_PATH], int& n, char c) {
  if (n >= MAX_PATH - 1) return false;
  out[n++] = c;
  return true;
}

}  // namespace

int BuildDumpPath(char (&szPath)[MAX_PATH], const char* pszFolder, const char* pszTitle, const SYSTEMTIME& st) {
  int n = 0;
  bool room = true;
  for (const char* p = pszFolder ? pszFolder : ""; room && *p; ++p) room = Put(szPath, n, *p);
  for (const char* p = pszTitle ? pszTitle : ""; room && *p; ++p)
    room = Put(szPath, n, *p == '.' ? '-' : *p == ' ' ? '_' : *p);
  const int fields[6] = {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  for (int f = 0; f < 6 && room; ++f) {
    const int width = f == 0 ? 4 : 2;
    char digits[4];
    int v = fields[f];
    for (int i = width - 1; i >= 0; --i, v /= 10) digits[i] = (char)('0' + v % 10);
    for (int i = 0; i < width && room; ++i) room = Put(szPath, n, digits[i]);
  }
  for (const char* p = ".dmp"; room && *p; ++p) room = Put(szPath, n, *p);
  szPath[n] = '\0';
  return n;
}

void InstallCrashHandler(BOOL bShowErrors) {
  MINIDUMPWRITEDUMP pfn = nullptr;
  HMODULE h = LoadWriter(&pfn, bShowErrors);
  if (pfn) ::SetUnhandledExceptionFilter(CrashDumpFilter);
  if (h) ::FreeLibrary(h);
}

LONG WINAPI CrashDumpFilter(EXCEPTION_POINTERS* pExceptionInfo) {
  MINIDUMPWRITEDUMP pfn = nullptr;
  HMODULE h = LoadWriter(&pfn, TRUE);
  if (!pfn) {
    if (h) ::FreeLibrary(h);
    return EXCEPTION_CONTINUE_SEARCH;
  }
  char folder[MAX_PATH];
  DWORD len = ::GetModuleFileName(nullptr, folder, MAX_PATH);
  if (len == 0 || len >= MAX_PATH) len = 0;
  while (len > 0 && folder[len - 1] != '\\' && folder[len - 1] != '/') --len;
  folder[len] = '\0';
  SYSTEMTIME st;
  ::GetLocalTime(&st);
  char dump[MAX_PATH];
  BuildDumpPath(dump, folder, g_szModuleTitle, st);
  bool reported = false;
  HANDLE file = ::CreateFile(dump, GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    MINIDUMP_EXCEPTION_INFORMATION info;
    info.ThreadId = ::GetCurrentThreadId();
    info.ExceptionPointers = pExceptionInfo;
    info.ClientPointers = FALSE;
    if (pfn(::GetCurrentProcess(), ::GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr, nullptr)) {
      // Quoted: a program folder with blanks still reaches the reporter as one path.
      char arg[MAX_PATH + 2];
      int n = 0;
      arg[n++] = '"';
      for (const char* p = dump; *p; ++p) arg[n++] = *p;
      arg[n++] = '"';
      arg[n] = '\0';
      reported = (INT_PTR)::ShellExecute(nullptr, "open", "Faultpost.exe", arg, nullptr, SW_SHOWNORMAL) > 32;
    }
    ::CloseHandle(file);
  }
  ::FreeLibrary(h);
  // A crash never ends as a clean exit: with the reporter started the process ends here
  // with 128 + the signal; without it the signal's own end follows (the same status).
  if (reported) {
    int sig = kr::ExceptionSignal();
    ::TerminateProcess(::GetCurrentProcess(), 128 + (sig ? sig : 6));
  }
  return EXCEPTION_CONTINUE_SEARCH;
}
