// The grade and service answer functions: action answers, drop-down lists from maps in
// both directions, the rank tables and the service maps, the number reading; the grade
// texts and the user's rights bits.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <KqBaseMainFrame.h>

#include "infoservice/grade/GradeFunctions.h"
#include "infoservice/grade/GradeTexts.h"

namespace {

// The list helpers act on a real control, so each test gets its own drop-down list inside a popup
// that is never shown.
class Combo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &host, 1));
  }
  // Destroying the popup also destroys its child list, so the list needs no call of its own.
  void TearDown() override { host.DestroyWindow(); }
  CString Item(int i) {
    CString s;
    combo.GetLBText(i, s);
    return s;
  }
  CWnd host;
  CComboBox combo;
};

TEST_F(Combo, MapsFillListsForwardReverseAndSkipOrderGaps) {
  CZXSrvInfoMap map;
  // The first argument is the entry's order and sets its place in the list; the map key (10, 20,
  // 30) becomes the item data.
  tagZXSrvInfoValue a(0, "甲"), b(1, "乙"), c(2, "丙");
  map.SetAt(10, a);
  map.SetAt(20, b);
  map.SetAt(30, c);
  ASSERT_TRUE(FillComboFromMap(map, &combo, 0, TRUE));
  ASSERT_EQ(combo.GetCount(), 3);
  EXPECT_EQ(Item(0), "丙");
  // In reverse the list reads 丙, 乙, 甲, so a selection counted from the front is mirrored: 3 - 1 -
  // 0 = 2.
  EXPECT_EQ(combo.GetCurSel(), 2) << "selection 0 in reverse is the last entry";
  DWORD_PTR data = 0;
  // Index -1 stands for the current selection, here 甲, whose map key is 10.
  EXPECT_TRUE(GetComboItemData(&combo, data, -1));
  EXPECT_EQ(data, 10u);

  // Two entries with orders 0 and 2: the fill looks for orders 0 and 1 only, finds nothing at 1
  // and never reaches "three". A map meant for a list therefore needs orders without gaps.
  CZXSrvInfoMap gap;
  tagZXSrvInfoValue first(0, "one"), third(2, "three");
  gap.SetAt(1, first);
  gap.SetAt(3, third);
  ASSERT_TRUE(FillComboFromMap(gap, &combo, 5, FALSE));
  ASSERT_EQ(combo.GetCount(), 1) << "orders run only up to the count";
  // Selection 5 lies beyond the single entry, which leaves the list with nothing selected.
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_FALSE(FillComboFromMap(CZXSrvInfoMap(), &combo, 0, FALSE));

  CStringArray keys, values;
  keys.Add("5");
  keys.Add("6");
  // The entry's name is the part of the value before the first bar.
  values.Add("a|x");
  values.Add("b");
  CZXSrvInfoMap filled;
  ASSERT_TRUE(FillComboFromAnswer(filled, keys, values, &combo, FALSE));
  EXPECT_EQ(Item(0), "a");
  EXPECT_EQ(combo.GetCurSel(), -1);
  EXPECT_FALSE(FillComboFromAnswer(filled, keys, values, nullptr, FALSE)) << "no list, though the map is filled";
  EXPECT_EQ(filled.GetCount(), 2);
}

TEST(GradeAnswers, ActionAnswerKeyValuesAndNumbers) {
  CString action;
  CStringArray keys, values;
  // Byte 0x02 parts the records, and the first bar in each parts key from value. The literal is
  // split because "\x026" would be read as one hex escape and swallow the key 6.
  EXPECT_TRUE(ParseActionAnswer("getrankinfo=5|a\x02" "6|b", action, keys, values));
  EXPECT_EQ(action, "Action=getrankinfo\r\n");
  ASSERT_EQ(keys.GetSize(), 2);
  EXPECT_EQ(keys[1], "6");
  EXPECT_EQ(values[1], "b");
  // Without any record the result is FALSE, yet the action line is still there for the caller.
  EXPECT_FALSE(ParseActionAnswer("getrankinfo=", action, keys, values));
  EXPECT_EQ(action, "Action=getrankinfo\r\n");

  CStringArray lines;
  lines.Add("Action=getrankinfo");
  lines.Add("errorno=12x");
  CHqDataBuffer buffer;
  // The key is matched without regard to case and reading stops at the first non-digit, so "12x"
  // gives 12. A missing key gives 0, which a caller can't tell from a real 0.
  EXPECT_EQ(GetKeyValueLong("ERRORNO", buffer, lines), 12);
  EXPECT_EQ(GetKeyValueLong("missing", buffer, lines), 0);

  CStringArray numbers;
  numbers.Add("12");
  // An unreadable number becomes 0xFFFFFFFF in its own slot, so the 7 after it keeps its position.
  numbers.Add("x");
  numbers.Add("7");
  uint32_t out[3] = {};
  ASSERT_TRUE(ParseUIntArray(numbers, out));
  EXPECT_EQ(out[0], 12u);
  EXPECT_EQ(out[1], 0xFFFFFFFFu);
  EXPECT_EQ(out[2], 7u);
  EXPECT_FALSE(ParseUIntArray(CStringArray(), out));

  g_nGradeDepartNo = 42;
  EXPECT_EQ(BuildGetRankInfoText(-1), "Action=getrankinfo\r\ndepart_no=42\r\n");
  // The department number is a global shared by the process, so it goes back to 0 for later tests.
  g_nGradeDepartNo = 0;
}

