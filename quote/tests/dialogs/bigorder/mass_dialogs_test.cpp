// The big-order range dialogs: the panel's modal one keeps a refused range open with its
// message, and the big-order window applies a range at once, writes nothing when it did not
// change and stays the one window of the program.
#include <gtest/gtest.h>

#include "../dialogs_test_support.h"
#include "../../tables/detail/detail_test_support.h"
#include "dialogs/bigorder/DlgMassData.h"
#include "dialogs/bigorder/DlgMassSetting.h"
#include "dialogs/bigorder/bigorder_res.h"
#include "tables/right/GridMassData.h"

using namespace kr::quote::dialogs_test;

namespace {

// For an upper bound equal to the lower one as well as below it: both 100 to 100 and 9 to 5 give
// this text.
constexpr char kLowerOrEqual[] = "您设置的区间不是有效区间，右区间必须大于左区间！";
// For a bound outside 4 to 30000. Both ends belong to the range, as the accepted case of 4 and
// 30000 shows.
constexpr char kOutside[] = "您设置的区间不是有效区间，有效区间为：〔4 - 30000 百手〕";

// Gives the dialogs an application object whose profile is a separate ini file, so the tests can
// see what is written, and closes the big-order window that a test leaves behind.
class MassDialogs : public detailtest::DetailTest {
 protected:
  void SetUp() override {
    DetailTest::SetUp();
    // Starts without a file, so a read with the default -1 tells whether a key has been written in
    // this test.
    profile_ = CKqFilePath::GetPath(4) + "mass_dialogs_test.ini";
    ::DeleteFileA(profile_);
    app_.m_pszProfileName = profile_;
  }
  void TearDown() override {
    // The window is shared by the whole program through this static pointer. It has to go before
    // the base class takes its parent down, otherwise the next test would be given the old window.
    if (CDlgMassData::s_pInstance) CDlgMassData::s_pInstance->DestroyWindow();
    // The application holds a bare pointer into profile_'s buffer; it is cleared before either
    // member is destroyed.
    app_.m_pszProfileName = nullptr;
    ::DeleteFileA(profile_);
    DetailTest::TearDown();
  }
  static void SetRange(HWND dlg, int lower, int upper) {
    ::SetDlgItemInt(dlg, IDC_MASS_BEGIN, (UINT)lower, FALSE);
    ::SetDlgItemInt(dlg, IDC_MASS_END, (UINT)upper, FALSE);
  }
  CString profile_;
  CWinApp app_{"mass_dialogs_test"};
};

TEST_F(MassDialogs, TheSettingDialogTakesOnlyAValidRange) {
  struct Case {
    int lower, upper;
    const char* message;  // null: accepted
  } cases[] = {{4, 30000, nullptr}, {3, 8, kOutside},        {4, 30001, kOutside},
               {100, 100, kLowerOrEqual}, {9, 5, kLowerOrEqual}, {10, 20, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lower);
    // The dialog works on the caller's two numbers and may write them only on an accepted OK, so a
    // refused case must find 4 and 8 here afterwards.
    short range[2] = {4, 8};
    std::string lowerShown, captionShown;
    bool openAfterOk = false;
    kr::UiScript script;
    kr::UiScript::ClearLog();
    CDlgMassSetting dialog(range, CWnd::FromHandle(parent_));
    script.Dialog([&](HWND h) {
      lowerShown = kr::quote::dialogs_test::Text(h, IDC_MASS_BEGIN);
      captionShown = Caption(h);
      SetRange(h, c.lower, c.upper);
      if (c.lower == 10) Capture(h, "mass_setting_dialog.png");
      Press(h, IDOK);
      openAfterOk = ::IsWindowVisible(h) != FALSE;
    });
    // A box is expected, and its answer queued, only for the refused cases. The answer stands
    // after the dialog's own entry because the box comes up during the press of OK.
    if (c.message) script.MsgBox(IDOK);
    const INT_PTR result = dialog.DoModal();
    EXPECT_EQ(lowerShown, "4");
    EXPECT_EQ(captionShown, "大单级别设置");
    const std::vector<std::string> boxes = BoxTexts();
    if (c.message) {
      EXPECT_EQ(result, IDCANCEL) << "the dialog stayed until it was cancelled";
      EXPECT_TRUE(openAfterOk);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0], c.message);
      EXPECT_EQ(range[0], 4);
      EXPECT_EQ(range[1], 8);
    } else {
      EXPECT_EQ(result, IDOK);
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(range[0], c.lower);
      EXPECT_EQ(range[1], c.upper);
    }
  }
}

