// The page frame's settings menus as they open: the zoom items at their limits, the market
// classes, the style list, the save item of a system page, the star map's axis columns,
// the Hong Kong index list, the split-view items of a context menu and the page-settings
// switch.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ColumnCatalogue.h"
#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "frame/info/InfoItems.h"
#include "kr/paths.h"
#include "kr/uiscript.h"
#include "pages/table/PageDefine.h"

namespace {

// Takes the full path, because the tests write both the style file in folder 4 and the profile at
// ProfilePath. The old content is lost, so each call must give every section its test needs.
void WriteSetting(const CString& path, const std::string& text) {
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(path, &native));
  std::ofstream(native, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Texts(CMenu* menu) {
  std::vector<std::string> out;
  for (int i = 0; i < (int)menu->GetMenuItemCount(); ++i) {
    CString t;
    menu->GetMenuString((UINT)i, t, MF_BYPOSITION);
    const UINT state = menu->GetMenuState((UINT)i, MF_BYPOSITION);
    // MF_POPUP is tested first because a pop-up's state carries its item count in the high byte,
    // where 8 items would look like MF_SEPARATOR.
    out.push_back(!(state & MF_POPUP) && (state & MF_SEPARATOR) ? "-" : (LPCSTR)t);
  }
  return out;
}

// Makes the update handler callable from the tests without a message route. The tests keep these
// frames as plain objects and create no window for them; an MFC frame window by default deletes
// itself when its window ends, which an object not made with new could not survive.
class Frame : public CKqChildFrame {
 public:
  using CKqChildFrame::OnUpdateSettingsMenu;
};

// The item's menu as it opens, the walk at the item.
struct Opening {
  CMenu menu;
  CCmdUI ui;
  // The item is alone in its menu, so the walk stands at index 0 of 1. A handler that fills in a
  // list has to move both values on.
  explicit Opening(UINT id, const char* text = "无") {
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, id, text);
    ui.m_pMenu = &menu;
    ui.m_nID = id;
    ui.m_nIndex = 0;
    ui.m_nIndexMax = 1;
  }
  // Reads position 0, so it holds only for handlers that leave the item in place.
  bool Grey() { return menu.GetMenuState(0, MF_BYPOSITION) & MF_GRAYED; }
};

// CCmdUI's Enable on a menu item greys it; the update runs the frame's handler.
bool Enabled(Frame& frame, UINT id) {
  // A new menu for each question, so the grey state of an earlier one cannot carry over.
  Opening o(id, "item");
  frame.OnUpdateSettingsMenu(&o.ui);
  return !o.Grey();
}

TEST(SettingsMenus, ZoomItemsFollowTheStepTheyWouldTake) {
  Frame frame;
  CPublicData* pub = GetZetPublicData();
  struct Case {
    // At 2 steps the larger item is grey, at -2 the smaller one, and at 0 both can be chosen.
    int steps;
    bool smaller, larger;
  } cases[] = {{0, true, true}, {2, true, false}, {-2, false, true}};
  for (const Case& c : cases) {
    // The zoom sits in the process-wide public data, so each case starts again from 0, and the
    // last line of the test leaves 0 for the tests that follow.
    pub->SetFontZoom(0);
    if (c.steps) pub->SetFontZoom(c.steps);
    EXPECT_EQ(Enabled(frame, 28766), c.smaller) << c.steps;
    EXPECT_EQ(Enabled(frame, 28767), c.larger) << c.steps;
  }
  pub->SetFontZoom(0);
}

TEST(SettingsMenus, StylesNumberedFromOneWithTheCurrentOneChecked) {
  WriteSetting(CKqFilePath::GetPath(4) + "WindowStyle.ini",
               "[页面风格]\n当前风格=乙\n[甲]\n风格ID=1\n[乙]\n风格ID=2\n[丙]\n风格ID=3\n");
  // The public data may hold styles read earlier; they are read again once the file is written and
  // before the menu opens.
  GetZetPublicData()->ReReadWindowStyle();
  Frame frame;
  Opening o(40612);
  frame.OnUpdateSettingsMenu(&o.ui);
  EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"1.甲", "2.乙", "3.丙"}));
  for (int i = 0; i < 3; ++i) {
    // The id is 40612 plus the style's number: 甲 with 1 gets 40613, 丙 with 3 gets 40615. 乙 is the
    // current style, so position 1 is checked.
    EXPECT_EQ(o.menu.GetMenuItemID(i), 40613u + i);
    EXPECT_EQ((o.menu.GetMenuState((UINT)i, MF_BYPOSITION) & MF_CHECKED) != 0, i == 1);
  }
  EXPECT_EQ(o.ui.m_nIndex, 2u);
  EXPECT_EQ(o.ui.m_nIndexMax, 3u);
}

