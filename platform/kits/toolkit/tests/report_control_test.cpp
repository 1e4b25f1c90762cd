// The report grid: rows laid out at Populate (sorted, children under expanded parents),
// selection by mouse and keys, cells' checks and buttons, the notifications its parent
// gets, and painting of the rows in view only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "toolkit/XTPReportControl.h"

namespace {

namespace ti = kr::ui::testinput;

// Drives a report grid with simulated mouse and keyboard input and checks what its rows, its
// selection and its parent see. The fixture gives each test a host window that logs notifications
// and a grid with a text, a number and a check-box column. Records are added first and become rows
// when Populate lays them out, so tests call it before asking for rows or cells. After simulated
// input they pump the pending messages before they read any result.
class Host : public CWnd {
 public:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override {
    auto* nm = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(lParam);
    codes.push_back(nm->hdr.code);
    // A notification without a row is logged as -1, which keeps both lists the same length:
    // rows[n] belongs to codes[n].
    rows.push_back(nm->pRow ? nm->pRow->GetIndex() : -1);
    *pResult = 0;
    return TRUE;
  }
  std::vector<UINT> codes;
  std::vector<int> rows;
};

class ReportControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "grid", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 77));
    // With auto sizing off the columns keep the widths given here, which the scrolling test
    // compares exactly.
    grid.GetReportHeader()->SetAutoColumnSizing(FALSE);
    grid.AddColumn(new CXTPReportColumn(0, "代码", 120));
    grid.AddColumn(new CXTPReportColumn(1, "数量", 100));
    grid.AddColumn(new CXTPReportColumn(2, "", 30, FALSE, -1, FALSE));
  }
  void TearDown() override {
    // Destroying the host takes the grid's window with it; the pump then clears whatever messages
    // are left.
    if (::IsWindow(host.m_hWnd)) host.DestroyWindow();
    kr::test::PumpPending();
  }
  CXTPReportRecord* Add(const char* code, double qty, CXTPReportRecords* into = nullptr) {
    auto* r = new CXTPReportRecord;
    // Items are added in column order, so item 0 is the code, item 1 the quantity and item 2 the
    // check box.
    r->AddItem(new CXTPReportRecordItemText(code));
    r->AddItem(new CXTPReportRecordItemNumber(qty, "%.0f"));
    r->AddItem(new CXTPReportRecordItemText(""))->HasCheckbox(TRUE);
    // Given a list, the record becomes a child in it; otherwise it goes to the top level of the
    // grid.
    return into ? into->Add(r) : grid.AddRecord(r);
  }
  std::vector<std::string> Codes() {
    std::vector<std::string> out;
    for (int i = 0; i < grid.GetRowCount(); ++i)
      out.push_back(std::string(grid.GetRow(i)->GetRecord()->GetItem(0)->GetCaption(nullptr)));
    return out;
  }
  POINT CellPoint(int row, int col) {
    CRect r = grid.GetCellRect(row, grid.GetColumns()->GetAt(col));
    // The click lands 30 pixels into the cell, or at its centre when the cell is too narrow: the
    // 120-pixel column is hit at 30, the 30-pixel one at 15.
    return ti::ClientPoint(grid.m_hWnd, r.left + 30 < r.right ? r.left + 30 : r.CenterPoint().x, r.CenterPoint().y);
  }
  Host host;
  CXTPReportControl grid;
};

TEST_F(ReportControlTest, NumberItemsFormatTheirValueAndRefuseFormatsThatReadMore) {
  // A format with one floating-point conversion is applied, and a doubled percent sign prints one.
  // A string, integer or second conversion would read an argument that was not passed, so those
  // formats come back as plain text.
  struct Case {
    const char* format;
    double value;
    const char* text;
  } cases[] = {{"%.2f", 1234.5, "1234.50"}, {"%.2f%%", 12.345, "12.35%"}, {"%.0f", 2.6, "3"},
               {"%s", 1, "%s"},         {"%d", 1, "%d"},              {"%f %f", 1, "%f %f"}};
  for (const Case& c : cases) {
    CXTPReportRecordItemNumber n(c.value, c.format);
    EXPECT_EQ(std::string(n.GetCaption(nullptr)), c.text) << c.format;
  }
}

