// The stock investment calculator: the trade and ex-rights examples, and the one modeless
// window of command 29808 with its profile values.
#include <gtest/gtest.h>

#include <string>

#include "../dialogs_test_support.h"
#include "dialogs/calculators/DlgInvestCalc.h"
#include "SysbenchMessages.h"
#include "frame/services/ShellObjects.h"

namespace {
using namespace kr::quote::dialogs_test;
namespace iv = kr::quote::invest;
}  // namespace

// Checks the arithmetic on plain inputs first, then much the same numbers through the fields of
// the window, so a failure in the window alone points to the dialog. The window tests take a main
// window from their fixture, drive the dialog by messages and read its results back as text. The
// command test depends on its order: the profile entries are deleted before the window opens, and
// the window is closed before they are read back.
TEST(InvestCalc, TradesAndExRightsPrices) {
  struct Case {
    const char* name;
    iv::Inputs in;
    float buyFee, invested, returned, totalFee, profit, breakEven;
    const char* rate;
  } cases[] = {
      {"1000 shares at 5.5 per mille", {1000, 0.0055f, 10, 11, 10}, 55, 10055, 10939.5f, 115.5f, 884.5f, 10.1106f,
       "8.80%"},
      {"the minimum fee", {100, 0.0055f, 10, 0, 10}, 10, 1010, -10, 20, -1020, 10.2f, "-100.99%"},
      {"nothing at all", {0, 0.0055f, 10, 11, 0}, 0, 0, 0, 0, 0, 0, "0.000"},
      {"no shares, a minimum fee", {0, 0.0055f, 10, 11, 10}, 10, 10, -10, 20, -20, 0, "-200.00%"},
      {"10 per mille is not the zero case", {1000, (float)(10.0 / 1000), 10, 0, 10}, 100, 10100, -10, 110, -10110,
       10.20202f, "-100.10%"},
  };
  // The first case traced: 1000 × 10 × 0.0055 is a fee of 55, the sale of 11000 costs 60.5 and
  // returns 10939.5, and the break-even price is 10055 / (1000 × 0.9945) = 10.1106. In the second,
  // 5.5 is below the minimum, so 10 is charged on each side, even for a sale at price 0.
  for (const Case& c : cases) {
    const iv::Results r = iv::Calculate(c.in);
    EXPECT_NEAR(r.buyFee, c.buyFee, 1e-3) << c.name;
    EXPECT_NEAR(r.invested, c.invested, 1e-2) << c.name;
    EXPECT_NEAR(r.returned, c.returned, 1e-2) << c.name;
    EXPECT_NEAR(r.totalFee, c.totalFee, 1e-3) << c.name;
    EXPECT_NEAR(r.profit, c.profit, 1e-2) << c.name;
    EXPECT_NEAR(r.breakEven, c.breakEven, 1e-3) << c.name;
    EXPECT_EQ(r.rateText, c.rate) << c.name;
  }
  // The dividend comes off the base and the rest is spread over the added shares: (10 − 0.2) / (1
  // + 0.1) = 8.909.
  iv::Inputs ex;
  ex.base = 10;
  ex.dividend = 0.2f;
  ex.bonus = 0.1f;
  EXPECT_EQ(iv::Calculate(ex).exRightsText, "8.909");
  EXPECT_EQ(iv::Calculate(iv::Inputs{}).exRightsText, "0.000");
}

class InvestCalcWindow : public MainWindowTest {};

// Makes the key handler public, so a test can hand it a message directly without running a message
// loop.
class InvestProbe : public CDlgInvestCalc {
 public:
  using CDlgInvestCalc::CDlgInvestCalc;
  using CDlgInvestCalc::PreTranslateMessage;
};

