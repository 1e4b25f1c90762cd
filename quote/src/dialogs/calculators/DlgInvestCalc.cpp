// The stock investment calculator.
#include "dialogs/calculators/DlgInvestCalc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"

namespace kr::quote::invest {

namespace {
// Money compared to a hundred-thousandth, cut toward zero.
long long Cut(double v) { return (long long)std::trunc(v * 100000); }

// A side's fee: the proportional one unless it stays below the minimum.
float Fee(float proportional, float minimum) { return Cut(proportional) >= Cut(minimum) ? proportional : minimum; }
}  // namespace

// For example, 1000 shares bought at 10 and sold at 11 with rate 0.0055 and minimum 10 pay 55 and
// 60.5 in fees, so 10055 is invested, 10939.5 returned, the profit is 884.5 and the rate 8.80%.
Results Calculate(const Inputs& in) {
  Results r;
  const float n = (float)in.shares;
  r.buyFee = Fee(in.rate * n * in.buy, in.minimum);
  r.sellFee = Fee(in.rate * n * in.sell, in.minimum);
  r.invested = n * in.buy + r.buyFee;
  r.returned = n * in.sell - r.sellFee;
  r.totalFee = r.buyFee + r.sellFee;
  r.profit = r.returned - r.invested;
  // An invested sum that truncates to 0 counts as no investment, which also keeps the division
  // below away from zero.
  if ((long long)std::trunc(r.invested) * 1000 != 0)
    r.rateText.Format("%.2f%%", (r.returned - r.invested) * 100 / r.invested);
  else
    r.rateText = "0.000";
  if (Cut(in.rate) == 1000 || in.shares == 0) {
    r.breakEven = 0;
  } else {
    // b is the sell price s that solves n * s * (1 - rate) = n * buy * (1 + rate), with both fees
    // proportional.
    const float b = (in.rate + 1) * in.buy / (1 - in.rate);
    // If the fee at b stays under the minimum, both sides are reckoned at the minimum instead: 100
    // shares at 10, rate 0.0055 and minimum 10 give a fee of about 5.56, hence (1000 + 20) / 100 =
    // 10.20.
    r.breakEven = Cut(in.rate * n * b) >= Cut(in.minimum) ? b : (in.buy * n + 2 * in.minimum) / n;
  }
  // Bonus and rights are shares per share held: base 10, dividend 0.5, 0.2 bonus and 0.3 rights at
  // 6 give (10 - 0.5 + 1.8) / 1.5 = 7.533.
  r.exRights = (in.base - in.dividend + in.rightsPrice * in.rights) / (1 + in.bonus + in.rights);
  // Prices below a thousandth take the fixed text, so a tiny negative one can't show as "-0.000".
  if ((long long)std::trunc(1000 * (double)r.exRights) != 0)
    r.exRightsText.Format("%.3f", r.exRights);
  else
    r.exRightsText = "0.000";
  return r;
}

}  // namespace kr::quote::invest

namespace {
constexpr char kSection[] = "UserData";
constexpr size_t kDragCodeAt = 262;
const char* const kRates[] = {"5.5", "6.5", "7.5", "1.5", "4.5", "5.0"};
}  // namespace

BEGIN_MESSAGE_MAP(CDlgInvestCalc, CZetBaseDialog)
  ON_BN_CLICKED(kReset, &CDlgInvestCalc::OnReset)
  ON_BN_CLICKED(kSystemCalc, &CDlgInvestCalc::OnSystemCalc)
  ON_EN_KILLFOCUS(kCode, &CDlgInvestCalc::OnCodeLeft)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgInvestCalc::OnDragData)
END_MESSAGE_MAP()

CDlgInvestCalc::CDlgInvestCalc(CWnd* parent) : CZetBaseDialog(kTemplate, parent) {
  // Create runs OnInitDialog before it returns, so the members it uses must already have their
  // initial values here.
  Create(kTemplate, parent);
  CenterWindow(parent);
}

void CDlgInvestCalc::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kCode, m_strCode);
  DDX_Text(pDX, kShares, m_nShares);
  DDX_CBString(pDX, kRate, m_strRate);
  DDX_Text(pDX, kBuy, m_fBuy);
  DDX_Text(pDX, kSell, m_fSell);
  DDX_Text(pDX, kBonus, m_fBonus);
  DDX_Text(pDX, kRights, m_fRights);
  DDX_Text(pDX, kDividend, m_fDividend);
  DDX_Text(pDX, kRightsPrice, m_fRightsPrice);
  DDX_Text(pDX, kBase, m_fBase);
  DDX_Text(pDX, kMinimum, m_fMinimum);
}

