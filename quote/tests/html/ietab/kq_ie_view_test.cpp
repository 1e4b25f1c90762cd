// A browser tab: the identity goes only to the information site, scheme addresses act only
// from trusted pages and never load, a refused connection shows the local start page, and
// the keys of a tab (the typing hand-off and its switch).
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <KrAuthHelper.h>
#include <afxwin.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "html/ietab/KqIEView.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/test/refused_port.h"

namespace {
using kr::quote::html::SchemeAction;

// Filled by the hook set in SetUp, whose lambda captures nothing and so needs a global. It shows
// what an address asked for without any of it being carried out.
std::vector<SchemeAction> g_actions;

// Stands in for the list of information sites with a single entry. The port is part of it, so the
// same host on port 17711 is not on the list.
int Sites(CString* out, int max) {
  if (max < 1) return 0;
  out[0] = "127.0.0.1:17710";
  return 1;
}

class IEView : public ::testing::Test {
 protected:
  void SetUp() override {
    CKqIEView::TrustedSites = &Sites;
    CKqIEView::SchemeActionHook = [](const SchemeAction& a) { g_actions.push_back(a); };
    g_actions.clear();
    // Four distinct values, so an expanded address shows which field each placeholder was taken
    // from.
    g_authHelper.m_strLoginId = "trader";
    g_authHelper.m_strLoginIdMd5 = "5d41402abc4b2a76b9719d911017c592";
    g_authHelper.m_strPasswordMd5 = "7d2ba68703a7aa8378104237a5f655ac";
    g_authHelper.m_strToken = "tok";
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    // Made with new and not deleted here: its window goes down with the host in TearDown.
    view = new CKqIEView;
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), &host, 1, nullptr));
    EXPECT_EQ(view->m_lDownloadControl, 0x40000150);
    view->OnInitialUpdate();
    // The view is offline right after its first update.
    EXPECT_TRUE(view->GetOffline());
    // The page lies in the program's folder, which makes it one whose scheme addresses are obeyed.
    page = kr::ProgramFolder() + "tab_page.htm";
    std::ofstream(page, std::ios::binary) << "<title>资讯</title><p>资讯";
  }
  void TearDown() override {
    host.DestroyWindow();
    CKqIEView::TrustedSites = nullptr;
    CKqIEView::SchemeActionHook = nullptr;
    // The identity, the two hooks and the keyboard switch are globals, so each is put back or the
    // next test would start with this one's values.
    g_authHelper.m_strLoginId.Empty();
    g_authHelper.m_strLoginIdMd5.Empty();
    g_authHelper.m_strPasswordMd5.Empty();
    g_authHelper.m_strToken.Empty();
    g_bBlockPageKeyboardWizard = TRUE;
  }
  // Returns once the view is no longer busy. Its ASSERT leaves only this helper, so a test goes on
  // after a failed wait.
  void Go(const std::string& url) {
    view->Navigate2(url.c_str());
    ASSERT_TRUE(kr::test::PumpUntil([&] { return !view->GetBusy(); }));
  }
  CWnd host;
  CKqIEView* view = nullptr;
  std::string page;
};

TEST_F(IEView, TheIdentityGoesOnlyToTheInformationSite) {
  struct Case {
    // Names are filled in only when the address itself leads to the listed site; elsewhere they
    // become empty, as in u=&p= on port 17711. $HTTPHOST$ is filled in anywhere, and having the
    // site in the query does not help evil.cn.
    const char* address;
    const char* expanded;
  } cases[] = {
      {"http://$HTTPHOST$/cinfo/?client=$MD5USER$&password=$MD5PWD$&u=$USER$&t=$TOKEN$",
       "http://127.0.0.1:17710/cinfo/?client=5d41402abc4b2a76b9719d911017c592&password=7d2ba68703a7aa8378104237a5f655ac"
       "&u=trader&t=tok"},
      {"http://127.0.0.1:17710/echo?u=$USER$", "http://127.0.0.1:17710/echo?u=trader"},
      {"http://127.0.0.1:17711/echo?u=$USER$&p=$MD5PWD$", "http://127.0.0.1:17711/echo?u=&p="},
      {"http://evil.cn/?h=$HTTPHOST$&u=$USER$", "http://evil.cn/?h=127.0.0.1:17710&u="},
  };
  for (const Case& c : cases) {
    long flag = 0;
    EXPECT_EQ(std::string(ExpandUrlPlaceholders(c.address, &flag)), c.expanded) << c.address;
    // The flag turns to -1 when a placeholder was replaced.
    EXPECT_EQ(flag, -1);
  }
  long flag = 0;
  const CString plain = "http://127.0.0.1:17710/?r=$random$";
  // $random$ is not one of this function's placeholders, so the address comes back as it was.
  EXPECT_EQ(ExpandUrlPlaceholders(plain, &flag), plain);
  EXPECT_EQ(flag, 0) << "no placeholder: the flag stays";
  // The enterprise text's digest is always there: that of nothing without a version file.
  EXPECT_EQ(ExpandUrlPlaceholders("http://127.0.0.1:17710/?e=$ENTGUID$", &flag).GetLength(), 26 + 32);
}

