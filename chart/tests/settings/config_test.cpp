// Two-file configuration, number lists and the window style over real INI files.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <sstream>
#include <string>

#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "kr/test/files.h"

namespace {

using kr::test::FileText;
using kr::test::PutFile;

// Asks only for the attributes, so the file is never opened. An empty file counts as present,
// which a check of its content through FileText could not show.
bool Exists(const CString& path) { return GetFileAttributes(path) != INVALID_FILE_ATTRIBUTES; }

// SetUp builds the two paths and neither creates nor deletes a file, so each test has to put a_
// and b_ into the state it needs before its first read.
class TwoFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    a_ = CKqFilePath::GetPath(4) + "a.ini";
    b_ = CKqFilePath::GetPath(4) + "b.ini";
  }
  CPublicData& pd_ = *GetZetPublicData();
  CString a_, b_;
};

TEST_F(TwoFiles, ReadsTheSecondFileOverTheFirst) {
  // Marks a file that must not exist, which the table keeps apart from a file that exists but
  // lacks the key.
  const std::string none = "<none>";
  struct Case {
    const char* what;
    std::string first, second;  // file contents; none: no such file
    bool useFirst, useSecond;
    int result;
    const char* text;
  } cases[] = {
      {"in both", "[s]\nk=1\n", "[s]\nk=2\n", true, true, 1, "2"},
      {"only in the second", "[s]\nj=1\n", "[s]\nk=2\n", true, true, 1, "2"},
      {"only in the first", "[s]\nk=1\n", "[s]\nj=2\n", true, true, 1, "1"},
      {"first missing", none, "[s]\nk=2\n", true, true, 1, "2"},
      {"first missing, no second", none, none, true, false, 0, "keep"},
      {"first empty name", none, "[s]\nk=2\n", false, true, 1, "2"},
      {"nowhere", "[s]\nj=1\n", "[s]\nj=2\n", true, true, 0, "keep"},
      {"one file", "[s]\nk=1\n", none, true, false, 1, "1"},
  };
  for (const Case& c : cases) {
    DeleteFile(a_);
    DeleteFile(b_);
    if (c.first != none) PutFile(a_, c.first);
    if (c.second != none) PutFile(b_, c.second);
    // Starts with a value found in neither file, so a failed read must leave the caller's text as
    // it was: "nowhere" returns 0 and still gives "keep".
    CString text = "keep";
    // The casts give both arms of each conditional the same pointer type. An unused first file is
    // passed as an empty name, an unused second one as null.
    EXPECT_EQ(pd_.ReadConfigString("s", "k", text, c.useFirst ? (LPCSTR)a_ : "", c.useSecond ? (LPCSTR)b_ : nullptr),
              c.result)
        << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
}

TEST_F(TwoFiles, LongValuesAreReadWholeAndTheDefaultProfileStandsIn) {
  const std::string value(200, 'v');
  PutFile(a_, "[s]\nk=" + value + "\n");
  CString text;
  EXPECT_EQ(pd_.ReadConfigString("s", "k", text, a_), 1);
  EXPECT_EQ(std::string(text), value);

  // The calls without a file name read from this global. It is shared by the whole process, so it
  // is put back at the end, and the checks in between are EXPECT rather than ASSERT so that a
  // failure still reaches that line.
  const CString saved = g_strProfile;
  g_strProfile = b_;
  PutFile(b_, "[s]\nn=42\n");
  int n = 0;
  EXPECT_EQ(pd_.ReadConfigInt("s", "n", n), 1);
  EXPECT_EQ(n, 42);
  EXPECT_EQ(pd_.ReadConfigString("s", "n", text), 1);
  EXPECT_EQ(text, "42");
  // A value other than the stored 42, so the check below can tell an untouched variable from one
  // that was read.
  n = 7;
  EXPECT_EQ(pd_.ReadConfigInt("s", "n", n, CKqFilePath::GetPath(4) + "missing.ini"), 0);
  EXPECT_EQ(n, 7);
  g_strProfile = "";
  EXPECT_EQ(pd_.ReadConfigString("s", "n", text), 0);
  g_strProfile = saved;
}

TEST_F(TwoFiles, WritesGoWhereFilesExist) {
  // The first file missing: the second alone, made when it is missing too.
  DeleteFile(a_);
  DeleteFile(b_);
  PutFile(b_, "");
  EXPECT_EQ(pd_.WriteConfigString("s", "k", "v", a_, b_), 1);
  EXPECT_FALSE(Exists(a_));
  CString text;
  EXPECT_EQ(pd_.ReadConfigString("s", "k", text, b_), 1);
  EXPECT_EQ(text, "v");
  DeleteFile(b_);
  EXPECT_EQ(pd_.WriteConfigString("s", "k", "v", a_, b_), 1);
  EXPECT_FALSE(Exists(a_));
  EXPECT_NE(FileText(b_).find("k=v"), std::string::npos);
  DeleteFile(b_);
  // Without a second file a missing first file takes nothing.
  EXPECT_EQ(pd_.WriteConfigString("s", "k", "v", a_, nullptr), 0);
  EXPECT_FALSE(Exists(a_));
  // Both present: both written; a null value deletes the key from both.
  PutFile(a_, "");
  PutFile(b_, "");
  EXPECT_EQ(pd_.WriteConfigString("s", "k", "w", a_, b_), 1);
  EXPECT_NE(FileText(a_).find("k=w"), std::string::npos);
  EXPECT_NE(FileText(b_).find("k=w"), std::string::npos);
  EXPECT_EQ(pd_.WriteConfigString("s", "k", nullptr, a_, b_), 1);
  EXPECT_EQ(FileText(a_).find("k="), std::string::npos);
  EXPECT_EQ(FileText(b_).find("k="), std::string::npos);
}

TEST_F(TwoFiles, SectionEntriesOfBothFilesAndLinesWithoutValues) {
  PutFile(a_, "[s]\nx=1\ny=2\n[t]\nz=3\n");
  PutFile(b_, "[s]\nw=4\n[list]\nalpha\nbeta\n[u]\n");
  CStringArray keys;
  // The keys of the first file come before those of the second: x and y, then w.
  EXPECT_EQ(pd_.ReadConfigSectionEntry("s", keys, a_, b_), 1);
  ASSERT_EQ(keys.GetSize(), 3);
  EXPECT_EQ(keys[0] + keys[1] + keys[2], "xyw");
  CStringArray sections;
  // A null section asks for the section names. Names in both files are not merged: s and t from
  // the first, then s, list and u from the second make 5, with the repeated s at index 2.
  pd_.ReadConfigSectionEntry(nullptr, sections, a_, b_);
  ASSERT_EQ(sections.GetSize(), 5);
  EXPECT_EQ(sections[2], "s");
  // Lines the profile reader does not take for keys are read as text.
  CStringArray lines;
  // The upper-case name still finds [list], so the text reading ignores the case of section names
  // too.
  EXPECT_EQ(pd_.ReadConfigSectionEntry("LIST", lines, b_), 1);
  ASSERT_EQ(lines.GetSize(), 2);
  EXPECT_EQ(lines[0] + lines[1], "alphabeta");
  CStringArray raw;
  // The result here is the number of lines, 2, where ReadConfigSectionEntry answers just 1 for the
  // same section.
  EXPECT_EQ(pd_.MyReadConfigSectionEntry("list", raw, b_), 2);
  CStringArray values;
  EXPECT_EQ(pd_.ReadConfigSectionString("s", values, a_, b_), 1);
  ASSERT_EQ(values.GetSize(), 3);
  EXPECT_EQ(values[0] + values[1] + values[2], "124");
  // An empty first file adds nothing and answers 0, yet the second is read.
  PutFile(a_, "");
  keys.RemoveAll();
  EXPECT_EQ(pd_.ReadConfigSectionEntry("s", keys, a_, b_), 0);
  EXPECT_EQ(keys.GetSize(), 1);
  DeleteFile(b_);
  EXPECT_EQ(pd_.ReadConfigSectionEntry("s", keys, CKqFilePath::GetPath(4) + "none.ini"), 0);
}

TEST_F(TwoFiles, NumberLists) {
  PutFile(a_, "[s]\nmixed=5;x;7\nstored=1;20;3;\n");
  CArray<int, int> n;
  EXPECT_EQ(pd_.ReadSectionInt("s", "mixed", n, a_), 1);
  ASSERT_EQ(n.GetSize(), 3);
  // An entry that is no number becomes 0 and keeps its place: 5, 0, 7 gives 500 + 0 + 7 = 507. The
  // list stored with a closing semicolon still reads as three numbers, not four.
  EXPECT_EQ(n[0] * 100 + n[1] * 10 + n[2], 507);
  n.RemoveAll();
  EXPECT_EQ(pd_.ReadSectionInt("s", "stored", n, a_), 1);
  EXPECT_EQ(n.GetSize(), 3);
  EXPECT_EQ(pd_.ReadSectionInt("s", "absent", n, a_), 0);

  CArray<int, int> out;
  out.Add(1);
  out.Add(20);
  out.Add(3);
  EXPECT_EQ(pd_.WriteSectionInt("s", "w", out, a_), 1);
  EXPECT_NE(FileText(a_).find("w=1;20;3;"), std::string::npos);
  out.RemoveAll();
  EXPECT_EQ(pd_.WriteSectionInt("s", "w", out, a_), 1);
  char buf[16];
  // The default tells the two cases apart: a missing key would copy "absent" and return 6, while a
  // key with an empty value returns 0.
  EXPECT_EQ(GetPrivateProfileString("s", "w", "absent", buf, sizeof buf, a_), 0u);  // present and empty
}

TEST(AppProfile, NamesComeFromTheStringTable) {
  CPublicData& pd = *GetZetPublicData();
  // Without an application object nothing is read or written, whatever the default.
  EXPECT_EQ(pd.GetProfileIntA(30542, "Font_Add_Size", 4), 0);
  EXPECT_EQ(pd.WriteProfileStringA(30542, "k", "v"), 0);
  EXPECT_EQ(pd.GetProfileStringA(30542, "k", "dflt"), "");
  // The CWinApp constructor registers the object as the application of the process, so the checks
  // that need no application must run before this line.
  CWinApp app("ChartSettingsProfile");
  // An identifier the string table lacks names nothing either.
  EXPECT_EQ(pd.GetProfileIntA(59999, "k", 4), 0);
  EXPECT_EQ(pd.WriteProfileInt(59999, 59998, 5), 0);
}

class Styles : public ::testing::Test {
 protected:
  // Rewrites the style file for each test. [页面风格] names the current style and holds the colour and
  // font schemes; each style's own section holds its number, tab flag and key template.
  void SetUp() override {
    file_ = WindowStyle::GetWinStyleCfg();
    PutFile(file_,
        "[页面风格]\r\n当前风格=经典\r\n配色模板=黑\r\n字体模板=大\r\n"
        "[经典]\r\n风格ID=640\r\n是否显示窗口tab=1\r\n快键模板=k1\r\n"
        "[简约]\r\n风格ID=7\r\n资源DLL名称=Lean.dll\r\n");
  }
  CPublicData& pd_ = *GetZetPublicData();
  CString file_;
};

TEST_F(Styles, ReadsTheCurrentStyleOnce) {
  EXPECT_EQ(pd_.ReReadWindowStyle(), 1);
  EXPECT_EQ(pd_.GetStyleName(), "经典");
  // The style number is a set of bits and the call returns the masked part: 640 is 0x280, so 0x200
  // is found and 0x1 is not.
  EXPECT_EQ(pd_.IsWindowStyle(0x200), 0x200);
  EXPECT_EQ(pd_.IsWindowStyle(0x1), 0);
  EXPECT_EQ(pd_.GetWindowStyle()->m_nShowTab, 1);
  EXPECT_EQ(pd_.ReReadWindowStyle(), 0);  // unchanged
  // A style without its number gets 0 written and is not taken.
  WritePrivateProfileString("页面风格", "当前风格", "新", file_);
  EXPECT_EQ(pd_.ReReadWindowStyle(), 0);
  EXPECT_EQ(pd_.GetStyleName(), "经典");
  EXPECT_EQ(GetPrivateProfileInt("新", "风格ID", -1, file_), 0u);
  // 新 is listed although it was not taken, because writing its number created the section. [页面风格]
  // is left out, as it is no style.
  CStringArray* names = pd_.GetAllSytleNames();
  ASSERT_EQ(names->GetSize(), 3);
  EXPECT_EQ(names->GetAt(0) + names->GetAt(1) + names->GetAt(2), "经典简约新");
}

TEST_F(Styles, TabToggleKeepsTheSecondBit) {
  ASSERT_EQ(pd_.ReReadWindowStyle(), 1);
  WindowStyle* style = pd_.GetWindowStyle();
  struct Case {
    int flag, value, expected;
  } cases[] = {{1, -1, 0}, {2, -1, 3}, {3, -1, 2}, {0, -1, 1}, {3, 6, 6}};
  for (const Case& c : cases) {
    style->m_nShowTab = c.flag;
    EXPECT_EQ(style->WriteShowWinTab(c.value), 1);
    EXPECT_EQ(style->m_nShowTab, c.expected) << c.flag;
    EXPECT_EQ((int)GetPrivateProfileInt("经典", "是否显示窗口tab", -1, file_), c.expected);
  }
}

TEST_F(Styles, ResourceLibraryAndTemplates) {
  WindowStyle* style = pd_.GetWindowStyle();
  // Must come before ReReadWindowStyle: once a style is current, the same call also writes the
  // default library name into the file.
  EXPECT_EQ(style->GetResDll(), "Stylebin.dll");  // no style yet: nothing written
  EXPECT_EQ(FileText(file_).find("资源DLL名称=Stylebin.dll"), std::string::npos);
  CString colour, font, key;
  // The schemes are every style's; the key template waits for a style.
  EXPECT_EQ(pd_.GetColorAndKeyTemp(colour, font, key), 1);
  EXPECT_EQ(colour + font + key, "黑大");
  // Cleared so that the k1 expected below can only come from the second call.
  key.Empty();
  ASSERT_EQ(pd_.ReReadWindowStyle(), 1);
  EXPECT_EQ(style->GetResDll(), "Stylebin.dll");
  EXPECT_NE(FileText(file_).find("资源DLL名称=Stylebin.dll"), std::string::npos);
  EXPECT_EQ(pd_.GetColorAndKeyTemp(colour, font, key), 1);
  EXPECT_EQ(colour + font + key, "黑大k1");
  EXPECT_EQ(pd_.SaveColorAndKeyTemp("白", "", "k2"), 1);
  EXPECT_EQ(pd_.GetColorAndKeyTemp(colour, font, key), 1);
  // The colour and the key template are replaced, while the font scheme keeps its stored 大.
  EXPECT_EQ(colour + font + key, "白大k2");
}

}  // namespace
