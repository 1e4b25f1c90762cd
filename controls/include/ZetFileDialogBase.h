// CZetFileDialogBase: the programs' file dialog, with the record size their 32-bit callers
// chose by system family.
#pragma once

#include <afxdlgs.h>

class CZetFileDialogBase : public CFileDialog {
  DECLARE_DYNAMIC(CZetFileDialogBase)

 public:
  explicit CZetFileDialogBase(BOOL bOpenFileDialog, LPCTSTR lpszDefExt = nullptr, LPCTSTR lpszFileName = nullptr,
                              DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR lpszFilter = nullptr,
                              CWnd* pParentWnd = nullptr, DWORD dwUnused = 0);
  ~CZetFileDialogBase() override;
};
