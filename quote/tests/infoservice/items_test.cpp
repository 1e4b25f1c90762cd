// The information items' packets byte for byte, the content split into text, signatures
// and attachment placeholders, and the attachment list both information windows hold.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <WriteReadStandardConfig.h>

#include <cstring>
#include <string>
#include <vector>

#include "info/browser/AttachFile.h"
#include "infoservice/items/InfoAttachments.h"
#include "infoservice/items/InfoItemPackets.h"
#include "kr/uiscript.h"

namespace {

// Copies the four bytes instead of casting the pointer, so the offset need not be aligned. The
// caller keeps at + 4 within the vector; nothing here checks it.
int32_t Int(const std::vector<uint8_t>& b, size_t at) {
  int32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Type 0xFF stands for the empty signature record, and role and name are then ignored. The record
// goes out as its raw bytes with the length given, since it may hold zero bytes a plain C string
// would stop at.
std::string Sign(uint8_t type, const char* role, const char* name) {
  InfoSignRecord r;
  if (type == 0xFF) EmptyInfoSignRecord(r);
  else BuildInfoSignRecord(r, type, role, name);
  return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

// A name entry is 82 bytes: the name filled up with zeros to 80, then CR LF. A name longer than 80
// bytes would stretch the entry and shift what follows it.
std::string Entry(const std::string& name) {
  std::string e(80, '\0');
  e.replace(0, name.size(), name);
  return e + "\r\n";
}

// The ids go into the attachment slots from 0 on in the order given; a 0 in the list leaves its
// slot empty, so {5, 0, 9} makes a gap.
InfoIndex ItemWith(std::initializer_list<int32_t> ids) {
  InfoIndex r{};
  r.m_cReserved0[0] = 0x7F;
  int slot = 0;
  for (int32_t id : ids) r.SetAnnexId(slot++, id);
  return r;
}

// An attachment block of a local file with these bytes.
tagZiXunNoticeAnnexInfo* Block(const std::string& name, const std::string& bytes) {
  // The block is one allocation of header and data: the bytes lie right behind the structure, at
  // sizeof *b. The caller has to release it, as a char array.
  tagZiXunNoticeAnnexInfo* b = NewAnnexBlock((uint32_t)bytes.size());
  std::strcpy(b->m_szFileName, name.c_str());
  std::memcpy(reinterpret_cast<char*>(b) + sizeof *b, bytes.data(), bytes.size());
  return b;
}

// The head takes 20 bytes and the body is filled up with zeros to a multiple of 8: one byte gives
// 20 + 8 = 28.
TEST(InfoItemPackets, HeadAndPaddingOfAnItemPacket) {
  const char one = 'x';
  const std::vector<uint8_t> p = BuildInfoPacket(kInfoPublish, &one, 1);
  ASSERT_EQ(p.size(), 28u);
  EXPECT_EQ(p[0] | p[1] << 8, 0x0C06);
  EXPECT_EQ(Int(p, 4), 1);
  EXPECT_EQ(p[16], 0xFF);
  EXPECT_EQ(p[17], 0xFF);
  EXPECT_EQ(p[20], 'x');
  for (size_t i = 21; i < 28; ++i) EXPECT_EQ(p[i], 0) << i;
  // No length or no data gives no packet at all, rather than a head without a body.
  EXPECT_TRUE(BuildInfoPacket(kInfoPublish, &one, 0).empty());
  EXPECT_TRUE(BuildInfoPacket(kInfoPublish, nullptr, 4).empty());
  // The update: operation, position, the record; 264 bytes behind the head.
  uint8_t body[264] = {};
  // 264 is 33 * 8, so this body goes out without any filling.
  EXPECT_EQ(BuildInfoPacket(kInfoItemUpdate, body, 264).size(), 20u + 264u);
}

// The composite is a head of 18 bytes with the count at 16, a table of two-byte lengths, then the
// requests back to back. The odd length 425 in the middle would show any filling put between them.
TEST(InfoItemPackets, ACompositeCarriesEachCategorysRequestWholeAndInOrder) {
  EXPECT_TRUE(BuildCompositeInfoRequest({}).empty());
  // Three category requests of different lengths, each byte telling its request and place.
  std::vector<std::vector<uint8_t>> requests;
  for (size_t length : {424u, 425u, 433u}) {
    std::vector<uint8_t> r(length);
    // The list's size is the number of the request being built, so byte 5 is 5 in the first and
    // 105 in the second. Swapped or shifted requests therefore can't compare equal.
    for (size_t k = 0; k < length; ++k) r[k] = (uint8_t)(requests.size() * 100 + k);
    requests.push_back(r);
  }
  const std::vector<uint8_t> composite = BuildCompositeInfoRequest(requests);
  uint16_t type = 0, count = 0;
  std::memcpy(&type, composite.data(), 2);
  std::memcpy(&count, composite.data() + 16, 2);
  EXPECT_EQ(type, 0x8FFE);
  ASSERT_EQ(count, 3);
  // With three requests the first one starts at 18 + 6 = 24, and the last must end at 24 + 424 +
  // 425 + 433 = 1306.
  size_t at = 18 + 2 * 3;
  for (size_t i = 0; i < requests.size(); ++i) {
    uint16_t n = 0;
    std::memcpy(&n, composite.data() + 18 + 2 * i, 2);
    ASSERT_EQ(n, requests[i].size()) << i;
    // Has to stop the test: the next check builds iterators up to at + n, which must not pass the
    // end of the packet.
    ASSERT_LE(at + n, composite.size());
    EXPECT_EQ(std::vector<uint8_t>(composite.begin() + (std::ptrdiff_t)at, composite.begin() + (std::ptrdiff_t)(at + n)),
              requests[i])
        << i;
    at += n;
  }
  EXPECT_EQ(at, composite.size()) << "nothing after the last request";
}

// The payload is a zero int, the record at 4, the text length at 260, five attachment lengths from
// 264, the text at 284, the attachments' bytes and a closing zero. None, one and five attachments
// cover an empty, a partly filled and a full table.
TEST(InfoItemPackets, PublishPayloadsCarryTheirAttachmentsInTableOrder) {
  for (int count : {0, 1, 5}) {
    std::vector<tagZiXunNoticeAnnexInfo*> blocks;
    std::vector<InfoPublishAttachment> sent;
    std::string names, bytes;
    for (int i = 0; i < count; ++i) {
      // Each attachment has its own length and letter, "a", "bb", "ccc" and so on, so a wrong
      // order shows both in the length table and in the joined bytes.
      const std::string name = "f" + std::to_string(i) + ".txt", data(i + 1, (char)('a' + i));
      blocks.push_back(Block(name, data));
      sent.push_back({blocks.back(), 100 + i});
      names += Entry(name);
      bytes += data;
    }
    InfoIndex record = ItemWith({});
    std::strcpy(record.m_szTitle, "[早间快讯] 标题");
    const std::vector<uint8_t> p = BuildPublishPayload(record, "<P>x</P>", sent.data(), count);
    const std::string text = "<P>x</P>\r\n" + names;
    // With five attachments: 284 + (8 + 2 + 5 * 82) + (1 + 2 + 3 + 4 + 5) + 1 = 720.
    ASSERT_EQ(p.size(), 284 + text.size() + bytes.size() + 1) << count;
    EXPECT_EQ(Int(p, 0), 0);
    EXPECT_EQ(std::memcmp(p.data() + 4, &record, 256), 0);
    // The text length counts the HTML, its CR LF and the name entries, but not the attachments'
    // bytes.
    EXPECT_EQ(Int(p, 260), (int32_t)(std::string("<P>x</P>").size() + 2 + 82 * (size_t)count));
    // Slots past the last attachment must be 0, not left unset.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Int(p, 264 + 4 * (size_t)i), i < count ? i + 1 : 0) << count << "/" << i;
    EXPECT_EQ(std::string(p.begin() + 284, p.begin() + 284 + (long)text.size()), text);
    EXPECT_EQ(std::string(p.begin() + 284 + (long)text.size(), p.end() - 1), bytes);
    EXPECT_EQ(p.back(), 0);
    // The blocks still belong to the test after the payload is built, since the payload holds
    // copies of their bytes.
    for (auto* b : blocks) delete[] reinterpret_cast<char*>(b);
  }
}

// A content is the HTML, 72-byte signature records, CR LF and one 82-byte entry for each
// attachment. How many entries to cut off comes from the record's ids, not from the data itself.
TEST(InfoItemPackets, ContentSplitsIntoTextSignaturesAndPlaceholders) {
  const std::string html = "<P>正文</P>";
  struct Case {
    const char* what;
    InfoIndex record;
    bool withRecord;
    std::string data;
    std::string text;
    int annexes;
    // The type expected in the first and the second signature record handed in: type 1 lands in
    // the first, type 2 in the second.
    int firstType, secondType;  // -1: left as it was
  };
  // Two rows need care. {5, 0, 9} counts two ids but reads slots 0 and 1, so the second
  // placeholder gets id 0. "abc" is too short for five entries, so it is not cut for names, yet
  // its last two bytes come off as a CR LF would and "a" is left.
  const Case cases[] = {
      {"two attachments, an empty second and a publisher's signature", ItemWith({11, 12}), true,
       html + Sign(0xFF, "", "") + Sign(1, "作者", "甲") + "\r\n" + Entry("a.txt") + Entry("b.txt"), html, 2, 1, -1},
      {"no record: the signatures and the CR LF come off", ItemWith({}), false,
       html + Sign(2, "编辑", "乙") + "\r\n", html, 0, -1, 2},
      {"signatures of other types are skipped", ItemWith({}), false,
       html + Sign(7, "x", "y") + Sign(1, "作者", "甲") + "\r\n", html, 0, 1, -1},
      {"shorter than 72 bytes never gives a signature", ItemWith({}), false, Sign(1, "a", "b").substr(0, 69) + "\r\n",
       Sign(1, "a", "b").substr(0, 69), 0, -1, -1},
      {"slots 0 and 2: two placeholders, the ids of slots 0 and 1", ItemWith({5, 0, 9}), true,
       html + "\r\n" + Entry("a") + Entry("b"), html, 2, -1, -1},
      {"more attachments than the data holds: the whole data is the text", ItemWith({1, 2, 3, 4, 5}), true, "abc",
       "a", 0, -1, -1},
  };
  for (const Case& c : cases) {
    CString text;
    CInfoAnnexArray annexes;
    InfoSignRecord first{}, second{};
    // A value that no case uses as a type, so a record the split did not write can be told from
    // one it filled.
    first.m_cType = second.m_cType = 0x55;
    ASSERT_TRUE(ParseInfoContent(c.withRecord ? &c.record : nullptr, c.data.data(), (int32_t)c.data.size(), text,
                                 &annexes, &first, &second))
        << c.what;
    EXPECT_EQ(std::string((LPCSTR)text, text.GetLength()), c.text) << c.what;
    ASSERT_EQ(annexes.GetSize(), c.annexes) << c.what;
    for (int i = 0; i < c.annexes; ++i) {
      // Numbers count from 1, and the top bit marks a placeholder whose data has not come yet:
      // 0x81, 0x82.
      EXPECT_EQ(annexes[i]->m_cNumber, (uint8_t)((i + 1) | 0x80)) << c.what;
      EXPECT_EQ((int32_t)annexes[i]->m_nIdOrTimeLow, c.record.AnnexId(i)) << c.what;
      EXPECT_EQ(annexes[i]->m_nLength, 0u);
    }
    EXPECT_EQ(first.m_cType, c.firstType < 0 ? 0x55 : c.firstType) << c.what;
    EXPECT_EQ(second.m_cType, c.secondType < 0 ? 0x55 : c.secondType) << c.what;
    // The array holds plain pointers, so each case gives its blocks back before the array goes.
    FreeInfoAnnexes(annexes);
  }
  CString text;
  EXPECT_FALSE(ParseInfoContent(nullptr, "", 0, text, nullptr, nullptr, nullptr));
  // A 4 MB item: its text whole, its one attachment placeholder.
  std::string big(4 << 20, 'w');
  big += "\r\n" + Entry("big.dat");
  InfoIndex one = ItemWith({3});
  CInfoAnnexArray annexes;
  ASSERT_TRUE(ParseInfoContent(&one, big.data(), (int32_t)big.size(), text, &annexes, nullptr, nullptr));
  // Called without signature records, the split keeps the CR LF before the names and adds another
  // line end, hence 4 bytes more than the letters.
  EXPECT_EQ(text.GetLength(), (4 << 20) + 4);
  EXPECT_EQ(std::string(annexes[0]->m_szFileName), "big.dat");
  FreeInfoAnnexes(annexes);
}

// The split leaves the text where it lies: its readers see the content's own first bytes,
// so a cut one byte off at either edge, or a text copied by mistake, shows here.
TEST(InfoItemPackets, TheSplitTextIsTheContentsOwnFirstBytes) {
  const std::string names = Entry("a.txt") + Entry("b.doc");
  const std::string signs = Sign(1, "作者", "甲") + Sign(2, "编辑", "乙");
  std::string big(4 << 20, 'w');
  big += signs + "\r\n" + Entry("big.dat");
  struct Case {
    const char* what;
    InfoIndex record;
    std::string data;
    int32_t length;  // of the text in place
    // True when a line end belongs to the text but does not lie in the data at that place;
    // ToString then appends it, so "x" becomes "x\r\n".
    bool lineEnd;
    int annexes;
  };
  // A cut needs at least one byte of text before it. Two names alone, 164 bytes, stay whole but
  // for the last CR LF, giving 162 and no placeholders; two signatures alone stay whole with their
  // CR LF, 146 bytes.
  const Case cases[] = {
      {"one byte before the names", ItemWith({11, 12}), "x" + names, 1, true, 2},
      {"nothing but the names: no cut, the last CR LF off", ItemWith({11, 12}), names, (int32_t)names.size() - 2,
       false, 0},
      {"signatures first, nothing before them: no cut", ItemWith({}), signs + "\r\n", (int32_t)signs.size() + 2,
       false, 0},
      {"one byte, then signatures and a name", ItemWith({11}), "x" + signs + "\r\n" + Entry("a.txt"), 1, false, 1},
      {"a zero byte inside the text is text", ItemWith({11}), std::string("a\0b", 3) + "\r\n" + Entry("a.txt"), 3,
       false, 1},
      {"the 4 MB item", ItemWith({3}), big, 4 << 20, false, 1},
  };
  for (const Case& c : cases) {
    InfoContentText text;
    CInfoAnnexArray annexes;
    InfoSignRecord first{}, second{};
    ASSERT_TRUE(ParseInfoContent(&c.record, c.data.data(), (int32_t)c.data.size(), text, &annexes, &first, &second))
        << c.what;
    // Compares the pointers, not the characters: the text is a view into the content, so the
    // content must outlive it.
    EXPECT_EQ(text.data, c.data.data()) << c.what;
    EXPECT_EQ(text.length, c.length) << c.what;
    EXPECT_EQ(text.lineEnd, c.lineEnd) << c.what;
    EXPECT_EQ(annexes.GetSize(), c.annexes) << c.what;
    const CString copied = text.ToString();
    EXPECT_EQ(std::string((LPCSTR)copied, copied.GetLength()),
              c.data.substr(0, (size_t)c.length) + (c.lineEnd ? "\r\n" : ""))
        << c.what;
    FreeInfoAnnexes(annexes);
  }
  // No content: the text is left as it was, and a string kept from the last item too.
  const char kept[] = "kept";
  // Length() counts the pending line end too: 4 + 2 = 6, while the field length stays 4.
  InfoContentText text{kept, 4, true};
  EXPECT_FALSE(ParseInfoContent(nullptr, kept, 0, text, nullptr, nullptr, nullptr));
  EXPECT_EQ(text.data, kept);
  EXPECT_EQ(text.Length(), 6);
  CString last("上一条");
  // A null pointer counts as no content even when the length says 5.
  EXPECT_FALSE(ParseInfoContent(nullptr, nullptr, 5, last, nullptr, nullptr, nullptr));
  EXPECT_EQ(last, "上一条");
  // A string kept from a longer item takes the shorter one whole, nothing of the old left.
  CString longer(std::string(1000, 'z').c_str());
  InfoIndex one = ItemWith({11});
  const std::string shortOne = "<P>x</P>\r\n" + Entry("a.txt");
  // The result is 8 + 2 + 2 = 12 bytes; a string that kept its old length would still show some of
  // the 1000 letters.
  ASSERT_TRUE(ParseInfoContent(&one, shortOne.data(), (int32_t)shortOne.size(), longer, nullptr, nullptr, nullptr));
  EXPECT_EQ(std::string((LPCSTR)longer, longer.GetLength()), "<P>x</P>\r\n\r\n");
}

TEST(InfoItemPackets, CaptionsStatesOperatorsAndTheStamp) {
  InfoIndex r{};
  std::strcpy(r.m_szTitle, "标题");
  // A record without a date shows its title alone, with no empty date in front.
  EXPECT_EQ(FormatInfoDateTime(&r), "标题");
  // Date and time are stored as decimal digits: 2013 * 10000 + 7 * 100 + 5 = 20130705 and 9 *
  // 10000 + 8 * 100 + 7 = 90807. The caption puts back the zero the hour lost.
  StampInfoRecord(r, CTime(2013, 7, 5, 9, 8, 7));
  EXPECT_EQ(r.m_lDate, 20130705);
  EXPECT_EQ(r.m_lTime, 90807);
  EXPECT_EQ(FormatInfoDateTime(&r), "2013年07月05日09:08:07  标题");
  // The status is a set of bits: 1 audited, 4 voided, 8 returned. 9 is 8 + 1 and 12 is 8 + 4, so
  // each text must test its own bit and not compare the whole value.
  EXPECT_EQ(AuditStateText(9), "已审核");
  EXPECT_EQ(AuditStateText(8), "未审核");
  EXPECT_EQ(VoidStateText(12), "已作废");
  EXPECT_EQ(ReturnStateText(12), "已退回");
  EXPECT_EQ(ReturnStateText(4), "");
  // The operator functions take the address of byte 199, where the id lies, not the start of the
  // record. Operator 0 is the publisher and operator 1 the auditor.
  char* fromId = reinterpret_cast<char*>(&r) + 199;
  SetInfoOperator(fromId, 501, 0);
  SetInfoOperator(fromId, 777, 1);
  EXPECT_EQ(InfoIndexField::Publisher(r), 501);
  EXPECT_EQ(InfoIndexField::Auditor(r), 777);
  EXPECT_EQ(GetInfoOperator(fromId, 1), 777u);
  // The id 0x02800001 has more bits set than the stored key 0x02000000, and FindNameById still
  // finds the entry. A key that is not in the map gives an empty name.
  CZXSrvInfoMap map;
  tagZXSrvInfoValue v(0, "三星");
  map.SetAt(0x02000000, v);
  EXPECT_EQ(FindNameById(0x02800001, map), "三星");
  EXPECT_EQ(FindNameByKey(0x02000000, map), "三星");
  EXPECT_EQ(FindNameByKey(0x00800000, map), "");
  for (const char* name : {"a.EXE", "b.cmd", "c.Js", "d.jar", "e.sh", "f.desktop", "g.MSI", "h.pif", "i.scr", "j.vbs"})
    EXPECT_TRUE(IsRefusedAttachmentName(name)) << name;
  // What counts is the part after the last dot: "exe" has no dot, and "b.exe.txt" ends in txt.
  for (const char* name : {"a.txt", "exe", "b.exe.txt", "c.jpg"}) EXPECT_FALSE(IsRefusedAttachmentName(name)) << name;
}

TEST(InfoItemPackets, TheCategoryListIsRewritten) {
  const CString file = CKqFilePath::GetPath(4) + kCategoryFile;
  // An entry the new list does not contain. It must be gone after the save, which is why two keys
  // and not three are expected below.
  CWriteReadStandardConfig::WriteConfigString(kCategorySection, "999", "old", file);
  CZXSrvInfoMap categories;
  tagZXSrvInfoValue a(0, "早间快讯"), b(1, "个股研究");
  categories.SetAt(301, a);
  categories.SetAt(302, b);
  SaveCategoryList(categories);
  CString value;
  CWriteReadStandardConfig::ReadConfigString(kCategorySection, "301", value, file);
  // The id is written into the value three times, while the %s stays as it is for a later reader
  // to fill.
  EXPECT_EQ(value, "301\\301;301\\%s");
  CStringArray keys;
  CWriteReadStandardConfig::ReadConfigSectionEntry(kCategorySection, keys, file);
  EXPECT_EQ(keys.GetSize(), 2);
  // Nothing to write: the old list stays.
  SaveCategoryList(CZXSrvInfoMap());
  CWriteReadStandardConfig::ReadConfigSectionEntry(kCategorySection, keys, file);
  EXPECT_EQ(keys.GetSize(), 2);
}

class AttachmentList : public ::testing::Test {
 protected:
  // The list control and its column have to exist before Bind. The log is cleared last, so a test
  // sees just the messages of its own steps.
  void SetUp() override {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
    ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT, CRect(0, 0, 300, 200), &host, 1));
    list.InsertColumn(0, "附件列表", LVCFMT_LEFT, 200);
    attachments.Bind(&list, nullptr, &host, 7);
    kr::UiScript::ClearLog();
  }
  void TearDown() override { host.DestroyWindow(); }
  // The buffer is zero-filled because the tests that use it look at names, counts and sizes, not
  // at the contents.
  BOOL Add(const std::string& name, size_t bytes) {
    char* data = new char[bytes + 1]();
    return attachments.AddPicked(name.c_str(), data, (int32_t)bytes);
  }
  // Row -1 addresses every row at once, so an earlier selection is gone before the wanted rows are
  // set; an empty list clears the selection.
  void Select(std::initializer_list<int> rows) {
    list.SetItemState(-1, 0, LVIS_SELECTED);
    for (int r : rows) list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
  }
  // The order matters: members are destroyed in reverse, so the attachments go before the list and
  // the host they are bound to.
  CWnd host;
  CListCtrl list;
  CInfoAttachmentList attachments;
};

TEST_F(AttachmentList, FourMegabytesInAllAndOneByteMoreIsRefused) {
  EXPECT_TRUE(Add("big.dat", 4194304));
  EXPECT_EQ(attachments.Total(), 4194304u);
  // 4194304 / 1024 = 4096, shown with three decimals.
  EXPECT_EQ(std::string((LPCSTR)list.GetItemText(0, 0)), "big.dat    [4096.000 KB]");
  // Without this the space left would be 0, and the message below would not name the full 4194304
  // bytes.
  attachments.ClearAttachments();
  EXPECT_EQ(attachments.Total(), 0u);
  EXPECT_FALSE(Add("bigger.dat", 4194305));
  EXPECT_EQ(attachments.GetCount(), 0);
  bool told = false;
  for (const std::string& l : kr::UiScript::LogLines())
    told |= l.find("上传附件（bigger.dat）4194305字节大于剩余附件空间4194304字节！") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(AttachmentList, NamesOnceCaseIgnoredFourByHandAndRowsRenumbered) {
  EXPECT_TRUE(Add("a.txt", 3));
  EXPECT_FALSE(Add("A.TXT", 5)) << "the same name in other letters";
  EXPECT_TRUE(Add("b.txt", 4));
  EXPECT_TRUE(Add("c.txt", 5));
  EXPECT_TRUE(Add("d.txt", 6));
  attachments.AddAttachment();  // a fifth: refused before any file is picked
  bool told = false;
  for (const std::string& l : kr::UiScript::LogLines()) told |= l.find("不能超过4个附件！！") != std::string::npos;
  EXPECT_TRUE(told);
  ASSERT_EQ(attachments.GetCount(), 4);
  // Takes out the 4 and 5 byte files from the middle, which leaves 3 + 6 = 9 bytes.
  Select({1, 2});
  attachments.DeleteSelectedAttachments();
  ASSERT_EQ(attachments.GetCount(), 2);
  EXPECT_EQ(std::string(attachments.At(0)->m_szFileName), "a.txt");
  EXPECT_EQ(std::string(attachments.At(1)->m_szFileName), "d.txt");
  EXPECT_EQ(attachments.Total(), 9u);
  ASSERT_EQ(list.GetItemCount(), 2);
  // A row's item data is its index in the attachments. d.txt moved from row 3 to row 1, so its
  // number must have moved too.
  EXPECT_EQ(list.GetItemData(1), 1u);
  Select({});
  attachments.DeleteSelectedAttachments();
  EXPECT_EQ(attachments.GetCount(), 2) << "nothing selected, nothing removed";
}

TEST_F(AttachmentList, AnAnswerGoesToTheRowOfItsIdWhereverTheSelectionIs) {
  InfoIndex item = ItemWith({7001, 7002});
  CInfoAnnexArray annexes;
  const std::string content = "<P>x</P>\r\n" + Entry("一.txt") + Entry("..\\..\\二.txt");
  CString text;
  ParseInfoContent(&item, content.data(), (int32_t)content.size(), text, &annexes, nullptr, nullptr);
  attachments.AddPlaceholders(annexes);
  ASSERT_EQ(attachments.GetCount(), 2);
  EXPECT_EQ(std::string(attachments.At(1)->m_szFileName), "二.txt") << "a name keeps no folder";
  // Marks the row the answer is not meant for: a lookup by the marked row would fill the first
  // attachment.
  list.SetSelectionMark(0);
  // The digits behind the backslash are the attachment's id, and 7002 stands in the second slot.
  EXPECT_TRUE(attachments.OnAttachmentData("301\\7002", "second", 6));
  EXPECT_EQ(attachments.At(0)->m_cNumber, 0x81) << "the marked row is not the answer's";
  // The top bit goes once the data has come: 0x82 becomes 0x02.
  EXPECT_EQ(attachments.At(1)->m_cNumber, 0x02);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(attachments.At(1)) + sizeof(tagZiXunNoticeAnnexInfo), 6),
            "second");
  EXPECT_EQ(attachments.Total(), 6u);
  // An id that no row has and one that is not a number are both refused, and the total stays at 6.
  EXPECT_FALSE(attachments.OnAttachmentData("301\\9999", "x", 1)) << "no row of that id";
  EXPECT_FALSE(attachments.OnAttachmentData("301\\70x1", "x", 1));
  EXPECT_EQ(attachments.Total(), 6u);
}

}  // namespace

