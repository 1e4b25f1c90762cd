// Editing and moving: the end of an in-place edit (Escape, a move key that carries the edit
// on to the next cell, the modified flag), cut of editable selected cells, and column moves
// that keep the order on their own zones and the sort on its column.
#include <string>
#include <vector>

#include "controls/InPlaceEdit.h"
#include "kr/ui_testinput.h"
#include "tables_test_support.h"

using tablestest::GridTest;

namespace {

// A grid that says where editing would go on.
class EditGrid : public CKqGridCtrl {
 public:
  using CKqGridCtrl::CKqGridCtrl;
  // Only records the call and does not pass it to the base class, so a test sees where editing
  // would continue without a second editor opening.
  void OnEditCell(int nRow, int nCol, UINT nChar) override { edits.push_back({nRow, nCol, nChar}); }
  struct Edit {
    int row, col;
    UINT key;
    // Lets EXPECT_EQ compare whole lists of recorded edits.
    bool operator==(const Edit& o) const { return row == o.row && col == o.col && key == o.key; }
  };
  std::vector<Edit> edits;
};

// Sends the grid an end-of-edit notification without any editor window. The header comes first and
// the item right behind it, because the handler gets one pointer to both; m_lParam carries the key
// that ended the edit, 0 for none. SendMessage returns only after the grid has handled it, so the
// local struct lives long enough.
void EndEdit(CKqGridCtrl& grid, int row, int col, const char* text, UINT key) {
  struct {
    NMHDR hdr;
    GRID_ITEM item;
  } info{};
  info.hdr.idFrom = GRID_EDIT_CTRL_ID;
  info.hdr.code = (UINT)GRID_NOTIFY_ENDEDIT;
  info.item.row = row;
  info.item.col = col;
  info.item.m_strText = text;
  info.item.m_lParam = key;
  grid.SendMessage(WM_NOTIFY, GRID_EDIT_CTRL_ID, (LPARAM)&info);
}

// Joins the texts of row 0 with single spaces, so a column order can be checked as one string such
// as "c0 c1 c2".
std::string Headings(CKqGridCtrl& grid) {
  std::string s;
  for (int c = 0; c < grid.GetColumnCount(); ++c) s += std::string(c ? " " : "") + (LPCTSTR)grid.GetItemText(0, c);
  return s;
}

}  // namespace

TEST_F(GridTest, EndOfEditWritesTheTextAndAMoveKeyEditsOn) {
  struct Case {
    const char* what;
    const char* text;
    UINT key;
    bool modified;
    std::vector<EditGrid::Edit> next;
  } cases[] = {
      {"escape writes the first text back, unmodified", "12.5", VK_ESCAPE, false, {}},
      {"enter with a new text", "7", VK_RETURN, true, {}},
      {"enter with the same text", "12.5", VK_RETURN, false, {}},
      {"down carries on below", "8", VK_DOWN, true, {{3, 1, VK_DOWN}}},
      {"focus lost: no key", "9", 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new grid for each case, so the modified flag and the recorded edits start clear.
    EditGrid grid(6, 3, 1, 1);
    ASSERT_NE(CreateIn(grid), 0);
    grid.SetItemText(2, 1, "12.5");
    // Focus sits on the edited cell, so the Down case continues one row below, from (2, 1) to (3,
    // 1).
    grid.SetFocusCell(2, 1);
    EndEdit(grid, 2, 1, c.text, c.key);
    // The text sent ends up in the cell in every case, Escape included; only a text that differs
    // from "12.5" sets the modified flag.
    EXPECT_EQ(std::string(grid.GetItemText(2, 1)), c.text);
    EXPECT_EQ((grid.GetGridFlags() & GVF_MODIFIED) != 0, c.modified);
    EXPECT_EQ(grid.edits, c.next);
    grid.DestroyWindow();
  }
}

// Runs the same Down step through a real editor and real key input, where the editor itself
// reports its end.
TEST_F(GridTest, AnEditorEndedByDownHandsTheNextCellOver) {
  EditGrid grid(6, 3, 1, 1);
  ASSERT_NE(CreateIn(grid), 0);
  grid.SetItemText(2, 1, "12.5");
  grid.SetFocusCell(2, 1);
  // The editor opens with '7' as its first typed character, which replaces "12.5" instead of being
  // added to it, hence the "7" expected below.
  grid.CreateInPlaceEdit(CRect(50, 40, 99, 60), 0, GRID_EDIT_CTRL_ID, 2, 1, "12.5", '7');
  kr::test::PumpPending();
  kr::ui::testinput::PressKey(VK_DOWN);
  // The key press is queued input, so the cell, flag and focus can be checked only after the
  // messages have run.
  kr::test::PumpPending();
  EXPECT_EQ(std::string(grid.GetItemText(2, 1)), "7");
  EXPECT_TRUE(grid.GetGridFlags() & GVF_MODIFIED);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
  EXPECT_EQ(grid.edits, (std::vector<EditGrid::Edit>{{3, 1, VK_DOWN}}));
  grid.DestroyWindow();
}

TEST_F(GridTest, CutEmptiesEditableSelectedCellsOnly) {
  CKqGridCtrl grid(4, 3, 1, 1);
  ASSERT_NE(CreateIn(grid), 0);
  for (int r = 1; r < 4; ++r)
    for (int c = 1; c < 3; ++c) grid.SetItemText(r, c, "x");
  // The cells go straight into the selection map without their selected state bit, so this cut
  // depends on the map alone. (2, 1) is left out as the control.
  for (auto [r, c] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 2}})
    grid.m_SelectedCellMap.SetAt(GridCellKey(r, c), CCellID(r, c));
  grid.SetItemState(1, 2, GVIS_READONLY);
  grid.CutSelectedText();  // not editable: nothing
  EXPECT_EQ(std::string(grid.GetItemText(1, 1)), "x");
  // The read-only bit on (1, 2) still protects that cell once the grid as a whole becomes
  // editable.
  grid.SetGridFlags(grid.GetGridFlags() | GVF_EDITABLE, FALSE);
  grid.CutSelectedText();
  EXPECT_EQ(std::string(grid.GetItemText(1, 1)), "");
  EXPECT_EQ(std::string(grid.GetItemText(1, 2)), "x");  // read-only
  EXPECT_EQ(std::string(grid.GetItemText(2, 2)), "");
  EXPECT_EQ(std::string(grid.GetItemText(2, 1)), "x");  // not selected
  EXPECT_TRUE(grid.GetGridFlags() & GVF_MODIFIED);
  grid.DestroyWindow();
}

