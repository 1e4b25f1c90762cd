// The menus' placeholders replaced as their menu opens: InfoTree.ini's main-menu and
// information entries with the ids their commands run, the service list with and without
// the user functions, the external programs and the scheme lists.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "PublicData.h"
#include "frame/info/InfoItems.h"
#include "frame/menus/MenuBuilders.h"
#include "kr/paths.h"

namespace {

using namespace kr::quote::menus;

// Replaces the whole settings file in folder 4 with text. ResolvePath gives the native path
// std::ofstream needs. ASSERT_TRUE returns from this helper only, so after a failed resolve the
// calling test is marked failed but still runs on.
void WriteSetting(const char* name, const std::string& text) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + name, &native));
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // builder reads it.
  std::ofstream(native, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Texts(CMenu* menu) {
  std::vector<std::string> out;
  for (int i = 0; i < (int)menu->GetMenuItemCount(); ++i) {
    CString t;
    menu->GetMenuString((UINT)i, t, MF_BYPOSITION);
    const UINT state = menu->GetMenuState((UINT)i, MF_BYPOSITION);
    // For a pop-up, GetMenuState returns the item count in the high byte: 8 items give 0x800, the
    // very bit of MF_SEPARATOR. MF_POPUP is therefore ruled out first.
    out.push_back(!(state & MF_POPUP) && (state & MF_SEPARATOR) ? "-" : (LPCSTR)t);
  }
  return out;
}

// A menu about to open with its walk at the placeholder.
struct Opening {
  CMenu menu;
  CCmdUI ui;
  Opening() { menu.CreatePopupMenu(); }
  // Sets ui as MFC's walk over an opening menu would have it on reaching id. Pop-ups answer -1 to
  // GetMenuItemID and so never match. Without a match m_nIndex keeps its earlier value.
  CCmdUI* At(UINT id) {
    ui.m_pMenu = &menu;
    ui.m_nID = id;
    ui.m_nIndexMax = menu.GetMenuItemCount();
    for (int i = 0; i < (int)menu.GetMenuItemCount(); ++i)
      if (menu.GetMenuItemID(i) == id) ui.m_nIndex = (UINT)i;
    return &ui;
  }
};

HMENU Popup(std::initializer_list<const char*> items) {
  CMenu m;
  m.CreatePopupMenu();
  UINT id = 100;
  for (const char* t : items) m.AppendMenu(MF_STRING, id++, t);
  // Detach keeps the CMenu destructor from destroying the handle. Appended with MF_POPUP, it then
  // belongs to the parent menu and is destroyed with it.
  return m.Detach();
}

TEST(MenuBuilders, MainMenuEntriesGoWhereTheirPathLeadsWithTheIdsTheyRun) {
  kr::quote::info::ClearInfoMenuItems();
  // Covers a path of two parts, a separator key, an item without a value, a blank before the
  // section name, an unrelated section and a main-menu section without items, which must add no 空
  // entry.
  WriteSetting("InfoTree.ini",
               "[添加主菜单-行情-新闻]\n快讯=url;http://a\n菜单分割条=\n公告=\n"
               "[ 添加主菜单]\n帮助=url;http://h\n[其他]\nx=1\n[添加主菜单-空]\n");
  Opening o;
  o.menu.AppendMenu(MF_POPUP, (UINT_PTR)Popup({"旧项"}), "行情");
  o.menu.AppendMenu(MF_STRING, kMainMenuEntries, "无定义");
  BuildMainMenuEntries(o.At(kMainMenuEntries));
  EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"行情", "帮助"}));
  CMenu* quotes = o.menu.GetSubMenu(0);
  EXPECT_EQ(Texts(quotes), (std::vector<std::string>{"新闻", "旧项"})) << "the missing part at the top";
  CMenu* news = quotes->GetSubMenu(0);
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(Texts(news), (std::vector<std::string>{"快讯", "-", "公告"}));
  // The separator takes no id.
  EXPECT_EQ(news->GetMenuItemID(0), 28574u);
  EXPECT_EQ(news->GetMenuItemID(2), 28575u);
  // Ids run on across sections: 快讯 28574, 公告 28575, then 帮助 from the next section 28576.
  EXPECT_EQ(o.menu.GetMenuItemID(1), 28576u);
  CString section, key, value;
  ASSERT_TRUE(kr::quote::info::LookupInfoMenuItem(28574, &section, &key, &value));
  EXPECT_EQ(std::string((LPCSTR)section), "添加主菜单-行情-新闻");
  EXPECT_EQ(std::string((LPCSTR)value), "url;http://a");
  ASSERT_TRUE(kr::quote::info::LookupInfoMenuItem(28575, nullptr, &key, &value)) << "an item without a value too";
  EXPECT_TRUE(value.IsEmpty());
  // The index rests on the last of the two top-level items, so the walk's own increment takes it
  // to 2 and ends there.
  EXPECT_EQ(o.ui.m_nIndex, 1u);
  EXPECT_EQ(o.ui.m_nIndexMax, 2u);

  // Without main-menu sections the placeholder stays.
  WriteSetting("InfoTree.ini", "[其他]\nx=1\n");
  Opening none;
  none.menu.AppendMenu(MF_STRING, kMainMenuEntries, "无定义");
  BuildMainMenuEntries(none.At(kMainMenuEntries));
  EXPECT_EQ(Texts(&none.menu), (std::vector<std::string>{"无定义"}));
}

