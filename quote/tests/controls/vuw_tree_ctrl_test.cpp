// The check-box tree: a click on a box or the space bar checks or unchecks the whole subtree
// below it, a leaf alone changes alone, and a click on a label neither checks nor is taken.
#include <gtest/gtest.h>

#include <afxcmn.h>

#include "controls/VuwTreeCtrl.h"
#include "kr/test/pump.h"

namespace {

// The tree under test is root with children a and b; a holds a1, which holds the leaf a11. That
// gives three levels below the root and one sibling branch.
class VuwTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, "STATIC", "tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 300, 300), nullptr, 0));
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_CHECKBOXES | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(0, 0, 280, 260),
                            &parent, 100));
    root = tree.InsertItem("所有品种");
    a = tree.InsertItem("上海", root);
    a1 = tree.InsertItem("A股", a);
    a11 = tree.InsertItem("600000", a1);
    b = tree.InsertItem("深圳", root);
    // Every parent is expanded because On asks for an item's rectangle, which a tree view gives
    // only for items not hidden under a collapsed parent.
    for (HTREEITEM i : {root, a, a1}) tree.Expand(i, TVE_EXPAND);
  }
  void TearDown() override {
    tree.DestroyWindow();
    parent.DestroyWindow();
  }
  // A point on the item's box, or on its label.
  CPoint On(HTREEITEM item, bool box) {
    CRect rc;
    // FALSE asks for the whole row and not just the label, so the scan from x = 0 crosses the
    // indent, the button, the box and then the text.
    tree.GetItemRect(item, &rc, FALSE);
    const int y = rc.CenterPoint().y;
    for (int x = 0; x < rc.right; ++x) {
      UINT flags = 0;
      if (tree.HitTest(CPoint(x, y), &flags) == item && (flags & (box ? TVHT_ONITEMSTATEICON : TVHT_ONITEMLABEL)))
        return CPoint(x + 1, y);
    }
    // The failure is not fatal: the caller still gets a point, (0, 0), and its click goes there.
    ADD_FAILURE() << "no " << (box ? "box" : "label");
    return CPoint(0, 0);
  }
  void Click(CPoint at) {
    tree.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    tree.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    kr::test::PumpPending();
  }
  std::vector<int> Checks() {
    std::vector<int> out;
    // The order is root, a, a1, a11, b, and the expected vectors below are read in that order.
    for (HTREEITEM i : {root, a, a1, a11, b}) out.push_back(tree.GetCheck(i) ? 1 : 0);
    return out;
  }

  CWnd parent;
  CVuwTreeCtrl tree;
  HTREEITEM root = nullptr, a = nullptr, a1 = nullptr, a11 = nullptr, b = nullptr;
};

TEST_F(VuwTree, ABoxClickChecksTheWholeSubtreeAndALeafAlone) {
  Click(On(a11, true));
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 1, 0})) << "a leaf changes alone";
  // The subtree takes the new state of the clicked item and is not flipped item by item: a11 was
  // already checked and stays so.
  Click(On(root, true));
  EXPECT_EQ(Checks(), (std::vector<int>{1, 1, 1, 1, 1})) << "three levels below the root";
  EXPECT_EQ(tree.GetSelectedItem(), root);
  // Unchecking a clears a, a1 and a11 but leaves its parent checked; a change runs downwards only.
  Click(On(a, true));
  EXPECT_EQ(Checks(), (std::vector<int>{1, 0, 0, 0, 1}));
}

TEST_F(VuwTree, TheSpaceBarTogglesTheSelectedSubtree) {
  tree.SelectItem(a);
  tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Checks(), (std::vector<int>{0, 1, 1, 1, 0}));
  tree.SendMessage(WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 0, 0}));
  tree.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(tree.GetSelectedItem(), a1) << "other keys keep their own meaning";
}

TEST_F(VuwTree, ALabelClickNeitherChecksNorIsTaken) {
  Click(On(a, false));
  EXPECT_EQ(Checks(), (std::vector<int>{0, 0, 0, 0, 0}));
  EXPECT_EQ(tree.GetSelectedItem(), a);
  EXPECT_FALSE(tree.m_nLastHitFlags & TVHT_ONITEMSTATEICON);
  // The same hand-made notification is sent after both clicks. It carries no point, so the
  // differing answers come from what the tree kept of the last click.
  NMHDR click{tree.GetSafeHwnd(), 100, (UINT)NM_CLICK};
  // For NM_CLICK, zero lets the tree view go on with its own handling and nonzero stops it.
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 100, (LPARAM)&click), 0) << "a label click is the tree's as usual";
  Click(On(a, true));
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 100, (LPARAM)&click), 1) << "a box click is taken";
}

}  // namespace
