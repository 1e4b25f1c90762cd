// The quote table's menus: a right click on a heading or a row, and the commands of the
// range 27447..27489 (grid lines, alignment, sorting, the two settings dialogs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ColumnCatalogue.h"
#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"
#include "column_set_support.h"
#include "tables/columns/jwTableColume.h"

using quotetest::ColumnSetTest;
using quotetest::SetTable;
using quotetest::Stock;

namespace {

// Records which menu a right click asked for.
class MenuTable : public SetTable {
 public:
  void ShowHeadingMenu(CString strHeading, int, int) override { shown.push_back("heading " + std::string(strHeading)); }
  int ShowRowMenu(int, int, CCellID cell) override {
    shown.push_back("row " + std::to_string(cell.row));
    return 0;
  }
  std::vector<std::string> shown;
};

// A hosting page view: the menus it was asked to show.
class MenuPage : public CViewCutPage {
 public:
  void ShowBlockMenu(UINT nMenu, int, int) override { menus.push_back(nMenu); }
  std::vector<UINT> menus;
};

// What the stand-in dialogs were given, and how they answer.
struct DialogCalls {
  int tableSettings = 0;
  int columnSettings = 0;
  std::string group, heading;
  CArray<jwTableColume*, jwTableColume*>* columns = nullptr;
  int answer = IDOK;
};
DialogCalls g_calls;

int StandInTableSetting(CWnd*) {
  ++g_calls.tableSettings;
  return g_calls.answer;
}

// Renames 涨幅% and widens it in the catalogue, as the column dialog does on OK.
int StandInColumnSetting(CWnd*, const CString& group, const CString& heading,
                         CArray<jwTableColume*, jwTableColume*>* columns) {
  ++g_calls.columnSettings;
  g_calls.group = group;
  g_calls.heading = heading;
  g_calls.columns = columns;
  if (g_calls.answer == IDOK) {
    CZetTableColProperty* p = jwTableColumnBase::GetByKey(10057);
    p->m_strName = "涨幅";
    p->m_cType = 12;
  }
  return g_calls.answer;
}

class MenusTest : public ColumnSetTest {
 protected:
  void SetUp() override {
    ColumnSetTest::SetUp();
    g_calls = DialogCalls{};
    quotetest::CountSends(host_, sends_);
    WriteSet("股票", {10073, 10058, 10047, 10049, 10057});
    ASSERT_NO_FATAL_FAILURE(BuildSetTable(table_, "股票", 200));
    stocks_.emplace_back((short)0x1101, "600000", "浦发银行");
    stocks_.emplace_back((short)0x1101, "600004", "白云机场");
    Fill(table_, stocks_);
  }
  void TearDown() override {
    table_.DestroyWindow();
    ColumnSetTest::TearDown();
  }
  CPoint CellCentre(int row, int col) {
    CRect rc;
    table_.GetCellRect(row, col, &rc);
    return rc.CenterPoint();
  }

  MenuTable table_;
  std::vector<Stock> stocks_;
  quotetest::NoStocksHost host_;
  int sends_ = 0;
};

}  // namespace

TEST_F(MenusTest, ARightClickOnAHeadingMakesItsColumnTheMenuColumn) {
  const int col = table_.FindColumnIndex(10057);
  const CPoint heading = CellCentre(0, col);
  table_.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(heading.x, heading.y));
  EXPECT_EQ(table_.m_nMenuColumn, col);
  const CPoint row = CellCentre(2, 1);
  table_.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(row.x, row.y));
  EXPECT_EQ(table_.m_nMenuColumn, col);
  // The context-menu key takes the cursor's place.
  CPoint screen = heading;
  table_.ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  table_.SendMessage(WM_CONTEXTMENU, (WPARAM)table_.GetSafeHwnd(), MAKELPARAM(-1, -1));
  EXPECT_EQ(table_.shown, (std::vector<std::string>{"heading 涨幅%", "row 2", "heading 涨幅%"}));
}

