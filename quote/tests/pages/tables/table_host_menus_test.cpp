// The table host's menus read as data: the rankings in their three modes, the instrument
// types of the market menu, and a grouped tab's child tabs.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "KqBourseInfo.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "kr/uiscript.h"
#include "market_fixture.h"
#include "pages/tables/TabItemData.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tables/TableHostMenus.h"

namespace {

// Fills real menus through the ranking, market and child-tab calls and compares what they then
// hold with expected lists. Items turns a menu into plain Item values, and Entry builds the
// ranking records that go in. Those records reach the calls either in a vector or as binary values
// in a profile, which the fixture deletes before and after each test. The market test works on
// global stock data instead and frees it itself.
struct Item {
  UINT id;
  std::string text;
  UINT state;  // MF_CHECKED, MF_MENUBREAK, MF_MENUBARBREAK
  bool operator==(const Item& o) const { return id == o.id && text == o.text && state == o.state; }
  friend void PrintTo(const Item& i, std::ostream* os) { *os << i.id << " " << i.text << " " << std::hex << i.state; }
};

// Reads by position, since a separator has no command of its own and comes back with id 0. Only
// the check and break bits are kept, because other state bits could upset the exact comparisons.
std::vector<Item> Items(CMenu& menu) {
  std::vector<Item> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    CString text;
    menu.GetMenuString(i, text, MF_BYPOSITION);
    const UINT state = menu.GetMenuState(i, MF_BYPOSITION) & (MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK);
    items.push_back({menu.GetMenuItemID(i), std::string(text), state});
  }
  return items;
}

// A command of 0 means that the entry has no such item. szFirstCaption holds 32 bytes, so a
// caption copied into it here may have at most 31 and its terminator.
RankingMenuEntry Entry(int column, int first, int second, const char* a = "降", const char* b = "升") {
  RankingMenuEntry e{};
  e.nColumnID = column;
  e.nFirstCommand = first;
  e.nSecondCommand = second;
  std::strcpy(e.szFirstCaption, a);
  std::strcpy(e.szSecondCaption, b);
  return e;
}

class TableHostMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    profile_ = CKqFilePath::GetPath(4) + "table_host_menus_test.ini";
    ::DeleteFileA(profile_);
  }
  void TearDown() override { ::DeleteFileA(profile_); }
  void Write(const char* key, const RankingMenuEntry& e) {
    CKqConfigBase::WriteBinary(kr::quote::kRankingSection, key, &e, sizeof e, profile_);
  }
  CString profile_;
};

TEST_F(TableHostMenus, ThePopupNumbersTheItemsChecksTheCurrentOneAndBreaksItsColumns) {
  std::vector<RankingMenuEntry> entries;
  for (int i = 0; i < 21; ++i) entries.push_back(Entry(20000 + i, 27236 + 2 * i, 27237 + 2 * i));
  entries[3] = Entry(20003, 0, 27243);  // only the second item
  entries[4] = Entry(20004, 0, 0);      // nothing, still counted for the breaks
  // A caption of all 32 bytes has no terminator: it is read within them.
  std::memset(entries[5].szFirstCaption, 'x', 32);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  FillRankingPopup(menu, entries, CurrentRanking{20002, TRUE});
  const std::vector<Item> items = Items(menu);
  // Of 42 possible items entry 3 lacks one and entry 4 both, which leaves 39. From entry 5 on,
  // entry n sits at positions 2n - 3 and 2n - 2: entry 15 at 27 and 28, entry 20 at 37 and 38.
  ASSERT_EQ(items.size(), 2u * 21 - 1 - 2);
  EXPECT_EQ(items[0], (Item{27236, "1、降", 0}));
  EXPECT_EQ(items[4], (Item{27240, "5、降", 0}));
  EXPECT_EQ(items[5], (Item{27241, "6、升", MF_CHECKED})) << "the current column, sorted up";
  // The numbers count the items shown, not the entries: entry 3 has only its second item, which
  // takes 7 right after entry 2's 5 and 6.
  EXPECT_EQ(items[6], (Item{27243, "7、升", 0}));
  EXPECT_EQ(items[7].text, "8、" + std::string(32, 'x'));
  // Entry 15 begins its second item in a new column; entry 20's first item a new column
  // with a bar.
  EXPECT_EQ(items[27], (Item{27266, "28、降", 0}));
  EXPECT_EQ(items[28], (Item{27267, "29、升", MF_MENUBREAK}));
  EXPECT_EQ(items[37], (Item{27276, "38、降", MF_MENUBARBREAK}));
  EXPECT_EQ(items[38], (Item{27277, "39、升", 0}));
}

