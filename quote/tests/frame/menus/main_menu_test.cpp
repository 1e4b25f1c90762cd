// The global main menu: the markets of [ReportMenu], the communication switch, the styles
// and colour schemes of the window menu; the section reader's limit and the removal by text.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <string>
#include <vector>

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "frame/menus/MainMenu.h"
#include "frame/services/MarketMenus.h"
#include "kr/paths.h"

namespace {

// Replaces the whole file, so a setting left by an earlier case cannot leak in. Binary mode keeps
// each "\n" a single byte. The ASSERT ends only this helper, not the test that called it.
void WriteSetting(const char* name, const std::string& text) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + name, &native));
  std::ofstream(native, std::ios::binary | std::ios::trunc) << text;
}

// A null menu gives an empty list, so a missing pop-up shows up as a mismatch in the comparison.
std::vector<std::string> Texts(CMenu* menu) {
  std::vector<std::string> out;
  for (int i = 0; menu && i < (int)menu->GetMenuItemCount(); ++i) {
    CString t;
    menu->GetMenuString((UINT)i, t, MF_BYPOSITION);
    // For a pop-up the high byte of the state is its item count. One with eight items gives 0x800,
    // the value of MF_SEPARATOR, so MF_POPUP is tested first.
    const UINT state = menu->GetMenuState((UINT)i, MF_BYPOSITION);
    out.push_back(!(state & MF_POPUP) && (state & MF_SEPARATOR) ? "-" : (LPCSTR)t);
  }
  return out;
}

// Captions must match exactly, with any "&" mnemonic and trailing blanks. A null menu yields null,
// so lookups can be nested without a check between them.
CMenu* PopupNamed(CMenu* menu, const char* caption) {
  for (int i = 0; menu && i < (int)menu->GetMenuItemCount(); ++i) {
    CString t;
    menu->GetMenuString((UINT)i, t, MF_BYPOSITION);
    if (t == caption) return menu->GetSubMenu(i);
  }
  return nullptr;
}

TEST(ReadIniSectionPairs, LinesSplitAtTheFirstEqualsAndACutLineIsDropped) {
  WriteSetting("Pairs.ini", "[S]\na=1=2\nb\nc=\n[T]\nx=1\n");
  const CString path = CKqFilePath::GetPath(4) + "Pairs.ini";
  CStringArray keys, values;
  // A stale entry: keys[0] being "a" below shows that the reader clears the arrays rather than
  // appending.
  keys.Add("old");
  ASSERT_EQ(kr::quote::ReadIniSectionPairs(keys, values, "S", path), 3);
  EXPECT_STREQ(keys[0], "a");
  EXPECT_STREQ(values[0], "1=2");
  EXPECT_STREQ(keys[1], "b");
  EXPECT_STREQ(values[1], "");
  // An empty path is answered with 0, and the arrays are still cleared.
  EXPECT_EQ(kr::quote::ReadIniSectionPairs(keys, values, "S", ""), 0);
  EXPECT_EQ(keys.GetSize(), 0) << "emptied first";

  // 10240 bytes of section text: the line the limit cuts is left out whole.
  std::string text = "[Big]\n";
  const std::string line(99, 'v');  // "kNNN=" + 99 bytes + NUL = 105
  for (int i = 0; i < 100; ++i) text += "k" + std::to_string(100 + i) + "=" + line + "\n";
  WriteSetting("Pairs.ini", text);
  const int n = kr::quote::ReadIniSectionPairs(keys, values, "Big", path);
  // 97 lines take 97 * 105 = 10185 bytes; the 55 left cannot hold the next one, so k197 onwards is
  // missing.
  EXPECT_EQ(n, 10240 / 105);
  EXPECT_EQ(values[n - 1].GetLength(), 99) << "no half line";
}

