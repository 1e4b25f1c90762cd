// The provider settings: providers from infopath.ini, last first, checked unless switched
// off; OK writes the switches and the current provider; Cancel writes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "../../dialogs/dialogs_test_support.h"
#include "InfoRequests.h"
#include "info/dialogs/KqDlgZiXunSetting.h"
#include "info/dialogs/info_dialogs_res.h"
#include "kr/paths.h"

namespace {
using namespace kr::quote::dialogs_test;

// Runs the provider settings dialog against real ini files in the settings folder. The fixture
// writes three providers, switches one off and makes it the current one; each test then queues a
// script that works the controls, opens the dialog and compares the profile and the current
// provider with what was there before. The application's profile name is redirected for the length
// of a test and put back afterwards.
CString Setting(const char* name) { return CKqFilePath::GetPath(4) + name; }

// A missing file gives an empty string, which is why the Cancel test first asserts that its
// snapshot is not empty.
std::string Bytes(const CString& path) {
  std::string native;
  kr::ResolvePath(path, &native);
  std::ifstream in(native, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ZiXunSettingTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::DeleteFileA(Setting("Orchidra.ini"));
    ASSERT_NE(AfxGetApp(), nullptr);
    saved = AfxGetApp()->m_pszProfileName;
    // Must come before the WriteProfileInt below, which writes to whichever file this names. The
    // pointer refers to the text of the member profile, so TearDown restores the old one while
    // that member still exists.
    AfxGetApp()->m_pszProfileName = profile;
    ::DeleteFileA(Setting("infopath.ini"));
    ::WritePrivateProfileStringA("巨潮资讯", "%sF10资讯路径", "f10", Setting("infopath.ini"));
    ::WritePrivateProfileStringA("模拟资讯", "%sF10资讯路径", "f10", Setting("infopath.ini"));
    ::WritePrivateProfileStringA("第三家", "%sF10资讯路径", "f10", Setting("infopath.ini"));
    AfxGetApp()->WriteProfileInt("资讯商配置", "模拟资讯", 0);
    ZetSetCurrentZiXunSrv("模拟资讯", 0);
  }
  void TearDown() override {
    AfxGetApp()->m_pszProfileName = saved;
    MainWindowTest::TearDown();
  }
  const CString profile = Setting("Orchidra.ini");
  LPCTSTR saved = nullptr;
  static std::string ListText(HWND h, int i) {
    char buf[256] = {};
    ::SendDlgItemMessageA(h, IDC_ZIXUN_PROVIDERS, LB_GETTEXT, (WPARAM)i, (LPARAM)buf);
    return buf;
  }
  // FromHandlePermanent finds only an object already attached to the control and gives null
  // otherwise. The cast is unchecked and relies on the dialog having attached a CCheckListBox.
  static CCheckListBox* List(HWND h) {
    return static_cast<CCheckListBox*>(CWnd::FromHandlePermanent(::GetDlgItem(h, IDC_ZIXUN_PROVIDERS)));
  }
};

TEST_F(ZiXunSettingTest, ProvidersLastFirstAndOkWritesSwitchesAndCurrent) {
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Caption(h), "资讯配置");
    // The fixture wrote 巨潮资讯, 模拟资讯, 第三家 in that order, so reversed they stand at 2, 1 and 0.
    ASSERT_EQ(::SendDlgItemMessageA(h, IDC_ZIXUN_PROVIDERS, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(ListText(h, 0), "第三家");
    EXPECT_EQ(ListText(h, 2), "巨潮资讯");
    CCheckListBox* list = List(h);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCheck(0), 1) << "no key: read";
    EXPECT_EQ(list->GetCheck(1), 0) << "switched off";
    EXPECT_EQ(Text(h, IDC_ZIXUN_CURRENT), "模拟资讯");
    Capture(h, "info_zixun_setting.png");
    // A click on the first line's box, and Space on the second, toggle them.
    CRect r;
    list->GetItemRect(0, r);
    list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + r.Height() / 2));
    list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.left + 5, r.top + r.Height() / 2));
    EXPECT_EQ(list->GetCheck(0), 0);
    // Space toggles the current line, so the second one has to be selected first.
    list->SetCurSel(1);
    list->SendMessage(WM_KEYDOWN, VK_SPACE, 0);
    EXPECT_EQ(list->GetCheck(1), 1);
    ::SendDlgItemMessageA(h, IDC_ZIXUN_CURRENT, CB_SETCURSEL, 2, 0);  // 巨潮资讯
    // CB_SETCURSEL sends no change notification, so OK has to pick up the selection from the box
    // itself.
    Press(h, IDOK);
  });
  EXPECT_TRUE(ShowZiXunSettingDialog(main));
  // The default of 9 tells a missing key from a written 0 or 1. 巨潮资讯 had no key and was not
  // touched, yet reads 1: OK writes a switch for unchanged providers too.
  EXPECT_EQ(AfxGetApp()->GetProfileInt("资讯商配置", "第三家", 9), 0);
  EXPECT_EQ(AfxGetApp()->GetProfileInt("资讯商配置", "模拟资讯", 9), 1);
  EXPECT_EQ(AfxGetApp()->GetProfileInt("资讯商配置", "巨潮资讯", 9), 1);
  EXPECT_STREQ(ZetGetCurrentZiXunSrv(), "巨潮资讯");
}

TEST_F(ZiXunSettingTest, CancelLeavesTheProfileByteForByte) {
  const std::string before = Bytes(profile);
  ASSERT_FALSE(before.empty());
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    // Both controls are changed first, so that Cancel has something to discard.
    List(h)->SetCheck(0, 0);
    ::SendDlgItemMessageA(h, IDC_ZIXUN_CURRENT, CB_SETCURSEL, 0, 0);
    Press(h, IDCANCEL);
  });
  EXPECT_FALSE(ShowZiXunSettingDialog(main));
  EXPECT_EQ(Bytes(profile), before);
  EXPECT_STREQ(ZetGetCurrentZiXunSrv(), "模拟资讯");
}

TEST_F(ZiXunSettingTest, WithoutProvidersBothListsStayEmpty) {
  ::DeleteFileA(Setting("infopath.ini"));
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(::SendDlgItemMessageA(h, IDC_ZIXUN_PROVIDERS, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(::SendDlgItemMessageA(h, IDC_ZIXUN_CURRENT, CB_GETCOUNT, 0, 0), 0);
    Press(h, IDOK);
  });
  // OK still succeeds with nothing to choose from, and the current provider set by the fixture
  // stays instead of being overwritten with an empty name.
  EXPECT_TRUE(ShowZiXunSettingDialog(main));
  EXPECT_STREQ(ZetGetCurrentZiXunSrv(), "模拟资讯");
}

}  // namespace