TEST_F(MenusTest, GridLineAndAlignmentCommandsChangeTheGrid) {
  const struct {
    UINT command;
    DWORD bits;
  } lines[] = {{27450, 0x2}, {27451, 0x4}, {27452, 0x8}, {27453, 0x4001}};
  for (const auto& l : lines) {
    table_.SendMessage(WM_COMMAND, l.command, 0);
    EXPECT_EQ(table_.GetGridFlags() & GVF_LINES_MASK, l.bits) << l.command;
  }
  table_.m_nMenuColumn = table_.FindColumnIndex(10049);
  const struct {
    UINT command;
    UINT align;
  } aligns[] = {{27454, 0}, {27455, DT_RIGHT}, {27456, DT_CENTER}, {27455, DT_RIGHT}};
  for (const auto& a : aligns) {
    table_.SendMessage(WM_COMMAND, a.command, 0);
    EXPECT_EQ(*table_.GetItemFormatPtr(1, table_.m_nMenuColumn) & (DT_CENTER | DT_RIGHT), a.align) << a.command;
  }
  // Other ids of the range do nothing.
  const DWORD before = table_.GetGridFlags();
  table_.SendMessage(WM_COMMAND, 27447, 0);
  table_.SendMessage(WM_COMMAND, 27489, 0);
  EXPECT_EQ(table_.GetGridFlags(), before);
}

TEST_F(MenusTest, SortCommandsSortTheMenuColumnInTheirOrder) {
  table_.m_nMenuColumn = table_.FindColumnIndex(10057);
  table_.SendMessage(WM_COMMAND, 27449, 0);
  EXPECT_EQ(table_.GetSortColumn(), table_.m_nMenuColumn);
  EXPECT_FALSE(table_.GetSortAscending());
  table_.SendMessage(WM_COMMAND, 27448, 0);
  EXPECT_TRUE(table_.GetSortAscending());
}

TEST_F(MenusTest, TheSettingsDialogsOpenOnlyThroughTheirHooks) {
  const int builds = table_.builds;
  table_.m_nMenuColumn = table_.FindColumnIndex(10057);
  table_.SendMessage(WM_COMMAND, 27457, 0);
  table_.SendMessage(WM_COMMAND, 27458, 0);
  EXPECT_EQ(table_.builds, builds);  // nothing opened, nothing reloaded

  TableServices().dialogs.openTableSetting = StandInTableSetting;
  TableServices().dialogs.openColumnSetting = StandInColumnSetting;
  g_calls.answer = IDCANCEL;
  table_.SendMessage(WM_COMMAND, 27457, 0);
  table_.SendMessage(WM_COMMAND, 27458, 0);
  EXPECT_EQ(g_calls.tableSettings, 1);
  EXPECT_EQ(g_calls.columnSettings, 1);
  EXPECT_EQ(table_.builds, builds);
  EXPECT_STREQ(table_.GetItemText(0, table_.m_nMenuColumn), "涨幅%");

  // OK in the table settings: the set in use is built again and asked for.
  g_calls.answer = IDOK;
  const int sends = sends_;
  table_.SendMessage(WM_COMMAND, 27457, 0);
  EXPECT_EQ(table_.builds, builds + 1);
  EXPECT_EQ(sends_, sends + 1);

  // OK in the column settings: every column reads its title and width again.
  table_.m_nMenuColumn = table_.FindColumnIndex(10057);
  table_.SendMessage(WM_COMMAND, 27458, 0);
  EXPECT_EQ(g_calls.group, std::string(jwTableColumnBase::GetMapName(10057)));
  EXPECT_EQ(g_calls.heading, "涨幅%");
  EXPECT_EQ(g_calls.columns, &table_.m_ayColumn);
  const int col = table_.FindColumnIndex(10057);
  EXPECT_EQ(table_.m_ayColumn[col]->m_strText, "涨幅");
  EXPECT_STREQ(table_.GetItemText(0, col), "涨幅");
  EXPECT_EQ(table_.GetColumnWidth(col), table_.GetCharCountExtent(1, col, nullptr, 12).cx);
}

TEST_F(MenusTest, WithAHostPageViewARowClickOpensThePagesMenu) {
  auto* frame = new CChildFrame;
  ASSERT_TRUE(frame->CreateEx(0, AfxRegisterWndClass(0), "page", WS_POPUP, CRect(0, 0, 200, 200), nullptr, 0));
  auto* view = new MenuPage;  // deletes itself with its window
  ASSERT_TRUE(view->Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), frame, AFX_IDW_PANE_FIRST));
  table_.m_pPageView = view;
  const CPoint row = CellCentre(1, 2);
  table_.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(row.x, row.y));
  table_.DeleteNonFixedRows();
  table_.SendMessage(WM_RBUTTONUP, 0, MAKELPARAM(row.x, row.y));
  EXPECT_EQ(view->menus, (std::vector<UINT>{0, 31906}));  // 31906: "返回" alone, for no rows
  EXPECT_TRUE(table_.shown.empty());
  table_.m_pPageView = nullptr;
  frame->DestroyWindow();
}
