// CKqDlgZiXunSetting: "资讯配置", which information providers to read and which one is
// current. The providers are the sections of infopath.ini.
#pragma once

#include <ZetBaseDialog.h>
#include <afx/cmn/check_list_box.h>
#include <afxwin.h>

class CKqDlgZiXunSetting : public CZetBaseDialog {
  DECLARE_DYNAMIC(CKqDlgZiXunSetting)

 public:
  explicit CKqDlgZiXunSetting(CWnd* pParent = nullptr);

  CCheckListBox m_lstProviders;
  CComboBox m_cmbCurrent;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  DECLARE_MESSAGE_MAP()
};

// Runs the dialog: TRUE when it was closed with OK.
BOOL ShowZiXunSettingDialog(CWnd* pParent);
