// PmoTabPropertySet: "设置Tab属性", the properties of one report tab (page tag, market
// class, popup menu). The caller gives the caption and the tab's definition and, after OK,
// takes the definition the dialog rebuilt. The choices come from "TabProperty.ini".
#pragma once

#include "ZetBaseDialog.h"

class PmoTabPropertySet : public CZetBaseDialog {
 public:
  explicit PmoTabPropertySet(CWnd* pParent = nullptr);

  // The property file of the settings folder.
  static CString GetPropertyFilePath();

  CComboBox m_cbPageTag;
  CComboBox m_cbMarket;
  CComboBox m_cbPopupMenu;
  CString m_strCaption;
  CString m_strPageTag;
  CString m_strMarketName;
  CString m_strMenuName;
  CString m_strDefinition;
  int m_nPageTag = 200;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnPageTagChanged();
  afx_msg void OnMarketChanged();
  afx_msg void OnPopupMenuChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void ReadDefinition();
  void FillMarkets();
  void FillPageTags();
  void FillPopupMenus(int nPageTag);
};
