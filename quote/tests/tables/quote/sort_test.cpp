// Sorting the quote table: heading clicks put the sort into the next request, Escape's
// CancelSort asks once in the list's own order, and the columns that never sort.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "quote_table_support.h"

using quotetest::NoStocksHost;
using quotetest::QuoteTableTest;
using quotetest::Stock;
namespace ti = kr::ui::testinput;

namespace {

// A table with three stocks on a sortable market page, whose outgoing requests are caught in sent_
// instead of reaching a server.
class SortTest : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    // The codes are out of order on purpose, so that a return to code order shows in the rows.
    const char* codes[] = {"600003", "600001", "600002"};
    for (const char* c : codes) stocks_.emplace_back((short)0x1101, c, "股票");
    Build(table_, {10073, 10075, 10058, 10047, 10057, 10076});
    Fill(table_, stocks_);
    PageViewInfo page;
    page.m_nOptions = CKqGridTable::kSourceMarket;
    page.m_nMarket = 0x1101;
    table_.SetPageInfo(&page);
    table_.m_nPagingMode = 1;
    table_.RebuildPages((int)table_.m_ayStock.GetSize(), -1, 0);
    TableServices().activeHostFrame = [this](CKqGridTable*) -> CKqBaseMainFrame* { return &host_; };
    TableServices().sendCompData = [this](int, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                                          QuoteTableServices::StockList&, int) {
      for (INT_PTR i = 0; i < requests.GetSize(); ++i) {
        // The sender takes over the buffers: each request is copied by its own length, then freed
        // here with delete[].
        sent_.emplace_back(requests[i], requests[i] + lengths[i]);
        delete[] requests[i];
      }
      return 1;
    };
  }
  void TearDown() override {
    // The window goes first, while what the base fixture set up still stands: the reverse of
    // SetUp.
    table_.DestroyWindow();
    QuoteTableTest::TearDown();
  }
  void ClickHeading(WORD id) {
    CRect rc;
    // A failed ASSERT leaves just this helper, not the test that called it.
    ASSERT_TRUE(table_.GetCellRect(0, table_.FindColumnIndex(id), &rc));
    Advance(1000);  // no double click
    ti::Click(ti::ClientPoint(table_.GetSafeHwnd(), rc.CenterPoint().x, rc.CenterPoint().y));
    kr::test::PumpPending();
  }
  std::string Code(int row) { return (LPCTSTR)table_.GetRowStock(row)->GetCode(); }

  std::vector<Stock> stocks_;
  CKqGridTable table_;
  NoStocksHost host_;
  std::vector<std::vector<char>> sent_;
};

uint16_t Type(const std::vector<char>& r) {
  uint16_t t;
  std::memcpy(&t, r.data(), 2);
  return t;
}

}  // namespace

TEST_F(SortTest, TwoHeadingClicksSendTheNextRequestSortedDescending) {
  ClickHeading(10057);
  ClickHeading(10057);
  ASSERT_EQ(table_.GetSortColumn(), table_.FindColumnIndex(10057));
  // The two clicks sent nothing themselves; the sort travels with this request, so sent_ holds
  // exactly one.
  table_.RequestDataOnly(0, 0, FALSE);
  ASSERT_EQ(sent_.size(), 1u);
  // A sorted request has type 0x0203 where the unsorted ones below have 0x0201. Byte 26 is 1 after
  // the second click, and the four bytes from 28 hold the id of the sort column.
  EXPECT_EQ(Type(sent_[0]), 0x0203);
  EXPECT_EQ(sent_[0][26], 1);
  int32_t id;
  std::memcpy(&id, sent_[0].data() + 28, 4);
  EXPECT_EQ(id, 10057);
}

TEST_F(SortTest, CancelSortAsksOnceInTheListsCodeOrder) {
  ClickHeading(10057);
  // Cancelling clears the sort column, sends one unsorted request and puts the rows in code order,
  // not back in the order of Fill, which began with 600003.
  EXPECT_TRUE(table_.CancelSort());
  EXPECT_EQ(table_.GetSortColumn(), -1);
  ASSERT_EQ(sent_.size(), 1u);
  EXPECT_EQ(Type(sent_[0]), 0x0201);
  EXPECT_EQ(Code(1), "600001");
  EXPECT_EQ(Code(2), "600002");
  EXPECT_EQ(Code(3), "600003");
  // With no sort left to cancel the call returns FALSE and sends nothing, so repeating it costs no
  // traffic.
  EXPECT_FALSE(table_.CancelSort());
  EXPECT_EQ(sent_.size(), 1u);
}

TEST_F(SortTest, SequenceArrowAndUnsortedSourcesNeverSort) {
  EXPECT_FALSE(table_.CanSortColumn(0, table_.FindColumnIndex(10073)));
  EXPECT_FALSE(table_.CanSortColumn(0, table_.FindColumnIndex(10075)));
  EXPECT_FALSE(table_.CanSortColumn(0, table_.FindColumnIndex(10076)));
  EXPECT_TRUE(table_.CanSortColumn(0, table_.FindColumnIndex(10057)));
  // A page whose sort kind is no market group the server sorts.
  PageViewInfo page;
  page.m_nOptions = CKqGridTable::kSourceMarket;
  page.m_nMarket = 0x0101;
  // The answer depends on the page as well as the column: 10057 could be sorted a moment ago and
  // is refused under market 0x0101.
  table_.SetPageInfo(&page);
  EXPECT_FALSE(table_.CanSortColumn(0, table_.FindColumnIndex(10057)));

  // SetSortState does not ask CanSortColumn: it takes 10057 although that was just refused, and
  // sends no request. 10057 is the first column behind the fixed ones, so its index equals the
  // fixed count.
  table_.SetSortState(10057, TRUE);
  EXPECT_EQ(table_.GetSortColumn(), table_.GetFixedColumnCount());
  EXPECT_EQ(table_.GetSortColumnID(), 10057);
  EXPECT_TRUE(sent_.empty());
}

TEST_F(SortTest, AUserRequestMessageAsksForTheTablesData) {
  // SendMessage returns after the handler has run, so the request is already in sent_ without
  // pumping.
  table_.SendMessage(WM_USER + 100, 0, 0);
  ASSERT_GE(sent_.size(), 1u);
  EXPECT_EQ(Type(sent_[0]), 0x0201);
  // wParam 1 is a page refresh, which this class leaves to derived tables.
  sent_.clear();
  table_.SendMessage(WM_USER + 100, 1, 0);
  EXPECT_TRUE(sent_.empty());
}
