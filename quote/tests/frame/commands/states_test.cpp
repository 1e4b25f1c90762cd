// The function command states on the recording page: what is enabled, checked and renamed
// with and without a page, and the platform's menu walk going on after the items a state
// handler inserted.
#include "controls/menuxp/MenuXP.h"
#include "router_fixture.h"
#include "pages/tables/TableBaseWnd.h"

namespace kr::quote::testing {
namespace {

// The state of one item of a one-item menu after the frame's update.
struct ItemState {
  bool enabled;
  bool checked;
  CString text;
};

// Builds a one-item menu and a CCmdUI pointing at it, calls the frame's handler directly and reads
// the outcome back from the menu. No menu walk is involved, so a result comes from the handler or
// from the page it asks.
ItemState Update(CKqChildFrame* frame, UINT id, const char* text = "item") {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, id, text);
  CCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nID = id;
  // The item is addressed by position, so index and maximum must describe the menu just built:
  // item 0 of 1.
  ui.m_nIndex = 0;
  ui.m_nIndexMax = 1;
  frame->OnUpdateFunctionCommand(&ui);
  ItemState s;
  UINT state = menu.GetMenuState(0, MF_BYPOSITION);
  // Either flag counts as disabled, whichever of the two the update has set.
  s.enabled = !(state & (MF_DISABLED | MF_GRAYED));
  s.checked = (state & MF_CHECKED) != 0;
  menu.GetMenuString(0, s.text, MF_BYPOSITION);
  return s;
}

TEST_F(RouterTest, StatesFollowThePageTypeAndTheStyleBits) {
  struct Case {
    UINT id;
    int type;
    short period;
    bool enabled;
    bool checked;
  };
  // With type 4 and period 6, 29842 is enabled and checked while 29841 is only enabled. Periods 0
  // and 11 disable 29842 on the same page. For 30033 the page type decides: 20, 117 and 163 enable
  // it, 4 and 116 do not.
  const Case cases[] = {
      {30033, 20, 6, true, false},  {30033, 4, 6, false, false},  {30033, 163, 6, true, false},
      {30033, 117, 6, true, false}, {30033, 116, 6, false, false},
      {29842, 4, 6, true, true},    {29841, 4, 6, true, false},   {29842, 4, 0, false, false},
      {29842, 4, 11, false, false}, {29932, 3, 6, true, false},   {29932, 8, 6, false, false},
      {30080, 4, 6, true, false},   {30080, 7, 6, false, false},  {30005, 4, 6, false, false},
      {30005, 9, 6, true, false},   {30006, 6, 6, false, false},  {30031, 4, 6, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.id << " type " << c.type << " period " << c.period);
    page->type = c.type;
    page->period = c.period;
    // The page type is held both by the page and by its info record. Both are set, so a handler
    // gets the same answer from either.
    page->info.m_nPageType = c.type;
    ItemState s = Update(frame, c.id);
    EXPECT_EQ(s.enabled, c.enabled);
    EXPECT_EQ(s.checked, c.checked);
  }
}

TEST_F(RouterTest, WithoutAPageExRightsStaysUsableAndWithOneItsMarkFollowsTheStyle) {
  CPublicData* data = GetZetPublicData();
  // The style is set to forward before either frame is asked, so the missing mark on the empty
  // frame comes from the missing page and not from the style.
  data->AddStyle(0x40000);
  data->RemoveStyle(0x80000);
  RecordingFrame* empty = NewFrame("空");
  ASSERT_EQ(empty->GetActiveCutPageView(), nullptr);
  ItemState without = Update(empty, 29918);
  EXPECT_TRUE(without.enabled);
  EXPECT_FALSE(without.checked) << "the first step only enables";
  EXPECT_TRUE(Update(frame, 29918).checked);
  // The three ids act as one choice: with forward set, 29918 alone carries the mark.
  EXPECT_FALSE(Update(frame, 29919).checked);
  EXPECT_FALSE(Update(frame, 29921).checked);
}

TEST_F(RouterTest, FullScreenNamesItsWayBackAndDisconnectWantsAConnection) {
  CPublicData* data = GetZetPublicData();
  // Both settings of the bit are set explicitly, so the result does not depend on what an earlier
  // test left in the shared data.
  data->RemoveStyle(0x100);
  EXPECT_EQ(Update(frame, 29989).text, "全屏显示\tALT+ENTER");
  data->AddStyle(0x100);
  EXPECT_EQ(Update(frame, 29989).text, "关闭全屏显示\tALT+ENTER");
  // The new caption must also reach MenuXP's table of texts by id, not just the menu item.
  EXPECT_EQ(MenuXP_TextById()[29989], "关闭全屏显示\tALT+ENTER");
  EXPECT_FALSE(Update(frame, 29998).enabled) << "no connection in this process";
}

TEST_F(RouterTest, ThePageDecidesFirst) {
  page->decidesState = 30033;
  // With type 4 the frame itself would disable 30033, as the table in the first test shows. An
  // enabled item can therefore come only from the page's answer.
  page->type = 4;
  EXPECT_TRUE(Update(frame, 30033).enabled) << "the page answered, the frame left it";
  EXPECT_GT(page->stateAsks, 0);
}

TEST_F(RouterTest, ScrollMarksFollowTheCommandThatSetTheMode) {
  // The test owns this table. The page only borrows it, so it is detached from the page below
  // before the window is destroyed and the object deleted.
  auto* table = new CTableBaseWnd;
  PageViewInfo info;
  ASSERT_TRUE(table->Create(&info, CRect(0, 0, 50, 50), page, 300));
  page->SetTableWnd(table);
  EXPECT_FALSE(Update(frame, 30020).enabled) << "stopped at first";
  for (UINT chosen : {30021u, 30022u, 30024u, 30025u}) {
    SCOPED_TRACE(chosen);
    frame->OnFunctionCommand(chosen);
    EXPECT_TRUE(Update(frame, 30020).enabled);
    // For each chosen mode all four items are asked, so a mark left over from the previous mode
    // would be caught.
    for (UINT id : {30021u, 30022u, 30024u, 30025u}) EXPECT_EQ(Update(frame, id).checked, id == chosen) << id;
  }
  frame->OnFunctionCommand(30020);
  EXPECT_FALSE(Update(frame, 30020).enabled);
  page->SetTableWnd(nullptr);
  table->DestroyWindow();
  delete table;
}

TEST_F(RouterTest, ChartDefinitionsReplaceTheRestAndTheWalkGoesOnAfterThem) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, 29876, "指标");
  menu.AppendMenu(MF_STRING, 29989, "全屏");
  menu.AppendMenu(MF_STRING, 30033, "导出");
  page->type = 4;
  page->stateAsks = 0;
  kr::afx::UpdateMenuCmdUI(&menu, frame, TRUE);
  // The count is 3 before and after: two items are deleted and two appended. The ids below are
  // what show that the replacement took place.
  ASSERT_EQ(menu.GetMenuItemCount(), 3);
  EXPECT_EQ(menu.GetMenuItemID(0), 29876u);
  EXPECT_EQ(menu.GetMenuItemID(1), 30500u);
  EXPECT_EQ(menu.GetMenuItemID(2), 30501u);
  EXPECT_EQ(page->stateAsks, 1) << "the appended items are past the walk, the deleted ones gone";
  EXPECT_TRUE(!(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED));
}

TEST_F(RouterTest, EveryItemOfAMenuIsAskedOnceAndAPopupThroughItsFirstItem) {
  CMenu menu, sub;
  menu.CreatePopupMenu();
  sub.CreatePopupMenu();
  sub.AppendMenu(MF_STRING, 30041, "无");
  menu.AppendMenu(MF_STRING, 30033, "导出");
  // Detach hands the submenu's handle to the parent menu, which destroys it along with itself.
  // Without it, sub's destructor would destroy the same handle as well.
  menu.AppendMenu(MF_POPUP, (UINT_PTR)sub.Detach(), "沪深综合排名");
  menu.AppendMenu(MF_STRING, 29842, "日线");
  page->stateAsks = 0;
  kr::afx::UpdateMenuCmdUI(&menu, frame, TRUE);
  // The three asks are 30033, then 30041 standing in for the popup, which has no id of its own,
  // then 29842.
  EXPECT_EQ(page->stateAsks, 3);
  EXPECT_TRUE(!(menu.GetMenuState(1, MF_BYPOSITION) & MF_GRAYED)) << "a popup is never disabled for want of a handler";
}

}  // namespace
}  // namespace kr::quote::testing
