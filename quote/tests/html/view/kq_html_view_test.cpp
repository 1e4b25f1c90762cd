// The client's HTML view: the in-page command key of an address, the linked-page texts of
// the menu page, and the view in a dialog: the owner hears of clicks and completed pages,
// may refuse a click, and "ZetHttpConnectCommand" never loads.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <fstream>
#include <string>
#include <vector>

#include "html/view/KqHtmlView.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/webpage.h"

namespace {

TEST(KqHtmlView, CommandKeyIsTheNameBetweenQuestionMarkAndAmpersandLessItsIndex) {
  struct Case {
    const char* address;
    const char* key;
  } cases[] = {
      {"http://h/a.htm?ZetHttpConnectCommand1&x", "ZetHttpConnectCommand"},
      {"http://h/a.htm?ZetHttpConnectCommand&x", "ZetHttpConnectComman"},  // no index: its last letter goes
      {"http://h/a.htm?ZetDownIndexCommand9&&y", "ZetDownIndexCommand"},
      {"&&http://h/a.htm?Name1?more&x", "Name"},
      {"http://h/a.htm?ZetHttpConnectCommand1", ""},   // "?" without "&"
      {"http://h/a.htm?ZetHttpConnectCommand1&", ""},  // nothing after the "&"
      {"?Name1&x", ""},                                 // nothing before the "?"
      {"http://h/a.htm?&x", ""},
      {"http://h/a.htm&x", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(std::string(CKqHtmlView::GetCommandKey(c.address)), c.key) << c.address;
}

TEST(KqHtmlView, LinkedPageTextsSplitIntoTypeAndParameter) {
  struct Case {
    const char* text;
    bool ok;
    int type, param;
    bool hasParam;
  } cases[] = {
      {"36", true, 36, 0, false},      {"36;5", true, 36, 5, true},   {"80;7", true, 80, 7, true},
      {"20;", true, 20, 0, false},     {";;130;;", true, 130, 0, false}, {"256;;3", true, 256, 3, true},
      {";", false, 0, 0, false},       {"", false, 0, 0, false},
  };
  for (const Case& c : cases) {
    int type = -1, param = -1;
    bool has = true;
    ASSERT_EQ(kr::quote::html::SplitLinkedPageText(c.text, &type, &param, &has), c.ok) << c.text;
    if (!c.ok) continue;
    EXPECT_EQ(type, c.type) << c.text;
    EXPECT_EQ(param, c.param) << c.text;
    EXPECT_EQ(has, c.hasParam) << c.text;
  }
}

TEST(KqHtmlView, WithoutAWorkspaceFrameNoLinkedPageOpensAndNoSelectionIsAsked) {
  CKqHtmlView view;
  int asked = 0;
  static int* s_asked;
  s_asked = &asked;
  auto saved = CKqHtmlView::RunStockSelection;
  CKqHtmlView::RunStockSelection = [](CWnd*, WORD, PageViewInfo*) -> INT_PTR {
    ++*s_asked;
    return IDOK;
  };
  for (const char* text : {"36", "80;7", "20;", "130", "256", ""}) EXPECT_EQ(view.OpenLinkedPage(text), 0) << text;
  EXPECT_EQ(asked, 0);
  CKqHtmlView::RunStockSelection = saved;
}

// A dialog-like owner that records what its HTML view tells it.
class COwner : public CWnd {
 public:
  std::vector<std::string> clicks;
  int completed = 0;
  LRESULT refuse = 0;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == CKqHtmlView::ClickUrlMessage()) {
      if (wParam == CKqHtmlView::ClickUrlMessage() && lParam == (LPARAM)CKqHtmlView::ClickUrlMessage()) {
        ++completed;
        return 0;
      }
      clicks.emplace_back(reinterpret_cast<const char*>(lParam));
      return refuse;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

class OwnedHtmlView : public ::testing::Test {
 protected:
  void SetUp() override {
    CKqBrowseWnd::ResetForTests();
    start = kr::ProgramFolder() + "owned_start.htm";
    other = kr::ProgramFolder() + "owned_other.htm";
    std::ofstream(start, std::ios::binary) << "<title>起始</title><p>起始页";
    std::ofstream(other, std::ios::binary) << "<title>另一页</title><p>另一页";
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP, CRect(0, 0, 400, 300), nullptr, 0));
    view = new CKqHtmlView;
    view->m_pOwnerWnd = &owner;
    view->m_strStartUrl = start.c_str();
    ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(0, 0, 400, 300), &owner, 1, nullptr));
    EXPECT_FALSE(view->GetStyle() & WS_BORDER);
    EXPECT_EQ(view->m_lDownloadControl, 0x40000150);
    view->OnInitialUpdate();
    Wait();
  }
  void TearDown() override {
    owner.DestroyWindow();  // the view's window end deletes it
    CKqBrowseWnd::ResetForTests();
  }
  void Wait() {
    ASSERT_TRUE(kr::test::PumpUntil([&] { return !view->GetBusy(); }));
  }
  COwner owner;
  CKqHtmlView* view = nullptr;
  std::string start, other;
};

