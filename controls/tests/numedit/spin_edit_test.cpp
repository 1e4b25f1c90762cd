// CZetNumSpinEdit, CZetSpin and CSpinEditEx: the layout of edit and up-down at their two
// thresholds, stepping with wrap, Page Up and Page Down, and the binding to a parameter of
// a formula the engine compiled.
#include <gtest/gtest.h>

#include "ZetNumSpinEdit.h"
#include "param_fixture.h"

namespace {

using num_test::Formula;
using num_test::Key;
using num_test::Parent;
using num_test::Text;

// Window rectangles are in screen coordinates, but a width is the same in any coordinates, so
// controls at different nesting depths can be compared.
int WidthOf(CWnd* w) {
  CRect r;
  w->GetWindowRect(&r);
  return r.Width();
}

// Members are destroyed in reverse order: the spin edit goes first, while the formula whose
// parameter it is bound to and the parent it reports to still exist. Keep this order of
// declaration.
struct Bound {
  Parent parent;
  Formula formula;
  CSpinEditEx spin;
  explicit Bound(double value, double min = 0, double max = 100)
      : formula({{"N", value, min, max}, {"M", 5, 1, 10}}, "A:MA(C,N)+M;") {
    EXPECT_TRUE(formula.compiled());
    EXPECT_TRUE(spin.Create(&parent, CRect(10, 10, 90, 32), 100));
    // Parameter 0 is N, which takes the given value and range. M stays unbound, so a test can
    // check that a step changes N alone.
    spin.SetEditDef(formula.param(0));
    spin.OffSet(10, 10);
    // Creating, binding and showing the control may already have sent update messages, so the
    // count restarts here and covers only what the test does.
    parent.updates = 0;
  }
  CString shown() { return Text(spin.GetEdit()); }
  // A press and release on the up-down's upper or lower half.
  void Arrow(bool up) {
    CZetSpin* s = spin.GetSpinner();
    CRect r;
    s->GetClientRect(&r);
    // One pixel inside the top edge is in the upper half and one inside the bottom edge in the
    // lower. For a client height of 22 the two points are y 1 and y 20.
    LPARAM at = MAKELPARAM(r.Width() / 2, up ? 1 : r.Height() - 2);
    s->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    s->SendMessage(WM_LBUTTONUP, 0, at);
    kr::test::PumpPending();
  }
};

TEST(ZetNumSpinEdit, TheUpDownHasRoomFromSixtyOnResizeAndFromTwentyOnMove) {
  struct Case {
    bool byMove;
    int width;
    int spinWidth;
  } const cases[] = {
      {false, 50, 0}, {false, 59, 0}, {false, 60, 15}, {true, 50, 15}, {true, 20, 15}, {true, 19, 0},
  };
  // Each case builds a new parent and control at width 100, so no layout carries over from the
  // case before.
  for (const Case& c : cases) {
    Parent parent;
    CZetNumSpinEdit spin;
    ASSERT_TRUE(spin.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 22), &parent, 1));
    if (c.byMove)
      spin.MoveWindow(5, 5, c.width, 22);
    else
      spin.SetWindowPos(nullptr, 5, 5, c.width, 22, SWP_NOZORDER);  // WM_SIZE alone
    SCOPED_TRACE(testing::Message() << (c.byMove ? "moved to " : "resized to ") << c.width);
    EXPECT_EQ(WidthOf(spin.GetSpinner()), c.spinWidth);
    // The edit takes what the up-down leaves: at width 60 that is 60 - 15 = 45, and at 59 on a
    // resize the whole 59.
    EXPECT_EQ(WidthOf(spin.GetEdit()), c.width - c.spinWidth);
    CRect edit, updown, whole;
    spin.GetEdit()->GetWindowRect(&edit);
    spin.GetSpinner()->GetWindowRect(&updown);
    spin.GetWindowRect(&whole);
    EXPECT_EQ(edit.left, whole.left);
    if (c.spinWidth) {
      EXPECT_EQ(updown.right, whole.right);
    }
  }
}

