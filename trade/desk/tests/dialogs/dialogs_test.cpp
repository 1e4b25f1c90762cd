// The confirmation box with its do-not-ask switch, the notice file, the pop-up and the
// notice viewer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/resource.h"
#include "dealboard/core/trade_data_cache.h"
#include "desk_test_support.h"
#include "dialogs/ConfirmDialog.h"
#include "dialogs/DialogNotice.h"
#include "dialogs/DlgNotifyViewer.h"
#include "dialogs/NoticeFile.h"
#include "kr/paths.h"
#include "kr/uiscript.h"

namespace {

using dealboard::PROFILE_COMMON;
using dealboard::UserStore;

// Checks the confirmation box and the notice windows together with what they leave in the user
// store and in the notice file. The confirmation tests open the user store first, because the
// stored key decides whether a box appears at all, and they script the modal window before calling
// it. The notice tests share one list in the trade data cache: they fill it, let a save or the
// viewer write the file, then clear the list and load it, so that what comes back can only be from
// the file.
class ConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dealboard::test::OpenUserStore();
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "o", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
  }
  void TearDown() override { owner.DestroyWindow(); }
  CWnd owner;
};

TEST_F(ConfirmTest, AKeyStoredOffAnswersYesWithoutAWindow) {
  UserStore().SetInt(PROFILE_COMMON, "sec_trade_control", "confirm_open", 0);
  kr::UiScript script;
  // Emptied so that the log can only hold what the next call opens.
  kr::UiScript::ClearLog();
  EXPECT_EQ(ConfirmAsk("确定下单？", "下单确认", "confirm_open", &owner), IDOK);
  EXPECT_TRUE(kr::UiScript::LogLines().empty()) << "no window";
  // The same key of the other section still asks.
  script.Dialog([](HWND d) { ::SendMessage(d, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(ShowAlert("x", "y", "confirm_open", &owner), IDCANCEL);
}

TEST_F(ConfirmTest, TickAndOkStoresTheKeyOffAndTickAndCancelStoresNothing) {
  struct Row {
    int button;
    bool tick;
    int result;
    int stored;  // -1: nothing stored
  } rows[] = {{IDCANCEL, true, IDCANCEL, -1}, {IDOK, false, IDOK, 1}, {IDOK, true, IDOK, 0}};
  for (const Row& r : rows) {
    // Reset each round, or a value stored by one row could be read as the result of the next.
    UserStore().SetValue(PROFILE_COMMON, "sec_message_alert", "alert_ordertraded", "");
    kr::UiScript script;
    std::string caption, check;
    script.Dialog([&](HWND d) {
      char buf[128];
      ::GetWindowTextA(d, buf, sizeof buf);
      caption = buf;
      ::GetDlgItemTextA(d, 1030, buf, sizeof buf);
      check = buf;
      EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(d, 1030)));
      if (r.tick) ::SendDlgItemMessage(d, 1030, BM_SETCHECK, BST_CHECKED, 0);
      if (r.tick && r.button == IDOK) dealboard::test::Capture(d, "confirm_dialog");
      ::SendMessage(d, WM_COMMAND, r.button, 0);
    });
    EXPECT_EQ(ShowAlert("委托成交", "", "alert_ordertraded", &owner), r.result);
    EXPECT_EQ(caption, "确认对话框") << "an empty title keeps the template's";
    EXPECT_EQ(check, "下次不再询问");
    // Only OK writes the key: 1 without the tick, 0 with it. The default -1 comes back when cancel
    // stored nothing.
    EXPECT_EQ(UserStore().GetInt(PROFILE_COMMON, "sec_message_alert", "alert_ordertraded", -1), r.stored);
  }
}

exchg::NotifyMessage Notice(int id, int kind, const char* title, bool read = false) {
  exchg::NotifyMessage m;
  // The time grows with the id, so a higher id is a newer notice; the viewer test counts on that
  // for its order.
  m.set_time(1767225600 + id);
  m.set_notice_id(id);
  m.set_kind(kind);
  m.set_title(title);
  m.set_content(std::string("内容 ") + title);
  m.set_read(read);
  return m;
}

exchg::RspNotifyMessage& Notices() { return dealboard::CTradeDataCache::Instance().notices; }

std::vector<int> Ids() {
  std::vector<int> ids;
  // Keeps the list's order, so comparing ids checks the order as well.
  for (auto& m : Notices().notices()) ids.push_back(m.notice_id());
  return ids;
}

TEST(NoticeFile, SavesWholeReadsBackAndABadFileChangesNothing) {
  GetAppContext().m_strUserName = "u1";
  Notices().Clear();
  EXPECT_FALSE(LoadNoticeFile()) << "no file yet";
  *Notices().add_notices() = Notice(1, 1, "一");
  *Notices().add_notices() = Notice(2, 0, "二");
  ASSERT_TRUE(SaveNoticeFile());
  Notices().Clear();
  ASSERT_TRUE(LoadNoticeFile());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  std::string native;
  // The standard streams and filesystem calls below need the native path of the file.
  ASSERT_TRUE(kr::ResolvePath(NoticeFilePath(), &native));
  { std::ofstream(native, std::ios::binary) << "\x0a\xff\xff garbage"; }
  EXPECT_FALSE(LoadNoticeFile());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 2})) << "the list stays";
  // A save that cannot be written leaves the old file whole.
  ASSERT_TRUE(SaveNoticeFile());
  // Without write permission on the folder no new file can be made in it, so the save fails. Root
  // is not bound by these permissions, hence the checks of geteuid.
  std::filesystem::permissions(std::filesystem::path(native).parent_path(), std::filesystem::perms::owner_read |
                                                                               std::filesystem::perms::owner_exec);
  *Notices().add_notices() = Notice(3, 1, "三");
  if (::geteuid() != 0) { EXPECT_FALSE(SaveNoticeFile()); }
  // Given back before the file is read again, as later saves in this folder need it.
  std::filesystem::permissions(std::filesystem::path(native).parent_path(), std::filesystem::perms::owner_all);
  if (::geteuid() != 0) {
    Notices().Clear();
    ASSERT_TRUE(LoadNoticeFile());
    // Notice 3 was only in memory; its failed save must leave the file with 1 and 2.
    EXPECT_EQ(Ids(), (std::vector<int>{1, 2}));
  }
}

