// The floating page tool window over a main window with one page: its row of buttons, a
// drag that it follows, a key and the print command handed to the active page, and hiding
// once the pointer has left it.
#include <gtest/gtest.h>

#include <vector>

#include "app/KqControlApp.h"
#include "frame/KqChildFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "pages/base/KqMiniFrameWnd.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

class LogPage : public CViewCutPage {
 public:
  std::vector<UINT> keys, commands;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_KEYDOWN) keys.push_back((UINT)wParam);
    if (msg == WM_COMMAND) {
      commands.push_back(LOWORD(wParam));
      return 0;
    }
    return CViewCutPage::WindowProc(msg, wParam, lParam);
  }
};

class MiniFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
    app.m_pMainWnd = main;
    auto* frame = new CKqChildFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), main));
    main->MDIActivate(frame);
    page = new LogPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, AFX_IDW_PANE_FIRST,
                             nullptr));
    frame->SetActiveView(page, FALSE);
    tools = new CKqMiniFrameWnd;
    ASSERT_TRUE(tools->Create(nullptr, "页面工具", WS_POPUP | WS_CAPTION | WS_VISIBLE, CRect(100, 100, 500, 160), main));
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (::IsWindow(tools->GetSafeHwnd())) tools->DestroyWindow();
    SetClosingAllPages(true);
    main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  LogPage* page = nullptr;
  CKqMiniFrameWnd* tools = nullptr;
};

TEST_F(MiniFrame, ItsButtonsDragKeysPrintAndHiding) {
  CMainToolBar& bar = tools->GetToolBar();
  ASSERT_TRUE(::IsWindow(bar.GetSafeHwnd()));
  EXPECT_EQ(bar.GetDlgCtrlID(), 28598);
  EXPECT_EQ((int)bar.SendMessage(TB_BUTTONCOUNT), 14);
  tools->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote");
  EXPECT_TRUE(kr::display::CaptureWindow(tools->m_hWnd, (dir + "/page_tool_window.png").c_str()));

  // A drag: the window follows the mouse until the button goes up.
  CRect before;
  tools->GetWindowRect(&before);
  ::PostMessageA(tools->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 30));
  ::PostMessageA(tools->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 30));
  tools->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_EQ(tools->GetLastRect(), CRect(before.left + 30, before.top + 20, before.right + 30, before.bottom + 20));

  tools->SendMessage(WM_COMMAND, 57607, 0);
  EXPECT_EQ(page->commands, std::vector<UINT>{57607}) << "print goes to the active page";

  tools->SendMessage(WM_KEYDOWN, VK_F5, 1);
  EXPECT_FALSE(tools->IsWindowVisible());
  EXPECT_EQ(page->keys, std::vector<UINT>{VK_F5});
  CPoint cursor;
  ::GetCursorPos(&cursor);
  EXPECT_EQ(cursor.y, 0) << "the pointer went to the top edge";

  // Shown again with the pointer outside: the next tick hides it.
  tools->ShowWindow(SW_SHOW);
  tools->SendMessage(WM_TIMER, tools->TimerId(), 0);
  EXPECT_FALSE(tools->IsWindowVisible());
}

}  // namespace
