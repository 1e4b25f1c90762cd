// Trees and lists from a skin: rows placed one under another, a click selecting and
// notifying "itemclick" (to the window and the control's own event), a folded node hiding
// its children, a double click or Enter on a row notifying "itemactivate".
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "directui/UIlib.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace {

using namespace DuiLib;
namespace ti = kr::ui::testinput;

// The tests' positions follow from these heights: "group" starts at 0, "buy" at 20, "sell" at 40
// and "other" at 60. The list rows have no height of their own and take 25 each, which puts "row1"
// at 25.
const char kSkin[] = R"(<?xml version="1.0" encoding="utf-8"?>
<Window size="300,300">
  <HorizontalLayout>
    <TreeView name="tree" width="150">
      <TreeNode name="group" text="交易" height="20">
        <TreeNode name="buy" text="买入" height="20" />
        <TreeNode name="sell" text="卖出" height="20" />
      </TreeNode>
      <TreeNode name="other" text="系统" height="20" />
    </TreeView>
    <List name="list" itemheight="25">
      <ListContainerElement name="row0"><Label text="a" /></ListContainerElement>
      <ListContainerElement name="row1"><Label name="row1_label" text="b" /></ListContainerElement>
    </List>
  </HorizontalLayout>
</Window>)";

// Builds the skin while the window is being created and writes down the notifications it receives,
// so a test can act first and then look at what was sent.
class Wnd : public CWindowWnd, public INotifyUI {
 public:
  LPCTSTR GetWindowClassName() const override { return "DuiTreeListTest"; }
  LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
    if (uMsg == WM_CREATE) {
      // The manager gets its window before the tree is built and attached, and the notifier is
      // added before creation returns.
      pm.Init(m_hWnd);
      CDialogBuilder b;
      pm.AttachDialog(b.Create(kSkin, nullptr, nullptr, &pm));
      pm.AddNotifier(this);
      return 0;
    }
    LRESULT r = 0;
    // The manager sees each later message first, and what it handles returns its result through r.
    // The rest goes to the base class.
    if (pm.MessageHandler(uMsg, wParam, lParam, r)) return r;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
  }
  void Notify(TNotifyUI& msg) override {
    // These two would only clutter the list. Others are kept as "type:sender", such as
    // "itemclick:sell".
    if (msg.sType == "windowinit" || msg.sType == "itemselect") return;
    notes.push_back(std::string(msg.sType) + ":" + (LPCSTR)msg.pSender->GetName());
  }
  CPaintManagerUI pm;
  std::vector<std::string> notes;
};

class TreeList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(w.Create(nullptr, "tl", WS_POPUP, 0, 0, 0, 300, 300));
    w.ShowWindow();
    // The tests read positions and send clicks at once, so the messages from showing the window
    // are worked off first.
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (::IsWindow(w.GetHWND())) ::DestroyWindow(w.GetHWND());
  }
  CControlUI* Find(const char* n) { return w.pm.FindControl(n); }
  // Reads the position at the time of the call, so a row that has moved is still hit. Five pixels
  // down stays inside a row of 20: "sell" at 40 is clicked at 45.
  POINT At(CControlUI* c) {
    RECT r = c->GetPos();
    return ti::ClientPoint(w.GetHWND(), r.left + 30, r.top + 5);
  }
  Wnd w;
};

