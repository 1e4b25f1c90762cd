// The market formatters as a table of (market, column, record) -> cell text, and the cells
// they must leave alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "PublicData.h"
#include "quote_table_support.h"
#include "tables/grid/GridPaintParts.h"

using quotetest::QuoteTableTest;
using quotetest::Record;
using quotetest::Stock;

namespace {

constexpr short kStock = 0x1101;    // an A share
constexpr short kIndex = 0x1100;    // exchange set, kind 0
constexpr short kHK = 0x2101;
constexpr short kFutures = 0x4101;
constexpr short kFinancialFutures = 0x5101;
// 0x8100 is 33024, more than a short holds, so the cast wraps it to -32512. Widened to int it is
// sign-extended, and masking with 0xF000 still gives 0x8000.
constexpr short kForex = (short)0x8100;

// Picks the byte size of a record's part from the top four bits of the type. The whole type is
// compared only inside 0x1000, so 0x1100 gives 80 while 0x1101 gives 112. Forex (0x8000) matches
// no case and falls through to 24.
int PartSize(short type) {
  switch (type & 0xF000) {
    case 0x2000: return 108;
    case 0x4000:
    case 0x5000: return 96;
    case 0x1000: return type == kIndex ? 80 : 112;
  }
  return 24;
}

// One row of the table: the inputs of a FormatQuoteRow call and the text one cell must hold
// afterwards. The first character of an expected text is usually a marker, '+', '-' or a space,
// for above, below or equal to the comparison price. It stands apart from the number's own sign,
// so a fall of 1.23 reads "--1.23".
struct Case {
  const char* what;
  short type;
  WORD column;
  // Raw integer prices are divided by this: 1010 with a unit of 100 and two decimals is shown as
  // 10.10.
  long unit;
  int decimals;
  // The comparison price in raw units, handed to the formatter apart from the stock's own previous
  // close. For commodity futures the settlement in the record takes its place.
  long ref;
  int prevClose;
  unsigned fiveDay;
  // Writes the fields at their byte offsets in the part. Offsets depend on the market: 12 is the
  // last price in these cases, but the amount sits at 20 for a stock and at 52 for futures.
  std::function<void(Record&)> fill;
  const char* expected;  // null: the cell keeps "old"
};

}  // namespace