TEST(SettingsMenus, ASystemPageCannotBeSavedAndTheIndexListSaysNone) {
  Frame frame;
  PageDefine def;
  // Only the name changes between the two updates, so it alone decides whether the save item 40504
  // is enabled.
  def.m_strName = "动态显示牌";
  frame.UpdatePageInfo(&def, 0);
  EXPECT_FALSE(Enabled(frame, 40504));
  def.m_strName = "我的页面";
  frame.UpdatePageInfo(&def, 0);
  EXPECT_TRUE(Enabled(frame, 40504));

  // A Hong Kong index market without instruments.
  auto* hk = new CKqBourseInfo((short)0x2300);
  // The answer is kept because only a market this test put into the map may be taken out again.
  const bool added = CKqBourseInfo::AddBourseInfo(hk);
  Opening o(40822, "港股指数");
  frame.OnUpdateSettingsMenu(&o.ui);
  // With an empty instrument array the text becomes 无 under the same id. Without an array the
  // handler leaves the item untouched.
  if (added && hk->GetStockArray()) {
    EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"无"}));
    EXPECT_EQ(o.menu.GetMenuItemID(0), 40822u);
  } else {
    EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"港股指数"})) << "no instrument array: left as it is";
  }
  // The entry leaves the map before the delete, or the map would keep a pointer to a freed market.
  if (added) CKqBourseInfo::GetMap()->RemoveKey((long)(short)0x2300);
  delete hk;
}

TEST(SettingsMenus, TheStarMapAxesListKnownColumnsWithABreakAtTheEleventh) {
  // The catalogue has to be filled before GetByKey can find a column.
  jwTableColumnBase::CreateMapList();
  // Twelve ids the catalogue knows, from its own groups.
  std::vector<WORD> known;
  for (WORD id = 10000; id < 12000 && known.size() < 12; ++id)
    if (jwTableColumnBase::GetByKey(id)) known.push_back(id);
  // Stops the test here, since known is read up to index 11 below.
  ASSERT_EQ(known.size(), 12u);
  std::string section = "[星空图X]\nCurrent=" + std::to_string(known[3]) + "\n";
  // The keys are the menu ids 29183 to 29194 and the values the column ids. Current names
  // known[3], so position 3 must come out checked.
  for (int i = 0; i < 12; ++i) section += std::to_string(29183 + i) + "=" + std::to_string(known[i]) + "\n";
  section += std::to_string(29183 + 12) + "=1\n";  // no such column
  WriteSetting(kr::quote::info::ProfilePath(), section);
  Frame frame;
  Opening o(29183);
  frame.OnUpdateSettingsMenu(&o.ui);
  // Thirteen keys are written but twelve items appear: 29195 names a column the catalogue lacks
  // and gets no item.
  ASSERT_EQ(o.menu.GetMenuItemCount(), 12);
  EXPECT_EQ(o.menu.GetMenuItemID(0), 29183u);
  EXPECT_TRUE(o.menu.GetMenuState(3, MF_BYPOSITION) & MF_CHECKED) << "the current column";
  // The break belongs to position 10, the eleventh item, which starts a second menu column.
  EXPECT_TRUE(o.menu.GetMenuState(10, MF_BYPOSITION) & MF_MENUBREAK);
  EXPECT_FALSE(o.menu.GetMenuState(9, MF_BYPOSITION) & MF_MENUBREAK);
}

