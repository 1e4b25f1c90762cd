// The stock investment calculator ("股市计算器"), modeless: the money of one trade (invested,
// returned, fees with a minimum per side, profit and its rate, the break-even sell price)
// and an ex-rights price from bonus shares, dividend and a rights issue. The fee rate and
// the minimum fee are kept under [UserData] "PoundAge" and "MinPound" of the profile.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"

namespace kr::quote::invest {

struct Inputs {
  int shares = 0;
  float rate = 0;  // per mille / 1000, as the fraction the fee is taken with
  float buy = 0, sell = 0, minimum = 0;
  float bonus = 0, rights = 0, dividend = 0, rightsPrice = 0, base = 0;
};
struct Results {
  float buyFee = 0, sellFee = 0, invested = 0, returned = 0, totalFee = 0, profit = 0, breakEven = 0, exRights = 0;
  CString rateText;      // "%.2f%%", or "0.000" without an investment
  CString exRightsText;  // "%.3f", or "0.000"
};
Results Calculate(const Inputs& in);

}  // namespace kr::quote::invest

class CDlgInvestCalc : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10090;
  enum : int {
    kCode = 10230,
    kShares = 10231,
    kRate = 10232,
    kMinimum = 10243,
    kBuy = 10233,
    kSell = 10234,
    kBonus = 10237,
    kDividend = 10238,
    kRights = 10239,
    kRightsPrice = 10240,
    kBase = 10241,
    kBreakEven = 10235,
    kInvested = 10236,
    kReturned = 10043,
    kTotalFee = 10044,
    kProfit = 10045,
    kProfitRate = 10046,
    kExRights = 10242,
    kReset = 10301,
    kSystemCalc = 10322,
  };
  // Makes its window over the parent, centred on it.
  explicit CDlgInvestCalc(CWnd* parent);

  CString m_strCode;
  int m_nShares = 0;
  CString m_strRate;
  float m_fBuy = 0, m_fSell = 0, m_fBonus = 0, m_fRights = 0, m_fDividend = 0, m_fRightsPrice = 0, m_fBase = 0,
        m_fMinimum = 0;

  void Calculate();

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnReset();
  afx_msg void OnSystemCalc();
  afx_msg void OnCodeLeft();
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};
