// The special information of the information tree: the extended items of an index, a
// text with its attachment names after it, an attachment, and the read report's log line.
#include <gtest/gtest.h>

#include <vector>

#include "info/FeatureInfo.h"
#include "responder_support.h"
#include "server/Responder.h"
#include "sim_client.h"

namespace qsim::testing {
namespace {

// The three texts fill slots of 128, 64 and 192 bytes from 36, 164 and 228, ending at 420. Each
// limit is one byte short of its slot, which leaves room for a closing zero.
Bytes Request(uint16_t type, const std::string& keyFormat, const std::string& title, const std::string& file) {
  Writer w(420);
  w.u16(0, type).u8(2, 7).u32(4, 0xBEEF).text(36, keyFormat + ";模拟资讯;公告;InfoTree.ini", 127);
  w.text(164, title, 63).text(228, file, 191);
  return w.take();
}

class FeatureInfo : public ::testing::Test {
 protected:
  Settings settings = TestSettings();
  Market market{settings, kTestDay};
};

TEST_F(FeatureInfo, AnIndexOfExtendedItemsTheirTextsAndAttachments) {
  const Bytes index = AnswerOf(market, Request(0x0502, "%s特色资讯路径", "", "上证公告"));
  Reader a(index);
  ASSERT_GE(a.size(), 420u);
  EXPECT_EQ(a.u16(0), 0x0502);
  EXPECT_EQ(a.u8(2), 7) << "the request's packet index comes back";
  EXPECT_EQ(a.u32(4), 0xBEEFu);
  // The union string sits at 32 in the answer but at 36 in the request. The 14 bytes are "%s" and
  // six two-byte characters.
  EXPECT_EQ(a.text(32, 128).substr(0, 14), "%s特色资讯路径") << "and its union string";
  // This field counts bytes, not items: three items of 256 bytes give 768.
  const int32_t n = a.i32(416);
  ASSERT_EQ(n % 256, 0);
  ASSERT_EQ(n / 256, 3);
  std::vector<int> annexes;
  for (int i = 0; i < n / 256; ++i) {
    const size_t at = 420 + 256 * (size_t)i;
    EXPECT_EQ(a.u8(at), 0x7F);
    EXPECT_EQ(a.i32(at + 203), 1) << "listed with its statistics";
    EXPECT_EQ(a.i32(at + 231), 0);
    // The five 4-byte slots from 211 to 230 each stand for one attachment, and a zero slot is
    // unused.
    int count = 0;
    for (int k = 0; k < 5; ++k) count += a.i32(at + 211 + 4 * (size_t)k) != 0;
    annexes.push_back(count);
    EXPECT_NE(a.i32(at + 207), 0) << "a star level";
  }
  EXPECT_EQ(annexes, (std::vector<int>{3, 2, 2}));

  // The text and the attachment are asked for by the title the index gave, so the three requests
  // follow on from each other.
  const std::string title = a.text(420 + 11, 64);
  const Bytes text = AnswerOf(market, Request(0x0503, "%s特色资讯路径", title, "x"));
  Reader t(text);
  const int32_t len = t.i32(416);
  const std::string body = t.text(420, (size_t)len);
  ASSERT_GT(len, 3 * 82);
  // The first item has three attachments, so its text ends in 3 × 82 = 246 bytes of names. Each
  // block begins with the name and closes with a line break at byte 80.
  const char* names = reinterpret_cast<const char*>(t.data()) + 420 + len - 3 * 82;
  EXPECT_EQ(std::string(names, 8), "摘要.txt") << "one 82-byte name block per attachment at the end";
  EXPECT_EQ(std::string(names + 2 * 82, 8), "说明.txt");
  EXPECT_EQ(std::string(names + 80, 2), "\r\n");
  EXPECT_NE(body.find("</body>"), std::string::npos);

  const Bytes attach = AnswerOf(market, Request(0x0507, "%s特色资讯路径", title, "special\\2026\\7001"));
  Reader at(attach);
  EXPECT_EQ(at.text(420, (size_t)at.i32(416)).substr(0, 8), "附件7001");
}

TEST_F(FeatureInfo, TheReadReportIsLoggedWithItsClicks) {
  // A 20-byte head announces 264 bytes: 8 bytes with the position, then a 256-byte item laid out
  // like the index's, with its title at 11. State 0x1001 is logged in decimal as 4097.
  Writer p(20 + 264);
  p.u16(0, 0x0C08).u32(4, 264).u16(16, 0xFFFF).i32(24, 2).text(28 + 11, "公告", 63).i32(28 + 239, 57).i32(28 + 203, 0x1001);
  EXPECT_EQ(ReadReportLine(Reader(p.take())), "read report: position 2 \"公告\" clicks 57 state 4097");
  // Thirty zero bytes have neither the type nor the length of a report, and the empty line tells
  // the caller so.
  EXPECT_EQ(ReadReportLine(Reader(Bytes(30, 0))), "");
}

}  // namespace
}  // namespace qsim::testing
