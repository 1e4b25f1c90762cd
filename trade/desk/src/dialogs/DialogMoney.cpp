/*
 * Runs the deposit and withdrawal forms from the typed amount to the server's answer, and also
 * holds the one-line password prompt. OnOK validates, asks for confirmation, encrypts the password
 * and queues the request. The form closes at that point, so the reply handlers are static and
 * report through posted message boxes. A withdrawal form also requests the available funds when it
 * opens; its window handle sits in an atomic, through which the late reply finds the form or
 * learns that it has gone.
 */
#include "dialogs/DialogMoney.h"

#include <json/json.h>

#include <atomic>
#include <cmath>
#include <string>

#include "app/AppContext.h"
#include "app/resource.h"
#include "dealboard/core/fund_password.h"
#include "dealboard/core/http_api.h"
#include "dealboard/core/trade_data_cache.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DialogInput.h"
#include "frame/MainFrame.h"

namespace {
// The open withdrawal form, for the available-funds reply of a worker thread.
std::atomic<HWND> g_hWithdraw{nullptr};

// A reply without a numeric Ret counts as -1, which both reply handlers report as a failure.
int Ret(const Json::Value& r) { return r["Ret"].isNumeric() ? r["Ret"].asInt() : -1; }
std::string Msg(const Json::Value& r) { return r["Msg"].isString() ? r["Msg"].asString() : std::string(); }
bool IsWebAddress(const std::string& url) {
  return strncasecmp(url.c_str(), "http://", 7) == 0 || strncasecmp(url.c_str(), "https://", 8) == 0;
}
}  // namespace

bool IsMoneyAmountText(const CString& text) {
  return PatternMatchesWhole(kMoneyAmountPattern, text);
}

int64_t MoneyToThousandths(double amount) {
  // The cast cuts towards zero, so half a unit is added first: 100.25 becomes 100250.5 and then
  // 100250. This also absorbs binary error, as a product a hair under 290 still gives 290.
  // Negative amounts are mirrored, which keeps the rounding symmetric.
  return amount >= 0 ? (int64_t)(amount * 1000 + 0.5) : -(int64_t)(-amount * 1000 + 0.5);
}

CDialogInput::CDialogInput(CWnd* pParent, LPCSTR prompt) : CXTPResizeDialog(IDD_INPUT, pParent), m_strPrompt(prompt) {}

BOOL CDialogInput::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  m_edit.SubclassDlgItem(IDC_INPUT_TEXT, this);
  SetWindowText(m_strPrompt);
  CenterWindow();
  return TRUE;
}

void CDialogInput::OnOK() {
  // Copied while the control still exists, for the caller to read after DoModal. An empty entry is
  // accepted too.
  GetDlgItemText(IDC_INPUT_TEXT, m_strText);
  EndDialog(IDOK);
}

