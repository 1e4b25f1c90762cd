// What every detail table shares: the block count by the frame, the instrument bound once,
// the page limit of a fill, a heading click that sorts and toggles, Escape that undoes a
// sort, and the tables made by their run-time class names.
#include <gtest/gtest.h>

#include "detail_test_support.h"
#include "tables/detail/GridTrendDetail.h"

using namespace detailtest;

namespace {

// Covers what the detail tables have in common, using the trend table as the example. Block counts
// are checked as a plain function of its arguments, without a window. The window tests open a
// table on a page, call RequestData and only then deliver an answer, because the answer's head
// repeats the table's last request index and key. The last test makes tables from class names
// alone.
TEST(DetailBlocks, OneBlockOutsideAFrameAndInSplitPagesOfOtherKinds) {
  struct Case {
    int blocks;
    bool frame;
    int page, kind;
    bool option;
    int want;
  };
  // Without a frame the count falls to 1 whatever was asked. On page 26043, kind 21 without the
  // option also falls to 1, while kind 5, or kind 0 with the option, keeps all 3.
  const Case cases[] = {
      {2, false, 0, 0, true, 1},     {2, true, 0, 0, false, 2},      {1, true, 0, 0, true, 1},
      {3, true, 26043, 5, false, 3}, {3, true, 26043, 21, false, 1}, {3, true, 26043, 0, true, 3},
      {2, true, 26044, 0, false, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CGridTableDetailBase::ChooseColumnBlocks(c.blocks, c.frame, c.page, c.kind, c.option), c.want)
        << c.blocks << " " << c.frame << " " << c.page << " " << c.kind << " " << c.option;
}

class DetailBase : public DetailTest {
 protected:
  // Spreads ten ticks over each minute, five seconds apart, with a running total as volume. Tick
  // 37 falls in minute 3 at second 35, with price 10000 + 37 % 7 = 10002 and volume 3800.
  void Answer(CGridTrendDetail& table, int n) {
    Bytes a = AnswerTo(table, 0x0601, Code(0x1101, "600000"));
    a.Put<int32_t>(n);
    for (int i = 0; i < n; ++i) a.Put(Tick((int16_t)(i / 10), 10000 + i % 7, 100u * (uint32_t)(i + 1), 0, 0, (int8_t)(i % 10 * 5)));
    quotetest::Deliver(table, a.b);
  }
};

TEST_F(DetailBase, TheInstrumentBindsOnceAndOnlyWhenFound) {
  CGridTrendDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x61, 0x1101, "600000")));
  ASSERT_NE(table.GetCurrentStock(), nullptr);
  const PageViewInfo other = Page(0x61, 0x1100, "1A0001");
  table.SetPageInfo(&other);
  EXPECT_EQ(table.GetCurrentStock()->m_stockCode.GetCode(), "600000") << "a second page keeps the first instrument";

  CGridTrendDetail unknown;
  ASSERT_NO_FATAL_FAILURE(Open(unknown, Page(0x61, 0x1101, "999999")));
  EXPECT_EQ(unknown.GetCurrentStock(), nullptr) << "no stand-in record for an unknown code";
  // With no instrument bound, a request must send nothing.
  unknown.RequestData(0, 0, 0, 0);
  EXPECT_TRUE(sent.empty());
}

TEST_F(DetailBase, APageFillsNoMoreRowsThanItsBlocksHoldAndSortingToggles) {
  CGridTrendDetail table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x61, 0x1101, "600000")));
  table.RequestData(0, 0, 0, 0);
  Answer(table, 100);
  ASSERT_EQ(table.GetTickCount(), 100);
  ASSERT_GT(table.m_nPageCount, 1);
  EXPECT_EQ(table.m_nCurPage, table.m_nPageCount - 1) << "the newest page shows first";
  const int limit = table.m_nColumnBlocks * table.m_nRowsPerBlock;
  // Row 0 is the heading, so it is taken off before comparing with the limit.
  EXPECT_LE(table.GetRowCount() - 1, limit);
  // The last row must hold a price, so the grid has no blank rows at its end.
  EXPECT_FALSE(Text(table, table.GetRowCount() - 1, 11001).empty());

  const int priceCol = table.FindColumnIndex(11001);
  ASSERT_GE(priceCol, 0);
  table.OnHeadingClick(CCellID(0, priceCol));
  EXPECT_EQ(table.m_nSortColumn, priceCol);
  EXPECT_TRUE(table.m_bSortAscending);
  table.OnHeadingClick(CCellID(0, priceCol));
  EXPECT_FALSE(table.m_bSortAscending) << "a second click turns the order";
  // Prices take only seven values over 100 ticks, so neighbours are often equal and the test must
  // allow ties.
  for (int i = 1; i < table.GetTickCount(); ++i)
    ASSERT_GE(table.GetTick(i - 1)->lPrice, table.GetTick(i)->lPrice) << i;

  EXPECT_TRUE(table.CancelSort());
  EXPECT_EQ(table.m_nSortColumn, -1) << "Escape undoes the sort first";
  EXPECT_TRUE(table.CancelSort()) << "and with no sort it is still taken";
}

TEST(DetailClasses, TheDetailWindowMakesEveryTableByItsName) {
  for (const char* name :
       {"CGridTrendDetail", "CGridSpread", "CGridTechDetail", "CGridMajorIndexDetail", "CGridHisBuySellOrder"}) {
    // The lookup goes by text, so a class that is renamed or not registered gives null here.
    CRuntimeClass* cls = CRuntimeClass::FromName(name);
    ASSERT_NE(cls, nullptr) << name;
    CObject* made = cls->CreateObject();
    ASSERT_NE(made, nullptr) << name;
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CGridTableDetailBase))) << name;
    delete made;
  }
}

}  // namespace
