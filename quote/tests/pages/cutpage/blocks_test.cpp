// Block menus, the block an id stands for, and the report commands.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "KqFilePath.h"
#include "ZetMenu.h"
#include "keyfuncs_fixture.h"
#include "frame/host/ShellWindowHooks.h"
#include "pages/cutpage/BlockCommands.h"
#include "pages/cutpage/BlockDefText.h"
#include "pages/tables/TableBaseWnd.h"
#include "dui/tabbar/PzDuiTabCtrl.h"

namespace cutpagetest {
namespace {

// Each test starts with a known block.def in the program's own block folder and the page and frame
// of KeyFunctions. The files and the block manager hook are shared by the whole process, so
// TearDown has to put both back before the next test runs.
class Blocks : public KeyFunctions {
 protected:
  void SetUp() override {
    KeyFunctions::SetUp();
    folder = std::string(CKqFilePath::GetPath(0));
    // The folder comes with backslashes, while std::ofstream, std::remove and utimensat below need
    // slashes.
    for (char& c : folder)
      if (c == '\\') c = '/';
    // The user section sits between A and B on purpose: b1 is the fourth name when that section is
    // skipped and would be the ninth if it were counted.
    Write("block.def", "[A]\na1=1\na2=2\na3=3\n[自定义板块]\nu1=1\nu2=2\nu3=3\nu4=4\nu5=5\n[B]\nb1=1\nb2=2\n");
  }
  // Read when the fixture is constructed, before a test body can replace the hook, so TearDown
  // restores the value found at the start.
  int (*savedManager)(CWnd*, DWORD) = kr::quote::GetShellWindowHooks().runBlockManager;
  void TearDown() override {
    for (const char* f : {"block.def", "UsrDefblock.def"}) std::remove((folder + f).c_str());
    kr::quote::GetShellWindowHooks().runBlockManager = savedManager;
    KeyFunctions::TearDown();
  }
  // Binary mode keeps the \r\n and GBK bytes as given. The stream is a temporary that closes at
  // the end of the statement, so the file is complete when Write returns.
  void Write(const char* name, const std::string& text) { std::ofstream(folder + name, std::ios::binary) << text; }
  // Every item of a menu and its popups as "id text".
  static void Items(CMenu* menu, std::vector<std::string>& out) {
    // Walks depth first, so a popup's "[text]" comes just before its own items. The popup is
    // tested for first because it has no id of its own; separators have id 0 and are left out.
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      CString text;
      menu->GetMenuString(i, text, MF_BYPOSITION);
      if (CMenu* sub = menu->GetSubMenu(i)) {
        out.push_back("[" + std::string(text) + "]");
        Items(sub, out);
      } else if (menu->GetMenuItemID(i) != 0) {
        out.push_back(std::to_string(menu->GetMenuItemID(i)) + " " + std::string(text));
      }
    }
  }
  // Runs CreateBlockMenu in its menu-filling form and returns what it made as text. The popups it
  // allocates are collected in subs and belong to the caller, so they are deleted here, after
  // Items has read them.
  std::vector<std::string> Build(CMenu& menu, UINT first, int alternate, const char* category) {
    menu.CreatePopupMenu();
    CViewCutPage::MenuList subs;
    CViewCutPage::CreateBlockMenu(nullptr, &menu, first, &subs, 0xF2, nullptr, alternate, category);
    std::vector<std::string> items;
    Items(&menu, items);
    for (INT_PTR i = 0; i < subs.GetSize(); ++i) delete subs[i];
    return items;
  }
  std::string folder;
};

TEST_F(Blocks, UserBlocksAreNumberedAcrossSectionsWithoutTheUserSection) {
  CMenu plain;
  // An id is the first id plus the place of the name among all counted blocks: a1 to a3 take 26280
  // to 26282, so b1 is 26283. The place does not depend on the category asked for, which is why B
  // alone still starts at 26283.
  EXPECT_EQ(Build(plain, 26280, 0, nullptr),
            (std::vector<std::string>{"[A]", "26280 a1", "26281 a2", "26282 a3", "[B]", "26283 b1", "26284 b2"}));
  CMenu alone;
  EXPECT_EQ(Build(alone, 26280, 0, "B"), (std::vector<std::string>{"26283 b1", "26284 b2"}));
  CMenu unknown;
  EXPECT_EQ(Build(unknown, 26280, 0, "C").size(), 7u) << "an unknown category lists them all";
  CMenu alternate;
  // The alternate ids lie 1232 higher: 26283 becomes 27515 and 26284 becomes 27516.
  EXPECT_EQ(Build(alternate, 26280, 1, "B"), (std::vector<std::string>{"27515 b1", "27516 b2"}));
  CZetMenu zet;
  const std::vector<std::string> items = Build(zet, 26280, 0, nullptr);
  ASSERT_GE(items.size(), 1u);
  EXPECT_EQ(items[0], "29882 系统板块...");

  // With a description and no menu the same function looks an id up instead. 26283 is place 3, b1;
  // 26285 is place 5, one past the last of the five blocks, and leaves the name empty.
  PageViewInfo info;
  CViewCutPage::CreateBlockMenu(&info, nullptr, 26283, nullptr, 0xF2, nullptr, 0, nullptr);
  EXPECT_EQ(info.GetBlockName(), "b1");
  PageViewInfo none;
  CViewCutPage::CreateBlockMenu(&none, nullptr, 26285, nullptr, 0xF2, nullptr, 0, nullptr);
  EXPECT_EQ(none.GetBlockName(), "");
}

TEST_F(Blocks, BlockDefIsReadAsTheProfileReadsIt) {
  // Comments, blanks, a line without "=", a section named again (the first counts), and a
  // GBK name whose second byte is ']'.
  const std::string text = " [ A ] \r\n; a0=0\r\n a1 = 1\r\nnoequals\r\n\r\n[\xB1\x5D]x]\r\nb1=1\r\n[a]\r\nz=1\r\n";
  // The keys are string views, so text stays in a local that outlives the checks. Of the three
  // section lines two remain: [a] differs from [A] by case alone and is dropped together with its
  // key z. The middle name runs to the last bracket of its line, so the ']' before the x belongs
  // to it.
  const auto sections = kr::quote::cutpage::ParseBlockDef(text);
  ASSERT_EQ(sections.size(), 2u);
  EXPECT_EQ(sections[0].name, "A");
  EXPECT_EQ(sections[0].keys, (std::vector<std::string_view>{"a1"}));
  EXPECT_EQ(sections[1].name, "\xB1\x5D]x");
  EXPECT_EQ(sections[1].keys, (std::vector<std::string_view>{"b1"}));
}

TEST_F(Blocks, AKeptBlockDefIsReadAgainWhenTheFileChanges) {
  // Writes the file and moves both its times an hour back from now. A fatal assertion inside a
  // lambda leaves the lambda alone, so the test body goes on after a failure here.
  auto datedBack = [this](const std::string& text) {
    Write("block.def", text);
    const std::string native = folder + "block.def";
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= 3600;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, native.c_str(), times, 0), 0);
  };
  datedBack("[A]\na1=1\n");
  CMenu first;
  EXPECT_EQ(Build(first, 26280, 0, nullptr), (std::vector<std::string>{"[A]", "26280 a1"}));
  CMenu again;
  EXPECT_EQ(Build(again, 26280, 0, nullptr), (std::vector<std::string>{"[A]", "26280 a1"}));
  datedBack("[B]\nb1=1\n");  // same size, same age
  CMenu changed;
  EXPECT_EQ(Build(changed, 26280, 0, nullptr), (std::vector<std::string>{"[B]", "26280 b1"}));
  // A missing file is kept as missing while its folder stays as it was; a file made in it
  // changes the folder, so it is found.
  std::remove((folder + "block.def").c_str());
  // Removing the file has just changed the folder's own time, so the folder is dated back after
  // the removal. Making the file again further down sets that time to the present.
  timespec times[2];
  clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= 3600;
  times[1] = times[0];
  ASSERT_EQ(utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
  CMenu gone;
  EXPECT_TRUE(Build(gone, 26280, 0, nullptr).empty());
  CMenu stillGone;
  EXPECT_TRUE(Build(stillGone, 26280, 0, nullptr).empty());
  datedBack("[C]\nc1=1\n");
  CMenu back;
  EXPECT_EQ(Build(back, 26280, 0, nullptr), (std::vector<std::string>{"[C]", "26280 c1"}));
}