// The target is a gap in the old numbering: the column lands before the one that had that index.
// Moving 2 to 5 puts c2 before c5, at index 4, and columns 3 and 4 slide down to 2 and 3. Moving 4
// to 1 lands at 1, and columns 1 to 3 slide up by one. The sort index follows its column through
// these shifts, and -1, no sort column, stays -1.
TEST_F(GridTest, ColumnMovesKeepTheSortOnItsColumn) {
  struct Case {
    int from, to;
    BOOL moved;
    const char* order;
    std::vector<std::pair<int, int>> sort;  // sort column before -> after
  } cases[] = {
      {2, 2, FALSE, "c0 c1 c2 c3 c4 c5", {{2, 2}}},  // dropped on its own zone
      {2, 3, FALSE, "c0 c1 c2 c3 c4 c5", {{2, 2}}},  // ...or on the one right of it
      {0, 3, FALSE, "c0 c1 c2 c3 c4 c5", {{0, 0}}},  // a fixed column stays
      {2, 9, FALSE, "c0 c1 c2 c3 c4 c5", {{2, 2}}},
      {2, 5, TRUE, "c0 c1 c3 c4 c2 c5", {{2, 4}, {3, 2}, {4, 3}, {5, 5}, {1, 1}, {-1, -1}}},
      {4, 1, TRUE, "c0 c4 c1 c2 c3 c5", {{4, 1}, {1, 2}, {3, 4}, {5, 5}, {0, 0}}},
  };
  for (const Case& c : cases)
    for (auto [before, after] : c.sort) {
      SCOPED_TRACE(std::to_string(c.from) + "->" + std::to_string(c.to) + " sort " + std::to_string(before));
      // Each sort pair needs its own grid, since a move leaves the columns reordered.
      CKqGridCtrl grid(3, 6, 1, 1);
      ASSERT_NE(CreateIn(grid), 0);
      for (int col = 0; col < 6; ++col) {
        grid.SetItemText(0, col, ("c" + std::to_string(col)).c_str());
        // Each width is unique to its starting column, 42 for c2, so a width identifies the column
        // after a move.
        grid.SetColumnWidth(col, 40 + col);
      }
      grid.m_nSortColumn = before;
      EXPECT_EQ(grid.MoveColumn(c.from, c.to, 0), c.moved);
      EXPECT_EQ(Headings(grid), c.order);
      EXPECT_EQ(grid.GetSortColumn(), after);
      // A move to the right lands at to - 1, because taking the column out closes its old place:
      // for 2 to 5, index 4 must be 42 wide. A move to the left lands at the target itself.
      if (c.moved) EXPECT_EQ(grid.GetColumnWidth(c.from < c.to ? c.to - 1 : c.to), 40 + c.from);  // width went along
      grid.DestroyWindow();
    }
}
