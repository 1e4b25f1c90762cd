// The bar factory's rows (object, style, control id, docking, out of the frame's list), its
// one bar per id, and the right information bar's thickness kept per page class.
#include <gtest/gtest.h>

#include <afxext.h>

#include <cstdio>
#include <string>

#include "CutRMainManager.h"
#include "KqFilePath.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "kr/paths.h"
#include "../bars_fixture.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/main/DlgToolBarMain.h"
#include "bars/main/DlgToolBarPage.h"
#include "bars/main/DlgToolBarStatus.h"
#include "bars/right/DlgToolBarRight.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/right/DefRightBase.h"
#include "pages/right/ViewRight.h"

namespace {

bool InFrameList(CFrameWnd* frame, CControlBar* bar) {
  for (POSITION pos = frame->m_listControlBars.GetHeadPosition(); pos;)
    if (frame->m_listControlBars.GetNext(pos) == bar) return true;
  return false;
}

class SideBars : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sizes' profile is this test's own.
    profile_ = CKqFilePath::GetPath(4) + "side_bars_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini";
    std::remove(Native(profile_).c_str());
    ASSERT_NO_FATAL_FAILURE(w.Open());
    w.app.m_pszProfileName = profile_;
    if (CPublicData* s = GetZetPublicData()) s->RemoveStyle(CDlgToolBarRight::kStyleHidden);
  }
  void TearDown() override {
    w.Close();
    w.app.m_pszProfileName = nullptr;
    std::remove(Native(profile_).c_str());
  }
  static std::string Native(const CString& path) {
    std::string native;
    kr::ResolvePath(path, &native);
    return native;
  }
  CDlgToolBarRight* MakeRight() {
    auto* bar = dynamic_cast<CDlgToolBarRight*>(
        CreateFrameSideBars(&w.frame->GetBarMap(), w.frame, nullptr, kBarRight));
    w.frame->RecalcLayout();
    return bar;
  }
  barstest::FrameWindows w;
  CString profile_;
};

TEST_F(SideBars, EachRowMakesItsBarWithItsStyleAndIdOutOfTheFramesList) {
  struct Row {
    WORD id;
    const char* cls;
    DWORD side;
    bool sizeable;
    int ctrlId;
  };
  const Row rows[] = {
      {kBarRight, "CDlgToolBarRight", CBRS_ALIGN_RIGHT, true, 0x1000},
      {kBarMain, "CDlgToolBarMain", CBRS_ALIGN_LEFT, false, -1},
      {kBarStatus, "CDlgToolBarStatus", CBRS_ALIGN_BOTTOM, false, 0x1003},
      {kBarStatus2, "CDlgToolBarStatus", CBRS_ALIGN_BOTTOM, false, -1},
      {kBarPage, "CDlgToolBarPage", CBRS_ALIGN_BOTTOM, false, -1},
  };
  CFrameBarMap& map = w.frame->GetBarMap();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.cls);
    CControlBar* bar = CreateFrameSideBars(&map, w.frame, nullptr, r.id);
    ASSERT_NE(bar, nullptr);
    EXPECT_STREQ(bar->GetRuntimeClass()->m_lpszClassName, r.cls);
    auto* dialog = dynamic_cast<CDlgToolBarBase*>(bar);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetSide(), r.side);
    EXPECT_EQ(dialog->IsSizeable() != FALSE, r.sizeable);
    EXPECT_EQ(::GetDlgCtrlID(bar->GetSafeHwnd()), r.ctrlId);
    EXPECT_EQ(MapWordLookup(&map, r.id), bar);
    EXPECT_FALSE(InFrameList(w.frame, bar));
    // Asked again: the same bar.
    EXPECT_EQ(CreateFrameSideBars(&map, w.frame, nullptr, r.id), bar);
  }
  EXPECT_NE(dynamic_cast<CDlgToolBarPage*>(MapWordLookup(&map, kBarPage))->m_pTabStrip, nullptr);
}

