// Version blocks found in files on disk: the block's texts and their cuts, pattern
// searches, and this library's own file.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "ModuleVersion.h"
#include "ZetVersionInfo.h"
#include "kr_test_support.h"

namespace {

using Info = CZetVersionInfo::VersionInfoInFile;

// The first byte tells a real block from a mere search key: the table below has a case with "?" in
// its place, and that one must not be found.
std::string Marker() { return std::string(1, KR_VERSION_MARKER_FIRST) + KR_VERSION_MARKER_REST; }

// The stream is a temporary, closed at the end of its statement, so the bytes are on disk when the
// path is returned. An existing file is replaced, which lets the cases share one name.
std::string Write(const std::string& name, const std::string& bytes) {
  std::string path = kr::test::TestRoot() + "/" + name;
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// The caller supplies the key inside the structure. Everything else is zeroed, so the texts read
// as empty when no block is found.
Info Keyed() {
  Info info;
  memset(&info, 0, sizeof info);
  strcpy(info.szKey, CZetVersionInfo::Key());
  return info;
}

TEST(ZetVersionInfo, TheBlocksTextsAndWhereTheyStop) {
  // Built by count because the literal "\0" would convert to an empty string and drop the
  // separators.
  const std::string m = Marker(), z(1, '\0');
  // Both are longer than the result's fields: of 80 characters 63 are kept, of 20 only 15.
  const std::string longDesc(80, 'd'), longVer(20, 'v');
  struct Case {
    const char* name;
    std::string bytes;
    int found;
    std::string description, version;
  } cases[] = {
      {"both", "junk" + z + m + z + "行情库" + z + "D013.17.01.03" + z + "tail", TRUE, "行情库", "D013.17.01.03"},
      {"no version", m + z + "desc" + z + z + "x", TRUE, "desc", ""},
      {"no texts", "ab" + m + z + z + z, TRUE, "", ""},
      {"marker at the end", std::string(10, 'x') + m, TRUE, "", ""},
      {"cut by the end", m + z + "desc" + z + "D01", TRUE, "desc", "D01"},
      {"cut texts", m + z + longDesc + z + longVer + z, TRUE, longDesc.substr(0, 63), longVer.substr(0, 15)},
      {"no block", "plain bytes" + z + m.substr(0, 51), FALSE, "", ""},
      {"only a searcher's key", "?" + m.substr(1) + z + "fake" + z + "1" + z, FALSE, "", ""},
      {"empty", "", FALSE, "", ""},
  };
  for (const Case& c : cases) {
    // A fresh structure per case, so texts found in the previous file cannot pass for this one's.
    Info info = Keyed();
    EXPECT_EQ(CZetVersionInfo::GetVersionFromFile(Write("m.bin", c.bytes).c_str(), info), c.found) << c.name;
    EXPECT_EQ(std::string(info.szDescription), c.description) << c.name;
    EXPECT_EQ(std::string(info.szVersion), c.version) << c.name;
  }
  Info info = Keyed();
  EXPECT_FALSE(CZetVersionInfo::GetVersionFromFile((kr::test::TestRoot() + "/missing").c_str(), info));
}

TEST(ZetVersionInfo, FindStringComparesOnlyWhereTheWholeKeyFits) {
  char data[] = "abcabd";
  EXPECT_EQ(CZetVersionInfo::FindString(data, 6, "abd"), data + 3);
  // At offset 3 the key needs bytes 3 to 5, but a length of 5 ends at byte 4. The text is there in
  // memory and must still not be matched.
  EXPECT_EQ(CZetVersionInfo::FindString(data, 5, "abd"), nullptr) << "the key would run past the data";
  EXPECT_EQ(CZetVersionInfo::FindString(data, 2, "abc"), nullptr);
  EXPECT_EQ(CZetVersionInfo::FindString(data, 6, ""), nullptr);
}

TEST(ZetVersionInfo, PatternSearchesListTheFilesWithABlock) {
  const std::string m = Marker(), z(1, '\0');
  const std::string dir = kr::test::TestRoot() + "/modules";
  CreateDirectoryA(dir.c_str(), nullptr);
  std::ofstream(dir + "/libA.so", std::ios::binary) << "x" << m << z << "甲库" << z << "D1" << z;
  std::ofstream(dir + "/libB.so", std::ios::binary) << "no block here";
  std::ofstream(dir + "/libC.so", std::ios::binary) << m << z << "丙库" << z << "D3" << z;

  CStringArray lines;
  // The last argument picks the form of a line: 1 gives description, file name and version, 0 the
  // version alone. libB.so has no block and adds no line.
  ASSERT_TRUE(CZetVersionInfo::GetVersionInfo((dir + "/lib*.so").c_str(), lines, 1));
  ASSERT_EQ(lines.GetSize(), 2);
  // Joined so that the checks do not depend on the order in which the search meets the files.
  CString all = lines[0] + "|" + lines[1];
  EXPECT_NE(all.Find("甲库(libA.so)\tD1"), -1) << (LPCTSTR)all;
  EXPECT_NE(all.Find("丙库(libC.so)\tD3"), -1) << (LPCTSTR)all;

  CStringArray versions;
  ASSERT_TRUE(CZetVersionInfo::GetVersionInfo((dir + "/lib*.so").c_str(), versions, 0));
  ASSERT_EQ(versions.GetSize(), 2);
  EXPECT_TRUE(versions[0] == "D1" || versions[0] == "D3");

  CArray<ZetFileVersion*, ZetFileVersion*> entries;
  ASSERT_TRUE(CZetVersionInfo::GetVersionInfo((dir + "/libC*").c_str(), entries));
  ASSERT_EQ(entries.GetSize(), 1);
  EXPECT_STREQ(entries[0]->m_strFileName, "libC.so");
  EXPECT_STREQ(entries[0]->m_szVersion, "D3");
  // The entries are handed over as pointers that the caller must delete; the array does not free
  // them.
  delete entries[0];

  CStringArray untouched;
  untouched.Add("kept");
  // With no matching file the call returns FALSE and leaves the caller's earlier entries in place.
  EXPECT_FALSE(CZetVersionInfo::GetVersionInfo((dir + "/*.exe").c_str(), untouched, 1));
  EXPECT_EQ(untouched.GetSize(), 1);
}

TEST(ZetVersionInfo, ThisLibrarysFileReportsItsBlockNotItsKey) {
  std::string self = kr::test::SelfExecutable();
  std::string lib = self.substr(0, self.rfind('/') + 1) + "libWidgetry.so";
  CStringArray lines;
  ASSERT_TRUE(CZetVersionInfo::GetVersionInfo(lib.c_str(), lines, 1));
  // The file holds the search key besides its block, so exactly one line shows that the key was
  // not taken for a second block.
  ASSERT_EQ(lines.GetSize(), 1);
  EXPECT_STREQ(lines[0], "公共控件管理动态库(libWidgetry.so)\tD013.17.01.03");
}

}  // namespace
