/*
 * Runs the standard configuration reader and writer against files under the test root and against
 * a text held in memory. Cases check both the returned 0 or 1 and what became of the output
 * argument, because some failures leave it alone and others clear it. Outputs are therefore often
 * preset with a marker value. The files have different names because they share one folder.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "KqTools.h"
#include "WriteReadStandardConfig.h"
#include "kr_test_support.h"

namespace {

typedef CWriteReadStandardConfig Cfg;

std::string PathIn(const char* name) { return kr::test::TestRoot() + "/" + name; }

std::string WriteFileText(const char* name, const std::string& text) {
  std::string path = PathIn(name);
  // Binary mode keeps the \r\n pairs exactly as given. The temporary stream closes at the end of
  // this statement, so the file is complete before its path is returned.
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Joined(const CStringArray& a) {
  std::string s;
  // The bar after each item makes an empty item visible and tells it from an empty array, which
  // gives an empty string.
  for (INT_PTR i = 0; i < a.GetSize(); ++i) s += std::string(a[i]) + "|";
  return s;
}

const char kIni[] =
    "[Main]\r\n"
    "name=first\r\n"
    "count=42\r\n"
    "sentinel=-2147483648\r\n"
    "empty=\r\n"
    "list=1;2;;30;\r\n"
    "[Other]\r\n"
    "a=1\r\n"
    "b=2\r\n";

TEST(StandardConfig, ReadsFromFilesWithMissingFilesAsFailure) {
  std::string file = WriteFileText("read.ini", kIni);
  std::string missing = PathIn("missing.ini");

  // A missing file or a null path returns 0 and leaves the string alone. An empty value in an
  // existing file also returns 0 but clears the string, so the result alone does not tell the two
  // apart.
  CString s = "untouched";
  EXPECT_EQ(Cfg::ReadConfigString("Main", "name", s, missing.c_str()), 0);
  EXPECT_STREQ(s, "untouched");
  EXPECT_EQ(Cfg::ReadConfigString("Main", "name", s, nullptr), 0);
  EXPECT_EQ(Cfg::ReadConfigString("Main", "name", s, file.c_str()), 1);
  EXPECT_STREQ(s, "first");
  EXPECT_EQ(Cfg::ReadConfigString("Main", "empty", s, file.c_str()), 0);
  EXPECT_STREQ(s, "");
  EXPECT_EQ(Cfg::ReadConfigString("Main", "absent", s, file.c_str()), 0);

  struct IntCase {
    const char* key;
    // The lowest int in the file is reported just like an absent key, with result 0 and value 0.
    // Text that is not a number counts as found and reads as 0.
    int result, value;
  } ints[] = {{"count", 1, 42}, {"absent", 0, 0}, {"sentinel", 0, 0}, {"name", 1, 0}};
  for (const IntCase& c : ints) {
    int v = 99;
    EXPECT_EQ(Cfg::ReadConfigInt("Main", c.key, v, file.c_str()), c.result) << c.key;
    EXPECT_EQ(v, c.value) << c.key;
  }
  // Unlike an absent key, which sets the value to 0, a missing file leaves the 99 in place.
  int v = 99;
  EXPECT_EQ(Cfg::ReadConfigInt("Main", "count", v, missing.c_str()), 0);
  EXPECT_EQ(v, 99);

  CUIntArray nums;
  EXPECT_EQ(Cfg::ReadSectionInt("Main", "list", nums, file.c_str()), 1);
  // "1;2;;30;" yields three numbers: the empty item and the trailing separator add nothing, so 30
  // sits at index 2.
  ASSERT_EQ(nums.GetSize(), 3);
  EXPECT_EQ(nums[0], 1u);
  EXPECT_EQ(nums[2], 30u);

  CStringArray names;
  // A null section lists the section names, while a named one lists its keys. An unknown section
  // still succeeds with an empty list, but an empty or missing file is a failure.
  EXPECT_EQ(Cfg::ReadConfigSectionEntry(nullptr, names, file.c_str()), 1);
  EXPECT_EQ(Joined(names), "Main|Other|");
  EXPECT_EQ(Cfg::ReadConfigSectionEntry("Other", names, file.c_str()), 1);
  EXPECT_EQ(Joined(names), "a|b|");
  EXPECT_EQ(Cfg::ReadConfigSectionEntry("Nowhere", names, file.c_str()), 1);
  EXPECT_EQ(names.GetSize(), 0);
  EXPECT_EQ(Cfg::ReadConfigSectionEntry("Main", names, WriteFileText("zero.ini", "").c_str()), 0);
  EXPECT_EQ(Cfg::ReadConfigSectionEntry("Main", names, missing.c_str()), 0);
  EXPECT_EQ(Cfg::ReadConfigSectionString("Other", names, file.c_str()), 1);
  EXPECT_EQ(Joined(names), "1|2|");
}

TEST(StandardConfig, LongValuesAreReadWhole) {
  std::string file = PathIn("long.ini");
  std::string big(1000, 'x');
  // The value is 1003 characters long, and the distinct ending shows whether its tail was cut off.
  big += "end";
  ASSERT_EQ(Cfg::WriteConfigString("S", "k", big.c_str(), file.c_str()), 1);
  CString s;
  EXPECT_EQ(Cfg::ReadConfigString("S", "k", s, file.c_str()), 1);
  EXPECT_EQ(std::string(s), big);
}

TEST(StandardConfig, WritesReportTheirRealResult) {
  std::string file = PathIn("write.ini");
  CUIntArray nums;
  nums.Add(5);
  // 70000 does not fit in 16 bits; cut to a WORD it would come back as 4464.
  nums.Add(70000);
  EXPECT_EQ(Cfg::WriteSectionInt("S", "list", nums, file.c_str()), 1);
  EXPECT_EQ(Cfg::WriteSectionInt("S", "n", -12L, file.c_str()), 1);
  CString s;
  Cfg::ReadConfigString("S", "list", s, file.c_str());
  EXPECT_STREQ(s, "5;70000;");
  int n = 0;
  EXPECT_EQ(Cfg::ReadConfigInt("S", "n", n, file.c_str()), 1);
  EXPECT_EQ(n, -12);

  // Writing an empty array succeeds, yet reading it back returns 0. The array passed to that read
  // still holds numbers, which proves that the read empties it.
  CUIntArray none;
  EXPECT_EQ(Cfg::WriteSectionInt("S", "list", none, file.c_str()), 1);
  nums.Add(1);
  EXPECT_EQ(Cfg::ReadSectionInt("S", "list", nums, file.c_str()), 0);
  EXPECT_EQ(nums.GetSize(), 0);

  EXPECT_EQ(Cfg::WriteConfigString("S", "k", "v", nullptr), 0);
  // A file in a folder that does not exist cannot be written.
  std::string nowhere = PathIn("no/such/folder/x.ini");
  EXPECT_EQ(Cfg::WriteConfigString("S", "k", "v", nowhere.c_str()), 0);
}

TEST(StandardConfig, ChangeSectionMergesWithOldValuesWinning) {
  // Old is merged into New: y takes 2 from Old over its own 9, z=3 stays, x=1 is added, and the
  // Old section disappears.
  std::string file = WriteFileText("change.ini", "[Old]\r\nx=1\r\ny=2\r\n[New]\r\ny=9\r\nz=3\r\n");
  EXPECT_EQ(Cfg::ChangeSection("New", "Old", file.c_str()), 1);
  CStringArray names;
  Cfg::ReadConfigSectionEntry(nullptr, names, file.c_str());
  EXPECT_EQ(Joined(names), "New|");
  CString s;
  Cfg::ReadConfigString("New", "y", s, file.c_str());
  EXPECT_STREQ(s, "2");
  Cfg::ReadConfigString("New", "z", s, file.c_str());
  EXPECT_STREQ(s, "3");
  Cfg::ReadConfigString("New", "x", s, file.c_str());
  EXPECT_STREQ(s, "1");
  // Onto itself: nothing moves and nothing is lost.
  EXPECT_EQ(Cfg::ChangeSection("new", "New", file.c_str()), 1);
  // y kept its place when its value changed, and x, known only to Old, went to the end.
  Cfg::ReadConfigSectionEntry("New", names, file.c_str());
  EXPECT_EQ(Joined(names), "y|z|x|");
  EXPECT_EQ(Cfg::ChangeSection("A", "B", nullptr), 0);
}

TEST(StandardConfig, InMemoryScan) {
  // Blanks around names and values are dropped, and comment lines, a line without an equals sign
  // and one without a key are passed over. "[]" adds no section name, while "[C" opens section C
  // despite its missing bracket. The last line has no line end and must still be read.
  const std::string text =
      "  \r\n[A]\r\n x = 1 \r\n   ; y=commented\r\n# z=3\r\nnoequals\r\n=5\r\n[ B ]\r\nx=2\r\nw=\r\n[]\r\n[C\r\nq=7";
  struct Case {
    const char* section;
    const char* key;
    bool wantNames;
    int result;
    const char* value;
    const char* names;
  } cases[] = {
      {"B", "x", false, 1, "2", ""},
      {"A", "x", false, 1, "1", ""},
      {"A", "y", false, 0, "", ""},
      {"A", nullptr, true, 1, "", "x|"},
      {"B", "w", false, 0, "", ""},
      {"B", "x", true, 1, "2", "x|w|"},
      {nullptr, nullptr, true, 1, "", "A|B|C|"},
      {"C", "q", false, 1, "7", ""},
      {"a", "x", false, 0, "", ""},  // section names are case-sensitive here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.section ? c.section : "(all)") << "/" << (c.key ? c.key : "-"));
    // Both outputs start out stale, so a lookup that finds nothing must clear the value, and a
    // list of names must replace the old contents. The key w is listed under B although looking up
    // its empty value returns 0.
    CString value = "stale";
    CStringArray names;
    names.Add("stale");
    int r = Cfg::ReadConfigSectionEntry(c.section, c.key, &value, c.wantNames ? &names : nullptr, text.data(),
                                        (int)text.size());
    EXPECT_EQ(r, c.result);
    EXPECT_STREQ(value, c.value);
    if (c.wantNames) {
      EXPECT_EQ(Joined(names), c.names);
    }
  }
  // Null text and zero length fail. The first 20 characters end just after the x line of section
  // A, so section B lies beyond the last scan.
  CString v;
  EXPECT_EQ(Cfg::ReadConfigSectionEntry("A", "x", &v, nullptr, nullptr, 10), 0);
  EXPECT_EQ(Cfg::ReadConfigSectionEntry("A", "x", &v, nullptr, text.data(), 0), 0);
  // A length shorter than the text limits the scan.
  EXPECT_EQ(Cfg::ReadConfigSectionEntry("B", "x", &v, nullptr, text.data(), 20), 0);
}

TEST(StandardConfig, HelpTextsAndAMissingIdLeftOnceInTheFile) {
  // A help text may start on the heading's own line or after blank lines, and it runs up to the
  // next heading. The last heading has no text and no line end, so an appended id must first start
  // a new line.
  const std::string content = "[dlg-100]\r\n\r\nOpens a page.\r\n[dlg-200]Saves.\r\n[dlg-300]";
  std::string file = WriteFileText("HelpID.cfg", content);
  struct Case {
    const char* id;
    const char* text;
  } cases[] = {
      {"[dlg-100]", "Opens a page.\r\n"},
      {"[dlg-200]", "Saves.\r\n"},
      {"[dlg-300]", "这是什么?"},
      {"[dlg-999]", "这是什么?"},
      {"", "这是什么?"},
  };
  for (const Case& c : cases) EXPECT_STREQ(Cfg::GetContentsByHelpID(file.c_str(), c.id), c.text) << c.id;
  // Of the ids that got the default text, just the unknown one is appended. A heading without text
  // is already present, and an empty id adds nothing.
  EXPECT_EQ(ReadFileText(file), content + "\r\n[dlg-999]\r\n");
  EXPECT_STREQ(Cfg::GetContentsByHelpID(file.c_str(), "[dlg-999]"), "这是什么?");
  EXPECT_EQ(ReadFileText(file), content + "\r\n[dlg-999]\r\n") << "appended once";
  EXPECT_STREQ(Cfg::GetContentsByHelpID(PathIn("none.cfg").c_str(), "[x]"), "这是什么?");
  // Asking for help from a missing file must not create that file.
  EXPECT_EQ(GetFileAttributes(PathIn("none.cfg").c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
