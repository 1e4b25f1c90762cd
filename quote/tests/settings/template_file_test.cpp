// The scheme files: a kind's file, made when missing, and single values written only into
// the scheme the application profile names for that file.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "KqFilePath.h"
#include "settings/TemplateFile.h"
#include "settings_support.h"

namespace {

using settings_test::Contents;
using settings_test::Native;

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

TEST(TemplateFile, ColumnGroupsAreListedAndReadInFileOrder) {
  const CString profile = CKqFilePath::GetPath(4) + "template_groups_test.ini";
  const CString groups = CKqFilePath::GetPath(4) + "TableColGroup.cfg";
  std::remove(Native(profile).c_str());
  std::remove(Native(groups).c_str());
  CWinApp app("template_groups_test");
  app.m_pszProfileName = profile;

  CStringArray names;
  EXPECT_EQ(GetTemplateNames(names, 4), 0);  // the missing file is made empty
  EXPECT_EQ(Contents(groups), "");
  TemplateFile::TemplateRecords records;
  EXPECT_EQ(LoadColorSchemeByKind("股票", 4, &records), 0);
  EXPECT_EQ(LoadColorSchemeByKind("", 4, &records), -1);  // no name, none in the profile

  {
    std::ofstream out(Native(groups), std::ios::binary);
    out << "[股票]\n0=10073\n1=10058\n2=10047;8;\n\n[财务]\n0=11151\n"
        << "[长]\n0=" << std::string(3000, '9') << "\n";
  }
  names.Add("先有");
  EXPECT_EQ(GetTemplateNames(names, 4), 4);
  EXPECT_STREQ(names[1], "股票");
  EXPECT_STREQ(names[2], "财务");
  EXPECT_STREQ(names[3], "长");

  EXPECT_EQ(ReadTemplateSection("股票", records, 4), 3);
  ASSERT_EQ(records.GetSize(), 3);
  EXPECT_STREQ(records[0]->GetAt(0), "10073");
  ASSERT_EQ(records[2]->GetSize(), 3);  // split at every ";"
  EXPECT_STREQ(records[2]->GetAt(1), "8");
  EXPECT_STREQ(records[2]->GetAt(2), "");
  TemplateFile::FreeTemplateRecords(records);
  EXPECT_EQ(LoadColorSchemeByKind("长", 4, &records), 1);
  EXPECT_EQ(records[0]->GetAt(0).GetLength(), 1022);  // a value is cut, not read past
  TemplateFile::FreeTemplateRecords(records);

  // An empty name is the scheme the profile names for the file.
  app.WriteProfileString("system", "TableColGroup.cfg", "财务");
  EXPECT_EQ(LoadColorSchemeByKind("", 4, &records), 1);
  EXPECT_STREQ(records[0]->GetAt(0), "11151");
  TemplateFile::FreeTemplateRecords(records);
  // Without an array nothing is read; colour and font kinds apply nothing yet.
  EXPECT_EQ(LoadColorSchemeByKind("股票", 4, nullptr), 0);
  EXPECT_EQ(LoadColorSchemeByKind("夜色", 1, nullptr), 0);

  app.m_pszProfileName = nullptr;
  std::remove(Native(profile).c_str());
  std::remove(Native(groups).c_str());
}

}  // namespace
