// The formula container: packed and plain files, both magic texts, and the damaged headers
// that must be refused before anything is allocated for them.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <basekit/compress.h>
#include <kr/paths.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "kr/test/files.h"
#include "store/FormulaContainer.h"

using namespace formulary;

namespace {

// The same eight bytes repeat, so zlib shrinks this well. The index stops before the literal's
// NUL.
std::vector<unsigned char> Compressible(size_t n) {
  std::vector<unsigned char> bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>("formula "[i % 8]);
  return bytes;
}

// The fixed seed gives the same bytes on every run, so whether zlib can shrink them does not vary
// between runs.
std::vector<unsigned char> Noise(size_t n) {
  std::mt19937 rng(7);
  std::vector<unsigned char> bytes(n);
  for (auto& b : bytes) b = static_cast<unsigned char>(rng());
  return bytes;
}

// Building from iterators keeps embedded NULs, which a conversion through a C string would cut at.
std::string AsString(const std::vector<unsigned char>& v) { return std::string(v.begin(), v.end()); }

// A container file built by hand: magic, lengths as given, body.
std::string ContainerBytes(const char* magic, int32_t packed, int32_t unpacked, const std::vector<unsigned char>& body) {
  FormulaContainerHeader header;
  std::strncpy(header.m_szMagic, magic, sizeof header.m_szMagic - 1);
  header.m_nPacked = packed;
  header.m_nUnpacked = unpacked;
  std::vector<unsigned char> bytes(kContainerHeaderSize);
  header.WriteTo(bytes.data());
  bytes.insert(bytes.end(), body.begin(), body.end());
  return AsString(bytes);
}

// zlib's stream of the archive at a level (-1, zlib's default).
std::vector<unsigned char> Packed(const std::vector<unsigned char>& archive, int level = -1) {
  // compressBound gives the worst-case size, compress2 then sets size to the bytes really written,
  // and the resize drops the rest. The check is an EXPECT because gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  std::vector<unsigned char> out(basekit::compressBound(archive.size()));
  unsigned long size = out.size();
  EXPECT_EQ(basekit::compress2(out.data(), &size, archive.data(), archive.size(), level), basekit::kOk);
  out.resize(size);
  return out;
}

CString PathOf(const char* name) { return CKqFilePath::GetPath(4) + name; }

}  // namespace

