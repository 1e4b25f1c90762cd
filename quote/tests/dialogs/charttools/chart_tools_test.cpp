// The chart tools: the move-cost settings on the program-wide record (reached through the
// page frame's 29851 with 27) and the arbitrage analysis' formula source and its OK.
#include <gtest/gtest.h>

#include <Graphics.h>
#include <PublicData.h>

#include <string>
#include <vector>

#include "../dialogs_test_support.h"
#include "dialogs/charttools/MoveCostDlg.h"
#include "dialogs/charttools/TLFXdlg.h"
#include "dialogs/input/input_res.h"
#include "frame/host/ShellWindowHooks.h"

namespace {

using namespace kr::quote::dialogs_test;

// Goes through the attached CKqListBox because the texts sit in its own row records.
// FromHandlePermanent finds just windows that already have a C++ object, so a missing or
// differently typed control gives an empty result, which the callers' size and content checks turn
// into a failure.
std::vector<std::string> Rows(HWND dlg) {
  std::vector<std::string> out;
  auto* list = dynamic_cast<CKqListBox*>(CWnd::FromHandlePermanent(::GetDlgItem(dlg, CMoveCostDlg::kList)));
  if (!list) return out;
  for (int i = 0; i < list->GetCount(); ++i)
    if (const CKqListBox::ListData* row = list->GetRow(i)) out.push_back((LPCSTR)row->strText);
  return out;
}

// TCM_SETCURSEL moves the tab without telling the parent, so TCN_SELCHANGE is sent by hand.
// Without it the dialog would go on showing and editing the other tab's day counts.
void SelectTab(HWND dlg, int tab) {
  HWND tabs = ::GetDlgItem(dlg, CMoveCostDlg::kTabs);
  ::SendMessageA(tabs, TCM_SETCURSEL, tab, 0);
  NMHDR n{tabs, (UINT_PTR)CMoveCostDlg::kTabs, (UINT)TCN_SELCHANGE};
  ::SendMessageA(dlg, WM_NOTIFY, n.idFrom, (LPARAM)&n);
}

// The scheme bits that decide which tab the dialog opens on and whether the frame's command opens
// it at all; every test in the fixture starts with all three off.
constexpr int64_t kSchemes = kqmovecost::kFlame | kqmovecost::kCostBands | kqmovecost::kActivity;

class MoveCost : public MainWindowTest {
 protected:
  // The cost record and the style bits are program-wide, so both are put aside here and given back
  // in TearDown. Settings go to a scratch profile that is deleted first, so nothing stored by an
  // earlier run is read.
  void SetUp() override {
    MainWindowTest::SetUp();
    profile = CKqFilePath::GetPath(4) + "move_cost_test.ini";
    ::DeleteFileA(profile);
    // The application keeps a bare pointer into this string's buffer, so profile must not change
    // or die until TearDown has cleared the pointer.
    app.m_pszProfileName = profile;
    saved = *CGraphics::GetBvqMoveData();
    // Kept as a mask, not a yes or no, because TearDown passes it straight to AddStyle.
    styles = GetZetPublicData()->IsStyle(kSchemes);
    GetZetPublicData()->RemoveStyle(kSchemes);
  }
  void TearDown() override {
    *CGraphics::GetBvqMoveData() = saved;
    // All three bits go first; adding the saved ones alone would leave behind a bit that a test
    // had switched on.
    GetZetPublicData()->RemoveStyle(kSchemes);
    GetZetPublicData()->AddStyle(styles);
    app.m_pszProfileName = nullptr;
    ::DeleteFileA(profile);
    MainWindowTest::TearDown();
  }
  CString profile;
  kqmovecost::BvqMoveCostData saved;
  int64_t styles = 0;
};

TEST_F(MoveCost, TheFramesCommandEditsBothListsOnTheProgramsRecordAndSavesThem) {
  SendingChild* frame = OpenChild();
  kqmovecost::BvqMoveCostData& data = *CGraphics::GetBvqMoveData();
  // Mode 1 shows as the triangular button; pressing the uniform one must turn it into 2.
  data.m_nMode = 1;
  // The activity list is full with 10, 20 up to 100, while the flame list is emptied to -1, the
  // mark of an unused entry, before it gets its single 20.
  for (int i = 0; i < 10; ++i) data.m_nActiveDays[i] = (i + 1) * 10, data.m_nFlameDays[i] = -1;
  data.m_nActiveCount = 10;
  data.m_nFlameDays[0] = 20;
  data.m_nFlameCount = 1;
  std::vector<std::string> first, afterTab, afterDuplicate, afterAdds, afterDeletes;
  std::string caption;
  int selectedAfterDelete = -2;
  // Builds the answer to one day-count prompt: type the text, press OK.
  auto answer = [](const char* n) {
    return [n](HWND input) {
      ::SetDlgItemTextA(input, IDC_INPUT_TEXT, n);
      Press(input, IDOK);
    };
  };
  {
    // The settings dialog takes the first answer. The prompts it raises take the later ones in
    // turn, so the order of the presses here must match the order queued after this lambda.
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      caption = Caption(h);
      first = Rows(h);  // neither flame nor bands: the activity tab
      EXPECT_EQ(::IsDlgButtonChecked(h, CMoveCostDlg::kTriangular), BST_CHECKED);
      Press(h, CMoveCostDlg::kAdd);  // the eleventh entry
      SelectTab(h, 0);
      afterTab = Rows(h);
      Press(h, CMoveCostDlg::kAdd);  // 20 again
      afterDuplicate = Rows(h);
      Press(h, CMoveCostDlg::kAdd);  // 7
      Press(h, CMoveCostDlg::kAdd);  // 0 is no day count
      afterAdds = Rows(h);
      Press(h, CMoveCostDlg::kUniform);
      ::SendDlgItemMessageA(h, CMoveCostDlg::kList, LB_SETCURSEL, 1, 0);
      // The rows are 7 and 20 and row 1 is selected, so 20 goes and the selection moves to row 0.
      // The next delete then takes 7 and empties the list.
      Press(h, CMoveCostDlg::kDelete);
      selectedAfterDelete = (int)::SendDlgItemMessageA(h, CMoveCostDlg::kList, LB_GETCURSEL, 0, 0);
      Capture(h, "move_cost_settings.png");
      Press(h, CMoveCostDlg::kDelete);
      afterDeletes = Rows(h);
      Press(h, CMoveCostDlg::kDelete);  // nothing selected: nothing happens
      // Closes with Cancel on purpose: the changes checked below must hold without an OK.
      Press(h, IDCANCEL);
    });
    // The 5 meets the full activity list, and the limit is reported after the number has been
    // entered, hence the message box between the first and second prompts. 20 is the duplicate, 7
    // is accepted and 0 is refused.
    script.Dialog(answer("5")).MsgBox(IDOK).Dialog(answer("20")).Dialog(answer("7")).Dialog(answer("0"));
    frame->SendMsg(29851, 27);
  }
  EXPECT_EQ(caption, "成本分布设置");
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0], "10天内成本分布");
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"现在最多只能设置10组数据"}));
  EXPECT_EQ(afterTab, (std::vector<std::string>{"20天前成本分布"}));
  EXPECT_EQ(afterDuplicate, afterTab) << "a day count held already adds nothing";
  EXPECT_EQ(afterAdds, (std::vector<std::string>{"7天前成本分布", "20天前成本分布"}));
  EXPECT_EQ(selectedAfterDelete, 0) << "the row above the deleted one";
  EXPECT_TRUE(afterDeletes.empty());
  EXPECT_EQ(data.m_nFlameCount, 0);
  EXPECT_EQ(data.m_nFlameDays[0], -1);
  EXPECT_EQ(data.m_nMode, 2);
  EXPECT_EQ(data.m_nActiveCount, 10);

  // The deletes were saved at once: the stored record is the one in memory.
  data.m_nFlameCount = 5;
  // The count in memory was just spoiled with 5, so reading 0 afterwards proves that Load brought
  // the value back from the profile.
  ASSERT_EQ(CGraphics::BvqMoveCostData::Load(), 1);
  EXPECT_EQ(data.m_nFlameCount, 0);

  // With the plain bands shown the command opens nothing.
  GetZetPublicData()->AddStyle(kqmovecost::kCostBands);
  // The log still holds the caption of the dialog opened above, which would make the search below
  // fail.
  kr::UiScript::ClearLog();
  {
    kr::UiScript script;
    frame->SendMsg(29851, 27);
  }
  for (const std::string& line : kr::UiScript::LogLines()) EXPECT_EQ(line.find("成本分布设置"), std::string::npos) << line;
}

