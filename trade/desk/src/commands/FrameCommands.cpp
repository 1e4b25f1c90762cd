// The frame's commands 2124-2224: login and logout, passwords, signing, money, the lock,
// the report, the outside services, and the two ways of showing a web page.
#include <cstring>
#include <string>

#include "app/AppContext.h"
#include "app/DealboardDoc.h"
#include "app/resource.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/fund_password.h"
#include "dealboard/core/http_api.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_data_cache.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DialogInput.h"
#include "dialogs/DialogLog.h"
#include "dialogs/DialogModPwd.h"
#include "dialogs/DialogReport.h"
#include "dialogs/DialogMoney.h"
#include "dialogs/DlgLogin.h"
#include "dialogs/DlgNotifyViewer.h"
#include "dialogs/SheetSetting.h"
#include "frame/MainFrame.h"
#include "layout/DuiLayoutWnd.h"
#include "log/SystemTray.h"
#include "text/Md5Text.h"
#include "views/DealboardView.h"
#include "win/shellfolder.h"
#include "win/winver.h"

using dealboard::ConfigStore;
using dealboard::CTradeDataCache;
using dealboard::PROFILE_CFG;
using dealboard::TcpClient;

namespace {

constexpr char kNotLoggedIn[] = "您还没有登录交易终端，请先登录";

typedef void (*ShowHtmlDialogFn)(const char* title, const char* url, int width, int height);
typedef void (*CloseHtmlDialogFn)(int);
// Both pointers stay null until ShowWebDialog first needs the library. A null show pointer sends
// the page to the browser instead, and a null close pointer turns CloseWebDialog into a no-op.
ShowHtmlDialogFn g_pShowHtmlDialog = nullptr;
CloseHtmlDialogFn g_pCloseHtmlDialog = nullptr;

bool LoggedIn() { return AppContext::LoginState() == dealboard::kLoggedIn; }

// The account counts as signed only for exactly "1".
bool IsSigned() {
  const auto& info = CTradeDataCache::Instance().UserInfo();
  auto it = info.find("signstatus");
  return it != info.end() && it->second == "1";
}

bool IsWebAddress(LPCSTR url) {
  return url && (strncasecmp(url, "http://", 7) == 0 || strncasecmp(url, "https://", 8) == 0);
}

void Replace(CString& s, LPCSTR what, const CString& with) { s.Replace(what, with); }

// A server's "Msg" opened as a page: only a web address, never a program or a file.
void OpenReplyAddress(const Json::Value& reply, LPCSTR caption, LPCSTR failure) {
  // A missing or non-text "Msg" becomes an empty string, which is no web address and so ends in
  // the failure message.
  const std::string msg = reply["Msg"].isString() ? reply["Msg"].asString() : std::string();
  if (IsWebAddress(msg.c_str())) OpenUrlInIE(msg.c_str());
  else PostMessageBox(caption, failure, msg.c_str());
}

}  // namespace

CString FillAddressTemplate(const CString& templ, const CString& user, uint32_t accountId, const CString& token) {
  CString s = templ, id;
  // The id is printed unsigned, so ids above 2147483647 do not turn negative. For user "ann" and
  // account 7, "u=$USERNAME$&i=$USERID$" becomes "u=ann&i=7"; a placeholder the template lacks is
  // simply not replaced.
  id.Format("%u", accountId);
  Replace(s, "$USERNAME$", user);
  Replace(s, "$USERID$", id);
  Replace(s, "$TOKEN$", token);
  return s;
}

