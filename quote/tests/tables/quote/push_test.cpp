// Live pushes: only the cells whose text changes are written and repainted at once, in the
// highlight pair, with the row's fixed cells; the refresh timer clears the marks when the
// table's frame is in front; a server-sorted page sorts again and keeps its focus mark.
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "PublicData.h"
#include "quote_table_support.h"

using quotetest::Answer;
using quotetest::Deliver;
using quotetest::QuoteTableTest;
using quotetest::Record;
using quotetest::Stock;

namespace {

// Records which cells were painted one by one, and with which colour pair.
class RecordingTable : public CKqGridTable {
 public:
  // One painted cell. The set needs an ordering, and equality is derived from it so that both
  // compare the same three fields.
  struct Paint {
    int row, col;
    bool highlighted;
    bool operator<(const Paint& o) const { return std::tie(row, col, highlighted) < std::tie(o.row, o.col, o.highlighted); }
    bool operator==(const Paint& o) const { return !(*this < o) && !(o < *this); }
  };
  BOOL DrawCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                UINT* pFormat, CFont* pFont, CFont* pFloatFont, GridColorPair* pColors) override {
    // A colour pair handed to the cell is what counts as highlighted here. The base class still
    // does the painting, so recording does not alter what appears in the window.
    if (recording) paints.insert({nRow, nCol, pColors != nullptr});
    return CKqGridTable::DrawCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont, pColors);
  }
  BOOL DrawFixedCell(CDC* pDC, int nRow, int nCol, CRect rect, BOOL bErase, UINT nMode, jwTableColume* pColumn,
                     UINT* pFormat, CFont* pFont, CFont* pFloatFont) override {
    if (recording) paints.insert({nRow, nCol, false});
    return CKqGridTable::DrawFixedCell(pDC, nRow, nCol, rect, bErase, nMode, pColumn, pFormat, pFont, pFloatFont);
  }
  bool recording = false;
  // Painting a cell twice in the same way leaves one entry, while painting it both plain and
  // highlighted leaves two.
  std::set<Paint> paints;
};

class PushTest : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    for (int i = 0; i < 5; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "6%05d", i);
      stocks_.emplace_back((short)0x1101, code, "股票", 1000);
    }
    Build(table_, {10058, 10047, 10048, 10049, 10053, 10054});
    Fill(table_, stocks_);
    // The lambda reads the member at each call, so a test can bring the frame to the front halfway
    // through by setting the flag.
    TableServices().isOwnFrameActive = [this](CKqGridTable*) { return frontmost_; };
    // Messages left over from creating and filling the table are handled here, so their paints
    // cannot be recorded during a test.
    kr::test::PumpPending();
  }
  void TearDown() override {
    // The window goes first, because the base teardown resets the table services that the table
    // calls.
    table_.DestroyWindow();
    QuoteTableTest::TearDown();
  }
  Record Quote(const StockUserInfo& s, int open, int last, int high, int low) {
    Record r(s.m_stockCode, 112);
    // In the 112-byte market part the open lies at 0, the high at 4, the low at 8 and the last
    // price at 12, hence the order of the calls differs from the order in the record.
    r.I32(0, open).I32(12, last).I32(4, high).I32(8, low);
    return r;
  }

  // Fill hands the table pointers to these elements, so the vector must not grow afterwards. It is
  // declared before the table and therefore outlives it.
  std::vector<Stock> stocks_;
  RecordingTable table_;
  bool frontmost_ = false;
};

}  // namespace

// The first push sets a baseline of cell texts and the second differs from it in three prices:
// last 1010 to 1015, high 1020 to 1030 and low 990 to 980.
TEST_F(PushTest, APushRepaintsTheChangedCellsInTheHighlightAndTheRowsFixedCells) {
  const Record first = Quote(stocks_[1], 1000, 1010, 1020, 990);
  auto a = Answer(0x0A01, 0, 0, 1, true, {&first});
  Deliver(table_, a);

  // Open stays; last, high and low change.
  const Record second = Quote(stocks_[1], 1000, 1015, 1030, 980);
  auto b = Answer(0x0A01, 0, 0, 1, true, {&second});
  // Recording starts only now, so the cells painted for the baseline push stay out of the set.
  table_.recording = true;
  Deliver(table_, b);
  using P = RecordingTable::Paint;
  const int last = table_.FindColumnIndex(10049), high = table_.FindColumnIndex(10053),
            low = table_.FindColumnIndex(10054);
  // Row 2 is the second stock, below the heading row. Columns 0 and 1 are the fixed cells and are
  // painted plain; the open's column must be missing because its text is still the same.
  EXPECT_EQ(table_.paints, (std::set<P>{{2, 0, false}, {2, 1, false}, {2, last, true}, {2, high, true},
                                        {2, low, true}}));

  // The same push again paints nothing.
  table_.paints.clear();
  Deliver(table_, b);
  EXPECT_TRUE(table_.paints.empty());
}

