// The reports' dialogs through the script: the strength periods and their limits, the dates
// with a start on or after the end refused and an OK only for a change, and the category
// list of the hot-block report.
#include <gtest/gtest.h>

#include <BlockRecords.h>
#include <afxcmn.h>
#include <evalcore/records.h>

#include <string>
#include <vector>

#include "../dialogs_test_support.h"
#include "dialogs/analysis/AnalysisDialogs.h"
#include "dialogs/analysis/analysis_res.h"
#include "tables/hotblock/BlockStore.h"

using namespace kr::quote::dialogs_test;

namespace {

class AnalysisDialogs : public MainWindowTest {};

// Each refused value is tried in a fresh dialog: OK must show the warning for that period, leave
// the dialog open and leave the caller's array alone. Then come an OK without a change and an OK
// with the highest values allowed.
TEST_F(AnalysisDialogs, PeriodsOutsideTheirLimitsKeepTheDialogOpen) {
  CArray<int, int> periods;
  for (int p : {3, 5, 10, 20, 60}) periods.Add(p);
  struct Case {
    int edit;
    const char* text;
    // Each value lies just past its limit, such as 21 where 20 is the highest. The blank in the
    // second edit is refused in the same way as a number out of range.
    const char* warning;
  } refused[] = {{IDC_PARAM_EDIT1, "21", "区间天数1的范围是 1 到 20 天。"},
                 {IDC_PARAM_EDIT2, "", "区间天数2的范围是 1 到 40 天。"},
                 {IDC_PARAM_EDIT4, "181", "区间天数4的范围是 1 到 180 天。"},
                 {IDC_PARAM_EDIT5, "361", "区间天数5的范围是 1 到 360 天。"}};
  for (const Case& c : refused) {
    kr::UiScript script;
    bool open = false;
    // The script answers in order: the dialog, then the warning it shows.
    script.Dialog([&](HWND dlg) {
      EXPECT_EQ(Text(dlg, IDC_PARAM_EDIT3), "10");
      ::SetDlgItemTextA(dlg, c.edit, c.text);
      Press(dlg, IDOK);
      // Looked at right after OK, while still inside the callback: the warning has been answered
      // by now and the dialog has to be standing.
      open = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
      ::SetDlgItemTextA(dlg, c.edit, "1");
    });
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    RunTableParamSetting(main, periods);
    EXPECT_TRUE(open) << c.text;
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{c.warning}));
    EXPECT_EQ(periods[0], 3) << "the report's periods change only on OK";
  }
  {
    kr::UiScript script;
    script.Dialog([&](HWND dlg) { Press(dlg, IDOK); });
    // OK on untouched values answers IDCANCEL, so a caller can take IDOK to mean that the periods
    // differ and the report has to be worked out again.
    EXPECT_EQ(RunTableParamSetting(main, periods), IDCANCEL) << "nothing changed";
  }
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    ::SetDlgItemTextA(dlg, IDC_PARAM_EDIT1, "20");
    ::SetDlgItemTextA(dlg, IDC_PARAM_EDIT4, "180");
    ::SetDlgItemTextA(dlg, IDC_PARAM_EDIT5, "360");
    Capture(dlg, "table_param_setting.png");
    Press(dlg, IDOK);
  });
  // 20, 180 and 360 are the limits themselves and are accepted, so the ranges include their upper
  // ends. This time the array is rewritten.
  EXPECT_EQ(RunTableParamSetting(main, periods), IDOK);
  EXPECT_EQ(periods[3], 180);
  EXPECT_EQ(periods[0], 20);
  EXPECT_EQ(periods[4], 360);
}

