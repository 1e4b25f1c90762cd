// The slots derived tables build on: tick blocks found in an answer without reading past
// it, columns inserted by id, copy or record, widths by characters, and the neutral steps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "KqView.h"
#include "PublicData.h"
#include "quote_table_support.h"
#include "tables/columns/jwTableColume.h"

using quotetest::QuoteTableTest;
using quotetest::Stock;

namespace {

// An answer of tick blocks {code, u32 n, n × 24 bytes} from byte 20, the count at 16.
struct TickAnswer {
  std::vector<char> bytes = std::vector<char>(20, '\0');
  TickAnswer& Block(const Stock& s, uint32_t ticks, uint32_t claimed) {
    const size_t at = bytes.size();
    bytes.resize(at + 12 + 24 * ticks);
    std::memcpy(bytes.data() + at, &s.m_stockCode, 8);
    std::memcpy(bytes.data() + at + 8, &claimed, 4);
    int32_t count = 0;
    std::memcpy(&count, bytes.data() + 16, 4);
    ++count;
    std::memcpy(bytes.data() + 16, &count, 4);
    return *this;
  }
  const DataHead* Head() const { return reinterpret_cast<const DataHead*>(bytes.data()); }
  int Size() const { return (int)bytes.size(); }
};

std::vector<WORD> Ids(CKqGridTable& t) {
  std::vector<WORD> ids;
  for (INT_PTR i = 0; i < t.m_ayColumn.GetSize(); ++i) ids.push_back(t.m_ayColumn[i]->m_nColumnID);
  return ids;
}

// A view whose region is a known rectangle.
class RegionView : public CKqView {
 public:
  void GetClientRect(RECT* rc) override { *rc = CRect(10, 20, 310, 220); }
};

class LaidOut : public CKqGridTable {
 public:
  int LaysOutRecords() override { return answer; }
  void OnRecordsLoaded() override { ++loaded; }
  int answer = 0;
  int loaded = 0;
};

}  // namespace

TEST_F(QuoteTableTest, ATickBlockIsFoundOnlyWithinTheBytesReceived) {
  Stock a((short)0x1101, "600000"), b((short)0x1101, "600004"), c((short)0x1101, "600008");
  CKqGridTable table;
  TickAnswer answer;
  answer.Block(a, 2, 2).Block(b, 1, 1);
  EXPECT_EQ(table.FindTickRecord(answer.Head(), answer.Size(), &a), 20);
  EXPECT_EQ(table.FindTickRecord(answer.Head(), answer.Size(), &b), 20 + 12 + 48);
  EXPECT_EQ(table.FindTickRecord(answer.Head(), answer.Size(), &c), -1);
  EXPECT_EQ(table.FindTickRecord(answer.Head(), answer.Size() - 1, &b), -1);  // b's last tick cut off
  EXPECT_EQ(table.FindTickRecord(answer.Head(), 19, &a), -1);
  EXPECT_EQ(table.FindTickRecord(nullptr, 100, &a), -1);
  EXPECT_EQ(table.FindTickRecord(answer.Head(), answer.Size(), nullptr), -1);  // no current stock

  // A block claiming more ticks than arrived ends the walk.
  TickAnswer lying;
  lying.Block(a, 1, 0x10000000).Block(b, 1, 1);
  EXPECT_EQ(table.FindTickRecord(lying.Head(), lying.Size(), &a), -1);
  EXPECT_EQ(table.FindTickRecord(lying.Head(), lying.Size(), &b), -1);
}

