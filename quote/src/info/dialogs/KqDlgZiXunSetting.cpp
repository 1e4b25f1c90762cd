/*
 * Lists the information providers twice, as check boxes for which ones to read and as a combo box
 * for the current one. OnInitDialog fills both from the same names, and OnOK writes the checks to
 * the application profile, keyed by provider name, and the choice through ZetSetCurrentZiXunSrv.
 */
#include "info/dialogs/KqDlgZiXunSetting.h"

#include <afxdisp.h>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "WriteReadStandardConfig.h"
#include "info/dialogs/info_dialogs_res.h"

namespace {
const char kSection[] = "资讯商配置";
}

IMPLEMENT_DYNAMIC(CKqDlgZiXunSetting, CZetBaseDialog)

BEGIN_MESSAGE_MAP(CKqDlgZiXunSetting, CZetBaseDialog)
END_MESSAGE_MAP()

CKqDlgZiXunSetting::CKqDlgZiXunSetting(CWnd* pParent) : CZetBaseDialog(IDD_ZIXUN_SETTING, pParent) {}

void CKqDlgZiXunSetting::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_ZIXUN_PROVIDERS, m_lstProviders);
  Zet_DDX_Control(pDX, IDC_ZIXUN_CURRENT, m_cmbCurrent);
}

BOOL CKqDlgZiXunSetting::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CStringArray names;
  CWriteReadStandardConfig::ReadConfigSectionEntry(nullptr, names, CKqFilePath::GetPath(4) + "infopath.ini");
  // With no names both controls stay empty, and OnOK then finds nothing to write.
  if (names.GetSize() == 0) return TRUE;
  const CString current = ZetGetCurrentZiXunSrv();
  CWinApp* app = AfxGetApp();
  for (INT_PTR i = names.GetSize() - 1; i >= 0; --i) {
    const CString& name = names[i];
    // The returned index is used for the check because a sorted list may not put the name last.
    int at = m_lstProviders.AddString(name);
    // A provider without a stored value starts checked.
    m_lstProviders.SetCheck(at, app ? app->GetProfileInt(kSection, name, 1) : 1);
    m_cmbCurrent.AddString(name);
  }
  // If the current provider is not among the names, nothing is selected, and OnOK leaves the
  // current provider unchanged unless the user picks one.
  int sel = m_cmbCurrent.FindStringExact(-1, current);
  if (sel != CB_ERR) m_cmbCurrent.SetCurSel(sel);
  return TRUE;
}

void CKqDlgZiXunSetting::OnOK() {
  if (CWinApp* app = AfxGetApp()) {
    for (int i = 0; i < m_lstProviders.GetCount(); ++i) {
      CString name;
      m_lstProviders.GetText(i, name);
      app->WriteProfileInt(kSection, name, m_lstProviders.GetCheck(i) ? 1 : 0);
    }
  }
  int sel = m_cmbCurrent.GetCurSel();
  if (sel != CB_ERR) {
    CString name;
    m_cmbCurrent.GetLBText(sel, name);
    ZetSetCurrentZiXunSrv(name, 1);
  }
  EndDialog(IDOK);
}

BOOL ShowZiXunSettingDialog(CWnd* pParent) {
  CKqDlgZiXunSetting dlg(pParent);
  return dlg.DoModal() == IDOK;
}
