/*
 * Tests ZetAlloc and ZetFree, where the type code decides what the long argument means: a byte or
 * cell count, or an address cast to long. For addresses, the callee reads through the value to
 * append to an array, copy a record or copy a text. A block must go back to ZetFree with the type
 * it was made with, since that type decides what else is released.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "InfoRecords.h"
#include "InfoRequests.h"

namespace {

TEST(InfoRecords, EachTypeAllocatesItsRecordAndRefusesBadArguments) {
  // Refusals: counts below 1, null arrays and records, unknown types.
  const struct {
    long arg;
    int type;
  } refused[] = {{0, kAllocBytes}, {-5, kAllocBytes}, {0, kAllocInfoIndex}, {0, kAllocInfoGroup},
                 {0, kAllocDrawValue}, {0, kAllocDrawData}, {-1, kAllocDrawData}, {16, 7}, {16, -1}};
  for (const auto& r : refused) EXPECT_EQ(ZetAlloc(r.arg, r.type), nullptr) << r.type << " " << r.arg;

  auto* bytes = static_cast<unsigned char*>(ZetAlloc(64, kAllocBytes));
  ASSERT_NE(bytes, nullptr);
  for (int i = 0; i < 64; ++i) EXPECT_EQ(bytes[i], 0) << i;
  ZetFree(bytes, kAllocBytes);

  CInfoIndexArray records;
  auto* rec = static_cast<InfoIndex*>(ZetAlloc(reinterpret_cast<long>(&records), kAllocInfoIndex));
  ASSERT_EQ(records.GetSize(), 1);
  EXPECT_EQ(records[0], rec);
  ZetFree(rec, kAllocInfoIndex);

  InfoDataRet groups;
  auto* group = static_cast<InfoIndexSub*>(ZetAlloc(reinterpret_cast<long>(&groups), kAllocInfoGroup));
  ASSERT_EQ(groups.GetSize(), 1);
  EXPECT_EQ(group->m_ayData.GetSize(), 0);
  EXPECT_EQ(group->m_lReserved, 0);
  group->m_ayData.Add(new InfoIndex());
  group->m_ayData.Add(new InfoIndex());
  // The list drops its pointer first, so it keeps no entry for a group that is about to be freed.
  groups.RemoveAll();
  ZetFree(group, kAllocInfoGroup);  // its records go with it

  for (int type = kAllocBytes; type <= kAllocText; ++type) ZetFree(nullptr, type);
}

TEST(InfoRecords, ValueRecordsAndTextsAreDeepCopies) {
  KqDrawValueRecord src;
  src.m_nWord = 7;
  src.m_dValue = 1.5;
  src.m_pText = new CString("说明");
  auto* copy = static_cast<KqDrawValueRecord*>(ZetAlloc(reinterpret_cast<long>(&src), kAllocDrawValue));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_nWord, 7);
  EXPECT_EQ(copy->m_dValue, 1.5);
  ASSERT_NE(copy->m_pText, nullptr);
  EXPECT_NE(copy->m_pText, src.m_pText);
  EXPECT_STREQ(*copy->m_pText, "说明");
  ZetFree(copy, kAllocDrawValue);
  EXPECT_STREQ(*src.m_pText, "说明");

  auto* cells = static_cast<KqDrawDataCell*>(ZetAlloc(3, kAllocDrawData));
  ASSERT_NE(cells, nullptr);
  for (int i = 0; i < 3; ++i) {
    // A new cell starts at 2147483647, the largest signed 32-bit value, and not at 0.
    EXPECT_EQ(cells[i].m_dData, 2147483647.0);
    EXPECT_EQ(cells[i].m_pData, nullptr);
  }
  cells[1].m_pData = static_cast<KqDrawValueRecord*>(ZetAlloc(reinterpret_cast<long>(&src), kAllocDrawValue));
  ZetFree(cells, kAllocDrawData);  // frees the value record and its text

  // 99 is not an address; this type must give an empty string without reading through its
  // argument.
  auto* empty = static_cast<CString*>(ZetAlloc(99, kAllocString));
  EXPECT_STREQ(*empty, "");
  ZetFree(empty, kAllocString);
  const char* text = "文本";
  // kAllocText takes the address of the char pointer, not the text itself; 0 gives an empty
  // string.
  auto* held = static_cast<CString*>(ZetAlloc(reinterpret_cast<long>(&text), kAllocText));
  EXPECT_STREQ(*held, "文本");
  ZetFree(held, kAllocText);
  auto* none = static_cast<CString*>(ZetAlloc(0, kAllocText));
  EXPECT_STREQ(*none, "");
  ZetFree(none, kAllocText);
}

}  // namespace
