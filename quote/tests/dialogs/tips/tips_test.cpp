// The tip of the day over a tips file of the test's own; the agreement dialog; the about box.
#include <gtest/gtest.h>

#include <KqFilePath.h>

#include <cstdio>

#include "../dialogs_test_support.h"
#include "dialogs/about/DlgAbout.h"
#include "dialogs/about/about_res.h"
#include "dialogs/agreement/DlgAgreement.h"
#include "dialogs/agreement/agreement_res.h"
#include "dialogs/tips/ZetDayTip.h"
#include "dialogs/tips/tips_res.h"
#include "frame/host/ShellWindowHooks.h"

namespace {
using namespace kr::quote::dialogs_test;

CString Profile() { return CKqFilePath::GetPath(4) + "Orchidra.ini"; }

class TipsTest : public MainWindowTest {
 protected:
  // The profile keeps the tip position between dialogs, so it is deleted to start each test at the
  // first tip. An ASSERT inside WriteTips leaves only that function; the wrapper here makes its
  // failure stop the set-up too.
  void SetUp() override {
    MainWindowTest::SetUp();
    ::DeleteFileA(Profile());
    ASSERT_NO_FATAL_FAILURE(WriteTips("甲提示\t\t甲的脚注 \r\n乙提示\t乙的标题\r\n丙提示\r\n"));
  }
  // The file closes when f goes out of scope, so the tips are complete on disk before a dialog
  // reads them. An earlier file is emptied first.
  static void WriteTips(const char* text) {
    CFile f;
    ASSERT_TRUE(f.Open(CKqFilePath::GetPath(4) + "tips.txt", CFile::modeCreate | CFile::modeWrite));
    f.Write(text, (UINT)strlen(text));
  }
  // The three texts as one value, so that a whole run of tips can be compared at once.
  struct Shown {
    std::string tip, heading, footer;
    bool operator==(const Shown&) const = default;
  };
  static Shown Of(HWND h) { return {Text(h, IDC_TIP_TEXT), Text(h, IDC_TIP_HEADING), Text(h, IDC_TIP_FOOTER)}; }
};

TEST_F(TipsTest, TipsStepOnFromTheTopAfterTheLastAndKeepTheirPlace) {
  std::vector<Shown> seen;
  {
    CZetDayTip tip(main);
    kr::UiScript script;
    // Queued before DoModal, which does not return until the dialog has ended; the steps run while
    // it is open.
    script.Dialog([&](HWND h) {
      EXPECT_EQ(Caption(h), "每日提示");
      seen.push_back(Of(h));
      Capture(h, "day_tip.png");
      // Three steps over three tips: the last one wraps round, making four entries in seen.
      for (int i = 0; i < 3; ++i) {
        Press(h, IDC_TIP_NEXT);
        seen.push_back(Of(h));
      }
      EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_TIP_MORE)));
      ::CheckDlgButton(h, IDC_TIP_STARTUP, BST_UNCHECKED);
      Press(h, IDOK);
    });
    tip.DoModal();
  }
  const std::vector<Shown> expected = {{"甲提示", "您是否知道...", "甲的脚注"},
                                       {"乙提示", "乙的标题", ""},
                                       {"丙提示", "您是否知道...", ""},
                                       {"甲提示", "您是否知道...", "甲的脚注"}};
  EXPECT_EQ(seen, expected) << "two tabs in a row keep the heading; after the last comes the first";
  // The stored value is inverted: a cleared box writes 1. The default of −1 tells a missing key
  // from a stored 0.
  EXPECT_EQ(::GetPrivateProfileIntA("Tip", "StartUp", -1, Profile()), 1) << "the box cleared";
  // The next dialog goes on where this one stopped.
  CZetDayTip next(main);
  // The constructor already loads a tip. The first dialog ended on 甲提示 after wrapping, so 乙提示 is
  // next.
  EXPECT_EQ(std::string((LPCSTR)next.m_strTip), "乙提示");
  EXPECT_FALSE(next.m_bStartup);
}

