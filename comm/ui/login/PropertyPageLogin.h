// The login window: user name and password over a background picture, the site of the
// main login market, the settings and tests around it. It closes with OK only once the
// user is authenticated and the chosen site is in the opener's record.
#pragma once

#include <afxwin.h>

#include "KqConfigBase.h"
#include "ZetBaseDialog.h"
#include "ZetShadeButton.h"

// The layouts, chosen by the opener from the "ShowRegister" value of UIConfig.ini.
constexpr UINT kLoginTemplateFull = 11009;
constexpr UINT kLoginTemplatePlain = 11028;
constexpr UINT kLoginTemplateCompact = 11029;
constexpr UINT kLoginTemplateNarrow = 11030;

// The authentication result, posted to itself by the page (wParam nonzero = success).
constexpr UINT WM_LOGIN_AUTH_RESULT = WM_USER + 2011;
// Commands the page forwards to the library's host window; the first is the
// authenticator's result.
constexpr UINT kLoginCommandFirst = 51000;
constexpr UINT kLoginCommandLast = 51003;
// The timer that gives "登录" back when the authenticator never answers.
constexpr UINT_PTR kLoginRetryTimer = 1001;

class CPropertyPageLogin : public CZetBaseDialog {
 public:
  explicit CPropertyPageLogin(UINT nIDTemplate, CWnd* pParent = nullptr);
  ~CPropertyPageLogin() override;

  // The opener's record that receives the chosen site; may stay null.
  void SetConnectParam(DqtConnectParam* pParam) { m_pConnectParam = pParam; }
  DqtConnectParam* GetConnectParam() const { return m_pConnectParam; }
  UINT GetTemplateId() const { return m_nTemplate; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnInitDialog() override;

  // Copies the selected site (or a random one of the market when it selects
  // automatically) into the connection record; 0, with a message, when there is none.
  virtual int TakeSiteChoice();

  // The main login market: the sum of the main-login marks of markets 1 to 6.
  static int MainLoginMarket(const DqtCommonalityInfo& info);
  // The site name of a list entry ("name(address)" as the preferred-site test fills it).
  static CString EntryName(const CString& strEntry);
  // True for a value of "RegisterSite" that may go to the shell: an http or https URL.
  static bool IsRegisterUrl(const CString& strValue);

  // The automatic speed test is library-wide: once per run, and a page that ends closes
  // a test window that is still open.
  static bool IsAutoTestStarted();

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCancel() override;
  void OnOK() override;

  afx_msg LRESULT OnAuthResult(WPARAM wParam, LPARAM lParam);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnSiteChanged();
  afx_msg void OnLogin();
  afx_msg void OnRegister();
  afx_msg void OnAutoLogin();
  afx_msg void OnUnifiedLogin();
  afx_msg void OnSettings();
  afx_msg void OnPreferredSite();

  DECLARE_MESSAGE_MAP()

 private:
  void StartAutoTest();
  void FillSiteList();
  void RefreshControls();
  void SyncChecks();
  void CloseAutoTest();

  DqtConnectParam* m_pConnectParam = nullptr;
  CBitmap m_bmpBack;
  UINT m_nTemplate;
  CZetShadeButton m_btnLogin;
  CZetShadeButton m_btnRegister;
  CZetShadeButton m_btnCancel;
  BOOL m_bHasPicture = FALSE;
  BOOL m_bFilled = FALSE;  // the name box has been filled from the shared information
};