// The same condition goes through two dialogs: in the first a start equal to the end is refused
// and the old date put back, in the second the end is moved. The area array has to come through
// both unchanged.
TEST_F(AnalysisDialogs, AStartOnOrAfterTheEndIsRefusedAndOnlyAChangeAnswersOk) {
  SelStockCondition condition;
  condition.m_nEndDate = 20170301;
  condition.m_nBeginDate = 20170130;
  condition.m_wFlags = 0x400 | 0x20;
  CArray<StockArea*, StockArea*> areas;
  // Made by the test and deleted by the loop at its end. That loop deletes whatever the array
  // holds then, so the dialog must neither free the area nor swap it for one it owns.
  auto* sh = new StockArea;
  sh->m_strText = "上证Ａ股";
  sh->m_lData = 0x1101;
  areas.Add(sh);
  auto setDate = [](HWND dlg, int id, int date) {
    SYSTEMTIME st{};
    st.wYear = (WORD)(date / 10000);
    st.wMonth = (WORD)(date / 100 % 100);
    st.wDay = (WORD)(date % 100);
    ::SendMessageA(::GetDlgItem(dlg, id), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
  };
  {
    kr::UiScript script;
    bool open = false;
    script.Dialog([&](HWND dlg) {
      EXPECT_EQ(Text(dlg, IDC_SELDT_RANGE), "上证Ａ股");
      // Equal to the end date, the nearest start that is still wrong: the start must lie before
      // the end, not on it.
      setDate(dlg, IDC_SELDT_BEGIN, 20170301);
      kr::UiScript::ClearLog();
      Press(dlg, IDOK);
      open = ::IsWindow(dlg) && ::IsWindowVisible(dlg);
      EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"起始时间设置错误。"}));
      // The original start again, so the second OK is valid but changes nothing and the dialog
      // answers IDCANCEL.
      setDate(dlg, IDC_SELDT_BEGIN, 20170130);
      Capture(dlg, "sel_datetime.png");
      Press(dlg, IDOK);
    });
    script.MsgBox(IDOK);
    EXPECT_EQ(RunSelDatetimeDialog(main, &condition, &areas), IDCANCEL) << "nothing changed";
    EXPECT_TRUE(open);
  }
  EXPECT_EQ(condition.m_nBeginDate, 20170130);
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    setDate(dlg, IDC_SELDT_END, 20170310);
    Press(dlg, IDOK);
  });
  EXPECT_EQ(RunSelDatetimeDialog(main, &condition, &areas), IDOK);
  EXPECT_EQ(condition.m_nEndDate, 20170310);
  ASSERT_EQ(areas.GetSize(), 1);
  EXPECT_EQ(areas[0]->m_strText, "上证Ａ股");
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) delete areas[i];
}

// A block source that knows two category names and leaves the other lists empty, which is enough
// for a dialog that shows categories.
class TwoCategories : public BlockRefresh::Source {
 public:
  void BlockNames(CStringArray&) override {}
  void Members(const CString&, CArray<StockUserInfo*, StockUserInfo*>&) override {}
  void Categories(CStringArray& names) override {
    names.Add("行业板块");
    names.Add("地区板块");
  }
  void CategoryEntries(const CString&, CStringArray&) override {}
};

TEST_F(AnalysisDialogs, TheCategoryListStartsWithAllBlocks) {
  TwoCategories source;
  // The source is a local object registered in a static place. It has to be taken out again before
  // the test returns, or a later dialog would use a dead pointer.
  BlockRefresh::SetSource(&source);
  std::vector<std::string> rows;
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    CListCtrl* list = static_cast<CListCtrl*>(CWnd::FromHandle(::GetDlgItem(dlg, IDC_SUBTYPE_LIST)));
    for (int i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i, 0).GetString());
    // Row 2 is 地区板块, since the dialog puts its own "全部板块股" ahead of the two names from the source.
    // Clearing row 0 afterwards leaves row 2 as the choice even if the list allows several rows.
    list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    list->SetItemState(0, 0, LVIS_SELECTED);
    Capture(dlg, "block_subtype_select.png");
    Press(dlg, IDOK);
  });
  CString chosen;
  EXPECT_EQ(RunBlockSubTypeSelect(main, chosen), IDOK);
  BlockRefresh::SetSource(nullptr);
  EXPECT_EQ(rows, (std::vector<std::string>{"全部板块股", "行业板块", "地区板块"}));
  EXPECT_EQ(chosen, "地区板块");
}

}  // namespace
