// The ex-rights list's row writer: the date's form and the values per ten shares through the
// zero trimming.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include "FinanceData.h"
#include "dialogs/finance/DailyBarRow.h"

namespace {

TEST(DailyBarRow, WritesTheDateAndTheTrimmedValuesIntoTheRow) {
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 400, 200), nullptr, 0));
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 1));
  // One column for the date and one for each of the four values.
  for (int c = 0; c < 5; ++c) list.InsertColumn(c, "", LVCFMT_LEFT, 60);
  list.InsertItem(0, "");
  // A marker row: it must survive both the write to row 0 and the call with a null record.
  list.InsertItem(1, "keep");

  ChuQuanData record{};
  record.m_date = 20080615;
  // Bonus, rights and cash are held per share and written per ten: 0.3 becomes 3.000 and 0.25
  // becomes 2.500. The rights price is written as it is, 3.5 as 3.500.
  record.m_bonus = 0.3f;
  record.m_rights = 0.25f;
  record.m_rightsPrice = 3.5f;
  record.m_cash = 0.0f;
  FormatDailyBarRow(&list, &record, 0);
  EXPECT_EQ(list.GetItemText(0, 0), CString("2008/06/15"));
  // The expected text goes through the same trimming, so the check fixes the value and its three
  // decimals but not the trimmed form.
  EXPECT_EQ(list.GetItemText(0, 1), jwSubZero("3.000"));
  EXPECT_EQ(list.GetItemText(0, 2), jwSubZero("2.500"));
  EXPECT_EQ(list.GetItemText(0, 3), jwSubZero("3.500"));
  EXPECT_EQ(list.GetItemText(0, 4), jwSubZero("0.000"));
  EXPECT_EQ(list.GetItemText(1, 0), CString("keep"));

  FormatDailyBarRow(&list, nullptr, 1);
  EXPECT_EQ(list.GetItemText(1, 0), CString("keep"));
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
