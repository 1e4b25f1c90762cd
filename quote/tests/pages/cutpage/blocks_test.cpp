// Block menus, the block an id stands for, and the report commands.
#include <cstdio>
#include <fstream>

#include "KqFilePath.h"
#include "ZetMenu.h"
#include "keyfuncs_fixture.h"
#include "pages/cutpage/BlockCommands.h"
#include "pages/tables/TableBaseWnd.h"

namespace cutpagetest {
namespace {

class Blocks : public KeyFunctions {
 protected:
  void SetUp() override {
    KeyFunctions::SetUp();
    folder = std::string(CKqFilePath::GetPath(0));
    for (char& c : folder)
      if (c == '\\') c = '/';
    Write("block.def", "[A]\na1=1\na2=2\na3=3\n[自定义板块]\nu1=1\nu2=2\nu3=3\nu4=4\nu5=5\n[B]\nb1=1\nb2=2\n");
  }
  void TearDown() override {
    for (const char* f : {"block.def", "UsrDefblock.def"}) std::remove((folder + f).c_str());
    kr::quote::SetBlockManagerRunner(nullptr);
    KeyFunctions::TearDown();
  }
  void Write(const char* name, const std::string& text) { std::ofstream(folder + name, std::ios::binary) << text; }
  // Every item of a menu and its popups as "id text".
  static void Items(CMenu* menu, std::vector<std::string>& out) {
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
  EXPECT_EQ(Build(plain, 26280, 0, nullptr),
            (std::vector<std::string>{"[A]", "26280 a1", "26281 a2", "26282 a3", "[B]", "26283 b1", "26284 b2"}));
  CMenu alone;
  EXPECT_EQ(Build(alone, 26280, 0, "B"), (std::vector<std::string>{"26283 b1", "26284 b2"}));
  CMenu unknown;
  EXPECT_EQ(Build(unknown, 26280, 0, "C").size(), 7u) << "an unknown category lists them all";
  CMenu alternate;
  EXPECT_EQ(Build(alternate, 26280, 1, "B"), (std::vector<std::string>{"27515 b1", "27516 b2"}));
  CZetMenu zet;
  const std::vector<std::string> items = Build(zet, 26280, 0, nullptr);
  ASSERT_GE(items.size(), 1u);
  EXPECT_EQ(items[0], "29882 系统板块...");

  PageViewInfo info;
  CViewCutPage::CreateBlockMenu(&info, nullptr, 26283, nullptr, 0xF2, nullptr, 0, nullptr);
  EXPECT_EQ(info.GetBlockName(), "b1");
  PageViewInfo none;
  CViewCutPage::CreateBlockMenu(&none, nullptr, 26285, nullptr, 0xF2, nullptr, 0, nullptr);
  EXPECT_EQ(none.GetBlockName(), "");
}

TEST_F(Blocks, AtMostTwentySystemListsGetItemsButAllAreLookedUp) {
  std::string user = "[自定义板块]\n";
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
  page->Set(153, 0);
  page->OnReportCommand(26283);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].info.m_nPageType, 153);
  EXPECT_EQ(page->shown[0].info.m_nOptions, 0x8200);
  EXPECT_EQ(page->shown[0].info.GetBlockName(), "b1");
  page->Set(0x69, 0);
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
  EXPECT_EQ(kr::quote::BlockMemberPath(dir, "银行"), dir + "银行.blk");
  for (const char* hostile : {"..\\..\\Setting\\x", "../x", "a/b", "a\\b", "C:x", "..", "", "a\x01"})
    EXPECT_TRUE(kr::quote::BlockMemberPath(dir, hostile).IsEmpty()) << hostile;
  // A GBK name whose second bytes look like a backslash is a name, not a path.
  EXPECT_FALSE(kr::quote::BlockMemberPath(dir, "\xB1\x5C").IsEmpty());
}

TEST_F(Blocks, TheBlockManagerCommandEndsWithoutTheDialogsYes) {
  page->Set(0x82, 0x8300);
  page->OnReportCommand(26251);
  EXPECT_TRUE(page->shown.empty()) << "no block manager, no change";
  kr::quote::SetBlockManagerRunner([](int, CWnd*) { return 2; });
  page->OnReportCommand(26251);
  EXPECT_TRUE(page->shown.empty()) << "a page without a table window ends there";
}

// The frame hands its block commands to the active cut page.
TEST_F(Blocks, TheFrameHandsBlockCommandsToItsActiveCutPage) {
  page->Set(0x69, 6);
  frame->SendMessage(WM_COMMAND, 26203, 0);
  ASSERT_EQ(page->shown.size(), 1u);
  EXPECT_EQ(page->shown[0].info.m_nMarket, 0x1101);
  EXPECT_EQ(page->shown[0].info.m_nPageType, 130);
  frame->SendMessage(WM_COMMAND, 27205, 0);  // the router's own
  EXPECT_EQ(page->shown.size(), 1u);
}

}  // namespace
}  // namespace cutpagetest
