// The panel manager: the panel a page kind shows, switching kinds and tabs on a split
// view, the stock tests, and what a view leaves to the manager when it is freed.
#include "../panel_fixture.h"
#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "CutRMajorIndex.h"

namespace {

class SplitView : public CTestView {
 public:
  void ShowRightTab(int show) override { m_nRightTab = show; }
  int m_nRightTab = -1;
};

class Manager : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    ASSERT_TRUE(split_.CreateHeadless(CRect(0, 0, 300, 600)));
    split_.SetMainWnd(&frame_);
  }
  void TearDown() override {
    split_.RemoveAllObj();
    split_.SetMainWnd(nullptr);
    PanelFixture::TearDown();
  }
  SplitView split_;
};

TEST_F(Manager, PageKindChoosesThePanel) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  const StockUserInfo index = Listed(0x1100, "1A0001");
  struct Case {
    int kind;
    const StockUserInfo* stock;
    int storedKind;
    const char* panel;
  } cases[] = {
      {3, &stock, 3, "bottom"},  {4, &stock, 4, "bottom"}, {5, &stock, 3, "bottom"},  // not an index
      {5, &index, 5, "tech"},    {6, &index, 6, "trend"},  {7, &index, 7, "breadth"},
      {9, &index, 9, "breadth"}, {8, &index, 8, "none"},   {19, &stock, 19, "bottom"},
  };
  for (const Case& c : cases) {
    CCutRMainManager m((CKqView::CutAtTimePageType)c.kind, c.stock, &split_);
    EXPECT_EQ(m.GetType(), c.storedKind) << c.kind;
    CCutBase* cur = m.GetCurChart();
    const char* got = cur == nullptr                                  ? "none"
                      : cur == m.GetRightChart()                      ? "bottom"
                      : cur == (CCutBase*)m.GetIndexTech()            ? "tech"
                      : cur == (CCutBase*)m.GetIndexADLBBI()          ? "breadth"
                      : cur == (CCutBase*)m.GetIndexTrend()           ? "trend"
                                                                      : "?";
    EXPECT_STREQ(got, c.panel) << c.kind;
    EXPECT_NE(m.GetRightChart(), nullptr) << "the bottom area always exists";
  }
}

TEST_F(Manager, SetTypeAndChangeTabTypeOnASplitView) {
  const StockUserInfo index = Listed(0x1100, "1A0001");
  CCutRMainManager m(CKqView::PageIndexKLine, &index, &split_);
  m.MoveTo(CRect(0, 0, 280, 560), &split_);
  split_.AddObject(&m);
  ASSERT_EQ(m.GetCurChart(), (CCutBase*)m.GetIndexTech());
  split_.AddViewStyle(2, 0);
  EXPECT_EQ(m.SetType(5), 0);
  EXPECT_EQ(m.GetCurChart(), (CCutBase*)m.GetIndexTrend()) << "a split view shows the trend panel";
  EXPECT_EQ(split_.m_nRightTab, 0);
  EXPECT_GT(split_.GetObj()->GetCount(), 0) << "its parts went into the view";
  EXPECT_EQ(m.GetIndexTrend()->GetRect(), CRect(0, 0, 280, 560));
  // A kind outside the lists empties the view's list and keeps the current panel.
  CCutBase* before = m.GetCurChart();
  EXPECT_EQ(m.SetType(8), 0);
  EXPECT_EQ(split_.GetObj()->GetCount(), 0);
  EXPECT_EQ(m.GetCurChart(), before);
  EXPECT_EQ(m.GetType(), 8);
  // A tab the bottom area does not know leaves no panel on a split view.
  EXPECT_EQ(m.ChangeTabType(40009), 0);
  EXPECT_EQ(m.GetCurChart(), nullptr);
  EXPECT_EQ(m.GetMenuID(0, CPoint()), (UINT)-1);
  EXPECT_EQ(m.GetStock(), nullptr);
  // A bottom tab brings the bottom area back.
  m.ChangeTabType(40001);
  EXPECT_EQ(m.GetCurChart(), (CCutBase*)m.GetRightChart());
  EXPECT_EQ(m.GetRightChart()->GetTabType(), 40001);
  split_.RemoveAllObj();
}

TEST_F(Manager, StockAndMarketTests) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  const StockUserInfo other = Listed(0x1101, "600001");
  CCutRMainManager m(CKqView::PageTrend, &stock, &split_);
  EXPECT_EQ(m.IsInStock(&stock), 0);
  EXPECT_NE(m.IsInStock(&other), 0);
  EXPECT_EQ(m.IsInStock(nullptr), 0);
  EXPECT_EQ(m.IsShowRightTab(), 1);
  // The first market type of a group answers 0, then the kinds compare.
  EXPECT_EQ(m.IsWhatType(3, 0x1101), 0);
  EXPECT_EQ(m.IsWhatType(3, 0x1201), 1);
  EXPECT_EQ(m.IsWhatType(4, 0x1101), 0);
  EXPECT_EQ(m.IsWhatType(3, (short)0x8100), 0);
  EXPECT_EQ(m.IsWhatType(3, 0), 1);
}

TEST_F(Manager, AViewFreesTheManagerAndLeavesItsTablesToIt) {
  const StockUserInfo stock = Listed(0x1101, "600000");
  ASSERT_EQ(view_.AddAtTimeObj(&stock, CKqView::PageTrend), 1);
  auto* m = dynamic_cast<CCutRMainManager*>(view_.GetAtTimeObj());
  ASSERT_NE(m, nullptr);
  m->MoveTo(CRect(0, 0, 280, 560), &view_);
  m->ChangeTabType(40003);
  m->ChangeTabType(40008);
  CArray<CKqDrawObj*, CKqDrawObj*> owned;
  m->GetOwnedObjects(owned);
  EXPECT_GE(owned.GetSize(), 6);
  // The view's own release destroys the manager once; the manager frees its panels'
  // tables and charts once each, after taking them out of the view.
  view_.RemovePageObj(0);
  EXPECT_EQ(view_.GetAtTimeObj(), nullptr);
  EXPECT_EQ(view_.GetObj()->GetCount(), 0);
}

}  // namespace