TEST_F(OwnedHtmlView, TheOwnerHearsOfClicksAndCompletedPagesAndMayRefuseAClick) {
  EXPECT_TRUE(owner.clicks.empty()) << "the start address is no click";
  ASSERT_TRUE(kr::test::PumpUntil([&] { return owner.completed == 1; }));
  view->Navigate2(other.c_str());
  Wait();
  ASSERT_EQ(owner.clicks, std::vector<std::string>{other});
  EXPECT_EQ(std::string(view->GetLocationURL()), other);
  ASSERT_TRUE(kr::test::PumpUntil([&] { return owner.completed == 2; }));

  owner.refuse = 1;
  view->Navigate2(start.c_str());  // the start address is never asked about
  Wait();
  EXPECT_EQ(owner.clicks.size(), 1u);
  EXPECT_EQ(std::string(view->GetLocationURL()), start);
  view->Navigate2((other + "?again").c_str());
  Wait();
  EXPECT_EQ(owner.clicks.size(), 2u);
  EXPECT_EQ(std::string(view->GetLocationURL()), start) << "refused";
}

TEST_F(OwnedHtmlView, InPageCommandsNeverLoad) {
  owner.refuse = 0;
  for (const std::string& cmd : {start + "?ZetHttpConnectCommand1&go", start + "?ZetDownIndexCommand1&go"}) {
    view->Navigate2(cmd.c_str());
    Wait();
    EXPECT_EQ(std::string(view->GetLocationURL()), start) << cmd;
  }
  // Without its index character the name is not the command: the page loads.
  view->Navigate2((other + "?ZetDownIndexCommand&go").c_str());
  Wait();
  EXPECT_EQ(std::string(view->GetLocationURL()), other + "?ZetDownIndexCommand&go");
}

TEST_F(OwnedHtmlView, WithAnOwnerKeysAreNotTurnedAndRightClicksAndCharactersAreTaken) {
  MSG esc{view->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  view->PreTranslateMessage(&esc);
  MSG left{view->m_hWnd, WM_KEYDOWN, VK_LEFT, 0, 0, {}};
  view->PreTranslateMessage(&left);
  EXPECT_EQ(left.wParam, (WPARAM)VK_LEFT);
  MSG right{view->m_hWnd, WM_RBUTTONUP, 0, 0, 0, {}};
  EXPECT_TRUE(view->PreTranslateMessage(&right));
  MSG ch{view->m_hWnd, WM_CHAR, '6', 0, 0, {}};
  EXPECT_TRUE(view->PreTranslateMessage(&ch));
}

TEST(KqHtmlViewKeys, WithoutOwnerTheArrowsWalkLikeTabAndShiftTab) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP, CRect(0, 0, 300, 200), nullptr, 0));
  auto* view = new CKqHtmlView;
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1, nullptr));
  struct Case {
    UINT key;
    WPARAM becomes;
  } cases[] = {{VK_RIGHT, VK_TAB}, {VK_DOWN, VK_TAB}, {VK_LEFT, VK_TAB}, {VK_UP, VK_TAB}, {VK_F5, VK_F5}};
  for (const Case& c : cases) {
    MSG m{view->m_hWnd, WM_KEYDOWN, c.key, 0, 0, {}};
    view->PreTranslateMessage(&m);
    EXPECT_EQ(m.wParam, c.becomes) << c.key;
    EXPECT_GE(::GetKeyState(VK_SHIFT), 0) << "Shift is let go again";
  }
  // Enter and Escape characters stay with the page; others go to the keyboard finder.
  MSG enter{view->m_hWnd, WM_CHAR, 13, 0, 0, {}};
  EXPECT_FALSE(view->PreTranslateMessage(&enter));
  MSG typed{view->m_hWnd, WM_CHAR, '6', 0, 0, {}};
  EXPECT_TRUE(view->PreTranslateMessage(&typed));
  host.DestroyWindow();
}

}  // namespace
