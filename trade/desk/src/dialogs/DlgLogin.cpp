/*
 * Takes the user name, password and server and leaves them where the rest of the program can read
 * them; no connection is made here. OnInitDialog hides the controls that the configuration does
 * not provide for, and FillLists loads the servers and the remembered users. OnLogin checks the
 * input, saves the name and server to the profile stores, puts the name and the password hash into
 * AppContext and ends with IDOK. The password change compares against that same hash, so both
 * sides must use LoginPasswordHash.
 */
#include "dialogs/DlgLogin.h"

#include <vector>

#include "app/AppContext.h"
#include "app/resource.h"
#include "dealboard/core/profile_db.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DialogRegister.h"
#include "dialogs/SheetNetworks.h"
#include "frame/MainFrame.h"
#include "text/Md5Text.h"

using dealboard::ConfigStore;
using dealboard::CustomStore;
using dealboard::PROFILE_CFG;
using dealboard::PROFILE_HOST;
using dealboard::PROFILE_USER;

namespace {
// Counts dialog objects, not visible windows: IsOpen is true from construction until the last
// object is destroyed.
int g_nOpen = 0;
constexpr UINT kNetworkSettings = 2126;
}  // namespace

CString LoginPasswordHash(const CString& user, const CString& password) {
  // With the flag on, the user name goes in front of the password, so "ab" with "123" hashes the
  // text "ab123". The result then depends on the exact spelling of the name.
  const bool jw = ConfigStore().GetEnvFlag(PROFILE_CFG, "usejwpassword", false);
  return Md5Hex(jw ? user + password : password);
}

BEGIN_MESSAGE_MAP(CDlgLogin, CDialog)
  ON_BN_CLICKED(IDC_LOGIN_BUTTON, &CDlgLogin::OnLogin)
  ON_BN_CLICKED(IDC_LOGIN_REGISTER, &CDlgLogin::OnRegister)
  ON_BN_CLICKED(IDC_LOGIN_RECOVER, &CDlgLogin::OnRecover)
  ON_CONTROL(BN_XTP_HYPERLINK, IDC_LOGIN_RISK, &CDlgLogin::OnRiskLink)
  ON_CONTROL(BN_XTP_DROPDOWN, IDC_LOGIN_BUTTON, &CDlgLogin::OnLoginDropDown)
END_MESSAGE_MAP()

CDlgLogin::CDlgLogin(CWnd* pParent) : CDialog(IDD_LOGIN, pParent) { ++g_nOpen; }
CDlgLogin::~CDlgLogin() { --g_nOpen; }

bool CDlgLogin::IsOpen() { return g_nOpen > 0; }

BOOL CDlgLogin::OnInitDialog() {
  CDialog::OnInitDialog();
  // The entries refer to the member buttons themselves, so the loop below attaches the dialog's
  // own objects and not copies.
  const struct {
    CXTPButton& button;
    UINT id;
    const char* text;
  } rich[] = {
      {m_btnRegister, IDC_LOGIN_REGISTER, "<TextBlock><Run FontSize='12' Foreground='#0000FF'>模拟注册</Run></TextBlock>"},
      {m_btnRecover, IDC_LOGIN_RECOVER, "<TextBlock><Run FontSize='12' Foreground='#0000FF'>找回密码</Run></TextBlock>"},
      {m_chkRisk, IDC_LOGIN_RISK,
       "<TextBlock>我已阅读并同意《<Hyperlink Foreground='#0000FF'>风险告知书</Hyperlink>》</TextBlock>"},
  };
  for (const auto& r : rich) {
    r.button.SubclassDlgItem(r.id, this);
    r.button.EnableMarkup();
    r.button.SetWindowText(r.text);
  }
  m_btnLogin.SubclassDlgItem(IDC_LOGIN_BUTTON, this);
  // The defaults differ: without a netconfig entry the drop-down is there, while without a
  // register entry the sign-up button is hidden.
  if (ConfigStore().GetInt(PROFILE_CFG, "Env", "netconfig", 1)) m_btnLogin.SetDropDown();
  if (!ConfigStore().GetInt(PROFILE_CFG, "Env", "register", 0)) GetDlgItem(IDC_LOGIN_REGISTER)->ShowWindow(SW_HIDE);
  if (ConfigStore().GetValue(PROFILE_CFG, "Env", "PwdURL", "").empty())
    GetDlgItem(IDC_LOGIN_RECOVER)->ShowWindow(SW_HIDE);
  FillLists();
  m_menu.CreatePopupMenu();
  m_menu.AppendMenu(MF_STRING, kNetworkSettings, "网络设置");
  if (ConfigStore().GetValue(PROFILE_CFG, "Env", "protocolurl", "").empty())
    GetDlgItem(IDC_LOGIN_RISK)->ShowWindow(SW_HIDE);
  CenterWindow();
  GetDlgItem(IDC_LOGIN_PASSWORD)->SetFocus();
  // FALSE keeps the focus set on the line above; TRUE would let the dialog manager give it to the
  // first control.
  return FALSE;
}