BOOL CDlgInvestCalc::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  for (const char* rate : kRates) SendDlgItemMessage(kRate, CB_ADDSTRING, 0, (LPARAM)rate);
  CWinApp* app = AfxGetApp();
  // These members are set after the base class has run, so the UpdateData(FALSE) below is needed
  // to show them.
  m_strRate = app ? app->GetProfileString(kSection, "PoundAge", "5.5") : CString("5.5");
  m_fMinimum = (float)std::atof(app ? app->GetProfileString(kSection, "MinPound", "10") : CString("10"));
  UpdateData(FALSE);
  Calculate();
  return TRUE;
}

// Works from the members alone, so callers must bring the fields in with UpdateData(TRUE) first.
void CDlgInvestCalc::Calculate() {
  kr::quote::invest::Inputs in;
  in.shares = m_nShares;
  in.rate = (float)(std::atof(m_strRate) / 1000);
  in.buy = m_fBuy;
  in.sell = m_fSell;
  in.minimum = m_fMinimum;
  in.bonus = m_fBonus;
  in.rights = m_fRights;
  in.dividend = m_fDividend;
  in.rightsPrice = m_fRightsPrice;
  in.base = m_fBase;
  const kr::quote::invest::Results r = kr::quote::invest::Calculate(in);
  CString text;
  const struct {
    int id;
    float value;
  } money[] = {{kBreakEven, r.breakEven}, {kInvested, r.invested}, {kReturned, r.returned},
               {kTotalFee, r.totalFee},   {kProfit, r.profit}};
  for (const auto& m : money) {
    text.Format("%.3f", m.value);
    SetDlgItemText(m.id, text);
  }
  SetDlgItemText(kProfitRate, r.rateText);
  SetDlgItemText(kExRights, r.exRightsText);
}

// 计算(&C) is the dialog's OK.
void CDlgInvestCalc::OnOK() {
  if (UpdateData(TRUE)) Calculate();
}

void CDlgInvestCalc::OnReset() {
  // The code and the rate stay as they are shown, typed or not.
  GetDlgItemText(kCode, m_strCode);
  // Read straight from the controls, because UpdateData(TRUE) would stop at a number field that
  // doesn't parse.
  GetDlgItemText(kRate, m_strRate);
  m_nShares = 0;
  m_fBuy = m_fSell = m_fMinimum = 0;
  m_fBonus = m_fRights = m_fDividend = m_fRightsPrice = m_fBase = 0;
  UpdateData(FALSE);
  UpdateData(TRUE);
  Calculate();
}

void CDlgInvestCalc::OnSystemCalc() { ::ShellExecute(m_hWnd, "open", "calc.exe", nullptr, nullptr, SW_SHOW); }

void CDlgInvestCalc::OnCodeLeft() { UpdateData(TRUE); }

void CDlgInvestCalc::OnCancel() {
  UpdateData(TRUE);
  if (CWinApp* app = AfxGetApp()) {
    app->WriteProfileString(kSection, "PoundAge", m_strRate);
    CString minimum;
    minimum.Format("%.3f", m_fMinimum);
    app->WriteProfileString(kSection, "MinPound", minimum);
  }
  // The window is modeless, so it has to be destroyed; ending it like a modal dialog would only
  // hide it.
  DestroyWindow();
}

BOOL CDlgInvestCalc::PreTranslateMessage(MSG* pMsg) {
  // Enter steps to the next control as Tab does, except on the OK and Cancel buttons, where it
  // keeps its usual meaning.
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && ::IsChild(m_hWnd, pMsg->hwnd)) {
    CWnd* focus = GetFocus();
    const int id = focus ? focus->GetDlgCtrlID() : 0;
    if (id != IDOK && id != IDCANCEL) {
      SendMessage(WM_NEXTDLGCTL, 0, 0);
      return TRUE;
    }
  }
  HWND code = ::GetDlgItem(m_hWnd, kCode);
  if (code && pMsg->hwnd == code && (pMsg->message == WM_KEYDOWN || pMsg->message == WM_CHAR) &&
      OpenKeyboardWizardOnKey(this, pMsg))
    return TRUE;
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

LRESULT CDlgInvestCalc::OnDragData(WPARAM, LPARAM lParam) {
  if (!lParam) return 0;
  // The seventh byte stays zero and terminates the six copied characters; the sender's block must
  // reach at least to kDragCodeAt + 6.
  char code[7] = {};
  std::memcpy(code, reinterpret_cast<const char*>(lParam) + kDragCodeAt, 6);
  m_strCode = code;
  UpdateData(FALSE);
  SetFocus();
  return 0;
}
