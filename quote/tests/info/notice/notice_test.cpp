// The notice windows: which text is which kind of notice and where it leads, the size of a
// text notice, the placeholders of a web notice (every occurrence; the server's address only
// as the window is made), Notice.cfg's bytes, local pages only from the program folder, and
// the prompt and web notice windows themselves.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <KqFilePath.h>
#include <KrAuthHelper.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "../../bars/bars_fixture.h"
#include "../tree/tree_fixture.h"
#include "html/ietab/KqIEView.h"
#include "html/manview/KqHtmlManView.h"
#include "info/notice/DlgPrompt.h"
#include "info/notice/NoticeDlg.h"
#include "info/notice/NoticeText.h"
#include "kr/display.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"

namespace {

using namespace ::kr::quote::notice;
using infotest::Native;

std::string Bytes(const CString& path) {
  std::ifstream in(Native(path), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void Capture(HWND h, const char* name) {
  ::RedrawWindow(h, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  ::kr::test::PumpPending();
  const std::string dir = ::kr::test::CaptureDir("../quote/notice");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(::kr::display::CaptureWindow(h, (dir + "/" + name).c_str()));
}

std::string Text(HWND h) {
  char buf[256] = {};
  ::GetWindowTextA(h, buf, sizeof buf);
  return buf;
}

// The identity a logged-in user has, and the information site it may go to.
class Identity {
 public:
  Identity() {
    g_authHelper.m_strLoginId = "demo";
    g_authHelper.m_strLoginIdMd5 = "U5";
    g_authHelper.m_strPasswordMd5 = "P5";
    g_authHelper.m_strToken = "T0";
    CKqIEView::TrustedSites = [](CString* out, int max) {
      if (max > 0) out[0] = "info.test";
      return max > 0 ? 1 : 0;
    };
  }
  ~Identity() {
    g_authHelper.m_strLoginId.Empty();
    g_authHelper.m_strLoginIdMd5.Empty();
    g_authHelper.m_strPasswordMd5.Empty();
    g_authHelper.m_strToken.Empty();
    CKqIEView::TrustedSites = nullptr;
  }
};

TEST(NoticeText, EachTextIsItsKindWithItsAddressSizeAndCaption) {
  struct Case {
    const char* text;
    bool web;
    int kind;
    const char* address;
    int width, height;
    const char* caption;
  } cases[] = {
      {"www.info.test/a.htm;800;600;公告", false, kAddress, "www.info.test/a.htm", 800, 600, "公告"},
      {"  HTTP://info.test/b|640|480|用户信息", true, kAddress, "HTTP://info.test/b", 640, 480, "用户信息"},
      // The web notice window splits at "|" only: the ";" form is one address.
      {"www.info.test/a.htm;800;600;公告", true, kAddress, "www.info.test/a.htm;800;600;公告", -1, -1, ""},
      {"http://info.test/c;320", false, kAddress, "http://info.test/c;320", -1, -1, ""},
      {"file:///x/welcome.htm|-1|-1|系统公告", true, kAddress, "file:///x/welcome.htm", -1, -1, "系统公告"},
      {"file:x.htm", false, kPlainText, "", 0, 0, ""},
      {"file:x.htm", true, kAddress, "file:x.htm", -1, -1, ""},
      {"<HTML><b>维护</b></HTML>", false, kHtmlText, "", 0, 0, ""},
      {"a <b> c", false, kPlainText, "", 0, 0, ""},
      {"今日系统维护。", true, kPlainText, "", 0, 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ClassifyNoticeText(c.text, c.web), c.kind) << c.text;
    if (c.kind != kAddress) continue;
    const NoticeFields f = SplitNoticeFields(c.text, c.web ? '|' : ';');
    EXPECT_STREQ(f.address, c.address) << c.text;
    EXPECT_EQ(f.width, c.width) << c.text;
    EXPECT_EQ(f.height, c.height) << c.text;
    EXPECT_STREQ(f.caption, c.caption) << c.text;
  }
}

TEST(NoticeText, ATextNoticeFitsItsLinesWithinTheMainWindow) {
  struct Case {
    int lines, lineHeight, widest, mainW, mainH;
    CSize size;
  } cases[] = {
      {5, 12, 60, 1200, 800, CSize(200, (12 + 7) * 6 + 40)},  // short lines: the least width
      {2, 12, 1500, 1200, 800, CSize(1160, 100)},             // a line wider than the main window less 40; least height
      {60, 12, 300, 1200, 800, CSize(320, 760)},              // too many lines for the main window
      {60, 12, 300, 0, 0, CSize(320, 19 * 61 + 40)},          // no main window, no limit
  };
  for (const Case& c : cases) EXPECT_EQ(PlainNoticeSize(c.lines, c.lineHeight, c.widest, c.mainW, c.mainH), c.size);
}

TEST(NoticeText, EveryPlaceholderIsFilledAndTheServerOnlyAsTheWindowIsMade) {
  Identity identity;
  const CString page = "http://$HTTPHOST$/cinfo/?u=$USER$&m=$MD5USER$&p=$MD5PWD$&t=$TOKEN$&again=$USER$&s=$SERVERIP$";
  EXPECT_STREQ(FillShowPlaceholders(page), "http://info.test/cinfo/?u=demo&m=U5&p=P5&t=T0&again=demo&s=$SERVERIP$");
  // A page of another site gets no identity.
  EXPECT_STREQ(FillShowPlaceholders("http://elsewhere.test/?p=$MD5PWD$&u=$USER$"), "http://elsewhere.test/?p=&u=");
  // The server's address from the settings, every occurrence.
  const CString ini = CKqFilePath::GetPath(4) + "Communication.ini";
  const std::string kept = Bytes(ini);
  std::filesystem::remove(Native(ini));
  EXPECT_STREQ(FillCreationPlaceholders("a=$SERVERIP$&b=$SERVERIP$"), "a=&b=") << "no server: emptied";
}

TEST(NoticeText, NoticeCfgHoldsExactlyTheNoticeAndLocalPagesComeFromTheProgramFolder) {
  const CString html = "<html><body>第一行\r\n<b>粗体</b></body></html>";
  ASSERT_TRUE(WriteNoticeCfg(html));
  EXPECT_EQ(Bytes(NoticeCfgPath()), std::string((LPCSTR)html));
  ASSERT_TRUE(WriteNoticeCfg("<html>短</html>"));
  EXPECT_EQ(Bytes(NoticeCfgPath()), "<html>短</html>") << "overwritten, not appended";
  const std::string inside = "file://" + ::kr::ProgramFolder() + "Setting/welcome.htm";
  EXPECT_TRUE(IsAllowedNoticeAddress(inside.c_str())) << inside;
  // The system announcement's address, as the main frame and the file answer make it.
  CString welcome = CKqFilePath::GetPath(15) + "welcome.htm";
  welcome.Replace('\\', '/');
  EXPECT_TRUE(IsAllowedNoticeAddress("file:///" + welcome)) << (LPCSTR)welcome;
  EXPECT_FALSE(IsAllowedNoticeAddress("file:///etc/passwd"));
  EXPECT_FALSE(IsAllowedNoticeAddress(("file://" + ::kr::ProgramFolder() + "../secret.htm").c_str()));
  EXPECT_TRUE(IsAllowedNoticeAddress("http://info.test/"));
}

class NoticeWindows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(w.Open()); }
  void TearDown() override {
    EndWebNoticeThread();
    if (prompt) prompt->DestroyWindow();
    w.Close();
  }
  std::string WritePage(const char* name, const char* html) {
    const std::string path = ::kr::ProgramFolder() + name;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << html;
    return "file://" + path;
  }
  barstest::FrameWindows w;
  CDlgPrompt* prompt = nullptr;
};

TEST_F(NoticeWindows, ThePromptShowsTextPagesAndHtml) {
  new CDlgPrompt(w.main, "服务器公告\n今日 15:30 系统维护\n\n请提前保存\n谢谢\n维护组", &prompt);
  ASSERT_NE(prompt, nullptr);
  prompt->ShowWindow(SW_SHOW);
  EXPECT_EQ(Text(prompt->GetSafeHwnd()), "信息提示");
  EXPECT_EQ(prompt->GetBrowser(), nullptr);
  CRect rc;
  prompt->GetWindowRect(&rc);
  EXPECT_EQ(rc.Width(), 200) << "five short lines: the least width";
  EXPECT_GT(rc.Height(), 100);
  EXPECT_TRUE(prompt->TextBox().IsWindowVisible());
  Capture(prompt->GetSafeHwnd(), "text_notice.png");

  // A page: the browser alone, at the size and caption the text gives.
  const std::string page = WritePage("notice_page.htm", "<html><body><h3>系统公告</h3><p>今日 15:30 系统维护。</p></body></html>");
  prompt->ShowText((page + ";520;300;维护公告").c_str());
  ASSERT_NE(prompt->GetBrowser(), nullptr);
  EXPECT_EQ(std::string((LPCSTR)prompt->GetAddress()), page);
  prompt->GetWindowRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(520, 300));
  EXPECT_EQ(Text(prompt->GetSafeHwnd()), "维护公告");
  EXPECT_FALSE(prompt->TextBox().IsWindowVisible());
  // Titles that only name the notice file keep the caption.
  const UINT titleChange = ::RegisterWindowMessageA("OnTitleChange");
  CString title = "Notice.cfg";
  prompt->SendMessage(titleChange, 0, (LPARAM)&title);
  EXPECT_EQ(Text(prompt->GetSafeHwnd()), "维护公告");
  title = page.c_str();
  prompt->SendMessage(titleChange, 0, (LPARAM)&title);
  EXPECT_EQ(Text(prompt->GetSafeHwnd()), "维护公告") << "a page without a title is reported by its address";
  title = "今日公告";
  prompt->SendMessage(titleChange, 0, (LPARAM)&title);
  EXPECT_EQ(Text(prompt->GetSafeHwnd()), "今日公告");
  ::kr::test::PumpFor(200);
  Capture(prompt->GetSafeHwnd(), "web_notice_prompt.png");

  // HTML text goes through Notice.cfg; a file outside the program folder is not opened.
  prompt->ShowText("<html><body>临时通知</body></html>");
  EXPECT_EQ(Bytes(NoticeCfgPath()), "<html><body>临时通知</body></html>");
  EXPECT_STREQ(prompt->GetAddress(), NoticeCfgPath());
  prompt->ShowText("file:///etc/passwd;300;200;x");
  EXPECT_STREQ(prompt->GetAddress(), NoticeCfgPath()) << "refused: the window shows what it showed";

  // An empty notice does not show itself.
  CDlgPrompt* empty = nullptr;
  new CDlgPrompt(w.main, "", &empty);
  ASSERT_NE(empty, nullptr);
  EXPECT_FALSE(empty->ShowWindow(SW_SHOW));
  EXPECT_FALSE(empty->IsWindowVisible());
  empty->DestroyWindow();
  EXPECT_EQ(empty, nullptr) << "the slot is cleared";
}

TEST_F(NoticeWindows, TheWebNoticeOpensOnItsThreadAndTakesLaterNotices) {
  Identity identity;
  const std::string welcome = WritePage("welcome.htm", "<html><body><h3>欢迎使用</h3><p>demo，您好。</p></body></html>");
  OpenNoticeAsync((welcome + "|-1|-1|系统公告").c_str(), 0);
  ASSERT_TRUE(::kr::test::WaitUntil([] { return CurrentWebNoticeWindow() != nullptr; }, [] { ::kr::test::PumpPending(); }));
  HWND window = CurrentWebNoticeWindow();
  auto* dlg = dynamic_cast<CNoticeDlg*>(CWnd::FromHandlePermanent(window));
  ASSERT_NE(dlg, nullptr);
  ASSERT_TRUE(::kr::test::WaitUntil([&] { return ::IsWindowVisible(window) != 0; }, [] {}));
  CRect rc;
  ::GetWindowRect(window, &rc);
  EXPECT_EQ(rc.Size(), CSize(800, 600)) << "the welcome page's own size";
  EXPECT_EQ(Text(window), "系统公告");
  ::kr::test::PumpFor(200);
  Capture(window, "web_notice.png");

  // A later notice reaches the same window on its thread; the server's address stays as it is.
  OpenNoticeAsync("http://$HTTPHOST$/cinfo/?client=$MD5USER$&s=$SERVERIP$", 0);
  // Its caption is the last thing the window's thread sets.
  ASSERT_TRUE(::kr::test::WaitUntil([&] { return Text(window) == "提示"; }, [] {}));
  EXPECT_EQ(CurrentWebNoticeWindow(), window) << "no second window";
  EXPECT_STREQ(dlg->GetAddress(), "http://info.test/cinfo/?client=U5&s=$SERVERIP$");
  ::GetWindowRect(window, &rc);
  EXPECT_EQ(rc.Size(), CSize(640, 480));
  EndWebNoticeThread();
  EXPECT_EQ(CurrentWebNoticeWindow(), nullptr);
}

}  // namespace
