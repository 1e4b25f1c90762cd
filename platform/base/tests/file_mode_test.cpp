/*
 * Sets and reads Unix permission bits through file names written as a Windows program would write
 * them, and compares the result with what stat reports. The first test covers modes that must come
 * back exactly, the second the failures, where the error argument and GetLastError must agree.
 * Both work on real files under the test root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <string>

#include "kr/file_mode.h"
#include "kr_test_support.h"
#include "windows.h"

TEST(FileMode, BitsReadAndSetThroughWindowsNames) {
  std::string dir = kr::test::TestRoot() + "/Modes";
  ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
  std::ofstream(dir + "/Run.sh") << "#!/bin/sh\n";
  // The name as a Windows caller writes it: back slashes, another letter case.
  std::string win = kr::test::TestRoot() + "\\modes\\run.SH";
  for (unsigned mode : {0755u, 0600u, 0444u, 04711u}) {
    // Starts at 1 so that success has to write 0.
    DWORD error = 1;
    ASSERT_TRUE(kr::SetFileMode(win.c_str(), mode, &error)) << std::oct << mode;
    EXPECT_EQ(error, 0u);
    unsigned got = 0;
    ASSERT_TRUE(kr::GetFileMode(win.c_str(), &got));
    EXPECT_EQ(got, mode);
    struct stat st;
    ASSERT_EQ(stat((dir + "/Run.sh").c_str(), &st), 0);
    // The mask drops the file type but keeps the set-user-ID bit, which 04711 needs.
    EXPECT_EQ(st.st_mode & 07777u, mode);
  }
  unsigned folder = 0;
  ASSERT_TRUE(kr::GetFileMode(dir.c_str(), &folder));
  EXPECT_EQ(folder, 0755u);
}

TEST(FileMode, FailuresCarryTheWindowsError) {
  std::string root = kr::test::TestRoot();
  std::ofstream(root + "/plain.txt") << "x";
  struct Case {
    std::string path;
    unsigned mode;
    DWORD error;
  };
  const Case cases[] = {
      {root + "/absent.txt", 0644, ERROR_FILE_NOT_FOUND},
      {root + "/no-folder/absent.txt", 0644, ERROR_PATH_NOT_FOUND},
      {"C:\\Windows\\notepad.exe", 0644, ERROR_INVALID_NAME},  // drives are refused as by every file call
      {root + "/plain.txt", 0100644, ERROR_INVALID_PARAMETER},  // a type, not permission bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    DWORD error = 0;
    EXPECT_FALSE(kr::SetFileMode(c.path.c_str(), c.mode, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(GetLastError(), c.error);
    // This path is a good one and only the mode was refused, so reading it would succeed.
    if (c.error == ERROR_INVALID_PARAMETER) continue;
    unsigned mode = 0;
    EXPECT_FALSE(kr::GetFileMode(c.path.c_str(), &mode, &error));
    EXPECT_EQ(error, c.error);
  }
  unsigned mode = 0;
  ASSERT_TRUE(kr::GetFileMode((root + "/plain.txt").c_str(), &mode));
  // Only the owner's read and write bits are compared, since the umask decides the others.
  EXPECT_EQ(mode & 0600u, 0600u);  // the refused call changed nothing
}