TEST_F(SideBars, UnknownIdsAnEmptySlotAndNullArgumentsMakeNothing) {
  CFrameBarMap& map = w.frame->GetBarMap();
  const int children = [&] {
    int n = 0;
    for (HWND h = ::GetWindow(w.frame->GetSafeHwnd(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) ++n;
    return n;
  }();
  EXPECT_EQ(CreateFrameSideBars(&map, w.frame, nullptr, 0x1008), nullptr);
  EXPECT_EQ(CreateFrameSideBars(&map, w.frame, nullptr, 0x0FFF), nullptr);
  EXPECT_EQ(CreateFrameSideBars(nullptr, w.frame, nullptr, kBarStatus), nullptr);
  EXPECT_EQ(CreateFrameSideBars(&map, nullptr, nullptr, kBarStatus), nullptr);
  EXPECT_EQ(map.GetCount(), 0);
  int after = 0;
  for (HWND h = ::GetWindow(w.frame->GetSafeHwnd(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) ++after;
  EXPECT_EQ(after, children);
  // A filled slot makes the information bar.
  kr::quote::InformationBarSlot() = [](CFrameWnd* f) -> CControlBar* {
    auto* bar = new barstest::TestBar;
    if (!bar->Create(f, CDlgToolBarBase::kTemplateId, 0x8208, (UINT)-1)) return nullptr;
    return bar;
  };
  CControlBar* info = CreateFrameSideBars(&map, w.frame, nullptr, kBarInformation);
  kr::quote::InformationBarSlot() = nullptr;
  EXPECT_NE(info, nullptr);
  EXPECT_EQ(MapWordLookup(&map, kBarInformation), info);
}

TEST_F(SideBars, ABarWhoseWindowWentIsMadeAgain) {
  CFrameBarMap& map = w.frame->GetBarMap();
  CControlBar* first = CreateFrameSideBars(&map, w.frame, nullptr, kBarStatus2);
  ASSERT_NE(first, nullptr);
  first->DestroyWindow();  // the object goes with its window
  EXPECT_EQ(MapWordLookup(&map, kBarStatus2), nullptr);
  CControlBar* second = CreateFrameSideBars(&map, w.frame, nullptr, kBarStatus2);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(::IsWindow(second->GetSafeHwnd()));
  EXPECT_EQ(MapWordLookup(&map, kBarStatus2), second);
}

TEST_F(SideBars, TheRightBarHostsItsViewLinkedToThePageWithSixTabs) {
  auto* page = new CViewCutPage;
  ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), w.frame, AFX_IDW_PANE_FIRST));
  auto* bar = dynamic_cast<CDlgToolBarRight*>(CreateFrameSideBars(&w.frame->GetBarMap(), w.frame, page, kBarRight));
  ASSERT_NE(bar, nullptr);
  w.frame->RecalcLayout();
  ASSERT_NE(bar->m_pView, nullptr);
  EXPECT_EQ(page->GetPartnerView(), bar->m_pView);
  EXPECT_EQ(bar->m_pView->GetPartnerView(), page);
  EXPECT_EQ(w.frame->GetRightBarPage(), bar->m_pView);
  CPzDuiTabCtrl* strip = bar->m_pView->GetDuiTab();
  ASSERT_NE(strip, nullptr);
  std::string tabs;
  for (int i = 0; i < strip->GetItemCount(); ++i) tabs += std::string(strip->GetItemText(i)) + std::to_string(strip->GetItemTag(i)) + " ";
  EXPECT_EQ(tabs, "笔40001 价40002 指40004 值40034 配40032 财40030 ");
  EXPECT_EQ(strip->GetCurSel(), 0);
  // 260 wide at the frame's right, the view inside less the separator's pixel.
  CRect place = barstest::PlaceInFrame(bar), view;
  EXPECT_EQ(place.Width(), 260);
  EXPECT_EQ(place.right, 1000);
  bar->m_pView->GetWindowRect(&view);
  bar->ScreenToClient(&view);
  EXPECT_EQ(view.left, 1);
  EXPECT_EQ(view.Width(), 259);
  // The default tabs made the panels of 值 配 财; by page id a second under a taken id is
  // refused; hiding an unknown id fails.
  EXPECT_NE(dynamic_cast<CDefRightChartValue*>(bar->m_pView->GetPanel(40034)), nullptr);
  EXPECT_NE(dynamic_cast<CDefRightPlacing*>(bar->m_pView->GetPanel(40032)), nullptr);
  EXPECT_NE(dynamic_cast<CDefFinance*>(bar->m_pView->GetPanel(40030)), nullptr);
  auto* panel = new CWnd;
  ASSERT_TRUE(panel->Create(nullptr, "p", WS_CHILD | WS_VISIBLE, CRect(0, 0, 5, 5), bar->m_pView, 40031));
  EXPECT_TRUE(bar->m_pView->AddPanel(40031, panel));
  auto* twice = new CWnd;
  EXPECT_FALSE(bar->m_pView->AddPanel(40031, twice));
  EXPECT_TRUE(bar->m_pView->ShowPanel(40031, nullptr));
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_FALSE(bar->m_pView->ShowPanel(40035, nullptr));
  // Other frame modes hide the panels 40029.. up to the first id the view refuses.
  panel->ShowWindow(SW_SHOW);
  bar->OnFrameModeChange(1, 6, nullptr);
  EXPECT_TRUE(panel->IsWindowVisible());  // 40029 has no panel: stopped there
  // The bar's separator line faces the pages.
  w.main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("../quote/bars");
  if (!dir.empty()) kr::display::CaptureWindow(w.main->GetSafeHwnd(), (dir + "/right_bar.png").c_str());
}

TEST_F(SideBars, TheRightBarKeepsOneWidthPerPageClassAcrossRuns) {
  CDlgToolBarRight* bar = MakeRight();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetBarSize().cx, 260);
  bar->OnPageTypeChanged(0x1001);  // first seen: stored with the bar's width
  EXPECT_EQ(bar->m_wPageClass, 4096);
  CSize size;
  bar->GetPageSize(size, 0x1234);
  EXPECT_EQ(size.cx, 260);
  bar->SetPageSize(0x1001, CSize(400, 200));  // widened on a page of class 4096
  bar->GetPageSize(size, 0x8002);              // 8192... is class 0x8000: its own
  bar->SetPageSize(0x2001, CSize(180, 200));
  bar->OnPageTypeChanged(0x2005);
  EXPECT_EQ(bar->GetBarSize().cx, 180);
  EXPECT_EQ(barstest::PlaceInFrame(bar).Width(), 180);
  bar->OnPageTypeChanged(0x1003);
  EXPECT_EQ(bar->GetBarSize().cx, 400);
  EXPECT_EQ(barstest::PlaceInFrame(bar).Width(), 400);
  EXPECT_EQ(bar->m_sizeRestore.cx, 180);
  bar->OnPageTypeChanged(0x1FFF);  // same class: nothing
  EXPECT_EQ(bar->GetBarSize().cx, 400);
  // A restart: the frame's end saves; a new bar reads the section back.
  w.Close();
  ASSERT_NO_FATAL_FAILURE(w.Open());
  w.app.m_pszProfileName = profile_;
  bar = MakeRight();
  ASSERT_NE(bar, nullptr);
  bar->OnPageTypeChanged(0x2000);
  EXPECT_EQ(bar->GetBarSize().cx, 180);
  bar->OnPageTypeChanged(0x1000);
  EXPECT_EQ(bar->GetBarSize().cx, 400);
  char stored[64] = {};
  ::GetPrivateProfileStringA(CDlgToolBarRight::kSizeSection, "4096", "", stored, sizeof stored, profile_);
  EXPECT_EQ(std::string(stored).size(), 16u);  // 8 bytes, two letters each
}

