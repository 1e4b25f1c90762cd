// The page table: page definitions in "页面设置.cfg", renaming and removing user pages, the
// page for a stock, the shortcuts handed to the keyboard finder and the start page.
#include "pages/table/KqPageInfoSetting.h"

#include <windows.h>

#include <afx/app.h>
#include <evalcore/records.h>

#include <cstring>
#include <memory>
#include <vector>

#include "KqFilePath.h"
#include "KqTools.h"
#include "PublicData.h"
#include "WindowStyle.h"
#include "WriteReadStandardConfig.h"
#include "app/bindings/ApiCompile.h"
#include "kr/profile_scope.h"
#include "frame/KqChildFrame.h"
#include "pages/table/PageNames.h"

namespace {

const char kTableFile[] = "页面设置.cfg";
const char kStartSection[] = "页面";
const char kStartPageKey[] = "缺省页面";
const char kActivePageKey[] = "激活页面";
constexpr int kShortcutRequest = 0x500;

// The page whose section an entry without a definition belongs to.
PageDefine* ActivePageDefine() {
  CKqChildFrame* frame = GetActiveChildFrame();
  return frame ? frame->GetPageDefine() : nullptr;
}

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
  // A frame that shows no named page has no section to write to.
  if (!pDefine || pDefine->m_strName.IsEmpty()) return 0;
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

int CKqPageInfoSetting::RenamePage(CString strOldName, CString strNewName) {
  if (strNewName.IsEmpty() || strOldName.CompareNoCase(strNewName) == 0) return 0;
  if (HasForbiddenPageNameChar(strNewName)) {
    AfxMessageBox(CString("页面名称不能包含下列任何字符之一:") + "\r" + kForbiddenPageNameChars);
    return 0;
  }
  PageDefine oldPage;
  if (PageDefine::ReadFromIni(this, strOldName, &oldPage) == 0) return 0;
  PageDefine probe;
  if (PageDefine::ReadFromIni(this, strNewName, &probe) != 0) {
    CString message;
    message.Format("页面 [%s] 已经存在,请换个名称。", (LPCSTR)strNewName);
    AfxMessageBox(message);
    return 0;
  }
  PageDefine newPage(oldPage);
  newPage.m_strName = strNewName;
  CString oldFile = oldPage.GetPageFilePath(".qte"), newFile = newPage.GetPageFilePath(".qte");
  if (!MoveFile(oldFile, newFile)) return 0;
  // Every key goes along, also those that belong to other parts (a page's view lists).
  if (!CopySection(oldPage.m_strName, strNewName) || !WritePageDefine(&newPage, 1) ||
      !WritePrivateProfileString(oldPage.m_strName, NULL, NULL, GetProfileName())) {
    WritePrivateProfileString(strNewName, NULL, NULL, GetProfileName());
    MoveFile(newFile, oldFile);
    return 0;
  }
  CheckPage(&oldPage);
  return 1;
}

int CKqPageInfoSetting::DeletePage(CString strName) {
  if (strName.IsEmpty()) return 0;
  PageDefine page;
  // System pages have nothing here to remove; a protected page is kept as it is.
  if (PageDefine::ReadFromIni(this, strName, &page) != 1 || page.m_bNoOverwrite) return 0;
  CString file = page.GetPageFilePath(".qte");
  if (file.IsEmpty()) return 0;
  if (GetFileAttributes(file) != INVALID_FILE_ATTRIBUTES && !DeleteFile(file)) return 0;
  if (!WritePrivateProfileString(page.m_strName, NULL, NULL, GetProfileName())) return 0;
  CheckPage(&page);
  return 1;
}

int CKqPageInfoSetting::CheckPage(PageDefine*) { return 1; }

int CKqPageInfoSetting::FindPageForStock(const KqCurKeyInfo* pStock, PageDefine* pResult, PageDefine* pCurrent) {
  if (!pStock || !pResult) return 0;
  int group = pCurrent ? pCurrent->m_nGroup : 1;
  if (group <= 0 || group == 2) group = 1;
  // Sixteen keys a page over every page: the file's status is looked at once.
  kr::ProfileReadScope oneLook;
  CStringArray sections;
  if (!CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, sections, GetProfileName())) return 0;
  CString code(pStock->m_szCode, (int)strnlen(pStock->m_szCode, sizeof pStock->m_szCode));
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    if (PageDefine::ReadFromIni(this, sections[i], pResult) == 0) continue;
    if (pResult->m_nGroup != group || !GetZetPublicData()->IsWindowStyle(pResult->m_nStyle)) continue;
    if (pResult->m_strOpenCode.Find(code) >= 0 || pResult->MatchesMarketType((WORD)pStock->m_nMarket)) return 1;
  }
  return 0;
}

