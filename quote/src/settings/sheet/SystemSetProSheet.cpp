// The system settings sheet and the shell's slot that runs it.
#include "settings/sheet/SystemSetProSheet.h"

#include "frame/commands/RouterSupport.h"
#include "frame/host/ShellWindowHooks.h"
#include "settings/keys/KeyboardSet.h"
#include "settings/pages/CommonTechSetDlg.h"
#include "settings/pages/DlgAddExpPro.h"
#include "settings/pages/DlgColorSetting.h"
#include "settings/pages/DlgRealTimeInfoSetting.h"
#include "settings/pages/SysParamSetting.h"
#include "settings/pages/TechUnionDlg.h"
#include "settings/pages/settings_pages_res.h"

// The Apply button is taken off through the sheet's header flags, which are read when the sheet is
// created, so this has to happen before DoModal.
CSystemSetProSheet::CSystemSetProSheet(LPCTSTR pszCaption, CWnd* pParentWnd, UINT iSelectPage)
    : CKqPropertySheetBase(pszCaption, pParentWnd, iSelectPage) {
  m_psh.dwFlags |= PSH_NOAPPLYNOW;
}

// Frees each page whose flag bit 0 is clear, and the records in every case. A caller that passes
// bit 0 must keep its page alive while the sheet uses it and delete it afterwards.
CSystemSetProSheet::~CSystemSetProSheet() {
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i) {
    SystemSetPageInfo* info = m_ayPages[i];
    if (!(info->nFlags & 1)) delete info->pPage;
    delete info;
  }
  m_ayPages.RemoveAll();
}

void CSystemSetProSheet::AddPage(CPropertyPage* pPage, UINT nID, UINT nFlags) {
  if (!pPage) return;
  // The record carries the id that GetPage searches for; a page handed only to the base class
  // would show but could not be found by id or deleted here.
  m_ayPages.Add(new SystemSetPageInfo{nFlags, pPage, nID});
  CKqPropertySheetBase::AddPage(pPage);
}

void CSystemSetProSheet::AddPage(CRuntimeClass* pClass, UINT nIDTemplate, UINT nIDCaption, UINT nFlags) {
  if (!pClass) return;
  // CreateObject runs the class's default constructor, so template and caption are filled in
  // afterwards. An object that is no property page is deleted at once and nothing is added.
  CObject* made = pClass->CreateObject();
  auto* page = dynamic_cast<CPropertyPage*>(made);
  if (!page) {
    delete made;
    return;
  }
  page->m_lpszTemplateName = MAKEINTRESOURCE(nIDTemplate);
  page->m_psp.pszTemplate = MAKEINTRESOURCE(nIDTemplate);
  if (nIDCaption) {
    page->m_strCaption.LoadString(nIDCaption);
    page->m_psp.dwFlags |= PSP_USETITLE;
  }
  m_ayPages.Add(new SystemSetPageInfo{nFlags, page, nIDTemplate});
  CKqPropertySheetBase::AddPage(page);
}

// Searches in the order of adding, so of two pages with the same id the first is returned.
CPropertyPage* CSystemSetProSheet::GetPage(UINT nID) const {
  for (INT_PTR i = 0; i < m_ayPages.GetSize(); ++i)
    if (m_ayPages[i]->nID == nID) return m_ayPages[i]->pPage;
  return nullptr;
}

// The index reading wins: with nine pages, 4 is the fifth page even if some page had id 4, while 9
// is looked up as an id. An unknown id leaves the active page as it was.
BOOL CSystemSetProSheet::SetActivePage(int n) {
  if (n >= 0 && n < GetPageCount()) return CKqPropertySheetBase::SetActivePage(n);
  CPropertyPage* page = GetPage((UINT)n);
  if (!page) return 0;
  return CKqPropertySheetBase::SetActivePage(GetPageIndex(page));
}

BOOL CSystemSetProSheet::OnInitDialog() {
  BOOL result = CKqPropertySheetBase::OnInitDialog();
  ModifyStyleEx(0, WS_EX_CONTEXTHELP);
  return result;
}

// Each page is added with flags 0, so the local sheet's destructor deletes them all after DoModal
// returns. SetActivePage before DoModal only records the start page; if nStart matches nothing,
// the sheet opens at page 0.
INT_PTR ShowSystemSettingsSheet(CWnd* pParent, int nStart) {
  CSystemSetProSheet sheet("系统设置", pParent, 0);
  sheet.AddPage(new CDlgColorSetting(IDD_SETTING_COLOUR, pParent, 9), IDD_SETTING_COLOUR, 0);
  sheet.AddPage(new CDlgColorSetting(IDD_SETTING_FONT, pParent, 2), IDD_SETTING_FONT, 0);
  sheet.AddPage(new CSysParamSetting(IDD_SETTING_BASIC, pParent), IDD_SETTING_BASIC, 0);
  sheet.AddPage(new CSysParamSetting(IDD_SETTING_ADVANCED, pParent), IDD_SETTING_ADVANCED, 0);
  sheet.AddPage(new CDlgRealTimeInfoSetting(pParent), IDD_SETTING_COMMENTARY, 0);
  sheet.AddPage(new CDlgAddExpPro(pParent), IDD_SETTING_EXTERNAL, 0);
  sheet.AddPage(new CCommonTechSetDlg(pParent), IDD_SETTING_COMMON_INDICATORS, 0);
  sheet.AddPage(new CTechUnionDlg(pParent), IDD_SETTING_INDICATOR_GROUPS, 0);
  sheet.AddPage(new CKeyboardSet, IDD_SETTING_KEYBOARD, 0);
  sheet.SetActivePage(nStart);
  return sheet.DoModal();
}

namespace {
// The router hands over the page's place among the sheet's nine; the sheet finds its page
// by the id of that place.
int RunSystemSettings(const kr::quote::ShellDialogArgs& args) {
  using namespace kr::quote::router;
  const int id = args.mode >= 0 && args.mode < 9 ? kSettingsPageKeys[args.mode] : args.mode;
  return (int)ShowSystemSettingsSheet(args.owner, id);
}

// The initializer is run for its side effect, filling the shell's slot during static
// initialization; the bool only gives it something to initialize.
const bool g_filled = [] {
  kr::quote::GetShellWindowHooks().runDialog[(int)kr::quote::ShellDialog::SystemSettings] = &RunSystemSettings;
  return true;
}();
}  // namespace
