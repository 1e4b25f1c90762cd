/*
 * Checks that chains of linked nodes are built, reached by index, freed and built again, both
 * through the manager and by hand.
 */
#include "StockDayMark.h"

#include <gtest/gtest.h>

TEST(StockDayMark, ManagerChainsHaveFourNodes) {
  StockDayMarkPtrManager marks;
  StockDayMarkPtr* head = marks.Add();
  ASSERT_NE(head->Get(0), nullptr);
  ASSERT_NE(head->Get(2), nullptr);
  EXPECT_EQ(head->Get(0)->m_pNext, head->Get(1));
  EXPECT_EQ(head->Get(1)->m_pNext, head->Get(2));
  // Get counts from the node behind the head, so a chain of four ends at index 2, and a lone head
  // has no index 0.
  EXPECT_EQ(head->Get(3), nullptr);
  EXPECT_EQ(head->Get(2)->m_lValue, 0);

  StockDayMarkPtr lone;
  for (int n : {-1, 0, 1, 5}) EXPECT_EQ(lone.Get(n), nullptr) << n;
}

TEST(StockDayMark, FreeEmptiesAndCanRepeat) {
  StockDayMarkPtrManager marks;
  for (int i = 0; i < 3; ++i) marks.Add()->Get(1)->m_lValue = i;
  EXPECT_EQ(marks.GetSize(), 3);
  marks.Free();
  EXPECT_EQ(marks.GetSize(), 0);
  marks.Free();
  EXPECT_EQ(marks.Add()->Get(2)->m_pNext, nullptr);  // usable again; destructor frees it
}

TEST(StockDayMark, NodeFreeAndDelete) {
  StockDayMarkPtr head;
  head.Add(2);
  // Called on a node inside the chain, Add still extends its end.
  head.Get(1)->Add(2);  // appended behind the tail
  EXPECT_NE(head.Get(3), nullptr);
  head.Free();
  EXPECT_EQ(head.Get(0), nullptr);
  auto* chain = new StockDayMarkPtr;
  chain->Add(4);
  StockDayMarkPtr::Delete(chain);
  StockDayMarkPtr::Delete(nullptr);
}
