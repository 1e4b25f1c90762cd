// Sorting a grid's rows by one column's texts (text, numeric and absolute modes, in both
// orders, over a list longer than 16-bit indices reach), cancelling, and the quote table's
// own sort of its stock list by name, code and a finance figure read from a finance file.
#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "FinanceData.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include "tables/grid/LocalSortRecord.h"
#include "tables_test_support.h"

using tablestest::GridTest;

namespace {

std::vector<std::string> Column(CKqGridCtrl& grid, int col) {
  std::vector<std::string> out;
  for (int r = grid.GetFixedRowCount(); r < grid.GetRowCount(); ++r) out.emplace_back(grid.GetItemText(r, col));
  return out;
}

struct Stock : StockUserInfo {
  Stock(const char* code, const char* name) {
    m_stockCode.m_marketType = (short)0x1101;
    std::memcpy(m_stockCode.m_code, code, 6);
    StoreFixedText(m_stockName, name, 16);
  }
};

std::vector<std::string> Codes(const CArray<StockUserInfo*, StockUserInfo*>& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.GetSize(); ++i) out.emplace_back(list[i] ? (LPCTSTR)list[i]->GetCode() : "-");
  return out;
}

}  // namespace

TEST_F(GridTest, RowsSortByTextNumberOrAbsoluteValue) {
  using V = std::vector<std::string>;
  struct Case {
    DWORD flags;
    BOOL ascending;
    V texts, sorted;
  } cases[] = {
      {0, TRUE, {"b", "a", "c"}, {"c", "b", "a"}},  // the ascending flag gives texts high to low
      {0, FALSE, {"b", "a", "c"}, {"a", "b", "c"}},
      {0x20000, TRUE, {"2", "10", "1"}, {"1", "2", "10"}},  // ...and numbers low to high
      {0x40000, FALSE, {"2", "10", "1"}, {"10", "2", "1"}},
      {0x820000, TRUE, {"-5", "3", "-1", "4"}, {"-1", "3", "4", "-5"}},
      {0, TRUE, {"银行", "钢铁", "a"}, {"银行", "钢铁", "a"}},  // bytes compare unsigned: GBK above ASCII
      // Cell texts with their colour marker, as the number painter leaves them (0x400): a
      // fall ("-" then its own minus) sorts below a flat row, and a price below its
      // reference ("-" then the price) sorts by the price shown.
      {0x20400, TRUE, {" ", "--1.23", "+0.50", "--0.20"}, {"--1.23", "--0.20", " ", "+0.50"}},
      {0x20400, TRUE, {"-10.50", "+9.00", " 10.00"}, {"+9.00", " 10.00", "-10.50"}},
      // A column that keeps the marker on screen (0x800) shows it as the sign.
      {0x20C00, TRUE, {"-3.64", " 0.00", "+1.00", "--2.00"}, {"-3.64", "--2.00", " 0.00", "+1.00"}},
      {0x820400, TRUE, {"--5.00", "+3.00", " 0.00"}, {" 0.00", "+3.00", "--5.00"}},
  };
  for (const Case& c : cases) {
    CKqGridCtrl grid((int)c.texts.size() + 1, 2, 1, 0);
    grid.m_dwSortFlags = c.flags;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      grid.SetItemText((int)i + 1, 0, c.texts[i].c_str());
      grid.SetItemText((int)i + 1, 1, ("h" + c.texts[i]).c_str());
      grid.SetRowHeight((int)i + 1, 20 + (int)i);
    }
    EXPECT_TRUE(grid.SortTextItems(0, c.ascending, 1, -1));
    EXPECT_EQ(Column(grid, 0), c.sorted);
    for (size_t i = 0; i < c.sorted.size(); ++i) {
      // The whole row moves: its other cells and its height go with it.
      EXPECT_EQ(std::string(grid.GetItemText((int)i + 1, 1)), "h" + c.sorted[i]);
      const size_t from = std::find(c.texts.begin(), c.texts.end(), c.sorted[i]) - c.texts.begin();
      EXPECT_EQ(grid.GetRowHeight((int)i + 1), 20 + (int)from);
    }
  }
  CKqGridCtrl one(3, 1, 1, 0);
  EXPECT_FALSE(one.SortTextItems(0, TRUE, 1, 1));  // a single row: nothing to do
  EXPECT_FALSE(one.SortTextItems(5, TRUE));        // no such column
}

TEST_F(GridTest, FortyThousandRowsSortWhole) {
  const int n = 40000;
  CKqGridCtrl grid(n + 1, 1, 1, 0);
  grid.m_dwSortFlags = 0x20000;
  for (int i = 0; i < n; ++i) grid.SetItemText(i + 1, 0, std::to_string((i * 7919) % n).c_str());
  CGridCell* zero = grid.GetCell(1, 0);  // the cell of "0" wherever it ends up
  ASSERT_TRUE(grid.SortTextItems(0, TRUE, 1, -1));
  for (int i = 0; i < n; ++i) ASSERT_EQ(std::string(grid.GetItemText(i + 1, 0)), std::to_string(i)) << i;
  EXPECT_EQ(grid.GetCell(1, 0), zero);
  EXPECT_EQ(grid.FindRowOfCell(zero, 0), 1);
}