// A stock market with its classes, the markets of the process set aside meanwhile.
class MainMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menu is for the market of the main window's page frame.
    // A frame window deletes itself when it is destroyed.
    main = new CFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
    app.m_pMainWnd = main;
    ASSERT_EQ(g_ResManager.SetResFile(CKqTools::ZetGetCurrentExeBasePath() + "Menucase.dll"), 1);
    // The map holds plain pointers, so noting them here and emptying the map leaves the objects
    // alive for TearDown to put back.
    for (POSITION pos = CKqBourseInfo::GetMap()->GetStartPosition(); pos;) {
      long id = 0;
      CKqBourseInfo* m = nullptr;
      CKqBourseInfo::GetMap()->GetNextAssoc(pos, id, m);
      earlier.emplace_back(id, m);
    }
    CKqBourseInfo::GetMap()->RemoveAll();
    Add(0x1100, {{"上证A股", 0x1101}, {"上证B股", 0x1102}});
    Add(0x1200, {{"深证A股", 0x1201}});
    CKqBourseInfo::InitMenuIDByMarket(0x1100);
    // 乙 is the second style and 色2 the third scheme, counted from 色0; the check marks are tested
    // at those positions.
    WriteSetting("WindowStyle.ini", "[页面风格]\n当前风格=乙\n配色模板=色2\n[甲]\n风格ID=1\n[乙]\n风格ID=2\n[丙]\n风格ID=3\n");
    GetZetPublicData()->ReReadWindowStyle();
    std::string colours;
    // Twelve schemes, two more than the menu takes, so that its limit is exercised.
    for (int i = 0; i < 12; ++i) colours += "[色" + std::to_string(i) + "]\nk=1;4;0;1;0\n";
    WriteSetting("ColorTempl.cfg", colours);
  }
  // Runs even when an ASSERT in SetUp failed, hence the test of main. The map is emptied before
  // the fixture's markets are deleted, so it never holds a dangling pointer.
  void TearDown() override {
    CKqBourseInfo::GetMap()->RemoveAll();
    for (CKqBourseInfo* m : mine) delete m;
    for (auto& [id, m] : earlier) CKqBourseInfo::GetMap()->SetAt(id, m);
    g_ResManager.ReleaseResHandle();
    app.m_pMainWnd = nullptr;
    if (main) main->DestroyWindow();
  }
  // The map gets a pointer that the fixture still owns through mine. The id and the class codes
  // are what the [ReportMenu] values are matched against.
  void Add(short id, std::vector<std::pair<const char*, short>> classes) {
    auto* m = new CKqBourseInfo(id);
    m->m_typeCount = (int16_t)classes.size();
    for (size_t i = 0; i < classes.size(); ++i) {
      std::strcpy(m->m_typeNames[i], classes[i].first);
      std::strcpy(m->m_types[i].m_typeName, classes[i].first);
      m->m_types[i].m_typeCode = classes[i].second;
      m->m_types[i].m_total = 5;
    }
    ASSERT_TRUE(CKqBourseInfo::AddBourseInfo(m));
    mine.push_back(m);
  }
  // UIConfig.ini then holds just the given text. The result is the global menu, not a copy, so
  // read what is needed from it before the next rebuild.
  CMenu& Rebuilt(const std::string& uiConfig) {
    WriteSetting("UIConfig.ini", uiConfig);
    EXPECT_EQ(kr::quote::RebuildMainMenu(), 1);
    return kr::quote::GlobalMainMenu();
  }
  std::vector<std::pair<long, CKqBourseInfo*>> earlier;
  std::vector<CKqBourseInfo*> mine;
  CKqControlApp app;
  CFrameWnd* main = nullptr;
  // The page frame whose market the menu is for: no page view, the stock market.
  CKqChildFrame frame;
};