TEST_F(InvestCalcWindow, EnterMovesOnExceptOnTheButtonsThatCalculateAndClose) {
  InvestProbe dlg(main);
  HWND h = dlg.GetSafeHwnd();
  ASSERT_TRUE(::IsWindow(h));
  dlg.ShowWindow(SW_SHOW);
  HWND shares = ::GetDlgItem(h, CDlgInvestCalc::kShares);
  ::SetFocus(shares);
  MSG enter{shares, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_TRUE(dlg.PreTranslateMessage(&enter));
  EXPECT_NE(::GetFocus(), shares) << "on to the next field";
  HWND calc = ::GetDlgItem(h, IDOK);
  ::SetFocus(calc);
  enter.hwnd = calc;
  dlg.PreTranslateMessage(&enter);
  EXPECT_EQ(::GetFocus(), calc) << "计算 keeps the focus and takes the key itself";
  dlg.DestroyWindow();
}

TEST_F(InvestCalcWindow, OneWindowForTheCommandItsFieldsAndItsProfileValues) {
  // Writing a null value deletes the entry, so the window has to open with its defaults, 5.5 and
  // 10.
  AfxGetApp()->WriteProfileString("UserData", "PoundAge", nullptr);
  AfxGetApp()->WriteProfileString("UserData", "MinPound", nullptr);
  // A reference, so later reads see what the command and the closing leave in the shared pointer.
  CWnd*& slot = kr::quote::GetShellObjects().pInvestCalc;
  slot = nullptr;
  auto* child = OpenChild();
  child->SendMessage(WM_COMMAND, 29808, 0);
  CWnd* first = slot;
  ASSERT_NE(first, nullptr);
  child->SendMessage(WM_COMMAND, 29808, 0);
  EXPECT_EQ(slot, first) << "a second command only shows it";
  HWND h = first->GetSafeHwnd();
  EXPECT_EQ(Caption(h), "股市计算器");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kRate), "5.5");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kMinimum), "10");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kProfitRate), "-200.00%") << "calculated at start: two minimum fees";
  const struct {
    int id;
    const char* text;
  } fields[] = {{CDlgInvestCalc::kShares, "1000"}, {CDlgInvestCalc::kBuy, "10"},   {CDlgInvestCalc::kSell, "11"},
                {CDlgInvestCalc::kBase, "10"},     {CDlgInvestCalc::kDividend, "0.2"}, {CDlgInvestCalc::kBonus, "0.1"}};
  // These are the inputs of the first trade case and of the ex-rights example; the rate field
  // holds 5.5 per mille where the plain inputs hold 0.0055.
  for (const auto& f : fields) ::SetDlgItemTextA(h, f.id, f.text);
  Press(h, IDOK);
  EXPECT_EQ(Text(h, CDlgInvestCalc::kInvested), "10055.000");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kReturned), "10939.500");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kTotalFee), "115.500");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kProfit), "884.500");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kProfitRate), "8.80%");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kExRights), "8.909");
  Capture(h, "invest_calc.png");

  // The finder's instrument: its code 262 bytes into the record.
  char record[300] = {};
  // Only six characters are copied; the zeroed rest of the record ends the string.
  std::memcpy(record + 262, "600036", 6);
  ::SendMessageA(h, JW_USER_DRAGDATA, 0, (LPARAM)record);
  EXPECT_EQ(Text(h, CDlgInvestCalc::kCode), "600036");

  ::SetDlgItemTextA(h, CDlgInvestCalc::kRate, "7.5");
  ::SetDlgItemTextA(h, CDlgInvestCalc::kMinimum, "5");
  Press(h, CDlgInvestCalc::kReset);
  EXPECT_EQ(Text(h, CDlgInvestCalc::kShares), "0");
  EXPECT_EQ(Text(h, CDlgInvestCalc::kRate), "7.5") << "the rate and the code stay";
  EXPECT_EQ(Text(h, CDlgInvestCalc::kCode), "600036");
  ::SetDlgItemTextA(h, CDlgInvestCalc::kMinimum, "5");
  ::SendMessageA(h, WM_COMMAND, IDCANCEL, 0);
  // Runs what closing left in the queue before the window and the pointer are checked.
  kr::test::PumpPending();
  EXPECT_EQ(slot, nullptr) << "closing destroys it and clears the instance";
  EXPECT_FALSE(::IsWindow(h));
  EXPECT_EQ(AfxGetApp()->GetProfileString("UserData", "PoundAge", ""), "7.5");
  // The rate is stored as it was typed, the minimum with three decimals.
  EXPECT_EQ(AfxGetApp()->GetProfileString("UserData", "MinPound", ""), "5.000");
}