TEST_F(MoveCost, UnderTheFlameSchemeARowHasTheShadeTheChartDrawsForItsLayer) {
  OpenChild();
  kqmovecost::BvqMoveCostData& data = *CGraphics::GetBvqMoveData();
  // Ten flame layers of 5, 10 up to 50 days fill the list, so every row has a layer to be compared
  // with.
  for (int i = 0; i < 10; ++i) data.m_nFlameDays[i] = (i + 1) * 5;
  data.m_nFlameCount = 10;
  GetZetPublicData()->AddStyle(kqmovecost::kFlame);
  // Called after the record and the flame style are set, so that the layer colours compared below
  // belong to these ten day counts.
  CGraphics::SetMoveCostParam();
  std::vector<COLORREF> rows;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* list = dynamic_cast<CKqListBox*>(CWnd::FromHandlePermanent(::GetDlgItem(h, CMoveCostDlg::kList)));
      ASSERT_NE(list, nullptr);
      for (int i = 0; i < list->GetCount(); ++i) rows.push_back(list->GetRow(i)->dwValue);
      Press(h, IDCANCEL);
    });
    // Opened directly instead of through 29851, so the command's own check of the scheme plays no
    // part here.
    kr::quote::RunShellDialog(kr::quote::ShellDialog::MoveCost, {});
  }
  const auto& layers = CGraphics::GetMoveCostParamArray()->m_ayParam;
  ASSERT_EQ(rows.size(), 10u) << "the flame tab stays selected";
  // Layers are shifted by one against the rows: row 0 has the colour of layer 1 and row 9 that of
  // layer 10. Layer 0 has no row.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(rows[i], layers[i + 1]->m_lColor) << "row " << i;
}

