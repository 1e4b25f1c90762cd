// The external programs page and its records: the limit of eleven, incomplete records not
// saved, saved records found by the menu ids, the default order entry once and first, and
// where the default entry is found.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <string>

#include "KqFilePath.h"
#include "KqTools.h"
#include "kr/uiscript.h"
#include "settings/ExternalPrograms.h"
#include "settings/pages/DlgAddExpPro.h"
#include "settings_support.h"

namespace {

using settings_test::Native;

// Sends the application's profile calls to an ini file of the test's own, so the page and the
// lookup functions read what Put wrote. The file and the registry key are removed both before and
// after a test, because a record or a key left by an aborted run could supply a default entry that
// the test does not expect.
class ExternalPrograms : public ::testing::Test {
 protected:
  ExternalPrograms() : app("external_programs_test") {}
  void SetUp() override {
    profile = CKqFilePath::GetPath(4) + "external_programs_test.ini";
    std::remove(Native(profile).c_str());
    app.m_pszProfileName = profile;
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kqinfo\\Orderpad");
  }
  void TearDown() override {
    // The pointer borrows the buffer of profile. Members are destroyed in reverse order, so
    // profile goes before app, and app would otherwise be left holding a freed string.
    app.m_pszProfileName = nullptr;
    std::remove(Native(profile).c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\Kqinfo\\Orderpad");
  }
  void Put(const char* key, const char* value) { app.WriteProfileString("外部程序", key, value); }
  // Runs the page in a sheet; act drives it, then the sheet is confirmed.
  void Run(const std::function<void(CDlgAddExpPro&)>& act) {
    CDlgAddExpPro page(nullptr);
    settings_test::ConfirmInSheet(page, 10020, "external_programs.png", [&] { act(page); });
  }
  CWinApp app;
  CString profile;
};

TEST_F(ExternalPrograms, SavedRecordsAreFoundByTheMenuIdsWithTheDefaultOnceAndFirst) {
  // The ids are out of order and two keys are not numbers at all: the expected menu order below
  // follows the order of the entries in the file, not their keys. The title is the first field and
  // the command the second.
  Put("28901", "行情工具;C:\\tools\\a.exe;无;无;C:\\tools;48");
  Put("28897", "网上交易;C:\\trade\\t.exe;无;无;C:\\trade;48");
  Put("同名", "同名;C:\\x\\1.exe;无;无;C:\\x;48");  // an older file's title key
  Put("不全", "不全;无;无;无;无;48");
  Run([&](CDlgAddExpPro& page) {
    ASSERT_TRUE(page.m_bHasDefault) << "the trading record gives the default entry";
    CString first;
    page.m_wndList.GetText(0, first);
    EXPECT_STREQ(first, "默认交易委托");
    // One default entry plus the four records: the incomplete one is still listed here and is
    // dropped only when the sheet is confirmed.
    EXPECT_EQ(page.m_wndList.GetCount(), 5);
    // A second record of one title.
    page.OnAdd();
    page.SetDlgItemText(10141, "同名");
    page.SetDlgItemText(10142, "C:\\x\\2.exe");
  });
  CMenu menu;
  menu.CreatePopupMenu();
  // Four records and the added one make five, less the one without a command.
  EXPECT_EQ(AddExternalProgramsToMenu(&menu), 4) << "the incomplete one is not saved, the default not listed";
  std::vector<std::string> titles;
  for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
    CString t;
    menu.GetMenuString(i, t, MF_BYPOSITION);
    // Saving renumbers the records from 28895 without gaps, so the record written under 28901 now
    // has id 28895 and the one under 28897 has 28896.
    EXPECT_EQ(menu.GetMenuItemID(i), (UINT)(28895 + i));
    titles.push_back((LPCTSTR)t);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{"行情工具", "网上交易", "同名", "同名"}));
  ExternalLinkItem def;
  EXPECT_STREQ(ReadExternalById(28905, &def), "默认交易委托");
  EXPECT_STREQ(def.strCommand, "C:\\trade\\t.exe");
  EXPECT_EQ(def.nKind, 7);