TEST_F(TableHostMenus, TheDefaultsShowTheConfiguredRankingsOnlyAndInsertModeReplacesItsLastFill) {
  Write("k1", Entry(10051, 0, 27301));
  Write("k2", Entry(10057, 27302, 27303));
  // The same column under two keys: the lookup below returns 27302 from k2, the earlier key, and
  // not 27304.
  Write("k3", Entry(10057, 27304, 27305));
  ::WritePrivateProfileStringA(kr::quote::kRankingSection, "k4", "10070;27306", profile_);
  CStringArray keys;
  EXPECT_EQ(FindRankingCommand(10057, keys, profile_), 27302);
  EXPECT_EQ(keys.GetSize(), 4);
  EXPECT_EQ(FindRankingCommand(10051, keys, profile_), 27301) << "the second when there is no first";
  EXPECT_EQ(FindRankingCommand(10070, keys, profile_), -1) << "a text value is no entry";

  CMenu defaults;
  ASSERT_TRUE(defaults.CreatePopupMenu());
  FillDefaultRankings(defaults, profile_, CurrentRanking{10051, FALSE});
  // Order and captions are the menu's own: 10057 comes first although k1 holds 10051, and the
  // entries' captions do not appear. The check follows the column even though the direction is
  // FALSE and 27301 is the entry's second command.
  EXPECT_EQ(Items(defaults), (std::vector<Item>{{27302, "涨幅排名", 0}, {27301, "成交量排名", MF_CHECKED}}));

  CMenu sub;
  ASSERT_TRUE(sub.CreatePopupMenu());
  sub.AppendMenu(MF_STRING, 100, "before");
  sub.AppendMenu(MF_STRING, 101, "after");
  RankingMenuContext context{&sub, 27301, 1, 0};
  const std::vector<RankingMenuEntry> entries = kr::quote::ReadRankingEntries(profile_);
  ASSERT_EQ(entries.size(), 3u);
  InsertRankingItems(context, entries);
  EXPECT_EQ(context.nItemCount, 2 + 5 + 1);
  // The second fill starts at the same position. It takes out the five items of the first fill but
  // not its separator, so 8 - 5 + 5 + 1 = 9 remain, with separators at 6 and 7 and "after" at 8.
  context.nInsertPos = 1;
  InsertRankingItems(context, entries);
  const std::vector<Item> items = Items(sub);
  ASSERT_EQ(items.size(), 2u + 5 + 2) << "the items once, the separators of both fills";
  EXPECT_EQ(items[0].text, "before");
  EXPECT_EQ(items[1], (Item{27301, "1、升", 0}));
  EXPECT_EQ(items[5], (Item{27305, "5、升", 0}));
  EXPECT_EQ(items[6].id, 0u);
  EXPECT_EQ(items[8].text, "after");
  RankingMenuContext none;
  EXPECT_EQ(BuildRankingMenu(0, 0, nullptr, &none, 0), 0);
}

TEST_F(TableHostMenus, MarketItemsAreCheckedByTheLowByteOfTheirType) {
  // Type 0x1103 has a blank name and no instrument, and it gets no item in the menu.
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "上证Ａ股"}, {0x1102, "上证Ｂ股"}, {0x1103, "  "}},
                                     {{0x1101, "600000", "a"}, {0x1102, "900901", "b"}}),
            nullptr);
  ASSERT_NE(sysbench_test::AddMarket(0x1200, 20240105, {{0x1201, "深证Ａ股"}, {0x1202, "深证Ｂ股"}},
                                     {{0x1201, "000001", "c"}, {0x1202, "200002", "d"}}),
            nullptr);
  CKqBourseInfo::InitMenuIDByMarket(0x1000);
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  EXPECT_EQ(AppendMarketTypeItems(&menu, 0x1100, 0x1101, nullptr), 1);
  // The current type 0x1101 checks 0x1201 here: both end in 0x01, and the exchange byte is not
  // compared.
  EXPECT_EQ(AppendMarketTypeItems(&menu, 0x1200, 0x1101, nullptr), 1);
  const std::vector<short> exclusions{2};
  // The exclusions are low bytes too: 2 drops 0x1202 and leaves 0x1201. With -1 as the current
  // type nothing is checked.
  EXPECT_EQ(AppendMarketTypeItems(&menu, 0x1200, -1, &exclusions), 1);
  EXPECT_EQ(AppendMarketTypeItems(&menu, 0x5100, -1, nullptr), 0) << "no exchange information";
  std::vector<std::string> shown;
  std::vector<bool> checked;
  for (const Item& i : Items(menu)) {
    shown.push_back(i.text);
    checked.push_back(i.state & MF_CHECKED);
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"上证Ａ股", "上证Ｂ股", "深证Ａ股", "深证Ｂ股", "深证Ａ股"}));
  EXPECT_EQ(checked, (std::vector<bool>{true, false, true, false, false}));
  CStockManager::FreeStock();
}

TEST_F(TableHostMenus, AChosenChildTabBindsTheWindowToItsPage) {
  // Records the market of each page it is bound to. Its result 7 differs from the 0 of a menu
  // without a choice, so the test can tell that ShowChildMenu passes the result on.
  struct Owner : CTableBaseWnd {
    int SetPageInfo(PageViewInfo* pPage, int bRequest) override {
      bound.push_back(pPage->m_nMarket);
      requests += bRequest;
      return 7;
    }
    std::vector<short> bound;
    int requests = 0;
  } owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  TabItemData tab;
  for (short market : {(short)0x1101, (short)0x1201}) {
    auto* child = new TabItemData;
    child->m_strCaption = market == 0x1101 ? "上证" : "深证";
    child->m_Page.m_nMarket = market;
    tab.m_Children.Add(child);
  }
  EXPECT_EQ(tab.ShowChildMenu(CPoint(5, 5)), 0) << "without an owner nothing shows";
  tab.m_pOwner = &owner;
  {
    // The script has to exist before the menu opens, as it answers the popup. Its 2 leads to the
    // second child, market 0x1201.
    kr::UiScript script;
    script.PopupMenu(2);
    EXPECT_EQ(tab.ShowChildMenu(CPoint(5, 5)), 7);
    EXPECT_EQ(script.Pending(), 0u);
  }
  {
    kr::UiScript script;
    script.DismissMenu();
    EXPECT_EQ(tab.ShowChildMenu(CPoint(5, 5)), 0);
  }
  EXPECT_EQ(owner.bound, (std::vector<short>{0x1201}));
  EXPECT_EQ(owner.requests, 0);
  owner.DestroyWindow();
}

}  // namespace
