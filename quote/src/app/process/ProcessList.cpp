// The process list in its three ways, the forced exit and the window activation.
#include "app/process/ProcessList.h"

#include <windows.h>

#include <vector>

#include "app/process/ProcessEnumApi.h"

namespace {

// The three process-status calls of PSAPI.DLL; a way counts only with all of them.
struct PsapiCalls {
  typedef BOOL(WINAPI* EnumProcessesFn)(DWORD*, DWORD, LPDWORD);
  typedef BOOL(WINAPI* EnumModulesFn)(HANDLE, HMODULE*, DWORD, LPDWORD);
  typedef DWORD(WINAPI* ModuleFileNameFn)(HANDLE, HMODULE, LPSTR, DWORD);

  EnumProcessesFn pfnEnumProcesses = nullptr;
  EnumModulesFn pfnEnumModules = nullptr;
  ModuleFileNameFn pfnModuleFileName = nullptr;

  void Bind(HMODULE hPsapi) {
    pfnEnumProcesses = reinterpret_cast<EnumProcessesFn>(GetProcAddress(hPsapi, "EnumProcesses"));
    pfnModuleFileName = reinterpret_cast<ModuleFileNameFn>(GetProcAddress(hPsapi, "GetModuleFileNameExA"));
    pfnEnumModules = reinterpret_cast<EnumModulesFn>(GetProcAddress(hPsapi, "EnumProcessModules"));
  }
  bool Ready() const { return pfnEnumProcesses && pfnModuleFileName && pfnEnumModules; }
};


const DWORD kProcessIdBuffer = 40000;  // bytes: at most 10,000 processes
const DWORD kModuleBuffer = 8000;      // bytes

// A device path ("\Device\HarddiskVolume1\...") with the device part replaced by the
// drive that names it; unchanged when no drive does (a network path, for one).
CString DriveFromDevicePath(const CString& strDevicePath) {
  char szDrives[512] = {};
  DWORD n = GetLogicalDriveStrings(sizeof szDrives - 1, szDrives);
  if (n == 0 || n >= sizeof szDrives) return strDevicePath;
  for (const char* pDrive = szDrives; *pDrive; pDrive += lstrlen(pDrive) + 1) {
    if (lstrcmpi(pDrive, "A:\\") == 0 || lstrcmpi(pDrive, "B:\\") == 0) continue;
    char szName[3] = {pDrive[0], ':', '\0'};
    char szDevice[MAX_PATH] = {};
    if (!QueryDosDevice(szName, szDevice, MAX_PATH)) continue;
    int nDevice = lstrlen(szDevice);
    if (nDevice > 0 && strDevicePath.GetLength() >= nDevice &&
        strDevicePath.Left(nDevice).CompareNoCase(szDevice) == 0)
      return CString(szName) + strDevicePath.Mid(nDevice);
  }
  return strDevicePath;
}

}  // namespace

// ---- records

CProcess::CProcess(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess)
    : m_dwProcessId(dwProcessId), m_strPath(pszName ? pszName : ""), m_hProcess(hProcess) {
  if (!m_hProcess) m_hProcess = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, dwProcessId);
}

CProcess::~CProcess() {
  if (m_hProcess) CloseHandle(m_hProcess);
}

CProcess98::CProcess98(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess) : CProcess(dwProcessId, pszName, hProcess) {
  if (!m_hProcess) return;
  char szImage[MAX_PATH + 1] = {};
  if (!GetProcessImageFileName(m_hProcess, szImage, sizeof szImage)) return;
  CString strPath = DriveFromDevicePath(szImage);
  char szLong[MAX_PATH - 1] = {};
  DWORD n = GetLongPathName(strPath, szLong, sizeof szLong);
  m_strPath = n > 0 && n < sizeof szLong ? CString(szLong) : strPath;
}

CProcessNTPS::CProcessNTPS(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess)
    : CProcess(dwProcessId, pszName, hProcess) {
  if (!m_hProcess || !ProcessEnumApi().HasPsapi()) return;
  std::vector<HMODULE> modules(kModuleBuffer / sizeof(HMODULE));
  DWORD cbNeeded = 0;
  if (!ProcessEnumApi().m_pfnEnumProcessModules(m_hProcess, modules.data(), kModuleBuffer, &cbNeeded) || cbNeeded == 0) return;
  char szFile[MAX_PATH] = {};
  if (ProcessEnumApi().m_pfnGetModuleFileNameExA(m_hProcess, modules[0], szFile, MAX_PATH)) m_strPath = szFile;
}

CProcessNT::CProcessNT(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess) : CProcess(dwProcessId, pszName, hProcess) {}

// ---- lists

CProcess* CProcessList::Next() {
  return m_nCursor < m_ayProcesses.GetSize() ? m_ayProcesses[m_nCursor++] : nullptr;
}

CProcessList::~CProcessList() { RemoveAll(); }

void CProcessList::RemoveAll() {
  for (INT_PTR i = 0; i < m_ayProcesses.GetSize(); ++i) delete m_ayProcesses[i];
  m_ayProcesses.RemoveAll();
  m_nCursor = 0;
}

