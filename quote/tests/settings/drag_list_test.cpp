// The reorderable list on the platform's drag list: a press, a move and a release over the
// rows as the parent hears them, drops that change nothing, the double click's move and the
// leave-row report of the owning dialog.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "settings/lists/KqDragListBox.h"

namespace {

// Plays mouse messages into a drag list and checks the row order, the hit test and the calls its
// parent receives. Host builds a popup parent and four rows with values 1 to 4, Drag turns two row
// numbers into a press, a move and a release, and Order reads the values back. Owner only notes
// the row or mode it is told.
class Owner : public CWnd, public IKqDragListOwner {
 public:
  std::vector<int> left;
  std::vector<int> moved;
  void OnLeaveRow(CKqDragListBox*, int nRow) override { left.push_back(nRow); }
  void MoveRow(CKqDragListBox*, int nMode, const CString&) override { moved.push_back(nMode); }
};

struct Host {
  Owner parent;
  CKqDragListBox list;
  // The list items point at these elements, so the vector must not grow or be replaced while the
  // list exists.
  std::vector<KqDragListRow> rows{{1, "甲"}, {2, "乙"}, {3, "丙"}, {4, "丁"}};
  Host() {
    parent.CreateEx(0, nullptr, "drag", WS_POPUP | WS_VISIBLE, 200, 200, 200, 200, nullptr, nullptr);
    // Without LBS_SORT the rows keep the order they are added in. LBS_NOINTEGRALHEIGHT keeps the
    // full height, which leaves blank space below the last row for the hit test.
    list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                CRect(20, 0, 200, 200), &parent, 1201);
    for (auto& r : rows) list.SetItemDataPtr(list.AddString(r.strText), &r);
  }
  // Destroys the child list's window too, while the rows it points at still exist.
  ~Host() { parent.DestroyWindow(); }
  CPoint RowPoint(int row) {
    CRect r;
    list.GetItemRect(row, r);
    CPoint p(r.left + 10, r.top + r.Height() / 2);
    list.ClientToScreen(&p);
    return p;
  }
  // Press on one row, move over and release on another, as the mouse does.
  void Drag(int from, int to) {
    // Both points are in screen coordinates, as SetCursorPos needs; the copies below become client
    // coordinates for the messages.
    CPoint a = RowPoint(from), b = RowPoint(to);
    ::SetCursorPos(a.x, a.y);
    CPoint ca = a, cb = b;
    list.ScreenToClient(&ca);
    list.ScreenToClient(&cb);
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(ca.x, ca.y));
    ::SetCursorPos(b.x, b.y);
    list.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cb.x, cb.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(cb.x, cb.y));
  }
  std::string Order() {
    std::string out;
    for (int i = 0; i < list.GetCount(); ++i) {
      auto* r = static_cast<KqDragListRow*>(list.GetItemDataPtr(i));
      CString t;
      list.GetText(i, t);
      EXPECT_STREQ(t, r->strText);  // text and record move together
      out += std::to_string(r->nValue);
    }
    return out;
  }
};

TEST(DragList, RowsMoveBeforeTheDropRowAndNotOntoThemselves) {
  // The dragged row lands before the target: 0 to 3 puts 1 before 4, giving 2314. For 0 to 1 that
  // is where it already stands, so nothing changes.
  const struct {
    int from, to;
    const char* order;
  } cases[] = {{0, 0, "1234"}, {0, 1, "1234"}, {0, 3, "2314"}, {3, 0, "4123"}, {2, 1, "1324"}};
  for (const auto& c : cases) {
    Host h;
    h.Drag(c.from, c.to);
    EXPECT_EQ(h.Order(), c.order) << c.from << "->" << c.to;
    if (std::string(c.order) != "1234") {
      const int sel = h.list.GetCurSel();
      EXPECT_EQ(static_cast<KqDragListRow*>(h.list.GetItemDataPtr(sel))->nValue, h.rows[c.from].nValue)
          << "the moved row is selected";
    }
  }
}

TEST(DragList, PointsOutsideTheRowsFindNoItem) {
  Host h;
  CRect client;
  h.list.GetClientRect(&client);
  CPoint below(client.left + 5, client.bottom + 5);
  h.list.ClientToScreen(&below);
  // FALSE turns off scrolling while testing a point. The point must be in screen coordinates.
  EXPECT_EQ(h.list.ItemFromPt(below, FALSE), -1);
  CPoint empty(client.left + 5, client.bottom - 2);  // inside the list, below the last row
  h.list.ClientToScreen(&empty);
  EXPECT_EQ(h.list.ItemFromPt(empty, FALSE), -1);
  EXPECT_EQ(h.list.ItemFromPt(h.RowPoint(2), FALSE), 2);
}

TEST(DragList, DoubleClickMovesAndModeTwoReportsTheRowLeft) {
  Host h;
  CPoint p = h.RowPoint(1);
  h.list.ScreenToClient(&p);
  h.list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(h.parent.moved, std::vector<int>{1});
  h.list.m_nMode = 2;
  // Row 0 is selected first so that the press on row 1 has a row to leave.
  h.list.SetCurSel(0);
  h.list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  h.list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(h.parent.left, std::vector<int>{0});
  h.list.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  // The single entry is the one from the first double click.
  EXPECT_EQ(h.parent.moved.size(), 1u) << "mode 2 moves nothing on a double click";
}

}  // namespace