  // The page opened again lists the same records, the default entry once.
  Run([&](CDlgAddExpPro& page) {
    // The default entry and the four saved records. A count of six would mean that the default had
    // been saved as a record of its own and then added again.
    ASSERT_EQ(page.m_wndList.GetCount(), 5);
    CString t;
    page.m_wndList.GetText(0, t);
    EXPECT_STREQ(t, "默认交易委托");
    page.m_wndList.GetText(4, t);
    EXPECT_STREQ(t, "同名");
  });
  EXPECT_EQ(AddExternalProgramsToMenu(&menu), 4);
}

TEST_F(ExternalPrograms, TheTwelfthItemIsRefused) {
  // Fills the ids 28895 to 28905, the last pass writing key 28905 with the command C:\t10.exe, so
  // the page opens with its limit already reached.
  for (int i = 0; i < 11; ++i) {
    CString key, value;
    key.Format("%d", 28895 + i);
    value.Format("工具%d;C:\\t%d.exe;无;无;C:\\;48", i, i);
    Put(key, value);
  }
  kr::UiScript::ClearLog();
  Run([&](CDlgAddExpPro& page) {
    const int count = page.m_wndList.GetCount();
    // Not an exact count, because a default entry may be listed besides the eleven records.
    EXPECT_GE(count, 11);
    page.OnAdd();
    EXPECT_EQ(page.m_wndList.GetCount(), count);
  });
  bool told = false;
  for (const std::string& line : kr::UiScript::LogLines()) told |= line.find("最多只可以定义11条！") != std::string::npos;
  EXPECT_TRUE(told);
}

TEST_F(ExternalPrograms, TheDefaultEntryComesFromARecordThenTheProgramFolderThenTheRegistry) {
  ExternalLinkItem item;
  Put("28896", "股票下单;C:\\pad\\go.exe;p;i;C:\\pad;48");
  ASSERT_TRUE(FindDefaultOrderProgram(item));
  EXPECT_STREQ(item.strTitle, "默认交易委托");
  EXPECT_STREQ(item.strCommand, "C:\\pad\\go.exe");
  EXPECT_EQ(item.nKind, 3);
  // A null key deletes the whole section, so the next lookup finds no record to take the entry
  // from.
  app.WriteProfileString("外部程序", nullptr, nullptr);

  ExternalLinkItem none;
  // The title is filled in even when the search fails, so callers must go by the result and not by
  // a non-empty title.
  EXPECT_FALSE(FindDefaultOrderProgram(none));
  EXPECT_STREQ(none.strTitle, "默认交易委托");

  const CString pad = CKqTools::ZetGetCurrentExeBasePath() + "Orderpad.exe";
  HKEY key = nullptr;
  ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Kqinfo\\Orderpad", 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                              nullptr),
            ERROR_SUCCESS);
  const std::string self = Native(profile);  // a file that exists
  ::RegSetValueExA(key, "Name", 0, REG_SZ, (const BYTE*)(LPCTSTR)profile, (DWORD)profile.GetLength() + 1);
  ::RegSetValueExA(key, "Title", 0, REG_SZ, (const BYTE*)"外接委托", 9);
  ::RegCloseKey(key);
  app.WriteProfileString("占位", "k", "v");  // makes the profile file
  CFileStatus st;
  // The program folder comes before the registry in the search, so the registry result can be
  // checked only where no Orderpad.exe lies beside the test program.
  if (!CFile::GetStatus(pad, st)) {
    ExternalLinkItem viaRegistry;
    ASSERT_TRUE(FindDefaultOrderProgram(viaRegistry));
    EXPECT_STREQ(viaRegistry.strTitle, "外接委托");
    EXPECT_EQ(viaRegistry.nKind, 7);
  }
}

}  // namespace
