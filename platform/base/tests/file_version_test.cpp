/*
 * Builds version resources byte by byte, plants them in files among other data and reads them back
 * through the Windows version calls. The path is the one a program takes: ask for the size, fetch
 * the data into a buffer of that size, then query values inside it by path. Damaged variants of
 * the same block show which faults hide the whole resource and which hide just one branch. A last
 * test asks two shell calls for the program files folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "kr_test_support.h"
#include "windows.h"
#include "win/shellfolder.h"
#include "win/winver.h"

namespace {

// Writes nodes the way the resource compiler lays them out.
struct Writer {
  // Padding is counted from the start of this buffer, so a block has to begin at offset 0 here,
  // wherever it later lands in a file.
  std::string b;
  // Low byte first, and U32 writes the low word first: 0xFEEF04BD becomes BD 04 EF FE.
  void U16(unsigned v) { b += (char)(v & 0xFF), b += (char)((v >> 8) & 0xFF); }
  void U32(unsigned v) { U16(v & 0xFFFF), U16(v >> 16); }
  void Align() { while (b.size() % 4) b += '\0'; }
  void Wide(const std::u16string& s) {
    for (char16_t c : s) U16(c);
    U16(0);
  }
  // Starts a node with a length of 0 that Close fills in later, and returns the node's offset for
  // that. Padding comes before the offset is taken, so it does not count towards this node.
  // valueLength is in characters for text (type 1) and in bytes for binary data (type 0).
  size_t Open(const std::u16string& key, unsigned valueLength, unsigned type) {
    Align();
    size_t at = b.size();
    U16(0), U16(valueLength), U16(type);
    Wide(key);
    Align();
    return at;
  }
  // Call this after the value and the children are written, inner nodes first, because the length
  // covers everything from the node's start to the current end. It is stored in 16 bits.
  void Close(size_t at) {
    const size_t n = b.size() - at;
    b[at] = (char)(n & 0xFF), b[at + 1] = (char)(n >> 8);
  }
  void Text(const std::u16string& key, const std::u16string& value) {
    // The length includes the terminating zero: "6.00.2900.5512" has 14 characters and is given as
    // 15.
    size_t at = Open(key, (unsigned)value.size() + 1, 1);
    Wide(value);
    Close(at);
  }
};

// A block with file version 6.0.2900.5512, one string table and a translation.
std::string Block() {
  Writer w;
  size_t root = w.Open(u"VS_VERSION_INFO", 52, 0);
  // Thirteen 32-bit values make the 52 bytes announced above. The third packs 6 and 0, the fourth
  // 2900 and 5512, high word first.
  for (unsigned v : {0xFEEF04BDu, 0x00010000u, (6u << 16) | 0u, (2900u << 16) | 5512u, 0x70000u, 0u, 0x3Fu, 0u,
                     0x40004u, 1u, 0u, 0u, 0u})
    w.U32(v);
  size_t sfi = w.Open(u"StringFileInfo", 0, 1);
  size_t table = w.Open(u"080404b0", 0, 1);
  w.Text(u"FileVersion", u"6.00.2900.5512");
  w.Text(u"FileDescription", u"浏览器");
  w.Close(table);
  w.Close(sfi);
  size_t vfi = w.Open(u"VarFileInfo", 0, 1);
  size_t tr = w.Open(u"Translation", 4, 0);
  // The same language and code page that the string table's key spells as hex text.
  w.U16(0x0804), w.U16(0x04b0);
  w.Close(tr);
  w.Close(vfi);
  w.Close(root);
  return w.b;
}

class FileVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kr::test::TestRoot() + "/tmp/" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    ASSERT_TRUE(CreateDirectory(dir_.c_str(), nullptr));
  }
  std::string Put(const std::string& name, const std::string& data) const {
    std::ofstream(dir_ + name, std::ios::binary) << data;
    return dir_ + name;
  }
  std::string dir_;
};

TEST_F(FileVersion, BlockAmongProgramBytesAnswersFixedInfoTextsAndWords) {
  // A stray key without the fixed part comes first, as a program's strings may hold one.
  std::string stray = Block().substr(0, 40) + std::string(60, '\x11');
  // The 40 bytes kept for the stray are the 6-byte header, the 32-byte key and 2 of padding, so it
  // ends just where the signature would stand. The real block then starts at 4 + 1001 + 100 =
  // 1105, an offset that is not a multiple of 4.
  const std::string file = Put("browser.exe", std::string("\x7f" "ELF", 4) + std::string(1001, 'x') + stray + Block() + "tail");

  DWORD handle = 7;
  const DWORD size = GetFileVersionInfoSize(file.c_str(), &handle);
  ASSERT_GT(size, Block().size());
  EXPECT_EQ(handle, 0u);
  // Filled with non-zero bytes so that a missing terminator would show.
  std::string data(size, '\xCC');
  EXPECT_FALSE(GetFileVersionInfo(file.c_str(), 0, size - 1, data.data()));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  ASSERT_TRUE(GetFileVersionInfo(file.c_str(), 0, size, data.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT len = 0;
  ASSERT_TRUE(VerQueryValue(data.data(), "\\", (LPVOID*)&fixed, &len));
  EXPECT_EQ(len, sizeof(VS_FIXEDFILEINFO));
  EXPECT_EQ(fixed->dwSignature, (DWORD)VS_FFI_SIGNATURE);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 6);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionLS), 5512);

  struct Case {
    const char* path;
    const char* text;
  } texts[] = {
      {"\\StringFileInfo\\080404b0\\FileVersion", "6.00.2900.5512"},
      {"\\stringfileinfo\\080404B0\\FileDescription", "浏览器"},
  };
  // Path parts match in any letter case. The text comes back as narrow characters, and len is its
  // size in bytes with the terminator.
  for (const Case& c : texts) {
    char* text = nullptr;
    ASSERT_TRUE(VerQueryValue(data.data(), c.path, (LPVOID*)&text, &len)) << c.path;
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(len, strlen(c.text) + 1);
  }
  WORD* words = nullptr;
  ASSERT_TRUE(VerQueryValue(data.data(), "\\VarFileInfo\\Translation", (LPVOID*)&words, &len));
  EXPECT_EQ(len, 4u);
  EXPECT_EQ(words[0], 0x0804);
  // The last path names a node that exists but holds no value, which also counts as a failure.
  for (const char* missing : {"\\StringFileInfo\\040904b0\\FileVersion", "\\StringFileInfo\\080404b0\\Nope",
                              "\\StringFileInfo"})
    EXPECT_FALSE(VerQueryValue(data.data(), missing, (LPVOID*)&words, &len)) << missing;
}

TEST_F(FileVersion, FilesWithoutWholeBlockHaveNone) {
  const std::string block = Block();
  std::string overlong = block;
  overlong[0] = '\xFF', overlong[1] = '\x7F';  // runs past the end of the file
  // The fixed part ends at 40 + 52 = 92, so a cut at 80 falls inside it.
  struct Case {
    std::string name, data;
    DWORD error;
  } cases[] = {
      {"plain.exe", "no resources in here", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"cut.exe", block.substr(0, 80), ERROR_RESOURCE_TYPE_NOT_FOUND},
      {"overlong.exe", overlong, ERROR_RESOURCE_TYPE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    const std::string file = Put(c.name, c.data);
    EXPECT_EQ(GetFileVersionInfoSize(file.c_str(), nullptr), 0u) << c.name;
    EXPECT_EQ(GetLastError(), c.error) << c.name;
  }
  EXPECT_EQ(GetFileVersionInfoSize((dir_ + "absent.exe").c_str(), nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetFileVersionInfoSize(dir_.c_str(), nullptr), 0u);  // a folder
}

TEST_F(FileVersion, NodeLengthsPastTheirParentAreRefused) {
  std::string block = Block();
  // The string table's length is made to run past the block: the walk must stop there.
  const size_t table = block.find(std::string("0\0" "8\0" "0\0" "4\0", 8)) - 6;
  // Low byte first, this is 0x0FF0 or 4080, far more than the block holds.
  block[table] = '\xF0', block[table + 1] = '\x0F';
  const std::string file = Put("bad.exe", block);
  const DWORD size = GetFileVersionInfoSize(file.c_str(), nullptr);
  ASSERT_GT(size, 0u);
  std::string data(size, 0);
  ASSERT_TRUE(GetFileVersionInfo(file.c_str(), 0, size, data.data()));
  char* text = nullptr;
  UINT len = 0;
  EXPECT_FALSE(VerQueryValue(data.data(), "\\StringFileInfo\\080404b0\\FileVersion", (LPVOID*)&text, &len));
  VS_FIXEDFILEINFO* fixed = nullptr;
  // The root's own value does not depend on the damaged branch and is still found.
  EXPECT_TRUE(VerQueryValue(data.data(), "\\", (LPVOID*)&fixed, &len));
}

TEST(ShellFolders, ProgramFilesIsTheAddOnFolderThroughBothCalls) {
  char a[MAX_PATH] = {}, b[MAX_PATH] = {};
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, a, CSIDL_PROGRAM_FILES, FALSE));
  EXPECT_STREQ(a, "/opt");
  EXPECT_EQ(SHGetFolderPath(nullptr, CSIDL_PROGRAM_FILES, nullptr, SHGFP_TYPE_CURRENT, b), S_OK);
  EXPECT_STREQ(b, a);
  // b still holds "/opt" here, so the empty string below shows that a failed call clears it.
  EXPECT_EQ(SHGetFolderPath(nullptr, 0x7777, nullptr, SHGFP_TYPE_CURRENT, b), E_INVALIDARG);
  EXPECT_STREQ(b, "");
}

}  // namespace