TEST_F(IEView, SchemeAddressesActOnlyFromTrustedPagesAndNeverLoad) {
  // Has to come first, because whether an address may act depends on the page the view is showing.
  Go(page);  // a page of the program folder
  long flag = 0;
  // The scheme is matched whatever its case, and the page name arrives in lower case. The empty
  // result leaves nothing to load, and the flag of -1 says the address was dealt with.
  EXPECT_EQ(view->HandleSchemeUrl("PELION://Page=Abc", &flag), "");
  EXPECT_EQ(flag, -1);
  EXPECT_EQ(view->HandleSchemeUrl("pelion://xcommand=cmd_x", &flag), "");
  EXPECT_EQ(view->HandleSchemeUrl("pelion://popwnd=http://127.0.0.1:17710/n?r=$random$", &flag), "");
  ASSERT_EQ(g_actions.size(), 2u) << "xcommand asks for nothing";
  EXPECT_EQ(g_actions[0].kind, SchemeAction::kPage);
  EXPECT_EQ(std::string(g_actions[0].text), "abc");
  EXPECT_EQ(g_actions[1].kind, SchemeAction::kPopup);
  // Unlike in ExpandUrlPlaceholders, $random$ is replaced on the way to a popup.
  EXPECT_EQ(std::string(g_actions[1].text).find("$random$"), std::string::npos);

  // A link clicked on the page goes through the same door: swallowed, the page stays.
  Go("pelion://instrument=600000");
  EXPECT_EQ(std::string(view->GetLocationURL()), page);
  ASSERT_EQ(g_actions.size(), 3u);
  EXPECT_EQ(std::string(g_actions[2].text), "600000");

  // From a page of no trusted origin nothing acts, and still nothing loads.
  g_actions.clear();
  // Names another site, and the page below lies outside the program's folder, so neither ground
  // for trust is left.
  CKqIEView::TrustedSites = [](CString* out, int) {
    out[0] = "info.example.cn";
    return 1;
  };
  const std::string outside = "/tmp/kr_untrusted_page.htm";
  std::ofstream(outside, std::ios::binary) << "<p>外部";
  Go(outside);
  flag = 0;
  view->HandleSchemeUrl("pelion://command=cmd_self_stock", &flag);
  // Still -1: the address is swallowed so that the browser does not try it, though no action came
  // of it.
  EXPECT_EQ(flag, -1);
  EXPECT_TRUE(g_actions.empty());
  // Plain addresses are not the scheme's, "$random$" or not.
  flag = 0;
  view->HandleSchemeUrl("http://127.0.0.1:17710/?r=$random$", &flag);
  EXPECT_EQ(flag, 0);
}

