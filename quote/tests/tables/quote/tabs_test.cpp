// Report tabs and column sets: the set name a tab shows (from the profile, else the
// market's default), switching sets, the Tab key between 股票 and 财务, and the column-set
// menu with its summaries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstring>
#include <fstream>

#include "StockManager.h"
#include "column_set_support.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"

using quotetest::ColumnSetTest;
using quotetest::kTabSection;
using quotetest::SetTable;
using quotetest::Stock;

namespace {

// Adds two saved column sets and a count of the requests sent. The sets share their first three
// columns and differ from the fourth on, which is why the tests look at ColumnIds()[3] to tell
// which one is shown.
class TabsTest : public ColumnSetTest {
 protected:
  void SetUp() override {
    ColumnSetTest::SetUp();
    quotetest::CountSends(host_, sends_);
    WriteSet("股票", {10073, 10058, 10047, 10049, 10050, 10057});
    WriteSet("财务", {10073, 10058, 10047, 11151, 11157, 11172});
  }
  // A table on the 股票 set showing one stock.
  void BuildWithOneStock(SetTable& table, std::vector<Stock>& stocks) {
    // The caller owns the stocks, because the table keeps pointers to them: the vector must stay
    // unchanged while the table shows them.
    BuildSetTable(table, "股票");
    stocks.emplace_back((short)0x1101, "600000", "浦发银行");
    Fill(table, stocks);
  }

  quotetest::NoStocksHost host_;
  int sends_ = 0;
};

}  // namespace

TEST_F(TabsTest, WithoutAProfileNameTheTableShowsItsMarketsDefaultSet) {
  // The source counts before the market: 0x8100 gives 股票 for a list but 外汇 for a market page.
  // Within the 0x11xx markets the low byte decides, so 0x1101, 0x1103 and 0x1104 give three
  // different sets.
  const struct {
    int source;
    int market;
    const char* name;
  } cases[] = {
      {CKqGridTable::kSourceList, 0x8100, "股票"},      {CKqGridTable::kSourcePerServer, 0x4100, "股票"},
      {CKqGridTable::kSourceMarket, 0x4101, "期货"},    {CKqGridTable::kSourceMarket, 0x5201, "期货"},
      {CKqGridTable::kSourceMarket, 0x5103, "股票"},    {CKqGridTable::kSourceMarket, 0x2100, "港股"},
      {CKqGridTable::kSourceMarket, 0x8100, "外汇"},    {CKqGridTable::kSourceMarket, 0x1104, "基金"},
      {CKqGridTable::kSourceMarket, 0x1208, "基金"},    {CKqGridTable::kSourceMarket, 0x1103, "债券"},
      {CKqGridTable::kSourceMarket, 0x110B, "债券"},    {CKqGridTable::kSourceMarket, 0x1101, "股票"},
      {CKqGridTable::kSourceBlock, 0x0000, "股票"},
  };
  CKqGridTable table;
  CString out = "untouched";
  // Without a tab the caller's string is left as it was, so a caller must not take it for an
  // answer.
  EXPECT_FALSE(table.GetReportTabTitle(out, "缺省"));  // no report tab: no answer
  EXPECT_EQ(out, "untouched");
  table.SetReportTab("行情");
  EXPECT_EQ(table.GetReportTab(), "行情");
  // An empty entry and the default name passed in, 缺省, both count as no saved name.
  for (const char* entry : {"", "缺省"}) {
    app_.WriteProfileString(kTabSection, "行情", entry);
    for (const auto& c : cases) {
      PageViewInfo page;
      page.m_nOptions = c.source;
      // The market is held in 16 signed bits, so 0x8100 becomes -32512; the lookup has to work for
      // negative values too.
      page.m_nMarket = (int16_t)c.market;
      table.SetPageInfo(&page);
      // Emptied for each case, so that a name left from the one before cannot pass.
      out.Empty();
      // FALSE does not mean that there is no name: it says the name came from the market's default
      // and not from the profile. The string is filled either way.
      EXPECT_FALSE(table.GetReportTabTitle(out, "缺省")) << std::hex << c.market;
      EXPECT_EQ(std::string(out), c.name) << std::hex << c.source << " " << c.market << " entry '" << entry << "'";
      EXPECT_EQ(table.GetTableKind(), out);
    }
  }
  app_.WriteProfileString(kTabSection, "行情", "自选");
  // A name saved in the profile wins over the market's default, and the result turns TRUE.
  EXPECT_TRUE(table.GetReportTabTitle(out, "缺省"));
  EXPECT_EQ(out, "自选");
}

