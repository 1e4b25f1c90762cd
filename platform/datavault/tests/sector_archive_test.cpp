// The sector archive unpacked into a block folder: stored and deflated entries written,
// and archives that must leave the folder as it was.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <kr/paths.h>

#include "datavault/KqDisk.h"
#include "kr/test/zip_builder.h"

namespace fs = std::filesystem;

namespace {

// Each test starts from a fresh folder holding one old block file, old.blk, which shows whether an
// unpack replaced, kept or lost what was there.
class SectorArchive : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running side by side out of each other's folder; the wipe
    // that follows clears what an earlier run with the same id left.
    root_ = fs::temp_directory_path() / ("kqdisk_sector_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "block");
    zip_ = (root_ / "sysblock").string();
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // any unpack.
    std::ofstream(root_ / "block" / "old.blk") << "kept";
  }
  void TearDown() override { fs::remove_all(root_); }

  int Unpack() { return disk_.DecompressFile(zip_.c_str(), (root_ / "block").string().c_str()); }
  // A missing file reads as an empty string, so a match with non-empty text also proves that the
  // file is there.
  std::string Read(const std::string& name) {
    std::ifstream in(root_ / "block" / name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  size_t FilesInBlock() {
    size_t n = 0;
    // Looks at the top level only: a sub-folder, or a file inside one, is not counted.
    for (const auto& e : fs::directory_iterator(root_ / "block")) n += e.is_regular_file() ? 1 : 0;
    return n;
  }

  fs::path root_;
  std::string zip_;
  CKqDisk disk_;
};

TEST_F(SectorArchive, StoredAndDeflatedBlockFilesAreWritten) {
  kr::test::ZipItem stored = kr::test::ZipFile("block.def", "[板块]\r\n银行=1\r\n");
  stored.deflate = false;
  const std::string big(100000, 'x');
  ASSERT_TRUE(kr::test::WriteZip(zip_, {stored, kr::test::ZipFile("银行.blk", big), kr::test::ZipFile("old.blk", "new")}));
  EXPECT_EQ(Unpack(), 3);
  EXPECT_EQ(Read("block.def"), "[板块]\r\n银行=1\r\n");
  EXPECT_EQ(Read("银行.blk"), big);
  EXPECT_EQ(Read("old.blk"), "new");
  // One old file and three entries make 3, not 4, because old.blk is replaced.
  EXPECT_EQ(FilesInBlock(), 3u) << "no temporary file left behind";
}

// Any bad entry refuses the whole archive before a byte is written.
TEST_F(SectorArchive, ArchivesThatLeaveTheFolderAsItWas) {
  kr::test::ZipItem badCrc = kr::test::ZipFile("b.blk", "data");
  badCrc.badCrc = true;
  kr::test::ZipItem folder = kr::test::ZipFile("sub/", "");
  folder.dosFolder = true;
  kr::test::ZipItem link = kr::test::ZipFile("l.blk", "/etc/passwd", 0120777);
  const struct {
    const char* what;
    kr::test::ZipItem bad;
  } cases[] = {
      {"wrong CRC", badCrc},
      {"parent folder", kr::test::ZipFile("../up.blk", "x")},
      {"backslash", kr::test::ZipFile("..\\up.blk", "x")},
      {"sub-folder name", kr::test::ZipFile("sub/a.blk", "x")},
      {"drive letter", kr::test::ZipFile("C:a.blk", "x")},
      {"control character", kr::test::ZipFile("a\x01.blk", "x")},
      {"folder entry", folder},
      {"symbolic link", link},
  };
  for (const auto& c : cases) {
    // The good entry comes first: an unpacker that wrote as it went would leave first.blk behind
    // and a count of 2.
    ASSERT_TRUE(kr::test::WriteZip(zip_, {kr::test::ZipFile("first.blk", "1"), c.bad})) << c.what;
    EXPECT_EQ(Unpack(), -1) << c.what;
    EXPECT_EQ(FilesInBlock(), 1u) << c.what;
    EXPECT_EQ(Read("old.blk"), "kept") << c.what;
  }
  // The file starts with a zip entry's signature but has no archive behind it, so a look at the
  // first bytes alone would let it through.
  std::ofstream(zip_, std::ios::trunc) << "PK\x03\x04 not really an archive";
  EXPECT_EQ(Unpack(), -1);
  EXPECT_EQ(disk_.DecompressFile((root_ / "missing").string().c_str(), nullptr), -1);
  EXPECT_EQ(FilesInBlock(), 1u);
}

}  // namespace
