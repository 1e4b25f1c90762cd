// The library's application object: prepares the process when the library loads, fixes
// the paths of the two profiles it reads, loads the shared server information and the
// login settings, and releases every connection when the library unloads. It is also the
// library's configuration object: everything that reads or writes Communication.ini goes
// through it.
#pragma once

#include <afxwin.h>

#include "KqConfigBase.h"

// Login settings in Communication.ini: values of the server operator (text login token
// and fixed password, the cookie record's account).
constexpr const char kCommLoginSection[] = "登录设置";
constexpr const char kCommLoginTokenKey[] = "访问令牌";
constexpr const char kCommLoginPasswordKey[] = "固定密码";
constexpr const char kCommLoginAccountKey[] = "账号";
// The forwarding switch in Orchidra.ini: section and key of the same name.
constexpr const char kCommForwardingName[] = "外部验证连接转发";

class CCommunicationDllApp : public CWinApp, public CKqConfigBase {
 public:
  CCommunicationDllApp();
  ~CCommunicationDllApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;
  CString GetProfileName() override;

  // Reads the profiles again: shared server information, login settings and the
  // forwarding switch (what start-up reads).
  void LoadSettings();
  // The configuration file of the library's settings access; an empty path changes
  // nothing.
  void SetProfilePath(LPCSTR pszPath);

  const CString& GetClientProfile() const { return m_strClientProfile; }
  DqtCommonalityInfo& GetSharedInfo() { return m_info; }
  // Reloads the shared server information from the communication profile.
  int ReloadSharedInfo();
  int GetForwarding() const { return m_nForwarding; }
  BOOL IsStarted() const { return m_bStarted; }

 private:
  CString m_strCommProfile;
  CString m_strClientProfile;
  DqtCommonalityInfo m_info{};
  int m_nForwarding = 0;
  BOOL m_bStarted = FALSE;
};

// The application object of the library.
CCommunicationDllApp& CommGetApp();
// The library's own module state (its resources and windows), for AFX_MANAGE_STATE.
AFX_MODULE_STATE* CommModuleState();

// Exchange of a fixed character field with a control: the control shows the field's text
// (up to its size, a zero ends it earlier); taken in, at most nSize characters are copied
// back, with a terminating zero only when the text is shorter than the field.
void DDX_TextBuffer(CDataExchange* pDX, int nIDC, char* pBuffer, int nSize);