void CMainFrame::OnFrameCommand(UINT nID) {
  if (m_bClosing) return;
  // Read once for the whole command. The cases that need a login test it before they open
  // anything.
  const bool in = LoggedIn();
  switch (nID) {
    case ID_FRAME_LOGIN:
      if (in) LogOut(true);
      else LogIn();
      break;
    case 2125:
      if (!in) return NotLoggedIn("密码修改");
      [[fallthrough]];
    case 2139:
    case 2140: {
      const int preset = nID == 2140 ? 2 : 1;
      // 2125 arrives here by falling through, after its login test, with type 1 and the flag
      // false. 2139 gives type 1 and 2140 type 2, both with the flag true and without needing a
      // login.
      CDialogModPwd dlg(nID == 2125 ? 1 : preset, nID != 2125, this);
      if (dlg.DoModal() == IDOK) ChangePassword(dlg.m_strOld, dlg.m_strNew, dlg.m_nType);
      break;
    }
    case ID_FRAME_SETTINGS: {
      CSheetSetting sheet(this);
      sheet.DoModal();
      break;
    }
    case 2127:
      if (!in) return NotLoggedIn("账号签约");
      SignOrUnsign();
      break;
    case 2128:
      if (!in) return NotLoggedIn("出入金管理");
      Deposit();
      break;
    case 2129:
      if (!in) return NotLoggedIn("出入金管理");
      Withdraw();
      break;
    case ID_FRAME_LOCK:
      if (!in) return NotLoggedIn("软件锁定");
      LockScreen();
      break;
    case ID_FRAME_NOTIFY_VIEWER:
      if (!in) return NotLoggedIn("系统通知");
      ShowNotifyViewer();
      break;
    case ID_FRAME_SHOW_LOG:
      ShowLogWindow(false);
      break;
    case 2134:
      // Unlike the other cases this one only shows the alert; it does not go on to the login as
      // NotLoggedIn does.
      if (!in) {
        ShowAlert(kNotLoggedIn, "账户报表", nullptr, this);
        return;
      }
      ShowReport();
      break;
    case 2138:
      if (!in) return NotLoggedIn("综合业务");
      ShowExternals();
      break;
    case ID_FRAME_ALT_F1:
    case ID_FRAME_ALT_F2:
    case ID_FRAME_ALT_F3:
      // The command id itself is passed on, so the layout can tell the three keys apart.
      if (CDuiLayoutWnd* layout = FindDealboardLayout()) layout->ShowEntrustPanel(nID);
      break;
    default: break;
  }
}

void CMainFrame::NotLoggedIn(LPCSTR caption) {
  ShowAlert(kNotLoggedIn, caption, nullptr, this);
  // Posted rather than called, so the login dialog opens from the message loop after the present
  // command has returned.
  PostMessage(WM_COMMAND, ID_FRAME_LOGIN, 0);
}

void CMainFrame::LogIn() {
  // A connection attempt still under way is dropped before a new one begins. If the login dialog
  // is already open, the call stops at the IsOpen test and leaves the rest to that dialog.
  if (AppContext::LoginState() == dealboard::kLoggingIn) TcpClient::Instance().Close();
  AppContext::SetLoginState(dealboard::kLoggingIn);
  if (CDlgLogin::IsOpen()) return;
  // Copies of the dialog's fields, because the inner block destroys the dialog before the
  // connection starts.
  CString user, hash, server;
  {
    CDlgLogin dlg(this);
    if (dlg.DoModal() != IDOK) {
      AppContext::SetLoginState(dealboard::kLoggedOut);
      return;
    }
    user = dlg.m_strUser;
    hash = dlg.m_strPassword;
    server = dlg.m_strServer;
  }
  StartConnection(user, hash, server);
}

// Starts the attempt and nothing more: when Connect succeeds the state is still kLoggingIn. Each
// failure path must put it back to kLoggedOut, or the client would go on looking as if a login
// were running.
void CMainFrame::StartConnection(const CString& user, const CString& passwordHash, const CString& server) {
  ShowStatusText("正在登录...");
  AppContext::SetLoginState(dealboard::kLoggingIn);
  dealboard::ServerRecord record{};
  if (!dealboard::ReadServerRecord(ConfigStore(), (LPCSTR)server, record)) {
    ShowAlert("服务器地址配置不正确，无法登陆服务器！", "系统登录", nullptr, this);
    ShowStatusText("服务器配置不正确");
    AppContext::SetLoginState(dealboard::kLoggedOut);
    return;
  }
  // The address may fill its whole array, so the last byte is forced to zero before it is used as
  // a C string.
  record.address[sizeof record.address - 1] = '\0';
  const int interval = ConfigStore().GetInt(PROFILE_CFG, "Env", "NetSpan", 1000);
  TcpClient& client = TcpClient::Instance();
  // Set before Connect, so that the client has its receiver from the first event on.
  client.SetHandler(this);
  if (!client.Connect(record.address, record.port, (LPCSTR)user, (LPCSTR)passwordHash, interval)) {
    ShowAlert("初始化交易服务器连接失败！", "系统登录", nullptr, this);
    ShowStatusText("连接服务器失败");
    AppContext::SetLoginState(dealboard::kLoggedOut);
  }
}

