/*
 * Checks the helpers that split text, clean file names, make and remove folder trees and load a
 * text resource. The folder tests work on real files below the test root, set up with Touch and
 * probed with Exists. Some of the texts are double-byte, where a byte that looks like a delimiter
 * can be the second half of a character.
 */
#include <gtest/gtest.h>

#include <string>

#include "KqTools.h"
#include "kr_test_support.h"

namespace {

bool Exists(const CString& p) { return GetFileAttributes(p) != INVALID_FILE_ATTRIBUTES; }

// The handle is closed at once because an open one without sharing would block the removals tested
// further down. A failed ASSERT leaves only this helper, and the calling test goes on.
void Touch(const CString& p) {
  HANDLE h = CreateFile(p, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << (LPCSTR)p;
  CloseHandle(h);
}

// Each character of the second argument is a delimiter by itself, and empty parts are dropped, so
// a leading, doubled or trailing comma adds nothing.
TEST(KqToolsText, AnalyzeStr) {
  struct Case {
    const char* text;
    const char* delimiters;
    const char* joined;
  } cases[] = {
      {",a,,b,", ",", "a|b|"},
      {"", ",", ""},
      {"1;2 3", "; ", "1|2|3|"},
      {"one", ",", "one|"},
      {"表,格", ",", "表|格|"},
      // The second byte of 淺 is '\' (0x5C): not a delimiter.
      {"淺\\x", "\\", "淺|x|"},
  };
  for (const Case& c : cases) {
    CStringArray parts;
    int n = CKqTools::AnalyzeStr(c.text, c.delimiters, parts);
    std::string joined;
    for (INT_PTR i = 0; i < parts.GetSize(); ++i) joined += std::string(parts[i]) + "|";
    EXPECT_EQ(joined, c.joined) << c.text;
    EXPECT_EQ(n, (int)parts.GetSize());
  }
}

TEST(KqToolsText, ExchangeFileName) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"C:\\dir\\a:b.txt", "C:\\dir\\a.txt"},
      {"C:\\dir\\*?<>.txt", "C:\\dir\\.txt"},
      {"/data/ok name.dat", "/data/ok name.dat"},
      {"/data/x|y", "/data/x"},
      {"plain\"q.ini", "plain.ini"},
  };
  for (const Case& c : cases) {
    CString s = c.in;
    EXPECT_EQ(CKqTools::ExchangeFileName(s, 0), 1);
    EXPECT_STREQ(s, c.out) << c.in;
  }
}

TEST(KqToolsText, CreatPathMakesEveryLevelWithEitherSeparator) {
  CString root = kr::test::TestRoot().c_str();
  CString path = root + "/made\\deep/er\\file.txt";
  // The whole text is taken as folders, so even file.txt becomes a directory. Repeating the call
  // on an existing path succeeds too.
  EXPECT_EQ(CKqTools::CreatPath(path, 1), 1);
  EXPECT_TRUE(GetFileAttributes(path) & FILE_ATTRIBUTE_DIRECTORY);
  EXPECT_EQ(CKqTools::CreatPath(path, 1), 1);
  EXPECT_EQ(ZetCreatePath(root + "/one/two", 0), 1);  // one level only: nothing made
  EXPECT_FALSE(Exists(root + "/one"));
  // A plain file in the middle of the path cannot hold a folder, so the call has to report 0.
  Touch(root + "/blocker");
  EXPECT_EQ(CKqTools::CreatPath(root + "/blocker/sub", 1), 0);
}

TEST(KqToolsText, RemoveFolderRemovesTheTreeAndStopsAtALockedFile) {
  CString root = kr::test::TestRoot().c_str();
  CString tree = root + "/tree";
  ASSERT_EQ(CKqTools::CreatPath(tree + "/a/b", 1), 1);
  Touch(tree + "/f1");
  Touch(tree + "/a/f2");
  Touch(tree + "/a/b/f3");
  EXPECT_EQ(CKqTools::RemoveFolder(tree + "/"), 1);
  EXPECT_FALSE(Exists(tree));
  EXPECT_EQ(CKqTools::RemoveFolder(tree), 1);  // already gone
  EXPECT_EQ(CKqTools::RemoveFolder(""), 0);

  ASSERT_EQ(CKqTools::CreatPath(tree + "/a", 1), 1);
  Touch(tree + "/a/locked");
  // The share mode does not include FILE_SHARE_DELETE, so Windows refuses to delete the file while
  // this handle is open. After CloseHandle the same call removes the tree.
  HANDLE h = CreateFile(tree + "/a/locked", GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CKqTools::RemoveFolder(tree), 0);
  EXPECT_TRUE(Exists(tree + "/a/locked"));
  CloseHandle(h);
  EXPECT_EQ(CKqTools::RemoveFolder(tree), 1);
  EXPECT_FALSE(Exists(tree));
}

TEST(KqToolsText, LoadCustomResourceFromTheCurrentResourceModule) {
  CString text = "untouched";
  const int n = ZetLoadCustomResource(text, "HELPNOTE", "TXT");
  // The length is in bytes: 6 for the three Chinese characters, 11 for the second line and 2 for
  // each of the two line ends.
  EXPECT_EQ(n, 21);
  EXPECT_EQ(text, "第一行\r\nsecond line\r\n");
  EXPECT_EQ(text.GetLength(), n);

  // An unknown name, an unknown type and an empty resource all return 0 and must leave the
  // caller's text alone.
  CString other = "untouched";
  EXPECT_EQ(ZetLoadCustomResource(other, "NOSUCHNOTE", "TXT"), 0);
  EXPECT_EQ(ZetLoadCustomResource(other, "HELPNOTE", "OTHERTYPE"), 0);
  EXPECT_EQ(ZetLoadCustomResource(other, "EMPTYNOTE", "TXT"), 0);
  EXPECT_EQ(other, "untouched");
}

}  // namespace
