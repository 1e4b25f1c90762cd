// The main tool bar in a host window: its commands reach the active page frame's router,
// none without a page or inside a docking bar; the function commands' tips come from the
// base.
#include <gtest/gtest.h>

#include <afxcmn.h>

#include <vector>

#include "app/KqControlApp.h"
#include "controls/MainToolBar.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/ViewCutPage.h"

namespace {

// Records the command ids that reach the page. Returning TRUE marks each as handled, so it is
// routed no further.
class CommandPage : public CViewCutPage {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

// OnUpdateCmdUI is pure virtual in CControlBar; the empty override is what lets a bare docking bar
// be created as a parent.
class Dock : public CControlBar {
 public:
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

class MainToolBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A frame window deletes itself when its window is destroyed, so it is made with new and
    // TearDown calls DestroyWindow without a delete.
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600)));
    app.m_pMainWnd = main;
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 40), nullptr, 0));
  }
  void TearDown() override {
    host.DestroyWindow();
    // The closing flag is global and raised just for the main frame's destruction. It and
    // g_bProgramClosing are put back to false, so the next test starts from the same state.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    kr::quote::g_bProgramClosing = false;
    app.m_pMainWnd = nullptr;
    kr::test::PumpPending();
  }
  // Opens a page as the active view of an active child frame. The view is set active after its
  // creation, and the pending messages are run before a test sends commands. The page goes with
  // the main frame, so the pointer must not be used after TearDown.
  CommandPage* OpenPage() {
    auto* f = new CChildFrame;
    EXPECT_TRUE(f->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), main));
    main->MDIActivate(f);
    auto* v = new CommandPage;
    EXPECT_TRUE(v->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), f, 100, nullptr));
    f->SetActiveView(v, FALSE);
    kr::test::PumpPending();
    return v;
  }
  // Asks the bar for a tip as a tooltip control would. The buffer starts as "untouched", so that
  // text coming back means nobody wrote an answer into szText.
  static std::string Tip(CMainToolBar& bar, UINT id) {
    NMTTDISPINFOA tip{};
    tip.hdr.idFrom = id;
    tip.hdr.code = TTN_NEEDTEXTA;
    std::strcpy(tip.szText, "untouched");
    bar.SendMessage(WM_NOTIFY, id, (LPARAM)&tip);
    return tip.szText;
  }

  CKqControlApp app;
  CMDIFrameWnd* main = nullptr;
  CWnd host;
};

TEST_F(MainToolBarTest, AButtonReachesThePageOnlyOutsideADockingBar) {
  CMainToolBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &host, 300));
  // No page open: the command goes nowhere and is still taken.
  bar.SendMessage(WM_COMMAND, 30200, 0);
  CommandPage* page = OpenPage();
  bar.SendMessage(WM_COMMAND, 30200, 0);
  EXPECT_EQ(page->commands, std::vector<UINT>{30200}) << "an id the router forwards";

  Dock dock;
  ASSERT_TRUE(dock.CreateEx(0, AfxRegisterWndClass(0), "dock", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &host, 4000));
  CMainToolBar docked;
  ASSERT_TRUE(docked.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &dock, 301));
  // A different id from the first, so that a command getting through would show as a second entry
  // in the page's list.
  docked.SendMessage(WM_COMMAND, 30201, 0);
  EXPECT_EQ(page->commands, std::vector<UINT>{30200}) << "inside a docking bar the command is swallowed";
  // The windows go from the inside out while their C++ objects, locals of this test, still exist;
  // the host follows in TearDown.
  docked.DestroyWindow();
  dock.DestroyWindow();
  bar.DestroyWindow();
}

TEST_F(MainToolBarTest, TipsOfTheFunctionCommandsOnly) {
  CMainToolBar bar;
  ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 30), &host, 300));
  // Three ids are tried: 30287 and 29787 get a text, while 30288, right after the first, is left
  // alone.
  EXPECT_NE(Tip(bar, 30287), "untouched") << "the base answered";
  EXPECT_EQ(Tip(bar, 30288), "untouched");
  EXPECT_NE(Tip(bar, 29787), "untouched");
  bar.DestroyWindow();
}

}  // namespace
