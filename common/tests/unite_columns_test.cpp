// The linked analysis's column file: the three length forms of a title, bytes cut anywhere or
// a count they cannot hold leave the columns as they were, and the file kept when damaged.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "UniteColumns.h"
#include "kr/paths.h"

namespace {

// A column is stored as a 16-bit id, a length and the name's bytes, low byte first, after a 32-bit
// count that opens the file. The four rows reach the three length forms and the empty name.
TEST(UniteColumns, BytesRoundTripInEveryLengthFormAndCutBytesKeepTheColumns) {
  const std::vector<UniteColumn> columns = {
      {11224, "A股名称"}, {11267, ""}, {11300, CString('x', 300)}, {11301, CString('y', 0x10000)}};
  const std::string bytes = UniteColumnsBytes(columns);
  EXPECT_EQ(bytes.substr(0, 4), std::string("\x04\x00\x00\x00", 4));
  // 11224 is 0x2BD8, so the low byte D8 comes first. The name takes 7 bytes: one for the letter
  // and two for each of its three Chinese characters.
  EXPECT_EQ(bytes.substr(4, 3), std::string("\xD8\x2B\x07", 3)) << "id 11224, a one-byte length";
  // Skips the count (4), the first row's id and length (3), its name (7), and the second row,
  // which is just an id and a zero length (3).
  const size_t third = 4 + 3 + 7 + 3;
  // 300 is 0x012C, too big for one byte, so 0xFF announces the 16-bit length 2C 01; the header is
  // then 5 bytes.
  EXPECT_EQ(bytes.substr(third, 5), std::string("\x24\x2C\xFF\x2C\x01", 5)) << "0xFF and a 16-bit length";
  const size_t fourth = third + 5 + 300;
  // 0x10000 does not fit 16 bits either, so both shorter fields hold their escape values and the
  // header grows to 9 bytes.
  EXPECT_EQ(bytes.substr(fourth, 9), std::string("\x25\x2C\xFF\xFF\xFF\x00\x00\x01\x00", 9))
      << "0xFF, 0xFFFF and a 32-bit length";
  EXPECT_EQ(bytes.size(), fourth + 9 + 0x10000);
  std::vector<UniteColumn> back;
  ASSERT_TRUE(UniteColumnsFromBytes(bytes, back));
  ASSERT_EQ(back.size(), columns.size());
  for (size_t i = 0; i < columns.size(); ++i) {
    EXPECT_EQ(back[i].id, columns[i].id);
    EXPECT_EQ(back[i].name, columns[i].name);
  }
  // Cut anywhere, or a count beyond the bytes, the columns stay as they were; empty bytes
  // change nothing.
  std::string huge = bytes;
  // The low byte comes first, so this count reads as 0x40000000 rows over bytes that hold four.
  huge.replace(0, 4, std::string("\x00\x00\x00\x40", 4));
  // The cuts fall inside the count, after the first id, between 0xFF and its 16-bit length, before
  // the 32-bit length, and one byte short of the last name's end.
  for (const std::string& damaged : {bytes.substr(0, 2), bytes.substr(0, 6), bytes.substr(0, third + 3),
                                     bytes.substr(0, fourth + 5), bytes.substr(0, bytes.size() - 1), huge}) {
    std::vector<UniteColumn> kept = {{1, "kept"}};
    EXPECT_FALSE(UniteColumnsFromBytes(damaged, kept)) << damaged.size();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].name, "kept");
  }
  std::vector<UniteColumn> kept = {{1, "kept"}};
  EXPECT_TRUE(UniteColumnsFromBytes("", kept));
  EXPECT_EQ(kept.size(), 1u);
}

TEST(UniteColumns, TheFileWrittenReadAndADamagedOneKept) {
  const CString path = CKqFilePath::GetPath(4) + "UniteAnalyseColName.def";
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(path, &native));
  // A file left by an earlier run would be read in place of the missing one expected next.
  std::remove(native.c_str());
  std::vector<UniteColumn> columns = {{1, "kept"}};
  EXPECT_EQ(ReadUniteColumns(path, columns), UniteColumnsRead::kMissingOrEmpty);
  ASSERT_TRUE(WriteUniteColumns(path, {{11223, "A股代码"}, {11267, "总股本"}}));
  ASSERT_EQ(ReadUniteColumns(path, columns), UniteColumnsRead::kRead);
  ASSERT_EQ(columns.size(), 2u);
  EXPECT_EQ(columns[1].name, "总股本");
  // A count of five followed by a single id and no length.
  std::ofstream(native, std::ios::binary | std::ios::trunc) << std::string("\x05\x00\x00\x00\xD7\x2B", 6);
  EXPECT_EQ(ReadUniteColumns(path, columns), UniteColumnsRead::kDamaged);
  EXPECT_EQ(columns.size(), 2u) << "the columns read before stay";
  std::remove(native.c_str());
}

}  // namespace