TEST_F(Blocks, AtMostTwentySystemListsGetItemsButAllAreLookedUp) {
  std::string user = "[自定义板块]\n";
  // With 自选板块 in front of L1 to L24 there are 25 names for 20 items. The item for place 19 is
  // 26271, L19, and L3 at place 3 is 26255. The lookup at the end goes past the menu: 26252 + 24
  // is L24.
  for (int i = 1; i <= 24; ++i) user += "L" + std::to_string(i) + "=1\n";
  Write("UsrDefblock.def", user);
  CMenu menu;
  menu.CreatePopupMenu();
  CViewCutPage::CreateBlockMenu(nullptr, &menu, 26252, nullptr, 0xF1, "L3", 0, nullptr);
  std::vector<std::string> items;
  Items(&menu, items);
  ASSERT_EQ(items.size(), 20u);
  EXPECT_EQ(items.front(), "26252 自选板块");
  EXPECT_EQ(items.back(), "26271 L19");
  EXPECT_EQ(menu.GetMenuState(26255, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED) << "the named block is marked";
  PageViewInfo info;
  CViewCutPage::CreateBlockMenu(&info, nullptr, 26252 + 24, nullptr, 0xF1, nullptr, 0, nullptr);
  EXPECT_EQ(info.GetBlockName(), "L24");
}

TEST_F(Blocks, ReportCommandsMakeReportDescriptions) {
  struct Case {
    UINT id;
    int type;
    int options;
    short market;
  };
  const Case cases[] = {
      {26203, 130, 0x8100, 0x1101}, {26216, 130, 0x8100, 0x1203}, {26223, 130, 0x8100, (short)0xFFFF},
      {26231, 131, 0x8C00, 0x1101}, {26239, 130, 0x8500, 0},       {27309, 272, 0x140, 0x1102},
      {27319, 272, 0x140, 0x1203},
  };
  // Set gives the page the same starting description for each id, so no case sees what the one
  // before it left. The recorded calls are cleared too, which lets shown[0] be the answer to this
  // id.
  for (const Case& c : cases) {
    page->Set(0x69, 6);
    page->shown.clear();
    page->OnReportCommand(c.id);
    ASSERT_EQ(page->shown.size(), 1u) << c.id;
    EXPECT_EQ(page->shown[0].how, "table");
    EXPECT_EQ(page->shown[0].viewType, 0);
    EXPECT_EQ(page->shown[0].info.m_nPageType, c.type) << c.id;
    EXPECT_EQ(page->shown[0].info.m_nOptions, c.options) << c.id;
    EXPECT_EQ(page->shown[0].info.m_nMarket, c.market) << c.id;
  }
  for (UINT id : {26201u, 26208u, 27300u, 27347u, 28000u}) {
    page->shown.clear();
    page->OnReportCommand(id);
    EXPECT_TRUE(page->shown.empty()) << id;
  }
}

TEST_F(Blocks, BlockCommandsKeepAPhaseSortReportAndFoldTheAlternateIds) {
  // The recorded calls are not cleared in this test, so the three commands are found at 0, 1 and
  // 2. Page type 153 survives the first block command, while from 0x69 the same block opens as
  // type 130.
  page->Set(153, 0);
  page->OnReportCommand(26283);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].info.m_nPageType, 153);
  EXPECT_EQ(page->shown[0].info.m_nOptions, 0x8200);
  EXPECT_EQ(page->shown[0].info.GetBlockName(), "b1");
  page->Set(0x69, 0);
  // The two alternate ranges have different shifts: user blocks lie 1232 higher (27515 for 26283)
  // and system lists 1239 higher (27491 for 26252).
  page->OnReportCommand(27515);  // 26283 in the alternate range
  ASSERT_EQ(page->shown.size(), 2u);
  EXPECT_EQ(page->shown[1].info.m_nPageType, 130);
  EXPECT_EQ(page->shown[1].info.GetBlockName(), "b1");
  page->OnReportCommand(27491);  // 26252: the first system list
  ASSERT_EQ(page->shown.size(), 3u);
  EXPECT_EQ(page->shown[2].info.m_nOptions, 0x8300);
  EXPECT_EQ(page->shown[2].info.GetBlockName(), "自选板块");
}