TEST(MenuBuilders, InformationEntriesFollowASeparatorAndSkipTheSystemSections) {
  kr::quote::info::ClearInfoMenuItems();
  WriteSetting("InfoTree.ini",
               "[添加资料子菜单]\n研究=r\n[资讯-公告]\n年报=n\n[_系统信息_]\ns=1\n[添加主菜单]\nm=1\n[深度-个股]\n点评=d\n");
  Opening o;
  o.menu.AppendMenu(MF_POPUP, (UINT_PTR)Popup({"旧"}), "资讯");
  o.menu.AppendMenu(MF_STRING, kInfoEntries, "服务端没有定制项目");
  // Stands behind the placeholder like an item from an earlier opening; the builder must drop it.
  o.menu.AppendMenu(MF_STRING, 999, "上次留下的");
  BuildInfoEntries(o.At(kInfoEntries));
  // The separator takes the placeholder's position. 公告 goes into the 资讯 pop-up already there,
  // while 深度 has none and gets a new one.
  EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"资讯", "-", "研究", "深度"}));
  EXPECT_EQ(o.menu.GetMenuItemID(2), 28514u);
  EXPECT_EQ(Texts(o.menu.GetSubMenu(0)), (std::vector<std::string>{"旧", "公告"})) << "a new pop-up at the end";
  EXPECT_EQ(o.menu.GetSubMenu(0)->GetSubMenu(1)->GetMenuItemID(0), 28515u);
  EXPECT_EQ(Texts(o.menu.GetSubMenu(3)), (std::vector<std::string>{"个股"}));
  EXPECT_EQ(o.menu.GetSubMenu(3)->GetSubMenu(0)->GetMenuItemID(0), 28516u);
  // Index 2 is 研究, the last plain item added; the walk goes on at 3, the pop-up 深度.
  EXPECT_EQ(o.ui.m_nIndex, 2u);
  EXPECT_EQ(o.ui.m_nIndexMax, 4u);
}