TEST_F(IEView, ARefusedConnectionShowsTheLocalStartPage) {
  const CString start = CKqFilePath::GetPath(4) + "default.htm";
  std::string native;
  ASSERT_TRUE(kr::ResolvePath((LPCTSTR)start, &native));
  std::filesystem::create_directories(std::filesystem::path(native).parent_path());
  // The start page has to exist before the navigation fails, as that is when the view turns to it.
  std::ofstream(native, std::ios::binary) << "<title>资讯首页</title><p>暂时无法连接";
  kr::test::RefusedPort refused;
  Go("http://127.0.0.1:" + std::to_string(refused.Port()) + "/");
  // The view may be idle for a moment between the failed load and the start page, so the address
  // is waited for separately.
  ASSERT_TRUE(kr::test::PumpUntil([&] { return view->GetLocationURL().Find("default.htm") >= 0; }));
  EXPECT_EQ(view->GetTitleText(), "资讯首页");
  CString upper = start;
  upper.MakeUpper();
  // The path comes back in upper case, hence the converted copy.
  EXPECT_EQ(CKqIEView::DefaultPagePath(), upper);
}

TEST_F(IEView, TypingGoesToTheFinderOnlyWhenTheSwitchIsOffAndNotIntoAField) {
  // The message is given straight to PreTranslateMessage: TRUE means the view took the key, FALSE
  // lets it go on to the page.
  MSG ch{view->m_hWnd, WM_CHAR, '6', 0, 0, {}};
  EXPECT_TRUE(g_bBlockPageKeyboardWizard) << "blocked at every start";
  EXPECT_FALSE(view->PreTranslateMessage(&ch)) << "stays in the page";
  g_bBlockPageKeyboardWizard = FALSE;
  EXPECT_TRUE(view->PreTranslateMessage(&ch)) << "to the keyboard finder";

  // A form field of the page keeps what is typed into it.
  std::ofstream(page, std::ios::binary) << "<form><input type=text name=q><input type=password name=p></form>";
  Go(page);
  HWND field = nullptr;
  // The fields of the form are child windows that may appear after the load. The search is
  // repeated until it finds an edit control without the password style, and returning FALSE ends
  // the enumeration at the first one.
  ASSERT_TRUE(kr::test::PumpUntil([&] {
    ::EnumChildWindows(
        view->m_wndBrowser.m_hWnd,
        [](HWND h, LPARAM out) -> BOOL {
          char cls[16] = {0};
          ::GetClassNameA(h, cls, sizeof cls);
          if (::lstrcmpiA(cls, "Edit") != 0 || (::GetWindowLongA(h, GWL_STYLE) & ES_PASSWORD)) return TRUE;
          *reinterpret_cast<HWND*>(out) = h;
          return FALSE;
        },
        (LPARAM)&field);
    return field != nullptr;
  }));
  ASSERT_NE(field, nullptr);
  ::SetFocus(field);
  // The answer follows the keyboard focus: text in the field, and empty once the host window has
  // it.
  EXPECT_EQ(std::string(view->InputTypeAtCaret()), "text");
  MSG typed{field, WM_CHAR, '6', 0, 0, {}};
  // The switch is still off here, so it is the field alone that keeps the key in the page.
  EXPECT_FALSE(view->PreTranslateMessage(&typed));
  ::SetFocus(host.m_hWnd);
  EXPECT_EQ(std::string(view->InputTypeAtCaret()), "");
  // Escape without owner page or dialog is taken and does nothing.
  MSG esc{view->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(view->PreTranslateMessage(&esc));
}

TEST_F(IEView, TitleStatusAndBackForwardFollowTheBrowser) {
  // The handlers are called directly, without a browser event. A status that starts with 正在打开网页 is
  // dropped, while the next one is kept word for word.
  view->OnStatusTextChange("正在打开网页 http://x");
  EXPECT_TRUE(view->m_strStatus.IsEmpty());
  view->OnStatusTextChange("连接 127.0.0.1");
  EXPECT_EQ(std::string(view->m_strStatus), "连接 127.0.0.1");
  view->OnTitleChange("一个很长很长很长的资讯标题文字");
  // GetTitleText returns the whole title, however long.
  EXPECT_EQ(std::string(view->GetTitleText()), "一个很长很长很长的资讯标题文字");
  view->OnCommandStateChange(CSC_NAVIGATEBACK, TRUE);
  // Back and forward are separate flags: allowing one leaves the other at 0.
  view->OnCommandStateChange(CSC_NAVIGATEFORWARD, FALSE);
  EXPECT_EQ(view->m_bCanGoBack, 1);
  EXPECT_EQ(view->m_bCanGoForward, 0);
}

}  // namespace