BOOL CProcessList98::Refresh() {
  RemoveAll();
  if (!ProcessEnumApi().HasToolhelp()) return FALSE;
  HANDLE hSnapshot = ProcessEnumApi().m_pfnCreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (hSnapshot == INVALID_HANDLE_VALUE) return FALSE;
  PROCESSENTRY32 entry;
  entry.dwSize = sizeof entry;
  for (BOOL bMore = ProcessEnumApi().m_pfnProcess32First(hSnapshot, &entry); bMore; bMore = ProcessEnumApi().m_pfnProcess32Next(hSnapshot, &entry))
    m_ayProcesses.Add(new CProcess98(entry.th32ProcessID, entry.szExeFile));
  CloseHandle(hSnapshot);
  return TRUE;
}

BOOL CProcessListNTPS::Refresh() {
  RemoveAll();
  if (!ProcessEnumApi().HasPsapi()) return FALSE;
  std::vector<DWORD> ids(kProcessIdBuffer / sizeof(DWORD));
  DWORD cbNeeded = 0;
  if (!ProcessEnumApi().m_pfnEnumProcesses(ids.data(), kProcessIdBuffer, &cbNeeded)) return FALSE;
  for (DWORD i = 0; i < cbNeeded / sizeof(DWORD); ++i) m_ayProcesses.Add(new CProcessNTPS(ids[i], ""));
  return TRUE;
}

// The performance data lives in a registry key this system does not have: the first
// registry step fails, as it does on a system whose counters are damaged.
BOOL CProcessListNT::Refresh() {
  RemoveAll();
  CString strKey;
  strKey.Format("%s\\%03x", "software\\microsoft\\windows nt\\currentversion\\perflib", 9);
  HKEY hKey = nullptr;
  if (RegOpenKeyEx(HKEY_LOCAL_MACHINE, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return FALSE;
  RegCloseKey(hKey);
  return FALSE;
}

CProcessList* CreateProcessList() {
  if (ProcessEnumApi().HasToolhelp()) return new CProcessList98;
  if (ProcessEnumApi().HasPsapi()) return new CProcessListNTPS;
  return new CProcessListNT;
}

// ---- forced exit

namespace {

// The first process other than this one whose first module is the program file.
DWORD FindOtherCopy(const PsapiCalls& fn, LPCSTR pszProgramPath) {
  std::vector<DWORD> ids(kProcessIdBuffer / sizeof(DWORD));
  DWORD cbNeeded = 0;
  if (!fn.pfnEnumProcesses(ids.data(), kProcessIdBuffer, &cbNeeded)) return 0;
  DWORD dwSelf = GetCurrentProcessId();
  for (DWORD i = 0; i < cbNeeded / sizeof(DWORD); ++i) {
    if (ids[i] == 0 || ids[i] == dwSelf) continue;
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, ids[i]);
    if (!h) continue;
    HMODULE hFirst = nullptr;
    DWORD cb = 0;
    char szPath[MAX_PATH] = {};
    bool bSame = fn.pfnEnumModules(h, &hFirst, sizeof hFirst, &cb) &&
                 fn.pfnModuleFileName(h, hFirst, szPath, MAX_PATH) && lstrcmpi(szPath, pszProgramPath) == 0;
    CloseHandle(h);
    if (bSame) return ids[i];
  }
  return 0;
}

}  // namespace

BOOL ForceExit(DWORD dwProcessId) {
  HMODULE hPsapi = LoadLibrary("PSAPI.DLL");
  if (!hPsapi) return FALSE;
  PsapiCalls fn;
  fn.Bind(hPsapi);
  BOOL bEnded = FALSE;
  if (fn.Ready()) {
    if (dwProcessId == 0) {
      char szProgram[MAX_PATH] = {};
      GetModuleFileName(nullptr, szProgram, MAX_PATH);
      dwProcessId = FindOtherCopy(fn, szProgram);
    }
    HANDLE h = dwProcessId ? OpenProcess(PROCESS_TERMINATE, FALSE, dwProcessId) : nullptr;
    if (h) {
      bEnded = TerminateProcess(h, 0);
      CloseHandle(h);
      // Give the ended copy's windows and named objects time to go before start-up
      // creates its own.
      if (bEnded) Sleep(500);
    }
  }
  FreeLibrary(hPsapi);
  return bEnded;
}

// ---- window activation

namespace {

BOOL CALLBACK CollectWindowsOf(HWND hWnd, LPARAM lParam) {
  auto* pFound = reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(lParam);
  DWORD dwOwner = 0;
  GetWindowThreadProcessId(hWnd, &dwOwner);
  if (dwOwner == pFound->first) pFound->second.push_back(hWnd);
  return TRUE;
}

}  // namespace

// COM is initialised here on Windows for the shell calls of the callers; this system has
// no COM, so there is nothing to set up or release.
CProcessMgr::CProcessMgr() : m_strSeparator(" \t"), m_dwReserved{0, 0, 0} {}
CProcessMgr::~CProcessMgr() {}

BOOL CProcessMgr::ActivateProcessWindow(DWORD dwProcessId) {
  std::pair<DWORD, std::vector<HWND>> found{dwProcessId, {}};
  EnumWindows(CollectWindowsOf, reinterpret_cast<LPARAM>(&found));
  for (HWND hWnd : found.second) {
    char szTitle[1024] = {};
    if (GetParent(hWnd) || GetWindowText(hWnd, szTitle, sizeof szTitle) <= 0 || !IsWindowVisible(hWnd)) continue;
    if (IsIconic(hWnd)) ShowWindow(hWnd, SW_RESTORE);
    SetForegroundWindow(hWnd);
    SetActiveWindow(hWnd);
    SetFocus(hWnd);
    return TRUE;
  }
  return FALSE;
}