TEST(NotifyViewer, ListsByKindNewestFirstAndReadingDeletingAndClearingAreSaved) {
  GetAppContext().m_strUserName = "u1";
  Notices().Clear();
  *Notices().add_notices() = Notice(1, 1, "系统维护", true);
  *Notices().add_notices() = Notice(2, 0, "新品上市");
  *Notices().add_notices() = Notice(3, 1, "交易时间调整");
  *Notices().add_notices() = Notice(4, 2, "节假日安排");
  ShowNotifyViewer();
  CDlgNotifyViewer& v = CDlgNotifyViewer::Instance();
  ASSERT_TRUE(v.GetSafeHwnd());
  CTreeCtrl& tree = v.Tree();
  auto children = [&](HTREEITEM root) {
    std::vector<std::string> out;
    for (HTREEITEM it = tree.GetChildItem(root); it; it = tree.GetNextSiblingItem(it))
      out.push_back((LPCSTR)tree.GetItemText(it));
    return out;
  };
  EXPECT_EQ(tree.GetItemText(v.SystemRoot()), "系统消息");
  EXPECT_EQ(tree.GetItemText(v.AnnouncementRoot()), "系统公告");
  // Kind 1 goes here, kinds 0 and 2 under the announcements. Notice 3 is newer than 1 and comes
  // first.
  EXPECT_EQ(children(v.SystemRoot()), (std::vector<std::string>{"交易时间调整", "系统维护"}));
  EXPECT_EQ(children(v.AnnouncementRoot()), (std::vector<std::string>{"节假日安排", "新品上市"})) << "kind 0 too";
  int image = -1, selected = -1;
  tree.GetItemImage(tree.GetChildItem(v.SystemRoot()), image, selected);
  EXPECT_EQ(image, 2) << "unread";

  // Showing a notice also marks it read and saves the file: the icon goes from 2 to 3, and the
  // flag survives the reload below.
  ASSERT_TRUE(v.ShowNotice(3));
  EXPECT_NE(v.ShownText().Find("交易时间调整"), -1);
  EXPECT_NE(v.ShownText().Find("内容 交易时间调整"), -1);
  tree.GetItemImage(tree.GetChildItem(v.SystemRoot()), image, selected);
  EXPECT_EQ(image, 3);
  Notices().Clear();
  ASSERT_TRUE(LoadNoticeFile()) << "reading rewrote the file";
  // Index 2 is the third entry, which is notice 3.
  EXPECT_TRUE(Notices().notices(2).read());
  dealboard::test::Capture(v.m_hWnd, "notify_viewer");

  EXPECT_FALSE(v.ShowNotice(99));
  ASSERT_TRUE(v.DeleteNotice(2));
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 4})) << "the others keep their order";
  EXPECT_EQ(children(v.AnnouncementRoot()), (std::vector<std::string>{"节假日安排"}));
  Notices().Clear();
  ASSERT_TRUE(LoadNoticeFile());
  EXPECT_EQ(Ids(), (std::vector<int>{1, 3, 4}));

  // The right button's menu deletes the notice under the mouse.
  {
    kr::UiScript script;
    script.PopupMenuPath({"删除通知"});
    HTREEITEM item = tree.GetChildItem(v.AnnouncementRoot());
    CRect r;
    tree.GetItemRect(item, &r, TRUE);
    CPoint p = r.CenterPoint();
    // The click notification carries no position, so the cursor itself is placed on the item. TRUE
    // above limited the rectangle to the label, so its centre lies on the text.
    tree.ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    NMHDR nm{tree.m_hWnd, IDC_NOTIFY_TREE, (UINT)NM_RCLICK};
    v.SendMessage(WM_NOTIFY, IDC_NOTIFY_TREE, (LPARAM)&nm);
    EXPECT_EQ(Ids(), (std::vector<int>{1, 3}));
  }
  ::SendMessage(v.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_NOTIFY_CLEAR, BN_CLICKED), (LPARAM)::GetDlgItem(v.m_hWnd, IDC_NOTIFY_CLEAR));
  EXPECT_TRUE(Ids().empty());
  EXPECT_TRUE(children(v.SystemRoot()).empty());
  ASSERT_TRUE(LoadNoticeFile());
  EXPECT_TRUE(Ids().empty());
  // The viewer is one for the process; its window is closed here so the next test does not find
  // it.
  DestroyNotifyViewer();
}

TEST(NoticePopup, SitsInTheWorkAreasCornerAndItsButtonOpensTheViewer) {
  ShowNoticePopup("您收到2条通知消息，请到系统通知中查看");
  CDialogNotice& p = CDialogNotice::Instance();
  ASSERT_TRUE(p.GetSafeHwnd());
  kr::test::PumpPending();
  CString caption, text;
  p.GetWindowText(caption);
  p.GetDlgItemText(IDC_NOTICE_TEXT, text);
  EXPECT_EQ(caption, "收到新的通知");
  EXPECT_EQ(text, "您收到2条通知消息，请到系统通知中查看");
  CRect work, r;
  ::SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  p.GetWindowRect(&r);
  // Right and bottom edges meet those of the work area, which leaves out the taskbar, so the
  // pop-up does not cover it.
  EXPECT_EQ(r.right, work.right);
  EXPECT_EQ(r.bottom, work.bottom);
  EXPECT_TRUE(p.IsWindowVisible());
  EXPECT_TRUE(p.GetExStyle() & WS_EX_TOPMOST);
  dealboard::test::Capture(p.m_hWnd, "notice_popup");
  p.SendMessage(WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(p.IsWindowVisible());
  DestroyNoticePopup();
}

}  // namespace