TEST(GradeAnswers, RankTablesSkipShortEntries) {
  CStringArray keys, values;
  keys.Add("1");
  // An entry needs ten fields. Fields 1 and 2 make the range "0-100元", field 7 is the agreement
  // number, and the last is the text, where 0x03 marks a line break.
  values.Add("普通|0|100|3|2|1|0.3%|9|k|第一条\x03第二条");
  keys.Add("2");
  values.Add("short|1|2|3|4|5|6|7|8");  // nine fields
  keys.Add("4");
  values.Add("金卡|100|500|30|20|10|0.2%||k|x");
  CZXSrvInfoMap grades;
  CGradeStringTable range, fees;
  // One short entry makes the result FALSE, but the tables and the map are still filled from the
  // others.
  EXPECT_FALSE(BuildRankTables(grades, range, fees, keys, values));
  // A heading row plus one row for each of the three entries, the short one included.
  ASSERT_EQ(range.GetSize(), 4);
  EXPECT_EQ(range[0][1], "指标类型");
  EXPECT_EQ(range[1][1], "0-100元");
  EXPECT_EQ(range[2][0], "") << "the short entry's row stays empty";
  EXPECT_EQ(fees[0][3], "半年");
  EXPECT_EQ(fees[3][1], "10元");
  tagZXSrvInfoValue v;
  ASSERT_TRUE(grades.Lookup(1, v));
  EXPECT_EQ(v.nNumber, 9);
  EXPECT_EQ(v.strText, "第一条\r\n第二条");
  ASSERT_TRUE(grades.Lookup(4, v));
  // Orders count only the accepted entries: key 4 is in table row 3 but has order 1, which keeps
  // the map free of gaps for a list fill.
  EXPECT_EQ(v.nOrder, 1);
  EXPECT_EQ(v.nNumber, 0);
  EXPECT_TRUE(v.strText.IsEmpty()) << "no agreement number, no text";
}

TEST(GradeAnswers, ServiceMapsKeepTheFirstNameOfAService) {
  CStringArray keys, values;
  keys.Add("2");
  values.Add("银卡|301|早间快讯|link");
  keys.Add("4");
  values.Add("金卡|301|另一个名字|other");
  keys.Add("4");
  values.Add("金卡|302|停用,1|");
  keys.Add("8");
  values.Add("钻石|303||x");
  CZXServiceGradeMap serviceGrade;
  CZXSrvInfoMap services, grades;
  ASSERT_TRUE(BuildServiceMaps(serviceGrade, services, grades, keys, values));
  // Grades are collected even from entries that yield no service: 8 occurs only with service 303,
  // which has no name and is left out below.
  for (long k : {2L, 4L, 8L}) {
    tagZXSrvInfoValue g;
    EXPECT_TRUE(grades.Lookup(k, g)) << k;
  }
  ASSERT_EQ(services.GetCount(), 1);
  tagZXSrvInfoValue v;
  ASSERT_TRUE(services.Lookup(301, v));
  EXPECT_EQ(v.strName, "早间快讯");
  EXPECT_EQ(v.nNumber, 1);
  EXPECT_EQ(v.strText, "link");
  // The grade, like the name, comes from the first entry for 301, so the later grade 4 does not
  // replace 2.
  long g = 0;
  ASSERT_TRUE(serviceGrade.Lookup(301, g));
  EXPECT_EQ(g, 2);
}

TEST(GradeTexts, IndexTypesAndRightsBits) {
  EXPECT_EQ(GradeIndexTypeName(1), "日均资产");
  EXPECT_EQ(GradeIndexTypeName(0), "");
  EXPECT_EQ(GradeIndexTypeName(3), "");
  CString summary = g_astrGradeWizardText[1];
  // The first replacement brings in another "%%s2", so the second fills both that one and the
  // template's own. This is why 5% appears twice in the result.
  summary.Replace("%%s1", "A%%s2");
  summary.Replace("%%s2", "5%");
  EXPECT_EQ(summary, "您选择的申请等级是：A5%，佣金为：5%");

  // 0x0A000000 has bits 0x08000000 and 0x02000000 set, and the higher one wins. Bit 0x800000 still
  // counts as a grade bit, while bit 0 does not.
  EXPECT_EQ(GetTopGradeBit(0x0A000000u), 0x8000000u);
  EXPECT_EQ(GetTopGradeBit(0x00800001u), 0x800000u);
  EXPECT_EQ(GetTopGradeBit(1), 0u);
  // 0x800000 is also set here but lies above the low range, so the answer is 0x400000.
  EXPECT_EQ(GetTopLowBit(0x00C00000u), 0x400000u);
  EXPECT_EQ(GetTopLowBit(0x01000000u), 0u);
  CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = (int32_t)0x30000000u;
  EXPECT_EQ(GetOperatorRights(0) & kRightAudit, kRightAudit);
  EXPECT_EQ(GetOperatorRights(kRightDelete), kRightDelete);
  CKqBaseMainFrame::m_sSrvCheckInfo.m_nUserAttribute = 0;
}

}  // namespace