TEST_F(SideBars, ABarClosedLaterKeepsAnotherBarsDragInTheProfile) {
  CDlgToolBarRight* dragged = MakeRight();
  ASSERT_NE(dragged, nullptr);
  dragged->OnPageTypeChanged(0x1101);
  dragged->SetPageSize(0x2101, CSize(300, 200));
  // A second page frame's bar, made before the first closes, read the profile as it was.
  auto* other = w.Make<CDlgToolBarRight>(0x4108, kBarRight + 0x10);
  ASSERT_NE(other, nullptr);
  dragged->SetPageSize(0x1101, CSize(400, 200));  // the trader's drag on class 4096
  other->OnPageTypeChanged(0x1201);
  other->OnPageTypeChanged(0x8101);  // a class only it met
  dragged->DestroyWindow();
  other->DestroyWindow();
  CDlgToolBarRight fresh;
  CSize size;
  fresh.GetPageSize(size, 0x1000);
  EXPECT_EQ(size.cx, 400) << "not the 260 the later bar read before the drag";
  fresh.GetPageSize(size, 0x2000);
  EXPECT_EQ(size.cx, 300);
  char stored[64] = {};
  ::GetPrivateProfileStringA(CDlgToolBarRight::kSizeSection, "32768", "", stored, sizeof stored, profile_);
  EXPECT_STREQ(stored, "") << "a class met at the starting width is no one's choice";
}

TEST_F(SideBars, TheCurrentPageTypeComesFromTheViewsPanelManager) {
  CDlgToolBarRight* bar = MakeRight();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->SetPageSize(0, CSize(300, 200)), 0);  // no manager, no page
  CSize size;
  bar->GetPageSize(size, 0);
  EXPECT_EQ(size.cx, 260);
  StockUserInfo stock;
  stock.m_stockCode.m_marketType = 0x1101;
  memcpy(stock.m_stockCode.m_code, "600000", 6);
  ASSERT_EQ(bar->m_pView->AddAtTimeObj(&stock, CKqView::PageTrend), 1);
  auto* manager = dynamic_cast<CCutRMainManager*>(bar->m_pView->GetAtTimeObj());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(bar->SetPageSize(0, CSize(300, 200)), 1);
  // The class is the market class of the panel's instrument, whatever the panel's page kind.
  bar->GetPageSize(size, 0x1234);
  EXPECT_EQ(size.cx, 300);
  bar->GetPageSize(size, manager->GetType());
  EXPECT_EQ(size.cx, 260);
}

