// The DirectUI tab bar: item widths, selection and what each kind tells whom, texts and
// removal, the side row and its handler, scrolling, and the right-hand panel's tabs.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <PublicData.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <kr/uiscript.h>

#include "WidgetryMessages.h"
#include "dui/controls/DuiTabItemUI.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/messages.h"
#include "kr/test/pump.h"
#include "pages/right/RightTabTitle.h"
#include "pages/tables/TabItemData.h"

namespace {

using kr::test::ExpectedMessage;
using kr::test::MatchesSequence;
using kr::test::Message;

// A parent that records the bar's tab messages.
class Recorder : public CWnd {
 public:
  std::vector<Message> seen;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The id is registered at run time and would be 0 if that failed, so the test for 0 keeps
    // WM_NULL out of the record.
    if (message != 0 && message == BCGM_CHANGE_ACTIVE_TAB) {
      seen.push_back({message, wParam, lParam});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class DuiTabBar : public ::testing::Test {
 protected:
  void SetUp() override {
    DuiLib::CPaintManagerUI::SetResourcePath(KR_SOURCE_DIR "/quote/skins/");
    DuiLib::CPaintManagerUI::SetResourceZip("");
    DuiLib::CPaintManagerUI::SetDefaultAttrFile(KR_SOURCE_DIR "/quote/program/Setting/DefualtDuiAttr.ini");
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "bar parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 600, 100), nullptr, 0));
    ASSERT_TRUE(bar.Create(&parent, WS_VISIBLE, 7));
    bar.MoveWindow(0, 0, 400, CPzDuiTabCtrl::kBarHeight);
    kr::test::PumpPending();
  }
  void TearDown() override {
    // The handler is static and outlives the bar. One test hands it a lambda that refers to a
    // local vector, so it is dropped before the next test can call it.
    CPzDuiTabCtrl::SetSideItemHandler(nullptr);
    bar.DestroyWindow();
    parent.DestroyWindow();
    kr::test::PumpPending();
  }
  // A press and release in the middle of the rectangle.
  void ClickAt(const CRect& rc) {
    const LPARAM at = MAKELPARAM(rc.CenterPoint().x, rc.CenterPoint().y);
    ::SendMessageA(bar.GetHWND(), WM_MOUSEMOVE, 0, at);
    ::SendMessageA(bar.GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(bar.GetHWND(), WM_LBUTTONUP, 0, at);
    kr::test::PumpPending();
  }
  Recorder parent;
  CPzDuiTabCtrl bar;
};

TEST_F(DuiTabBar, AnItemIsAsWideAsItsBytesSayAndChoosingItTellsTheParentItsTag) {
  EXPECT_EQ(CPzDuiTabCtrl::ItemWidth("上证A股"), 54);  // (7 x 3 + 6) x 2
  // Eight bytes make (8 x 3 + 6) x 2 = 60.
  EXPECT_EQ(CPzDuiTabCtrl::ItemWidth("成交明细"), 60);
  ASSERT_TRUE(bar.AddItem("上证A股", 0x1111, CPzDuiTabCtrl::KindNotify, false));
  ASSERT_TRUE(bar.AddItem("深证A股", 0x2222, CPzDuiTabCtrl::KindNotify, true));  // selected, notifying
  ASSERT_TRUE(bar.AddItem("命令", 27892, CPzDuiTabCtrl::KindCommand, false));
  kr::test::PumpPending();
  EXPECT_EQ(bar.GetItemRect(1).Width(), 54);
  EXPECT_EQ(bar.GetItemRect(1).left, bar.GetItemRect(0).right);
  EXPECT_EQ(bar.GetCurSel(), 1);

  // Item 1 is still chosen from its adding; moving away quietly makes the click on it a real
  // change.
  bar.SelectItem(0, false);  // quietly
  ClickAt(bar.GetItemRect(1));
  bar.SelectItemByTag(0x1111, true);
  // An unknown tag gives false, sends nothing and leaves item 0 chosen.
  EXPECT_FALSE(bar.SelectItemByTag(0x9999, true));
  // The three messages come from adding the second tab, from the click and from the choice by tag.
  // The quiet selection and the unknown tag have no entry.
  const ExpectedMessage want[] = {
      {BCGM_CHANGE_ACTIVE_TAB, 0, (WPARAM)-1, 0x2222},
      {BCGM_CHANGE_ACTIVE_TAB, 0, (WPARAM)-1, 0x2222},
      {BCGM_CHANGE_ACTIVE_TAB, 0, (WPARAM)-1, 0x1111},
  };
  EXPECT_TRUE(MatchesSequence(parent.seen, want));
  EXPECT_EQ(bar.GetCurSel(), 0);

  // A command item tells the parent nothing and does not stay chosen.
  parent.seen.clear();
  // Item 0 was chosen before this; choosing the command clears the selection instead of going back
  // to it.
  bar.SelectItem(2, true);
  EXPECT_TRUE(parent.seen.empty());
  EXPECT_EQ(bar.GetCurSel(), -1);
  EXPECT_TRUE(bar.SelectItem(17, true));  // nothing lies there
  const std::string dir = kr::test::CaptureDir("../quote");
  bar.SelectItem(1, false);
  ::RedrawWindow(bar.GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  if (!dir.empty()) kr::display::CaptureWindow(parent.GetSafeHwnd(), (dir + "/dui_tab_bar.png").c_str());
}

TEST_F(DuiTabBar, TextsTagsAndRemovalKeepTheSelectionOnItsItem) {
  for (const char* t : {"甲", "乙", "丙"}) bar.AddItem(t, (uintptr_t)t[1], 0, false);
  bar.SelectItem(2, false);
  EXPECT_TRUE(bar.SetItemText(2, "丙丙"));
  EXPECT_STREQ(bar.GetItemText(2), "丙丙");
  // By the width rule the change from 2 to 4 bytes widens the item from 24 to 36.
  EXPECT_EQ(bar.GetItemAt(2)->GetFixedWidth(), CPzDuiTabCtrl::ItemWidth("丙丙"));
  EXPECT_FALSE(bar.SetItemText(3, "x"));
  // Index 3 equals the count and is the first one outside: text, tag and item come back as "", 0
  // and null.
  EXPECT_STREQ(bar.GetItemText(3), "");
  EXPECT_EQ(bar.GetItemTag(3), 0u);
  EXPECT_EQ(bar.GetItemAt(3), nullptr);
  EXPECT_TRUE(bar.RemoveItemAt(0));
  // The chosen item was at 2 and slid to 1 when the one before it went.
  EXPECT_EQ(bar.GetCurSel(), 1);
  EXPECT_FALSE(bar.RemoveItemAt(5));
  // This removes the chosen item itself; no neighbour takes the selection over.
  EXPECT_TRUE(bar.RemoveItemAt(1));
  EXPECT_EQ(bar.GetCurSel(), -1);
  EXPECT_TRUE(bar.RemoveAllItems());
  EXPECT_EQ(bar.GetItemCount(), 0);
}

TEST_F(DuiTabBar, SideItemsGoToTheirHandlerAndTheRowHidesWhenEmptied) {
  bar.AddItem("上证A股", 1, 0, false);
  EXPECT_FALSE(bar.IsSideRowShown());
  bar.AddSideItem("全部", 0xA);
  bar.AddSideItem("排名", 0xB);
  kr::test::PumpPending();
  EXPECT_TRUE(bar.IsSideRowShown());
  EXPECT_EQ(bar.GetItemRect(1, true).Width(), CPzDuiTabCtrl::ItemWidth("排名"));
  std::vector<uintptr_t> clicked;
  CPzDuiTabCtrl::SetSideItemHandler([&](CPzDuiTabCtrl*, int, uintptr_t tag) { clicked.push_back(tag); });
  ClickAt(bar.GetItemRect(1, true));
  EXPECT_EQ(clicked, (std::vector<uintptr_t>{0xB}));
  EXPECT_TRUE(parent.seen.empty()) << "a side item is no tab";
  EXPECT_TRUE(bar.RemoveAllSideItems());
  EXPECT_EQ(bar.GetSideItemCount(), 0);
  EXPECT_FALSE(bar.IsSideRowShown());
  EXPECT_EQ(bar.GetItemCount(), 1);
}

TEST_F(DuiTabBar, ScrollingStopsAtTheEndsOfTheRow) {
  for (int i = 0; i < 4; ++i) bar.AddItem("页", (uintptr_t)i, 0, false);
  bar.ScrollLeft(1);
  EXPECT_EQ(bar.GetFirstVisible(), 0);
  // Ten steps from 0 would pass the end, so the position is held at 3, the last index.
  bar.ScrollRight(10);
  EXPECT_EQ(bar.GetFirstVisible(), 3) << "the last tab stays visible";
  EXPECT_FALSE(bar.GetItemAt(2)->IsVisible());
  EXPECT_TRUE(bar.GetItemAt(3)->IsVisible());
  bar.ScrollLeft(2);
  EXPECT_EQ(bar.GetFirstVisible(), 1);
  EXPECT_TRUE(bar.GetItemAt(1)->IsVisible());
  EXPECT_FALSE(bar.GetItemAt(0)->IsVisible());
}

std::vector<uintptr_t> Tags(const CPzDuiTabCtrl& bar) {
  std::vector<uintptr_t> out;
  for (int i = 0; i < bar.GetItemCount(); ++i) out.push_back(bar.GetItemTag(i));
  return out;
}

TEST_F(DuiTabBar, TheRightPanelsTabsFollowThePageKindAndTheMarketsClass) {
  CPublicData* data = GetZetPublicData();
  ASSERT_NE(data, nullptr);
  // The style is shared by the process, so it is saved here, bit 0x200000 stays cleared for the
  // whole table, and the old value returns at the end.
  const int64_t style = data->GetStyle();
  data->RemoveStyle(0x200000);
  // Market 0x1101 gives eight tabs for kind 1 and six for kind 3, but one or none when compact is
  // 1. Markets 0x2003 and 0x2001 differ in their last tab, 40023 against 40020.
  const struct {
    int compact, kind;
    short market;
    std::vector<uintptr_t> tabs;
  } cases[] = {
      {0, 1, 0x1101, {40008, 40001, 40002, 40003, 40004, 40032, 40030, 40034}},
      {1, 1, 0x1101, {40003}},
      {1, 3, 0x1101, {}},
      {0, 3, 0x1101, {40001, 40002, 40004, 40032, 40030, 40034}},
      {0, 1, 0x2003, {40001, 40002, 40003, 40014, 40015, 40018, 40023}},
      {0, 1, 0x2001, {40001, 40002, 40003, 40014, 40015, 40018, 40020}},
      {0, 1, (short)0x8100, {40001, 40003}},
  };
  for (const auto& c : cases) {
    // Each row gets a new bar, because a bar that already shows the tabs of the same kind and
    // market class returns 0 without refilling, as the end of this test shows.
    CPzDuiTabCtrl fresh;
    ASSERT_TRUE(fresh.Create(&parent, 0, 0));
    EXPECT_EQ(fresh.ShowPageTabs(c.compact, c.kind, c.market), 1);
    EXPECT_EQ(Tags(fresh), c.tabs) << c.kind << " " << std::hex << c.market;
    fresh.DestroyWindow();
  }
  EXPECT_EQ(bar.ShowPageTabs(0, 1, 0x1101), 1);
  EXPECT_STREQ(bar.GetItemText(0), "成");
  EXPECT_EQ(bar.GetItemAt(0)->GetFixedWidth(), CPzDuiTabCtrl::ItemWidth("成"));
  // Going from 0x1101 to 0x1201 keeps the tabs and answers 0; changing the kind from 1 to 2 on the
  // next line refills them.
  EXPECT_EQ(bar.ShowPageTabs(0, 1, 0x1201), 0) << "another market of the same class refills nothing";
  EXPECT_EQ(bar.ShowPageTabs(0, 2, 0x1201), 1);
  data->SetStyle(style);
}

TEST(RightTabTitle, LongAndShortCaptionsByIdEmptyOutsideTheTable) {
  // 40005 lies between known ids and 39999 below them. Both give an empty string and not null,
  // which EXPECT_STREQ would tell apart.
  const struct {
    UINT id;
    const char* longCaption;
    const char* shortCaption;
  } cases[] = {{40001, "分笔明细", "笔"}, {40025, "分笔明细", "笔"}, {40034, "值", "值"},
               {40040, "标题", "标题"},   {40005, "", ""},           {39999, "", ""}};
  for (const auto& c : cases) {
    EXPECT_STREQ(GetRightTabTitle(c.id, 1), c.longCaption) << c.id;
    EXPECT_STREQ(GetRightTabTitle(c.id, 0), c.shortCaption) << c.id;
  }
}

}  // namespace

namespace {

// A grouped tab's side item lists its own entries; the chosen one reaches the parent as the
// tab to show, nothing when the menu is dismissed.
TEST_F(DuiTabBar, AGroupedTabsSideItemOffersItsEntriesToTheParent) {
  // The side item's tag will be the address of this local, so the side items are removed at the
  // end, before group goes.
  TabItemData group;
  group.m_nKind = TabItemData::kKindChildren;
  for (const char* caption : {"中小板", "创业板"}) {
    auto* child = new TabItemData;
    child->m_strCaption = caption;
    group.m_Children.Add(child);
  }
  bar.AddSideItem("分类", reinterpret_cast<uintptr_t>(&group));
  kr::test::PumpPending();
  {
    // The answer is queued before the click, since the popup menu holds up the click's processing
    // until it is answered.
    kr::UiScript script;
    // Entries count from 1 here: 2 is the second child, m_Children[1], checked below.
    script.PopupMenu(2);
    ClickAt(bar.GetItemRect(0, true));
    EXPECT_EQ(script.Pending(), 0u) << "the entries' menu was shown";
  }
  ASSERT_EQ(parent.seen.size(), 1u);
  EXPECT_EQ(parent.seen[0].wParam, (WPARAM)-1);
  EXPECT_EQ(parent.seen[0].lParam, reinterpret_cast<LPARAM>(group.m_Children[1]));
  {
    kr::UiScript script;
    script.DismissMenu();
    ClickAt(bar.GetItemRect(0, true));
    // Nothing pending shows that the menu did open, so the unchanged count below is not due to a
    // click that missed.
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(parent.seen.size(), 1u) << "a dismissed menu shows nothing";
  bar.RemoveAllSideItems();
}

// Which kinds make their menu here: a category of system blocks by the item's text numbers
// its blocks after those of the categories before it, in the table host's block range
// (from 27512); the own entries and -1 make none.
TEST(DuiTabBarMenus, SystemBlocksOfTheItemsCategory) {
  ASSERT_NE(GetZetPublicData(), nullptr);
  std::string folder(CKqFilePath::GetPath(0));
  for (char& c : folder)
    if (c == '\\') c = '/';
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // menu is filled from it.
  std::ofstream(folder + "block.def", std::ios::binary) << "[A]\na1=1\na2=2\n[B]\nb1=1\nb2=2\n";
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  CArray<CMenu*, CMenu*> subs;
  EXPECT_TRUE(CPzDuiTabCtrl::FillSideItemMenu(menu, 32, 0, "B", subs));
  std::vector<std::pair<UINT, std::string>> items;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    CString text;
    menu.GetMenuString(i, text, MF_BYPOSITION);
    if (menu.GetMenuItemID(i) != 0) items.emplace_back(menu.GetMenuItemID(i), std::string(text));
  }
  // Category A holds two blocks, which take 27512 and 27513, so B begins at 27514.
  EXPECT_EQ(items, (std::vector<std::pair<UINT, std::string>>{{27514, "b1"}, {27515, "b2"}}));
  // The menus made along the way are handed over in subs, and the caller deletes them once menu
  // has been read.
  for (INT_PTR i = 0; i < subs.GetSize(); ++i) delete subs[i];
  subs.RemoveAll();
  CMenu none;
  ASSERT_TRUE(none.CreatePopupMenu());
  EXPECT_FALSE(CPzDuiTabCtrl::FillSideItemMenu(none, TabItemData::kKindChildren, 0, "B", subs));
  EXPECT_FALSE(CPzDuiTabCtrl::FillSideItemMenu(none, -1, 0, "B", subs));
  EXPECT_EQ(none.GetMenuItemCount(), 0);
  std::remove((folder + "block.def").c_str());
}

}  // namespace
