// CZetNumEdit and CZetNumRangeEdit: the keystroke filter, the value's text, range and wrap,
// and the value put back when the focus leaves.
#include <gtest/gtest.h>

#include "ZetNumEdit.h"
#include "param_fixture.h"

namespace {

using num_test::Parent;
using num_test::Text;

template <class Edit>
struct OnParent {
  Parent parent;
  Edit edit;
  OnParent() { EXPECT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 120, 20), &parent, 1)); }
  void TypeAt(const char* text, int caret, UINT ch) {
    edit.SetWindowText(text);
    edit.SetSel(caret, caret);
    edit.SendMessage(WM_CHAR, ch, 1);
  }
};

// A range edit that lets the test ask the caret rules it offers to derived classes.
struct ProbeEdit : CZetNumRangeEdit {
  bool Ask(UINT ch) { return CheckInput(ch); }
};

TEST(ZetNumEdit, KeystrokesKeepTheTextANumber) {
  constexpr int kEnd = -1;
  struct Case {
    const char* text;
    int caret;
    UINT ch;
    const char* want;
  } const cases[] = {
      {"12", kEnd, 'a', "12"},     // a letter never reaches the control
      {"12", kEnd, ' ', "12"},     // nor a space
      {"12", kEnd, '3', "123"},
      {"1.5", kEnd, '.', "1.5"},   // a second point is undone
      {"1.5", 1, '.', "1.5"},      // wherever it is typed
      {".5", kEnd, '.', ".5."},    // a leading point is not counted
      {".5.", kEnd, '.', ".5."},   // but a third is too many
      {"12", kEnd, '-', "12"},     // a sign after the first character is undone
      {"12", 1, '+', "12"},
      {"12", 0, '-', "-12"},       // a leading sign stays
      {"", 0, '+', "+"},
      {"12", kEnd, VK_BACK, "1"},  // backspace is let through
  };
  for (const Case& c : cases) {
    OnParent<CZetNumEdit> f;
    f.TypeAt(c.text, c.caret == kEnd ? (int)strlen(c.text) : c.caret, c.ch);
    EXPECT_STREQ(Text(&f.edit), c.want) << "'" << (char)c.ch << "' typed in \"" << c.text << "\"";
  }
}

TEST(ZetNumEdit, AnUndoneCharacterLeavesTheCaretWhereItWas) {
  OnParent<CZetNumEdit> f;
  f.TypeAt("1.25", 2, '.');
  int start = -1, end = -1;
  f.edit.GetSel(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 2);
}

TEST(ZetNumEdit, SetValueShowsThreeDecimalsWithoutTrailingZeros) {
  struct Case {
    double value;
    const char* want;
  } const cases[] = {
      {2.5, "2.5"}, {2.0, "2"}, {1.23456, "1.235"}, {1.0005, "1.001"}, {-1.5, "-1.5"}, {0.0004, "0"}, {100, "100"},
  };
  for (const Case& c : cases) {
    OnParent<CZetNumEdit> f;
    f.edit.SetDigits(0);  // three decimals whatever is asked
    EXPECT_EQ(f.edit.GetDigits(), 3);
    f.edit.SetValue(c.value);
    EXPECT_STREQ(Text(&f.edit), c.want) << c.value;
    // A plain edit has no range: its value is its text's.
    EXPECT_DOUBLE_EQ(f.edit.GetValue(), atof(c.want));
  }
}

TEST(ZetNumRangeEdit, SetValueWrapsOrClampsAtTheEnds) {
  struct Case {
    bool wrap;
    double value;
    const char* want;
  } const cases[] = {
      {true, 101, "0"}, {true, -1, "100"}, {true, 50, "50"}, {true, 100, "100"}, {true, 0, "0"},
      {false, 101, "100"}, {false, -1, "0"}, {false, 100.5, "100"},
  };
  for (const Case& c : cases) {
    OnParent<CZetNumRangeEdit> f;
    f.edit.SetRange(0, 100);
    f.edit.SetWrap(c.wrap);
    f.edit.SetValue(c.value);
    EXPECT_STREQ(Text(&f.edit), c.want) << c.value << (c.wrap ? " with wrap" : " without wrap");
  }
}

TEST(ZetNumRangeEdit, AValueOutsideTheRangeReadsAsTheNearEndAndIsShownSoWhenTheFocusLeaves) {
  OnParent<CZetNumRangeEdit> f;
  f.edit.SetRange(0, 100);
  f.edit.SetWrap(true);  // reading clamps even with wrap
  f.edit.SetWindowText("150");
  EXPECT_DOUBLE_EQ(f.edit.GetValue(), 100);
  f.edit.SetWindowText("-7");
  EXPECT_DOUBLE_EQ(f.edit.GetValue(), 0);

  f.edit.SetWindowText("150");
  f.edit.SetFocus();
  EXPECT_STREQ(Text(&f.edit), "150");
  f.parent.SetFocus();
  EXPECT_STREQ(Text(&f.edit), "100");

  // A text inside the range is left as typed.
  f.edit.SetWindowText("42.50");
  f.edit.SetFocus();
  f.parent.SetFocus();
  EXPECT_STREQ(Text(&f.edit), "42.50");
}

TEST(ZetNumRangeEdit, TheCaretRulesOfferedToDerivedClasses) {
  constexpr int kEnd = -1;
  struct Case {
    const char* text;
    int caret;
    UINT ch;
    bool want;
    const char* shown;  // the text afterwards
  } const cases[] = {
      {"-5", 0, '1', false, "-5"},     // nothing before a leading minus
      {"-5", kEnd, '1', false, "0"},   // -51 is below the start: it is set, clamped
      {"1", kEnd, '2', true, "1"},     // no point: any digit
      {"1.25", kEnd, '3', true, "1.25"},
      {"1.250", kEnd, '3', false, "1.250"},  // a fourth decimal
      {"50", kEnd, '0', false, "100"},  // 500 is past the end: it is set, clamped
      {"50", 0, '9', false, "100"},     // typed at the front: 950
      {"5", kEnd, '0', true, "5"},
  };
  for (const Case& c : cases) {
    Parent parent;
    ProbeEdit edit;
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, CRect(0, 0, 120, 20), &parent, 1));
    edit.SetRange(0, 100);
    edit.SetWindowText(c.text);
    edit.SetFocus();
    int caret = c.caret == kEnd ? (int)strlen(c.text) : c.caret;
    edit.SetSel(caret, caret);
    EXPECT_EQ(edit.Ask(c.ch), c.want) << "'" << (char)c.ch << "' at " << caret << " in \"" << c.text << "\"";
    EXPECT_STREQ(Text(&edit), c.shown) << c.text;
  }
}

}  // namespace