// A user's drag of the right bar's edge by dx pixels (a right bar widens to the left).
void DragEdge(CDlgToolBarBase* bar, int dx) {
  const CPoint press(2, 30);
  bar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + dx, press.y));
  bar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(press.x + dx, press.y));
  bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
  kr::test::PumpPending();
}

TEST_F(SideBars, ThePagesPanelChangeGivesTheBarItsMarketClassesWidthAndKeepsTheUsersDrag) {
  auto stockOf = [](short market, const char* code) {
    StockUserInfo s;
    s.m_stockCode.m_marketType = market;
    memcpy(s.m_stockCode.m_code, code, 6);
    return s;
  };
  StockUserInfo shanghai = stockOf(0x1101, "600000"), shenzhen = stockOf(0x1201, "000002"),
                hongKong = stockOf(0x2101, "00700 ");
  CViewCutPage* page = nullptr;
  CDlgToolBarRight* bar = nullptr;
  auto open = [&] {
    page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), w.frame, AFX_IDW_PANE_FIRST));
    static_cast<CKqView*>(page)->SetType(CKqView::PageTrend);  // a chart page
    bar = dynamic_cast<CDlgToolBarRight*>(CreateFrameSideBars(&w.frame->GetBarMap(), w.frame, page, kBarRight));
    ASSERT_NE(bar, nullptr);
    w.frame->RecalcLayout();
  };
  // The page shows an instrument: the first pass makes the panel, the next tells the bar.
  auto show = [&](StockUserInfo& stock) {
    page->ChangeRightPanel(CKqView::PageTrend, &stock, 0, page);
    kr::test::PumpPending();
    return barstest::PlaceInFrame(bar).Width();
  };
  ASSERT_NO_FATAL_FAILURE(open());
  page->ChangeRightPanel(CKqView::PageTrend, &shanghai, 0, page);
  EXPECT_EQ(show(shanghai), 260) << "first start: the RightPane width";
  EXPECT_EQ(bar->m_wPageClass, 4096);
  DragEdge(bar, -140);
  EXPECT_EQ(barstest::PlaceInFrame(bar).Width(), 400);
  // Class 8192 first seen keeps the width it meets, then its own drag.
  EXPECT_EQ(show(hongKong), 400);
  EXPECT_EQ(bar->m_wPageClass, 8192);
  DragEdge(bar, 220);
  EXPECT_EQ(barstest::PlaceInFrame(bar).Width(), 180);
  EXPECT_EQ(show(shenzhen), 400) << "back to class 4096: its widened width";
  EXPECT_EQ(show(hongKong), 180);
  EXPECT_EQ(show(shanghai), 400);
  // A restart: the frame's end saves, the new bar reads them back.
  w.Close();
  ASSERT_NO_FATAL_FAILURE(w.Open());
  w.app.m_pszProfileName = profile_;
  ASSERT_NO_FATAL_FAILURE(open());
  page->ChangeRightPanel(CKqView::PageTrend, &hongKong, 0, page);
  EXPECT_EQ(show(hongKong), 180);
  EXPECT_EQ(show(shanghai), 400);
}

TEST_F(SideBars, StyleBit0x80FollowsTheBarsShowing) {
  CDlgToolBarRight* bar = MakeRight();
  ASSERT_NE(bar, nullptr);
  CPublicData* s = GetZetPublicData();
  ASSERT_NE(s, nullptr);
  bar->ShowBar(0);
  EXPECT_TRUE(s->IsStyle(CDlgToolBarRight::kStyleHidden));
  EXPECT_EQ(barstest::PlaceInFrame(bar).Width(), 1);
  bar->ShowBar(5);
  EXPECT_FALSE(s->IsStyle(CDlgToolBarRight::kStyleHidden));
  EXPECT_EQ(barstest::PlaceInFrame(bar).Width(), 260);
  // Mode 3 opening without the page's ask clears it; with the ask, or closing, sets it;
  // mode 8 follows the ask.
  struct Row {
    int open, mode;
    bool asked, hidden;
  };
  const Row rows[] = {{0, 3, false, false}, {0, 4, true, true}, {1, 15, false, true}, {1, 8, true, true}, {1, 8, false, false}};
  for (const Row& r : rows) {
    r.asked ? s->AddStyle(CDlgToolBarRight::kStyleAsked) : s->RemoveStyle(CDlgToolBarRight::kStyleAsked);
    bar->OnFrameModeChange(r.open, r.mode, nullptr);
    EXPECT_EQ(s->IsStyle(CDlgToolBarRight::kStyleHidden) != 0, r.hidden) << r.mode << " " << r.open;
  }
  s->RemoveStyle(CDlgToolBarRight::kStyleAsked | CDlgToolBarRight::kStyleHidden);
}

}  // namespace