// The steps build on each other: "sell" is selected first, so that folding the group can be seen
// to take the selection from it.
TEST_F(TreeList, NodesStackClickSelectAndFold) {
  auto* tree = static_cast<CTreeViewUI*>(Find("tree")->GetInterface("TreeView"));
  auto* group = static_cast<CTreeNodeUI*>(Find("group")->GetInterface("TreeNode"));
  ASSERT_TRUE(tree && group);
  EXPECT_STREQ(group->GetClass(), "TreeNodeUI");
  EXPECT_EQ(Find("buy")->GetPos().top, 20);
  EXPECT_EQ(Find("sell")->GetPos().top, 40);
  EXPECT_EQ(Find("other")->GetPos().top, 60);
  EXPECT_EQ(static_cast<CTreeNodeUI*>(Find("sell"))->GetLevel(), 1);

  int own = 0;
  // The handler counts through a reference to a local variable, so it may run only while this test
  // body is active.
  Find("sell")->OnNotify += [&](void* p) {
    if (static_cast<TNotifyUI*>(p)->sType == "itemclick") ++own;
    return true;
  };
  ti::Click(At(Find("sell")));
  kr::test::PumpPending();
  EXPECT_EQ(tree->GetSelectedNode(), Find("sell"));
  EXPECT_EQ(own, 1) << "the node's own event";
  EXPECT_EQ(std::count(w.notes.begin(), w.notes.end(), "itemclick:sell"), 1);

  // A click on the group's row folds it: its children hide and the rest moves up.
  ti::Click(At(group));
  kr::test::PumpPending();
  EXPECT_FALSE(group->IsExpanded());
  EXPECT_FALSE(Find("buy")->IsVisible());
  // Two hidden rows of 20 each take "other" from 60 to 20.
  EXPECT_EQ(Find("other")->GetPos().top, 20);
  EXPECT_EQ(tree->GetSelectedNode(), group);
  EXPECT_FALSE(static_cast<CTreeNodeUI*>(Find("sell"))->IsSelected());
  ti::Click(At(group));  // the second click of a double click unfolds it too
  kr::test::PumpPending();
  EXPECT_TRUE(Find("buy")->IsVisible());

  // Cleared so that the search below finds only what the double click sends.
  w.notes.clear();
  ti::DoubleClick(At(Find("other")));
  kr::test::PumpPending();
  EXPECT_NE(std::find(w.notes.begin(), w.notes.end(), "itemactivate:other"), w.notes.end());
}

// The selection left by one step is the starting point of the next, so the order of the clicks
// matters up to the removals at the end.
TEST_F(TreeList, RowsSelectOneAtATimeAndActivate) {
  auto* list = static_cast<CListUI*>(Find("list")->GetInterface("List"));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Find("row1")->GetPos().top, 25) << "rows take the list's item height";
  EXPECT_EQ(list->GetCurSel(), -1);
  ti::Click(At(Find("row1_label")));  // a click on a row's label is the row's
  kr::test::PumpPending();
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_NE(std::find(w.notes.begin(), w.notes.end(), "itemclick:row1"), w.notes.end());
  ti::Click(At(Find("row0")));
  kr::test::PumpPending();
  EXPECT_EQ(list->GetCurSel(), 0);
  EXPECT_FALSE(static_cast<CListContainerElementUI*>(Find("row1"))->IsSelected());

  w.notes.clear();
  ti::DoubleClick(At(Find("row1")));
  kr::test::PumpPending();
  EXPECT_EQ(std::count(w.notes.begin(), w.notes.end(), "itemactivate:row1"), 1);
  w.notes.clear();
  // The key goes to the focused control, while the selection is still on "row1" from the double
  // click. Enter thus activates the focused row and leaves the selection alone, as the check of
  // index 1 below confirms.
  w.pm.SetFocus(Find("row0"));
  ti::PressKey(VK_RETURN);
  kr::test::PumpPending();
  EXPECT_EQ(std::count(w.notes.begin(), w.notes.end(), "itemactivate:row0"), 1);

  ASSERT_EQ(list->GetCurSel(), 1);
  // Removing the row above the selected one shifts the index from 1 to 0, but the same row stays
  // selected.
  list->Remove(Find("row0"));
  EXPECT_EQ(list->GetCurSel(), 0) << "the selected row moved up";
  list->Remove(Find("row1"));
  EXPECT_EQ(list->GetCurSel(), -1) << "the selected row went";
  // Both rows are gone by now, so no index is in range.
  EXPECT_FALSE(list->SelectItem(5));
}

}  // namespace