TEST_F(MainMenu, TheMarketPopupListsTheKnownReportMarkets) {
  // Without a market the code table knows, the resource's own pop-up stays, placeholders and all.
  const std::vector<std::string> resource = {"沪深股市 ", "国内期货", "国际市场 ", "外汇市场   ", "-", "自选板块...",
                                             "系统板块...", "-", "-", "沪深综合排名"};
  // The section's values are hexadecimal class codes: 1101 stands for 0x1101. Separators go
  // between the markets kept, so three markets give five items, and dropping the unknown 9F01
  // leaves no doubled separator.
  struct Case {
    const char* name;
    std::string section;
    std::vector<std::string> items;
    const char* caption;
  } cases[] = {
      {"three markets", "上证A股=1101\n深证A股=1201\n上证B股=1102\n", {"上证A股", "-", "深证A股", "-", "上证B股"}, "市场选择"},
      {"an unknown market", "上证A股=1101\n外星=9F01\n深证A股=1201\n", {"上证A股", "-", "深证A股"}, "市场选择"},
      {"futures kept", "期货主力=1101\n", {"期货主力"}, "市场选择"},
      {"an empty section", "", resource, "市场选择(&Q)"},
      {"only unknown markets", "外星=9F01\n", resource, "市场选择(&Q)"},
  };
  for (const Case& c : cases) {
    CMenu& menu = Rebuilt("[ReportMenu]\n" + c.section);
    EXPECT_EQ(Texts(menu.GetSubMenu(0)), c.items) << c.name;
    CString caption;
    menu.GetMenuString(0, caption, MF_BYPOSITION);
    EXPECT_STREQ(caption, c.caption) << c.name;
  }
  // Here the section is absent altogether, not just empty, and the resource's pop-up stays as
  // well.
  CMenu& kept = Rebuilt("");
  CMenu* rank = PopupNamed(kept.GetSubMenu(0), "沪深综合排名");
  ASSERT_NE(rank, nullptr);
  EXPECT_EQ(rank->GetMenuItemID(0), 30041u) << "the ranking list's placeholder, for its filler";
  EXPECT_EQ(kept.GetSubMenu(0)->GetSubMenu(0)->GetMenuItemID(0), 28756u);
  CMenu& menu = Rebuilt("[ReportMenu]\n上证A股=1101\n");
  // A market item's command id is the index FindMarketIndex gives for its class code.
  EXPECT_EQ(menu.GetSubMenu(0)->GetMenuItemID(0), FindMarketIndex(0x1101));
}

TEST_F(MainMenu, TheCommunicationSwitchAndTheWindowMenusLists) {
  CMenu& on = Rebuilt("[Env]\nConnSet=1\n");
  // Copied as text now, because the next rebuild changes the global menu.
  const auto tools = Texts(on.GetSubMenu(3));
  EXPECT_NE(std::find(tools.begin(), tools.end(), "通讯设置..."), tools.end());
  CMenu& off = Rebuilt("[Env]\nConnSet=0\n");
  const auto without = Texts(off.GetSubMenu(3));
  EXPECT_EQ(std::find(without.begin(), without.end(), "通讯设置..."), without.end());
  // A difference of exactly one shows that no neighbouring item or separator went with it.
  EXPECT_EQ(without.size() + 1, tools.size()) << "only that item";

  CMenu* window = PopupNamed(&off, "窗口页面(&W)");
  CMenu* styles = PopupNamed(window, "界面风格");
  ASSERT_NE(styles, nullptr);
  EXPECT_EQ(Texts(styles), (std::vector<std::string>{"1.甲", "2.乙", "3.丙"}));
  EXPECT_EQ(styles->GetMenuItemID(0), 40613u);
  // Ids follow the order of the sections: 40613 for 甲, so 40613 + 1 for 乙.
  EXPECT_TRUE(off.GetMenuState(40614, MF_BYCOMMAND) & MF_CHECKED) << "the current style";
  CMenu* colours = PopupNamed(window, "背景选择");
  ASSERT_NE(colours, nullptr);
  std::vector<UINT> ids;
  for (int i = 0; i < (int)colours->GetMenuItemCount(); ++i)
    if (colours->GetMenuItemID(i) != 0) ids.push_back(colours->GetMenuItemID(i));
  ASSERT_EQ(ids.size(), 10u) << "twelve schemes, the first ten";
  EXPECT_EQ(ids.front(), 28872u);
  // 色2 has index 2, so its id is 28872 + 2.
  EXPECT_TRUE(off.GetMenuState(28874, MF_BYCOMMAND) & MF_CHECKED);

  CMenu plain;
  plain.CreatePopupMenu();
  CMenu popup;
  popup.CreatePopupMenu();
  // The blanks around the caption show that the removal compares trimmed text.
  popup.AppendMenu(MF_STRING, 1, "  通讯设置...  ");
  // Detach hands the pop-up's handle to plain, which destroys it with itself; otherwise both
  // objects would destroy it.
  plain.AppendMenu(MF_POPUP, (UINT_PTR)popup.Detach(), "工具");
  // The second argument is the pop-up's position; plain has one at 0 and none at 1.
  EXPECT_EQ(kr::quote::RemoveMenuItemByText("通讯设置...", 1, &plain), 0) << "no such pop-up";
  EXPECT_EQ(kr::quote::RemoveMenuItemByText("通讯设置...", 0, &plain), 1);
  // The emptied pop-up itself stays in the bar.
  EXPECT_EQ(plain.GetSubMenu(0)->GetMenuItemCount(), 0);
}

}  // namespace