// Returns false only when the user was asked and declined, in which case nothing has been touched.
// With `ask` false the logout goes straight through.
bool CMainFrame::LogOut(bool ask) {
  if (ask && ConfirmAsk("确定要注销吗？", "系统登录", nullptr, this) != IDOK) return false;
  // The connection is closed before the user, notices and orders are cleared, so that the clean-up
  // starts with the source of new data cut off.
  TcpClient::Instance().Close();
  ShowStatusText("未登录");
  AppContext::SetLoginState(dealboard::kLoggedOut);
  AppContext& c = GetAppContext();
  c.m_strUserName.Empty();
  c.m_strPasswordHash.Empty();
  SetTrayTip(ProductName());
  CTradeDataCache& cache = CTradeDataCache::Instance();
  cache.SetUserInfo(exchg::ActUserInfo());
  cache.notices.Clear();
  cache.ClearPreOrders();
  CloseWebDialog();
  KillTimer(dealboard::kHeartbeatTimer);
  ResetAfterLogout();
  return true;
}

void CMainFrame::ResetAfterLogout() {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  cache.SetUserInfo(exchg::ActUserInfo());
  cache.ClearPreOrders();
  m_strToken.Empty();
  dealboard::HttpApi::Instance().SetSessionKey("");
  // The views come last: by now the cache, the token and the session key are empty, so a view that
  // reads them while resetting finds nothing of the old user.
  if (CDealboardDoc* doc = GetDealboardDoc()) doc->ResetAllViews();
}

void CMainFrame::ChangePassword(const CString& oldPassword, const CString& newPassword, int type) {
  // The digests the login makes, so that the server compares like with like.
  const CString& user = GetAppContext().m_strUserName;
  exchg::ReqUserChgPwd req;
  req.set_old_password((LPCSTR)LoginPasswordHash(user, oldPassword));
  req.set_new_password((LPCSTR)LoginPasswordHash(user, newPassword));
  TcpClient::Instance().Send(req, type ? 7 : 5);
}

void CMainFrame::SignOrUnsign() {
  // Kept from before the two dialogs, so that the request sent below matches the question the user
  // answered even if the account data changes while a dialog is open.
  const bool signedNow = IsSigned();
  if (ConfirmAsk(signedNow ? "您的账户已签约，确定要解约吗？" : "您的账户尚未签约，现在就去签约？", "签约解约", nullptr,
                 this) != IDOK)
    return;
  CDialogInput input(this);
  if (input.DoModal() != IDOK) return;
  if (input.m_strText.IsEmpty()) {
    ShowAlert("密码不能为空", "用户签约", nullptr, this);
    return;
  }
  std::string pwd, error;
  if (!dealboard::EncryptFundPassword((LPCSTR)input.m_strText, pwd, &error,
                                      (LPCSTR)(GetAppDir(2) + "jwz_pub.key"))) {
    // Without an envelope nothing goes out: the reason is shown instead.
    CString text;
    text.Format("资金密码加密失败：%s", error.c_str());
    ShowAlert(text, "签约解约", nullptr, this);
    return;
  }
  dealboard::HttpApi& http = dealboard::HttpApi::Instance();
  // The outcome arrives later in the callback. The status taken above decides between the two
  // requests, and each has its own reply handler.
  if (signedNow) http.BankUnSign(pwd, [](Json::Value& r) { OnBankUnSignReply(r); });
  else http.BankSign(pwd, [](Json::Value& r) { OnBankSignReply(r); });
}

void CMainFrame::OnBankSignReply(const Json::Value& reply) {
  // A missing or non-numeric "Ret" counts as -1 and so as a failure. The order of the tests
  // matters: 1 means a page to open and must be caught before the general success test, which
  // takes 0, 2 and above. -999 has its own message, tied to command 2140, the password dialog with
  // type 2; other negative values show the server's text.
  const int ret = reply["Ret"].isNumeric() ? reply["Ret"].asInt() : -1;
  const std::string msg = reply["Msg"].isString() ? reply["Msg"].asString() : std::string();
  if (ret == 1) OpenReplyAddress(reply, "签约解约", "签约申请提交失败：%s");
  else if (ret >= 0) PostInfoBox("签约解约", "签约申请提交成功");
  else if (ret == -999) PostMessageBoxThen(2140, "签约解约", "您是首次签约，请修改资金密码");
  else PostMessageBox("签约解约", "签约申请提交失败：%s", msg.c_str());
}