TEST_F(QuoteTableTest, FormattersWriteEachMarketsColumnsFromTheRecord) {
  // Declared before the table because the cases keep E.c_str(). The pointers stay good only while
  // this string lives unchanged.
  const std::string E = (LPCTSTR)CPublicData::ZetGetszEmptyText();
  // Some expected texts worked out: the amount 3e9 is above the signed 32-bit limit of 2147483647
  // and is shown in ten thousands, 300000.00. The forex price 61234 / 10000 is 6.1234, whose
  // reciprocal is 0.1633. Volume 12345 in lots of 100 is cut to 123. Orders of 300 against 100
  // give 200 / 400 = 50.00 percent. Hong Kong bid levels go down from 2100 in steps of 25, so
  // level 4 is 2025, below the reference 2050 and marked '-'. Commodity futures at 2950 are marked
  // against the settlement 3000, not the 2900 passed in.
  const Case cases[] = {
      {"amount past 32 bits", kStock, 10067, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(12, 1000).F32(20, 3e9f); },
       "+300000.00"},
      {"forex reciprocal", kForex, 10077, 10000, 4, 0, 0, 0, [](Record& r) { r.I32(12, 61234); }, "+0.1633"},
      {"reciprocal with a unit of 100000", kStock, 10077, 100000, 5, 100000, 0, 0,
       [](Record& r) { r.I32(12, 100000); }, " 1.00000"},
      {"reciprocal past 32 bits", kStock, 10077, 100000, 5, 100000, 0, 0, [](Record& r) { r.I32(12, 1); }, E.c_str()},
      {"fall of 1.23", kStock, 10050, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(12, 877); }, "--1.23"},
      {"fall in percent", kStock, 10057, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(12, 877); }, "-12.30"},
      {"no change", kStock, 10050, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(12, 1000); }, E.c_str()},
      {"last at the reference", kStock, 10049, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(12, 1000); }, " 10.00"},
      {"direction when equal", kStock, 10076, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(12, 1000); }, " "},
      {"direction up", kStock, 10076, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(12, 1001); }, "+"},
      {"order difference under a lot", kStock, 10072, 100, 2, 1000, 1000, 0,
       [](Record& r) { r.I32(28, 150).I32(68, 100); }, E.c_str()},
      {"order difference of two lots", kStock, 10072, 100, 2, 1000, 1000, 0,
       [](Record& r) { r.I32(28, 300).I32(68, 100); }, "+2"},
      {"order imbalance", kStock, 10071, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(28, 300).I32(68, 100); },
       "+50.00"},
      {"volume in lots", kStock, 10051, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(16, 12345).I32(104, 0); },
       "+123"},
      {"volume ratio without a five-day average", kStock, 10060, 100, 2, 1000, 1000, 0,
       [](Record& r) { r.I32(16, 5000); }, nullptr},
      {"index open", kIndex, 10048, 100, 2, 1000, 1000, 0, [](Record& r) { r.I32(0, 1010); }, "+10.10"},
      {"index leaves the futures open to the stock id", kIndex, 10154, 100, 2, 1000, 1000, 0,
       [](Record& r) { r.I32(0, 1010); }, nullptr},
      {"futures fill both opens", kFutures, 10154, 1, 0, 2900, 2900, 0, [](Record& r) { r.I32(0, 3010); }, "+3010"},
      {"commodity futures compare with the settlement", kFutures, 10049, 1, 0, 2900, 2900, 0,
       [](Record& r) { r.I32(12, 2950).I32(40, 3000); }, "-2950"},
      {"commodity futures' previous close is the settlement", kFutures, 10059, 1, 0, 2900, 2900, 0,
       [](Record& r) { r.I32(12, 2950).I32(40, 3000); }, " 3000"},
      {"financial futures compare with the close", kFinancialFutures, 10049, 1, 0, 2900, 2900, 0,
       [](Record& r) { r.I32(12, 2950).I32(40, 3000); }, "+2950"},
      {"futures change from the settlement", kFutures, 10050, 1, 0, 2900, 2900, 0,
       [](Record& r) { r.I32(12, 2950).I32(40, 3000); }, "--50"},
      {"historical high has no field yet", kFutures, 10186, 1, 0, 2900, 2900, 0,
       [](Record& r) { r.I32(12, 2950).F32(52, 123456.0f); }, E.c_str()},
      {"futures amount at 52", kFutures, 10067, 1, 0, 2900, 2900, 0,
       [](Record& r) { r.I32(12, 2950).F32(52, 123456.7f); }, "+123456"},
      {"price in HKD without a rate", kFutures, 11847, 1, 0, 2900, 2900, 0, [](Record& r) { r.I32(12, 2950); },
       "+2950"},
      {"HK bid level 1", kHK, 10102, 1000, 3, 2050, 2050, 0, [](Record& r) { r.I32(24, 2100).I32(28, 2110); },
       "+2.100"},
      {"HK bid level 2", kHK, 10104, 1000, 3, 2050, 2050, 0, [](Record& r) { r.I32(24, 2100).I32(28, 2110); },
       "+2.075"},
      {"HK bid level 3", kHK, 10106, 1000, 3, 2050, 2050, 0, [](Record& r) { r.I32(24, 2100).I32(28, 2110); },
       " 2.050"},
      {"HK bid level 4", kHK, 10108, 1000, 3, 2050, 2050, 0, [](Record& r) { r.I32(24, 2100).I32(28, 2110); },
       "-2.025"},
      {"HK bid level 5", kHK, 10110, 1000, 3, 2050, 2050, 0, [](Record& r) { r.I32(24, 2100).I32(28, 2110); },
       "-2.000"},
      {"HK ask level 2", kHK, 10114, 1000, 3, 2050, 2050, 0, [](Record& r) { r.I32(24, 2100).I32(28, 2110); },
       "+2.135"},
      {"HK volume in shares", kHK, 10051, 1000, 3, 2050, 2050, 0, [](Record& r) { r.I32(16, 12345).I32(104, 500); },
       "+12345"},
      {"forex change needs a reference", kForex, 10050, 10000, 4, 0, 0, 0, [](Record& r) { r.I32(12, 61234); },
       E.c_str()},
      {"forex has no volume", kForex, 10051, 10000, 4, 61000, 61000, 0, [](Record& r) { r.I32(12, 61234); },
       E.c_str()},
  };
  // Each case gets a fresh table, stock and record, so no text or field carries over from the case
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CKqGridTable table;
    // The id's neighbours in the pairs of the index formatter are shown too.
    Build(table, {10047, c.column, 10048, 10154});
    // Row 0 is the heading, which leaves row 1 as the only data row.
    table.SetRowCount(2);
    // The position is looked up by id because the table also shows the neighbouring columns. A
    // missing column ends the whole test here, before -1 can be used as an index.
    const int col = table.FindColumnIndex(c.column);
    ASSERT_GE(col, 0);
    // A seed text tells a cell the formatter left alone from one it overwrote with the empty text.
    table.SetItemText(1, col, "old");
    Stock stock(c.type, "000001", "s", c.prevClose, c.fiveDay);
    Record record(stock.m_stockCode, PartSize(c.type));
    c.fill(record);
    table.FormatQuoteRow(1, &stock, c.unit, c.decimals, c.ref, record.Part(), record.OtherData(), nullptr,
                         CELL_OPTIONS_ANSWER);
    // A null expectation means untouched: a volume ratio with a five-day average of 0 must leave
    // "old", while a change without a reference must write the empty text.
    EXPECT_STREQ(table.GetItemText(1, col), c.expected ? c.expected : "old");
    table.DestroyWindow();
  }
}