void CDlgLogin::FillLists() {
  std::vector<std::string> servers;
  ConfigStore().ListServerKeys(PROFILE_HOST, servers);
  // An empty server list ends the whole refill, so the user box also keeps what it had.
  if (servers.empty()) return;
  auto* serverBox = (CComboBox*)GetDlgItem(IDC_LOGIN_SERVER);
  serverBox->ResetContent();
  for (const std::string& s : servers) serverBox->AddString(s.c_str());
  const std::string last = ConfigStore().GetValue(PROFILE_HOST, "Config", "server", "");
  // The combo box's own prefix match, case ignored; no match leaves nothing chosen.
  serverBox->SelectString(-1, last.c_str());
  auto* userBox = (CComboBox*)GetDlgItem(IDC_LOGIN_USER);
  userBox->ResetContent();
  std::vector<std::string> users;
  CustomStore().ListUsers(users);
  // LastSuccess is stored beside the user names but only points to one of them, so it is kept out
  // of the list.
  for (const std::string& u : users)
    if (u != "LastSuccess") userBox->AddString(u.c_str());
  userBox->SetWindowText(CustomStore().GetValue(PROFILE_USER, "LastSuccess", "username", "").c_str());
}

void CDlgLogin::OnLogin() {
  GetDlgItemText(IDC_LOGIN_USER, m_strUser);
  GetDlgItemText(IDC_LOGIN_PASSWORD, m_strPassword);
  GetDlgItemText(IDC_LOGIN_SERVER, m_strServer);
  if (m_strPassword.IsEmpty()) {
    ShowAlert("密码不能为空", "用户登录", nullptr, this);
    return;
  }
  CWnd* risk = GetDlgItem(IDC_LOGIN_RISK);
  // The tick is required only while the box is visible. OnInitDialog hides it when no protocolurl
  // is configured, and the user would then have no way to tick it.
  if (risk->IsWindowVisible() && ((CButton*)risk)->GetCheck() != BST_CHECKED) {
    ShowAlert("请先阅读风险告知书", "用户登录", nullptr, this);
    return;
  }
  // Must come before the name is used as a profile section and in the hash, where a stray space
  // would make it a different user.
  m_strUser.Trim(" ");
  const std::string user = (LPCSTR)m_strUser;
  // Saved when the form is accepted, before a server has answered. FillLists reads LastSuccess
  // back to fill in the name next time.
  CustomStore().SetValues(PROFILE_USER, {{user, "username", user}, {user, "SaveInfo", "1"},
                                         {"LastSuccess", "username", user}});
  AppContext& c = GetAppContext();
  c.m_strUserName = m_strUser;
  // From here on m_strPassword holds the hash; the typed text is no longer available to the
  // caller.
  m_strPassword = LoginPasswordHash(m_strUser, m_strPassword);
  c.m_strPasswordHash = m_strPassword;
  ConfigStore().SetValue(PROFILE_HOST, "Config", "server", (LPCSTR)m_strServer);
  EndDialog(IDOK);
}

void CDlgLogin::OnLoginDropDown() {
  CRect r;
  GetDlgItem(IDC_LOGIN_BUTTON)->GetWindowRect(&r);
  // TPM_RETURNCMD makes the call return the chosen command instead of sending it, with 0 when the
  // menu is dismissed.
  const UINT chosen = (UINT)m_menu.TrackPopupMenu(TPM_RETURNCMD | TPM_LEFTALIGN, r.left, r.bottom, this);
  if (chosen == kNetworkSettings) {
    CSheetNetworks sheet(this);
    // Accepted settings may have changed the servers, so the lists are read again. This also
    // replaces a name already typed with the stored one.
    if (sheet.DoModal() == IDOK) FillLists();
  }
  GetDlgItem(IDC_LOGIN_PASSWORD)->SetFocus();
}

void CDlgLogin::OnRegister() {
  CDialogRegister dlg(this);
  dlg.DoModal();
}

void CDlgLogin::OnRecover() {
  const std::string url = ConfigStore().GetValue(PROFILE_CFG, "Env", "PwdURL", "");
  if (url.empty()) ShowAlert("没有配置找回密码功能", "找回密码", nullptr, this);
  else OpenUrlInIE(url.c_str());
}

void CDlgLogin::OnRiskLink() {
  const std::string url = ConfigStore().GetValue(PROFILE_CFG, "Env", "protocolurl", "");
  if (!url.empty()) OpenUrl(url.c_str());
}