TEST_F(TabsTest, ASavedNameGoesUnderTheTabAndThePagesOwnSection) {
  CKqGridTable table;
  table.SaveReportTabTitle("财务");  // no tab: nothing written
  EXPECT_EQ(app_.GetProfileString(kTabSection, "", "none"), "none");

  table.SetReportTab("行情");
  PageViewInfo page;
  page.m_nMarket = 0x1101;
  table.SetPageInfo(&page);
  // The section's prefix is the market in four hex digits, so 0x1101 gives "1101".
  EXPECT_EQ(table.GetTabSettingTitle(), "1101-报表标签设置");
  // One call writes the name twice, under the section shared by all pages and under the page's
  // own.
  table.SaveReportTabTitle("财务");
  EXPECT_EQ(app_.GetProfileString(kTabSection, "行情", ""), "财务");
  EXPECT_EQ(app_.GetProfileString("1101-报表标签设置", "行情", ""), "财务");

  // The block name takes the place of the market number, although m_nMarket is still 0x1101.
  page.SetBlockName("自选股");
  table.SetPageInfo(&page);
  EXPECT_EQ(table.GetTabSettingTitle(), "自选股-报表标签设置");
}

TEST_F(TabsTest, SwitchingSetsRebuildsTheColumnsAndAMissingSetChangesNothing) {
  SetTable table;
  std::vector<Stock> stocks;
  BuildWithOneStock(table, stocks);
  ASSERT_EQ(table.ColumnIds(), (std::vector<WORD>{10073, 10058, 10047, 10049, 10050, 10057}));

  // The set is looked up before anything is altered: on failure the columns and the saved name
  // stay, and no request goes out.
  EXPECT_FALSE(table.SwitchColumnSet("无此组"));
  EXPECT_EQ(table.ColumnIds().size(), 6u);
  EXPECT_EQ(app_.GetProfileString(kTabSection, "行情", ""), "股票");
  EXPECT_EQ(sends_, 0);

  // A switch does the whole job in one call: it replaces the columns, redraws the heading texts,
  // renews the id index, saves the name under the tab and asks for data. No OnColumnsChanged is
  // needed from the caller.
  EXPECT_TRUE(table.SwitchColumnSet("财务"));
  EXPECT_EQ(table.ColumnIds(), (std::vector<WORD>{10073, 10058, 10047, 11151, 11157, 11172}));
  EXPECT_EQ(table.GetFixedColumnCount(), 3);
  EXPECT_EQ(table.GetColumnCount(), 6);
  EXPECT_STREQ(table.GetItemText(0, 3), "总股本(万)");
  EXPECT_EQ(table.FindColumnIndex(11172), 5);
  EXPECT_EQ(app_.GetProfileString(kTabSection, "行情", ""), "财务");
  EXPECT_EQ(sends_, 1);  // the rows on screen asked once for the new set
  table.DestroyWindow();
}

