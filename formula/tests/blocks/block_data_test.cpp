// The block statistics' own data: the definition file's lines, the result text's bytes, the
// cell formats, the stock index and the aggregation of a group's results.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <kr/paths.h>

#include <cmath>
#include <filesystem>

#include "blocks/BlockColumns.h"
#include "blocks/BlockIndex.h"
#include "blocks_fixture.h"
#include "kr/test/files.h"

namespace formulary::blocks::test {
namespace {

std::string Describe(const std::vector<ListColHandName>& columns) {
  std::string out;
  for (const ListColHandName& c : columns)
    out += std::string(c.title) + "|" + std::string(c.formula) + "|" + std::to_string(c.format) + "-" +
           std::to_string(c.method) + ";";  // format-method, as the file writes them
  return out;
}

TEST(BlockDefinitions, LinesAsTheFileHoldsThem) {
  const struct {
    const char* text;
    const char* columns;
  } cases[] = {
      {"[均价]\n;MA\n1-1\n", "均价|MA|1-1;"},
      {"  [均价]  \r\n ;MA \r\n 3-2 \r\n", "均价|MA|3-2;"},  // blanks and CR around the lines
      {"[无格式]\n;KDJ\n[下一列]\n;RSI\n0-2\n", "无格式|KDJ|1-0;下一列|RSI|0-2;"},  // format line missing
      {"\n\n;MA\n2-1\n[A]\n\nstray\n-1-2\n;EMA\n", "A|EMA|1-0;"},  // lines before any column, stray lines
      {"[B]\n;X\n7\n", "B|X|7-0;"},                                 // "%d" without its method
      {"[D]\n99999999999-1\n", "D||2147483647-1;"},  // held at an int's end, not wrapped
      {"[]\n;Y\n", "|Y|1-0;"},
      {"[C\n;Z\n", ""},  // no closing bracket: no column
  };
  for (const auto& c : cases) EXPECT_EQ(Describe(ParseBlockDefinitions(c.text)), c.columns) << c.text;
  const std::string longTitle(300, 'x');
  EXPECT_EQ(ParseBlockDefinitions("[" + longTitle + "]\n")[0].title.GetLength(), 255);
}

TEST(BlockDefinitions, WrittenWholeAndReadBack) {
  std::vector<ListColHandName> columns = FixedColumns();
  columns.push_back({"均价", "MA", 1, 1, 70});
  columns.push_back({"涨幅", "ROC", 2, 0, 70});
  EXPECT_EQ(BlockDefinitionsText(columns), "[均价]\n;MA\n1-1\n[涨幅]\n;ROC\n0-2\n");  // format-method
  const CString path = CKqFilePath::GetPath(4) + "blockanalyse_test.def";
  ASSERT_TRUE(WriteBlockDefinitions(path, columns));
  EXPECT_EQ(Describe(ReadBlockDefinitions(path)), "均价|MA|1-1;涨幅|ROC|0-2;");
  // A write that fails before its rename keeps the columns the file had.
  kr::SetBeforeRenameHook([](const std::string&, const std::string&) { return false; });
  EXPECT_FALSE(WriteBlockDefinitions(path, FixedColumns()));
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(Describe(ReadBlockDefinitions(path)), "均价|MA|1-1;涨幅|ROC|0-2;");
  std::filesystem::remove(kr::test::Native(path));
  EXPECT_TRUE(ReadBlockDefinitions(path).empty());
}

TEST(BlockCells, FormatsOfZeroAndOtherValues) {
  const struct {
    int format;
    double value;
    const char* text;
  } cases[] = {
      {0, 0, "0"},         {0, 12.9, "12"},         {0, -12.9, "-12"},         {0, 5e9, "5000000000"},
      {1, 0, "0.00"},      {1, 1.005, "1.00"},       {1, -3.456, "-3.46"},
      {2, 0, "0.000"},     {2, 1.23456, "1.235"},
      {3, 0, "0"},         {3, 123.45, "1.234500e+02"},
      {4, 0, "0"},         {4, 2.5, "2.500"},
      {9, 0, "0"},         {9, 2.5, "2.50"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(FormatCell(c.format, c.value)), c.text) << c.format << " " << c.value;
}

TEST(BlockResults, TheSavedTextsBytes) {
  std::vector<ListColHandName> columns = FixedColumns();
  columns.push_back({"均价", "MA", 0, 1, 70});
  columns.push_back({"累计", "VOL", 3, 2, 70});
  ListDrowData table;
  table.computed = 3;  // computed before the second column came
  table.rows.push_back({"钢铁", {3, 12.345, 9}});
  table.rows.push_back({"半导体材料", {12, -0.5, 0}});  // ten bytes: one tab
  table.rows.push_back({"银行业", {0, 0, 0}});           // six bytes: two tabs
  EXPECT_EQ(ResultText(columns, table),
            "板块名\t\t股票数\t\t均价\t\t累计\t\t\r\n"
            "钢铁\t\t3\t\t12.35\t\t\r\n"
            "半导体材料\t12\t\t-0.50\t\t\r\n"
            "银行业\t\t0\t\t0.00\t\t\r\n");
}

class Aggregation : public ::testing::Test {
 protected:
  Stocks stocks;
};

TEST_F(Aggregation, MethodsOverMembersWithAndWithoutResults) {
  StockUserInfo* a = stocks.Get("600000");
  StockUserInfo* b = stocks.Get("600001");
  StockUserInfo* c = stocks.Get("600002");  // no results
  StockUserInfo* outside = stocks.Get("600009");  // a member the group's list lacks
  std::unique_ptr<BlockTypeInfo> g(MakeGroup("行业", {{"钢铁", {a, b, c}}, {"空", {}}, {"外", {outside, a}}}));
  g->m_ayStock.RemoveAt(3);  // the list as the host filled it, without the outsider
  ASSERT_EQ(g->m_ayStock.GetSize(), 3);
  StoreResults(*g, {{a, {10, 1, 5}}, {b, {20, 3, 7}}}, {{a, 100}, {b, 300}, {c, 500}});
  TabStockSortData index;
  index.Build(*g);
  std::vector<ListColHandName> columns = FixedColumns();
  columns.push_back({"均", "F1", 0, 1, 70});  // result 0, method 0
  columns.push_back({"权", "F2", 1, 1, 70});  // result 1, method 1
  columns.push_back({"和", "F3", 2, 1, 70});  // result 2, method 2
  ListDrowData table;
  AppendRows(*g, columns.size(), table);
  std::vector<int> progress;
  ComputeGroup(*g, index, columns, table, [&](int i) { progress.push_back(i); });
  EXPECT_EQ(table.computed, 5);
  // Means over the full member count (3), the weighted one over members with results only.
  // The mean divides by the full member count, the weighted one by the weights of members
  // with results (the one without results adds none).
  EXPECT_EQ(table.rows[0].values, (std::vector<double>{3, 10, 2.5, 12}));
  EXPECT_EQ(table.rows[1].values, (std::vector<double>{0, 0, 0, 0}));  // no members: zeros, no progress
  EXPECT_EQ(table.rows[2].values, (std::vector<double>{2, 5, 1, 5}));  // the outsider counts in the mean only
  EXPECT_EQ(progress, (std::vector<int>{0, 2}));
}

TEST_F(Aggregation, AWeightSumOfZeroShowsTheZeroText) {
  StockUserInfo* a = stocks.Get("600000");
  std::unique_ptr<BlockTypeInfo> g(MakeGroup("行业", {{"钢铁", {a}}}));
  StoreResults(*g, {{a, {7}}}, {{a, 0}});
  TabStockSortData index;
  index.Build(*g);
  std::vector<ListColHandName> columns = FixedColumns();
  columns.push_back({"权", "F1", 1, 1, 70});
  ListDrowData table;
  AppendRows(*g, columns.size(), table);
  ComputeGroup(*g, index, columns, table, nullptr);
  EXPECT_FALSE(std::isnan(table.rows[0].values[1]));
  EXPECT_EQ(std::string(FormatCell(1, table.rows[0].values[1])), "0.00");
}

TEST_F(Aggregation, TheIndexFindsTheExactStock) {
  StockUserInfo* index1 = stocks.Get("1A0001", 0x1100);
  StockUserInfo* stock1 = stocks.Get("000001", 0x1201);
  StockUserInfo* other = stocks.Get("000001", 0x1101);
  StockUserInfo* shorter = stocks.Get("6000", 0x1101);
  std::unique_ptr<BlockTypeInfo> g(MakeGroup("g", {{"x", {stock1, index1, other, shorter}}}));
  TabStockSortData index;
  index.Build(*g);
  EXPECT_EQ(index.Find(stock1), 0);
  EXPECT_EQ(index.Find(index1), 1);
  EXPECT_EQ(index.Find(other), 2);
  EXPECT_EQ(index.Find(shorter), 3);
  EXPECT_EQ(index.Find(stocks.Get("600000")), -1);
  EXPECT_EQ(index.Find(stocks.Get("000001", 0x1100)), -1);
  StockUserInfo copy(*index1);  // another record of a listed stock: found by its code
  EXPECT_EQ(index.Find(&copy), 1);
  // Listed twice: the first place; a second record of a listed code, listed later: its own.
  g->m_ayStock.Add(other);
  g->m_ayStock.Add(&copy);
  g->m_ayStock.InsertAt(0, static_cast<StockUserInfo*>(nullptr));
  index.Build(*g);
  EXPECT_EQ(index.Size(), 6u);
  EXPECT_EQ(index.Find(other), 3);
  EXPECT_EQ(index.Find(&copy), 6);
  EXPECT_EQ(index.Find(index1), 2);
  EXPECT_EQ(index.Find(index1->m_stockCode), 2);
  EXPECT_EQ(index.Find(static_cast<const StockUserInfo*>(nullptr)), -1);
  TabStockSortData empty;
  EXPECT_EQ(empty.Find(stock1), -1);
}

}  // namespace
}  // namespace formulary::blocks::test
