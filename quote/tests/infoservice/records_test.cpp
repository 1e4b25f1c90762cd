// Index records as the information service reads them, the record list, the signature
// record and the sort key.
#include <gtest/gtest.h>

#include <cstring>

#include "infoservice/records/InfoItems.h"

namespace {

InfoIndex Record(uint8_t marker, uint8_t state, std::initializer_list<int32_t> annexes) {
  InfoIndex r{};
  reinterpret_cast<char*>(&r)[0] = (char)marker;
  reinterpret_cast<char*>(&r)[255] = (char)state;
  int slot = 0;
  for (int32_t a : annexes) InfoIndexField::SetInt(r, 211 + 4 * slot++, a);
  return r;
}

TEST(InfoRecords, AttachmentsCountOnlyInTheRightStates) {
  struct Case {
    uint8_t marker, state;
    int count;
  };
  for (const Case& c : {Case{127, 2, 2}, Case{127, 0, 2}, Case{127, 1, 0}, Case{126, 2, 0}})
    EXPECT_EQ(InfoItemAnnexCount(Record(c.marker, c.state, {5, 0, 9, 0, 0})), c.count)
        << (int)c.marker << "/" << (int)c.state;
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
  EXPECT_EQ(list.FindNodeByRecord(&r), nullptr);
  list.RemoveNodesById(1);
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list[0]->id, 2);
  EXPECT_EQ(list[1]->id, 3);
  tagZiXunInfoIndexNode none(-1, &r, 5);
  EXPECT_EQ(none.record, nullptr);
  list.RemoveAllNodes();
  EXPECT_EQ(list.GetSize(), 0);
}

TEST(InfoRecords, SignatureFieldsAreCutAndTheTagMustBeWhole) {
  InfoSignRecord r;
  BuildInfoSignRecord(r, 1, "一二三四五六七八九十abcde", "");
  const CString text = InfoSignRecordText(r);
  ASSERT_EQ(text.GetLength(), 70);
  EXPECT_EQ(CString(r.m_szRole, 20), "一二三四五六七八九十");
  EXPECT_EQ(CString(r.m_szName, 40), CString(' ', 40));
  EXPECT_TRUE(IsInfoSignRecord(&r));
  for (int i = 0; i < 9; ++i) {
    InfoSignRecord bad = r;
    bad.m_cTag[i] ^= 1;
    EXPECT_FALSE(IsInfoSignRecord(&bad)) << i;
  }
  EmptyInfoSignRecord(r);
  EXPECT_EQ(r.m_cType, 0xFF);

  InfoSortKey key{};
  BuildInfoSortKey(key, 4, CString('x', 80));
  EXPECT_EQ(strlen(key.m_szText), 63u);
  BuildInfoSortKey(key, 5, "");
  EXPECT_EQ(key.m_nValue, 5);
  EXPECT_EQ(strlen(key.m_szText), 63u) << "an empty text leaves the old one";

  tagZiXunNoticeAnnexInfo* annex = NewAnnexBlock(3);
  EXPECT_EQ(annex->m_nLength, 3u);
  EXPECT_EQ(reinterpret_cast<char*>(annex)[118 + 3], 0);
  delete[] reinterpret_cast<char*>(annex);
}

}  // namespace
