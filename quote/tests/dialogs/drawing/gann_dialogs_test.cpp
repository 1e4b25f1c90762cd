// The Gann parameter dialogs through the cut page view, driven as the user does: what they
// show of a record, the checks that keep them open with their message, the record written
// on OK and left alone on Cancel.
#include <gtest/gtest.h>

#include <string>

#include "../dialogs_test_support.h"
#include "DrawGannBase.h"
#include "DrawGannSquare.h"
#include "dialogs/drawing/DlgGannHexagon.h"
#include "dialogs/drawing/DlgGannSquareParam.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {
using namespace kr::quote::dialogs_test;

int Selected(HWND dlg, int id) { return (int)::SendDlgItemMessageA(dlg, id, CB_GETCURSEL, 0, 0); }

void SetText(HWND dlg, int id, const char* text) { ::SetDlgItemTextA(dlg, id, text); }

class GannDialogs : public MainWindowTest {
 protected:
  CViewCutPage page_;
};

}  // namespace

TEST_F(GannDialogs, TheSquareShowsItsRecordChecksItsFieldsAndWritesThemOnOk) {
  // The two 5s, for calc and sort, lie outside what their combos offer. Both open on item 1, and
  // sort, which the test leaves untouched, is written back as 1.
  GannSquareParam param{10, 0.01, 25, 5, 5, 1};
  std::string caption, step, start;
  int cells = -1, calc = -1, sort = -1, shown = -1;
  std::vector<std::string> boxes;
  bool stayed = false;
  GannSquareParam between{};
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    caption = Caption(h);
    step = Text(h, CDlgGannSquareParam::kStep);
    start = Text(h, CDlgGannSquareParam::kStart);
    cells = Selected(h, CDlgGannSquareParam::kCells);
    calc = Selected(h, CDlgGannSquareParam::kCalc);
    sort = Selected(h, CDlgGannSquareParam::kSort);
    shown = (int)::IsDlgButtonChecked(h, CDlgGannSquareParam::kShowNum);
    Capture(h, "gann_square_param.png");
    // A comma stops the step; an exponent the start, after the fields before it were read.
    SetText(h, CDlgGannSquareParam::kStep, "12,5");
    Press(h, IDOK);
    SetText(h, CDlgGannSquareParam::kStep, "1-2");
    ::SendDlgItemMessageA(h, CDlgGannSquareParam::kCells, CB_SETCURSEL, 1, 0);
    SetText(h, CDlgGannSquareParam::kStart, "1e3");
    Press(h, IDOK);
    // A copy taken after the second refusal shows how far that OK got. Fields are written one by
    // one as they pass: step and cells are already new here, while start, which failed, is still
    // 10.
    between = param;
    stayed = ::IsWindow(h) && ::IsWindowVisible(h);
    // SetUp cleared the log, so these are the messages of the two refused OKs, in order.
    boxes = BoxTexts();
    SetText(h, CDlgGannSquareParam::kStart, "  ");
    ::SendDlgItemMessageA(h, CDlgGannSquareParam::kCalc, CB_SETCURSEL, 0, 0);
    ::CheckDlgButton(h, CDlgGannSquareParam::kShowNum, BST_UNCHECKED);
    Press(h, IDOK);
  });
  // Blocks until the dialog closes, with the handler above running inside it; 1 means it was
  // confirmed.
  EXPECT_EQ(page_.SetGannParam(GANN_PARAM_SQUARE, &param), 1);
  EXPECT_EQ(caption, "江恩正方参数设置");
  EXPECT_EQ(step, "0.010") << "the step as a number, not the list's 0.01";
  EXPECT_EQ(start, "10.000");
  // The items checked here fit odd sizes counted from 7, so the index is (cells - 7) / 2: 25 gives
  // 9, and index 1, chosen above, gives 9 cells.
  EXPECT_EQ(cells, 9) << "25 *";
  EXPECT_EQ(calc, 1);
  EXPECT_EQ(sort, 1);
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(boxes, (std::vector<std::string>{"步长输入不合法!", "起始价格输入不合法!"}));
  // "1-2" passes the step's check, which "12,5" does not, and its value stops at the second sign:
  // 1.
  EXPECT_DOUBLE_EQ(between.m_dStep, 1) << "read as far as a number goes";
  EXPECT_EQ(between.m_nCells, 9);
  EXPECT_DOUBLE_EQ(between.m_dStart, 10) << "not yet written";
  EXPECT_DOUBLE_EQ(param.m_dStart, 0) << "blank is 0";
  EXPECT_DOUBLE_EQ(param.m_dStep, 1);
  EXPECT_EQ(param.m_nCells, 9);
  EXPECT_EQ(param.m_nCalc, 0);
  EXPECT_EQ(param.m_nSort, 1);
  EXPECT_EQ(param.m_nShowNum, 0);
}