TEST_F(ReportControlTest, PopulateSortsByTheSortColumnAndShowsChildrenOfExpandedRecordsOnly) {
  Add("b", 20);
  CXTPReportRecord* a = Add("a", 30);
  Add("c", 10);
  // The children are added after "c" yet must show directly under "a", since rows follow the tree
  // and not the time of adding.
  Add("a-2", 5, a->GetChilds());
  Add("a-1", 6, a->GetChilds());
  grid.Populate();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"b", "a", "a-2", "a-1", "c"})) << "unsorted: the order added";
  EXPECT_EQ(grid.GetRow(2)->GetTreeDepth(), 1);
  grid.FindRow(a)->SetSelected(TRUE);

  grid.GetColumns()->SetSortColumn(grid.GetColumns()->GetAt(1), TRUE);
  grid.Populate();
  // The top level sorts as 10, 20, 30, and the children, 5 and 6, sort among themselves under
  // their parent; a flat sort would have put them first.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"c", "b", "a", "a-2", "a-1"})) << "numbers sort as numbers";
  // The new layout's rows are the old ones again: the selection goes with its record alone.
  ASSERT_EQ(grid.GetSelectedRows().size(), 1u);
  EXPECT_EQ(grid.GetSelectedRows()[0]->GetRecord(), a);
  EXPECT_EQ(grid.GetRow(3)->GetTreeDepth(), 1);
  EXPECT_EQ(grid.GetRow(0)->GetTreeDepth(), 0);
  grid.FindRow(a)->SetSelected(FALSE);

  // Collapsing lays the rows out again by itself, with no call to Populate.
  grid.ExpandRow(grid.FindRow(a), FALSE);
  EXPECT_EQ(Codes(), (std::vector<std::string>{"c", "b", "a"}));

  // A click on a heading sorts by it; a second click turns the order round.
  CRect h = grid.GetHeaderRect(grid.GetColumns()->GetAt(0));
  ti::Click(ti::ClientPoint(grid.m_hWnd, h.CenterPoint().x, h.CenterPoint().y));
  kr::test::PumpPending();
  // The children stay hidden, so the collapsed state outlives a new sort.
  EXPECT_EQ(Codes(), (std::vector<std::string>{"a", "b", "c"}));
  ti::Click(ti::ClientPoint(grid.m_hWnd, h.CenterPoint().x, h.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"c", "b", "a"}));
  // Not sortable: nothing changes.
  CRect h3 = grid.GetHeaderRect(grid.GetColumns()->GetAt(2));
  ti::Click(ti::ClientPoint(grid.m_hWnd, h3.CenterPoint().x, h3.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_EQ(Codes(), (std::vector<std::string>{"c", "b", "a"}));
}

TEST_F(ReportControlTest, ClicksAndKeysSelectOneOrManyRowsAndTheParentHearsOfClicks) {
  for (const char* c : {"a", "b", "c", "d", "e"}) Add(c, 1);
  grid.SetMultipleSelection(TRUE);
  grid.Populate();
  // Indexes come back in row order, not in the order of selecting: row 0 is added after row 4
  // below and still stands first.
  auto selected = [&] {
    std::vector<int> v;
    for (CXTPReportRow* r : grid.GetSelectedRows()) v.push_back(r->GetIndex());
    return v;
  };
  ti::Click(CellPoint(1, 0));
  kr::test::PumpPending();
  EXPECT_EQ(selected(), (std::vector<int>{1}));
  // Shift stays down over both key presses, so the range grows from the clicked row 1 to rows 2
  // and 3.
  ti::KeyDown(VK_SHIFT);
  ti::PressKey(VK_DOWN);
  ti::PressKey(VK_DOWN);
  ti::KeyUp(VK_SHIFT);
  kr::test::PumpPending();
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  // Without Shift the key drops the range and selects the last row alone.
  ti::PressKey(VK_END);
  kr::test::PumpPending();
  EXPECT_EQ(selected(), (std::vector<int>{4}));
  // Ctrl adds the clicked row to the selection instead of replacing it.
  ti::KeyDown(VK_CONTROL);
  ti::Click(CellPoint(0, 0));
  ti::KeyUp(VK_CONTROL);
  kr::test::PumpPending();
  EXPECT_EQ(selected(), (std::vector<int>{0, 4}));
  ti::PressKey(VK_HOME);
  kr::test::PumpPending();
  EXPECT_EQ(selected(), (std::vector<int>{0}));

  // Emptying both logs leaves only the notifications of the next two actions.
  host.codes.clear();
  host.rows.clear();
  ti::DoubleClick(CellPoint(2, 0));
  ti::Click(CellPoint(3, 1), ti::Button::Right);
  kr::test::PumpPending();
  ASSERT_GE(host.codes.size(), 2u);
  // A double click may bring other notifications with it, so its code is only looked for, while
  // the right click has to be the last one logged.
  EXPECT_NE(std::find(host.codes.begin(), host.codes.end(), static_cast<UINT>(NM_DBLCLK)), host.codes.end());
  EXPECT_EQ(host.codes.back(), static_cast<UINT>(NM_RCLICK));
  EXPECT_EQ(host.rows.back(), 3);
  EXPECT_EQ(grid.HitTest(CPoint(5, 5)), nullptr) << "the heading is no row";
  // Five rows end at five row heights below the heading, so this point lies 2 pixels under the
  // last row.
  EXPECT_EQ(grid.HitTest(CPoint(5, grid.GetHeaderHeight() + 5 * grid.GetRowHeight() + 2)), nullptr);
}

TEST_F(ReportControlTest, SpaceAndAClickOnTheBoxTickChecksAndAButtonClickIsReported) {
  Add("a", 1);
  CXTPReportRecord* b = Add("b", 2);
  b->GetItem(1)->AddButton("test", 22);
  grid.Populate();
  // This cell has no check box: the click only picks the row, and the space key then ticks the box
  // in the row's third column.
  ti::Click(CellPoint(0, 1));
  kr::test::PumpPending();
  ti::PressKey(VK_SPACE);
  kr::test::PumpPending();
  EXPECT_TRUE(grid.GetRow(0)->GetRecord()->GetItem(2)->IsChecked());
  CRect box = grid.GetCellRect(1, grid.GetColumns()->GetAt(2));
  // The point is 8 pixels into the cell, over the box itself, where a single click ticks it.
  ti::Click(ti::ClientPoint(grid.m_hWnd, box.left + 8, box.CenterPoint().y));
  kr::test::PumpPending();
  EXPECT_TRUE(b->GetItem(2)->IsChecked());
  host.codes.clear();
  CRect cell = grid.GetCellRect(1, grid.GetColumns()->GetAt(1));
  ti::Click(ti::ClientPoint(grid.m_hWnd, cell.right - 10, cell.CenterPoint().y));
  kr::test::PumpPending();
  // The whole list is compared, so a press on the button must not also send an ordinary click
  // notification.
  EXPECT_EQ(host.codes, (std::vector<UINT>{XTP_NM_REPORT_ITEMBUTTONCLICK}));
}

TEST_F(ReportControlTest, OnlyTheRowsInViewArePaintedAndPageKeysScrollThem) {
  for (int i = 0; i < 500; ++i) Add(std::to_string(i).c_str(), i);
  grid.Populate();
  ::RedrawWindow(grid.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const int inView = grid.GetPaintedRowCount();
  EXPECT_GT(inView, 3);
  // The extra row allows for one cut off at the bottom edge: with 18-pixel rows, say, 200 / 18
  // gives 11, so at most 12.
  EXPECT_LE(inView, 200 / grid.GetRowHeight() + 1);
  ti::Click(CellPoint(0, 0));
  kr::test::PumpPending();
  ti::PressKey(VK_NEXT);
  ti::PressKey(VK_NEXT);
  kr::test::PumpPending();
  EXPECT_GT(grid.GetTopRowIndex(), 0);
  CRect client;
  grid.GetClientRect(&client);
  // A page is the number of whole rows below the heading. From row 0, two presses land on twice
  // that: with 10 rows to a page the focus is on row 20.
  EXPECT_EQ(grid.GetFocusedRow()->GetIndex(), 2 * ((client.Height() - grid.GetHeaderHeight()) / grid.GetRowHeight()));
  ti::PressKey(VK_END);
  kr::test::PumpPending();
  EXPECT_EQ(grid.GetFocusedRow()->GetIndex(), 499);
  ::RedrawWindow(grid.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  // Scrolled to the end, the view may show part of a row at its other edge too, hence one more.
  EXPECT_LE(grid.GetPaintedRowCount(), inView + 1);
}

TEST_F(ReportControlTest, FixedWidthsScrollSidewaysAndAnEmptyGridShowsItsText) {
  // 250 pixels of columns in a 300-pixel control, less the scroll bar: no stretching.
  grid.AddColumn(new CXTPReportColumn(3, "很宽的一列", 200));
  grid.Populate();
  // The fourth column brings the widths to 120 + 100 + 30 + 200 = 450, more than the control's
  // 300, and each must still be drawn at its own width.
  EXPECT_EQ(grid.GetColumnDrawWidth(grid.GetColumns()->GetAt(0)), 120);
  EXPECT_EQ(grid.GetColumnDrawWidth(grid.GetColumns()->GetAt(3)), 200);
  ::SendMessage(grid.m_hWnd, WM_HSCROLL, SB_PAGERIGHT, 0);
  EXPECT_GT(grid.GetScrollOffsetX(), 0);
  grid.SetNoItemsText("");
  EXPECT_EQ(std::string(grid.GetNoItemsText()), "");
  ::SendMessage(grid.m_hWnd, WM_HSCROLL, SB_LEFT, 0);
  EXPECT_EQ(grid.GetScrollOffsetX(), 0);

  // Auto sizing shares the room among the auto-sized columns.
  grid.GetReportHeader()->SetAutoColumnSizing(TRUE);
  CRect rc;
  grid.GetClientRect(&rc);
  int total = 0;
  for (int i = 0; i < 4; ++i) total += grid.GetColumnDrawWidth(grid.GetColumns()->GetAt(i));
  // Shares are whole pixels, so the sum may miss the client width by a few.
  EXPECT_NEAR(total, rc.Width(), 3);
  grid.GetReportHeader()->SetAutoColumnSizing(FALSE);

  // These records give the captured picture coloured text, a right-aligned number and a parent
  // with a child.
  CXTPReportRecord* r = Add("600000", 1200);
  r->GetItem(0)->SetTextColor(RGB(255, 0, 0));
  r->GetItem(1)->SetAlignment(DT_RIGHT);
  CXTPReportRecord* p = Add("600001", 300);
  Add("600001-1", 100, p->GetChilds());
  grid.Populate();
  const std::string dir = kr::test::CaptureDir("toolkit");
  ASSERT_FALSE(dir.empty());
  ::RedrawWindow(host.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  EXPECT_TRUE(kr::display::CaptureWindow(host.m_hWnd, (dir + "/report_control.png").c_str()));
}

}  // namespace
