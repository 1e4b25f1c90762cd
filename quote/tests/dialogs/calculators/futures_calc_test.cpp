// The futures calculator: one trade of a kind long and short, the zero cases, the settings
// dialog's checks and names, and FuturesCalc.ini as it is written and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../dialogs_test_support.h"
#include "dialogs/calculators/DlgFuturesCalc.h"

namespace {
using namespace kr::quote::dialogs_test;
namespace fs = std::filesystem;
namespace fu = kr::quote::futures;

// Margin is a percentage of the contract amount. The fee is per mille of the amount, or money per
// hand when perHand is set; both are charged on opening and again on closing.
CFSItem Kind(float margin, float fee, float unit, bool perHand) {
  CFSItem k;
  k.m_strName = "铜";
  k.m_fMargin = margin;
  k.m_fFee = fee;
  k.m_fUnit = unit;
  k.m_bFeePerHand = perHand ? 1 : 0;
  return k;
}

// Binary mode keeps line endings as stored, and a file that can't be opened yields an empty
// string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// First row: 3000 * 2 hands * unit 10 = 60000 and 3100 gives 62000, so the fee is 122000 * 2 /
// 1000 = 244 and the net 2000 - 244 = 1756. The rate divides that by both margins plus the fee,
// 6000 + 6200 + 244 = 12444. The profit and loss prices lie 1% and 2% of the open price from
// break-even, 3122 + 30 and 3122 - 60; a short (type 1) mirrors the signs.
TEST(FuturesCalc, OneTradeLongAndShort) {
  struct Case {
    const char* name;
    CFSItem kind;
    float hands, open, close;
    int type;
    float minProfit, maxLoss;
    std::vector<std::pair<int, float>> expected;
  } cases[] = {
      {"long, fee per mille", Kind(10, 2, 10, false), 2, 3000, 3100, 0, 1, 2,
       {{fu::kOpenAmount, 60000}, {fu::kCloseAmount, 62000}, {fu::kOpenMargin, 6000}, {fu::kCloseMargin, 6200},
        {fu::kFee, 244}, {fu::kNetProfit, 1756}, {fu::kProfitRate, 100.0f * 1756 / 12444}, {fu::kBreakEven, 3122},
        {fu::kMinProfitPrice, 3152}, {fu::kMaxLossPrice, 3062}}},
      {"long, fee per hand", Kind(10, 5, 10, true), 2, 3000, 3100, 0, 0, 0,
       {{fu::kFee, 20}, {fu::kNetProfit, 1980}, {fu::kBreakEven, 3010}}},
      {"short", Kind(10, 2, 10, false), 2, 3000, 3100, 1, 1, 2,
       {{fu::kNetProfit, -2244}, {fu::kBreakEven, 2878}, {fu::kMinProfitPrice, 2848}, {fu::kMaxLossPrice, 2938}}},
      {"no hands: no price to break even at", Kind(10, 5, 10, true), 0, 3000, 3100, 0, 1, 2,
       {{fu::kFee, 0}, {fu::kBreakEven, 0}, {fu::kMinProfitPrice, 0}, {fu::kMaxLossPrice, 0}, {fu::kProfitRate, 0}}},
      {"no margin and no fee: no rate", Kind(0, 0, 10, false), 2, 3000, 3100, 0, 0, 0,
       {{fu::kNetProfit, 2000}, {fu::kProfitRate, 0}}},
  };
  for (const Case& c : cases) {
    float out[fu::kResultCount];
    // Several rows expect 0, so the array starts at -1: a field that Calculate left unwritten
    // would then fail instead of passing as zero.
    for (float& v : out) v = -1;
    fu::Calculate(c.kind, c.hands, c.open, c.close, c.type, c.minProfit, c.maxLoss, out);
    for (const auto& [field, value] : c.expected) EXPECT_NEAR(out[field], value, 1e-2) << c.name << " field " << field;
  }
}

// The rule looks at characters, not at the form of the number: a second point, outer blanks and
// empty text pass, while a sign, an exponent or a comma is refused.
TEST(FuturesCalc, TheSettingsNumberRuleAndTrimmedNumbers) {
  const struct {
    const char* text;
    bool ok;
  } texts[] = {{"1.5.0", true}, {"  12 ", true}, {"", true}, {"-1", false}, {"1e3", false}, {"1,5", false}};
  for (const auto& t : texts) EXPECT_EQ(fu::IsNumberText(t.text), t.ok) << t.text;
  EXPECT_EQ(fu::Trimmed(10), "10");
  EXPECT_EQ(fu::Trimmed(0.5f), "0.5");
  EXPECT_EQ(fu::Trimmed(0), "0") << "only the point goes after the zeros";
  // As a float 12.345 is stored slightly above that value, so two decimals round up.
  EXPECT_EQ(fu::Trimmed(12.345f, 2), "12.35");
}

// The process id in the folder name keeps test processes running at the same time out of each
// other's ini file.
class FuturesDialogs : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    folder = fs::temp_directory_path() / ("futures_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    file = (folder / "FuturesCalc.ini").string().c_str();
  }
  void TearDown() override {
    fs::remove_all(folder);
    MainWindowTest::TearDown();
  }
  fs::path folder;
  CString file;
};