TEST_F(GridTest, CancelSortOnlyWhenSorted) {
  CKqGridCtrl grid(3, 2, 1, 0);
  grid.m_LocalSort.nCount = 0;
  grid.m_LocalSort.nKept = 1;
  EXPECT_FALSE(grid.CancelSort());
  EXPECT_EQ(grid.m_LocalSort.nKept, 1);  // untouched
  EXPECT_FALSE(grid.SortColumn(10047, TRUE));  // not shown: the sort column stays
  EXPECT_EQ(grid.GetSortColumn(), -1);
  grid.m_nSortColumn = 1;
  EXPECT_TRUE(grid.CancelSort());
  EXPECT_EQ(grid.GetSortColumn(), -1);
  EXPECT_EQ(grid.m_LocalSort.nKept, 0);
  EXPECT_EQ(grid.m_LocalSort.nLastAscending, -1);
}

TEST_F(GridTest, LocalSortByNameCodeAndFinanceKeepsTheHeadingEntriesFirst) {
  // A finance file: an 8-byte head, then per stock 4 bytes, the code, the 156-byte record
  // whose third figure is 11151.
  struct Figure {
    const char* code;
    float value;
  } figures[] = {{"600000", 3.5f}, {"000001", -1.0f}, {"600036", 7.25f}, {"000002", -2147483648.0f}};
  std::vector<char> file(8, '\0');
  for (const Figure& f : figures) {
    std::vector<char> r(166, '\0');
    std::memcpy(r.data() + 4, f.code, 6);
    std::memcpy(r.data() + 10 + 2 * 4, &f.value, 4);
    file.insert(file.end(), r.begin(), r.end());
  }
  std::string source;
  kr::ResolvePath(CKqFilePath::GetPath(4) + "sort_import.fin", &source);
  std::ofstream(source, std::ios::binary).write(file.data(), (std::streamsize)file.size());
  ASSERT_EQ(CStockManager::InitFinaceData(source.c_str()), 4);

  Stock a("600000", "浦发银行"), b("000001", "平安银行"), c("600036", "招商银行"), d("000002", "万科A"),
      e("300001", "特锐德");  // e has no finance record
  CKqGridCtrl grid(2, 1, 1, 0);
  CArray<StockUserInfo*, StockUserInfo*> list;
  auto reset = [&] {
    list.RemoveAll();
    for (StockUserInfo* s : {(StockUserInfo*)nullptr, (StockUserInfo*)&a, (StockUserInfo*)&b,
                             (StockUserInfo*)&c, (StockUserInfo*)&d, (StockUserInfo*)&e})
      list.Add(s);
  };
  LocalSortState& sort = grid.m_LocalSort;

  reset();
  EXPECT_EQ(sort.LocalSort(0, 0, &list, kLocalSortCodeColumn, TRUE), nullptr);  // text sorts keep no values
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"-", "000001", "000002", "300001", "600000", "600036"}));
  EXPECT_EQ(sort.nCount, 0);

  reset();
  sort.LocalSort(0, 0, &list, kLocalSortNameColumn, FALSE);
  // GBK names high to low: 招 D5D0, 平 C6BD, 浦 C6D6, 特 CCD8, 万 CDF2.
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"-", "600036", "000002", "300001", "600000", "000001"}));

  reset();
  LocalSortRecord* records = sort.LocalSort(0, 0, &list, 11151, TRUE);
  ASSERT_NE(records, nullptr);
  // Missing figure and missing record both count as 0.
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"-", "000001", "000002", "300001", "600000", "600036"}));
  ASSERT_EQ(sort.nCount, 5);
  EXPECT_EQ(sort.nKept, 1);
  EXPECT_DOUBLE_EQ(records[0].dValue, -1.0);
  EXPECT_DOUBLE_EQ(records[4].dValue, 7.25);
  grid.m_LocalSort.pGrid = &grid;
  EXPECT_DOUBLE_EQ(grid.GetLocalSortValue(4, &c), 7.25);
  EXPECT_DOUBLE_EQ(grid.GetLocalSortValue(4, &a), 0.0);  // another stock's record
  EXPECT_DOUBLE_EQ(grid.GetLocalSortValue(5, nullptr), 0.0);

  // The same column, order and size: no new sort, the same records.
  std::swap(list[1], list[2]);
  EXPECT_EQ(sort.LocalSort(0, 0, &list, 11151, TRUE), records);
  EXPECT_EQ(Codes(list)[1], "000002");
  // The other order sorts again.
  sort.LocalSort(0, 0, &list, 11151, FALSE);
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"-", "600036", "600000", "000002", "300001", "000001"}));

  CStockManager::DelFinaceData(1);
  std::remove(source.c_str());
}
