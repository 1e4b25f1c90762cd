// Index records as the information service reads them, the record list, the signature
// record, the caption and the sort key.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "infoservice/items/InfoItemPackets.h"
#include "infoservice/records/InfoItems.h"

namespace {

// The record starts zeroed, and the annexes go in as 4-byte integers from offset 211. {5, 0, 9, 0,
// 0} puts 5 at 211, 9 at 219 and the fifth value at 227. A sixth would land on 231, which the
// attachment test uses for the department.
InfoIndex Record(uint8_t marker, uint8_t state, std::initializer_list<int32_t> annexes) {
  InfoIndex r{};
  reinterpret_cast<char*>(&r)[0] = (char)marker;
  reinterpret_cast<char*>(&r)[255] = (char)state;
  int slot = 0;
  for (int32_t a : annexes) InfoIndexField::SetInt(r, 211 + 4 * slot++, a);
  return r;
}

TEST(InfoRecords, CaptionsLeaveOutTheZeroPartsAndKeepEveryTitleByte) {
  struct Case {
    int32_t date, time;
    const char* title;
    const char* caption;
  };
  const std::string full(64, 'x');  // a title that fills its field, no terminator
  const Case cases[] = {
      {20260105, 93000, "甲", "2026年01月05日09:30:00  甲"},
      {20260105, 0, "甲", "2026年01月05日  甲"},
      {0, 5, "甲", "00:00:05  甲"},
      {0, 0, "甲", "甲"},
      {101, 235959, "", "0000年01月01日23:59:59  "},
      // Outside the fields' digits the printf form stands.
      {-20260105, 0, "负", "-2026年-1月-5日  负"},
      {20260105, 1000000, "长", "2026年01月05日100:00:00  长"},
      {0, 0, full.c_str(), full.c_str()},
  };
  for (const Case& c : cases) {
    InfoIndex r{};
    r.m_lDate = c.date;
    r.m_lTime = c.time;
    // A full title takes the whole field and leaves no terminator, so FormatInfoDateTime has to
    // stop at the field's size. Shorter titles end at the zeros already in the record.
    std::memcpy(r.m_szTitle, c.title, std::min(std::strlen(c.title), sizeof r.m_szTitle));
    EXPECT_STREQ(FormatInfoDateTime(&r), c.caption) << c.date << " " << c.time;
  }
  EXPECT_TRUE(FormatInfoDateTime(nullptr).IsEmpty());
}

TEST(InfoRecords, AttachmentsCountOnlyInTheRightStates) {
  struct Case {
    uint8_t marker, state;
    int count;
  };
  for (const Case& c : {Case{127, 2, 2}, Case{127, 0, 2}, Case{127, 1, 0}, Case{126, 2, 0}})
    EXPECT_EQ(InfoItemAnnexCount(Record(c.marker, c.state, {5, 0, 9, 0, 0})), c.count)
        << (int)c.marker << "/" << (int)c.state;
  // Only the last slot is filled, so a count that stopped at the first zero would give 0. The
  // 10001 at offset 231 follows that slot directly and must not be counted as a sixth.
  InfoIndex r = Record(127, 0, {0, 0, 0, 0, 7});
  InfoIndexField::SetInt(r, 203, 8);
  InfoIndexField::SetInt(r, 231, 10001);
  EXPECT_EQ(InfoItemAnnexCount(r), 1);
  EXPECT_EQ(InfoIndexField::Status(r), 8);
  EXPECT_EQ(InfoIndexField::Department(r), 10001);
}

TEST(InfoRecords, NodesCopyTheirRecordAndGoById) {
  InfoIndex r = Record(127, 0, {});
  CZiXunInfoIndexArray list;
  for (int32_t id : {1, 2, 1, 3, 1}) list.Add(new tagZiXunInfoIndexNode(id, &r, id * 10));
  EXPECT_NE(list[0]->record, &r) << "a copy of its own";
  EXPECT_EQ(list.FindNodeByRecord(list[3]->record), list[3]);
  // All five copies hold the same bytes, so the search has to go by address: the source record's
  // own address matches no node.
  EXPECT_EQ(list.FindNodeByRecord(&r), nullptr);
  // Takes out the first, third and last node in one call, and the two left keep their order.
  list.RemoveNodesById(1);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0]->id, 2);
  EXPECT_EQ(list[1]->id, 3);
  // A node with id -1 takes no copy, even when it is given a record.
  tagZiXunInfoIndexNode none(-1, &r, 5);
  EXPECT_EQ(none.record, nullptr);
  list.RemoveAllNodes();
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(InfoRecords, SignatureFieldsAreCutAndTheTagMustBeWhole) {
  InfoSignRecord r;
  // The ten characters fill the role's 20 bytes exactly, so "abcde" is cut off. The empty name
  // becomes 40 spaces.
  BuildInfoSignRecord(r, 1, "一二三四五六七八九十abcde", "");
  const CString text = InfoSignRecordText(r);
  ASSERT_EQ(text.GetLength(), 70);
  EXPECT_EQ(CString(r.m_szRole, 20), "一二三四五六七八九十");
  EXPECT_EQ(CString(r.m_szName, 40), CString(' ', 40));
  EXPECT_TRUE(IsInfoSignRecord(&r));
  // Flipping one bit in any of the nine tag bytes must be enough to refuse the record.
  for (int i = 0; i < 9; ++i) {
    InfoSignRecord bad = r;
    bad.m_cTag[i] ^= 1;
    EXPECT_FALSE(IsInfoSignRecord(&bad)) << i;
  }
  EmptyInfoSignRecord(r);
  EXPECT_EQ(r.m_cType, 0xFF);

  InfoSortKey key{};
  BuildInfoSortKey(key, 4, CString('x', 80));
  // 80 characters are cut to 63, and the terminator follows them.
  EXPECT_EQ(strlen(key.m_szText), 63u);
  BuildInfoSortKey(key, 5, "");
  EXPECT_EQ(key.m_nValue, 5);
  EXPECT_EQ(strlen(key.m_szText), 63u) << "an empty text leaves the old one";

  tagZiXunNoticeAnnexInfo* annex = NewAnnexBlock(3);
  EXPECT_EQ(annex->m_nLength, 3u);
  // The data begins at offset 118, so this is the byte just after its 3 bytes, and it must be
  // zero.
  EXPECT_EQ(reinterpret_cast<char*>(annex)[118 + 3], 0);
  delete[] reinterpret_cast<char*>(annex);
}

}  // namespace
