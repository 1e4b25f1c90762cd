// The shown words, the number and text helpers, the digests and the client key.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "ModuleVersion.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/text_codec.h"
#include "kr_test_support.h"
#include "text/ClientKey.h"
#include "text/ColumnNames.h"
#include "text/DisplayNames.h"
#include "text/Md5Text.h"
#include "text/ResultCodes.h"
#include "text/TextFormat.h"

namespace {

// Feeds fixed inputs to the text helpers and compares whole results, mostly from small row tables
// whose input is printed when a row fails. The tests do not build on one another. The display
// keywords are the exception in kind: they live in one table for the whole process, so the test
// that loads them resets the table before and after. That test also writes a profile database in
// the program folder, while the client key test reads the running program's own file.
TEST(FormatNumber, GroupsTheIntegerPartInThreesAfterTheSign) {
  struct Row {
    double value;
    int decimals;
    const char* text;
  } rows[] = {
      {1234567.891, 2, "1,234,567.89"}, {-1234.5, 2, "-1,234.50"}, {-123456, 0, "-123,456"},
      {999.9, 1, "999.9"},              {1000, 0, "1,000"},        {100, 2, "100.00"},
      {0, 0, "0"},                      {-999, 0, "-999"},         {123456789, 0, "123,456,789"},
  };
  // -123456 and -999 have a multiple of three digits; a sign counted as a digit would give
  // "-,123,456" and "-,999". The decimals stay ungrouped, and 1234567.891 at two decimals gives
  // .89.
  for (const Row& r : rows) EXPECT_EQ(FormatNumber(r.value, r.decimals), r.text) << r.value;
}

TEST(SplitText, EmptyPiecesBetweenSeparatorsCountButNotAnEmptyRest) {
  struct Row {
    const char* text;
    const char* sep;
    std::vector<std::string> pieces;
  } rows[] = {
      {"a,,b,", ",", {"a", "", "b"}},
      {"", ",", {}},
      {",", ",", {""}},
      {"1,3,,5", ",;", {"1", "3", "", "5"}},
      {"abc", ",", {"abc"}},
  };
  // Each character of the separator text splits by itself: ",;" cuts "1,3,,5" at the commas alone.
  // A piece counts once its separator is met, so "," gives one empty piece, while the nothing
  // after the last comma of "a,,b," gives none.
  for (const Row& r : rows) {
    CStringArray a;
    EXPECT_EQ(SplitText(a, r.text, r.sep), (int)r.pieces.size()) << r.text;
    std::vector<std::string> got;
    for (int i = 0; i < a.GetSize(); ++i) got.push_back((LPCSTR)a[i]);
    EXPECT_EQ(got, r.pieces) << r.text;
  }
}

TEST(DisplayNames, KeywordsRenameTheWordsWhateverTheCaseOfTheirKey) {
  // The built-in words below hold only while no keyword is loaded, whatever ran before in this
  // process.
  ResetDisplayKeywords();
  EXPECT_EQ(DirectionName(0), "做多");
  EXPECT_EQ(ActionName(1, 0), "开空") << "no keyword: the wire's own text";
  EXPECT_EQ(ActionName(0, 2), "平多");
  dealboard::CProfileDB db;
  ASSERT_TRUE(db.Open(kr::test::ProgramFolder() + "/tConfig.db"));
  ASSERT_TRUE(db.SetValue(dealboard::PROFILE_KEYWORD, "keywords", "DIRECT_LONG", "买"));
  // Stored in lower case on purpose of the check: loading must still rename the short open, as
  // "卖开" further down shows.
  ASSERT_TRUE(db.SetValue(dealboard::PROFILE_KEYWORD, "keywords", "action_short_open", "卖开"));
  LoadDisplayKeywords(db);
  EXPECT_EQ(DirectionName(0), "买");
  // The way back goes by the words now in force, so the loaded "买" is found. An unknown word gives
  // 0 too, so a caller cannot tell it from the long side.
  EXPECT_EQ(DirectionFromName("买"), 0);
  EXPECT_EQ(DirectionFromName("做空"), 1);
  EXPECT_EQ(DirectionFromName("别的"), 0);
  EXPECT_EQ(DirectionName(2), "");
  EXPECT_EQ(ActionName(1, 0), "卖开");
  EXPECT_EQ(GetDisplayKeyword("direct_long", "x"), "x") << "the table matches keys exactly";
  // Kind 2 is worded as a close, but the word leads back to 1, so a round trip through the text
  // does not keep the 2. An unknown word gives 2 here, not 0 as with the directions.
  EXPECT_EQ(ActionKindName(2), "平仓");
  EXPECT_EQ(ActionFromName("平仓"), 1);
  EXPECT_EQ(ActionFromName("?"), 2);
  EXPECT_EQ(PriceTypeName(6), "止盈止损");
  EXPECT_EQ(OrderStateName(5), "部分成交");
  // A state without a word of its own falls back to this text instead of an empty one.
  EXPECT_EQ(OrderStateName(9), "未成交");
  ResetDisplayKeywords();
}

TEST(ResultCodes, KnownCodesHaveTheirTextsAndOthersTellTheirNumber) {
  EXPECT_EQ(ResultCodeText(-65), "手数超过单笔最大手数");
  EXPECT_EQ(ResultCodeText(0), "操作成功");
  EXPECT_EQ(ResultCodeText(-10), "未知错误(-10)");
  EXPECT_EQ(MoneyFlowTypeName(31300), "手工调账");
  EXPECT_EQ(MoneyFlowTypeName(99), "未知类型:99");
  EXPECT_EQ(ColumnKindFromName("Decimal"), 1);
  // A name that is not known and "NOSORT" both end at 6; for the alignment the fallback is 0.
  EXPECT_EQ(ColumnKindFromName("money"), 6);
  EXPECT_EQ(ColumnKindFromName("NOSORT"), 6);
  EXPECT_EQ(ColumnAlignFromName("Center"), 2);
  EXPECT_EQ(ColumnAlignFromName("middle"), 0);
}

TEST(Base64, EncodingPadsAndDecodingStopsAtTheFirstStranger) {
  EXPECT_EQ(dealboard::Base64Encode("abc", 3), "YWJj");
  EXPECT_EQ(dealboard::Base64Encode("ab", 2), "YWI=");
  EXPECT_EQ(dealboard::Base64Encode("a", 1), "YQ==");
  EXPECT_EQ(dealboard::Base64Encode("", 0), "");
  struct Row {
    const char* text;
    std::string bytes;
  } rows[] = {
      {"YWI=", "ab"}, {"YWI", "ab"}, {"YWI=YWJj", "ab"}, {"Y", ""}, {"YW I", "a"}, {"YWJj", "abc"},
  };
  // Each character brings six bits and only full bytes are kept: "Y" has 6 bits and gives nothing,
  // "YWI" has 18 and gives two bytes. The blank in "YW I" ends the reading after 12 bits, hence
  // "a", and whatever follows a "=" is ignored.
  for (const Row& r : rows) EXPECT_EQ(dealboard::Base64Decode(r.text), r.bytes) << r.text;
}

TEST(Md5Hex, AgreesWithTheReferenceSuite) {
  struct Row {
    const char* text;
    const char* digest;
  } rows[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
  };
  // The longer rows reach the block handling: 62 bytes leave no room in a 64-byte block for the
  // padding and length, so a second one is needed, and 80 bytes fill one block and run into the
  // next.
  for (const Row& r : rows) EXPECT_EQ(Md5Hex(r.text), r.digest) << r.text;
  CMd5Text abc("abc");
  // The raw digest has the bytes in the order of the hex text, which for "abc" starts with 90 and
  // ends with 72.
  EXPECT_EQ(abc.Digest()[0], 0x90);
  EXPECT_EQ(abc.Digest()[15], 0x72);
}

TEST(GbkCopy, AByteLimitNeverSplitsACharacter) {
  std::string text = "a";
  for (int i = 0; i < 150; ++i) text += "单";  // 301 bytes
  char out[256];
  // One of the 256 bytes is for the end mark; the other 255 hold 1 + 127 * 2 exactly.
  dealboard::CopyGbk(out, sizeof out, text.c_str());
  EXPECT_EQ(std::strlen(out), 255u) << "one ASCII byte and 127 whole characters";
  EXPECT_EQ(std::string(out), text.substr(0, 255));
  char four[5];
  dealboard::CopyGbk(four, sizeof four, "a单b");
  EXPECT_EQ(std::string(four), "a单b");
  // Room for two bytes besides the end mark: "a" fits and the first half of the next character
  // would, so the copy has to stop one byte early.
  dealboard::CopyGbk(four, 3, "a单");
  EXPECT_EQ(std::string(four), "a") << "no half character at the end";
  EXPECT_EQ(dealboard::GbkPrefixLength("单\x81", 10), 2u) << "a torn character at the end is left out";
}

// The key is read by the block's layout: the same text a reader of the program file finds
// after the marker, the description and the version.
TEST(ClientKey, IsTheThirdTextOfTheProgramsOwnVersionBlock) {
  // Binary mode keeps the bytes as they are, and the string holds the zero bytes that the search
  // below depends on.
  std::ifstream in(kr::test::SelfExecutable(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string file = s.str();
  // Joined at run time: the whole marker as one literal here would be in the same program file,
  // and the search could find that copy instead of the block.
  const std::string marker = std::string(1, KR_VERSION_MARKER_FIRST) + KR_VERSION_MARKER_REST;
  size_t at = file.find(marker + '\0');
  ASSERT_NE(at, std::string::npos);
  // The texts follow one another, each ended by a zero byte, so every step is the text's length
  // plus one.
  const char* p = file.data() + at + marker.size() + 1;
  std::string description = p;
  p += description.size() + 1;
  std::string version = p;
  p += version.size() + 1;
  std::string key = p;
  EXPECT_FALSE(key.empty());
  EXPECT_EQ(BuildClientKey(nullptr), key.c_str());
  EXPECT_EQ(BuildClientKey("版本号："), ("版本号：" + key).c_str());
  EXPECT_EQ(ProgramVersionText(), version.c_str());
}

}  // namespace