// The form on disk depends on whether packing pays: 5000 repeating bytes get a header and a zlib
// body, while 300 noise bytes are stored as they are. The reader has to tell the two apart without
// being told.
TEST(FormulaContainer, WritesPackedOrPlainAndReadsBothBack) {
  struct Case {
    const char* what;
    std::vector<unsigned char> archive;
    bool packed;
  };
  const Case cases[] = {
      {"an archive that shrinks is packed", Compressible(5000), true},
      {"one zlib cannot shrink stays plain", Noise(300), false},
      {"a small plain archive under the header's size", Noise(40), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CString path = PathOf("round.exp");
    ASSERT_TRUE(WriteFormulaArchiveFile(path, c.archive));
    const std::string file = kr::test::FileText(path);
    EXPECT_EQ(IsFormulaContainer(file.data(), file.size()) != 0, c.packed);
    if (c.packed) {
      EXPECT_EQ(file.compare(0, 29, std::string(kContainerMagic, 29)), 0);  // the text and its NUL
      EXPECT_LT(file.size(), c.archive.size());
      // The body is zlib's own level-1 stream, as page files have always held.
      EXPECT_EQ(file.substr(kContainerHeaderSize), AsString(Packed(c.archive, 1)));
    } else {
      // A plain file has no header at all; it is the archive byte for byte.
      EXPECT_EQ(file, AsString(c.archive));
    }
    std::vector<unsigned char> back;
    ASSERT_TRUE(ReadFormulaArchiveFile(path, back));
    EXPECT_EQ(back, c.archive);
  }
}

// The body is the same good stream in most cases and only the header lies about it. Both lengths
// must match exactly: for 4000 unpacked bytes, a header saying 4001 or 3999 is refused.
TEST(FormulaContainer, ReadsEitherMagicAndRefusesDamagedHeaders) {
  const std::vector<unsigned char> archive = Compressible(4000);
  const std::vector<unsigned char> body = Packed(archive);
  const auto n = static_cast<int32_t>(body.size());
  const auto u = static_cast<int32_t>(archive.size());
  struct Case {
    const char* what;
    std::string file;
    bool read;
  };
  const Case cases[] = {
      {"the current magic", ContainerBytes(kContainerMagic, n, u, body), true},
      {"the older magic", ContainerBytes(kOldContainerMagic, n, u, body), true},
      {"the current prefix with other digits", ContainerBytes("+_)(*&^%$#@!~HOWAREYOU?-1999", n, u, body), true},
      {"unpacked length one too many", ContainerBytes(kContainerMagic, n, u + 1, body), false},
      {"unpacked length one too few", ContainerBytes(kContainerMagic, n, u - 1, body), false},
      {"packed length past the body", ContainerBytes(kContainerMagic, n + 1, u, body), false},
      {"unpacked length above the limit", ContainerBytes(kContainerMagic, n, 0x7FFFFFFF, body), false},
      {"no body", ContainerBytes(kContainerMagic, n, u, {}), false},
      {"a body zlib does not know", ContainerBytes(kContainerMagic, 300, u, Noise(300)), false},
      {"negative lengths", ContainerBytes(kContainerMagic, -5, u, body), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CString path = PathOf("damaged.exp");
    // The file is written directly, not through the container's writer, which is how a header that
    // disagrees with its body gets to disk.
    kr::test::PutFile(path, c.file);
    std::vector<unsigned char> back;
    EXPECT_EQ(ReadFormulaArchiveFile(path, back), c.read);
    // A refused file must leave the output empty, so a caller cannot mistake partly unpacked bytes
    // for an archive.
    if (c.read) EXPECT_EQ(back, archive);
    else EXPECT_TRUE(back.empty());
  }
  // Under 272 bytes a file is plain, whatever it starts with.
  const std::string shortFile = std::string(kContainerMagic) + "tail";
  // The 28 characters of magic and the 4 of the tail make 32 bytes, so the file is handed back
  // whole, magic included, and is not refused as damaged.
  kr::test::PutFile(PathOf("short.exp"), shortFile);
  std::vector<unsigned char> back;
  ASSERT_TRUE(ReadFormulaArchiveFile(PathOf("short.exp"), back));
  EXPECT_EQ(AsString(back), shortFile);
}

// For the current text the first 24 characters are enough, whatever digits follow, and 23 are too
// few. The older text is refused at 26 characters although all of them match. A null pointer with
// length 0 is simply not a container.
TEST(FormulaContainer, RecognisesItsMagicTexts) {
  EXPECT_TRUE(IsFormulaContainer(kContainerMagic, 28));
  EXPECT_TRUE(IsFormulaContainer(kOldContainerMagic, 28));
  EXPECT_TRUE(IsFormulaContainer("+_)(*&^%$#@!~HOWAREYOU?-", 24));
  EXPECT_FALSE(IsFormulaContainer("!@#$%^&*()QWAZXSDDCFVGH-19", 26));  // the older text must be whole
  EXPECT_FALSE(IsFormulaContainer("+_)(*&^%$#@!~HOWAREYOU?", 23));
  EXPECT_FALSE(IsFormulaContainer(nullptr, 0));
}

namespace {
// Returning false makes the save fail at the rename step, the last moment at which the old file
// can still be kept.
bool RefuseRename(const std::string&, const std::string&) { return false; }
}  // namespace

TEST(FormulaContainer, AFailedSaveLeavesTheOldFileAsItWas) {
  const CString path = PathOf("kept.exp");
  ASSERT_TRUE(WriteFormulaArchiveFile(path, Compressible(3000)));
  const std::string before = kr::test::FileText(path);
  kr::SetBeforeRenameHook(&RefuseRename);
  // This is an EXPECT so that the next line still runs when it fails. The hook is global, and left
  // in place it would make saves in later tests fail as well.
  EXPECT_FALSE(WriteFormulaArchiveFile(path, Noise(500)));
  kr::SetBeforeRenameHook(nullptr);
  EXPECT_EQ(kr::test::FileText(path), before);
  // An empty archive writes nothing and keeps the file.
  EXPECT_TRUE(WriteFormulaArchiveFile(path, {}));
  // The empty save reports success, so a true result alone does not mean that the file now holds
  // what was passed.
  EXPECT_EQ(kr::test::FileText(path), before);
}
