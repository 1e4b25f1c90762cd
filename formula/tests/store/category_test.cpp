// Category names to codes: the full-width Ｋ, case and the names that are not categories.
#include <gtest/gtest.h>

#include "store/CategoryNames.h"

using namespace formulary;

TEST(CategoryNames, NamesGiveTheirCodes) {
  struct Case {
    const char* name;
    int code;
  };
  const Case cases[] = {
      {"技术指标", 1}, {"条件筛选", 2}, {"交易系统", 4}, {"五彩Ｋ线", 8},
      {"五彩k线", 0},  {"五彩K线", 0},  {"组合条件", 0x11}, {"回收站", 0x10},
      {"当前<基本面/行情>选股", 0}, {"其它", 0}, {"", 0}, {"技术指标 ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(GetCategoryType(c.name), c.code) << c.name;
  EXPECT_EQ(CategoryName(8), g_strColorKLine);
  EXPECT_EQ(CategoryName(16), g_strIndicator);  // the fallback page
}