TEST_F(QuoteTableTest, ColumnsInsertedByIdByCopyAndByRecord) {
  CKqGridTable table;
  Build(table, {10058, 10047, 10049, 10050});
  table.InsertColumnAt(2, 10057);
  EXPECT_EQ(Ids(table), (std::vector<WORD>{10058, 10047, 10057, 10049, 10050}));
  table.InsertColumnAt(0, 10049);  // an existing column of the id moves
  EXPECT_EQ(Ids(table), (std::vector<WORD>{10049, 10058, 10047, 10057, 10050}));
  EXPECT_EQ(table.FindColumnIndex(10049), 0);
  EXPECT_EQ(table.FindColumnIndex(10050), 4);

  // The grid's copy of a column gets a record of its own with the same id.
  CKqGridTable copy;
  Build(copy, {10058, 10047, 10049});
  ASSERT_EQ(copy.InsertColumnCopy(2, 1), 1);
  EXPECT_EQ(Ids(copy), (std::vector<WORD>{10058, 10049, 10047, 10049}));
  EXPECT_NE(copy.m_ayColumn[1], copy.m_ayColumn[3]);

  // A record shown in the grid: the heading takes it, at the grid's default width.
  jwTableColume record(10057);
  EXPECT_EQ(copy.InsertGridColumn(&record, copy.GetColumnCount(), FALSE, 0, nullptr), -1);
  const int cols = copy.GetColumnCount();
  EXPECT_EQ(copy.InsertGridColumn(&record, -1, FALSE, 0, nullptr), cols);
  EXPECT_EQ(copy.GetColumnCount(), cols + 1);
  EXPECT_STREQ(copy.GetCell(0, cols)->szText, "涨幅%");
  EXPECT_EQ(copy.GetCell(0, cols)->lParam, reinterpret_cast<LPARAM>(&record));
  EXPECT_EQ(copy.GetColumnWidth(cols), copy.m_nDefColWidth);
  table.DestroyWindow();
  copy.DestroyWindow();
}

TEST_F(QuoteTableTest, AColumnIsSizedByCharactersByIdOrIndex) {
  CKqGridTable table;
  Build(table, {10058, 10047, 10049});
  const int width = table.GetCharCountExtent(1, 2, nullptr, 10).cx;
  EXPECT_EQ(table.AutoSizeColumn(10049, 10, 3, FALSE), 1);
  EXPECT_EQ(table.GetColumnWidth(2), width + 3);
  EXPECT_EQ(table.AutoSizeColumn(10057, 10, 3, FALSE), -2);
  EXPECT_EQ(table.AutoSizeColumn(7, 10, 3, TRUE), 0);
  EXPECT_EQ(table.AutoSizeColumn(1, 4, 0, TRUE), 1);
  EXPECT_EQ(table.GetColumnWidth(1), table.GetCharCountExtent(1, 1, nullptr, 4).cx);
  table.DestroyWindow();
}

TEST_F(QuoteTableTest, LoadedRecordsAreLaidOutByTheTableOrAnnounced) {
  LaidOut table;
  EXPECT_EQ(table.AfterRecordsLoaded(), 0);
  EXPECT_EQ(table.loaded, 1);
  table.answer = 7;
  EXPECT_EQ(table.AfterRecordsLoaded(), 7);
  EXPECT_EQ(table.loaded, 1);

  CKqGridTable plain;
  Build(plain, {10058, 10047, 10049});
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000", "浦发银行");
  Fill(plain, stocks);
  ASSERT_EQ(plain.GetRowCount(), 2);
  EXPECT_TRUE(plain.SetPage(nullptr, 0));
  EXPECT_EQ(plain.GetRowCount(), 1);
  EXPECT_EQ(CKqGridTable::GetMainFrameWindow(&plain), nullptr);
  char text[CPublicData::kLongToStringMax];
  CKqGridTable::FormatUnsignedText(0xFFFFFFFFu, 0, 100, 2, text, 0);
  EXPECT_STREQ(text, "+42949672.95");
  CKqGridTable::FormatLongText(-150, 0, 100, 2, text, 0);
  EXPECT_STREQ(text, "--1.50");
  plain.DestroyWindow();
}

TEST_F(QuoteTableTest, ATableMovesIntoItsViewsRegionInsideTheMargins) {
  CKqGridTable table;
  Build(table, {10058, 10047});
  RegionView view;
  table.MoveToViewRect(&view, 2, 3, 4, 5);
  CRect rc;
  table.GetWindowRect(&rc);
  CWnd::FromHandle(parent_)->ScreenToClient(&rc);
  EXPECT_EQ(rc, CRect(13, 24, 306, 215));
  table.DestroyWindow();
}
