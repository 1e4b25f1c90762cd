// The comparison and finance item lists over a host's column groups.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <ColumnCatalogue.h>

#include <string>
#include <utility>
#include <vector>

#include "app/ModuleState.h"
#include "services/ConditionLists.h"

namespace {

// The host's group map with the two finance groups and the quote group, and a combo.
class ConditionLists : public ::testing::Test {
 protected:
  // SetAt puts 11157 in before 11152 and 11195 before 11172, so a list that merely followed the
  // order of insertion would fail the id-order test below.
  void SetUp() override {
    Add("股本数据", 11151, "总股本(万)");
    Add("股本数据", 11157, "流通A股");
    Add("股本数据", 11152, "国家股");
    Add("财务数据", 11195, "每股收益(元)");
    Add("财务数据", 11172, "总资产(千)");
    Add("股票行情字段", 10047, "现手");
    Add("股票行情字段", 10049, "昨收");
    m_prevGroups = formulary::g_pGroupMap;
    // The functions under test read this global, so the fixture's own map stands in for the
    // host's. TearDown puts the old pointer back, or later code would read a map that died with
    // the fixture.
    formulary::g_pGroupMap = &m_groups;
    m_parent = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr, nullptr);
    // The style has no CBS_SORT, so the combo keeps its lines in the order they were added, and
    // Lines() can check that order.
    ASSERT_TRUE(m_combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), CWnd::FromHandle(m_parent), 1));
  }
  void TearDown() override {
    formulary::g_pGroupMap = m_prevGroups;
    m_combo.DestroyWindow();
    ::DestroyWindow(m_parent);
    // The map holds bare void pointers, so each group map must be cast back to its real type
    // before delete. GetNextAssoc moves pos on first.
    for (POSITION pos = m_groups.GetStartPosition(); pos;) {
      CString name;
      void* map = nullptr;
      m_groups.GetNextAssoc(pos, name, map);
      delete static_cast<CMapWordToPtrEx*>(map);
    }
    // The column properties are freed here through m_items; the group maps only hold the same
    // pointers.
    for (CZetTableColProperty* item : m_items) delete item;
  }
  void Add(const char* group, WORD id, const char* name) {
    void* map = nullptr;
    // When the group is new, the assignment inside the call also sets map, so the cast below has a
    // valid pointer on both paths.
    if (!m_groups.Lookup(group, map)) m_groups.SetAt(group, map = new CMapWordToPtrEx);
    m_items.push_back(new CZetTableColProperty(name, 0, 0, 0, 0, 0));
    static_cast<CMapWordToPtrEx*>(map)->CMapWordToPtr::SetAt(id, m_items.back());
  }
  // Every line as "text=data", and the selected line's text.
  std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (int i = 0; i < m_combo.GetCount(); ++i) {
      CString text;
      m_combo.GetLBText(i, text);
      out.push_back(std::string(text) + "=" + std::to_string(m_combo.GetItemData(i)));
    }
    return out;
  }
  // With nothing selected GetCurSel gives CB_ERR, which is negative, and the result is an empty
  // string.
  std::string Selected() {
    CString text;
    if (m_combo.GetCurSel() >= 0) m_combo.GetLBText(m_combo.GetCurSel(), text);
    return std::string(text);
  }

  CMapStringToPtr m_groups;
  CMapStringToPtr* m_prevGroups = nullptr;
  std::vector<CZetTableColProperty*> m_items;
  HWND m_parent = nullptr;
  CComboBox m_combo;
};

TEST_F(ConditionLists, ComparisonsAreTheEnginesFirstOnesWithTheFirstSelected) {
  // A count of 4 takes the first four lines. Both -1 and 20 give all eight, so a negative or too
  // large count means the whole list, and 0 leaves the combo empty.
  const std::vector<std::pair<int, std::vector<std::string>>> cases = {
      {4, {"大于", "小于", "等于", "介于"}},
      {-1, {"大于", "小于", "等于", "介于", "上穿", "下破", "周期后上穿", "周期后下破"}},
      {20, {"大于", "小于", "等于", "介于", "上穿", "下破", "周期后上穿", "周期后下破"}},
      {0, {}},
  };
  for (const auto& [count, expected] : cases) {
    m_combo.AddString("旧的");  // a refill starts empty
    FillComparisonList(&m_combo, count);
    std::vector<std::string> texts;
    // The part from '=' on is cut off, so this test does not check the item data.
    for (const std::string& line : Lines()) texts.push_back(line.substr(0, line.find('=')));
    EXPECT_EQ(texts, expected) << count;
    EXPECT_EQ(Selected(), expected.empty() ? "" : expected[0]) << count;
  }
}

TEST_F(ConditionLists, FinanceItemsComeInIdOrderWithTheirIdsAndTheTotalShareChosen) {
  AddFinanceItems(&m_combo, "股本数据");
  // The second call adds to what the first left, and the selection made on 11151 must survive it.
  AddFinanceItems(&m_combo, "财务数据");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"总股本(万)=11151", "国家股=11152", "流通A股=11157", "总资产(千)=11172",
                                               "每股收益(元)=11195"}));
  EXPECT_EQ(Selected(), "总股本(万)");
}

// Of the two quote fields only 10049 comes through; 10047 is skipped although it is in the map.
TEST_F(ConditionLists, FinanceItemsLeaveOutTheUntestedQuoteFieldsAndAnUnknownGroupAddsNothing) {
  m_combo.AddString("已有");
  AddFinanceItems(&m_combo, "股票行情字段");
  AddFinanceItems(&m_combo, "没有的组");
  EXPECT_EQ(Lines(), (std::vector<std::string>{"已有=0", "昨收=10049"}));
  EXPECT_EQ(m_combo.GetCurSel(), CB_ERR);  // no 11151 met: the selection is left alone
  formulary::g_pGroupMap = nullptr;         // no host: nothing to add
  AddFinanceItems(&m_combo, "股本数据");
  EXPECT_EQ(m_combo.GetCount(), 2);
}

TEST_F(ConditionLists, FinanceItemNameIsLookedUpInTheTwoFinanceGroupsOnly) {
  // 10049 is in the map but under the quote group, so it has no finance name. Text that is not
  // wholly a number gives an empty name too.
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"11151", "总股本(万)"}, {"11195", "每股收益(元)"}, {"10049", ""}, {"99999", ""},
      {"", ""},                {"111x", ""},           {"-1", ""},     {"76687", ""},  // 76687 & 0xFFFF is 11151
  };
  for (const auto& [id, name] : cases) EXPECT_EQ(std::string(GetFinanceItemName(id)), name) << id;
  EXPECT_EQ(std::string(GetFinanceItemName(nullptr)), "");
}

}  // namespace