TEST(SpinEditEx, CreateMakesAHiddenRedEditOfZeroToOneHundredWithWrap) {
  Parent parent;
  CSpinEditEx spin;
  ASSERT_TRUE(spin.Create(&parent, CRect(0, 0, 80, 22), 7));
  EXPECT_FALSE(spin.GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(spin.GetStyle() & WS_TABSTOP);
  EXPECT_EQ(spin.GetDlgCtrlID(), 7);
  EXPECT_EQ(spin.GetTextColor(), RGB(255, 0, 0));
  EXPECT_STREQ(Text(spin.GetEdit()), "0");
  EXPECT_EQ(spin.GetEdit()->GetStyle() & ES_RIGHT, (DWORD)ES_RIGHT);
  EXPECT_EQ(spin.GetSpinner()->GetBuddy()->GetSafeHwnd(), spin.GetEdit()->GetSafeHwnd());
  // 101 is one past the initial upper end of 100, so it wraps to 0 instead of being held at 100.
  spin.SetValue(101);
  EXPECT_STREQ(Text(spin.GetEdit()), "0");
  EXPECT_EQ(spin.GetEditDef(), nullptr);
  spin.OffSet(3, 4);
  EXPECT_TRUE(spin.GetStyle() & WS_VISIBLE);
  EXPECT_EQ(spin.Width(), 80);
  // Red, blue, green: the second and third arguments trade places.
  spin.SetTextColor(10, 20, 30);
  EXPECT_EQ(spin.GetTextColor(), RGB(10, 30, 20));
}

TEST(SpinEditEx, TheArrowsStepWithWrapAndEveryStepReachesTheParameterAndTheParent) {
  // Starting at the upper end makes the very first step up a wrap.
  Bound b(100);
  EXPECT_STREQ(b.shown(), "100");
  b.Arrow(true);
  EXPECT_STREQ(b.shown(), "0");
  EXPECT_DOUBLE_EQ(b.formula.param(0)->GetValue(), 0);
  // Only a lower bound is checked, because the test doesn't fix how many messages a single step
  // may cause.
  EXPECT_GE(b.parent.updates, 1);

  // Down from 0 wraps to 100, and the next press is an ordinary step to 99.
  b.Arrow(false);
  EXPECT_STREQ(b.shown(), "100");
  b.Arrow(false);
  EXPECT_STREQ(b.shown(), "99");
  EXPECT_DOUBLE_EQ(b.formula.param(0)->GetValue(), 99);
  EXPECT_DOUBLE_EQ(b.formula.param(1)->GetValue(), 5) << "the other parameter is not touched";

  // Up and Down typed in the edit step the same way.
  b.spin.GetEdit()->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_STREQ(b.shown(), "100");
  b.spin.GetEdit()->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_STREQ(b.shown(), "0");
  b.spin.GetEdit()->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_STREQ(b.shown(), "100");
}

TEST(SpinEditEx, PageUpAndPageDownStepByTenAndWrap) {
  struct Case {
    double from;
    UINT key;
    const char* want;
  } const cases[] = {
      {95, VK_PRIOR, "0"},  // 105 is past the end
      {50, VK_PRIOR, "60"},
      {50, VK_NEXT, "40"},
      {5, VK_NEXT, "100"},  // -5 is before the start
  };
  for (const Case& c : cases) {
    Bound b(c.from);
    EXPECT_TRUE(Key(b.spin.GetEdit()->m_hWnd, c.key)) << "the spin edit takes the key";
    EXPECT_STREQ(b.shown(), c.want) << c.from;
    // The expected text is also the expected number, so one table column checks both the edit and
    // the parameter.
    EXPECT_DOUBLE_EQ(b.formula.param(0)->GetValue(), atof(c.want));
  }
  // Other keys go on to the edit.
  Bound b(50);
  // False means that no window took the key before dispatch. The edit then gets Home, which moves
  // the caret and leaves the text alone.
  EXPECT_FALSE(Key(b.spin.GetEdit()->m_hWnd, VK_HOME));
  EXPECT_STREQ(b.shown(), "50");
}

TEST(SpinEditEx, TheParameterGetsTheValueRoundedToThreeDecimals) {
  Bound b(10);
  b.spin.GetEdit()->SetWindowText("12.34567");
  EXPECT_DOUBLE_EQ(b.formula.param(0)->GetValue(), 12.346);
  EXPECT_EQ(b.parent.updates, 1);
  // Typed keys reach it as well.
  b.spin.GetEdit()->SetSel(8, 8);
  // The rounding to 12.346 touched only the parameter. The edit still holds the eight characters
  // 12.34567, so two backspaces from the end leave 12.345.
  b.spin.GetEdit()->SendMessage(WM_CHAR, VK_BACK, 1);
  b.spin.GetEdit()->SendMessage(WM_CHAR, VK_BACK, 1);
  EXPECT_STREQ(b.shown(), "12.345");
  EXPECT_DOUBLE_EQ(b.formula.param(0)->GetValue(), 12.345);
  // A text past the range reaches it clamped.
  b.spin.GetEdit()->SetWindowText("250");
  EXPECT_DOUBLE_EQ(b.formula.param(0)->GetValue(), 100);
}

TEST(SpinEditEx, AValueThatIsNotANumericParameterLeavesItUnbound) {
  Parent parent;
  Formula formula({{"N", 12, 1, 100}}, "A:MA(C,N);");
  ASSERT_TRUE(formula.compiled());
  CNumericValue attribute(3, 0, 10, 1);  // a number without the parameter style
  // One value for each way to be refused: no value at all, an output line of the formula, and a
  // number that is not a parameter.
  CValue* const others[] = {nullptr, formula.output(0), &attribute};
  for (CValue* value : others) {
    CSpinEditEx spin;
    ASSERT_TRUE(spin.Create(&parent, CRect(0, 0, 80, 22), 1));
    // A valid binding comes first, so that the refused one has something to release. Without it
    // the test couldn't tell a released parameter from one that was never bound.
    spin.SetEditDef(formula.param(0));
    ASSERT_EQ(spin.GetEditDef(), formula.param(0));
    spin.SetEditDef(value);
    EXPECT_EQ(spin.GetEditDef(), nullptr);
    parent.updates = 0;
    spin.GetEdit()->SetWindowText("40");
    EXPECT_DOUBLE_EQ(formula.param(0)->GetValue(), 12) << "the value bound before is let go";
    EXPECT_DOUBLE_EQ(attribute.GetValue(), 3);
    EXPECT_EQ(parent.updates, 1) << "the parent still hears of the change";
  }
}

TEST(SpinEditEx, BindingTakesTheParametersRangeAndShowsItsValueWithoutChangingIt) {
  Bound b(1.23456, 0, 100000);
  EXPECT_STREQ(b.shown(), "1.235");
  // The edit shows 1.235, but that rounded text must not be written back, or merely binding a
  // formula would change its result.
  EXPECT_DOUBLE_EQ(b.formula.param(0)->GetValue(), 1.23456);
  int lower = 0, upper = 0;
  b.spin.GetSpinner()->GetRange32(lower, upper);
  // The up-down's own range reaches one past each end of the parameter's 0 to 100000. A step from
  // 100000 can therefore arrive at 100001, which shows as 0 below.
  EXPECT_EQ(lower, -1);
  EXPECT_EQ(upper, 100001);

  // A range past what 16 bits hold still steps up with Up.
  b.spin.SetValue(50000);
  b.Arrow(true);
  EXPECT_STREQ(b.shown(), "50001");
  b.spin.SetValue(100000);
  b.Arrow(true);
  EXPECT_STREQ(b.shown(), "0");
}

}  // namespace
