// The per-stock historical finance files of the finance data folder: installing a
// downloaded package of statements, merging single statements, loading a stock's file.
#pragma once

#include <afx.h>
#include <afxtempl.h>
#include <windows.h>

#include "FinanceData.h"

// What the installer is asked to do: the package path and the window told of progress.
// Naturally aligned: it holds a CString, which a packed struct would place misaligned.
struct FinanceInstallParam {
  short m_nUnused;
  HWND hWnd;
  CString strFile;
};

#pragma pack(push, 1)
// Progress of an installation, sent with m_ZET_DOWNLOADDATA_MSG (wParam 2, lParam its
// address).
struct FinanceInstallProgress {
  int32_t m_nKind;   // 5
  int32_t m_nTotal;  // bytes of records in the package
  int32_t m_nDone;
};
#pragma pack(pop)

// File type and version of a finance package header.
constexpr int32_t kFinancePackageType = 20040401;
constexpr int32_t kFinancePackageVersion = 2;

typedef CMap<CString, LPCSTR, CFile*, CFile*> CFinanceFileMap;

class CFinanceStatmentFile {
 public:
  CFinanceStatmentFile() = default;
  // Two objects would close and free the same cached files.
  CFinanceStatmentFile(const CFinanceStatmentFile&) = delete;
  CFinanceStatmentFile& operator=(const CFinanceStatmentFile&) = delete;
  virtual ~CFinanceStatmentFile() { Flush(); }

  // The finance data folder, followed by code + ".dat" when a code is given.
  static CString GetFilePath(const char* pszCode);

  // Merges the statements into the stock files: with bLatestOnly a statement replaces
  // the file's last one of its report date when it is newer, else it is appended; without,
  // it replaces the one of its report date wherever it is. Statements whose figures are
  // all near 0 are skipped. 1, or 0 for no statements or a file failure.
  int Setup(UpdatedFinancialData* pData, short nCount, char bLatestOnly);
  // Installs the package named by the FinanceInstallParam at pInstall; the text for the
  // user. The package is checked and installed into a folder of its own first, and the
  // finance folder is replaced only when the installation is complete: a bad package, a
  // cancel (*pbContinue set to 0) or a failure leaves the installed data as it was.
  CString Setup(void* pInstall, int* pbContinue);
  // Reads a stock's file into pData, sorted by date; 1, or 0 when there is no readable
  // file (pData is then empty).
  static int Load(const char* pszCode, AllFinancialData* pData);
  // Closes every cached file; 1, or 0 on an unexpected failure.
  int Flush();

 protected:
  int Lookup(const char* pszCode, CFile*& pFile);

  CFinanceFileMap* m_pMapFile = nullptr;

 private:
  // Merges without touching the profile; largest is raised to the stamps written.
  int Merge(const UpdatedFinancialData* pData, int nCount, bool bLatestOnly, long& largest);

  // The folder the files are written to; empty for the finance data folder.
  CString m_strFolder;
};