TEST_F(Blocks, CompositeMarketsListTheirSubMarketsAndAnAnalysisPageRebuildsItself) {
  const int market = CPublicData::GetStockTypeByIndex(26622);
  page->Set(0x69, 0);
  page->Info().m_nMarket = 0x5110;
  page->Info().m_nMarketTypes[0] = 0x5110;
  page->OnReportCommand(26201);  // nothing, but the list of a composite market is kept
  EXPECT_TRUE(page->shown.empty());
  // A report-analysis page takes the market itself.
  page->Set(114, 0x1234);
  // The page's own description changes here, not a new one: type 114 stays, the market becomes
  // 0x1101, and one request goes out for the new content.
  page->OnReportCommand(26203);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].how, "rebuild");
  EXPECT_EQ(page->Info().m_nPageType, 114);
  EXPECT_EQ(page->Info().m_nMarket, 0x1101);
  EXPECT_EQ(page->requests, 1);
  (void)market;
}

TEST_F(Blocks, ATabNameReachesNoFileOutsideTheBlockFolder) {
  const CString dir = CKqFilePath::GetPath(0);
  // A plain name becomes folder, name and ".blk". Names with a separator, a drive colon, two dots
  // or a control character give an empty path instead.
  EXPECT_EQ(kr::quote::BlockMemberPath(dir, "银行"), dir + "银行.blk");
  for (const char* hostile : {"..\\..\\Setting\\x", "../x", "a/b", "a\\b", "C:x", "..", "", "a\x01"})
    EXPECT_TRUE(kr::quote::BlockMemberPath(dir, hostile).IsEmpty()) << hostile;
  // A GBK name whose second bytes look like a backslash is a name, not a path.
  EXPECT_FALSE(kr::quote::BlockMemberPath(dir, "\xB1\x5C").IsEmpty());
}

