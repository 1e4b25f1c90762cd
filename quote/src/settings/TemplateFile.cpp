// The scheme files of the settings folder.
#include "settings/TemplateFile.h"

#include <afxwin.h>

#include "KqFilePath.h"

namespace TemplateFile {
namespace {

constexpr UINT kIdsSystem = 30542;
constexpr UINT kIdsExternalPrograms = 30553;
constexpr UINT kIdsColumnGroups = 30547;

CString LoadText(UINT nID, const char* pszFallback) {
  CString s;
  if (!s.LoadString(nID) || s.IsEmpty()) s = pszFallback;
  return s;
}

}  // namespace

CString GetTemplateFileName(int nKind) {
  if (nKind & 1) return "ColorTempl.cfg";
  if (nKind & 2) return "FontTempl.cfg";
  if (nKind & 128) return LoadText(kIdsExternalPrograms, "外部程序");
  return LoadText(kIdsColumnGroups, "TableColGroup.cfg");
}

CString GetTemplateFilePath(int nKind) {
  CString strPath = CKqFilePath::GetPath(4) + GetTemplateFileName(nKind);
  CFileStatus status;
  if (!CFile::GetStatus(strPath, status)) {
    CFile file;
    if (file.Open(strPath, CFile::modeCreate | CFile::modeWrite | CFile::shareDenyNone)) file.Close();
  }
  return strPath;
}

int WriteTemplateValue(LPCTSTR lpszKey, LPCTSTR lpszValue, int nKind) {
  CWinApp* pApp = AfxGetApp();
  if (pApp == nullptr || lpszKey == nullptr) return 0;
  const CString strFile = GetTemplateFileName(nKind);
  const CString strScheme = pApp->GetProfileString(LoadText(kIdsSystem, "system"), strFile, "");
  if (strScheme.IsEmpty()) return 0;
  return ::WritePrivateProfileString(strScheme, lpszKey, lpszValue, GetTemplateFilePath(nKind)) ? 1 : 0;
}

}  // namespace TemplateFile
