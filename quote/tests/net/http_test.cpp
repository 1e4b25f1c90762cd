// Information requests over HTTP: the query encoding, the site URL and the entry keys.
#include <gtest/gtest.h>

#include <vector>

#include "net/InfoHttp.h"
#include "net_test_host.h"

using namespace kr::quote::net;
using net_test::Put;

namespace {

TEST(InfoHttp, SignedNibblesLowFirstAfterFourFe) {
  struct Case {
    std::vector<unsigned char> bytes;
    const char* tail;
  } cases[] = {
      {{}, ""},
      {{0x00}, "AA"},
      {{0x12}, "CB"},
      {{0x7F}, "PH"},
      {{0xFE}, "?A"},
      {{0x80}, "A9"},  // -128: remainder 0, quotient -8
      {{0xFF}, "@A"},
      {{0xF1}, "2A"},  // -15
  };
  for (const Case& c : cases) {
    CString s = EncodeInfoRequest(c.bytes.data(), (int)c.bytes.size());
    EXPECT_STREQ(s.Left(8), "?A?A?A?A");
    EXPECT_STREQ(s.Mid(8), c.tail) << (c.bytes.empty() ? -1 : c.bytes[0]);
  }
}

TEST(InfoHttp, SiteUrlVariantsAndLoopback) {
  EXPECT_STREQ(BuildInfoSiteUrl("info.example", "", "info/Info.dll?", "ZetInfoCommand"),
               "http://info.example/info/Info.dll?ZetInfoCommand&");
  EXPECT_STREQ(BuildInfoSiteUrl("info.example", "own/Path?", "info/Info.dll?", "ZetInfoCommand"),
               "http://info.example/own/Path?ZetInfoCommand&");
  EXPECT_STREQ(BuildInfoSiteUrl("h", "", nullptr, "c"), "http://h/");
  EXPECT_STREQ(BuildInfoSiteUrl("h", "", "p?", nullptr), "http://h/p?");
  EXPECT_STREQ(BuildInfoSiteUrl("", "", "p?", "c"), "http://127.0.0.1/info/Info.dll?Info&");
}

TEST(InfoHttp, EntryKeysByRequestType) {
  std::vector<char> longKey(40);
  Put<uint16_t>(longKey, 0, 0x0B05);
  memcpy(longKey.data() + 23, "F10-600036-ABCDE", 16);

  std::vector<char> codes(22 + 3 * 8);
  Put<uint16_t>(codes, 0, 0x0102);
  Put<int16_t>(codes, 20, 3);
  const char* names[] = {"600036", "000001", "IF01"};
  for (int i = 0; i < 3; ++i) memcpy(codes.data() + 22 + 8 * i + 2, names[i], strlen(names[i]));

  std::vector<char> cut = codes;  // count says 3, two fit
  cut.resize(22 + 2 * 8);

  std::vector<char> text(32);
  Put<uint16_t>(text, 0, 0x0905);
  memcpy(text.data() + 16, "news-key", 8);

  std::vector<char> one(24);
  Put<uint16_t>(one, 0, 0x0202);
  memcpy(one.data() + 18, "600000", 6);

  std::vector<char> formula(4);
  Put<uint16_t>(formula, 0, 0x0709);

  std::vector<char> unknown(4);
  Put<uint16_t>(unknown, 0, 0x0303);

  struct Case {
    const char* name;
    const std::vector<char>& request;
    std::vector<std::string> keys;
  } cases[] = {
      {"0x0B05", longKey, {"F10-600036-ABCDE"}},
      {"0x0102 of three", codes, {"600036", "000001", "IF01"}},
      {"0x0102 cut short", cut, {"600036", "000001"}},
      {"0x0905", text, {"news-key"}},
      {"0x0202", one, {"600000"}},
      {"0x0709", formula, {"下载公式"}},
      {"unknown", unknown, {}},
  };
  for (const Case& c : cases) {
    std::vector<InfoEntry> entries;
    BuildInfoEntries(c.request.data(), (int)c.request.size(), "http://h/p?c&", entries);
    std::vector<std::string> keys;
    for (auto& e : entries) {
      keys.push_back((LPCSTR)e.key);
      EXPECT_STREQ(e.url, "http://h/p?c&" + EncodeInfoRequest(c.request.data(), (int)c.request.size()));
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
  std::vector<InfoEntry> none;
  EXPECT_EQ(BuildInfoEntries(nullptr, 4, "u", none), 0);
  EXPECT_EQ(BuildInfoEntries(longKey.data(), 0, "u", none), 0);
}

}  // namespace