// The timer runs on the manual clock. A tick that finds the frame behind another leaves the timer
// running, and the next tick, a full 2000 ms later, clears the marks if the frame has come
// forward.
TEST_F(PushTest, TheMarksGoAfterTwoSecondsOnlyWhileTheTablesFrameIsInFront) {
  const Record q = Quote(stocks_[0], 1000, 1010, 1020, 990);
  auto a = Answer(0x0A01, 0, 0, 1, true, {&q});
  Deliver(table_, a);
  ASSERT_NE(table_.m_nRefreshTimer, 0u);
  Advance(2000);
  EXPECT_NE(table_.m_nRefreshTimer, 0u);  // another page is in front: the marks stay
  frontmost_ = true;
  // Checking at 1999 ms and again one millisecond later pins the second tick to exactly 4000 ms
  // after the push.
  Advance(1999);
  EXPECT_NE(table_.m_nRefreshTimer, 0u);
  Advance(1);
  EXPECT_EQ(table_.m_nRefreshTimer, 0u);
}

TEST_F(PushTest, AServerSortedPageSortsAgainAndKeepsItsFocusMark) {
  table_.m_nPagingMode = 1;
  table_.RebuildPages((int)table_.m_ayStock.GetSize(), -1, 0);
  const int last = table_.FindColumnIndex(10049);
  table_.m_nSortColumn = last;
  table_.m_bSortAscending = 0;
  std::vector<Record> quotes;
  // Last prices rise by ten per stock, from 1000 for 600000 to 1040 for 600004, so the stock that
  // jumps to 1500 passes them all.
  for (int i = 0; i < 5; ++i) quotes.push_back(Quote(stocks_[i], 1000, 1000 + 10 * i, 1100, 900));
  auto all = Answer(0x0A01, 0, 0, 5, true, {&quotes[0], &quotes[1], &quotes[2], &quotes[3], &quotes[4]});
  Deliver(table_, all);
  // The focus goes to the first data row and the first column that is not fixed. It is compared by
  // cell, not by stock.
  table_.SetFocusCell(table_.m_nFixedRows + 1, table_.GetFixedColumnCount());
  const CCellID focus = table_.GetFocusCell();

  // The first stock jumps above every other one.
  const Record jump = Quote(stocks_[0], 1000, 1500, 1500, 900);
  auto b = Answer(0x0A01, 0, 0, 1, true, {&jump});
  Deliver(table_, b);
  std::vector<std::string> order;
  for (int r = 1; r <= 5; ++r) order.emplace_back((LPCTSTR)table_.GetRowStock(r)->GetCode());
  // Either end of the list is accepted: the test asks that the jump moved 600000 to an extreme,
  // without fixing which way the sort runs.
  const bool descending = order.front() == "600000";
  EXPECT_TRUE(descending || order.back() == "600000") << order.front() << " " << order.back();
  // The mark stays on the focus row, whichever stock the sort put there.
  EXPECT_EQ(table_.GetFocusCell(), focus);
}

TEST_F(PushTest, TheRowsFixedCellsRepaintedByAPushLookAsTheWholeTableDrewThem) {
  const Record first = Quote(stocks_[1], 1000, 1010, 1020, 990);
  auto a = Answer(0x0A01, 0, 0, 1, true, {&first});
  Deliver(table_, a);
  // The table must be drawn in full before its pixels are read, otherwise the baseline would not
  // show a whole-table paint.
  table_.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  kr::test::PumpPending();
  ASSERT_GE(table_.GetFixedColumnCount(), 2);
  // Reads each pixel of the fixed cells in row 2, column by column and always in the same order,
  // so two results can be compared index by index.
  auto fixedCells = [&] {
    std::vector<COLORREF> out;
    CClientDC dc(&table_);
    for (int c = 0; c < table_.GetFixedColumnCount(); ++c) {
      CRect rc;
      EXPECT_TRUE(table_.GetCellRect(2, c, &rc));
      for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) out.push_back(dc.GetPixel(x, y));
    }
    return out;
  };
  const std::vector<COLORREF> whole = fixedCells();
  const Record second = Quote(stocks_[1], 1000, 1015, 1030, 980);
  auto b = Answer(0x0A01, 0, 0, 1, true, {&second});
  Deliver(table_, b);
  const std::vector<COLORREF> repainted = fixedCells();
  ASSERT_EQ(repainted.size(), whole.size());
  int differing = 0;
  // Differences are summed first, which gives one failure with a count instead of one per pixel.
  for (size_t i = 0; i < whole.size(); ++i) differing += repainted[i] != whole[i];
  EXPECT_EQ(differing, 0) << "the code and name keep their font, colour and place";
}
