// The scheme files of the settings folder.
#include "settings/TemplateFile.h"

#include <afxwin.h>

#include <evalcore/expression.h>

#include "KqFilePath.h"
#include "PublicData.h"
#include "settings/IniReaders.h"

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

void FreeTemplateRecords(TemplateRecords& records) {
  for (INT_PTR i = 0; i < records.GetSize(); ++i) delete records[i];
  records.RemoveAll();
}

int GetTemplateNames(CStringArray& names, int nKind) {
  ReadIniSectionNames(GetTemplateFilePath(nKind), names);
  return (int)names.GetSize();
}

int ReadTemplateSection(const CString& strName, TemplateRecords& records, int nKind) {
  CStringArray keys, values;
  // The readers bound every list by the file's size and every value to 1022 characters.
  ReadIniSectionEntries(GetTemplateFilePath(nKind), strName, keys, &values);
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    auto* pFields = new CStringArray;
    AnalyzeStr(values[i], ";", *pFields);
    records.Add(pFields);
  }
  return (int)records.GetSize();
}

int LoadColorScheme(CString strColour, CString strFont, int nKind, TemplateRecords* pRecords) {
  CString styleColour, styleFont, styleKey;
  if (CPublicData* pData = GetZetPublicData()) pData->GetColorAndKeyTemp(styleColour, styleFont, styleKey);
  if (strColour.IsEmpty()) {
    if (nKind & 1) {
      strColour = styleColour;
    } else if (CWinApp* pApp = AfxGetApp()) {
      strColour = pApp->GetProfileString(LoadText(kIdsSystem, "system"), GetTemplateFileName(nKind), "");
    }
  }
  if (strColour.IsEmpty()) return -1;
  if (strFont.IsEmpty()) strFont = styleFont;
  if ((nKind & 4) && pRecords) return ReadTemplateSection(strColour, *pRecords, 4);
  // Applying colour and font records to the chart settings comes with the colour pages.
  return 0;
}

int LoadColorSchemeByKind(const CString& strName, int nKind, TemplateRecords* pRecords) {
  if (nKind == 2) return LoadColorScheme("", strName, nKind, pRecords);
  return LoadColorScheme(strName, "", nKind, pRecords);
}

}  // namespace TemplateFile
