// The toolkit's status bar (panes by id, button panes, best fit, tooltips) and the anchors
// of resizable windows.
#include <gtest/gtest.h>

#include <vector>

#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "toolkit/Toolkit.h"

namespace {

namespace ti = kr::ui::testinput;

// Tests the status bar inside a real frame window and the anchors of resizable children in a plain
// popup. The frame logs the id of each command it receives, which is how a click on a button pane
// is observed. The fixture makes frame and bar anew for each test and pumps messages so that the
// layout has settled before panes are added.
class Frame : public CXTPFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    commands.push_back(LOWORD(wParam));
    return CXTPFrameWnd::OnCommand(wParam, lParam);
  }
  std::vector<UINT> commands;
};

class ToolkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A frame window deletes itself once its window is destroyed, so TearDown destroys it and
    // never calls delete.
    frame = new Frame;
    ASSERT_TRUE(frame->Create(nullptr, "toolkit", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 300)));
    ASSERT_TRUE(bar.Create(frame));
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    kr::test::PumpPending();
  }
  Frame* frame = nullptr;
  CXTPStatusBar bar;
};

TEST_F(ToolkitTest, PanesAddedByIdKeepTheirTextsWidthsAndOrder) {
  ASSERT_NE(bar.AddIndicator(100), nullptr);
  bar.FindPane(100)->SetText("版本号：1.0");
  bar.FindPane(100)->SetWidth(120);
  ASSERT_NE(bar.AddIndicator(300), nullptr);
  bar.FindPane(300)->SetText("交易服务器");
  // Inserted between the two: the others keep what they had.
  ASSERT_NE(bar.AddIndicator(200, 1), nullptr);
  EXPECT_EQ(bar.AddIndicator(200), nullptr) << "an id is added once";
  ASSERT_EQ(bar.GetPaneCount(), 3);
  EXPECT_EQ(bar.GetItemID(0), 100u);
  EXPECT_EQ(bar.GetItemID(1), 200u);
  EXPECT_EQ(bar.GetItemID(2), 300u);
  EXPECT_EQ(bar.FindPane(100)->GetText(), "版本号：1.0");
  EXPECT_EQ(bar.FindPane(100)->GetWidth(), 120);
  EXPECT_EQ(bar.FindPane(300)->GetText(), "交易服务器");
  EXPECT_EQ(bar.FindPane(999), nullptr);

  CXTPStatusBarPane* p = bar.FindPane(300);
  p->BestFit();
  // The 8 is the border allowance that BestFit adds to the text's width.
  EXPECT_EQ(p->GetWidth(), bar.MeasureText("交易服务器") + 8);
  p->SetTooltip("当前时间");
  EXPECT_EQ(p->GetTooltip(), "当前时间");
}

TEST_F(ToolkitTest, AClickOnAButtonPaneSendsItsIdAndOtherPanesSendNothing) {
  bar.AddIndicator(52003)->SetButton();
  bar.AddIndicator(52006);
  bar.AddIndicator(52005)->SetButton();
  // A set width gives each pane an area to click, whatever text its id brings.
  for (int i = 0; i < 3; ++i) bar.GetPane(i)->SetWidth(80);
  // The bar has to be laid out with the new widths before clickPane asks for the pane rectangles.
  frame->RecalcLayout();
  kr::test::PumpPending();
  auto clickPane = [&](int i) {
    CRect r;
    bar.GetItemRect(i, &r);
    ti::Click(ti::ClientPoint(bar.m_hWnd, r.CenterPoint().x, r.CenterPoint().y));
    kr::test::PumpPending();
  };
  clickPane(0);
  clickPane(1);
  clickPane(2);
  // The middle pane, 52006, was never made a button, so its click leaves no command between the
  // other two.
  EXPECT_EQ(frame->commands, (std::vector<UINT>{52003, 52005}));
}

TEST_F(ToolkitTest, AnchorsMoveAndStretchChildrenByFractionsOfTheSizeChange) {
  CWnd host;
  ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100), nullptr, 0));
  CButton grid, refresh, bottom, centre;
  ASSERT_TRUE(grid.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 190, 70), &host, 1));
  ASSERT_TRUE(refresh.Create("刷新", WS_CHILD | WS_VISIBLE, CRect(150, 75, 190, 95), &host, 2));
  ASSERT_TRUE(bottom.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 75, 60, 95), &host, 3));
  ASSERT_TRUE(centre.Create("", WS_CHILD | WS_VISIBLE, CRect(80, 75, 120, 95), &host, 4));
  CXTPResize resize(&host);
  // Anchors are set while the host is still 200 by 100, the size from which the later change is
  // measured.
  EXPECT_TRUE(resize.SetResize(1, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_BOTTOMRIGHT));
  EXPECT_TRUE(resize.SetResize(2, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT));
  EXPECT_TRUE(resize.SetResize(3, XTP_ANCHOR_BOTTOMLEFT, XTP_ANCHOR_BOTTOMLEFT));
  EXPECT_TRUE(resize.SetResize(4, XTP_ANCHOR_BOTTOMCENTER, XTP_ANCHOR_BOTTOMCENTER));
  // No child has id 99, so there is nothing to anchor and the call reports failure.
  EXPECT_FALSE(resize.SetResize(99, XTP_ANCHOR_TOPLEFT, XTP_ANCHOR_TOPLEFT));
  // The host grows by 100 across and 50 down; Reposition then applies each anchor's fraction of
  // that.
  host.SetWindowPos(nullptr, 0, 0, 300, 150, SWP_NOZORDER | SWP_NOMOVE);
  resize.Reposition();
  auto rectOf = [&](CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    // Window rectangles are in screen coordinates and must be turned into the host's to compare
    // with those given at creation.
    host.ScreenToClient(&r);
    return r;
  };
  // The top-left corner stays and the bottom-right one takes the whole change: 190 + 100 = 290 and
  // 70 + 50 = 120, so the child stretches.
  EXPECT_EQ(rectOf(grid), CRect(10, 10, 290, 120));
  EXPECT_EQ(rectOf(refresh), CRect(250, 125, 290, 145));
  EXPECT_EQ(rectOf(bottom), CRect(10, 125, 60, 145));
  // A centre anchor takes half the change across and all of it down: 80 + 50 = 130 and 75 + 50 =
  // 125, with the size unchanged.
  EXPECT_EQ(rectOf(centre), CRect(130, 125, 170, 145));
  host.DestroyWindow();
}

}  // namespace
