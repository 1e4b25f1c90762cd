// The feedback request's units and the dialog's message; the notice window's thread with
// two notices in one window.
#include <gtest/gtest.h>

#include <cstring>

#include "../dialogs_test_support.h"
#include "dialogs/feedback/Advance.h"
#include "dialogs/feedback/feedback_res.h"
#include "dialogs/notice/NoticeThread.h"
#include "info/notice/DlgPrompt.h"

namespace {
using namespace kr::quote::dialogs_test;

// Copies the bytes out, since a field in the buffer need not be aligned. The caller must make sure
// that at + 2 lies within b, as there is no check.
uint16_t U16(const std::vector<char>& b, size_t at) {
  uint16_t v;
  memcpy(&v, b.data() + at, 2);
  return v;
}
uint32_t U32(const std::vector<char>& b, size_t at) {
  uint32_t v;
  memcpy(&v, b.data() + at, 4);
  return v;
}

// A request is a head of 20 bytes and then units of 8 bytes. Length 16 needs 2 units, 20 + 16 = 36
// bytes; length 17 needs 3, 20 + 24 = 44 bytes.
TEST(FeedbackRequest, TheTextFillsWholeUnitsAfterTheHead) {
  const struct {
    int length;
    size_t size;
    uint16_t units;
  } cases[] = {{16, 36, 2}, {17, 44, 3}, {1, 28, 1}, {8, 28, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    // The length passed counts the terminator, so the text is one character shorter; length 1 is
    // the empty text.
    const std::string text(c.length - 1, 'x');
    const std::vector<char> r = BuildFeedbackRequest(3092, text.c_str(), c.length);
    ASSERT_EQ(r.size(), c.size);
    EXPECT_EQ(U16(r, 0), 3092);
    EXPECT_EQ(U32(r, 4), (uint32_t)c.length);
    EXPECT_EQ(U16(r, 16), c.units);
    EXPECT_EQ(std::string(r.data() + 20), text);
    // From the terminator to the end the bytes are zero. For length 17 that is byte 36 up to byte
    // 43: the terminator and 7 bytes of padding.
    EXPECT_TRUE(std::all_of(r.begin() + 20 + c.length - 1, r.end(), [](char ch) { return ch == 0; }));
  }
  // A length of 0 leaves no room even for the terminator, and the answer is an empty buffer
  // instead of a bare head.
  EXPECT_TRUE(BuildFeedbackRequest(3092, "x", 0).empty());
  // Past 65535 units the text is cut, never inside a double-byte character.
  std::string big = "a";
  while (big.size() < 65535u * 8 + 100) big += "中";
  // The unit count is a 16-bit field, so 65535 * 8 = 524280 bytes is the most a request can carry.
  // The leading 'a' puts the double-byte characters at odd offsets, where a cut at an even one
  // would split a character.
  const std::vector<char> r = BuildFeedbackRequest(3092, big.c_str(), (int)big.size() + 1);
  EXPECT_EQ(U16(r, 16), 65535);
  // The head's length still counts the terminator after a cut, so the text itself is length - 1
  // bytes: one for 'a' and two for each whole character, an odd number.
  const uint32_t length = U32(r, 4);
  EXPECT_LE(length, 65535u * 8);
  EXPECT_EQ((length - 1) % 2, 1u) << "'a' and whole characters";
  EXPECT_EQ(r[20 + length - 1], 0);
}

class FeedbackDialogTest : public MainWindowTest {};

TEST_F(FeedbackDialogTest, EachSubmitSendsTheKindTimeAndTextAndClears) {
  SendingChild* child = OpenChild();
  CAdvance dlg(main);
  // Becomes the first line of every message, which the checks below look for at position 0.
  dlg.m_strHeader = "Quoteboard 1.0";
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    EXPECT_EQ(Caption(h), "用户反馈");
    EXPECT_TRUE(::IsDlgButtonChecked(h, IDC_FEEDBACK_SUGGEST));
    // The text field is still empty here. This press must not add to the units, or the count of 3
    // after the dialog would be off.
    Press(h, IDOK);
    EXPECT_TRUE(child->units.empty()) << "an empty text is not sent";
    ::SetDlgItemTextA(h, IDC_FEEDBACK_TEXT, "行情很快");
    Capture(h, "feedback_dialog.png");
    Press(h, IDOK);
    EXPECT_EQ(Text(h, IDC_FEEDBACK_TEXT), "") << "cleared for the next report";
    ::CheckRadioButton(h, IDC_FEEDBACK_SUGGEST, IDC_FEEDBACK_NO_CONNECT, IDC_FEEDBACK_BUG);
    ::SetDlgItemTextA(h, IDC_FEEDBACK_TEXT, "第二条");
    Press(h, IDOK);
    // With no button checked the message goes out without a kind line. The loop relies on the ids
    // of the buttons being consecutive.
    for (int id = IDC_FEEDBACK_SUGGEST; id <= IDC_FEEDBACK_NO_CONNECT; ++id) ::CheckDlgButton(h, id, BST_UNCHECKED);
    ::SetDlgItemTextA(h, IDC_FEEDBACK_TEXT, "第三条");
    Press(h, IDOK);
    EXPECT_TRUE(::IsWindow(h)) << "the dialog stays open";
  });
  // Returns after the script is through, so the requests that the child collected can be read from
  // here on.
  dlg.DoModal();
  ASSERT_EQ(child->units.size(), 3u);
  // Stops after the day and its dash: the time of day that follows moves on between the submit and
  // the check.
  const CString now = CTime::GetCurrentTime().Format("%Y/%m/%d-");
  // Skips the 20-byte head and reads up to the terminator, so padding does not get into the
  // string.
  auto message = [](const std::vector<char>& r) { return std::string(r.data() + 20); };
  const std::string first = message(child->units[0]);
  // rfind with position 0 can match only at the start, which makes this a test for a prefix.
  EXPECT_EQ(first.rfind("Quoteboard 1.0\r\n我要建议\r\n" + std::string((LPCSTR)now), 0), 0u) << first;
  EXPECT_NE(first.find("\r\n行情很快\r\n\r\n\r\n\r\n"), std::string::npos);
  EXPECT_EQ(U32(child->units[0], 4), first.size() + 1) << "the terminator is sent";
  // The position found equals the length of the header line, so the kind line follows it directly.
  EXPECT_EQ(message(child->units[1]).find("报告BUG\r\n"), std::string("Quoteboard 1.0\r\n").size());
  EXPECT_EQ(message(child->units[2]).find("Quoteboard 1.0\r\n" + std::string((LPCSTR)now)), 0u) << "no kind line";
  // One entry for each request sent, each of them to server 1.
  EXPECT_EQ(child->servers, (std::vector<long>{1, 1, 1}));
}

