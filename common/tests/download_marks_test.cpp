/*
 * Takes the size and time mark of a real file, stores it in a cfg section keyed by the file's full
 * path, and reads it back byte for byte. The same mark runs through the steps, so the file must
 * exist until the round trip is done.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <fstream>

#include "DownloadMarks.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "kr/paths.h"

namespace {

TEST(DownloadMarks, MarksFollowTheFilesAndAForgottenFileLosesItsSection) {
  CString folder = CKqFilePath::GetPath(4);
  std::string native;
  kr::ResolvePath(folder + "news.txt", &native);
  std::ofstream(native, std::ios::binary) << "12345";

  TextMarkData mark{};
  ASSERT_EQ(CKqTools::ZetGetFileMarkInfo(&mark, folder + "news.txt"), 1);
  EXPECT_EQ(mark.m_lSize, 5u);
  EXPECT_NE(mark.m_lModifyTime, 0u);
  EXPECT_EQ(CKqTools::ZetGetFileMarkInfo(&mark, folder + "absent.txt"), 0);
  EXPECT_EQ(CKqTools::ZetGetFileMarkInfo(NULL, folder + "news.txt"), 0);

  ASSERT_TRUE(CKqTools::ZetWriteMarkDataToCfg(&mark, folder, "news.txt", "DownLoadCfg.cfg"));
  TextMarkData back{};
  EXPECT_EQ(CKqTools::ZetGetMarkDataToCfg(&back, folder, "news.txt", "DownLoadCfg.cfg"), 32);
  EXPECT_EQ(memcmp(&back, &mark, sizeof mark), 0);

  // A name with either slash in it, or a bare .., is refused with 0.
  for (const char* bad : {"../news.txt", "a/b.txt", "a\\b.txt", ".."})
    EXPECT_EQ(CKqTools::ZetWriteMarkDataToCfg(&mark, folder, bad, "DownLoadCfg.cfg"), 0) << bad;

  std::remove(native.c_str());
  // This lookup must precede the raw profile read: finding the file gone, it drops the section.
  EXPECT_EQ(CKqTools::ZetGetMarkDataToCfg(&back, folder, "news.txt", "DownLoadCfg.cfg"), 0);
  char buf[64] = {};
  EXPECT_EQ(GetPrivateProfileString(folder + "news.txt", "1", "", buf, sizeof buf, folder + "DownLoadCfg.cfg"), 0u);
}

}  // namespace