TEST_F(Blocks, TheBlockManagerCommandEndsWithoutTheDialogsYes) {
  page->Set(0x82, 0x8300);
  kr::quote::GetShellWindowHooks().runBlockManager = nullptr;
  page->OnReportCommand(26251);
  EXPECT_TRUE(page->shown.empty()) << "no block manager, no change";
  // The hook gives the same answer 2 in the member file test below, where the command does go on;
  // what ends it here is the absent table window.
  kr::quote::GetShellWindowHooks().runBlockManager = [](CWnd*, DWORD) { return 2; };
  page->OnReportCommand(26251);
  EXPECT_TRUE(page->shown.empty()) << "a page without a table window ends there";
}

// A table window whose current tab has the caption given, over a description of its own.
class TabTable : public CTableBaseWnd {
 public:
  // The tab bar is made on the first call and used again later. Emptying it before adding the
  // caption leaves one tab at index 0, which is then selected as the current one.
  void Show(const char* caption) {
    if (!m_pTabBar) {
      m_pTabBar = new CPzDuiTabCtrl;
      m_pTabBar->Create(this, WS_CHILD);
    }
    m_pTabBar->RemoveAllItems();
    m_pTabBar->AddItem(caption, 0, CPzDuiTabCtrl::KindNotify, true);
    m_pTabBar->SelectItem(0, false);
  }
  PageViewInfo* GetPageInfo() override { return &page; }
  PageViewInfo page;
};

