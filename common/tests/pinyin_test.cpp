#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "Pinyin.h"

namespace {

unsigned short Key(const char* gbk) { return (unsigned short)((unsigned char)gbk[0] | ((unsigned char)gbk[1] << 8)); }

std::string Letters(const char* gbk) {
  char buf[8];
  int n = 0;
  GetCharInitials(Key(gbk), buf, 8, &n);
  return std::string(buf, n);
}

std::vector<std::string> Expand(const char* name) {
  char* block = nullptr;
  int count = 0, stride = 0;
  ExpandInitials(name, &block, &count, &stride);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.emplace_back(block + i * stride);
  FreeInitials(block);
  return out;
}

TEST(Pinyin, CharInitials) {
  const struct {
    const char* gbk;
    const char* letters;  // an initial the character must have
  } cases[] = {
      {"\xB0\xA1", "a"},       // first character of the table
      {"\xD6\xD0", "z"},       // zhong
      {"\xB9\xFA", "g"},       // guo
      {"\xF7\xFE", "z"},       // the last of level 2 (zha)
      {"\x81\x40", ""},        // GBK outside GB 2312
      {"\xA3\xC1", ""},        // full-width letter: not a Chinese character
  };
  for (const auto& c : cases) {
    std::string got = Letters(c.gbk);
    std::string want = c.letters;
    if (want.empty()) {
      EXPECT_TRUE(got.empty()) << c.gbk;
    } else {
      EXPECT_NE(got.find(want[0]), std::string::npos) << c.gbk;
    }
  }
  // Polyphonic characters carry each initial of their readings once.
  for (const auto& [gbk, a, b] : {std::tuple{"\xD0\xD0", 'x', 'h'}, {"\xB3\xA4", 'c', 'z'}, {"\xD6\xD8", 'z', 'c'}}) {
    std::string got = Letters(gbk);
    EXPECT_NE(got.find(a), std::string::npos) << gbk;
    EXPECT_NE(got.find(b), std::string::npos) << gbk;
  }
  char one[1];
  int n = -1;
  GetCharInitials(Key("\xD0\xD0"), one, 1, &n);
  EXPECT_EQ(n, 1) << "capacity bounds the letters";
}

// Only readings in common use: one initial a character, both for the curated polyphones.
TEST(Pinyin, CommonReadingsOnly) {
  const struct {
    const char* gbk;
    const char* letters;  // sorted
  } cases[] = {
      {"啊", "a"},  {"银", "y"},  {"大", "d"},  {"长", "cz"}, {"行", "hx"},
      {"重", "cz"}, {"单", "ds"}, {"乐", "ly"}, {"槛", "k"},  {"伽", "j"},
  };
  for (const auto& c : cases) {
    std::string got = Letters(c.gbk);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, c.letters) << c.gbk;
  }
  int characters = 0, initials = 0;
  for (int lead = 0xB0; lead <= 0xF7; ++lead)
    for (int trail = 0xA1; trail <= 0xFE; ++trail) {
      char buf[8];
      int n = 0;
      GetCharInitials((unsigned short)(lead | trail << 8), buf, 8, &n);
      characters += n > 0;
      initials += n;
    }
  EXPECT_EQ(characters, 6763);
  EXPECT_EQ(initials, 6835);
}

TEST(Pinyin, NormalizeName) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"\xA3\xC1\xA3\xC2\xA3\xB1", "ab1"},                 // full-width AB1
      {"\xA3\xE1\xA3\xFA", "az"},                          // full-width small letters
      {"S T-#*\xA1\xA1\xD6\xD0", "st\xD6\xD0"},            // spaces, punctuation, full-width space
      {"AbC09", "abc09"},
      {"\xD6", ""},                                        // lead byte cut off at the end
  };
  for (const auto& c : cases) {
    char out[64];
    NormalizeName(c.in, out, sizeof(out));
    EXPECT_STREQ(out, c.out) << c.in;
  }
  char small[4];
  NormalizeName("abcdef", small, sizeof(small));
  EXPECT_STREQ(small, "abc");
  char nohalf[3];
  NormalizeName("a\xD6\xD0", nohalf, sizeof(nohalf));
  EXPECT_STREQ(nohalf, "a") << "a double-byte character is never split";
}

TEST(Pinyin, ExpandInitialsLikeAnOdometer) {
  EXPECT_TRUE(Expand("").empty());
  EXPECT_EQ(Expand("\xD6\xD0\xB9\xFA"), (std::vector<std::string>{"zg"}));
  // Two polyphonic characters: the first one's choice changes fastest.
  std::string x = Letters("\xD0\xD0"), c = Letters("\xB3\xA4");
  ASSERT_GE(x.size(), 2u);
  ASSERT_GE(c.size(), 2u);
  auto got = Expand("\xD0\xD0\xB3\xA4");
  ASSERT_EQ(got.size(), x.size() * c.size());
  EXPECT_EQ(got[0], std::string() + x[0] + c[0]);
  EXPECT_EQ(got[1], std::string() + x[1] + c[0]);
  EXPECT_EQ(got[x.size()], std::string() + x[0] + c[1]);
  // ASCII stays a position of its own; characters outside the table take none, also
  // those whose lead byte lies below 0xA0 and whose second byte would look like a lead.
  EXPECT_EQ(Expand("a\xFE\x50" "1\xD6\xD0"), (std::vector<std::string>{"a1z"}));
  EXPECT_EQ(Expand("\x81\xA1\xD6\xD0"), (std::vector<std::string>{"z"}));
  char normal[32];
  NormalizeName("a\x81\xA1\xD6\xD0", normal, sizeof(normal));
  EXPECT_EQ(Expand(normal), (std::vector<std::string>{"az"}));
}

TEST(Pinyin, ExpansionsAreCapped) {
  // Twenty polyphonic characters would make over a million strings.
  std::string name;
  for (int i = 0; i < 20; ++i) name += "\xD0\xD0";
  auto got = Expand(name.c_str());
  EXPECT_EQ((int)got.size(), kMaxInitialsExpansions);
  EXPECT_EQ(got.front().size(), 20u);
}

}  // namespace