TEST(MenuBuilders, TheServiceListNeedsTheUserFunctionsLogin) {
  WriteSetting("ServiceTree.ini", "[Title]\nt=1\n[服务一]\n早报=1\n[服务二]\n晚报=1\n[组合]\n甲=1\n乙=2\n");
  auto& login = LoginTypeQuery();
  // The query is a reference shared by the process, so the real one is kept and put back at the
  // end.
  const auto real = login;
  login = [](long type) { return type == 7 ? 1 : 0; };
  Opening o;
  o.menu.AppendMenu(MF_STRING, kServiceList, "服务");
  BuildServiceList(o.At(kServiceList));
  // A section with one key shows as that key, so 服务一 becomes 早报. 组合 has two keys and becomes a
  // pop-up under its own name. Title is not listed.
  EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"早报", "晚报", "组合"}));
  for (UINT id : {41123u, 41124u, 41125u, 41126u})
    EXPECT_TRUE(o.menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) << id;
  EXPECT_EQ(o.menu.GetMenuItemID(0), 41123u);
  EXPECT_EQ(o.menu.GetMenuItemID(1), 41124u);

  login = [](long) { return 0; };
  Opening out;
  out.menu.AppendMenu(MF_STRING, kServiceList, "服务");
  // The refusal changes the text but keeps the id kServiceList, so At finds the item again at the
  // second opening.
  for (int open = 0; open < 2; ++open) {
    BuildServiceList(out.At(kServiceList));
    EXPECT_EQ(Texts(&out.menu), (std::vector<std::string>{"请登陆!用户功能限制"})) << "asked again at opening " << open;
    EXPECT_EQ(out.menu.GetMenuItemID(0), kServiceList);
  }
  login = real;
}

TEST(MenuBuilders, NoExternalProgramTakesTheListAndItsSeparator) {
  Opening o;
  o.menu.AppendMenu(MF_STRING, 1, "系统设置");
  o.menu.AppendMenu(MF_SEPARATOR);
  o.menu.AppendMenu(MF_STRING, kExternalPrograms, "无");
  BuildExternalPrograms(o.At(kExternalPrograms));
  // The separator before the placeholder goes with it; otherwise the menu would end in a bare
  // line.
  EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"系统设置"}));
  EXPECT_EQ(o.ui.m_nIndexMax, 1u);
}

TEST(MenuBuilders, SchemeListsTakeTheirNumberAndCheckTheCurrentOne) {
  std::string colours, fonts;
  for (int i = 0; i < 12; ++i) {
    colours += "[色" + std::to_string(i) + "]\nk=1;4;0;1;0\n";
    fonts += "[字" + std::to_string(i) + "]\nk=2;2003;-16;0;0;0;400;0;0;0;134;0;0;0;2;宋体\n";
  }
  WriteSetting("ColorTempl.cfg", colours);
  WriteSetting("FontTempl.cfg", fonts);
  // 色3 is expected at 28875, the third id from 28873. 字11 is the twelfth font, beyond the ten
  // listed, so no font item is checked.
  WriteSetting("WindowStyle.ini", "[页面风格]\n配色模板=色3\n字体模板=字11\n");
  struct Case {
    UINT id;
    size_t items;
    UINT first;
    // 0 means that no item may be checked, as no listed id is 0.
    UINT checked;
  } cases[] = {{kFontList, 10, 28883, 0}, {kColourList, 9, 28873, 28875}};
  for (const Case& c : cases) {
    Opening o;
    // The separator keeps position 0 and the schemes start at 1. Ten fonts thus make 11 items,
    // with the index left at 10.
    o.menu.AppendMenu(MF_SEPARATOR);
    o.menu.AppendMenu(MF_STRING, c.id, "已设定");
    FillStyleMenu(o.At(c.id), c.id);
    ASSERT_EQ(o.menu.GetMenuItemCount(), (int)c.items + 1) << c.id;
    EXPECT_EQ(o.menu.GetMenuItemID(1), c.first);
    // Compares both ways: the current scheme must carry the check mark and the others must not.
    for (int i = 1; i < (int)o.menu.GetMenuItemCount(); ++i)
      EXPECT_EQ((o.menu.GetMenuState((UINT)i, MF_BYPOSITION) & MF_CHECKED) != 0, o.menu.GetMenuItemID(i) == c.checked);
    EXPECT_EQ(o.ui.m_nIndex, c.items);
    EXPECT_EQ(o.ui.m_nIndexMax, c.items + 1);
  }
  // One colour scheme: nothing to choose.
  WriteSetting("ColorTempl.cfg", "[只有]\nk=1;4;0;1;0\n");
  Opening one;
  one.menu.AppendMenu(MF_STRING, kColourList, "已设定");
  FillStyleMenu(one.At(kColourList), kColourList);
  // The placeholder goes too, which leaves the menu empty.
  EXPECT_EQ(one.menu.GetMenuItemCount(), 0);
}

}  // namespace
