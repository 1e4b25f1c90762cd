// Column objects: the flags and heading format an id gives them, what they share through the
// catalogue record, and the words they own for ids without one.
#include <gtest/gtest.h>

#include "ColumnCatalogue.h"
#include "tables/columns/jwTableColume.h"
#include "tables_test_support.h"

namespace {

using tablestest::CatalogueTest;

TEST_F(CatalogueTest, ColumnFlagsFollowTheIdsSignAndSortBits) {
  const struct {
    WORD id;
    UINT flags;
    UINT titleFormat;  // the catalogue's own where it has one, else 0x15
  } cases[] = {
      {10047, 0x10175, 0x15},  {10049, 0x20475, 0x15}, {10050, 0x20675, 0x15}, {9000, 0x20175, 0x15},
      {10057, 0x20C75, 0x15},  {11024, 0x20475, 0x15}, {11068, 0x2000175, 0}, {11000, 0x10175, 0x15},
      {11400, 0x175, 0x26},    {11600, 0x20175, 0x15}, {11069, 0x20175, 2},
  };
  for (const auto& c : cases) {
    jwTableColume column(c.id);
    EXPECT_EQ(column.GetColFlags(), c.flags) << c.id;
    EXPECT_EQ(column.GetTitleFormat(), c.titleFormat) << c.id;
    EXPECT_EQ(column.m_lParam, (LPARAM)&column);
  }
}

TEST_F(CatalogueTest, ColumnsOfOneIdShareTheirRecord) {
  jwTableColume first(10049);
  first.SetColFormat(0x24, TRUE);
  first.SetColWidth(12);
  *first.m_pMask |= 0x1000;
  jwTableColume second(10049);
  EXPECT_EQ(second.GetColFlags(), 0x21475u);  // not reset: the record's flags were set
  EXPECT_EQ(second.GetCellFormat(), 0x24u);
  EXPECT_EQ(second.GetColWidth(), 12);
  EXPECT_STREQ(second.m_strText, "现价");
  EXPECT_EQ(second.m_cOwned, 0);
}

TEST_F(CatalogueTest, ColumnWithoutRecordOwnsItsWords) {
  jwTableColume column(9000);
  EXPECT_EQ(column.m_cOwned, jwTableColume::kOwnMask | jwTableColume::kOwnFormat);
  EXPECT_EQ(column.GetColProperty(), nullptr);
  EXPECT_STREQ(column.GetTitleText(), "无");
  EXPECT_EQ(column.GetColWidth(), 7);
  EXPECT_EQ(column.GetCellMask(), 0x75u);
  column.SetColFormat(0x20, TRUE);
  EXPECT_EQ(column.GetCellFormat(), 0x26u);
  column.SetColFormat(0x25, FALSE);
  EXPECT_EQ(column.GetTitleFormat(), 0x25u);
}

TEST_F(CatalogueTest, InternalColumnMakesItsRecordShowingItsDigits) {
  jwTableColume column(11600);
  ASSERT_NE(column.GetColProperty(), nullptr);
  EXPECT_EQ(column.GetColWidth(), 12);
  EXPECT_STREQ(column.m_strText, "11600");
}

}  // namespace
