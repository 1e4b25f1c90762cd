// The quote table's columns and setup: fixed columns in front in their order, the index,
// the heading rows, the delayed fill of long lists, the fitted widths and the fixed and
// finance cell texts.
#include <gtest/gtest.h>

#include <vector>

#include "PublicData.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/QuoteColumns.h"
#include "quote_table_support.h"

using quotetest::QuoteTableTest;
using quotetest::Stock;

namespace {

// Reads the column array itself, not the id index, so the order can be checked while the index is
// still behind.
std::vector<int> Ids(CKqGridTable& t) {
  std::vector<int> out;
  for (int i = 0; i < t.m_ayColumn.GetSize(); ++i) out.push_back(t.m_ayColumn[i]->m_nColumnID);
  return out;
}

}  // namespace

TEST_F(QuoteTableTest, FixedColumnsGoInFrontInTheirOwnOrder) {
  CKqGridTable table;
  // The ids come in mixed order and 10058 comes twice. AddColumn keeps one column per id, so five
  // calls leave four columns: 10073, 10058 and 10047 go to the front in their set order, and 10049
  // follows.
  for (WORD id : {10049, 10047, 10058, 10073, 10058}) table.AddColumn(id);
  EXPECT_EQ(Ids(table), (std::vector<int>{10073, 10058, 10047, 10049}));
  EXPECT_EQ(table.GetFixedColumnCount(), 3);
  table.AddColumn(10076);
  table.AddColumn(10075);
  // 10075 was added last, yet lands between 10073 and 10058; 10076 goes behind 10047 but still
  // ahead of 10049.
  EXPECT_EQ(Ids(table), (std::vector<int>{10073, 10075, 10058, 10047, 10076, 10049}));
  EXPECT_EQ(table.FindColumnIndex(10049), -1);  // the index waits for OnColumnsChanged
  table.OnColumnsChanged("");
  EXPECT_EQ(table.FindColumnIndex(10049), 5);
  EXPECT_EQ(table.FindColumnIndex(10047), 3);

  // A second column of one id: the index keeps the first.
  table.m_ayColumn.Add(new jwTableColume(10049));
  // The second 10049 went straight into the array, past AddColumn and its check for a repeated id,
  // so the index must be rebuilt by hand. The copy sits at 6, and the lookup reports one match, at
  // 5.
  table.RebuildColumnIndex();
  CArray<int, int> indexes;
  EXPECT_EQ(table.GetColumnIndexes(10049, indexes), 1);
  EXPECT_EQ(indexes[0], 5);

  // The pair -1, -1 takes out every column. The index and the fixed count follow without a
  // separate rebuild.
  table.RemoveColumns(-1, -1);
  EXPECT_EQ(table.m_ayColumn.GetSize(), 0);
  EXPECT_EQ(table.FindColumnIndex(10047), -1);
  EXPECT_EQ(table.GetFixedColumnCount(), 0);
}

TEST_F(QuoteTableTest, EveryHeadingRowShowsItsOwnColumnsRecord) {
  CKqGridTable table;
  table.m_bAutoDelete = 0;
  for (WORD id : {10047, 10049, 10050, 10057}) table.AddColumn(id);
  ASSERT_NE(table.Create(CRect(0, 0, 600, 300), CWnd::FromHandle(parent_), 0), 0);
  DealInitDataParam setup;
  setup.dwFlags = TABLE_SETUP_COLUMNS;
  setup.nRows = 3;
  setup.nFixedRows = 2;
  // nCols is left unset above: SetupTable takes the count from the columns already added and
  // writes 4 back into the struct.
  table.SetupTable(&setup);
  EXPECT_EQ(setup.nCols, 4);
  EXPECT_EQ(table.GetColumnCount(), 4);
  EXPECT_EQ(table.GetFixedRowCount(), 2);
  EXPECT_EQ(table.GetFixedColumnCount(), 1);
  // The cells of both heading rows point to the same record, so (0, 3) and (1, 3) both lead to the
  // record of 10057. A record has to live as long as cells point to it.
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(table.GetCell(r, c)->lParam, reinterpret_cast<LPARAM>(table.m_ayColumn[c])) << r << "," << c;
  EXPECT_STREQ(table.GetItemText(1, 3), "涨幅%");
  table.DestroyWindow();
}

TEST_F(QuoteTableTest, ALongListFillsThirtyRowsAtOnceAndTheRestASecondLater) {
  CKqGridTable table;
  Build(table, {10073, 10058, 10047, 10049});
  std::vector<Stock> stocks;
  stocks.reserve(100);
  for (int i = 0; i < 100; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "6%05d", i);
    stocks.emplace_back((short)0x1101, code, "股票");
  }
  Fill(table, stocks);
  // The thirty rows include the heading, so 29 stocks are in and row 29 shows stocks[28], code
  // 600028.
  EXPECT_EQ(table.GetRowCount(), 30);
  EXPECT_STREQ(table.GetItemText(29, 1), "600028");
  // Both sides of the limit: 999 ms change nothing, one more completes the list to 100 stocks plus
  // the heading.
  Advance(999);
  EXPECT_EQ(table.GetRowCount(), 30);
  Advance(1);
  EXPECT_EQ(table.GetRowCount(), 101);
  // The table keeps pointers to the caller's stocks, not copies, so the vector must not move or
  // die while it is shown. Stock i sits in row i + 1.
  EXPECT_EQ(table.GetRowStock(100), &stocks[99]);
  EXPECT_STREQ(table.GetItemText(100, 0), "100");
  EXPECT_EQ(table.m_nDelayTimer, 0u);

  // A short list starts no timer.
  std::vector<Stock> few(stocks.begin(), stocks.begin() + 10);
  Fill(table, few);
  EXPECT_EQ(table.GetRowCount(), 11);
  EXPECT_EQ(table.m_nDelayTimer, 0u);
  table.DestroyWindow();
}