TEST_F(FuturesDialogs, TheIniAsItIsWrittenAndReadBack) {
  {
    // The inner scope closes the stream, so the text is on disk before the config reads it.
    std::ofstream out((LPCSTR)file);
    out << "[futures]\n铜=10;2;10;0;1;1\n坏=1;2\n空=\n[system]\nLoss=2.000\nminprofit=1.000\nType=1\nMarket=0\nT0=1\n";
  }
  {
    // No save is called here: the changed unit must reach the file by the time config is destroyed
    // at the end of this scope, which is why the text is read only after it.
    FuturesCalcConfig config(file);
    ASSERT_EQ(config.m_ayItems.size(), 1u) << "a short value is skipped, an empty one too";
    EXPECT_EQ(config.m_ayItems[0]->m_strName, "铜");
    EXPECT_FLOAT_EQ(config.m_ayItems[0]->m_fFee, 2);
    EXPECT_EQ(config.m_ayItems[0]->m_bT0FeePerHand, 1);
    EXPECT_FLOAT_EQ(config.m_fMaxLoss, 2);
    EXPECT_EQ(config.m_nType, 1);
    config.m_ayItems[0]->m_fUnit = 5;
  }
  const std::string text = ReadAll((LPCSTR)file);
  // Margin, fees and limits are written with three decimals, the unit with six, and the flags as
  // plain integers.
  EXPECT_NE(text.find("铜=10.000;2.000;5.000000;0;1.000;1"), std::string::npos) << text;
  EXPECT_EQ(text.find("坏="), std::string::npos) << "the section is written as held";
  EXPECT_NE(text.find("Loss=2.000"), std::string::npos) << text;
  EXPECT_NE(text.find("minprofit=1.000"), std::string::npos) << text;
  FuturesCalcConfig again(file);
  ASSERT_EQ(again.m_ayItems.size(), 1u);
  EXPECT_FLOAT_EQ(again.m_ayItems[0]->m_fUnit, 5);
  FuturesCalcConfig missing((folder / "none.ini").string().c_str());
  EXPECT_TRUE(missing.m_ayItems.empty());
  EXPECT_EQ(missing.m_nMarket, 0);
}

TEST_F(FuturesDialogs, TheCalculatorAndItsSettingsAsATraderUsesThem) {
  std::vector<std::string> boxes, results, kinds;
  std::string fee, unit, afterClear;
  CDlgFuturesCalc dlg(nullptr, file);
  kr::UiScript script;
  // Both handlers are queued before DoModal. This one drives the calculator; its press on
  // kSettings opens the second dialog, whose handler runs before the prices below are entered.
  script.Dialog([&](HWND h) {
    Press(h, IDOK);  // no kinds yet
    Press(h, CDlgFuturesCalc::kSettings);
    ::SetDlgItemTextA(h, CDlgFuturesCalc::kOpen, "3000");
    ::SetDlgItemTextA(h, CDlgFuturesCalc::kClose, "3100");
    ::SetDlgItemTextA(h, CDlgFuturesCalc::kHands, "2");
    Press(h, IDOK);
    for (int id = CDlgFuturesCalc::kFirstResult; id < CDlgFuturesCalc::kFirstResult + 10; ++id)
      results.push_back(Text(h, id));
    Capture(h, "futures_calc.png");
    ::CheckRadioButton(h, CDlgFuturesCalc::kLong, CDlgFuturesCalc::kShort, CDlgFuturesCalc::kShort);
    // CheckRadioButton only moves the mark and sends no click, so the press is needed for the
    // dialog to notice the change.
    Press(h, CDlgFuturesCalc::kShort);
    Press(h, CDlgFuturesCalc::kClear);
    afterClear = Text(h, CDlgFuturesCalc::kOpen) + "|" + Text(h, CDlgFuturesCalc::kFirstResult + 2);
    boxes = BoxTexts();
  });
  // The settings: a new kind, its fields, a taken name, a refused field after the ones before.
  script.Dialog([&](HWND s) {
    ::SetDlgItemTextA(s, CDlgFuturesSetting::kKinds, "铜");
    Press(s, CDlgFuturesSetting::kAdd);
    Press(s, CDlgFuturesSetting::kAdd);  // the name is taken now
    ::SetDlgItemTextA(s, CDlgFuturesSetting::kMargin, "10");
    ::SetDlgItemTextA(s, CDlgFuturesSetting::kFee, "2.0.0");
    ::SetDlgItemTextA(s, CDlgFuturesSetting::kUnit, "10");
    ::SetDlgItemTextA(s, CDlgFuturesSetting::kT0Fee, " ");
    ::SetDlgItemTextA(s, CDlgFuturesSetting::kMinProfit, "1");
    ::SetDlgItemTextA(s, CDlgFuturesSetting::kMaxLoss, "-1");
    Capture(s, "futures_setting.png");
    // The fields are taken in order up to the refused one: fee "2.0.0" counts as 2 and the minimum
    // profit of 1 is kept, but the -1 leaves the maximum loss at 0. The last result therefore
    // equals break-even, 3122.
    Press(s, IDOK);
  });
  dlg.DoModal();
  EXPECT_EQ(boxes, (std::vector<std::string>{"计算失败", "对不起，此名称已使用!", "不合法的最大止损!"}));
  EXPECT_EQ(results, (std::vector<std::string>{"6000.00", "6200.00", "244.00", "60000.00", "62000.00", "1756.00",
                                               "14.11", "3122.00", "3152.00", "3122.00"}))
      << "no stop-loss taken: -1 was refused";
  EXPECT_EQ(afterClear, "0|0.00");
  ASSERT_EQ(dlg.m_pConfig->m_ayItems.size(), 1u);
  EXPECT_FLOAT_EQ(dlg.m_pConfig->m_fMinProfit, 1);
  // The short side chosen before the clear is still held in the config, so clearing resets the
  // numbers but not the type.
  EXPECT_EQ(dlg.m_pConfig->m_nType, 1);
}