TEST_F(GannDialogs, SevenIsTheStarredItemAndCancelLeavesTheRecord) {
  GannSquareParam param{12.5, 0.1, 7, 0, 0, 0};
  int cells = -1;
  std::string cellText;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    cells = Selected(h, CDlgGannSquareParam::kCells);
    cellText = Text(h, CDlgGannSquareParam::kCells);
    // A valid edit, so the unchanged start below is due to Cancel and not to a failed check.
    SetText(h, CDlgGannSquareParam::kStart, "99");
    Press(h, IDCANCEL);
  });
  EXPECT_EQ(page_.SetGannParam(GANN_PARAM_SQUARE, &param), 0);
  EXPECT_EQ(cells, 0);
  EXPECT_EQ(cellText, "7 *");
  EXPECT_DOUBLE_EQ(param.m_dStart, 12.5);
  // Other kinds open nothing.
  EXPECT_EQ(page_.SetGannParam(114, &param), 0);
}

TEST_F(GannDialogs, TheHexagonKeepsALeapDayAndChecksItsCoefficient) {
  // The date is packed as year * 10000 + month * 100 + day: 20240229 splits into 2024, 2 and 29.
  // The 29th exists only in a leap year, so a slip in the conversion either way would show.
  GannHexagonParam param{12.34, 0.1, 20240229};
  std::string caption, start, coef;
  SYSTEMTIME shown{};
  std::vector<std::string> boxes;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    caption = Caption(h);
    start = Text(h, CDlgGannHexagon::kStart);
    coef = Text(h, CDlgGannHexagon::kCoef);
    ::SendDlgItemMessageA(h, CDlgGannHexagon::kDate, DTM_GETSYSTEMTIME, 0, (LPARAM)&shown);
    Capture(h, "gann_hexagon_param.png");
    SetText(h, CDlgGannHexagon::kCoef, "abc");
    Press(h, IDOK);
    boxes = BoxTexts();
    // Made of characters the check accepts although it is no number: this OK goes through, and the
    // coefficient becomes 0 where "abc" was refused.
    SetText(h, CDlgGannHexagon::kCoef, "+-1");
    SetText(h, CDlgGannHexagon::kStart, "15.5");
    Press(h, IDOK);
  });
  EXPECT_EQ(page_.SetGannParam(GANN_PARAM_HEXAGON, &param), 1);
  EXPECT_EQ(caption, "江恩六角参数设置");
  EXPECT_EQ(start, "12.340");
  EXPECT_EQ(coef, "0.100");
  EXPECT_EQ(shown.wYear, 2024);
  EXPECT_EQ(shown.wMonth, 2);
  EXPECT_EQ(shown.wDay, 29);
  EXPECT_EQ(boxes, std::vector<std::string>{"变换系数输入不合法!"});
  EXPECT_DOUBLE_EQ(param.m_dStart, 15.5);
  EXPECT_DOUBLE_EQ(param.m_dCoef, 0) << "+-1 reads as 0";
  // The date control was not touched, so the value has gone from the record to the control and
  // back unchanged.
  EXPECT_EQ(param.m_nDate, 20240229);
}

TEST_F(GannDialogs, ASquareOnTheViewTakesWhatItsDialogConfirmed) {
  // Set on the class and not on one square, so it is given a known value before the square is
  // made.
  CDrawGannSquare::SetShowNum(0);
  CDrawGannSquare square;
  square.SetParent(&page_);
  // The base becomes the start price in the dialog. It is a float, and the three decimals shown
  // hide its rounding: 12.34f reads "12.340".
  square.SetBase(12.34f);
  square.SetRect(CRect(0, 0, 450, 470));
  std::string start;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    start = Text(h, CDlgGannSquareParam::kStart);
    ::SendDlgItemMessageA(h, CDlgGannSquareParam::kCells, CB_SETCURSEL, 2, 0);  // 11
    SetText(h, CDlgGannSquareParam::kStep, "0.05");
    Press(h, IDOK);
  });
  // The double click on the title.
  EXPECT_EQ(square.MouseDBDown(MK_LBUTTON, CPoint(40, 8), nullptr), 1);
  EXPECT_EQ(start, "12.340");
  // One choice in the dialog sets both directions: index 2 is 7 + 2 * 2 = 11 cells across and
  // down.
  EXPECT_EQ(square.GetXCell(), 11);
  EXPECT_EQ(square.GetYCell(), 11);
  // Compared as a float because the typed 0.05 comes back from the square in single precision.
  EXPECT_FLOAT_EQ(square.GetUint(), 0.05f);
  EXPECT_EQ(square.IsCalc(), 0);
}