TEST_F(TabsTest, TheTabKeySwitchesBetweenStockAndFinanceSets) {
  SetTable table;
  std::vector<Stock> stocks;
  BuildWithOneStock(table, stocks);
  // The Tab key looks at the stock in the focused row, so the focus has to be on a stock before
  // the key is sent.
  table.SetFocusCell(1, 4);

  table.SendMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(table.GetTableKind(), "财务");
  EXPECT_EQ(table.ColumnIds()[3], 11151);
  // The same key leads back, so two presses restore the set the test began with.
  table.SendMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(table.GetTableKind(), "股票");
  EXPECT_EQ(table.ColumnIds()[3], 10049);

  // A Hong Kong stock in focus switches nothing.
  stocks.clear();
  stocks.emplace_back((short)0x2100, "00005", "汇丰控股");
  Fill(table, stocks);
  // The focus is set again after the refill, so that the key meets the Hong Kong stock.
  table.SetFocusCell(1, 4);
  table.SendMessage(WM_KEYDOWN, VK_TAB, 0);
  EXPECT_EQ(table.GetTableKind(), "股票");
  table.DestroyWindow();
}

TEST_F(TabsTest, TheMenuListsAtMostTwentySetsWithTheOneInUseChecked) {
  // This list follows the order in which the sets are written, 22 in all. The menu stops at 20, so
  // names[19], which is 组17, is its last entry, and 组18 and 组19 are left out.
  std::vector<std::string> names = {"股票", "财务"};
  for (int i = 0; i < 20; ++i) {
    CString name;
    name.Format("组%02d", i);
    WriteSet(name, {10058, 10047});
    names.push_back((LPCTSTR)name);
  }
  SetTable table;
  BuildSetTable(table, "财务");
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  table.BuildColumnSetMenu(&menu, 0);
  ASSERT_EQ(menu.GetMenuItemCount(), 20);
  // The table keeps the listed names in menu order, which lets an item's command be traced back to
  // its set.
  ASSERT_EQ(table.GetColumnSetMenuNames().GetSize(), 20);
  CString text;
  menu.GetMenuString(27463, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "股票:序,代码,名称...");
  menu.GetMenuString(27464, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "财务:序,代码,名称...");
  // Ids run from 27463, so the twentieth item has 27463 + 19 = 27482. Its set has just two
  // columns, so the summary ends without dots.
  menu.GetMenuString(27482, text, MF_BYCOMMAND);
  EXPECT_EQ(std::string(text), names[19] + ":代码,名称");
  // Exactly one of the twenty items may be checked: 27464, the second entry, which is the set the
  // table was built on.
  for (UINT id = 27463; id <= 27482; ++id)
    EXPECT_EQ((menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0, id == 27464) << id;
  MENUITEMINFOA info{};
  // cbSize must hold the struct's size before the call, or GetMenuItemInfo fails. The radio mark
  // belongs to the item's type, hence MIIM_FTYPE.
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE;
  ASSERT_TRUE(::GetMenuItemInfoA(menu.m_hMenu, 27464, FALSE, &info));
  EXPECT_NE(info.fType & MFT_RADIOCHECK, 0u);

  // The item's command switches to the set it names.
  table.SendMessage(WM_COMMAND, 27463, 0);
  // 27463 is the first id, so the command stands for the first listed name, 股票.
  EXPECT_EQ(table.GetTableKind(), "股票");
  EXPECT_EQ(table.ColumnIds()[3], 10049);

  // A set in use that the menu does not list checks nothing.
  app_.WriteProfileString(kTabSection, "行情", "别处");
  CMenu other;
  ASSERT_TRUE(other.CreatePopupMenu());
  table.BuildColumnSetMenu(&other, 0);
  // 别处 is not among the listed names, and the menu does not fall back to checking its first item.
  for (UINT id = 27463; id <= 27482; ++id) EXPECT_EQ(other.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED, 0u);
  table.DestroyWindow();
}

TEST_F(TabsTest, ASummaryNamesTheFirstThreeCatalogueColumns) {
  WriteSet("短", {10058, 10047});
  WriteSet("坏头", {99999, 10058, 10047, 10049});
  WriteSet("文字", {});
  ::WritePrivateProfileStringA("文字", "0", "abc", TemplateFile::GetTemplateFilePath(4));
  ::WritePrivateProfileStringA("文字", "1", "10047x", TemplateFile::GetTemplateFilePath(4));
  CKqGridTable table;
  EXPECT_EQ(table.GetColumnSetSummary("短"), "代码,名称");
  // The unknown id 99999 still takes one of the three places: its name is empty, which leaves the
  // leading comma, and 10049 as the fourth column turns into the dots.
  EXPECT_EQ(table.GetColumnSetSummary("坏头"), ",代码,名称...");
  // An entry has to be a number as a whole: "10047x" is not read as 10047, so this set gives the
  // same empty summary as one that does not exist.
  EXPECT_EQ(table.GetColumnSetSummary("文字"), "");
  EXPECT_EQ(table.GetColumnSetSummary("无此组"), "");
}

TEST_F(TabsTest, ATableAfterASetSwitchIsCaptured) {
  SetTable table;
  BuildSetTable(table, "股票");
  const char* names[] = {"浦发银行", "白云机场", "东风汽车", "中国国贸", "首创股份"};
  std::vector<Stock> stocks;
  for (int i = 0; i < 5; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "6000%02d", i);
    stocks.emplace_back((short)0x1101, code, names[i]);
  }
  Fill(table, stocks);
  // Finance records for the five: 11151, 11157 and 11172 are figures 2, 8 and 11.
  const CString source = CKqFilePath::GetPath(4) + "column_set_finance.fin";
  {
    // The file is built as 8 leading bytes and five records of 166, 838 bytes in all.
    std::vector<char> file(8, '\0');
    for (int i = 0; i < 5; ++i) {
      std::vector<char> r(166, '\0');
      // The six characters of the code at offset 4 tie a record to its stock.
      std::memcpy(r.data() + 4, stocks[i].m_stockCode.m_code, 6);
      // The third stock gets the negative figure, so row 3, column 5 must read " -1.500" with its
      // leading space.
      const float figures[3] = {180000.0f + 1000 * i, 95000.5f + 100 * i, i == 2 ? -1.5f : 2400.25f * (i + 1)};
      const int at[3] = {2, 8, 11};
      // Figure n is a float at 10 + 4 × n: figures 2, 8 and 11 lie at 18, 42 and 54.
      for (int k = 0; k < 3; ++k) std::memcpy(r.data() + 10 + 4 * at[k], &figures[k], 4);
      file.insert(file.end(), r.begin(), r.end());
    }
    std::string native;
    kr::ResolvePath(source, &native);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before InitFinaceData opens it.
    std::ofstream(native, std::ios::binary).write(file.data(), (std::streamsize)file.size());
  }
  ASSERT_EQ(CStockManager::InitFinaceData(source), 5);
  // Paged, as the report tables are: the switch shows the page again and fits the widths.
  table.m_nPagingMode = 1;
  table.RebuildPages((int)table.m_ayStock.GetSize(), -1, 0);
  table.SendMessage(WM_KEYDOWN, VK_TAB, 0);
  ASSERT_EQ(table.GetTableKind(), "财务");
  EXPECT_STREQ(table.GetItemText(0, 3), "总股本(万)");
  EXPECT_STREQ(table.GetItemText(2, 2), "白云机场");
  EXPECT_STREQ(table.GetItemText(1, 3), "180000.000");
  EXPECT_STREQ(table.GetItemText(3, 5), " -1.500");
  // Every heading fits its column on one line.
  CDC* pDC = table.GetDC();
  for (int c = 0; c < table.GetColumnCount(); ++c)
    EXPECT_GE(table.GetColumnWidth(c), table.GetTextExtent(0, c, table.GetItemText(0, c), pDC).cx) << c;
  table.ReleaseDC(pDC);
  // The repaint is forced and waiting messages are handled before the capture, so the picture
  // shows the new set.
  table.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/quote_table_column_set.png").c_str()));
  table.DestroyWindow();
  // The finance data is held by CStockManager, not by the table, and would outlast this test; it
  // is dropped here and both files are removed.
  CStockManager::DelFinaceData(1);
  quotetest::RemoveFile(source);
  quotetest::RemoveFile(CKqFilePath::GetPath(4) + "curfinance.fin");
}
