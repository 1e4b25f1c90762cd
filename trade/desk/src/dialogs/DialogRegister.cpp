/*
 * Signs a new user up by filling the form's texts into a configured address and fetching it.
 * OnRegister checks the fields, replaces the placeholders and passes the body that Fetch returns
 * to ParseSignUpAnswer. Each failure shows an alert and leaves the form open with its input; only
 * an accepted answer ends the dialog. The fetch runs on the calling thread, so the form does not
 * respond until it returns.
 */
#include "dialogs/DialogRegister.h"

#include <string>

#include "app/resource.h"
#include "dealboard/core/profile_db.h"
#include "dialogs/ConfirmDialog.h"
#include "text/Md5Text.h"
#include "text/SignUp.h"
#include "win/wininet_api.h"

BEGIN_MESSAGE_MAP(CDialogRegister, CXTPResizeDialog)
  ON_BN_CLICKED(IDC_REGISTER_BUTTON, &CDialogRegister::OnRegister)
END_MESSAGE_MAP()

CDialogRegister::CDialogRegister(CWnd* pParent) : CXTPResizeDialog(IDD_REGISTER, pParent) {}

BOOL CDialogRegister::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  CenterWindow();
  return TRUE;
}

namespace {
// The whole answer; false when the connection, the request or a read fails.
bool Fetch(const CString& url, std::string& out) {
  HINTERNET net = ::InternetOpen("Vantrell", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!net) return false;
  // The flags make the request go to the server instead of being answered from the cache, and keep
  // the answer from being stored there.
  HINTERNET file = ::InternetOpenUrl(net, url, nullptr, 0, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  bool ok = file != nullptr;
  char buf[4096];
  // InternetReadFile reports the end by succeeding with zero bytes. The loop therefore ends with
  // ok still true after a whole answer, and with ok false after a failed read, when out may hold
  // only part of it.
  DWORD n = 0;
  while (ok && (ok = ::InternetReadFile(file, buf, sizeof buf, &n) != FALSE) && n > 0) out.append(buf, n);
  if (file) ::InternetCloseHandle(file);
  ::InternetCloseHandle(net);
  return ok;
}
}  // namespace

void CDialogRegister::OnRegister() {
  CString login, name, password, repeat;
  GetDlgItemText(IDC_REGISTER_LOGIN, login);
  GetDlgItemText(IDC_REGISTER_NAME, name);
  GetDlgItemText(IDC_REGISTER_PASSWORD, password);
  GetDlgItemText(IDC_REGISTER_REPEAT, repeat);
  if (login.IsEmpty() || name.IsEmpty() || password.IsEmpty() || repeat.IsEmpty()) {
    ShowAlert("所有选项都不能为空", "快速注册", nullptr, this);
    return;
  }
  if (password != repeat) {
    ShowAlert("前后输入的密码不一致", "快速注册", nullptr, this);
    return;
  }
  CString url = dealboard::ConfigStore().GetValue(dealboard::PROFILE_CFG, "register", "url", "").c_str();
  if (url.IsEmpty()) {
    ShowAlert("系统设置不正确，无法进行注册", "快速注册", nullptr, this);
    return;
  }
  // The user's texts are encoded: none of them can change the address around them.
  url.Replace("$LOGINID$", PercentEncode((LPCSTR)login).c_str());
  url.Replace("$USERNAME$", PercentEncode((LPCSTR)name).c_str());
  // Only the hash goes into the address. It consists of hex digits, so unlike the two texts above
  // it needs no encoding.
  url.Replace("$PASSWORD$", Md5Hex(password));
  std::string answer;
  if (!Fetch(url, answer)) {
    ShowAlert("注册失败，网络错误", "快速注册", nullptr, this);
    return;
  }
  const SignUpAnswer a = ParseSignUpAnswer(answer);
  CString text;
  if (a.kind == SignUpAnswer::Malformed) {
    ShowAlert("注册失败，返回数据错误", "快速注册", nullptr, this);
  } else if (a.kind == SignUpAnswer::Refused) {
    text.Format("注册失败：%s", a.text.empty() ? "未知错误" : a.text.c_str());
    ShowAlert(text, "快速注册", nullptr, this);
  } else {
    text.Format("注册成功，你的登录帐号为：%s", a.text.c_str());
    ShowAlert(text, "快速注册", nullptr, this);
    EndDialog(IDOK);
  }
}