// What a trader reads in the change columns: 涨跌 drops its marker and shows the number's own
// sign beside its arrow; 涨幅% keeps the marker as the sign, which must show once, and the
// cell must read as the signed figure for the grid's numeric sort.
TEST_F(QuoteTableTest, ChangeColumnsShowOneSignOnScreen) {
  using kq::grid::Tone;
  const std::string E = (LPCTSTR)CPublicData::ZetGetszEmptyText();
  // Pairs a last price with what one column must draw. The previous close is 1000 throughout, so
  // 964 is a change of -36: -0.36 in price and -3.60 in percent.
  struct Row {
    const char* what;
    int last;
    WORD column;
    const char* shown;
    Tone tone;
    // Compared for the percent column only. The value 0 in the falling 10050 row is not checked; a
    // text like "--0.36" gives atof no number to read.
    double sorted;
  };
  const Row rows[] = {
      {"fall", 964, 10057, "-3.60", Tone::kFall, -3.60},
      {"rise", 1036, 10057, "+3.60", Tone::kRise, 3.60},
      {"unchanged", 1000, 10057, E.c_str(), Tone::kFlat, 0},
      {"fall", 964, 10050, "-0.36", Tone::kFall, 0},
      {"rise", 1036, 10050, "0.36", Tone::kRise, 0.36},
  };
  // One table serves all the rows. Each pass formats row 1 again, so the texts of the previous
  // pass are replaced before they are read.
  CKqGridTable table;
  Build(table, {10047, 10050, 10057});
  table.SetRowCount(2);
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.what << " in " << r.column);
    Stock stock(kStock, "600000", "s", 1000);
    Record record(stock.m_stockCode, 112);
    record.I32(12, r.last);
    table.FormatQuoteRow(1, &stock, 100, 2, 1000, record.Part(), record.OtherData(), nullptr, CELL_OPTIONS_ANSWER);
    const int col = table.FindColumnIndex(r.column);
    const CString text = table.GetItemText(1, col);
    // The column's flags have to go in with the text: "+3.60" keeps its marker in 10057, while a
    // rise in 10050 is drawn without one, and the text alone can't tell these apart.
    const kq::grid::TextLook look = kq::grid::BodyTextLook(text, table.m_ayColumn[col]->GetColFlags());
    EXPECT_EQ(std::string(look.text), std::string(r.shown));
    EXPECT_EQ(look.tone, r.tone);
    // The raw cell text is parsed here, not the drawn one, because the sort works on the cell.
    if (r.column == 10057) { EXPECT_DOUBLE_EQ(std::atof(text), r.sorted); }
  }
  table.DestroyWindow();
}

