// The history-replay main window's slot and its page frame's kind.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "KqConfigBase.h"
#include "SysbenchMessages.h"
#include "app/KqControlApp.h"
#include "pages/cutpage/ViewCutPage.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "pages/history/HisMainWnd.h"

namespace {

// Deletes itself when its window goes, as the history main window does.
class SelfDeleting : public CWnd {
 public:
  explicit SelfDeleting(bool* gone) : m_gone(gone) {}
  void PostNcDestroy() override {
    *m_gone = true;
    delete this;
  }
  bool* m_gone;
};

TEST(HisMainWnd, DestroyClosesTheWindowAndForgetsItAndIsHarmlessWithout) {
  ASSERT_EQ(g_pHisMainWnd, nullptr);
  DestroyHisMainWnd();
  EXPECT_EQ(g_pHisMainWnd, nullptr);

  bool gone = false;
  auto* window = new SelfDeleting(&gone);
  ASSERT_TRUE(window->CreateEx(0, AfxRegisterWndClass(0), "history", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  const HWND hwnd = window->m_hWnd;
  g_pHisMainWnd = window;
  DestroyHisMainWnd();
  EXPECT_TRUE(gone);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(g_pHisMainWnd, nullptr);
}

TEST(HisFrameWnd, IsMadeByNameAsAWorkspacePageFrame) {
  CRuntimeClass* cls = RUNTIME_CLASS(CHisFrameWnd);
  EXPECT_STREQ(cls->m_lpszClassName, "CHisFrameWnd");
  CObject* made = cls->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CKqChildFrame)));
  delete made;
}

// The history window is made once, 600 by 500 and centred the first time, with the help
// button and its two day commands; its placement is kept in the profile when it goes and
// taken again by the next one; the close button only hides it.
TEST(HisMainWnd, OneWindowWhosePlacementOutlivesItAndWhoseCloseButtonHides) {
  const CString file = CHisMainWnd::PlacementFile();
  ::WritePrivateProfileStringA("CHisMainWnd", nullptr, nullptr, file);
  CHisFrameWnd* frame = OpenHistoryWindow(1);
  ASSERT_NE(frame, nullptr);
  CWnd* window = g_pHisMainWnd;
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(OpenHistoryWindow(1), frame) << "one window";
  EXPECT_EQ(OpenHistoryWindow(0), frame);
  CRect rc;
  window->GetWindowRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(600, 500));
  EXPECT_NEAR(rc.CenterPoint().x, ::GetSystemMetrics(SM_CXSCREEN) / 2, 1);
  EXPECT_TRUE(window->GetExStyle() & WS_EX_CONTEXTHELP);
  EXPECT_TRUE(frame->IsZoomed()) << "the page frame fills the window";

  window->ShowWindow(SW_SHOW);
  window->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, 0);
  EXPECT_TRUE(::IsWindow(window->m_hWnd));
  EXPECT_FALSE(window->IsWindowVisible());

  // Closing the pages closes no page frame of the history window.
  window->ShowWindow(SW_SHOW);
  frame->SendMessage(WM_CLOSE);
  EXPECT_EQ(OpenHistoryWindow(0), frame);
  EXPECT_FALSE(window->IsWindowVisible());

  window->MoveWindow(40, 60, 520, 410);
  DestroyHisMainWnd();
  kr::test::PumpPending();
  EXPECT_EQ(OpenHistoryWindow(0), nullptr);
  WINDOWPLACEMENT kept{};
  EXPECT_EQ(CKqConfigBase::ReadBinary("CHisMainWnd", "CHisMainWnd", &kept, sizeof kept, file) > 0, true);
  EXPECT_EQ(CRect(kept.rcNormalPosition), CRect(40, 60, 560, 470));

  ASSERT_NE(OpenHistoryWindow(1), nullptr);
  g_pHisMainWnd->GetWindowRect(&rc);
  EXPECT_EQ(rc, CRect(40, 60, 560, 470)) << "the next window takes the place again";
  DestroyHisMainWnd();
  ::WritePrivateProfileStringA("CHisMainWnd", nullptr, nullptr, file);
}

// A page of the main window that keeps the keys it is sent.
class KeyLogPage : public CViewCutPage {
 public:
  struct Key {
    WPARAM vk;
    LPARAM data;
  };
  std::vector<Key> keys;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_KEYDOWN) keys.push_back({wParam, lParam});
    return CViewCutPage::WindowProc(msg, wParam, lParam);
  }
};

// The messages a window of the replay frame is sent, seen before its own procedure.
struct SeenMessage {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
};
std::vector<SeenMessage> g_seen;
std::vector<std::pair<HWND, WNDPROC>> g_procs;

