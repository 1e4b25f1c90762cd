// The scheme files: a kind's file, made when missing, and single values written only into
// the scheme the application profile names for that file.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "KqFilePath.h"
#include "kr/paths.h"
#include "settings/TemplateFile.h"

namespace {

std::string Native(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  return native;
}

std::string Contents(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(TemplateFile, KindBitsChooseTheFile) {
  const struct {
    int kind;
    const char* file;
  } cases[] = {{1, "ColorTempl.cfg"}, {9, "ColorTempl.cfg"}, {2, "FontTempl.cfg"}, {130, "FontTempl.cfg"},
               {128, "外部程序"},       {4, "TableColGroup.cfg"}, {0, "TableColGroup.cfg"}};
  for (const auto& c : cases) EXPECT_STREQ(TemplateFile::GetTemplateFileName(c.kind), c.file) << c.kind;
}

TEST(TemplateFile, ValuesGoOnlyIntoTheSchemeTheProfileNames) {
  const CString profile = CKqFilePath::GetPath(4) + "template_test.ini";
  const CString expected = CKqFilePath::GetPath(4) + "ColorTempl.cfg";
  std::remove(Native(profile).c_str());
  std::remove(Native(expected).c_str());
  CWinApp app("template_test");
  app.m_pszProfileName = profile;

  const CString path = GetTemplateFilePath(1);
  EXPECT_EQ(path, expected);
  EXPECT_EQ(Contents(path), "");  // made, and empty

  EXPECT_EQ(WriteTemplateValue("行高-4001", "8;4001;2;20", 1), 0);
  EXPECT_EQ(Contents(path), "");

  app.WriteProfileString("system", "ColorTempl.cfg", "夜色");
  EXPECT_EQ(WriteTemplateValue("行高-4001", "8;4001;2;20", 9), 1);
  char value[64] = {};
  ::GetPrivateProfileStringA("夜色", "行高-4001", "", value, sizeof value, path);
  EXPECT_STREQ(value, "8;4001;2;20");
  app.m_pszProfileName = nullptr;
  std::remove(Native(profile).c_str());
  std::remove(Native(expected).c_str());
}

}  // namespace
