// The download dialog's side of the quote connection: the list request byte for byte, and
// the server's answers read with every length held to the bytes received.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/download/DownloadServerAnswer.h"

namespace {

using namespace kr::quote::download;

// Answers are assembled by hand in zero-filled buffers and given to ReadServerAnswer, which must
// sort them into kinds or refuse them. Answer sets the type in the first two bytes, and Put16 and
// Put32 write the other fields at fixed offsets in the machine's byte order, with no bounds check.
// Most bad cases are a sound answer copied and changed in one field, so a refusal points to that
// field.
std::vector<unsigned char> Answer(uint16_t type, size_t size) {
  std::vector<unsigned char> a(size, 0);
  std::memcpy(a.data(), &type, 2);
  return a;
}
void Put16(std::vector<unsigned char>& a, size_t at, uint16_t v) { std::memcpy(&a[at], &v, 2); }
void Put32(std::vector<unsigned char>& a, size_t at, uint32_t v) { std::memcpy(&a[at], &v, 4); }

// Bytes not set below must be zero, and the size must be 62. The argument goes out low byte first:
// 0x11223344 becomes 44 33 22 11 from offset 4.
TEST(DownloadServerAnswer, TheListRequestByteForByte) {
  const std::vector<unsigned char> r = MakeDownloadListRequest(0x11223344);
  std::vector<unsigned char> expect(62, 0);
  expect[0] = 0x03, expect[1] = 0x04;
  expect[4] = 0x44, expect[5] = 0x33, expect[6] = 0x22, expect[7] = 0x11;
  expect[16] = 5;
  expect[20] = 128;
  EXPECT_EQ(r, expect);
}

TEST(DownloadServerAnswer, AnswersAsATable) {
  // The list of two sets.
  auto list = Answer(0x0403, 26 + 2 * 66);
  // The sub-kind sits at 16 and the count of sets at 22. Entries of 66 bytes follow from 26, a
  // two-byte id and then the name, so the second id is at 92 and its name at 94.
  Put16(list, 16, 0x80);
  Put32(list, 22, 2);
  Put16(list, 26, 1);
  std::memcpy(&list[28], "SH", 2);
  Put16(list, 26 + 66, 2);
  std::memcpy(&list[28 + 66], "SZ", 2);
  auto listClaimsMore = list;
  // Three sets would need 26 + 3 * 66 = 224 bytes, but the buffer holds 158.
  Put32(listClaimsMore, 22, 3);
  // Bars: sub-kind 1 and 8 with the instrument at 8, period at 18, length at 22.
  auto bars = Answer(0x0403, 26 + 80);
  Put16(bars, 16, 8);
  Put16(bars, 18, 16);
  Put32(bars, 22, 80);
  // The literal is split because a hex escape takes in every hex digit that follows; joined, the
  // digits of the code would become part of \x11.
  std::memcpy(&bars[8], "\x01\x11" "600000", 8);
  auto barsShort = bars;  // a record 16 bytes short of what it claims
  barsShort.resize(bars.size() - 16);
  auto barsOddPeriod = bars;
  Put16(barsOddPeriod, 18, 772);  // intraday history only whole (sub-kind 1)
  auto barsPartial = bars;
  // 60 bytes lie within the 80 present, so the refusal comes from the length being one and a half
  // bars of 40.
  Put32(barsPartial, 22, 60);
  // A file: name at 26 (256 bytes), length at 22, bytes from 282.
  auto file = Answer(0x0403, 282 + 5);
  Put16(file, 16, 4);
  Put32(file, 22, 5);
  std::memcpy(&file[26], "news.txt", 8);
  auto fileUp = file;
  // The name field is cleared first so that nothing of news.txt remains behind the shorter name.
  std::memset(&fileUp[26], 0, 256);
  std::memcpy(&fileUp[26], "..\\x", 4);
  auto fileSlash = file;
  std::memcpy(&fileSlash[26], "a/b.txt", 7);
  auto fileGbk = file;  // a GBK pair whose trail byte is 0x5C is no separator
  std::memset(&fileGbk[26], 0, 256);
  std::memcpy(&fileGbk[26], "\xB1\x5C.txt", 6);
  auto notice = Answer(0x0104, 20 + 4);
  Put32(notice, 16, 4);
  std::memcpy(&notice[20], "test", 4);
  auto noticeLong = notice;
  // The text claims 40 bytes where 4 follow the length field.
  Put32(noticeLong, 16, 40);
  // 18 bytes are just enough to hold the sub-kind at 16, and this kind needs nothing after it.
  auto end = Answer(0x0403, 18);
  Put16(end, 16, 0x1000);
  auto del = Answer(0x0403, 18);
  Put16(del, 16, 16);
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool ok;
    ServerAnswer::Kind kind;
  };
  const Case cases[] = {
      {"list", list, true, ServerAnswer::kList},
      {"list claiming a third set", listClaimsMore, false, ServerAnswer::kNone},
      {"bars to merge", bars, true, ServerAnswer::kMergeBars},
      {"bars 16 bytes short", barsShort, false, ServerAnswer::kNone},
      {"merge of intraday history", barsOddPeriod, false, ServerAnswer::kNone},
      {"no whole bars", barsPartial, false, ServerAnswer::kNone},
      {"file", file, true, ServerAnswer::kFile},
      {"file name ..\\x", fileUp, false, ServerAnswer::kNone},
      {"file name with a folder", fileSlash, false, ServerAnswer::kNone},
      {"GBK file name", fileGbk, true, ServerAnswer::kFile},
      {"notice", notice, true, ServerAnswer::kNotice},
      {"notice past the end", noticeLong, false, ServerAnswer::kNone},
      {"end of transfer", end, true, ServerAnswer::kEnd},
      {"deletion", del, true, ServerAnswer::kDelete},
      {"cut head", std::vector<unsigned char>(10, 0), false, ServerAnswer::kNone},
  };
  for (const Case& c : cases) {
    ServerAnswer a;
    EXPECT_EQ(ReadServerAnswer(c.bytes.data(), c.bytes.size(), a), c.ok) << c.name;
    // A refused answer must also leave the kind at kNone, so code that looks at the kind alone
    // does not act on it.
    EXPECT_EQ(a.kind, c.kind) << c.name;
  }
  // One object takes three answers in turn. The ASSERT checks end the test before fields of a
  // failed read, or a missing second set, are looked at.
  ServerAnswer a;
  ASSERT_TRUE(ReadServerAnswer(list.data(), list.size(), a));
  ASSERT_EQ(a.sets.size(), 2u);
  EXPECT_EQ(a.sets[1].id, 2);
  EXPECT_EQ(a.sets[1].name, "SZ");
  ASSERT_TRUE(ReadServerAnswer(bars.data(), bars.size(), a));
  EXPECT_EQ(a.code.GetCode(), "600000");
  EXPECT_EQ(a.length, 80u);
  EXPECT_EQ(a.period, 16);
  ASSERT_TRUE(ReadServerAnswer(notice.data(), notice.size(), a));
  EXPECT_EQ(a.text, "test");
}

}  // namespace
