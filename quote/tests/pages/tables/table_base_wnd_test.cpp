// A page's data at a point when it shows a quote table: the point in page units reaches the
// table window, which asks its grid for the instrument and price of the cell there.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "../../tables/quote/quote_table_support.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"

namespace {

using quotetest::Stock;

// A table window that hosts one grid, placed off the window's corner so that a point has to
// be carried from the page into the grid.
class GridHost : public CTableBaseWnd {
 public:
  CKqGridCtrl* GetGrid() override { return m_pGrid; }
  CKqGridCtrl* m_pGrid = nullptr;
};

class TableAtPoint : public quotetest::QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 560, 360), CWnd::FromHandle(parent_),
                             AFX_IDW_PANE_FIRST, nullptr));
    ASSERT_TRUE(host.Create(AfxRegisterWndClass(0), "table", WS_CHILD | WS_VISIBLE, CRect(10, 20, 540, 340), page, 501));
    page->SetTableWnd(&host);
  }
  void TearDown() override {
    if (::IsWindow(table.GetSafeHwnd())) table.DestroyWindow();
    host.DestroyWindow();
    page->DestroyWindow();
    QuoteTableTest::TearDown();
  }
  // The columns in the grid, placed at (5, 7) in the host.
  void BuildIn(std::initializer_list<WORD> columns) {
    table.m_bAutoDelete = 0;
    for (WORD id : columns) table.AddColumn(id);
    ASSERT_NE(table.Create(CRect(5, 7, 505, 307), &host, 0), 0);
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nFixedRows = 1;
    table.SetupTable(&setup);
    host.m_pGrid = &table;
  }
  // The centre of a cell in the page's units.
  CPoint PagePointOf(int row, int col) {
    CRect rc;
    EXPECT_TRUE(table.GetCellRect(row, col, &rc));
    CPoint p = rc.CenterPoint();
    ::MapWindowPoints(table.GetSafeHwnd(), page->GetSafeHwnd(), &p, 1);
    page->ClientToDoc(p);
    return p;
  }

  CViewCutPage* page = nullptr;
  GridHost host;
  CKqGridTable table;
};

TEST_F(TableAtPoint, APagesPointReachesTheQuoteTablesCellThere) {
  BuildIn({10058, 10047, 10049, 10050});
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000", "浦发银行", 1000, 77);
  stocks.emplace_back((short)0x1101, "600036", "招商银行", 2000, 88);
  Fill(table, stocks);
  table.SetItemText(1, table.FindColumnIndex(10049), "9.77");
  table.SetItemText(2, table.FindColumnIndex(10049), "+31.50");

  unsigned char out[56];
  const CPoint second = PagePointOf(2, table.FindColumnIndex(10050));
  ASSERT_EQ(page->GetDataAtPoint(0, second.x, second.y, reinterpret_cast<DataOfCurrentPoint*>(out)), 1);
  float price;
  std::memcpy(&price, out + 52, 4);
  EXPECT_FLOAT_EQ(price, 31.5f) << "the row under the point, its price column";
  EXPECT_EQ(std::memcmp(out + 6, "600036", 6), 0);

  // Whatever is not a quote table under the table window gives nothing.
  CKqGridCtrl plain;
  host.m_pGrid = &plain;
  EXPECT_EQ(page->GetDataAtPoint(0, second.x, second.y, reinterpret_cast<DataOfCurrentPoint*>(out)), 0);
  host.m_pGrid = &table;
  // Nor does a table window that is no longer the page's child.
  host.SetParent(CWnd::FromHandle(parent_));
  EXPECT_EQ(page->GetDataAtPoint(0, second.x, second.y, reinterpret_cast<DataOfCurrentPoint*>(out)), 0);
}

}  // namespace
