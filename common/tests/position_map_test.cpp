#include <gtest/gtest.h>

#include <type_traits>

#include "KqBourseInfo.h"
#include "MarketRecords.h"
#include "PositionMap.h"
#include "StockManager.h"

// Objects that own maps of cells cannot be copied: a copy sharing the map would free it
// twice.
static_assert(!std::is_copy_constructible_v<CKqStockPosMap> && !std::is_copy_assignable_v<CKqStockPosMap>);
static_assert(!std::is_copy_constructible_v<CKqStockPosArray> && !std::is_copy_assignable_v<CKqStockPosArray>);
static_assert(!std::is_copy_constructible_v<CStockManager> && !std::is_copy_constructible_v<CKqBourseInfo>);

namespace {

CKqStockPosition* Cell(int v) {
  auto* c = new CKqStockPosition;
  c->m_lPosition = v;
  return c;
}

TEST(PositionMap, OwnedAndSharedCells) {
  CKqStockPosMap never;
  EXPECT_EQ(never.GetStockByMap("600036"), nullptr);
  CKqStockPosition refused;
  EXPECT_EQ(never.AddToMap("600036", &refused), 0) << "no map yet";

  CKqStockPosMap shared;
  shared.InitMap(16);
  shared.SetShareMemory(1);
  CKqStockPosition kept;
  kept.m_lPosition = 5;
  shared.AddToMap("a", &kept);
  EXPECT_EQ(shared.DeleteFromMap("a"), 1);
  EXPECT_EQ(shared.DeleteFromMap("a"), 0);
  shared.AddToMap("b", &kept);
  shared.DeleteMap();
  EXPECT_EQ(kept.m_lPosition, 5);  // a shared cell is not freed (the sanitizer would see it)

  CKqStockPosMap owner;
  owner.InitMap(16);
  CKqStockPosition* first = Cell(1);
  owner.AddToMap("x", first);
  owner.AddToMap(CString("x"), Cell(2));
  ASSERT_NE(owner.GetStockByMap("x"), nullptr);
  EXPECT_EQ(owner.GetStockByMap("x")->m_lPosition, 2);
  delete first;  // replaced entries are the caller's

  CodeInfo ci = {0x1101, {'6', '0', '0', '0', '3', '6'}};
  EXPECT_EQ(owner.AddToMap(&ci, Cell(9)), 1);
  ASSERT_NE(owner.GetStockByMap("600036"), nullptr);
  EXPECT_EQ(owner.GetStockByMap(&ci)->m_lPosition, 9);
  EXPECT_EQ(owner.AddToMap((CodeInfo*)nullptr, &kept), 0);
}

TEST(PositionArray, DirectTableRefusesTakenSlots) {
  CKqStockPosArray table;
  EXPECT_EQ(table.InitMap(0), 0);
  EXPECT_EQ(table.GetMapStock(), nullptr);
  ASSERT_EQ(table.InitMap(7), 1);
  // "a" (97) and "h" (104) fall on the same slot of a 7-slot table.
  CKqStockPosition one, two;
  one.m_lPosition = 1;
  two.m_lPosition = 2;
  EXPECT_EQ(table.AddToMap("a", &one), 1);
  EXPECT_EQ(table.AddToMap("h", &two), 0);
  ASSERT_NE(table.GetStockByMap("h"), nullptr);
  EXPECT_EQ(table.GetStockByMap("a")->m_lPosition, 1);
  EXPECT_EQ(table.GetStockByMap("h")->m_lPosition, 1);
  EXPECT_EQ(table.GetStockByMap(7L), nullptr);
  EXPECT_EQ(table.GetStockByMap(-1L), nullptr);
  // Codes hash modulo 999999 whatever the size: a small table refuses them.
  CodeInfo ci = {0x1101, {'6', '0', '0', '0', '3', '6'}};
  EXPECT_EQ(table.AddToMap(&ci, &one), 0);
  CKqStockPosArray big;
  big.InitMap(999999);
  EXPECT_EQ(big.AddToMap(&ci, &two), 1);
  EXPECT_EQ(big.GetStockByMap(&ci)->m_lPosition, 2);
}

}  // namespace