// Takes the one window through an apply without a change, two refused ranges, an accepted one, and
// hiding and showing. The steps build on each other: the refusals expect the bounds 4 and 8 that
// the first step left.
TEST_F(MassDialogs, TheBigOrderWindowIsOneAndAppliesItsRangeAtOnce) {
  CDlgMassData* first = CDlgMassData::ShowSingle(CWnd::FromHandle(parent_));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(CDlgMassData::ShowSingle(CWnd::FromHandle(parent_)), first) << "the one window is shown again";
  HWND h = first->GetSafeHwnd();
  EXPECT_EQ(Caption(h), "大单");
  CGridMassData* grid = first->GetGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetDlgCtrlID(), IDC_MASS_GRID);
  EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_MASS_BEGIN), "4");
  EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_MASS_END), "8");
  CRect gridPlace, edit;
  grid->GetWindowRect(&gridPlace);
  ::GetWindowRect(::GetDlgItem(h, IDC_MASS_BEGIN), &edit);
  EXPECT_LT(gridPlace.bottom, edit.top) << "the list over the range";

  // Unchanged: nothing written.
  Press(h, IDC_MASS_APPLY);
  // The edits still show the grid's own 4 and 8, so applying writes nothing and the default -1
  // comes back.
  EXPECT_EQ(app_.GetProfileInt("UserData", "MassClassBegin", -1), -1);
  // Refused: the message and the grid's bounds back in the edits.
  struct Refusal {
    int lower, upper;
    const char* message;
  } refusals[] = {{8, 8, kLowerOrEqual}, {2, 8, kOutside}};
  for (const Refusal& r : refusals) {
    kr::UiScript script;
    script.MsgBox(IDOK);
    kr::UiScript::ClearLog();
    SetRange(h, r.lower, r.upper);
    Press(h, IDC_MASS_APPLY);
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0], r.message);
    // After a refusal the edits return to the grid's range and do not keep what was typed, so the
    // next refusal starts from 4 and 8 again.
    EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_MASS_BEGIN), "4");
    EXPECT_EQ(kr::quote::dialogs_test::Text(h, IDC_MASS_END), "8");
  }
  // Accepted: the grid's range and the profile.
  SetRange(h, 6, 12);
  Press(h, IDC_MASS_APPLY);
  EXPECT_EQ(grid->GetClassBegin(), 6);
  EXPECT_EQ(grid->GetClassEnd(), 12);
  EXPECT_EQ(app_.GetProfileInt("UserData", "MassClassBegin", -1), 6);
  EXPECT_EQ(app_.GetProfileInt("UserData", "MassClassEnd", -1), 12);
  Capture(h, "mass_data_dialog.png");

  // "关闭" hides the window and keeps it.
  Press(h, IDOK);
  // OK does not destroy this window. The static pointer stays valid and ShowSingle brings the same
  // object back with its grid.
  EXPECT_FALSE(::IsWindowVisible(h));
  EXPECT_EQ(CDlgMassData::s_pInstance, first);
  EXPECT_EQ(CDlgMassData::ShowSingle(CWnd::FromHandle(parent_)), first);
  EXPECT_TRUE(::IsWindowVisible(h));
}

}  // namespace