LRESULT CALLBACK SeeingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN || (msg == g_nNotifyMessage && msg != 0)) g_seen.push_back({hwnd, msg, wParam});
  for (auto& [h, proc] : g_procs)
    if (h == hwnd) return ::CallWindowProcA(proc, hwnd, msg, wParam, lParam);
  return ::DefWindowProcA(hwnd, msg, wParam, lParam);
}

void See(HWND hwnd) {
  g_procs.push_back({hwnd, reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(hwnd, GWLP_WNDPROC,
                                                                          reinterpret_cast<LONG_PTR>(&SeeingProc)))});
}

size_t Seen(HWND hwnd, UINT msg, WPARAM wParam) {
  size_t n = 0;
  for (const SeenMessage& m : g_seen) n += m.hwnd == hwnd && m.msg == msg && m.wParam == wParam;
  return n;
}

// Page Down in the replay frame is the next-day command: the main window's page gets a
// Right arrow whose key data is minus the day position, then Space; Page Up the Left arrow.
// Ctrl+Up is the bottom view's; a hidden window passes no answer on.
TEST(HisMainWnd, PageKeysWalkTheMainWindowsPageADayAndCtrlArrowsReachTheBottomView) {
  CKqControlApp app;
  auto* main = new CMDIFrameWnd;
  ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700)));
  app.m_pMainWnd = main;
  auto* frame = new CKqChildFrame;
  ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), main));
  main->MDIActivate(frame);
  auto* page = new KeyLogPage;
  ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 600, 400), frame, AFX_IDW_PANE_FIRST,
                           nullptr));
  frame->SetActiveView(page, FALSE);

  CHisFrameWnd* his = OpenHistoryWindow(1);
  ASSERT_NE(his, nullptr);
  int cursor = 7;
  HisReplayRequest request;
  request.nDate = 20240530;
  request.pCursor = &cursor;
  EXPECT_EQ(his->SendMsg(KQ_MSG_HISTORY_REPLAY, reinterpret_cast<LPARAM>(&request)), 0);
  EXPECT_EQ(his->GetDayPosition(), 7);
  ASSERT_NE(his->GetBottomView(), nullptr);
  EXPECT_EQ(his->GetTopView()->GetPartnerView(), his->GetBottomView());

  struct Case {
    UINT key;
    WPARAM arrow;
  } cases[] = {{VK_NEXT, VK_RIGHT}, {VK_PRIOR, VK_LEFT}};
  for (const Case& c : cases) {
    page->keys.clear();
    his->SendMessage(WM_KEYDOWN, c.key, 1);
    ASSERT_GE(page->keys.size(), 2u) << c.key;
    EXPECT_EQ(page->keys[0].vk, c.arrow);
    EXPECT_EQ(page->keys[0].data, (LPARAM)-7);
    EXPECT_EQ(page->keys[1].vk, (WPARAM)VK_SPACE);
    EXPECT_EQ(page->keys[1].data, 0);
  }

  // Ctrl+Up goes to the bottom view; Up alone does not.
  HWND top = his->GetTopView()->GetSafeHwnd(), bottom = his->GetBottomView()->GetSafeHwnd();
  See(top);
  See(bottom);
  his->SendMessage(WM_KEYDOWN, VK_UP, 1);
  EXPECT_EQ(Seen(bottom, WM_KEYDOWN, VK_UP), 0u);
  his->SetFocus();
  kr::ui::testinput::KeyDown(VK_CONTROL);
  kr::test::PumpPending();
  ASSERT_LT(::GetKeyState(VK_CONTROL), 0);
  his->SendMessage(WM_KEYDOWN, VK_UP, 1);
  kr::ui::testinput::KeyUp(VK_CONTROL);
  kr::test::PumpPending();
  EXPECT_EQ(Seen(bottom, WM_KEYDOWN, VK_UP), 1u);

  // An answer reaches the top view only while the window is shown.
  g_pHisMainWnd->ShowWindow(SW_HIDE);
  his->SendMessage(g_nNotifyMessage, 0, 0);
  EXPECT_EQ(Seen(top, g_nNotifyMessage, 0), 0u);
  g_pHisMainWnd->ShowWindow(SW_SHOW);
  his->SendMessage(g_nNotifyMessage, 0, 0);
  EXPECT_EQ(Seen(top, g_nNotifyMessage, 0), 1u);
  for (auto& [h, proc] : g_procs) ::SetWindowLongPtrA(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(proc));
  g_procs.clear();
  g_seen.clear();
  DestroyHisMainWnd();
  SetClosingAllPages(true);
  main->DestroyWindow();
  SetClosingAllPages(false);
  app.m_pMainWnd = nullptr;
  kr::test::PumpPending();
  ::WritePrivateProfileStringA("CHisMainWnd", nullptr, nullptr, CHisMainWnd::PlacementFile());
}

}  // namespace