// Two notices one after the other: the second replaces the text of the first one's window.
TEST(NoticeWindow, ASecondNoticeUpdatesTheWindowOfTheFirst) {
  ShowNotice("服务器公告：今日系统维护。");
  // The window belongs to another thread and appears some time after ShowNotice returns. This
  // thread keeps handling its own messages while it waits.
  ASSERT_TRUE(kr::test::WaitUntil([] { return CurrentNoticeWindow() != nullptr; }, [] { kr::test::PumpPending(); }));
  HWND first = CurrentNoticeWindow();
  auto shown = [&] {
    char buf[256] = {};
    ::GetWindowTextA(::GetDlgItem(first, CDlgPrompt::kTextId), buf, sizeof buf);
    return std::string(buf);
  };
  // Having a window does not yet mean its text is in place, so the text is waited for separately.
  ASSERT_TRUE(kr::test::WaitUntil([&] { return shown() == "服务器公告：今日系统维护。"; }, [] {}));
  // The single "\n" in this text comes back as "\r\n" from the window.
  ShowNoticeWindow("第二条公告\n维护已经结束。", 1, 320, 200);
  EXPECT_EQ(CurrentNoticeWindow(), first) << "no second window";
  // The window's own thread shows it.
  EXPECT_TRUE(kr::test::WaitUntil([&] { return shown() == "第二条公告\r\n维护已经结束。"; }, [] {})) << shown();
  CRect rc;
  ::GetWindowRect(first, &rc);
  // The 320 and 200 passed in are the size of the client area. The window is larger by a border on
  // each side and, in height, by the caption.
  EXPECT_EQ(rc.Width(), 320 + 2 * ::GetSystemMetrics(SM_CXBORDER));
  EXPECT_EQ(rc.Height(), 200 + ::GetSystemMetrics(SM_CYCAPTION) + 2 * ::GetSystemMetrics(SM_CYBORDER));
  // Worked out from the new width, so the window has to be moved as well as resized for the second
  // notice.
  EXPECT_EQ(rc.left, (::GetSystemMetrics(SM_CXSCREEN) - rc.Width()) / 2) << "centred again";
  EXPECT_TRUE(::IsWindowVisible(first));
  Capture(first, "notice_window.png");
  ::PostMessageA(first, WM_CLOSE, 0, 0);
  // The close is only posted, and the window's thread carries it out later; the handle going null
  // shows that it is done.
  ASSERT_TRUE(kr::test::WaitUntil([] { return CurrentNoticeWindow() == nullptr; }, [] {}));
  EndNoticeThread();  // its thread is waited for
  ShowNotice("");
  EXPECT_EQ(CurrentNoticeWindow(), nullptr) << "an empty text shows no window";
  // Called here although no window was shown, so ending the thread must also work after an empty
  // notice.
  EndNoticeThread();
}

}  // namespace
