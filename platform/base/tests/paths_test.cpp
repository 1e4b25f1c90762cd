/*
 * Checks how Windows path names are turned into native ones, and the Windows calls that split,
 * join and report paths, folders, environment values and names. The fixture builds a small tree of
 * mixed-case names and makes it the working folder, so relative names with the wrong letter case
 * can be compared with the spelling on disk; the pure text tests need no files. Much of the rest
 * is about buffers: what a call returns when the room is too small, and whether its count includes
 * the NUL.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kr/paths.h"
#include "kr_test_support.h"
#include "windows.h"

namespace {

// SetUp runs before each test and sets the process-wide working folder again, so a test that
// changes it does not disturb the next one.
class Paths : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = kr::test::TestRoot() + "/tmp/paths";
    std::filesystem::create_directories(root_ + "/Folder/Sub");
    std::filesystem::create_directories(root_ + "/\x81\x5C");  // GBK character whose second byte is '\'
    std::ofstream(root_ + "/Folder/Name.TXT") << "x";
    ASSERT_EQ(chdir(root_.c_str()), 0);
  }
  std::string root_;
};

TEST_F(Paths, ResolvesWindowsNames) {
  // Dot parts are worked out before the lookup: in "a\..\Folder\.\\Name.txt" the folder "a" need
  // not exist, the "." and the doubled separator drop out, and Name.txt then matches Name.TXT on
  // disk.
  struct {
    const char* in;
    const char* want;  // relative to the test folder; nullptr: refused
    DWORD error;
  } cases[] = {
      {"folder\\name.txt", "/Folder/Name.TXT", 0},
      {"FOLDER/sub/", "/Folder/Sub/", 0},                // trailing separator kept
      {"folder\\NEW\\file.txt", "/Folder/NEW/file.txt", 0},  // missing parts as given
      {"a\\..\\Folder\\.\\\\Name.txt", "/Folder/Name.TXT", 0},
      {"\x81\x5C\\x", "/\x81\x5C/x", 0},
      // A lead byte without a valid second byte is a byte of its own: the separator after it
      // is one, as the file system takes it.
      {"x\xE6/..\\Folder\\name.txt", "/Folder/Name.TXT", 0},
      {"C:\\Program Files\\x", nullptr, ERROR_INVALID_NAME},
      {"d:relative", nullptr, ERROR_INVALID_NAME},
      {"\\\\server\\share\\x", nullptr, ERROR_BAD_NETPATH},
      {"//server/share", nullptr, ERROR_BAD_NETPATH},
      {"", nullptr, ERROR_PATH_NOT_FOUND},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.in);
    std::string native;
    // No row expects 999, so a row expecting 0 also proves that success writes the error value.
    DWORD err = 999;
    bool ok = kr::ResolvePath(c.in, &native, &err);
    EXPECT_EQ(ok, c.want != nullptr);
    EXPECT_EQ(err, c.error);
    if (c.want) {
      EXPECT_EQ(native, root_ + c.want);
    }
  }
  std::string native;
  EXPECT_TRUE(kr::ResolvePath((root_ + "\\folder\\NAME.txt").c_str(), &native));
  EXPECT_EQ(native, root_ + "/Folder/Name.TXT");
  EXPECT_TRUE(kr::ResolvePath("\\", &native));
  EXPECT_EQ(native, "/");

  SetLastError(0);
  EXPECT_EQ(GetFileAttributes("C:\\boot.ini"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_NAME);
}

TEST_F(Paths, ModuleFileNameIsProgramFolderPlusExecutable) {
  std::string exe = std::filesystem::path(kr::test::SelfExecutable()).filename().string();
  // The test helper's folder has no trailing separator, so one is added here.
  std::string want = kr::test::ProgramFolder() + "/" + exe;
  char buf[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
  EXPECT_EQ(n, want.size());
  EXPECT_EQ(std::string(buf), want);
  EXPECT_EQ(GetModuleFileName(GetModuleHandle(nullptr), buf, sizeof buf), n);

  char small[6];
  std::memset(small, 'Z', sizeof small);
  // A size of 5 leaves room for four characters and the NUL. The call returns the size it was
  // given, not the length, and the sixth byte must keep its 'Z'.
  EXPECT_EQ(GetModuleFileName(nullptr, small, 5), 5u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::string(small), want.substr(0, 4));
  EXPECT_EQ(small[5], 'Z');

  EXPECT_EQ(GetModuleHandle((exe + ".EXE").c_str()), GetModuleHandle(nullptr));
  EXPECT_EQ(GetModuleHandle("NoSuch.dll"), nullptr);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_MOD_NOT_FOUND);
}

TEST(PathText, SplitAndMake) {
  struct {
    const char* in;
    const char *dir, *fname, *ext;
  } cases[] = {
      {"C:\\dir\\sub\\file.tar.gz", "C:\\dir\\sub\\", "file.tar", ".gz"},
      {"/opt/kr/Quote", "/opt/kr/", "Quote", ""},
      {"name.", "", "name", "."},
      {"dir.d\\noext", "dir.d\\", "noext", ""},
      {"数\\据.ini", "数\\", "据", ".ini"},
      {"a\xE6.exe", "", "a\xE6", ".exe"},  // a stray lead byte hides no dot
  };
  for (auto& c : cases) {
    // The drive starts as "x", so finding it empty shows that the call wrote it; "C:" stays part
    // of the directory.
    char drive[_MAX_DRIVE] = "x", dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.in, drive, dir, fname, ext);
    EXPECT_STREQ(drive, "") << c.in;
    EXPECT_STREQ(dir, c.dir) << c.in;
    EXPECT_STREQ(fname, c.fname) << c.in;
    EXPECT_STREQ(ext, c.ext) << c.in;
  }
  char path[_MAX_PATH];
  // The drive is dropped, and a separator or dot is added only where the piece lacks it: "dir\sub"
  // gets a backslash and "txt" a dot, while "/opt/" and ".ini" are used as they are.
  _makepath(path, "C", "dir\\sub", "file", "txt");
  EXPECT_STREQ(path, "dir\\sub\\file.txt");
  _makepath(path, nullptr, "/opt/", "f", ".ini");
  EXPECT_STREQ(path, "/opt/f.ini");
}

TEST(PathText, ShellHelpers) {
  // A trailing separator belongs to the last name ("/opt/kr/" gives "kr/"), a root keeps its
  // separator, and an ending with a blank in it, as in "b.c d", is no extension. The separator
  // added follows the style in the path: a slash after "d\xE6/run\xE6.exe", a backslash where the
  // path has no separator.
  struct {
    const char* in;
    const char* removeSpec;
    const char* fileName;
    const char* ext;
    const char* addSep;
  } cases[] = {
      {"a\\b\\c.txt", "a\\b", "c.txt", ".txt", "a\\b\\c.txt\\"},
      {"/opt/kr/", "/opt/kr", "kr/", "", "/opt/kr/"},
      {"\\root", "\\", "root", "", "\\root\\"},
      {"file", "", "file", "", "file\\"},
      {"dir.x\\name", "dir.x", "name", "", "dir.x\\name\\"},
      {"a\\b.c d", "a", "b.c d", "", "a\\b.c d\\"},
      {"d\xE6/run\xE6.exe", "d\xE6", "run\xE6.exe", ".exe", "d\xE6/run\xE6.exe/"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.in);
    char buf[MAX_PATH];
    std::strcpy(buf, c.in);
    PathRemoveFileSpec(buf);
    EXPECT_STREQ(buf, c.removeSpec);
    EXPECT_STREQ(PathFindFileName(c.in), c.fileName);
    EXPECT_STREQ(PathFindExtension(c.in), c.ext);
    // Copied again because PathRemoveFileSpec has cut the text in place.
    std::strcpy(buf, c.in);
    EXPECT_NE(PathAddBackslash(buf), nullptr);
    EXPECT_STREQ(buf, c.addSep);
  }
  char buf[MAX_PATH] = "a\\b";
  EXPECT_TRUE(PathAppend(buf, "\\c.ini"));
  EXPECT_STREQ(buf, "a\\b\\c.ini");
  PathRemoveExtension(buf);
  EXPECT_STREQ(buf, "a\\b\\c");
  std::strcpy(buf, "/home/u");
  EXPECT_TRUE(PathAppend(buf, "x"));
  EXPECT_STREQ(buf, "/home/u/x");
  // The joined path would not fit MAX_PATH, so the append must fail and leave the old text whole.
  std::string longName(MAX_PATH, 'n');
  EXPECT_FALSE(PathAppend(buf, longName.c_str()));
  EXPECT_STREQ(buf, "/home/u/x");
}

TEST_F(Paths, FoldersEnvironmentAndBufferRules) {
  char buf[MAX_PATH];
  DWORD n = GetCurrentDirectory(sizeof buf, buf);
  EXPECT_EQ(std::string(buf, n), root_);
  EXPECT_EQ(GetCurrentDirectory(3, buf), root_.size() + 1);  // too small: the size needed
  EXPECT_TRUE(SetCurrentDirectory("folder\\SUB"));
  GetCurrentDirectory(sizeof buf, buf);
  EXPECT_EQ(std::string(buf), root_ + "/Folder/Sub");

  n = GetTempPath(sizeof buf, buf);
  // TMPDIR must be set when this runs, as a std::string cannot be built from a null pointer.
  EXPECT_EQ(std::string(buf, n), std::string(std::getenv("TMPDIR")) + "/");
  char tmp[MAX_PATH];
  // With 0 as the number the call picks one and creates the file, which is why a second call must
  // give another name.
  UINT u1 = GetTempFileName(buf, "krq", 0, tmp);
  ASSERT_NE(u1, 0u);
  EXPECT_TRUE(PathFileExists(tmp));
  char tmp2[MAX_PATH];
  EXPECT_NE(GetTempFileName(buf, "krq", 0, tmp2), 0u);
  EXPECT_STRNE(tmp, tmp2);
  // A given number is used as it is, in hexadecimal, after the first three letters of the prefix:
  // "abcdef" and 0x1F make abc1F.TMP.
  EXPECT_EQ(GetTempFileName(buf, "abcdef", 0x1F, tmp), 0x1Fu);
  EXPECT_EQ(std::string(tmp), std::string(buf) + "abc1F.TMP");

  EXPECT_TRUE(SetEnvironmentVariable("KR_PROBE", "v1"));
  EXPECT_EQ(GetEnvironmentVariable("kr_probe", buf, sizeof buf), 2u);
  EXPECT_STREQ(buf, "v1");
  // "v1" needs three bytes with its NUL, so a buffer of 2 is answered with the size needed; the
  // fitting call above returned the length 2 without it.
  EXPECT_EQ(GetEnvironmentVariable("KR_PROBE", buf, 2), 3u);
  // The count includes the NUL: "av1b%NOPE%c%" is 12 characters, so 13. An unknown name and a lone
  // percent sign stay as written.
  EXPECT_EQ(ExpandEnvironmentStrings("a%KR_PROBE%b%NOPE%c%", buf, sizeof buf), 13u);
  EXPECT_STREQ(buf, "av1b%NOPE%c%");
  EXPECT_TRUE(SetEnvironmentVariable("KR_PROBE", nullptr));
  EXPECT_EQ(GetEnvironmentVariable("KR_PROBE", buf, sizeof buf), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_ENVVAR_NOT_FOUND);

  DWORD size = 1;
  EXPECT_FALSE(GetComputerName(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_BUFFER_OVERFLOW);
  size = sizeof buf;
  EXPECT_TRUE(GetComputerName(buf, &size));
  EXPECT_EQ(size, std::strlen(buf));
  EXPECT_LE(size, (DWORD)MAX_COMPUTERNAME_LENGTH);
  size = 1;
  EXPECT_FALSE(GetUserName(buf, &size));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
  // The size is not set again here: the failed call must have stored the size needed for this one
  // to succeed.
  EXPECT_TRUE(GetUserName(buf, &size));
  EXPECT_EQ(size, std::strlen(buf) + 1);
}

}  // namespace

namespace {

TEST_F(Paths, LongNamesAreTheNamesGivenAndThereAreNoDrives) {
  struct {
    const char* in;
    DWORD error;  // 0: answered with the name as given
  } cases[] = {
      {"folder\\NAME.txt", 0},  // case as given: there is no other spelling to find
      {"Folder/Sub/", 0},
      {"Folder\\Missing.txt", ERROR_FILE_NOT_FOUND},
      {"Nowhere\\Name.txt", ERROR_PATH_NOT_FOUND},
      {"C:\\Folder\\Name.TXT", ERROR_INVALID_NAME},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.in);
    char out[MAX_PATH] = "junk";
    // Success must set the last error to 0 itself, or 999 would remain and the check would fail.
    SetLastError(999);
    DWORD n = GetLongPathNameA(c.in, out, sizeof out);
    EXPECT_EQ(GetLastError(), c.error);
    if (c.error == 0) {
      EXPECT_EQ(n, strlen(c.in));
      EXPECT_STREQ(out, c.in);
    } else {
      EXPECT_EQ(n, 0u);
    }
  }
  // Too small a buffer: the size needed with its NUL; the same buffer in and out works.
  char small[4];
  // The name has 15 characters, so 16 with the NUL; the call in place below fits and returns 15.
  EXPECT_EQ(GetLongPathNameA("folder\\name.txt", small, sizeof small), 16u);
  char inPlace[MAX_PATH] = "Folder\\Name.TXT";
  EXPECT_EQ(GetLongPathNameA(inPlace, inPlace, sizeof inPlace), 15u);
  EXPECT_STREQ(inPlace, "Folder\\Name.TXT");

  // Filled beforehand, so the empty first byte proves the call wrote an empty list; the last error
  // of 0 tells that from a failure.
  char drives[8] = "C:\\";
  SetLastError(999);
  EXPECT_EQ(GetLogicalDriveStringsA(sizeof drives, drives), 0u);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(drives[0], '\0');
}

}  // namespace