int CKqPageInfoSetting::LoadPageDefine() {
  kr::ProfileReadScope oneLook;
  CStringArray sections;
  if (!CWriteReadStandardConfig::ReadConfigSectionEntry(NULL, sections, GetProfileName())) return 0;
  int registered = 0;
  PageShortcutItem item;
  for (INT_PTR i = 0; i < sections.GetSize(); ++i) {
    PageDefine page;
    if (PageDefine::ReadFromIni(this, sections[i], &page) != 1) continue;
    item.m_strShortcut = page.m_strShortcut;
    item.m_strName = page.m_strName;
    registered += UpdatePageShortcut(&item, 0);
  }
  return registered;
}

int CKqPageInfoSetting::AddShippedPages() {
  struct Shipped {
    const char* name;
    int pageId;
  };
  // The company-information frame: "F10资料" by name, and each window style's name of the
  // page the F10 key and its menu item open.
  static const Shipped pages[] = {{"F10资料", 26045}, {"资料", 26045}, {"个股资料页", 26045}, {"个股资料图", 26045}};
  int written = 0;
  for (const Shipped& s : pages) {
    PageDefine page;
    page.m_strName = s.name;
    if (FindPageIndex(&page) != 0) continue;
    page.m_nPageID = s.pageId;
    page.m_bNoOverwrite = 1;
    if (!WritePageDefine(&page, 1)) continue;
    // The window opens from a stock's page (F10, the menu's "F10资料"), so the pages stay out
    // of the page lists that hold the trader's own pages.
    WritePageEntry("在主菜单里显示", "0", &page);
    ++written;
  }
  return written;
}

CString CKqPageInfoSetting::GetDefaultPage() {
  CWinApp* app = AfxGetApp();
  if (!app) return CString();
  CString name = app->GetProfileString(kStartSection, kStartPageKey, "");
  if (!name.IsEmpty()) return name;
  WindowStyleItem item;
  if (CKqWindowStyleConfig::GetWindowStyleObj()->GetCurWindowStyleItem(item) && !item.m_strDefaultPage.IsEmpty())
    return item.m_strDefaultPage;
  return "报价";
}

int CKqPageInfoSetting::SetDefaultPage(CString strName) {
  CWinApp* app = AfxGetApp();
  return app && app->WriteProfileString(kStartSection, kStartPageKey, strName) ? 1 : 0;
}

int CKqPageInfoSetting::GetActivePage() {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(kStartSection, kActivePageKey, 1) : 0;
}

int CKqPageInfoSetting::CopySection(LPCSTR pszFrom, LPCSTR pszTo) {
  std::vector<char> buf(4096);
  // A list that filled the buffer may have been cut: read it again into a larger one.
  while (GetPrivateProfileSection(pszFrom, buf.data(), (DWORD)buf.size(), GetProfileName()) >= buf.size() - 2)
    buf.resize(buf.size() * 4);
  return WritePrivateProfileSection(pszTo, buf.data(), GetProfileName()) ? 1 : 0;
}

CKqPageInfoSetting* GetPageInfoSetting() {
  static std::unique_ptr<CKqPageInfoSetting> table(new CKqPageInfoSetting);
  return table.get();
}

int UpdatePageShortcut(PageShortcutItem* pItem, int nFlag) {
  if (!pItem || pItem->m_strShortcut.IsEmpty() || !g_pApiCompile) return 0;
  if (!g_pApiCompile->m_pfnOpenExpress) g_pApiCompile->Load();
  if (!g_pApiCompile->m_pfnOpenExpress) return 0;
  int flag = nFlag;
  KqOpenExpressUseData request(kShortcutRequest);
  request.m_pData = &flag;
  request.m_pWnd = pItem;
  // The finder takes the item from the record; the first value only has to differ from
  // the request type, which a cut-down pointer could equal.
  int value = (int)(intptr_t)pItem;
  if (value == kShortcutRequest) value = kShortcutRequest + 1;
  g_pApiCompile->OpenExpress(value, &request);
  return 1;
}
