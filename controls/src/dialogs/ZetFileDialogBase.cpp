// CZetFileDialogBase: 76 bytes (no trailing fields) on the consumer family, else 88; the
// framework turns either into this system's size of the same record.
#include "ZetFileDialogBase.h"

#include "KqTools.h"

IMPLEMENT_DYNAMIC(CZetFileDialogBase, CFileDialog)

namespace {
constexpr int kConsumerFamily = 2;
}

CZetFileDialogBase::CZetFileDialogBase(BOOL bOpenFileDialog, LPCTSTR lpszDefExt, LPCTSTR lpszFileName, DWORD dwFlags,
                                       LPCTSTR lpszFilter, CWnd* pParentWnd, DWORD)
    : CFileDialog(bOpenFileDialog, lpszDefExt, lpszFileName, dwFlags, lpszFilter, pParentWnd,
                  CKqTools::IsWindowsVer(kConsumerFamily) ? 76 : 88, TRUE) {}

CZetFileDialogBase::~CZetFileDialogBase() = default;