TEST(SettingsMenus, SplitItemsUnlessForbiddenAndThePageSettingsSwitch) {
  Frame frame;
  const CString profile = kr::quote::info::ProfilePath();
  WriteSetting(profile, "[拆分许可]\n不许可=0\n");
  CMenu menu;
  menu.CreatePopupMenu();
  EXPECT_EQ(frame.AppendWindowMenu(&menu, nullptr, 0), 0) << "no split view";
  ASSERT_EQ(frame.AppendWindowMenu(&menu, nullptr, 1), 1);
  EXPECT_EQ(Texts(&menu), (std::vector<std::string>{"-", "窗口操作"}));
  EXPECT_EQ(menu.GetSubMenu(1)->GetMenuItemID(0), 40508u);

  WriteSetting(profile, "[拆分许可]\n不许可=1\n");
  CMenu forbidden;
  forbidden.CreatePopupMenu();
  // The same frame has already answered 1, so the permission must be read from the profile at each
  // call and not kept.
  EXPECT_EQ(frame.AppendWindowMenu(&forbidden, nullptr, 1), 0);
  EXPECT_EQ(forbidden.GetMenuItemCount(), 0);

  kr::UiScript script;
  // Emptied so that the two toggles below account for both of the log lines expected.
  kr::UiScript::ClearLog();
  // The starting values are recorded, not assumed; the checks ask only that the first toggle
  // changes both and the second brings m_bNoOverwrite back.
  const int read = frame.IsPageDefined();
  const int overwrite = frame.GetPageDefine()->m_bNoOverwrite;
  frame.TogglePageSettingsMode();
  EXPECT_NE(frame.IsPageDefined(), read);
  EXPECT_NE(frame.GetPageDefine()->m_bNoOverwrite, overwrite);
  frame.TogglePageSettingsMode();
  EXPECT_EQ(frame.GetPageDefine()->m_bNoOverwrite, overwrite);
  const auto log = kr::UiScript::LogLines();
  ASSERT_EQ(log.size(), 2u);
  // The starting flag decides the order of the messages. If m_bNoOverwrite was set, the first
  // toggle reports 打开 and the second 关闭; if it was clear, the reverse.
  EXPECT_NE(log[0].find(overwrite ? "打开页面设置！" : "关闭页面设置！"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find(overwrite ? "关闭页面设置！" : "打开页面设置！"), std::string::npos) << log[1];
}

// Markets of the test's own, those of the process set aside meanwhile.
class SettingsMarkets : public ::testing::Test {
 protected:
  void SetUp() override {
    for (POSITION pos = CKqBourseInfo::GetMap()->GetStartPosition(); pos;) {
      long id = 0;
      CKqBourseInfo* m = nullptr;
      CKqBourseInfo::GetMap()->GetNextAssoc(pos, id, m);
      earlier.emplace_back(id, m);
    }
    // RemoveAll drops the pointers without deleting the markets, so earlier must have them all by
    // now.
    CKqBourseInfo::GetMap()->RemoveAll();
  }
  void TearDown() override {
    // The test's markets leave the map before they are deleted; then the earlier ones return under
    // their old ids.
    CKqBourseInfo::GetMap()->RemoveAll();
    for (CKqBourseInfo* m : mine) delete m;
    for (auto& [id, m] : earlier) CKqBourseInfo::GetMap()->SetAt(id, m);
  }
  // Builds a market with the given classes, each a name and a code, and gives them all the same
  // total. The name goes into both m_typeNames and m_types. The fixture keeps ownership through
  // mine and deletes the market in TearDown.
  CKqBourseInfo* Add(short id, std::vector<std::pair<const char*, short>> classes, short total) {
    auto* m = new CKqBourseInfo(id);
    m->m_typeCount = (int16_t)classes.size();
    for (size_t i = 0; i < classes.size(); ++i) {
      std::strcpy(m->m_typeNames[i], classes[i].first);
      std::strcpy(m->m_types[i].m_typeName, classes[i].first);
      m->m_types[i].m_typeCode = classes[i].second;
      m->m_types[i].m_total = total;
    }
    // EXPECT and not ASSERT, because ASSERT returns without a value and this method has to return
    // the market.
    EXPECT_TRUE(CKqBourseInfo::AddBourseInfo(m));
    mine.push_back(m);
    return m;
  }
  std::vector<std::pair<long, CKqBourseInfo*>> earlier;
  std::vector<CKqBourseInfo*> mine;
  Frame frame;
};

TEST_F(SettingsMarkets, TheClassPopupsAreRefilledAtEachOpening) {
  Add(0x1100, {{"上证A股", 0x1101}, {"上证B股", 0x1102}}, 5);
  Add(0x1200, {{"深证A股", 0x1201}}, 5);
  Opening o(28756, "沪深分类");
  frame.OnUpdateSettingsMenu(&o.ui);
  const auto first = Texts(&o.menu);
  for (const char* name : {"上证A股", "上证B股", "深证A股"})
    EXPECT_NE(std::find(first.begin(), first.end(), name), first.end()) << name;
  EXPECT_EQ(std::find(first.begin(), first.end(), "沪深分类"), first.end()) << "the placeholder replaced";
  EXPECT_EQ(o.ui.m_nIndexMax, (UINT)o.menu.GetMenuItemCount());
  // The walk reopens the menu: the list is made again, not added to.
  o.ui.m_nIndex = 0;
  o.ui.m_nID = 28756;
  frame.OnUpdateSettingsMenu(&o.ui);
  EXPECT_EQ(Texts(&o.menu), first);

  // A class group without a market greys its item.
  for (UINT id : {28762u, 28763u, 28764u, 28765u}) EXPECT_FALSE(Enabled(frame, id)) << id;
  Add(0x2100, {{"主板", 0x2101}}, 5);
  EXPECT_TRUE(Enabled(frame, 28762));
}

TEST_F(SettingsMarkets, TheHongKongIndexListNamesItsInstrumentsFrom40831) {
  CKqBourseInfo* hk = Add(0x2300, {{"港股指数", 0x2300}}, 2);
  // Makes room for two instruments before their names are written through GetAt(0) and GetAt(1).
  hk->ReallocStock(2);
  std::strcpy(hk->GetStockArray()->GetAt(0)->m_stockName, "恒生指数");
  std::strcpy(hk->GetStockArray()->GetAt(1)->m_stockName, "国企指数");
  Opening o(40822, "港股指数");
  frame.OnUpdateSettingsMenu(&o.ui);
  EXPECT_EQ(Texts(&o.menu), (std::vector<std::string>{"恒生指数", "国企指数"}));
  // The ids are 40831 plus the position, apart from the placeholder's own 40822.
  EXPECT_EQ(o.menu.GetMenuItemID(0), 40831u);
  EXPECT_EQ(o.menu.GetMenuItemID(1), 40832u);
}

}  // namespace