namespace {

// A double click opens a fetched attachment through the system, never a program: "setup.EXE"
// stays shut, "a.txt" opens.
TEST_F(AttachmentList, ADoubleClickNeverOpensAProgram) {
  std::vector<std::string> opened;
  // The opener holds a reference to the local vector, so it has to be taken out again before the
  // test ends.
  kr::quote::info::SetAttachOpener([&](const CString& path) { opened.push_back((LPCSTR)path); });
  // The list itself accepts a program; the refusal comes when it is to be opened.
  EXPECT_TRUE(Add("setup.EXE", 3));
  EXPECT_TRUE(Add("a.txt", 3));
  attachments.RequestAttach(0);
  EXPECT_TRUE(opened.empty()) << opened.front();
  attachments.RequestAttach(1);
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0].substr(opened[0].size() - 4), ".txt");
  kr::quote::info::SetAttachOpener(nullptr);
}

TEST_F(AttachmentList, APublicationLeavesTheNoteOutAndWaitsForEveryFetch) {
  EXPECT_TRUE(Add("一.txt", 3));
  // The note's name is recognised with its extension in capitals too.
  EXPECT_TRUE(Add("资讯退回信息.TXT", 4));
  EXPECT_TRUE(Add("二.txt", 5));
  std::vector<InfoPublishAttachment> sent;
  int considered = 0;
  ASSERT_TRUE(attachments.CollectForPublication(1373000000, sent, considered));
  // The note is counted as considered though it is not sent, so the two numbers differ by one.
  EXPECT_EQ(considered, 3);
  ASSERT_EQ(sent.size(), 2u) << "the reviewer's note stays behind";
  EXPECT_EQ(std::string(sent[0].block->m_szFileName), "一.txt");
  EXPECT_EQ(std::string(sent[1].block->m_szFileName), "二.txt");
  // Ids start at the given second or later and rise from one attachment to the next.
  EXPECT_GE(sent[0].id, 1373000000);
  EXPECT_GT(sent[1].id, sent[0].id);
  // The same second again: no id given twice.
  std::vector<InfoPublishAttachment> again;
  ASSERT_TRUE(attachments.CollectForPublication(1373000000, again, considered));
  EXPECT_GT(again[0].id, sent[1].id);
  // A placeholder not fetched yet stops it.
  InfoIndex item = ItemWith({7001});
  CInfoAnnexArray annexes;
  const std::string content = "x\r\n" + Entry("三.txt");
  CString text;
  ParseInfoContent(&item, content.data(), (int32_t)content.size(), text, &annexes, nullptr, nullptr);
  attachments.AddPlaceholders(annexes);
  EXPECT_FALSE(attachments.CollectForPublication(1373000000, sent, considered));
  // The two entries of the first call are gone: a failed collection leaves no partial list behind.
  EXPECT_TRUE(sent.empty());
}

}  // namespace
