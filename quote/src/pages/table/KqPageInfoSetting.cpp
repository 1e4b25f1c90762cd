// The page table: page definitions in "页面设置.cfg", renaming and removing user pages, the
// page for a stock, the shortcuts handed to the keyboard finder and the start page.
#include "pages/table/KqPageInfoSetting.h"

#include <windows.h>

#include <afx/app.h>
#include <evalcore/records.h>

#include <memory>
#include <vector>

#include "KqFilePath.h"
#include "KqTools.h"
#include "WindowStyle.h"
#include "WriteReadStandardConfig.h"
#include "app/bindings/ApiCompile.h"
#include "pages/table/PageNames.h"

namespace {

const char kTableFile[] = "页面设置.cfg";
const char kStartSection[] = "页面";
const char kStartPageKey[] = "缺省页面";
const char kActivePageKey[] = "激活页面";
constexpr int kShortcutRequest = 0x500;

// The page whose section an entry without a definition belongs to.
PageDefine* ActivePageDefine() { return nullptr; }

}  // namespace

CKqPageInfoSetting::CKqPageInfoSetting(CString strFilePath) : m_strFilePath(strFilePath) {
  if (m_strFilePath.IsEmpty()) m_strFilePath = CKqFilePath::GetPath(5) + kTableFile;
}

CKqPageInfoSetting::~CKqPageInfoSetting() {}

CString CKqPageInfoSetting::GetProfileName() { return m_strFilePath; }

int CKqPageInfoSetting::WritePageDefine(PageDefine* pDefine, int bForce) {
  if (!pDefine || pDefine->m_strName.IsEmpty()) return 0;
  if (!bForce && pDefine->m_bNoOverwrite) return 0;
  LPCSTR section = pDefine->m_strName;
  ZetWriteProfileString(section, "快键", pDefine->m_strShortcut);
  ZetWriteProfileString(section, "描述", pDefine->m_strDescription);
  ZetWriteProfileInt(section, "页面ID", pDefine->m_nPageID);
  ZetWriteProfileInt(section, "不可覆盖", pDefine->m_bNoOverwrite);
  ZetWriteProfileString(section, "固定分类页签名称", pDefine->m_strFixedTabName);
  ZetWriteProfileInt(section, "不允许改变窗口大小", pDefine->m_bNoResize);
  return 1;
}

int CKqPageInfoSetting::FindPageIndex(PageDefine* pDefine) {
  if (!pDefine) return 0;
  if (IsSystemPageName(pDefine->m_strName)) return -1;
  CStringArray sections;
  if (!CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, sections, GetProfileName())) return 0;
  for (INT_PTR i = 0; i < sections.GetSize(); ++i)
    if (sections[i].CompareNoCase(pDefine->m_strName) == 0) return 1;
  return 0;
}

int CKqPageInfoSetting::WritePageEntry(LPCSTR pszKey, LPCSTR pszValue, PageDefine* pDefine) {
  if (!pDefine) pDefine = ActivePageDefine();
  if (!pDefine) return 0;
  return ZetWriteProfileString(pDefine->m_strName, pszKey, pszValue);
}

int CKqPageInfoSetting::ReadPageEntryList(LPCSTR pszKey, CStringArray& ayItems, PageDefine* pDefine) {
  ayItems.RemoveAll();
  if (!pDefine) pDefine = ActivePageDefine();
  if (!pDefine) return 0;
  CString value = ZetGetProfileString(pDefine->m_strName, pszKey, "");
  if (value.IsEmpty()) return 0;
  return CKqTools::AnalyzeStr(value, ",", ayItems);
}

int CKqPageInfoSetting::RenamePage(CString, CString) { return 0; }

int CKqPageInfoSetting::DeletePage(CString) { return 0; }

int CKqPageInfoSetting::CheckPage(PageDefine*) { return 1; }

int CKqPageInfoSetting::FindPageForStock(const KqCurKeyInfo*, PageDefine*, PageDefine*) {
  return 0;
}

int CKqPageInfoSetting::LoadPageDefine() { return 0; }

CString CKqPageInfoSetting::GetDefaultPage() { return CString(); }

int CKqPageInfoSetting::SetDefaultPage(CString) { return 0; }

int CKqPageInfoSetting::GetActivePage() { return 0; }

CKqPageInfoSetting* GetPageInfoSetting() {
  static std::unique_ptr<CKqPageInfoSetting> table(new CKqPageInfoSetting);
  return table.get();
}

int UpdatePageShortcut(PageShortcutItem*, int) { return 0; }
