// The real-time commentary page: categories of the server types in their order with their
// shown or hidden state, and what OK keeps of them and of the switch.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "KqFilePath.h"
#include "settings/pages/DlgRealTimeInfoSetting.h"
#include "settings_support.h"

namespace {

using settings_test::Native;

// Runs the commentary settings page in a sheet and checks what confirming it writes to the
// profile. Profile and catalogue are real files, removed before and after each test, and the
// application's profile calls are pointed at the first. Run makes a new page each time, so within
// a test state passes from one Run to the next only through those files.
class Commentary : public ::testing::Test {
 protected:
  Commentary() : app("commentary_test") {}
  void SetUp() override {
    profile = CKqFilePath::GetPath(4) + "commentary_test.ini";
    catalogue = CKqFilePath::GetPath(4) + "serversetting.ini";
    std::remove(Native(profile).c_str());
    std::remove(Native(catalogue).c_str());
    app.m_pszProfileName = profile;
  }
  void TearDown() override {
    // The CWinApp destructor frees this pointer, but the characters belong to the CString, so it
    // has to be cleared first.
    app.m_pszProfileName = nullptr;
    std::remove(Native(profile).c_str());
    std::remove(Native(catalogue).c_str());
  }
  void Run(const std::function<void(CDlgRealTimeInfoSetting&)>& act) {
    CDlgRealTimeInfoSetting page(nullptr);
    settings_test::ConfirmInSheet(page, 10161, "commentary.png", [&] { act(page); });
  }
  // In the small image list 0 is the empty box and 1 the ticked one, so the image index is the
  // row's state.
  static int Image(CListCtrl& list, int row) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    list.GetItem(&item);
    return item.iImage;
  }
  static void SetImage(CListCtrl& list, int row, int image) {
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iImage = image;
    list.SetItem(&item);
  }
  CWinApp app;
  CString profile, catalogue;
};

TEST_F(Commentary, CategoriesFollowTheServerOrderAndOkKeepsTheHiddenOnes) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // page reads it.
  std::ofstream(Native(catalogue)) << "[实时解盘-258]\n7=大盘点评;x\n9=个股追踪\n\n[实时解盘-266]\n3=港股快讯\n";
  app.WriteProfileString("UserData", "实时解盘", "9");
  Run([&](CDlgRealTimeInfoSetting& page) {
    ASSERT_EQ(page.m_wndList.GetItemCount(), 3);
    // The rows' boxes, empty and ticked, come with the program.
    CImageList* boxes = page.m_wndList.GetImageList(LVSIL_SMALL);
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->GetImageCount(), 2);
    // The entry of section 266 comes first although the file lists 258 first. The name of 7 ends
    // at its semicolon.
    const char* names[] = {"港股快讯", "大盘点评", "个股追踪"};
    const DWORD_PTR ids[] = {3, 7, 9};
    for (int i = 0; i < 3; ++i) {
      EXPECT_STREQ(page.m_wndList.GetItemText(i, 0), names[i]);
      EXPECT_EQ(page.m_wndList.GetItemData(i), ids[i]);
    }
    // No connection is made here: the servers' column says so.
    EXPECT_STREQ(page.m_wndList.GetItemText(0, 1), GetServerTypeName(266));
    EXPECT_EQ(Image(page.m_wndList, 1), 1);
    EXPECT_EQ(Image(page.m_wndList, 2), 0) << "hidden in the profile";
    EXPECT_TRUE(page.m_wndList.IsWindowEnabled());
    // Unticks id 3. With 9 already hidden, the profile gets "3;9", and 7 is still shown, so the
    // switch stays on.
    SetImage(page.m_wndList, 0, 0);
  });
  EXPECT_STREQ(app.GetProfileString("UserData", "实时解盘", ""), "3;9");
  // The default of -1 matches neither 0 nor 1, so a value that was not written fails the check.
  EXPECT_EQ(app.GetProfileInt("UserData", "RealtimeInfoOpen", -1), 1u);

  Run([&](CDlgRealTimeInfoSetting& page) {
    // Row 1 is id 7, the last one shown.
    SetImage(page.m_wndList, 1, 0);  // none shown now
  });
  EXPECT_STREQ(app.GetProfileString("UserData", "实时解盘", ""), "3;7;9");
  EXPECT_EQ(app.GetProfileInt("UserData", "RealtimeInfoOpen", -1), 0u) << "nothing shown switches it off";

  Run([&](CDlgRealTimeInfoSetting& page) {
    // The box means "off": it is ticked when the stored switch is 0, and the list is then
    // disabled.
    EXPECT_EQ(page.IsDlgButtonChecked(10319), BST_CHECKED);
    EXPECT_FALSE(page.m_wndList.IsWindowEnabled());
    page.CheckDlgButton(10319, BST_UNCHECKED);
    // CheckDlgButton changes the box without a notification, so the click is sent by hand for the
    // page to enable its list.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(10319, BN_CLICKED), (LPARAM)page.GetDlgItem(10319)->m_hWnd);
    EXPECT_TRUE(page.m_wndList.IsWindowEnabled());
    SetImage(page.m_wndList, 0, 1);
  });
  EXPECT_EQ(app.GetProfileInt("UserData", "RealtimeInfoOpen", -1), 1u);
}

TEST(CommentaryServers, OnlyTheSixServerTypesHaveConnections) {
  // 257 and 259 lie on either side of 258, so a range check in place of exact types would fail.
  for (long type : {0L, 1L, 257L, 259L, 268L}) EXPECT_STREQ(GetServerTypeName(type), "未知") << type;
}

TEST_F(Commentary, WithoutACatalogueOnlyTheSwitchDecides) {
  Run([&](CDlgRealTimeInfoSetting& page) {
    EXPECT_EQ(page.m_wndList.GetItemCount(), 0);
    page.CheckDlgButton(10319, BST_CHECKED);
  });
  EXPECT_EQ(app.GetProfileInt("UserData", "RealtimeInfoOpen", -1), 0u);
  // The list is still empty, yet the switch is stored as 1: having nothing shown turns it off only
  // when there are categories.
  Run([&](CDlgRealTimeInfoSetting& page) { page.CheckDlgButton(10319, BST_UNCHECKED); });
  EXPECT_EQ(app.GetProfileInt("UserData", "RealtimeInfoOpen", -1), 1u);
}

}  // namespace
