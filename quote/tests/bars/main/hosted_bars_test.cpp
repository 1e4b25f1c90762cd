// The bars that host one window each: the main tool bar's buttons and width, the tab strip's
// place, the two status windows past the bar's edges and the callers' pointers emptied.
#include <gtest/gtest.h>

#include <afxext.h>

#include <string>

#include "../bars_fixture.h"
#include "bars/main/DlgToolBarMain.h"
#include "bars/main/DlgToolBarPage.h"
#include "bars/main/DlgToolBarStatus.h"
#include "dui/windows/DuiStatusWnd.h"
#include "frame/status/KqStatusWnd.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "pages/tabs/ZetCoolTab.h"

namespace barstest {
namespace {

// Makes each bar through the shared window set, lets it create the window it hosts, and checks
// where that window lies in its parent. The set is opened and closed around each test. Contents
// are freed with DestroyContents, and window handles are copied beforehand, because the object
// pointers can no longer be used to ask whether the windows are gone.
class HostedBars : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NO_FATAL_FAILURE(w.Open()); }
  void TearDown() override { w.Close(); }
  FrameWindows w;
};

// A null source window means screen coordinates, and the count of 2 maps the rectangle as its two
// corner points.
CRect PlaceInParent(HWND child) {
  CRect rc;
  ::GetWindowRect(child, &rc);
  ::MapWindowPoints(nullptr, ::GetParent(child), (LPPOINT)&rc, 2);
  return rc;
}

TEST_F(HostedBars, TheMainBarIsThirtyWideOnTheLeftWithItsElevenButtons) {
  auto* bar = w.Make<CDlgToolBarMain>(0x1400, 0x1002);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(PlaceInFrame(bar), CRect(0, 0, 30, 600));
  EXPECT_EQ(bar->m_sizeRestore, CSize(1, 1)) << "the main bar sets only the frame's size";
  CToolBarCtrl& tools = bar->m_wndToolBar;
  ASSERT_TRUE(::IsWindow(tools.GetSafeHwnd()));
  EXPECT_EQ(tools.GetDlgCtrlID(), 28598);
  ASSERT_EQ(tools.GetButtonCount(), 11);
  for (int i = 0; i < 11; ++i) {
    TBBUTTON b{};
    ASSERT_TRUE(tools.SendMessage(TB_GETBUTTON, (WPARAM)i, (LPARAM)&b));
    EXPECT_EQ(b.idCommand, (int)CDlgToolBarMain::kCommands[i]) << i;
    CString text;
    text.LoadString(CDlgToolBarMain::kCommands[i]);
    // The resource string is the text, a newline and the tip. Above 0 demands a nonempty text too:
    // Find gives -1 without a newline and 0 when nothing precedes it.
    EXPECT_GT(text.Find('\n'), 0) << "text and tip of " << b.idCommand;
  }
  EXPECT_EQ(PlaceInParent(tools.GetSafeHwnd()).left, 0);
  EXPECT_EQ(PlaceInParent(tools.GetSafeHwnd()).right, 29) << "the bar's edge pixel stays free";

  // Closed from another bar's menu through the map, the main bar (not sizeable) goes to 0.
  auto* other = w.Make<TestBar>(0x4108, 0x1000);
  // The toggle command finds its target in the frame's map under this number, so the bar has to be
  // entered first. The thickness then goes 30, 0, 30.
  w.frame->GetBarMap().SetAt(0x1002, bar);
  other->OnBarCommand(CDlgToolBarBase::kCmdToggle1002);
  EXPECT_EQ(bar->GetThickness(), 0);
  other->OnBarCommand(CDlgToolBarBase::kCmdToggle1002);
  EXPECT_EQ(bar->GetThickness(), 30);

  w.frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote/bars");
  if (!dir.empty()) kr::display::CaptureWindow(w.main->GetSafeHwnd(), (dir + "/main_bar.png").c_str());
  // Done while the frame still stands; TearDown closes it afterwards.
  DestroyControlBarMap(&w.frame->GetBarMap(), TRUE);
}

TEST_F(HostedBars, ThePageBarHoldsOneStrip) {
  auto* bar = w.Make<CDlgToolBarPage>(0x8200, 0x1006);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->m_sizeRestore, CSize(20, 20));
  CZetCoolTab* strip = bar->CreateTabStrip();
  ASSERT_NE(strip, nullptr);
  // A second call returns the existing strip instead of making another.
  EXPECT_EQ(bar->CreateTabStrip(), strip);
  bar->RepositionContents();
  // In a bar 20 high the strip runs from -1 to 23, so it reaches one pixel above and three below
  // the bar, which clips it.
  EXPECT_EQ(PlaceInParent(strip->GetSafeHwnd()), CRect(0, 1 - 2, 1000, 20 + 3));
  const HWND h = strip->GetSafeHwnd();
  bar->DestroyContents();
  EXPECT_EQ(bar->m_pTabStrip, nullptr);
  EXPECT_FALSE(::IsWindow(h));
}

TEST_F(HostedBars, StatusWindowsReachPastTheBarAndTheirOwnersAreEmptied) {
  auto* classicBar = w.Make<CDlgToolBarStatus>(0x8200, 0x1003);
  auto* duiBar = w.Make<CDlgToolBarStatus>(0x8200, 0x1004);
  ASSERT_TRUE(classicBar && duiBar);
  CWnd* classic = nullptr;
  kr::quote::dui::CDuiStatusWnd* dui = nullptr;
  // The bar is given the address of the caller's pointer and empties it in DestroyContents, so the
  // variable must live until then.
  classic = classicBar->CreateClassicStatusWnd(&classic);
  dui = duiBar->CreateDuiStatusWnd(&dui);
  ASSERT_NE(classic, nullptr);
  ASSERT_NE(dui, nullptr);
  // The hosted windows are measured after a layout pass, which gives the bars their size.
  w.frame->RecalcLayout();
  kr::test::PumpPending();
  EXPECT_EQ(classic->GetParent(), classicBar);
  EXPECT_EQ(classic->GetDlgCtrlID(), 1001);
  char name[32] = {};
  ::GetWindowTextA(dui->GetHWND(), name, sizeof name);
  EXPECT_STREQ(name, "DuiStatusWnd");
  // Child, visible and both clipping styles (0x40, 0x10, 0x04 and 0x02 in the top byte) must be
  // set; other bits are ignored.
  EXPECT_EQ((DWORD)::GetWindowLongA(dui->GetHWND(), GWL_STYLE) & 0x56000000u, 0x56000000u);
  for (CDlgToolBarStatus* bar : {classicBar, duiBar}) {
    CRect client;
    bar->GetClientRect(&client);
    const HWND hosted = bar == classicBar ? classic->GetSafeHwnd() : dui->GetHWND();
    // Three pixels past the top and the bottom, so the window is 6 higher than the bar's client
    // area and just as wide.
    EXPECT_EQ(PlaceInParent(hosted), CRect(0, -3, client.right, client.bottom + 3));
  }
  // Copied now, since both pointers are null after the next two calls.
  const HWND hc = classic->GetSafeHwnd(), hd = dui->GetHWND();
  classicBar->DestroyContents();
  duiBar->DestroyContents();
  EXPECT_EQ(classic, nullptr);
  EXPECT_EQ(dui, nullptr);
  EXPECT_FALSE(::IsWindow(hc));
  EXPECT_FALSE(::IsWindow(hd));
  EXPECT_EQ(CKqStatusWnd::Instance(), nullptr);
  classicBar->DestroyContents();  // again: nothing left to free
}

}  // namespace
}  // namespace barstest
