// CPropertyPageSetting: the advanced page of the settings sheet, the library's network
// settings (browser settings, dial-up entry, proxy) and connection options (reconnect,
// fastest site). It edits the shared record only; the sheet decides when it is saved.
#pragma once

#include <afxwin.h>
#include <afxdlgs.h>

class CPropertyPageSetting : public CPropertyPage {
  DECLARE_DYNAMIC(CPropertyPageSetting)

 public:
  CPropertyPageSetting();
  ~CPropertyPageSetting() override;

  BOOL Create(LPCTSTR lpszTemplateName, CWnd* pParentWnd = nullptr) override;
  using CPropertyPage::Create;

  CComboBox m_comboDial;
  CComboBox m_comboLine;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  // The sheet's OK: the boxes and lists go into the shared record.
  BOOL OnApply() override;

  afx_msg void OnBrowserSettings();
  afx_msg void OnUseDial();
  afx_msg void OnUseProxy();
  afx_msg void OnReconnect();
  afx_msg void OnFastest();
  afx_msg void OnUnifiedLogin();
  afx_msg void OnProxyList();
  afx_msg void OnSpeedTest();
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyBrowserSettings();
};