void CMainFrame::OnBankUnSignReply(const Json::Value& reply) {
  const int ret = reply["Ret"].isNumeric() ? reply["Ret"].asInt() : -1;
  const std::string msg = reply["Msg"].isString() ? reply["Msg"].asString() : std::string();
  // As for signing, 1 is tested before the other non-negative codes. There is no special case for
  // -999 here: it ends in the failure message.
  if (ret == 1) OpenReplyAddress(reply, "签约解约", "解约申请提交失败：%s");
  else if (ret >= 0) PostInfoBox("签约解约", "解约申请提交成功");
  else PostMessageBox("签约解约", "解约申请提交失败：%s", msg.c_str());
}

void CMainFrame::Deposit() {
  if (!IsSigned()) {
    ShowAlert("您的账户尚未签约，请先签约", "出入金管理", nullptr, this);
    return;
  }
  // A configured address replaces the built-in dialog altogether. The token is passed as an empty
  // string, so a "$TOKEN$" in this template is removed, not filled.
  const std::string url = ConfigStore().GetValue(PROFILE_CFG, "fund", "url", "");
  if (!url.empty()) {
    OpenUrlInIE(FillAddressTemplate(url.c_str(), GetAppContext().m_strUserName,
                                    CTradeDataCache::Instance().account.account_id(), ""));
    return;
  }
  // With no stored flag the default true selects IDD_DEPOSIT; only a stored false selects the
  // other template.
  CDialogDeposit dlg(ConfigStore().GetEnvFlag(PROFILE_CFG, "DepositPwd", true) ? IDD_DEPOSIT : IDD_DEPOSIT_NOPWD, this);
  dlg.DoModal();
}

void CMainFrame::Withdraw() {
  if (!IsSigned()) {
    ShowAlert("您的账户尚未签约，请先签约", "出入金管理", nullptr, this);
    return;
  }
  CDialogWithdraw dlg(ConfigStore().GetEnvFlag(PROFILE_CFG, "WithdrawPwd", true) ? IDD_WITHDRAW : IDD_WITHDRAW_NOPWD,
                      this);
  dlg.DoModal();
}

// The lock page stays until the lock view takes the right password.
void CMainFrame::LockScreen() {
  if (CDuiLayoutWnd* layout = FindDealboardLayout()) layout->ShowLockPage(true);
}

void CMainFrame::ShowReport() {
  // The window is created once and shown again on later calls. The member is set only after Create
  // has succeeded, so a failed attempt leaves it null and the next command tries afresh.
  if (!m_pReport) {
    auto* report = new CDialogReport;
    // A top-level window of its own, over the desktop.
    if (!report->Create(IDD_REPORT, nullptr)) {
      delete report;
      return;
    }
    report->CenterWindow();
    m_pReport = report;
  }
  m_pReport->ShowWindow(SW_SHOWNORMAL);
}

void CMainFrame::ShowExternals() {
  const std::string url = ConfigStore().GetValue(PROFILE_CFG, "external", "url", "");
  if (url.empty()) {
    ShowAlert("没有配置综合业务", "综合业务", nullptr, this);
    return;
  }
  CString address = url.c_str();
  // Only the token is filled in here; the user and id placeholders of FillAddressTemplate are not
  // replaced in this address.
  address.Replace("$TOKEN$", m_strToken);
  ShowWebDialog("综合业务", address, 800, 600);
}

void ShowWebDialog(LPCSTR title, LPCSTR url, int width, int height) {
  // Loading is tried again on each call for as long as the show function has not been found.
  // Without it the page goes to the browser, where the width and height have no effect.
  if (!g_pShowHtmlDialog) {
    if (HMODULE lib = ::LoadLibrary("Webpane.dll")) {
      g_pShowHtmlDialog = (ShowHtmlDialogFn)::GetProcAddress(lib, "ShowHtmlDialog");
      g_pCloseHtmlDialog = (CloseHtmlDialogFn)::GetProcAddress(lib, "CloseHtmlDialog");
    }
  }
  if (!g_pShowHtmlDialog) {
    OpenUrlInIE(url);
    return;
  }
  g_pShowHtmlDialog(title, url, width, height);
}

void CloseWebDialog() {
  if (g_pCloseHtmlDialog) g_pCloseHtmlDialog(0);
}

