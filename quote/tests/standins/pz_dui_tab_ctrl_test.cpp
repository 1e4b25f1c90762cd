// The tab bar stand-in: item widths, selection and what each kind tells whom, side items,
// removal, and clicks on either row.
#include <gtest/gtest.h>

#include <vector>

#include "WidgetryMessages.h"
#include "kr/test/messages.h"
#include "kr/test/pump.h"
#include "standins/PzDuiTabCtrl.h"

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
    // The test for 0 keeps WM_NULL from being recorded should the tab message's id be 0.
    if (message != 0 && message == BCGM_CHANGE_ACTIVE_TAB) {
      seen.push_back({message, wParam, lParam});
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class TabBar : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "bar parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                CRect(0, 0, 600, 100), nullptr, 0));
    ASSERT_TRUE(bar.Create(&parent, WS_VISIBLE, 7));
    // The width of 400 is what the side item rectangles below are reckoned from.
    bar.MoveWindow(0, 0, 400, CPzDuiTabCtrl::kBarHeight);
  }
  void TearDown() override {
    // The handler is static and outlives the bar, and a test's handler refers to its local
    // variables, so it is dropped before anything else happens.
    CPzDuiTabCtrl::SetSideItemHandler(nullptr);
    bar.DestroyWindow();
    parent.DestroyWindow();
    kr::test::PumpPending();
  }
  Recorder parent;
  CPzDuiTabCtrl bar;
};

TEST_F(TabBar, AnItemIsAsWideAsItsBytesSayAndChoosingItTellsTheParentItsTag) {
  // The name has three two-byte characters and one single byte, 7 in all, which gives 54. Four
  // two-byte characters make 8 bytes and (8 x 3 + 6) x 2 = 60.
  EXPECT_EQ(CPzDuiTabCtrl::ItemWidth("上证A股"), 54);  // (7 x 3 + 6) x 2
  EXPECT_EQ(CPzDuiTabCtrl::ItemWidth("成交明细"), 60);
  ASSERT_TRUE(bar.AddItem("上证A股", 0x1111, CPzDuiTabCtrl::KindNotify, false));
  ASSERT_TRUE(bar.AddItem("深证A股", 0x2222, CPzDuiTabCtrl::KindNotify, true));  // selected, notifying
  ASSERT_TRUE(bar.AddItem("命令", 27892, CPzDuiTabCtrl::KindCommand, false));
  EXPECT_EQ(bar.GetItemRect(1), CRect(54, 0, 108, CPzDuiTabCtrl::kBarHeight));
  EXPECT_EQ(bar.GetCurSel(), 1);

  bar.SelectItem(0, false);  // quietly
  // x = 60 lies in the second item, which spans 54 to 108.
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(60, 5));
  bar.SelectItemByTag(0x1111, true);
  EXPECT_FALSE(bar.SelectItemByTag(0x9999, true));
  // Three messages: the item added as selected, the click and the choice by tag. The quiet choice
  // and the unknown tag add none, and the latter leaves the selection alone.
  const ExpectedMessage want[] = {
      {BCGM_CHANGE_ACTIVE_TAB, 0, (WPARAM)-1, 0x2222},
      {BCGM_CHANGE_ACTIVE_TAB, 0, (WPARAM)-1, 0x2222},
      {BCGM_CHANGE_ACTIVE_TAB, 0, (WPARAM)-1, 0x1111},
  };
  EXPECT_TRUE(MatchesSequence(parent.seen, want));
  EXPECT_EQ(bar.GetCurSel(), 0);

  // A command item tells the parent nothing and does not stay chosen.
  parent.seen.clear();
  bar.SelectItem(2, true);
  EXPECT_TRUE(parent.seen.empty());
  EXPECT_EQ(bar.GetCurSel(), -1);
  // True comes back even for an index past the end, so the result does not say that an item was
  // chosen.
  EXPECT_TRUE(bar.SelectItem(17, true));  // nothing lies there
}

TEST_F(TabBar, TextsTagsAndRemovalKeepTheSelectionOnItsItem) {
  for (const char* t : {"甲", "乙", "丙"}) bar.AddItem(t, (uintptr_t)t[1], 0, false);
  bar.SelectItem(2, false);
  EXPECT_TRUE(bar.SetItemText(2, "丙丙"));
  EXPECT_STREQ(bar.GetItemText(2), "丙丙");
  EXPECT_FALSE(bar.SetItemText(3, "x"));
  EXPECT_STREQ(bar.GetItemText(3), "");
  EXPECT_EQ(bar.GetItemTag(3), 0u);
  EXPECT_EQ(bar.GetItemAt(3), nullptr);
  EXPECT_TRUE(bar.RemoveItemAt(0));
  // The chosen item moved from place 2 to 1 when the first was removed. Removing the chosen item
  // itself leaves -1, not a neighbour.
  EXPECT_EQ(bar.GetCurSel(), 1);
  EXPECT_FALSE(bar.RemoveItemAt(5));
  EXPECT_TRUE(bar.RemoveItemAt(1));
  EXPECT_EQ(bar.GetCurSel(), -1);
  EXPECT_TRUE(bar.RemoveAllItems());
  EXPECT_EQ(bar.GetItemCount(), 0);
}

TEST_F(TabBar, SideItemsSitAtTheRightEndAndGoToTheirHandler) {
  bar.AddItem("上证A股", 1, 0, false);
  EXPECT_FALSE(bar.IsSideRowShown());
  bar.AddSideItem("全部", 0xA);
  bar.AddSideItem("排名", 0xB);
  EXPECT_TRUE(bar.IsSideRowShown());
  // Four bytes make (4 x 3 + 6) x 2 = 36. The item added last sits at the very edge, the earlier
  // one to its left.
  EXPECT_EQ(bar.GetItemRect(1, true), CRect(400 - 36, 0, 400, CPzDuiTabCtrl::kBarHeight));
  EXPECT_EQ(bar.GetItemRect(0, true), CRect(400 - 72, 0, 400 - 36, CPzDuiTabCtrl::kBarHeight));
  std::vector<uintptr_t> clicked;
  CPzDuiTabCtrl::SetSideItemHandler([&](CPzDuiTabCtrl*, int, uintptr_t tag) { clicked.push_back(tag); });
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400 - 10, 5));
  EXPECT_EQ(clicked, (std::vector<uintptr_t>{0xB}));
  EXPECT_TRUE(parent.seen.empty());  // a side item is no tab
  bool side = false;
  EXPECT_EQ(bar.HitTest(CPoint(10, 5), &side), 0);
  EXPECT_FALSE(side);
  // 200 falls in the gap between the only tab, ending at 54, and the side items, beginning at 328.
  EXPECT_EQ(bar.HitTest(CPoint(200, 5), &side), -1);
  EXPECT_TRUE(bar.RemoveAllSideItems());
  EXPECT_EQ(bar.GetSideItemCount(), 0);
  EXPECT_FALSE(bar.IsSideRowShown());
  EXPECT_EQ(bar.GetItemCount(), 1);
}

}  // namespace