TEST_F(Blocks, TheBlockManagerReadsOnlyMemberFilesOfTheBlockFolder) {
  kr::quote::GetShellWindowHooks().runBlockManager = [](CWnd*, DWORD) { return 2; };
  TabTable table;
  ASSERT_TRUE(table.CreateEx(0, AfxRegisterWndClass(0), "t", WS_CHILD, CRect(0, 0, 100, 100), page, 502));
  page->SetTableWnd(&table);
  // A member file in the block folder, and one beside it that a name must not reach.
  Write("银行.blk", "");
  std::ofstream(folder + "../evil.blk") << "";
  struct Case {
    const char* tab;
    const char* kept;  // the table's block name afterwards
    bool shown;
  };
  const Case cases[] = {
      {"银行", "银行", true},      {"缺失", "", false},    {"../evil", "", false},
      {"..\\evil", "", false},   {"/tmp/evil", "", false}, {"C:evil", "", false},
  };
  for (const Case& c : cases) {
    table.Show(c.tab);
    // "old" is set before each command so that both outcomes show: a member file that is found
    // replaces it with the tab's name, and a refused or absent one clears it without showing a
    // table.
    table.page.SetBlockName("old");
    page->shown.clear();
    page->OnReportCommand(26251);
    EXPECT_EQ(table.page.GetBlockName(), c.kept) << c.tab;
    EXPECT_EQ(page->shown.size(), c.shown ? 1u : 0u) << c.tab;
  }
  std::remove((folder + "银行.blk").c_str());
  std::remove((folder + "../evil.blk").c_str());
  // The page holds a plain pointer to this local table, so it is taken back before the table goes;
  // the page itself lives until TearDown.
  page->SetTableWnd(nullptr);
  table.DestroyWindow();
}

TEST_F(Blocks, ACompositeMarketClassFillsItsTwelveSubMarkets) {
  sysbench_test::AddMarket(0x5100, 20260105, {{0x5110, "综合"}}, {{0x5110, "X1", "综合一"}});
  CKqBourseInfo::InitMenuIDByMarket(0x5100);
  int id = 0;
  // The menu id is given out by InitMenuIDByMarket, so the test searches the range for the id that
  // maps to 0x5110 and stops at the first.
  for (int i = 26622; i <= 27022 && !id; ++i)
    if (CPublicData::GetStockTypeByIndex(i) == 0x5110) id = i;
  ASSERT_NE(id, 0);
  page->Set(0x69, 0);
  page->OnReportCommand((UINT)id);
  ASSERT_EQ(page->shown.size(), 1u);
  const PageViewInfo& info = page->shown[0].info;
  EXPECT_EQ(info.m_nPageType, 130);
  EXPECT_EQ(info.m_nOptions, 0x8100);
  EXPECT_EQ(info.m_nMarket, 0x5110);
  // The sub-markets are 0x10 apart: 0x5110, 0x5120 and so on to 0x51C0 for the twelfth.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(info.m_nMarketTypes[i], 0x5110 + 0x10 * i) << i;
  // The same class on a report-analysis page changes only its market.
  page->Set(114, 0x77);
  page->shown.clear();
  page->OnReportCommand((UINT)id);
  EXPECT_EQ(page->Info().m_nMarket, 0x5110);
  EXPECT_EQ(page->Info().m_nOptions, 0x77);
  EXPECT_EQ(page->Info().m_nMarketTypes[0], 0);
}

// The frame hands its block commands to the active cut page.
TEST_F(Blocks, TheFrameHandsBlockCommandsToItsActiveCutPage) {
  page->Set(0x69, 6);
  frame->SendMessage(WM_COMMAND, 26203, 0);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].info.m_nMarket, 0x1101);
  EXPECT_EQ(page->shown[0].info.m_nPageType, 130);
  // The stock pool: its name reaches the frame as a block, which the page shows as a table.
  frame->SendMessage(WM_COMMAND, 27205, 0);
  ASSERT_EQ(page->shown.size(), 2u);
  EXPECT_EQ(page->shown[1].info.m_nPageType, 130);
  EXPECT_EQ(page->shown[1].info.GetBlockName(), CString("系统股票池"));
}

}  // namespace
}  // namespace cutpagetest