TEST(SpreadFormula, TheSourceOfBothMethodsAndEveryOperator) {
  using kr::quote::spread::SpreadChoice;
  SpreadChoice c;
  // The names hold characters that a formula name can't: the spaces go, giving 沪铜09, and the star,
  // quotes, colon and semicolon go from the second, giving STabc.
  c.name1 = "沪 铜0 9";
  c.code1 = "CU09";
  c.name2 = "*ST\"a:b;c\"";
  c.code2 = "AL09";
  // Field 2 comes out as $HIGH in both instrument lines.
  c.field = 2;
  // d1 and d2 stand for the two cleaned names and are replaced wherever they occur: d1*10 becomes
  // 沪铜09*10 and (d2+d2) becomes (STabc+STabc).
  c.data1 = "d1*10";
  c.data2 = "(d2+d2)";
  struct Case {
    int method;
    const char* op;
    const char* result;
  };
  const Case cases[] = {
      {0, "+", "计算结果:沪铜09*10+(STabc+STabc);\r\n"},
      {0, "-", "计算结果:沪铜09*10-(STabc+STabc);\r\n"},
      {1, "*", "计算结果:沪铜09*10*(STabc+STabc),1073807360;\r\n"},
      {1, "/", "计算结果:沪铜09*10/(STabc+STabc),1073807360;\r\n"},
  };
  for (const Case& k : cases) {
    c.method = k.method;
    c.op = k.op;
    CString source;
    ASSERT_EQ(kr::quote::spread::ComposeSpreadSource(c, source, nullptr), 1) << k.op;
    // The suffix sits on the two instrument lines with method 0 and on the result line with method
    // 1, so a source has it in one place or the other.
    const std::string hide = k.method == 0 ? ",1073807360" : "";
    EXPECT_EQ(std::string(source), "沪铜09:\"CU09$HIGH\"" + hide + ";\r\nSTabc:\"AL09$HIGH\"" + hide + ";\r\n" + k.result)
        << k.op;
  }
  struct Failure {
    const char *name, *op, *data1, *data2;
    int result;
    const char* message;
  };
  // A blank name or operator gives 0 and no message, as input not yet complete. An expression
  // without its variable gives -1 and names the variable expected. The source stays empty in all
  // four.
  const Failure failures[] = {
      {" ", "-", "d1", "d2", 0, ""},
      {"铜", "", "d1", "d2", 0, ""},
      {"铜", "-", "x1", "d2", -1, "请使用默认的变量名\" d1 \"！"},
      {"铜", "-", "d1", "d3", -1, "请使用默认的变量名\" d2 \"！"},
  };
  for (const Failure& f : failures) {
    // Starts from the valid choice, which still has method 1 from the last case above, so just the
    // overwritten parts can cause the failure.
    SpreadChoice bad = c;
    bad.name1 = f.name;
    bad.op = f.op;
    bad.data1 = f.data1;
    bad.data2 = f.data2;
    CString source, message;
    EXPECT_EQ(kr::quote::spread::ComposeSpreadSource(bad, source, &message), f.result) << f.data1 << f.data2;
    EXPECT_EQ(std::string(message), f.message);
    EXPECT_TRUE(source.IsEmpty());
  }
  EXPECT_STREQ(kr::quote::spread::FieldName(7), "close");
}

