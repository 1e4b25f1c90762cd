// The program-wide text tables as the windows read them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/tables/ProgramTables.h"

namespace {
using namespace kr::quote::tables;

// Both edges of the range are tried from outside as well: 1 and 39 still have names, while 0 and
// 40 answer a null pointer and not an empty text.
TEST(ProgramTables, FinanceFieldsAreNumberedFromOne) {
  EXPECT_STREQ(FinanceFieldName(1), "应收款");
  EXPECT_STREQ(FinanceFieldName(9), "流通A股");
  EXPECT_STREQ(FinanceFieldName(39), "资产收益率");
  EXPECT_EQ(FinanceFieldName(0), nullptr);
  EXPECT_EQ(FinanceFieldName(40), nullptr);
}

// The first space falls at level * 2, so each star takes two bytes: level 3 has it at index 6 of
// 10, and level 5 fills all ten bytes, which makes find answer npos.
TEST(ProgramTables, StarTextsAreTenBytesAndFiveStarsHaveNoSpace) {
  for (int level = 1; level <= 5; ++level) {
    const std::string s = StarText(level);
    EXPECT_EQ(s.size(), 10u) << level;
    EXPECT_EQ(s.find(' '), level == 5 ? std::string::npos : (size_t)level * 2) << level;
  }
  EXPECT_EQ(StarText(0), nullptr);
  EXPECT_EQ(StarText(6), nullptr);
}

TEST(ProgramTables, ListsInTheirOrderAndTheAccountTab) {
  int n = 0;
  const DownloadKind* kinds = DownloadKinds(&n);
  // The count is asserted, not just expected, so that a shorter list ends the test before kinds[5]
  // is read past its end.
  ASSERT_EQ(n, 6);
  EXPECT_EQ(kinds[5].code, 5);
  EXPECT_STREQ(kinds[5].name, "财务数据");
  const KeyTemplateMenu* menus = KeyTemplateMenus(&n);
  ASSERT_EQ(n, 9);
  EXPECT_EQ(menus[3].menuId, 26021);
  EXPECT_STREQ(menus[3].name, "主菜单");
  EXPECT_EQ(menus[5].menuId, 26030);
  EXPECT_EQ(&AccountTab(), &AccountTab()) << "one record, made once";
  EXPECT_EQ(AccountTab().flags, 0x140);
  EXPECT_EQ(std::string(AccountTab().caption), "添加账户");
  EXPECT_EQ(std::string(AccountTab().text), "10045");
  EXPECT_NE(std::strstr(InfoNameLinkSnippet(), "TNKHTML_Replace_Name_Href"), nullptr);
  EXPECT_STREQ(IndicatorChooserPrompt(), "请选择显示指标...");
}

}  // namespace
