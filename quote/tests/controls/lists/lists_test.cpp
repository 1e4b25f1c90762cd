// The report list base: its styles and colour at creation, the header it subclasses and
// destroys, and a column dragged to another place.
#include <gtest/gtest.h>

#include <vector>

#include "GlobalData.h"
#include "controls/lists/BaseListCtrl.h"
#include "controls/lists/HeaderCtrlEx.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "win/header_order.h"

namespace ti = kr::ui::testinput;

namespace {

// LVM_GETCOLUMNORDERARRAY fills one entry for each place from left to right with the index of the
// column shown there. The 3 matches the columns SetUp inserts, so order must have room for three
// ints.
bool ColumnOrder(CListCtrl& list, int* order) {
  return list.SendMessage(LVM_GETCOLUMNORDERARRAY, 3, (LPARAM)order) != 0;
}

class BaseList : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 200), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 400, 200), &parent, 7));
    list.InsertColumn(0, "代码", LVCFMT_LEFT, 80);
    list.InsertColumn(1, "名称", LVCFMT_LEFT, 100);
    list.InsertColumn(2, "现价", LVCFMT_LEFT, 90);
  }
  void TearDown() override {
    // A test may already have destroyed the list, as the header test does, so its handle is
    // checked before the parent goes.
    if (::IsWindow(list.GetSafeHwnd())) list.DestroyWindow();
    parent.DestroyWindow();
  }
  CWnd parent;
  CBaseListCtrl list;
};

TEST_F(BaseList, FullRowsDraggableColumnsAndTheSharedBackground) {
  // 0x30 is LVS_EX_FULLROWSELECT (0x20) together with LVS_EX_HEADERDRAGDROP (0x10); the dragging
  // test below depends on the second.
  EXPECT_EQ(list.GetExtendedStyle(), (DWORD)0x30);
  EXPECT_EQ(list.GetBkColor(), globalData.m_ctrlColors[6].clrBk);
  EXPECT_EQ(list.GetImageList(LVSIL_SMALL), nullptr);
}

TEST_F(BaseList, TheOwnHeaderGoesWithTheList) {
  list.SubclassHeader(3);
  ASSERT_NE(list.m_pHeader, nullptr);
  EXPECT_EQ(list.m_pHeader->m_nOption, 3);
  EXPECT_EQ(list.m_pHeader->m_hWnd, list.GetHeaderCtrl()->m_hWnd);
  // FromHandlePermanent finds only objects really attached to a handle, so a temporary wrapper
  // round the header would not pass here.
  EXPECT_EQ(CWnd::FromHandlePermanent(list.GetHeaderCtrl()->m_hWnd), list.m_pHeader);
  list.DestroyWindow();
  // The member has to be null once the window is gone, so that nothing reaches the old header
  // through it.
  EXPECT_EQ(list.m_pHeader, nullptr);
}

TEST_F(BaseList, AColumnDraggedOnTheHeaderChangesTheOrder) {
  int order[3] = {};
  ASSERT_TRUE(ColumnOrder(list, order));
  EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{0, 1, 2}));
  // "现价" dragged onto "代码".
  CHeaderCtrl* header = list.GetHeaderCtrl();
  CRect from, to;
  header->GetItemRect(2, &from);
  header->GetItemRect(0, &to);
  // The drop point is 10 pixels into the 80 wide first column, in its left half, so the dragged
  // column lands before it.
  POINT a = from.CenterPoint(), b{to.left + 10, to.CenterPoint().y};
  header->ClientToScreen(&a);
  header->ClientToScreen(&b);
  ti::ButtonDown(a);
  ti::MoveTo(POINT{(a.x + b.x) / 2, a.y});
  ti::MoveTo(b);
  ti::ButtonUp(b);
  kr::test::PumpPending();
  ASSERT_TRUE(ColumnOrder(list, order));
  // Place 0 now shows column 2, and columns 0 and 1 have each moved one place right.
  EXPECT_EQ(std::vector<int>(order, order + 3), (std::vector<int>{2, 0, 1}));
  // The rows follow: the moved column's cells start at the left edge.
  list.InsertItem(0, "600036");
  CRect cell;
  // The 2 is the column's own index, which a drag does not change; only its place does.
  ASSERT_TRUE(list.GetSubItemRect(0, 2, LVIR_BOUNDS, cell));
  EXPECT_EQ(cell.left, 0);
  const int back[3] = {0, 1, 2};
  EXPECT_TRUE(list.SendMessage(LVM_SETCOLUMNORDERARRAY, 3, (LPARAM)back));
  ASSERT_TRUE(ColumnOrder(list, order));
  EXPECT_EQ(order[0], 0);
}

}  // namespace