class Arbitrage : public MainWindowTest {};

TEST_F(Arbitrage, OkSaysWhatIsMissingAndStaysOpen) {
  OpenChild();
  StockUserInfo one, two;
  // With a double-byte character set the three bytes are the character and its terminator.
  std::memcpy(one.m_stockName, "铜", 3);
  std::memcpy(two.m_stockName, "铝", 3);
  std::vector<std::string> defaults;
  bool openAfterOk = false;
  std::string capture;
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      auto* dlg = static_cast<CTLFXdlg*>(CWnd::FromHandlePermanent(h));
      defaults = {Text(h, CTLFXdlg::kData1), Text(h, CTLFXdlg::kData2), Text(h, CTLFXdlg::kOperator)};
      EXPECT_EQ(::IsDlgButtonChecked(h, 10324), BST_CHECKED) << "close by default";
      EXPECT_EQ(::IsDlgButtonChecked(h, CTLFXdlg::kMethodFirst), BST_CHECKED);
      Capture(h, "arbitrage_analysis.png");
      Press(h, IDOK);  // no instruments
      // The dialog keeps plain pointers; both records live in the test body and so outlast the
      // modal run.
      dlg->m_pStock1 = &one;
      dlg->m_pStock2 = &two;
      // With instruments present OK gets past the first check and stops at the missing formula,
      // which gives the second of the two box texts.
      Press(h, IDOK);  // no formula "TLFX"
      openAfterOk = ::IsWindow(h) && ::IsWindowVisible(h);
      Press(h, IDCANCEL);
    });
    kr::quote::RunShellDialog(kr::quote::ShellDialog::Arbitrage, {});
  }
  EXPECT_EQ(defaults, (std::vector<std::string>{"d1", "d2", "-"}));
  EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"必须选择代码！", "套利分析公式没有定义！"}));
  EXPECT_TRUE(openAfterOk);
}

}  // namespace