BEGIN_MESSAGE_MAP(CDialogMoney, CXTPResizeDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDialogMoney::CDialogMoney(UINT nTemplate, bool withdraw, CWnd* pParent)
    : CXTPResizeDialog(nTemplate, pParent), m_nTemplate(nTemplate), m_bWithdraw(withdraw) {}

bool CDialogMoney::HasPassword() const { return m_nTemplate == IDD_DEPOSIT || m_nTemplate == IDD_WITHDRAW; }

BOOL CDialogMoney::OnInitDialog() {
  CXTPResizeDialog::OnInitDialog();
  m_editAmount.SubclassDlgItem(IDC_MONEY_AMOUNT, this);
  m_editAmount.SetPattern(kMoneyAmountPattern);
  m_spinAmount.SubclassDlgItem(IDC_MONEY_SPIN, this);
  m_spinAmount.m_nDecimals = 2;
  m_spinAmount.m_dMinimum = 0;
  m_spinAmount.m_dMaximum = 10000000000.0;
  m_spinAmount.m_dStep = 10000;
  m_editAmount.SetSpin(&m_spinAmount);
  m_spinAmount.SetValue(0);
  m_btnSubmit.SubclassDlgItem(IDOK, this);
  m_btnSubmit.EnableMarkup();
  m_btnSubmit.SetWindowText(m_bWithdraw
                                ? "<TextBlock><Run FontSize='18' FontWeight='Bold' Foreground='#0000FF'>提交</Run></TextBlock>"
                                : "<TextBlock><Run FontSize='18' FontWeight='Bold' Foreground='#FF0000'>提交</Run></TextBlock>");
  CString account;
  account.Format("%u", dealboard::CTradeDataCache::Instance().account.account_id());
  SetDlgItemText(IDC_MONEY_ACCOUNT, account);
  if (m_bWithdraw) {
    SetDlgItemText(IDC_MONEY_AVAILABLE, "0.0");
    // Stored before the request goes out, so that even a quick reply finds the form.
    g_hWithdraw.store(m_hWnd);
    dealboard::HttpApi::Instance().GetQtZjLst([](Json::Value& reply) {
      const Json::Value& v = reply["maxmoneyout"];
      // A missing or non-integral figure leaves the 0.0 on the form.
      if (!v.isIntegral()) return;
      CString text;
      // The figure comes in thousandths: 1234560 is shown as 1234.56.
      text.Format("%.2f", (double)v.asUInt64() / 1000);
      // The reply may arrive on a worker thread, so the update travels to the main window as a
      // heap function and runs there. The form's handle is loaded only when that function runs,
      // not when the reply comes, so a form closed in between is left alone.
      if (CMainFrame* f = GetMainFrame(); f && f->GetSafeHwnd())
        ::PostMessage(f->m_hWnd, kMsgRunOnUi, 0, (LPARAM) new std::function<void()>([text] {
                        if (HWND h = g_hWithdraw.load()) ::SetDlgItemTextA(h, IDC_MONEY_AVAILABLE, text);
                      }));
    });
  }
  CenterWindow();
  return TRUE;
}

void CDialogMoney::OnDestroy() {
  // From here on a late funds reply finds no window and does nothing.
  if (m_bWithdraw) g_hWithdraw.store(nullptr);
  CXTPResizeDialog::OnDestroy();
}

void CDialogMoney::OnOK() {
  CString amountText, password;
  GetDlgItemText(IDC_MONEY_AMOUNT, amountText);
  if (!m_editAmount.IsValid()) {
    ShowAlert("你要操作的金额格式不正确", "出金入金", nullptr, this);
    return;
  }
  const double amount = atof(amountText);
  // Zero fits the amount pattern, so it is stopped here. Written as a negation, the test refuses a
  // NaN as well.
  if (!(amount > 0)) {
    ShowAlert("您要操作的金额不正确", "出金入金", nullptr, this);
    return;
  }
  if (HasPassword()) {
    GetDlgItemText(IDC_MONEY_PASSWORD, password);
    if (password.IsEmpty()) {
      ShowAlert("请输入资金密码", "出金入金", nullptr, this);
      return;
    }
  }
  CString question;
  if (m_bWithdraw) question.Format("确定要向系统提交出金%.2f的请求吗？", amount);
  else question.Format("确定要向系统提交%s%.2f的请求吗？", "系统入金", amount);
  // Each direction has its own key, so silencing the deposit question does not silence the one for
  // withdrawals. With a key stored as 0 this returns IDOK at once and the request goes on without
  // a box.
  if (ConfirmAsk(question, m_bWithdraw ? "系统出金" : "出金入金", m_bWithdraw ? "confirm_moneyout" : "confirm_moneyin",
                 this) != IDOK)
    return;
  dealboard::HttpApi& http = dealboard::HttpApi::Instance();
  // Nothing goes out without the channel or without an envelope: the reason is shown and
  // the form keeps its input.
  if (!http.Enabled()) {
    ShowAlert("没有配置资金通道，无法提交", "出金入金", nullptr, this);
    return;
  }
  std::string pwd, error;
  // With the templates that do not ask for a password, the text is still empty here and goes
  // through the same call.
  if (!dealboard::EncryptFundPassword((LPCSTR)password, pwd, &error, (LPCSTR)(GetAppDir(2) + "jwz_pub.key"))) {
    CString text;
    text.Format("资金密码加密失败：%s", error.c_str());
    ShowAlert(text, "出金入金", nullptr, this);
    return;
  }
  // Brings the amount to whole thousandths and back, so 100.25 goes by way of 100250 and is sent
  // as 100.25.
  const double sent = (double)MoneyToThousandths(amount) / 1000;
  const bool queued = m_bWithdraw ? http.MoneyOut(sent, pwd, [](Json::Value& r) { OnWithdrawReply(r); })
                                  : http.MoneyIn(sent, pwd, [](Json::Value& r) { OnDepositReply(r); });
  // The form stays open with its input, so the user can try again.
  if (!queued) {
    ShowAlert("资金请求无法提交", "出金入金", nullptr, this);
    return;
  }
  EndDialog(IDOK);
}

void CDialogMoney::OnDepositReply(const Json::Value& reply) {
  const int ret = Ret(reply);
  const std::string msg = Msg(reply);
  // Tested ahead of the general non-negative case, which would otherwise report this code as a
  // plain acceptance and never open the address in Msg.
  if (ret == 10000000) {
    // Only a web address is opened; anything else is shown as the failure.
    if (IsWebAddress(msg)) OpenUrlInIE(msg.c_str());
    else PostMessageBox("入金申请", "入金申请提交失败：%s", msg.c_str());
  } else if (ret >= 0) {
    PostInfoBox("入金申请", "入金申请已受理");
  } else if (ret == -6) {
    PostMessageBoxThen(2140, "入金申请", "您是首次出入金，请修改资金密码");
  } else {
    PostMessageBox("入金申请", "入金申请提交失败：%s", msg.c_str());
  }
}

void CDialogMoney::OnWithdrawReply(const Json::Value& reply) {
  // There is no address to open for a withdrawal, so a code of zero or above simply means
  // accepted.
  const int ret = Ret(reply);
  if (ret >= 0) PostInfoBox("出金申请", "出金申请已受理");
  else if (ret == -6) PostMessageBoxThen(2140, "出金申请", "您是首次出入金，请修改资金密码");
  else PostMessageBox("出金申请", "出金申请提交失败：%s", Msg(reply).c_str());
}
