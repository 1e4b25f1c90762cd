// The process list and the forced exit.
#include "app/process/ProcessList.h"

#include <windows.h>

BOOL ForceExit(DWORD) { return FALSE; }

CProcess::CProcess(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess)
    : m_dwProcessId(dwProcessId), m_strPath(pszName), m_hProcess(hProcess) {}
CProcess::~CProcess() {
  if (m_hProcess) CloseHandle(m_hProcess);
}
CProcess98::CProcess98(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess) : CProcess(dwProcessId, pszName, hProcess) {}
CProcessNTPS::CProcessNTPS(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess)
    : CProcess(dwProcessId, pszName, hProcess) {}
CProcessNT::CProcessNT(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess) : CProcess(dwProcessId, pszName, hProcess) {}

CProcess* CProcessList::Next() {
  return m_nCursor < m_ayProcesses.GetSize() ? m_ayProcesses[m_nCursor++] : nullptr;
}
CProcessList::~CProcessList() { RemoveAll(); }
void CProcessList::RemoveAll() {
  for (int i = 0; i < m_ayProcesses.GetSize(); ++i) delete m_ayProcesses[i];
  m_ayProcesses.RemoveAll();
  m_nCursor = 0;
}
BOOL CProcessList98::Refresh() { RemoveAll(); return TRUE; }
BOOL CProcessListNTPS::Refresh() { RemoveAll(); return TRUE; }
BOOL CProcessListNT::Refresh() { RemoveAll(); return FALSE; }

CProcessList* CreateProcessList() { return new CProcessList98; }

CProcessMgr::CProcessMgr() : m_strSeparator(" \t"), m_dwReserved{0, 0, 0} {}
CProcessMgr::~CProcessMgr() {}
BOOL CProcessMgr::ActivateProcessWindow(DWORD) { return FALSE; }