// Follows the registry from the default verb of "http" to its command line, takes the program out
// of that and reads its file version. Any step that fails answers false, so callers then use the
// ordinary shell route.
bool IsDefaultBrowserOldIE() {
  HKEY key = nullptr;
  char verb[128] = "open";
  if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, "http\\shell", 0, KEY_READ, &key) == ERROR_SUCCESS) {
    // One byte is held back: registry text need not end in a zero, and the untouched last byte of
    // the array supplies it.
    DWORD size = sizeof verb - 1;
    if (::RegQueryValueEx(key, nullptr, nullptr, nullptr, (LPBYTE)verb, &size) != ERROR_SUCCESS || !verb[0])
      strcpy(verb, "open");
    ::RegCloseKey(key);
  }
  CString path;
  path.Format("http\\shell\\%s\\command", verb);
  if (::RegOpenKeyEx(HKEY_CLASSES_ROOT, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char command[513] = {};
  DWORD size = 512;
  const bool read = ::RegQueryValueEx(key, nullptr, nullptr, nullptr, (LPBYTE)command, &size) == ERROR_SUCCESS;
  ::RegCloseKey(key);
  if (!read) return false;
  CString program = command;
  // Cuts the arguments off: "C:\IE\iexplore.exe" -x in quotes gives the part between them, and an
  // unquoted iexplore.exe -x gives the part before the first blank.
  if (program.Left(1) == "\"") {
    program = program.Mid(1);
    int q = program.Find('"');
    if (q >= 0) program = program.Left(q);
  } else {
    int e = program.FindOneOf(" \t");
    if (e >= 0) program = program.Left(e);
  }
  const DWORD attr = ::GetFileAttributes(program);
  if (attr == INVALID_FILE_ATTRIBUTES || (attr & FILE_ATTRIBUTE_DIRECTORY)) return false;
  // Without a slash of either kind both searches give -1, and Mid(0) then compares the whole text.
  int slash = std::max(program.ReverseFind('\\'), program.ReverseFind('/'));
  if (program.Mid(slash + 1).CompareNoCase("IExplore.exe") != 0) return false;
  DWORD handle = 0;
  const DWORD infoSize = ::GetFileVersionInfoSize(program, &handle);
  if (infoSize == 0) return false;
  std::string data(infoSize, '\0');
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (!::GetFileVersionInfo(program, handle, infoSize, data.data()) ||
      !::VerQueryValue(data.data(), "\\", (LPVOID*)&fixed, &length) || length < sizeof(VS_FIXEDFILEINFO))
    return false;
  // The high word holds the major version: 0x00060000 gives 6 and true, 0x00080000 gives 8 and
  // false.
  return HIWORD(fixed->dwFileVersionMS) < 7;
}

namespace {
CString IExplorePath() {
  char folder[MAX_PATH] = {};
  CString path;
  if (::SHGetSpecialFolderPath(nullptr, folder, CSIDL_PROGRAM_FILES, FALSE)) {
    path = folder;
    path += "/Internet Explorer/IExplore.exe";
    if (::GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES) return path;
  }
  // The bare name leaves the search to the shell. OpenUrlInIE tests the result as a file, so there
  // it normally leads on to OpenUrl.
  return "IExplore.exe";
}
}  // namespace

// Returns 0 on success, 2 for text that is no web address, and otherwise 1 or the error value of
// ShellExecute, which reports success by a value above 32.
int OpenUrl(LPCSTR url) {
  if (!IsWebAddress(url)) return 2;
  if (IsDefaultBrowserOldIE()) {
    HINSTANCE h = ::ShellExecute(::GetDesktopWindow(), "open", IExplorePath(), url, nullptr, SW_SHOWNORMAL);
    return (INT_PTR)h > 32 ? 0 : (int)(INT_PTR)h;
  }
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  // No error box from the shell, since the return value reports the failure; NOASYNC makes the
  // call finish its launch work before returning.
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = "open";
  info.lpFile = url;
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteEx(&info) ? 0 : 1;
}

// Without the old browser's program installed, the shell opens the page like OpenUrl.
int OpenUrlInIE(LPCSTR url) {
  if (!IsWebAddress(url)) return 2;
  const CString program = IExplorePath();
  // OpenUrl never calls back into this function, so the fallback cannot loop.
  if (::GetFileAttributes(program) == INVALID_FILE_ATTRIBUTES) return OpenUrl(url);
  if (IsDefaultBrowserOldIE()) {
    HINSTANCE h = ::ShellExecute(nullptr, "open", program, url, nullptr, SW_SHOWNORMAL);
    return (INT_PTR)h > 32 ? 0 : (int)(INT_PTR)h;
  }
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
  info.lpVerb = "open";
  info.lpFile = program;
  info.lpParameters = url;
  info.nShow = SW_SHOWNORMAL;
  return ::ShellExecuteEx(&info) ? 0 : 1;
}
