// The ask-an-expert record: a new or cleared record is empty and dated by the Shanghai
// market's trading date.
#include <gtest/gtest.h>

#include "../../../../common/tests/market_fixture.h"
#include "StockManager.h"
#include "info/expert/ExpertOnlineItem.h"

namespace {

TEST(ExpertOnlineItem, ANewOrClearedRecordIsEmptyAndDatedByTheMarket) {
  CStockManager::FreeStock();
  {
    // The record takes its date when it is constructed, so this one, made before a market exists,
    // gets 0.
    ExpertOnlineItem none;
    EXPECT_EQ(none.m_nDate, 0) << "no market, no date";
    EXPECT_EQ(none.m_nId, 0);
    EXPECT_EQ(none.m_hOwner, nullptr);
  }
  // The second argument is the trading date that the next record must pick up.
  sysbench_test::AddMarket(0x1100, 20240105, {{0x1101, "A"}}, {{0x1101, "600036", "招商银行"}});
  ExpertOnlineItem item;
  EXPECT_EQ(item.m_nDate, 20240105);
  item.m_nId = 7;
  item.m_strQuestion = "question";
  item.m_strAnswer = "answer";
  // A made-up handle that is only compared, never used as a window.
  item.m_hOwner = (HWND)0x10;
  item.Clear();
  EXPECT_EQ(item.m_nId, 0);
  EXPECT_TRUE(item.m_strQuestion.IsEmpty());
  EXPECT_TRUE(item.m_strAnswer.IsEmpty());
  EXPECT_EQ(item.m_nDate, 20240105);
  EXPECT_EQ(item.m_hOwner, (HWND)0x10) << "the owner is left as it is";
  // Leaves no market behind whose date a later test's records would pick up.
  CStockManager::FreeStock();
}

}  // namespace
