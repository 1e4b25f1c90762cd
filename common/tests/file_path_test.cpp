/*
 * Checks how folder ids, market types and stock codes become paths under the program's folder,
 * which CKqTools supplies as the base. The folders in the id table are created when asked for; the
 * information folder is instead read from the application's profile and then cached for the
 * process, so that test needs its steps in the order given. Data paths come from a shared list
 * filled by key.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <afxwin.h>

#include "KqFilePath.h"
#include "KqTools.h"
#include "kr_test_support.h"

namespace {

bool IsFolder(const CString& path) {
  DWORD a = GetFileAttributes(path);
  // The first test is needed because INVALID_FILE_ATTRIBUTES has all bits set, the directory bit
  // among them.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

TEST(KqFilePath, BasePathIsTheProgramFolderAndFileNameTheExecutable) {
  EXPECT_EQ(CKqTools::ZetInitBasePath(), 0);
  CString base = CKqTools::ZetGetCurrentExeBasePath();
  EXPECT_STREQ(base, (kr::test::ProgramFolder() + "/").c_str());
  std::string self = kr::test::SelfExecutable();
  EXPECT_STREQ(CKqTools::GetCurrentExeFileName(), self.substr(self.rfind('/') + 1).c_str());
}

TEST(KqFilePath, FolderIdsMapToFoldersUnderTheBaseAndAreCreated) {
  // Market type picks the folder for id 0 but not for id 4. An unlisted type such as 0x3000 gives
  // Block, and ids 29, -1 and 127 fall back to Default.
  struct Case {
    int id;
    short marketType;
    const char* folder;
  } cases[] = {
      {0, 0, "Block"},          {0, 0x1101, "HQBlock"},     {0, 0x4201, "QHBlock"},
      {0, (short)0x8100, "WHBlock"}, {0, 0x3000, "Block"},  {1, 0, "SaveDrawInfo"},
      {4, 0, "Setting"},        {4, 0x1101, "Setting"},     {8, 0, "DownloadDataTemp"},
      {9, 0, "Default"},        {10, 0, "InfoData"},        {21, 0, "修改数据"},
      {22, 0, "板块指数"},      {28, 0, "ScreenShots"},     {29, 0, "Default"},
      {-1, 0, "Default"},       {127, 0, "Default"},
  };
  const CString base = CKqTools::ZetGetCurrentExeBasePath();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " type " << c.marketType);
    CString path = CKqFilePath::GetPath((char)c.id, c.marketType);
    EXPECT_STREQ(path, base + c.folder + "\\");
    EXPECT_TRUE(IsFolder(path));
  }
}

TEST(KqFilePath, Folder17IsAFileInACreatedFolder) {
  const CString base = CKqTools::ZetGetCurrentExeBasePath();
  CString path = CKqFilePath::GetPath(17);
  EXPECT_STREQ(path, base + "UserDefineIndex\\UserDefineIndex.dat");
  EXPECT_TRUE(IsFolder(base + "UserDefineIndex"));
  // The folder is made but the file is not, so callers must expect it to be absent.
  EXPECT_EQ(GetFileAttributes(path), INVALID_FILE_ATTRIBUTES);
  EXPECT_STREQ(CKqFilePath::GetTestConfig(), base + "Setting\\TestConfig.ini");
}

TEST(KqFilePath, MarketWordsAndCodes) {
  EXPECT_STREQ(CKqFilePath::GetPathByMarkType(0x1201), "HQ");
  EXPECT_STREQ(CKqFilePath::GetPathByMarkType(0x2000), "GG");
  EXPECT_STREQ(CKqFilePath::GetPathByMarkType(0x4500), "QH");
  EXPECT_STREQ(CKqFilePath::GetPathByMarkType((short)0x8000), "WH");
  // 0x5000 has the bits of both 0x4000 and 0x1000, so the top hex digit must be compared whole and
  // not bit by bit.
  EXPECT_STREQ(CKqFilePath::GetPathByMarkType(0x5000), "");
  EXPECT_STREQ(CKqFilePath::GetPathByMarkType(0), "");

  EXPECT_STREQ(CKqFilePath::GetPathByCode(0, nullptr), "");
  unsigned char code[8] = {0x01, 0x42, '6', '0', '0', '0', '0', '0'};  // type 0x4201
  EXPECT_STREQ(CKqFilePath::GetPathByCode(0, reinterpret_cast<const CodeInfo*>(code)),
               CKqTools::ZetGetCurrentExeBasePath() + "QHBlock\\");
}

TEST(KqFilePath, InformationFolderWaitsForTheApplicationAndIsCachedThen) {
  // Has to run before app exists; an empty string cached here would make the later calls fail.
  EXPECT_STREQ(CKqFilePath::GetPath(11), "");  // no application object yet: not cached
  const CString expected = CKqTools::ZetGetCurrentExeBasePath() + "InfoData\\news\\";
  {
    CWinApp app("InfoApp");
    const CString profile = (kr::test::TestRoot() + "/info.ini").c_str();
    app.m_pszProfileName = profile;
    ASSERT_TRUE(app.WriteProfileString("数据读取路径", "当前缺省资讯数据路径", "news"));
    EXPECT_STREQ(CKqFilePath::GetPath(11), expected);
    app.WriteProfileString("数据读取路径", "当前缺省资讯数据路径", "other");
    EXPECT_STREQ(CKqFilePath::GetPath(11), expected) << "read once, then kept";
  }
  // The application is gone by now, so the path can only come from the cache.
  EXPECT_STREQ(CKqFilePath::GetPath(11), expected);
  EXPECT_FALSE(IsFolder(expected));  // never created
}

TEST(KqFilePath, DataPathRegistry) {
  EXPECT_STREQ(CKqFilePath::GetDataPath(7), "");
  DataPathParam param;
  param.m_dwKey = 7;
  param.m_strPath = "/data/seven";
  CKqFilePath::GetPathList()->SetAt(7, &param);
  EXPECT_STREQ(CKqFilePath::GetDataPath(7), "/data/seven");
  // The list is shared, so the entry is taken out before param goes out of scope.
  CKqFilePath::GetPathList()->RemoveKey(7);
}

}  // namespace