TEST_F(QuoteTableTest, SettersWriteOnlyChangedTextsAndWidenTheColumn) {
  CKqGridTable table;
  Build(table, {10047, 10049, 10050});
  table.SetRowCount(3);
  const int col = table.FindColumnIndex(10049);
  // Building the table may already have written cells, so the counter is compared with this
  // starting value and not with zero.
  const int before = table.GetCellWriteCount();
  // 1234 / 100 gives 12.34, and 1234 is above the reference 1000, hence the '+'. The column is
  // named by id here and by position further down, as the flag says.
  EXPECT_EQ(table.SetCellPrice(1, 10049, 1234, 1000, 100, 2, CELL_BY_ID | CELL_MEASURE, nullptr), 1);
  EXPECT_STREQ(table.GetItemText(1, col), "+12.34");
  EXPECT_EQ(table.GetCellWriteCount(), before + 1);
  // The same text again is no write.
  EXPECT_EQ(table.SetCellPrice(1, col, 1234, 1000, 100, 2, CELL_BY_INDEX, nullptr), 1);
  // The setter still returned 1, so its result doesn't tell whether a write took place; only the
  // counter does.
  EXPECT_EQ(table.GetCellWriteCount(), before + 1);
  // "+12.34" has six characters, so the measured width must leave room for at least one more.
  EXPECT_GE(table.m_ayColumn[col]->m_nFitWidth, 7);

  // Out of range, and a table without columns.
  EXPECT_EQ(table.SetCellPrice(1, 99, 1, 0, 1, 0, CELL_BY_INDEX, nullptr), 0);
  EXPECT_EQ(table.SetCellPrice(1, 10123, 1, 0, 1, 0, CELL_BY_ID, nullptr), 0);  // not shown
  // The text setter reports a bad column as -1, where the price setter gives 0. Its 0 is a
  // success, as the heading row below shows.
  EXPECT_EQ(table.SetCellText(1, 99, "x", CELL_BY_INDEX, nullptr), -1);
  EXPECT_EQ(table.SetCellText(2, col, "text", CELL_BY_INDEX, nullptr), 2);
  // A heading written by text renames the column too.
  EXPECT_EQ(table.SetCellText(0, col, "新价", CELL_BY_INDEX, nullptr), 0);
  EXPECT_STREQ(table.m_ayColumn[col]->m_strText, "新价");
  table.SetVirtualMode(TRUE);
  // In virtual mode the setter refuses the cell with -1, although row and column are valid.
  EXPECT_EQ(table.SetCellPrice(1, col, 999, 1000, 100, 2, CELL_BY_INDEX, nullptr), -1);
  table.SetVirtualMode(FALSE);
  table.DestroyWindow();

  // Never built, so it has neither columns nor a window; both kinds of setter must answer -1.
  CKqGridTable empty;
  EXPECT_EQ(empty.SetCellVolume(1, 0, 5, 0, 1, 0, CELL_BY_INDEX, nullptr), -1);
  EXPECT_EQ(empty.SetCellText(1, 0, "x", CELL_BY_INDEX, nullptr), -1);
}
