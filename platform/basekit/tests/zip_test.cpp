/*
 * Tests the ZIP reader on archives made by the test builder, and the ZIP writer by reading its
 * output back. The helpers write an archive under the test root and read entries block by block
 * until the end or an error. The reader works on one open entry at a time: OpenEntry selects it,
 * Read returns bytes, then 0 at the end or -1 on failure. Entries are addressed by index, so the
 * order in which an archive is built is part of what the tests expect.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "basekit/zip.h"
#include "kr/test/zip_builder.h"
#include "kr_test_support.h"

using basekit::ZipEntryInfo;
using basekit::ZipError;
using basekit::ZipReader;
using kr::test::ZipFile;
using kr::test::ZipItem;

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// EXPECT is used because ASSERT needs a function that returns void. If the archive cannot be
// written, the failure is recorded and the path still returned.
std::string Fixture(const std::string& name, const std::vector<ZipItem>& items) {
  std::string path = kr::test::TestRoot() + "/" + name;
  EXPECT_TRUE(kr::test::WriteZip(path, items));
  return path;
}

// Reads the open entry in blocks of the given size; false when a read fails.
bool ReadEntry(ZipReader& zip, size_t block, std::string* out) {
  // The output is cleared first, so after a failure it holds just the blocks that were read before
  // the error.
  std::vector<char> buf(block);
  out->clear();
  for (;;) {
    long n = zip.Read(buf.data(), buf.size());
    if (n < 0) return false;
    if (n == 0) return true;
    out->append(buf.data(), (size_t)n);
  }
}

// Every third byte is noise and the rest comes from a ten-byte text, so the 300000 bytes shrink
// but not to almost nothing. The generator is seeded anew in each call, so separate calls return
// equal strings that can be compared.
std::string Big() {
  std::string s;
  std::mt19937 rng(11);
  for (int i = 0; i < 300000; ++i) s += i % 3 ? "2017年行情"[i % 10] : (char)rng();
  return s;
}

const std::string kUtf8Name = "\xE8\xA1\x8C\xE6\x83\x85.txt";  // "行情.txt" in UTF-8

// The tests refer to these entries by position: 7 is the big file and 8 the stored one. A new
// entry belongs at the end, and the expected count has to follow.
std::vector<ZipItem> Package() {
  ZipItem utf8 = ZipFile(kUtf8Name, "utf8 named");
  utf8.utf8 = true;
  ZipItem folder = ZipFile("docs/", "", 040755);
  ZipItem dosFolder = ZipFile("old", "");
  // This name has no trailing slash and no Unix mode, so the flag alone must make the reader
  // report a folder.
  dosFolder.dosFolder = true;
  ZipItem stored = ZipFile("stored.bin", std::string(1000, 's'));
  stored.deflate = false;
  return {ZipFile("readme.txt", "hello"),
          ZipFile("行情\\说明.txt", "说明文字"),
          utf8,
          folder,
          dosFolder,
          ZipFile("bin/run", "#!/bin/sh\n", 0100755),
          ZipFile("link", "bin/run", 0120777),
          ZipFile("big.dat", Big()),
          stored};
}

}  // namespace

// The same archive read from its file and from memory gives the same entries and bytes.
TEST(BasekitZip, EntriesAndContentsFromFileAndMemory) {
  std::string path = Fixture("package.zip", Package());
  std::string bytes = Slurp(path);
  for (bool inMemory : {false, true}) {
    SCOPED_TRACE(inMemory ? "memory" : "file");
    ZipReader zip;
    ASSERT_TRUE(inMemory ? zip.OpenMemory(bytes.data(), bytes.size()) : zip.Open(path)) << zip.LastErrorText();
    ASSERT_EQ(zip.EntryCount(), 9);

    struct Expect {
      std::string stored, name;
      bool utf8, folder, hasMode, link;
      uint32_t mode;
    };
    // The rows follow the first seven entries of Package in order. The modes are octal Unix modes
    // with the file type in front: 040755 is a folder, 0100755 a regular file and 0120777 a
    // symbolic link.
    const Expect table[] = {
        {"readme.txt", "readme.txt", false, false, false, false, 0},
        {"行情\\说明.txt", "行情\\说明.txt", false, false, false, false, 0},
        {kUtf8Name, "行情.txt", true, false, false, false, 0},
        {"docs/", "docs/", false, true, true, false, 040755},
        {"old", "old", false, true, false, false, 0},
        {"bin/run", "bin/run", false, false, true, false, 0100755},
        {"link", "link", false, false, true, true, 0120777},
    };
    for (int i = 0; i < (int)std::size(table); ++i) {
      const Expect& e = table[i];
      ZipEntryInfo info;
      ASSERT_TRUE(zip.GetEntryInfo(i, &info));
      SCOPED_TRACE(e.name);
      EXPECT_EQ(info.storedName, e.stored);
      EXPECT_EQ(info.Name(), e.name);
      EXPECT_EQ(info.utf8, e.utf8);
      EXPECT_EQ(info.folder, e.folder);
      EXPECT_EQ(info.hasUnixMode, e.hasMode);
      EXPECT_EQ(info.unixMode, e.mode);
      EXPECT_EQ(info.symlink, e.link);
      EXPECT_FALSE(info.encrypted);
    }

    ZipEntryInfo big;
    ASSERT_TRUE(zip.GetEntryInfo(7, &big));
    EXPECT_EQ(big.size, Big().size());
    EXPECT_LT(big.compressedSize, big.size);
    std::string got;
    // Odd block sizes cross every internal buffer boundary; entries open in any order.
    for (size_t block : {7u, 65536u}) {
      // The entry is opened again for each block size and must start from its beginning. With
      // blocks of 7 the 300000 bytes end in a block of a single byte; with 65536 they take four
      // full blocks and a part.
      ASSERT_TRUE(zip.OpenEntry(7));
      ASSERT_TRUE(ReadEntry(zip, block, &got)) << zip.LastErrorText();
      EXPECT_EQ(got, Big());
      EXPECT_EQ(zip.Read(&got[0], 1), 0);  // stays at its end
    }
    const std::pair<int, std::string> contents[] = {
        {6, "bin/run"}, {1, "说明文字"}, {3, ""}, {8, std::string(1000, 's')}, {0, "hello"}};
    for (const auto& [index, text] : contents) {
      // The indexes jump back and forth, so opening an entry must not depend on the one read
      // before. The link's content is its target path, and the folder reads as empty.
      ASSERT_TRUE(zip.OpenEntry(index));
      ASSERT_TRUE(ReadEntry(zip, 3, &got));
      EXPECT_EQ(got, text) << index;
    }
  }
}

TEST(BasekitZip, BadCrcFailsOnlyWhenTheEndIsReached) {
  ZipItem bad = ZipFile("bad.txt", "contents that lie about their CRC");
  bad.badCrc = true;
  std::string path = Fixture("badcrc.zip", {ZipFile("good.txt", "fine"), bad});
  ZipReader zip;
  ASSERT_TRUE(zip.Open(path));
  ASSERT_TRUE(zip.OpenEntry(1));
  char buf[8];
  // The first 8 of the 33 bytes come back normally, because a CRC can only be compared once all
  // the data has passed. A caller must not trust the content before Read has returned 0.
  EXPECT_EQ(zip.Read(buf, sizeof buf), 8);  // nothing to compare yet
  std::string rest;
  // The reading goes on from the ninth byte of the open entry. The last 25 bytes lead to the
  // comparison, which turns the end into -1 instead of 0.
  EXPECT_FALSE(ReadEntry(zip, 8, &rest));
  EXPECT_EQ(zip.LastError(), ZipError::kCrcMismatch);
  EXPECT_EQ(zip.Read(buf, sizeof buf), -1);  // the failure closed the entry
  EXPECT_EQ(zip.LastError(), ZipError::kNotOpen);
  // The archive stays usable.
  ASSERT_TRUE(zip.OpenEntry(0));
  EXPECT_TRUE(ReadEntry(zip, 8, &rest));
  EXPECT_EQ(rest, "fine");
}

TEST(BasekitZip, DamagedArchivesGiveTheirReason) {
  // The long run of one letter deflates to very little, and the second entry gives the archive two
  // valid indexes, 0 and 1.
  std::string good = Slurp(Fixture("good.zip", {ZipFile("a.txt", std::string(5000, 'a') + "xyz"), ZipFile("b", "b")}));
  namespace fs = std::filesystem;
  std::string root = kr::test::TestRoot();
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(root + "/" + name, std::ios::binary) << bytes;
    return root + "/" + name;
  };
  fs::create_directories(root + "/folder.zip");

  struct Case {
    const char* what;
    std::string path;
    ZipError error;
  };
  // The files are written while this table is being filled, so they exist before the loop starts.
  // The cut archive loses its second half and with it the central directory, which stands at the
  // end of a ZIP file.
  const Case opens[] = {
      {"missing", root + "/none.zip", ZipError::kOpenFailed},
      {"a folder", root + "/folder.zip", ZipError::kOpenFailed},
      {"text", write("text.zip", "PK but not an archive at all"), ZipError::kNotZip},
      {"empty", write("empty.zip", ""), ZipError::kNotZip},
      {"cut before its directory", write("cut.zip", good.substr(0, good.size() / 2)), ZipError::kNotZip},
  };
  for (const Case& c : opens) {
    ZipReader zip;
    EXPECT_FALSE(zip.Open(c.path)) << c.what;
    EXPECT_EQ(zip.LastError(), c.error) << c.what;
    EXPECT_FALSE(zip.IsOpen());
    EXPECT_EQ(zip.EntryCount(), 0);
  }

  // A flipped byte inside the deflated data: the stream breaks or its CRC differs.
  std::string damaged = good;
  // The first match is the name in the entry's local header, as the central directory comes later.
  // Adding 5 skips the name, and 10 more reaches into what follows it.
  size_t at = damaged.find("a.txt") + 5 + 10;
  damaged[at] = (char)(damaged[at] ^ 0x5A);
  ZipReader zip;
  ASSERT_TRUE(zip.Open(write("damaged.zip", damaged)));
  ASSERT_TRUE(zip.OpenEntry(0));
  std::string got;
  EXPECT_FALSE(ReadEntry(zip, 4096, &got));
  // Either code is right, since the changed byte may break the deflate stream or may still decode
  // to different text.
  EXPECT_TRUE(zip.LastError() == ZipError::kDataError || zip.LastError() == ZipError::kCrcMismatch)
      << zip.LastErrorText();

  // Calls out of turn.
  EXPECT_FALSE(zip.OpenEntry(2));
  EXPECT_EQ(zip.LastError(), ZipError::kBadIndex);
  // The null pointer shows that the index is checked before the result is written. The same holds
  // after Close, where index 0 is refused because no archive is open.
  EXPECT_FALSE(zip.GetEntryInfo(-1, nullptr));
  EXPECT_EQ(zip.LastError(), ZipError::kBadIndex);
  char b;
  EXPECT_EQ(zip.Read(&b, 1), -1);
  EXPECT_EQ(zip.LastError(), ZipError::kNotOpen);
  zip.Close();
  EXPECT_FALSE(zip.GetEntryInfo(0, nullptr));
  EXPECT_EQ(zip.LastError(), ZipError::kNotOpen);
  EXPECT_STRNE(basekit::ZipErrorText(ZipError::kCrcMismatch), "");
}

TEST(BasekitZipWriter, WhatItWritesTheReaderGivesBackStoredAndDeflated) {
  std::mt19937 rng(7);
  std::string noise(70000, '\0');
  for (char& c : noise) c = (char)rng();
  // The items pair stored and deflated entries with repetitive, random and empty data. The third
  // name is not valid UTF-8, so it must come back byte for byte, without conversion.
  const struct {
    std::string name, data;
    bool deflate;
  } items[] = {{"0000600000.day", std::string(40 * 2500, 'a'), false},
               {"0000600036.day", noise, true},
               {"\xC8\xD5\xCF\xDF.day", "", true},  // a GBK name and an empty file
               {"big.5mn", noise + noise, false}};
  basekit::ZipWriter writer;
  for (const auto& item : items) ASSERT_TRUE(writer.Add(item.name, item.data.data(), item.data.size(), item.deflate));
  EXPECT_FALSE(writer.Add("", "x", 1, false)) << "an entry needs a name";
  // The refused entry without a name is not counted and does not keep the archive from being
  // finished.
  EXPECT_EQ(writer.EntryCount(), 4);
  std::string bytes;
  ASSERT_TRUE(writer.Finish(&bytes));
  EXPECT_FALSE(writer.Add("late.day", "x", 1, false)) << "a finished archive takes nothing more";

  ZipReader zip;
  ASSERT_TRUE(zip.OpenMemory(bytes.data(), bytes.size()));
  ASSERT_EQ(zip.EntryCount(), 4);
  for (int i = 0; i < 4; ++i) {
    ZipEntryInfo info;
    ASSERT_TRUE(zip.GetEntryInfo(i, &info));
    EXPECT_EQ(info.storedName, items[i].name);
    EXPECT_FALSE(info.folder || info.symlink || info.encrypted);
    // A stored entry takes exactly its own size, 100000 bytes for the first item and 140000 for
    // the last. The deflated ones are left out, as noise may even grow.
    if (!items[i].deflate) { EXPECT_EQ(info.compressedSize, items[i].data.size()) << "stored as it is"; }
    ASSERT_TRUE(zip.OpenEntry(i));
    std::string out;
    char buf[8192];
    // It is declared outside the loop because its last value is checked afterwards: 0 means the
    // end was reached, and -1 that a read failed.
    long n;
    while ((n = zip.Read(buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    EXPECT_EQ(n, 0) << zip.LastErrorText();
    EXPECT_EQ(out, items[i].data) << items[i].name;
  }
}
