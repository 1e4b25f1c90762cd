/*
 * Writes block member files byte by byte and checks how they are read, searched, converted from
 * the older layout and replaced. SetUp empties the block folder and loads a market with two
 * instruments, because listings take names from the loaded market and the conversion looks codes
 * up in it; TearDown frees the market again. Current builds the expected layout, the marker 888
 * followed by CodeInfo records, and serves both as input and as the yardstick for the writer.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "kr/test/files.h"
#include "KqBlock.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "market_fixture.h"

namespace {

using sysbench_test::AddMarket;

using kr::test::Native;

void WriteBlock(const char* name, const std::vector<char>& bytes) {
  FILE* f = fopen(Native(CKqFilePath::GetPath(0) + name).c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

CodeInfo Code(short type, const char* code) {
  CodeInfo ci{};
  ci.m_marketType = type;
  StoreFixedText(ci.m_code, code, 6);
  return ci;
}

// The tail adds stray bytes after the last member, which readers must ignore.
std::vector<char> Current(const std::vector<CodeInfo>& members, size_t tail = 0) {
  std::vector<char> out(4);
  int32_t header = 888;
  memcpy(out.data(), &header, 4);
  for (const CodeInfo& ci : members) {
    const char* p = reinterpret_cast<const char*>(&ci);
    out.insert(out.end(), p, p + sizeof(ci));
  }
  out.insert(out.end(), tail, '\0');
  return out;
}

class BlockMembersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test starts from an empty block folder.
    std::string folder = Native(CKqFilePath::GetPath(0));
    if (DIR* dir = opendir(folder.c_str())) {
      // Skipping names with a leading dot keeps "." and ".." out of the deletion.
      while (dirent* e = readdir(dir))
        if (e->d_name[0] != '.') std::remove((folder + "/" + e->d_name).c_str());
      closedir(dir);
    }
    ASSERT_NE(AddMarket(0x1100, 20240105, {{0x1101, "A"}},
                        {{0x1101, "600000", "浦发"}, {0x1101, "600036", "招行"}}),
              nullptr);
    // The two members that the tests share; both codes are in the market loaded above.
    a_ = Code(0x1101, "600000");
    b_ = Code(0x1101, "600036");
  }
  void TearDown() override { CStockManager::FreeStock(); }
  CodeInfo a_{}, b_{};
};

TEST_F(BlockMembersTest, MemberCountsFollowTheFileSize) {
  // With 8 bytes per member, the tail case has 4 + 8 + 3 = 15 bytes and still one member. Three
  // bytes are too few for the marker, and twelve bytes of 7 do not begin with it, so both count as
  // empty.
  struct Case {
    const char* name;
    std::vector<char> bytes;
    int members;
  } cases[] = {
      {"head.blk", Current({}), 0},
      {"one.blk", Current({a_}), 1},
      {"tail.blk", Current({a_}, 3), 1},
      {"short.blk", std::vector<char>(3, '\0'), 0},
      {"other.blk", std::vector<char>(12, '\x07'), 0},
  };
  for (const Case& c : cases) {
    WriteBlock(c.name, c.bytes);
    // Cuts off the four characters of ".blk", since the readers take the bare block name.
    CString block(c.name, (int)strlen(c.name) - 4);
    CZetAllocBuffer codes;
    EXPECT_EQ(ReadBlock(codes, block.GetBuffer()), c.members) << c.name;
    CArray<StockUserInfo*, StockUserInfo*> records;
    // The blanks around the name must be trimmed before the path is built.
    EXPECT_EQ(CKqTools::ReadBlock(&records, "  " + block + " "), c.members) << c.name;
    EXPECT_EQ(records.GetSize(), c.members) << c.name;
  }
}

TEST_F(BlockMembersTest, ListingAndSearchCompareTheWholeCode) {
  WriteBlock("mine.blk", Current({b_, a_}));
  CArray<StockUserInfo*, StockUserInfo*> records;
  CStringArray names, keys;
  // Members come in file order, so 600036 is first and the name at 1 belongs to 600000.
  ASSERT_EQ(CKqTools::ReadBlock(&records, "mine", 0, nullptr, &names, &keys), 2);
  EXPECT_STREQ(keys[0], "600036");
  EXPECT_STREQ(names[1], "浦发");
  // With 1 as the third argument the call looks for the given code and answers 1 or 0; the output
  // arrays may be null.
  EXPECT_EQ(CKqTools::ReadBlock(nullptr, "mine", 1, &a_, nullptr, nullptr), 1);
  CodeInfo otherMarket = Code(0x1201, "600000");
  // The same six digits under another market type are a different member.
  EXPECT_EQ(CKqTools::ReadBlock(nullptr, "mine", 1, &otherMarket, nullptr, nullptr), 0);
  EXPECT_EQ(CKqTools::ReadBlock(nullptr, "mine", 1, nullptr, nullptr, nullptr), 0);
}

TEST_F(BlockMembersTest, NamesLeavingTheFolderAreRefused) {
  WriteBlock("mine.blk", Current({a_}));
  // Both kinds of slash are refused, even though ../mine names no existing file; a blank name
  // counts as empty.
  for (const char* name : {"../mine", "..\\mine", "sub/mine", "   ", ""}) {
    EXPECT_EQ(CKqTools::ReadBlock(nullptr, name), 0) << name;
    EXPECT_TRUE(kr::sysbench::BlockFilePath(name).IsEmpty()) << name;
  }
}

TEST_F(BlockMembersTest, OldLayoutIsConvertedOnlyWhenEveryCodeIsKnown) {
  // Builds the older layout: a first byte of 165, three zero bytes, then 12-byte records with the
  // code at offset 2 and no market type.
  auto older = [](std::initializer_list<const char*> codes) {
    std::vector<char> old(4, '\0');
    old[0] = (char)165;
    for (const char* code : codes) {
      std::vector<char> rec(12, '\0');
      memcpy(rec.data() + 2, code, 6);
      old.insert(old.end(), rec.begin(), rec.end());
    }
    return old;
  };
  // An unknown code (a code table not loaded yet, a delisted stock) keeps the file as it is.
  WriteBlock("old.blk", older({"600036", "123456", "600000"}));
  CStringArray keys;
  // The unknown code is left out of the listing, but the file is not rewritten, as that would lose
  // the member for good.
  EXPECT_EQ(CKqTools::ReadBlock(nullptr, "old", 0, nullptr, nullptr, &keys), 2);
  EXPECT_STREQ(keys[0], "600036");
  EXPECT_STREQ(keys[1], "600000");
  CZetAllocBuffer codes;
  EXPECT_EQ(ReadBlock(codes, (char*)"old"), 0) << "still the older layout";
  WriteBlock("old.blk", older({"600036", "600000"}));
  // This listing is what rewrites the file, so it must come before the ReadBlock below, which
  // knows only the current layout.
  EXPECT_EQ(CKqTools::ReadBlock(nullptr, "old"), 2);
  ASSERT_EQ(ReadBlock(codes, (char*)"old"), 2);  // the file now has the current layout
  // The old record had no market type, so equality with b_ shows that the conversion filled it in
  // from the market.
  EXPECT_EQ(memcmp(GlobalLock(codes.m_hMem), &b_, sizeof(CodeInfo)), 0);
}

TEST_F(BlockMembersTest, BlocksHoldingACode) {
  WriteBlock("b1.blk", Current({a_}));
  WriteBlock("b2.BLK", Current({a_, b_}));
  WriteBlock("b3.blk.bak", Current({a_}));
  WriteBlock("条件选股.blk", Current({a_}));
  WriteBlock("b4.blk", Current({b_}));
  CStringArray blocks;
  // Only b1 and b2 count: the extension matches in either case, .blk.bak is no block file, 条件选股 is
  // left out although it holds the code, and b4 lacks it.
  EXPECT_EQ(CKqTools::StockInBlockList(&a_, &blocks, nullptr), 2);
  EXPECT_STREQ(blocks[0], "b1");
  EXPECT_STREQ(blocks[1], "b2");
  EXPECT_EQ(CKqTools::StockInBlockList(nullptr, &blocks, nullptr), 0);

  CString noGroup;
  CArray<StockUserInfo*, StockUserInfo*>* members = CKqTools::SomeBlockStock(noGroup, &b_);
  ASSERT_NE(members, nullptr);
  EXPECT_EQ(members->GetSize(), 2);  // b2, met before b4
  CodeInfo none = Code(0x1101, "999999");
  EXPECT_EQ(CKqTools::SomeBlockStock(noGroup, &none), nullptr);

  FILE* f = fopen(Native(CKqFilePath::GetPath(0) + "UsrDefblock.def").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // The group lists b4 before b2, against the order of the names, so the results show that the
  // group's own order is followed.
  fputs("[mine]\nb4=1\nb2=1\n", f);
  fclose(f);
  CString group = "mine";
  CStringArray inGroup;
  EXPECT_EQ(CKqTools::StockInBlockList(&b_, &inGroup, &group), 2);
  EXPECT_STREQ(inGroup[0], "b4");
  ASSERT_NE(members = CKqTools::SomeBlockStock(group, &b_), nullptr);
  // The first block of the group that holds the code wins: b4 with its one member, not b2 with
  // two.
  EXPECT_EQ(members->GetSize(), 1);
}

}  // namespace

// The member files' one writer replaces a file whole: a writer killed at any moment leaves
// the old members or the new ones, never a mixture or a cut file.
TEST_F(BlockMembersTest, AWriterKilledWhileWritingLeavesTheOldOrTheNewFile) {
  const std::vector<CodeInfo> small = {a_};
  // The large form is 4 + 200000 * 8 = 1600004 bytes against 12 for the small one, so the kill has
  // a good chance of landing in the middle of a write.
  std::vector<CodeInfo> large(200000, b_);
  ASSERT_TRUE(kr::sysbench::WriteBlockMembers("kill", small));
  const std::string path = Native(CKqFilePath::GetPath(0) + "kill.blk");
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child loops until it is killed and must not return, or it would run the rest of the tests
  // a second time.
  if (child == 0) {
    close(ready[0]);
    for (int i = 0;; ++i) {
      kr::sysbench::WriteBlockMembers("kill", i % 2 ? small : large);
      // Round 0 writes the large form and round 1 the small one, so this byte says that both have
      // been written once.
      if (i == 1) (void)!write(ready[1], "x", 1);
    }
  }
  // With the parent's copy of the write end closed, a child that dies early makes the read return
  // 0 instead of blocking.
  close(ready[1]);
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1) << "the child wrote both forms once";
  close(ready[0]);
  kill(child, SIGKILL);
  int status = 0;
  // Waiting for the child's end makes sure that nothing writes while the file is examined.
  waitpid(child, &status, 0);
  FILE* f = fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  std::vector<char> bytes;
  char buf[65536];
  for (size_t got; (got = fread(buf, 1, sizeof buf, f)) > 0;) bytes.insert(bytes.end(), buf, buf + got);
  fclose(f);
  EXPECT_TRUE(bytes == Current(small) || bytes == Current(large)) << bytes.size();
}
