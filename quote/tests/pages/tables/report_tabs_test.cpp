// The report-tab files without a window: which file's section counts, how a definition's
// fields are read (empty ones keep their places), "市场名" captions, duplicates, children,
// the section of a page, and the tab set the program ships.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "pages/tables/ReportTabs.h"

namespace {

using kr::quote::tables::ParseReportTabDefinition;
using kr::quote::tables::ReadReportTabs;
using kr::quote::tables::ReportTabDefinition;
using kr::quote::tables::ReportTabSectionOf;

// Markets 0x1101 and 0x1201 have type names; any other is unknown.
bool Names(short market, CString& name) {
  // Stands in for the market look-up the reader is given. Returning false is what makes the reader
  // drop a tab that wanted its caption from an unknown market.
  if (market == 0x1101) name = "上证A股";
  else if (market == 0x1201) name = "深证A股";
  else return false;
  return true;
}

// Keeps the order of the tabs, so the comparisons check order as well as content.
std::vector<std::string> Captions(const std::vector<ReportTabDefinition>& tabs) {
  std::vector<std::string> out;
  for (const auto& t : tabs) out.emplace_back((LPCTSTR)t.strCaption);
  return out;
}

// Section 2000 is there so that a reader running past the end of section 1000 would show up as an
// extra tab.
const char kShipped[] =
    "[1000]\r\n"
    "沪A=82;8100;1101;股票\r\n"
    "深A=82;8100;1201;股票\r\n"
    "[2000]\r\n"
    "港股=82;8100;2301\r\n";

// The choice is made per section and by keys, not by usable tabs. A comment line is no key, so a
// section holding only that falls back to the shipped tabs; the one key 坏 has too few fields for a
// tab but still replaces them, leaving none.
TEST(ReportTabFiles, TheUsersSectionReplacesTheShippedOneOnlyWhenItHasKeys) {
  struct Case {
    const char* name;
    const char* user;
    std::vector<std::string> captions;
  } cases[] = {
      {"no user file", "", {"沪A", "深A"}},
      {"user file without the section", "[2000]\r\n港=82;8100;2301\r\n", {"沪A", "深A"}},
      {"the section without keys", "[1000]\r\n; 说明\r\n\r\n[2000]\r\nx=1;2;3\r\n", {"沪A", "深A"}},
      {"one key replaces them all", "[1000]\r\n自选=82;300;;40\r\n", {"自选"}},
      // Only the user's keys count, even when none of them makes a tab.
      {"keys that make no tab", "[1000]\r\n坏=82;8100\r\n", {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Captions(ReadReportTabs(kShipped, c.user, "1000", &Names)), c.captions) << c.name;
}

// The numbers are hexadecimal and at least three fields are needed, though they may be empty: ";;"
// passes and "82;8100" does not. The kind is the fifth field and -1 when absent or empty. In
// "82;300;;40" the 40 is text and the tab is not grouped; one more semicolon makes it kind 0x40
// and the tab grouped.
TEST(ReportTabFiles, FieldsKeepTheirPlacesAndFiveOrMoreMakeAGroupedTab) {
  struct Case {
    const char* value;
    bool ok;
    int type, options, market, kind, fields;
    const char* text;
    bool grouped;
  } cases[] = {
      {"82;8100;1101", true, 0x82, 0x8100, 0x1101, -1, 3, "", false},
      {"82;8100;1101;股票", true, 0x82, 0x8100, 0x1101, -1, 4, "股票", false},
      {"82;8100;1101;股票;1", true, 0x82, 0x8100, 0x1101, 1, 5, "股票", true},
      // The own-block entry as the report tab dialog writes it: an empty market field, and
      // "40" stays the fourth field (it does not move up into the market's place).
      {"82;300;;40", true, 0x82, 0x300, 0, -1, 4, "40", false},
      {"82;300;;;40", true, 0x82, 0x300, 0, 0x40, 5, "", true},
      {"82;200;1101;;20", true, 0x82, 0x200, 0x1101, 0x20, 5, "", true},
      {"82;200;1101;x;", true, 0x82, 0x200, 0x1101, -1, 5, "x", true},
      {"82;8100", false, 0, 0, 0, 0, 0, "", false},
      {"", false, 0, 0, 0, 0, 0, "", false},
      {";;", true, 0, 0, 0, -1, 3, "", false},
  };
  for (const Case& c : cases) {
    ReportTabDefinition d;
    ASSERT_EQ(ParseReportTabDefinition(c.value, d), c.ok) << c.value;
    // After a refusal the definition's fields carry no promise, so they are not compared.
    if (!c.ok) continue;
    EXPECT_EQ(d.page.m_nPageType, c.type) << c.value;
    EXPECT_EQ(d.page.m_nOptions, c.options) << c.value;
    EXPECT_EQ(d.page.m_nMarket, (short)c.market) << c.value;
    EXPECT_EQ(d.nKind, c.kind) << c.value;
    EXPECT_EQ(d.nFields, c.fields) << c.value;
    EXPECT_STREQ(d.strText, c.text) << c.value;
    EXPECT_EQ(d.IsGrouped(), c.grouped) << c.value;
  }
}

// Fourteen markets are given for twelve places. 1101 and 1201 take places 0 and 1, the values 1 to
// 9 take 2 to 10, and a takes place 11; b and c are dropped.
TEST(ReportTabFiles, SeveralMarketsFillTheListAndLeaveTheMarketZero) {
  ReportTabDefinition d;
  ASSERT_TRUE(ParseReportTabDefinition("82;8100;1101,1201,1,2,3,4,5,6,7,8,9,a,b,c", d));
  EXPECT_EQ(d.page.m_nMarket, 0);
  EXPECT_EQ(d.page.m_nMarketTypes[0], 0x1101);
  EXPECT_EQ(d.page.m_nMarketTypes[1], 0x1201);
  EXPECT_EQ(d.page.m_nMarketTypes[11], 0xA);  // the first twelve only
}

// The marker counts anywhere in the key, with text before or after it. Market 0x1301 has no name
// here, and a key with two markets leaves the single market at 0, which has none either, so both
// tabs go.
TEST(ReportTabFiles, MarketNameCaptionsComeFromTheTypeOrDropTheTab) {
  const char file[] =
      "[1000]\r\n"
      "市场名1=82;8100;1101\r\n"
      "市场名二=82;8100;1201\r\n"
      "市场名未知=82;8100;1301\r\n"
      "多市场名=82;8100;1101,1201\r\n";
  EXPECT_EQ(Captions(ReadReportTabs(file, "", "1000", &Names)), (std::vector<std::string>{"上证A股", "深证A股"}));
  // Without a way to name markets every such tab goes.
  EXPECT_TRUE(ReadReportTabs(file, "", "1000", {}).empty());
}

TEST(ReportTabFiles, ATakenCaptionDropsTheLaterTabWithoutRegardToCase) {
  const char file[] =
      "[1000]\r\n"
      "Ab=82;8100;1101\r\n"
      "aB=82;8100;1201\r\n"
      "市场名=82;8100;1101\r\n"  // names itself 上证A股 ...
      "上证A股=82;8100;1201\r\n";  // ... so this one is taken
  const auto tabs = ReadReportTabs(file, "", "1000", &Names);
  ASSERT_EQ(Captions(tabs), (std::vector<std::string>{"Ab", "上证A股"}));
  // The two candidates differ in their market, so 0x1101 shows that the earlier one stayed. The
  // comparison uses the final caption: the third key has already become 上证A股 when the fourth is
  // checked.
  EXPECT_EQ(tabs[0].page.m_nMarket, 0x1101);
  EXPECT_EQ(tabs[1].page.m_nMarket, 0x1101);
}

// The sixth field names the child section, and a kind of 100 without it simply has no children.
// The user's 子页 replaces the shipped one, so 甲 is missing, and 坏 is too short to make a tab. The
// child 深 asks for children of its own and gets none, which limits the nesting to one level.
TEST(ReportTabFiles, AKindOf100ReadsItsChildSectionUserFirstAndNoFurther) {
  const char shipped[] =
      "[1000]\r\n"
      "分组=82;8100;1101;股票;100;子页\r\n"
      "无子=82;8100;1101;股票;100\r\n"
      "[子页]\r\n"
      "甲=82;8100;1101\r\n"
      "[孙页]\r\n"
      "孙=82;8100;1101\r\n";
  const char user[] =
      "[子页]\r\n"
      "乙=82;8100;1201\r\n"
      "乙2=82;8100;1201\r\n"
      "深=82;8100;1101;x;100;孙页\r\n"
      "坏=82\r\n";
  const auto tabs = ReadReportTabs(shipped, user, "1000", &Names);
  ASSERT_EQ(tabs.size(), 2u);
  EXPECT_EQ(tabs[0].nKind, 0x100);
  EXPECT_EQ(Captions(tabs[0].children), (std::vector<std::string>{"乙", "乙2", "深"}));
  EXPECT_TRUE(tabs[0].children[2].children.empty());
  EXPECT_TRUE(tabs[1].children.empty());
  // From the shipped file alone the child section is the shipped one.
  EXPECT_EQ(Captions(ReadReportTabs(shipped, "", "1000", &Names)[0].children), (std::vector<std::string>{"甲"}));
}

// Blanks around section names, keys and values are dropped, as are quotes around a value. A line
// starting with a semicolon or lacking an equals sign is skipped. Of two equal keys the first
// counts, so b keeps market 0x1101, and a second section of the same name is not read, so d is
// missing.
TEST(ReportTabFiles, SectionsAreReadAsTheProfileFunctionsReadThem) {
  const char file[] =
      "[other]\r\na=1;2;3\r\n"
      "  [ 1000 ]  \r\n"
      "; x=1;2;3\r\n"
      "  b = 82;8100;1101 \r\n"
      "c=\"82;8100;1201\"\r\n"
      "b=1;2;3\r\n"
      "noequals\r\n"
      "[1000]\r\nd=1;2;3\r\n";
  const auto tabs = ReadReportTabs(file, "", "1000", &Names);
  ASSERT_EQ(Captions(tabs), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(tabs[0].page.m_nMarket, 0x1101);
  EXPECT_EQ(tabs[1].page.m_nMarket, 0x1201);
}

// The group is the market's top hex digit with the rest set to zero, printed in hex without
// padding: 0x2301 gives 2000 and 0x0012 gives just 0. 0x8100 is negative as a short, so this row
// checks that the sign does not spill into the text as extra digits. A fixed name wins over the
// market.
TEST(ReportTabFiles, TheSectionOfAPageIsTheFixedTabNameElseTheMarketGroup) {
  PageViewInfo page;
  struct Case {
    short market;
    const char* fixed;
    const char* section;
  } cases[] = {{0x1101, "", "1000"}, {0x2301, "", "2000"}, {(short)0x8100, "", "8000"}, {0x0012, "", "0"},
               {0x1101, "股票风格", "股票风格"}};
  for (const Case& c : cases) {
    page.m_nMarket = c.market;
    EXPECT_STREQ(ReportTabSectionOf(page, c.fixed), c.section);
  }
}

// Reads the file from the source tree, so a change to the shipped tabs has to be matched here. It
// is opened in binary to hand the parser the bytes unchanged.
TEST(ReportTabFiles, TheShippedSetHasTwoMarketTabsAndTheFourMenuItems) {
  std::ifstream in(std::string(KR_SOURCE_DIR) + "/quote/program/Setting/ReportTab.ini", std::ios::binary);
  ASSERT_TRUE(in);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto tabs = ReadReportTabs(text, "", "1000", &Names);
  ASSERT_EQ(Captions(tabs),
            (std::vector<std::string>{"上证A股", "深证A股", "全部", "系统板块", "自选板块", "排名"}));
  // One kind for each caption above, in the same order. The caption check is an ASSERT, so the
  // loop cannot run past the six entries.
  const int kinds[] = {-1, -1, 1, 0x20, 0x40, 0x80};
  for (size_t i = 0; i < tabs.size(); ++i) {
    EXPECT_EQ(tabs[i].nKind, kinds[i]) << tabs[i].strCaption;
    EXPECT_EQ(tabs[i].IsGrouped(), i >= 2) << tabs[i].strCaption;
    EXPECT_EQ(tabs[i].page.m_nPageType, 0x82);
  }
  EXPECT_EQ(tabs[0].page.m_nMarket, 0x1101);
  EXPECT_EQ(tabs[1].page.m_nMarket, 0x1201);
  // The mask picks out one hex digit of the options: 2 goes with kind 0x20 and 3 with kind 0x40.
  EXPECT_EQ(tabs[3].page.m_nOptions & 0x0F00, 0x200);
  EXPECT_EQ(tabs[4].page.m_nOptions & 0x0F00, 0x300);
}

}  // namespace
