// Deposit and withdrawal: the amount (and the fund password with the templates that ask
// for it) sent over the web API; the forms close once the request is on its way.
#pragma once

#include <cstdint>

#include "controls/InputControls.h"
#include "toolkit/XTPResize.h"

namespace Json {
class Value;
}

// Digits with at most two decimals ("100", "100.5", "100.25"), the whole text.
constexpr const char* kMoneyAmountPattern = "\\d+(\\.\\d{1,2})?";
bool IsMoneyAmountText(const CString& text);
// Thousandths of an amount, rounded half away from zero.
int64_t MoneyToThousandths(double amount);

class CDialogMoney : public CXTPResizeDialog {
 public:
  CDialogMoney(UINT nTemplate, bool withdraw, CWnd* pParent);
  BOOL OnInitDialog() override;
  UINT m_nTemplate;

  static void OnDepositReply(const Json::Value& reply);
  static void OnWithdrawReply(const Json::Value& reply);

 protected:
  void OnOK() override;
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  bool HasPassword() const;
  bool m_bWithdraw;
  CKrPatternEdit m_editAmount;
  CDSpinButtonCtrl m_spinAmount;
  CXTPButton m_btnSubmit;
};

class CDialogDeposit : public CDialogMoney {
 public:
  // 321 with the fund password, 363 without.
  explicit CDialogDeposit(UINT nTemplate, CWnd* pParent = nullptr) : CDialogMoney(nTemplate, false, pParent) {}
};

class CDialogWithdraw : public CDialogMoney {
 public:
  // 323 with the fund password, 362 without.
  explicit CDialogWithdraw(UINT nTemplate, CWnd* pParent = nullptr) : CDialogMoney(nTemplate, true, pParent) {}
};
