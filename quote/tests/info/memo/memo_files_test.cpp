// Memo files: whole 335-byte records, new memos left out of the index, content numbers
// that never meet an existing file, content files and the folder going with their memos.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "KqFilePath.h"
#include "info/memo/MemoFiles.h"
#include "kr/paths.h"

namespace {

// Checks the memo functions against the bytes on disk: what they write is read back raw with
// Bytes, and what they must read is laid down raw with Put. Native turns the backslash paths of
// CKqFilePath and memo into ones std::filesystem and the streams can open. All of it happens under
// GetPath(13), which SetUp removes before each test, so no test sees another's memos.
std::string Native(const CString& p) {
  std::string n;
  kr::ResolvePath(p, &n);
  return n;
}
// A file that cannot be opened reads as the empty string, just like an empty one.
std::string Bytes(const CString& p) {
  std::ifstream in(Native(p), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
// An ofstream does not make folders, so the parent comes first. The stream is a temporary: the
// bytes are flushed and the file closed before Put returns.
void Put(const CString& p, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(Native(p)).parent_path());
  std::ofstream(Native(p), std::ios::binary) << bytes;
}
// strncpy fills the rest of m_code with zeros, but a code as long as the array would be left
// without its ending zero.
CodeInfo Code(const char* c) {
  CodeInfo ci{};
  ci.m_marketType = 0x1101;
  std::strncpy(ci.m_code, c, sizeof ci.m_code);
  return ci;
}

class MemoFilesTest : public ::testing::Test {
 protected:
  // remove_all takes a missing folder as nothing to do, so a first run passes here too.
  void SetUp() override { std::filesystem::remove_all(Native(CKqFilePath::GetPath(13))); }
};

TEST_F(MemoFilesTest, SaveWriteDeleteAndTheLastMemoTakesTheFolder) {
  const CodeInfo pf = Code("600000");
  EXPECT_EQ(std::string(memo::IndexPathOf(pf)), std::string(CKqFilePath::GetPath(13) + "600000\\600000.idx"));
  std::vector<ZetInfoIndex> recs = memo::ReadIndex(pf);
  EXPECT_TRUE(recs.empty());
  EXPECT_EQ(Bytes(memo::IndexPathOf(pf)), "") << "made empty on load";

  // The number is asked for while recs is still empty, so the start value 1000 itself is free.
  recs.push_back(memo::MakeRecord("年报要点\r\n第二行", 20260105, memo::NewContentNumber(pf, recs, 1000)));
  ASSERT_TRUE(memo::WriteContent(pf, recs[0], "净利润增长"));
  recs.push_back(memo::MakeRecord("未保存", 20260106, memo::NewContentNumber(pf, recs, 1000)));
  // WriteIndex goes by this state: the record stays in recs but is left out of the file.
  recs[1].m_cState = memo::kStateNew;
  EXPECT_EQ(recs[1].m_lContent, 1001u) << "the second in the same second takes the next number";
  ASSERT_TRUE(memo::WriteIndex(pf, recs));

  const std::string idx = Bytes(memo::IndexPathOf(pf));
  ASSERT_EQ(idx.size(), 335u) << "the new memo is not written";
  // The subject starts at byte 5 and ends at a zero; its second line was cut off when the record
  // was made.
  EXPECT_EQ(std::string(idx.data() + 5), "年报要点");
  uint32_t date, content;
  // The date at 195 and the content number at 199 are not on 4-byte boundaries, so they are copied
  // out rather than read through a cast pointer.
  std::memcpy(&date, idx.data() + 195, 4);
  std::memcpy(&content, idx.data() + 199, 4);
  EXPECT_EQ(date, 20260105u);
  EXPECT_EQ(content, 1000u);
  EXPECT_EQ(idx[2], 0);
  EXPECT_EQ(Bytes(CKqFilePath::GetPath(13) + "600000\\1000.cnt"), "净利润增长");

  // A number a content file already holds is not taken again, even after its record went.
  Put(CKqFilePath::GetPath(13) + "600000\\2000.cnt", "orphan");
  // The records hold 1000 and 1001, so only the file 2000.cnt pushes the answer on to 2001.
  EXPECT_EQ(memo::NewContentNumber(pf, recs, 2000), 2001u);
  recs.erase(recs.begin() + 1);
  ASSERT_TRUE(memo::WriteIndex(pf, recs));
  EXPECT_FALSE(std::filesystem::exists(Native(CKqFilePath::GetPath(13) + "600000\\2000.cnt")))
      << "content no record names goes with the index";

  recs.clear();
  ASSERT_TRUE(memo::WriteIndex(pf, recs));
  EXPECT_FALSE(std::filesystem::exists(Native(memo::FolderOf(pf))));
}

TEST_F(MemoFilesTest, WholeRecordsOnlyAndOldContentNamesStillRead) {
  const CodeInfo pf = Code("600000");
  // 700 bytes are two records of 335 and a tail of 30, which must not become a third record.
  std::string file(700, '\0');
  std::memcpy(&file[5], "一", 2);
  std::memcpy(&file[335 + 5], "二", 2);
  file[2] = 7;  // a state byte on disk is not the memo's state
  Put(memo::IndexPathOf(pf), file);
  std::vector<ZetInfoIndex> recs = memo::ReadIndex(pf);
  ASSERT_EQ(recs.size(), 2u);
  EXPECT_EQ(std::string(memo::SubjectOf(recs[1])), "二");
  EXPECT_EQ(recs[0].m_cState, memo::kStateSaved);
  // The content number in the zeroed record is 0, hence the name 0.cnt.
  Put(CKqFilePath::GetPath(13) + "600000\\0.cnt", "old memo");
  EXPECT_EQ(std::string(memo::ReadContent(pf, recs[0])), "old memo");

  // An instrument without a code: the folder "default"; its shared file still reads.
  const CodeInfo none = Code("");
  EXPECT_EQ(std::string(memo::IndexPathOf(none)), std::string(CKqFilePath::GetPath(13) + "default\\default.idx"));
  Put(CKqFilePath::GetPath(13) + "default\\default.cnt", "shared");
  // There is no 12345.cnt, so reading falls back to default.cnt.
  ZetInfoIndex old = memo::MakeRecord("旧", 20200101, 12345);
  EXPECT_EQ(std::string(memo::ReadContent(none, old)), "shared");
  std::vector<ZetInfoIndex> mine{memo::MakeRecord("新", 20260101, memo::NewContentNumber(none, {}, 5))};
  ASSERT_TRUE(memo::WriteContent(none, mine[0], "own"));
  EXPECT_EQ(Bytes(CKqFilePath::GetPath(13) + "default\\5.cnt"), "own");
  EXPECT_EQ(Bytes(CKqFilePath::GetPath(13) + "default\\default.cnt"), "shared") << "not overwritten";

  // A code that would leave the memo folder has no files.
  EXPECT_TRUE(memo::IndexPathOf(Code("..")).IsEmpty());
  EXPECT_TRUE(memo::ReadIndex(Code("a/b")).empty());
}

TEST_F(MemoFilesTest, SubjectsAreCutAtLineEndsAnd64BytesOnWholeCharacters) {
  std::string longer;
  for (int i = 0; i < 40; ++i) longer += "字";  // 80 bytes
  // At two bytes a character, 64 bytes hold 32 whole ones. With the "x" in front, 1 + 31 * 2 = 63,
  // and a 64th byte would be half a character.
  struct Case {
    std::string in, want;
  } cases[] = {{"a\r\nb", "a"}, {longer, longer.substr(0, 64)}, {"x" + longer, ("x" + longer).substr(0, 63)}};
  for (const auto& c : cases) {
    ZetInfoIndex r = memo::MakeRecord(c.in.c_str(), 1, 1);
    EXPECT_EQ(std::string(memo::SubjectOf(r)), c.want);
  }
}

}  // namespace
