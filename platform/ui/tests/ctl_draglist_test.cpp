// Drag lists as the user drags: the parent hears DL_BEGINDRAG on a press and takes the
// drag or leaves it, DL_DRAGGING on every move with the cursor, DL_DROPPED on the release,
// DL_CANCELDRAG on Escape or when another window takes the capture; LBItemFromPt finds the
// row under a screen point and scrolls one row when the point is above or below the list.
#include <gtest/gtest.h>

#include <vector>

#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "win/commctrl_api.h"
#include "win/commctrl_draglist.h"
#include "win/winuser.h"

namespace ti = kr::ui::testinput;

namespace {

// One drag message as the parent heard it: id is the list's control id from wParam, and cursor is
// a screen point that can go straight to LBItemFromPt.
struct Heard {
  UINT code;
  int id;
  POINT cursor;
};
std::vector<Heard> g_heard;
// The parent's answer to DL_BEGINDRAG. SetUp resets it to TRUE, since a test may have left it
// FALSE.
LRESULT g_takeDrag = TRUE;

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // The number is handed out at run time, so it cannot be a case label. It is looked up once, on
  // the first message.
  static const UINT dragMessage = RegisterWindowMessageA(DRAGLISTMSGSTRING);
  if (m == dragMessage && l) {
    const auto* info = reinterpret_cast<const DRAGLISTINFO*>(l);
    g_heard.push_back({info->uNotification, (int)w, info->ptCursor});
    // This answer decides whether the drag goes on; after FALSE no further drag message may come.
    // The answer to DL_DRAGGING only chooses the cursor shape.
    if (info->uNotification == DL_BEGINDRAG) return g_takeDrag;
    if (info->uNotification == DL_DRAGGING) return DL_MOVECURSOR;
    return 0;
  }
  return DefWindowProcA(h, m, w, l);
}

class DragListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASSA wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "DragListTestParent";
    // The class is never unregistered, so in later tests of the same run this call fails and the
    // first registration serves.
    RegisterClassA(&wc);
    parent = CreateWindowExA(0, "DragListTestParent", "drag", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300, 300,
                             nullptr, nullptr, nullptr, nullptr);
    list = CreateWindowExA(0, "ListBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                           20, 20, 150, 100, parent, (HMENU)(INT_PTR)77, nullptr, nullptr);
    // Twenty rows are more than a box 100 pixels high can show, which leaves the scrolling test
    // something to scroll to.
    for (int i = 0; i < 20; ++i) SendMessageA(list, LB_ADDSTRING, 0, (LPARAM)"row");
    ASSERT_TRUE(MakeDragList(list));
    kr::test::PumpPending();
    // Emptied only after pumping, so nothing from building the windows counts as heard.
    g_heard.clear();
    g_takeDrag = TRUE;
  }
  void TearDown() override {
    // Destroying the parent takes the child list with it.
    DestroyWindow(parent);
    kr::test::PumpPending();
  }
  // Gives the middle of a row as a screen point. The list is asked for the rectangle each time, so
  // the result follows its scroll position.
  POINT Row(int row) {
    RECT r{};
    SendMessageA(list, LB_GETITEMRECT, row, (LPARAM)&r);
    return ti::ClientPoint(list, r.left + 10, (r.top + r.bottom) / 2);
  }
  std::vector<UINT> Codes() {
    std::vector<UINT> out;
    for (const Heard& h : g_heard) out.push_back(h.code);
    return out;
  }
  HWND parent = nullptr, list = nullptr;
};

TEST_F(DragListTest, APressMoveAndReleaseTellTheParentWithTheCursor) {
  ti::ButtonDown(Row(1));
  kr::test::PumpPending();
  EXPECT_EQ(GetCapture(), list) << "the list holds the mouse while dragging";
  ti::MoveTo(Row(3));
  kr::test::PumpPending();
  ti::ButtonUp(Row(3));
  kr::test::PumpPending();
  EXPECT_EQ(Codes(), (std::vector<UINT>{DL_BEGINDRAG, DL_DRAGGING, DL_DROPPED}));
  ASSERT_EQ(g_heard.size(), 3u);
  EXPECT_EQ(g_heard[0].id, 77);
  const POINT at = Row(3);
  EXPECT_EQ(g_heard[1].cursor.x, at.x);
  EXPECT_EQ(g_heard[1].cursor.y, at.y);
  // The drop's cursor is turned back into a row, as a parent would do to find the target.
  EXPECT_EQ(LBItemFromPt(list, g_heard[2].cursor, FALSE), 3);
  EXPECT_NE(GetCapture(), list);
}

TEST_F(DragListTest, EscapeOrALostCaptureCancelsAndARefusedBeginStartsNothing) {
  struct Case {
    const char* what;
    LRESULT take;
    int end;  // 0 Escape, 1 another window takes the capture, 2 nothing
    int from, to;  // rows apart, so that no press is taken for a double click
    std::vector<UINT> heard;
  } cases[] = {
      {"Escape", TRUE, 0, 0, 2, {DL_BEGINDRAG, DL_DRAGGING, DL_CANCELDRAG}},
      {"a lost capture", TRUE, 1, 3, 5, {DL_BEGINDRAG, DL_DRAGGING, DL_CANCELDRAG}},
      {"the parent leaves the drag", FALSE, 2, 1, 4, {DL_BEGINDRAG}},
  };
  // Each case clears the log and sets the parent's answer before the press, because DL_BEGINDRAG
  // is sent in response to it.
  for (const Case& c : cases) {
    g_heard.clear();
    g_takeDrag = c.take;
    ti::ButtonDown(Row(c.from));
    ti::MoveTo(Row(c.to));
    kr::test::PumpPending();
    // Sent straight to the list, so the case does not depend on which window has the focus.
    if (c.end == 0) SendMessageA(list, WM_KEYDOWN, VK_ESCAPE, 0);
    if (c.end == 1) SetCapture(parent);
    kr::test::PumpPending();
    // The button still comes up after a cancelled or refused drag, and that must not add a
    // DL_DROPPED.
    ti::ButtonUp(Row(c.to));
    kr::test::PumpPending();
    // Taking the capture is how one case ends its drag; letting go here keeps the parent from
    // receiving the next case's mouse input.
    ReleaseCapture();
    kr::test::PumpPending();
    EXPECT_EQ(Codes(), c.heard) << c.what;
  }
}

TEST_F(DragListTest, ItemFromPointFindsRowsAndScrollsOutsideTheList) {
  EXPECT_EQ(LBItemFromPt(list, Row(2), TRUE), 2);
  RECT client{};
  GetClientRect(list, &client);
  const POINT below = ti::ClientPoint(list, 10, client.bottom + 5);
  const POINT above = ti::ClientPoint(list, 10, -5);
  const POINT right = ti::ClientPoint(list, client.right + 5, 10);
  EXPECT_EQ(LBItemFromPt(list, below, FALSE), -1);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0) << "no scrolling asked";
  // A point below still names no row, so the result stays -1 even though the list scrolls from top
  // row 0 to 1. The point above then brings it back to 0.
  EXPECT_EQ(LBItemFromPt(list, below, TRUE), -1);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 1) << "one row down";
  EXPECT_EQ(LBItemFromPt(list, above, TRUE), -1);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0) << "one row up";
  EXPECT_EQ(LBItemFromPt(list, right, TRUE), -1);
  EXPECT_EQ(SendMessageA(list, LB_GETTOPINDEX, 0, 0), 0) << "beside the list nothing scrolls";
}

}  // namespace