TEST_F(QuoteTableTest, FinanceCellsKeepTheirMinusVisible) {
  // A negative value gets a leading space and a positive one none; zero and -2147483648 both give
  // an empty text.
  EXPECT_STREQ(kq::quote::FormatFinanceValue(-1.5), " -1.500");
  EXPECT_STREQ(kq::quote::FormatFinanceValue(2.25), "2.250");
  EXPECT_STREQ(kq::quote::FormatFinanceValue(0), "");
  EXPECT_STREQ(kq::quote::FormatFinanceValue(-2147483648.0), "");
}

TEST_F(QuoteTableTest, FittedWidthsShareTheSpareCharacters) {
  // Eight columns that want 6 characters each; the code column is always 9 wide.
  auto fit = [this](int spare) {
    CKqGridTable table;
    table.m_bAutoDelete = 0;
    for (WORD id : {10058, 10049, 10050, 10051, 10052, 10053, 10054, 10055}) table.AddColumn(id);
    // The client width depends on the width of a "0" in the grid font, so a throwaway table is
    // created first just to measure it.
    CKqGridTable probe;
    probe.m_bAutoDelete = 0;
    probe.Create(CRect(0, 0, 200, 100), CWnd::FromHandle(parent_), 0);
    CDC* dc = probe.CWnd::GetDC();
    CFont* old = dc->SelectObject(probe.GetGridFont(1));
    const int charWidth = dc->GetTextExtent("0", 1).cx;
    // The old font goes back into the DC before the DC is released and the probe's window is
    // destroyed.
    dc->SelectObject(old);
    probe.CWnd::ReleaseDC(dc);
    probe.DestroyWindow();
    // Room for 48 + spare characters plus two margins in integer arithmetic: with charWidth 8 and
    // spare 5 it is 424 + 12 + 4 = 440.
    const int width = (8 * 6 + spare) * charWidth + charWidth * 3 / 2 + charWidth / 2;
    CreateWithHeading(table, CRect(0, 0, width, 300));
    // The wanted widths are set after the heading exists, and FitColumnWidths uses them up: each
    // reads 0 afterwards.
    for (int i = 0; i < 8; ++i) table.m_ayColumn[i]->m_nFitWidth = 6;
    table.FitColumnWidths();
    std::vector<int> widths;
    for (int i = 0; i < 8; ++i) {
      widths.push_back(table.m_ayColumn[i]->GetColWidth());
      EXPECT_EQ(table.m_ayColumn[i]->m_nFitWidth, 0);
    }
    table.DestroyWindow();
    return widths;
  };
  // The spare characters go out one by one from the left: 5 reach the first five columns, the code
  // column among them, though it reads 9 either way. 16 give each column two.
  EXPECT_EQ(fit(5), (std::vector<int>{9, 7, 7, 7, 7, 6, 6, 6}));
  EXPECT_EQ(fit(16), (std::vector<int>{9, 8, 8, 8, 8, 8, 8, 8}));
}

TEST_F(QuoteTableTest, TheVisibleWindowHandsOutTheStocksOnScreenOrThirtyBeforeSizing) {
  std::vector<Stock> stocks;
  stocks.reserve(50);
  for (int i = 0; i < 50; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "6%05d", i);
    stocks.emplace_back((short)0x1101, code, "股票");
  }
  {
    // Not sized yet: the top 30 of the list.
    CKqGridTable table;
    for (WORD id : {10058, 10047}) table.AddColumn(id);
    table.m_bAutoDelete = 0;
    CreateWithHeading(table, CRect(0, 0, 0, 0));
    Fill(table, stocks);
    CKqGridTable::StockList out;
    EXPECT_EQ(table.GetStocks(&out, 2), 30);  // rows 0 .. 30, row 0 a heading
    EXPECT_EQ(table.m_nWindowCount, 31);
    EXPECT_EQ(out[0], &stocks[0]);
    table.DestroyWindow();
  }
  CKqGridTable table;
  Build(table, {10058, 10047}, 10);
  Fill(table, stocks);
  CKqGridTable::StockList out;
  // Mode 2 hands out the stocks on screen, mode 1 the whole list of 50.
  EXPECT_EQ(table.GetStocks(&out, 2), 10);
  EXPECT_EQ(out[9], &stocks[9]);
  out.RemoveAll();
  EXPECT_EQ(table.GetStocks(&out, 1), 50);
  table.DestroyWindow();
}
