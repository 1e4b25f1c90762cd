/*
 * Runs LoadSkin over a table of paths, checking answer, last error and unchanged look for each,
 * then checks that apply options are stored as given.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "kr_test_support.h"
#include "skin/SkinManager.h"

namespace {

TEST(SkinManager, LoadingKeepsTheStandardLookAndSaysWhy) {
  std::string styles = kr::test::TestRoot() + "/tmp/Styles";
  // Also creates Styles itself, which the file stream below would not do; LoadSkin counts a
  // directory as missing.
  std::filesystem::create_directories(styles + "/folder.skin");
  // The explicit length keeps the trailing zero byte, and the temporary stream closes the file
  // before any load.
  std::ofstream(styles + "/Office.skin", std::ios::binary) << std::string("\x4D\x5A\x90\x00", 4);
  struct {
    std::string path;
    const char* ini;
    BOOL answer;
    DWORD error;
  } cases[] = {
      {"", nullptr, TRUE, 0},  // nothing asked: the standard look is what was asked for
      {styles + "/Office.skin", "NormalBlue.ini", FALSE, ERROR_NOT_SUPPORTED},
      {styles + "\\office.SKIN", "", FALSE, ERROR_NOT_SUPPORTED},  // Windows spelling finds it
      {styles + "/Missing.skin", "NormalBlue.ini", FALSE, ERROR_FILE_NOT_FOUND},
      {styles + "/folder.skin", nullptr, FALSE, ERROR_FILE_NOT_FOUND},
  };
  CXTPSkinManager* skins = XTPSkinManager();
  ASSERT_EQ(skins, XTPSkinManager());
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    // An empty path returns without touching the last error, so a leftover code would fail that
    // case.
    SetLastError(0);
    EXPECT_EQ(skins->LoadSkin(c.path.c_str(), c.ini), c.answer);
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_TRUE(skins->GetResourcePath().IsEmpty());
  }
}

TEST(SkinManager, ApplyOptionsAreKeptAsSet) {
  CXTPSkinManager skins;
  DWORD start = skins.GetApplyOptions();
  // The default is 0x2 | 0x4 = 0x6, so adding metrics (0x1) must read back as 0x7.
  EXPECT_FALSE(start & xtpSkinApplyMetrics);
  skins.SetApplyOptions(start | xtpSkinApplyMetrics);
  EXPECT_EQ(skins.GetApplyOptions(), start | xtpSkinApplyMetrics);
}

}  // namespace
