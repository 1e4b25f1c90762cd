// Processes of the system: the forced end of a process, the process list in its three
// ways, and bringing a process's main window to the front.
#pragma once

#include <afx.h>
#include <afxtempl.h>

// Ends the process (0: the first other process running this very program file, its full
// path compared without case) with exit code 0. TRUE when one was terminated; with the
// own id nothing after it runs.
BOOL ForceExit(DWORD dwProcessId);

// One running process. The path is the full program path when the process could be
// opened, else the name the enumeration delivered.
class CProcess {
 public:
  // With hProcess NULL the record opens the process itself (query and read rights).
  CProcess(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess = NULL);
  virtual ~CProcess();

  DWORD GetProcessId() const { return m_dwProcessId; }
  const CString& GetPath() const { return m_strPath; }
  HANDLE GetHandle() const { return m_hProcess; }

  DWORD m_dwProcessId;
  CString m_strPath;
  HANDLE m_hProcess;
};

// Snapshot records: the image name turned into a drive path, then into its long form.
class CProcess98 : public CProcess {
 public:
  CProcess98(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess = NULL);
};

// Process-status records: the file name of the first module.
class CProcessNTPS : public CProcess {
 public:
  CProcessNTPS(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess = NULL);
};

// Performance-data records: the instance name as delivered.
class CProcessNT : public CProcess {
 public:
  CProcessNT(DWORD dwProcessId, LPCSTR pszName, HANDLE hProcess = NULL);
};

class CProcessList {
 public:
  CProcessList() = default;
  CProcessList(const CProcessList&) = delete;
  CProcessList& operator=(const CProcessList&) = delete;

  // Fills the list anew (the cursor goes back to the first record).
  virtual BOOL Refresh() = 0;
  // The record at the cursor, which moves on; null at the end.
  virtual CProcess* Next();
  virtual ~CProcessList();

  int GetCount() const { return (int)m_ayProcesses.GetSize(); }

 protected:
  void RemoveAll();

  CTypedPtrArray<CPtrArray, CProcess*> m_ayProcesses;
  int m_nCursor = 0;
};

// The system's process snapshot.
class CProcessList98 : public CProcessList {
 public:
  BOOL Refresh() override;
};

// EnumProcesses and the first module of each process.
class CProcessListNTPS : public CProcessList {
 public:
  BOOL Refresh() override;
};

// The performance data of the registry; there is none here, so the list stays empty.
class CProcessListNT : public CProcessList {
 public:
  BOOL Refresh() override;
};

// A new list of the first way the system offers (snapshot, then process status, then
// performance data); the caller deletes it.
CProcessList* CreateProcessList();

class CProcessMgr {
 public:
  CProcessMgr();
  ~CProcessMgr();

  // Brings the first top-level window of the process that has no parent, a title and is
  // visible to the front (restored first when minimised). FALSE when none qualifies.
  BOOL ActivateProcessWindow(DWORD dwProcessId);

  CString m_strSeparator;
  DWORD m_dwReserved[3];
};