TEST_F(TipsTest, APositionPastTheEndOrAChangedFileStartsAtTheTop) {
  {
    // The stored stamp must match the file here. Otherwise the stamp alone would send the next
    // dialog to the top, and the check of the position would prove nothing.
    CZetDayTip first(main);  // takes the file's time stamp
  }
  ::WritePrivateProfileStringA("Tip", "FilePos", "100000", Profile());
  EXPECT_EQ(std::string((LPCSTR)CZetDayTip(main).m_strTip), "甲提示");
  ::WritePrivateProfileStringA("Tip", "FilePos", "16", Profile());
  ::WritePrivateProfileStringA("Tip", "TimeStamp", "Thu Jan  1 00:00:00 1970", Profile());
  // Position 16 lies within the file, so it is the differing stamp that causes the restart.
  EXPECT_EQ(std::string((LPCSTR)CZetDayTip(main).m_strTip), "甲提示") << "another time stamp";
}

TEST_F(TipsTest, WithoutTheFileTheDialogSaysSoAndHasNoNext) {
  ::DeleteFileA(CKqFilePath::GetPath(4) + "tips.txt");
  // The file has to be gone before this point, since the constructor reads it.
  CZetDayTip tip(main);
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    // The message takes the tip's place, and the heading changes as well instead of keeping its
    // usual question.
    EXPECT_EQ(Of(h), (Shown{"文件不存在！", "Oops!", ""}));
    EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(h, IDC_TIP_NEXT)));
  });
  tip.DoModal();
}

TEST(TipLines, SplitByTabs) {
  // The heading starts as "H", so an "H" in the result means the line left it alone: that happens
  // when the second field is missing or empty. Blanks around the footer go, along with the tab
  // that follows it in the third case.
  const struct {
    const char* line;
    const char *text, *heading, *footer;
  } cases[] = {{"只有提示", "只有提示", "H", ""},
               {"提示\t标题", "提示", "标题", ""},
               {"提示\t标题\t  脚注\t ", "提示", "标题", "脚注"},
               {"提示\t\t脚注", "提示", "H", "脚注"},
               {"", "", "H", ""}};
  for (const auto& c : cases) {
    CString text, heading = "H", footer;
    CZetDayTip::SplitTipLine(c.line, text, heading, footer);
    EXPECT_EQ(std::string((LPCSTR)text), c.text) << c.line;
    EXPECT_EQ(std::string((LPCSTR)heading), c.heading) << c.line;
    EXPECT_EQ(std::string((LPCSTR)footer), c.footer) << c.line;
  }
}

class AgreementTest : public MainWindowTest {};

TEST_F(AgreementTest, TheCallerChoosesCaptionAndTextAndTheAnswerComesBack) {
  // A null caption leaves the dialog with its own, 和约; a given one replaces it.
  const struct {
    const char* caption;
    int press;
    const char* shownCaption;
  } cases[] = {{nullptr, IDOK, "和约"}, {"风险提示", IDCANCEL, "风险提示"}};
  for (const auto& c : cases) {
    CDlgAgreement dlg(main);
    std::string body, caption;
    UINT wrap = 0;
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      // Caption, text and wrap mode are copied out here because the controls exist only while the
      // dialog is open.
      caption = Caption(h);
      body = Text(h, IDC_AGREEMENT_TEXT);
      wrap = (UINT)::SendDlgItemMessageA(h, IDC_AGREEMENT_TEXT, EM_GETWORDWRAPMODE, 0, 0);
      EXPECT_EQ(::GetFocus(), ::GetDlgItem(h, IDC_AGREEMENT_TEXT));
      if (c.press == IDOK) Capture(h, "agreement_dialog.png");
      Press(h, c.press);
    });
    // Runs the dialog to its end and returns the id of the button pressed, so the script must
    // already be queued.
    EXPECT_EQ(dlg.ShowAgreement(c.caption, "使用本软件前，请仔细阅读以下条款。投资有风险，入市需谨慎。"), c.press);
    EXPECT_EQ(caption, c.shownCaption);
    EXPECT_EQ(body, "使用本软件前，请仔细阅读以下条款。投资有风险，入市需谨慎。");
    EXPECT_EQ(wrap, (UINT)WBF_WORDBREAK);
  }
}

// Global because the replacement opener is a plain function pointer: its lambda can't capture, so
// it needs somewhere static to record the addresses.
std::vector<std::string> g_opened;

class AboutTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    CopyPicture("version.bmp");
    g_opened.clear();
    // The opener is static and shared by the whole process. It is kept here and put back in
    // TearDown, or later tests would go on recording addresses instead of opening them.
    saved = CDlgAbout::s_pOpenAddress;
    CDlgAbout::s_pOpenAddress = [](HWND, LPCSTR address) { g_opened.push_back(address); };
  }
  void TearDown() override {
    CDlgAbout::s_pOpenAddress = saved;
    ::DeleteFileA(CKqFilePath::GetPath(4) + "UIConfig.ini");
    MainWindowTest::TearDown();
  }
  void (*saved)(HWND, LPCSTR) = nullptr;
};

TEST_F(AboutTest, TheAboutBoxTakesItsTextsAndOpensOnlyWebAddresses) {
  const CString ui = CKqFilePath::GetPath(4) + "UIConfig.ini";
  ::WritePrivateProfileStringA("About", "Title", "关于本程序", ui);
  ::WritePrivateProfileStringA("About", "WebSite", "https://www.example.com/", ui);
  ::WritePrivateProfileStringA("About", "RightSN", "注册号：0001", ui);
  {
    CDlgAbout dlg(main);
    kr::UiScript script;
    script.Dialog([&](HWND h) {
      EXPECT_EQ(Caption(h), "关于本程序");
      EXPECT_EQ(Text(h, IDC_ABOUT_SN), "注册号：0001");
      EXPECT_EQ(Text(h, IDC_ABOUT_RIGHTS), "Quoteboard 行情客户端  版权所有") << "a missing key keeps the template";
      ::UpdateWindow(h);
      // Painting has to be finished before the pixel below is read.
      kr::test::PumpPending();
      CRect client;
      ::GetClientRect(h, &client);
      // A point 3 pixels in from the client area's bottom right corner. It goes through screen
      // coordinates to become relative to the window's corner, which is where the pixel lookup
      // counts from.
      POINT at{client.right - 3, client.bottom - 3};
      ::ClientToScreen(h, &at);
      CRect wnd;
      ::GetWindowRect(h, &wnd);
      EXPECT_EQ(kr::test::SurfacePixel(h, at.x - wnd.left, at.y - wnd.top), RGB(119, 16, 23)) << "the band below";
      Capture(h, "about_box.png");
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_WEBSITE, STN_CLICKED),
                     (LPARAM)::GetDlgItem(h, IDC_ABOUT_WEBSITE));
      ::SetDlgItemTextA(h, IDC_ABOUT_WEBSITE, "file:///etc/passwd");
      ::SendMessageA(h, WM_COMMAND, MAKEWPARAM(IDC_ABOUT_WEBSITE, STN_CLICKED),
                     (LPARAM)::GetDlgItem(h, IDC_ABOUT_WEBSITE));
      Press(h, IDC_ABOUT_CLOSE);
    });
    // The close button ends the dialog with the cancel result.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
  // Two clicks but one address: the file address set before the second click is not passed on.
  EXPECT_EQ(g_opened, (std::vector<std::string>{"https://www.example.com/"}));
  // Leading blanks and upper case are accepted, but a scheme with nothing after it is not.
  const struct {
    const char* text;
    bool web;
  } cases[] = {{"http://a.cn", true}, {" HTTPS://a.cn ", true}, {"http://", false}, {"file:///c", false},
               {"C:\\x.exe", false},  {"", false}};
  for (const auto& c : cases) EXPECT_EQ(CDlgAbout::IsWebAddress(c.text), c.web) << c.text;
}

}  // namespace

// The page frame's 30013 reaches the tip through the router's dialog slot.
TEST_F(TipsTest, TheRoutersSlotOpensTheTip) {
  // Stays empty if no dialog opens, so the comparison at the end also catches a slot that does
  // nothing.
  std::string caption;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    caption = Caption(h);
    Press(h, IDCANCEL);
  });
  kr::quote::RunShellDialog(kr::quote::ShellDialog::DayTip, {main, 0, nullptr, nullptr});
  EXPECT_EQ(caption, "每日提示");
}
