// The bottom tab area: which form and tick list a market gets on which page, the layout
// of the tick, expanded and cost tabs, the double click that lays the ticks over the
// form, a new instrument, and every tab visited then the area freed.
#include <string>
#include <vector>

#include "../panel_fixture.h"
#include "CutRBottom.h"
#include "DrawRFuturesForm.h"
#include "DrawRGoldForm.h"
#include "DrawRHKTable.h"
#include "CutRUserDefine.h"
#include "CutStockTrend.h"
#include "DrawRTable.h"
#include "../../../panels/bottom/TrendHistory.h"
#include "DrawRIndexForm.h"
#include "DrawRStockForm.h"
#include "DrawRStockTick.h"
#include "DrawRStockTitle.h"
#include "DrawTechKLine.h"

namespace {

// A test view that keeps what the area tells the host.
class HostView : public CTestView {
 public:
  long SendMsg(UINT msg, LPARAM lParam) override {
    m_msgs.push_back({msg, lParam != 0});
    return 0;
  }
  void ShowMaiMai(int show, CRect) override { m_nMaiMai = show; }
  int IsSplitterView() override { return m_bSplitter; }
  int IsRightFloating() override { return 0; }

  struct Msg {
    UINT id;
    bool record;
  };
  std::vector<Msg> m_msgs;
  int m_nMaiMai = -1;
  int m_bSplitter = 0;
};

class BottomArea : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    ASSERT_TRUE(host_.CreateHeadless(CRect(0, 0, 300, 600)));
    host_.SetMainWnd(&frame_);
  }
  void TearDown() override {
    delete area_;
    area_ = nullptr;
    host_.RemoveAllObj();
    host_.SetMainWnd(nullptr);
    PanelFixture::TearDown();
  }
  CCutRBottom* Open(const StockUserInfo& stock, int kind, const CRect& rect = CRect(0, 0, 280, 560)) {
    delete area_;
    area_ = new CCutRBottom(CRect(0, 0, 0, 0), &stock, &host_);
    area_->SetPageType(kind);
    area_->MoveTo(rect, &host_);
    return area_;
  }

  HostView host_;
  CCutRBottom* area_ = nullptr;
};

TEST_F(BottomArea, EachMarketGetsItsFormAndTickList) {
  struct Case {
    short market;
    const char* code;
    int kind;
    int splitter;
    const char* form;  // run-time kind of the current form, "" for none
    long traceKind;    // -2 for no tick list
    char filter;
  } cases[] = {
      {0x1101, "600000", 3, 0, "stock", CDrawRStockTick::kLayoutNone, CDrawRStockTick::kHideKind3},
      {0x1201, "000001", 3, 0, "stock", CDrawRStockTick::kLayoutSZ, CDrawRStockTick::kShowAll},
      {0x1100, "1A0001", 3, 0, "index", CDrawRStockTick::kLayoutNone, CDrawRStockTick::kHideKind3},
      {0x1103, "010001", 3, 0, "bond", CDrawRStockTick::kLayoutNone, CDrawRStockTick::kHideKind3},
      {0x1104, "500001", 3, 0, "fund", CDrawRStockTick::kLayoutNone, CDrawRStockTick::kHideKind3},
      {0x1101, "600000", 18, 0, "stock", CDrawRStockTick::kLayoutSZ, CDrawRStockTick::kHideKind3},
      {(short)0x8100, "USDJPY", 3, 0, "forex", CDrawRStockTick::kLayoutForeign, CDrawRStockTick::kShowAll},
      {0x4101, "IF0001", 3, 0, "futures", CDrawRStockTick::kLayoutFutures, CDrawRStockTick::kShowAll},
      {0x5100, "CL0001", 3, 0, "futures", CDrawRStockTick::kLayoutFuturesIndex, CDrawRStockTick::kShowAll},
      {0x2101, "00001", 3, 0, "hk", CDrawRStockTick::kLayoutNone, CDrawRStockTick::kShowAll},
      // In a split view the stock form and tick list wait for their own tabs.
      {0x1101, "600000", 3, 1, "", -2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.code) + " kind " + std::to_string(c.kind));
    host_.m_bSplitter = c.splitter;
    const StockUserInfo stock = Listed(c.market, c.code);
    CCutRBottom* area = Open(stock, c.kind);
    // Kind 18 selects no tab of its own: the host does.
    if (c.kind == 18) {
      EXPECT_EQ(area->GetTabType(), -1);
      area->ChangeTabType(40001);
    }
    EXPECT_EQ(area->GetTabType(), 40001);
    auto* form = dynamic_cast<CDrawRStockForm*>(area->GetCurForm());
    std::string got = area->GetCurForm() == nullptr ? "" : "?";
    if (dynamic_cast<CDrawRIndexForm*>(area->GetCurForm()) != nullptr) got = "index";
    if (form != nullptr) got = form->GetMode() == 2 ? "bond" : form->GetMode() == 3 ? "fund" : "stock";
    if (dynamic_cast<CDrawRHKForm*>(area->GetCurForm()) != nullptr) got = "hk";
    if (dynamic_cast<CDrawRForeignForm*>(area->GetCurForm()) != nullptr) got = "forex";
    if (dynamic_cast<CDrawRFuturesForm*>(area->GetCurForm()) != nullptr) got = "futures";
    if (dynamic_cast<CDrawRGoldForm*>(area->GetCurForm()) != nullptr) got = "gold";
    EXPECT_EQ(got, c.form);
    CDrawRStockTick* trace = area->GetCurTrace();
    EXPECT_EQ(trace != nullptr ? trace->GetKind() : -2, c.traceKind);
    if (trace != nullptr) { EXPECT_EQ(trace->GetFilter(), c.filter); }
  }
  host_.m_bSplitter = 0;
  // A K-line page starts on the small trend chart; the chart exists once laid out.
  CCutRBottom* kline = Open(Listed(0x1101, "600000"), 4);
  EXPECT_EQ(kline->GetTabType(), 40003);
  ASSERT_NE(kline->GetStockTrendObj(), nullptr);
  EXPECT_EQ(kline->GetStockTrendObj()->GetStyle(), 0x4004000u);
}

TEST_F(BottomArea, TickTabLayoutExpandedByADoubleClickAndTheCostPanel) {
  const CRect rect(0, 0, 280, 560);
  CCutRBottom* area = Open(Listed(0x1101, "600000"), 3, rect);
  CDrawRStockTitle* title = area->GetTitleObj();
  auto* form = dynamic_cast<CDrawRStockForm*>(area->GetCurForm());
  CDrawRStockTick* ticks = area->GetCurTrace();
  ASSERT_TRUE(title != nullptr && form != nullptr && ticks != nullptr);
  // Title at the top, the form under it, the ticks below the form down to 4 pixels short.
  EXPECT_EQ(title->GetRect().top, 0);
  EXPECT_GT(title->GetRect().Height(), 0);
  EXPECT_EQ(form->GetRect().top, title->GetRect().bottom);
  EXPECT_GT(form->GetRect().Height(), 100);
  EXPECT_EQ(ticks->GetRect().top, form->GetRect().bottom);
  EXPECT_LE(ticks->GetRect().bottom, rect.bottom - 4);
  EXPECT_TRUE(form->IsShow() && ticks->IsShow() && title->IsShow());
  bool toldTickTab = false;
  for (const auto& m : host_.m_msgs) toldTickTab |= m.id == CCutRBottom::kTickTabMessage;
  EXPECT_TRUE(toldTickTab) << "the host learns where the tick tab lies";

  // A double click on the ticks lays them over the form; a second one brings it back.
  const CPoint inTicks = ticks->GetRect().CenterPoint();
  EXPECT_EQ(area->MouseDBDown(0, inTicks, nullptr), 0);
  EXPECT_TRUE(area->IsExpanded(40001));
  EXPECT_EQ(ticks->GetRect().top, title->GetRect().bottom + 1);
  EXPECT_FALSE(form->IsShow());
  area->MouseDBDown(0, ticks->GetRect().CenterPoint(), nullptr);
  EXPECT_FALSE(area->IsExpanded(40001));
  EXPECT_TRUE(form->IsShow());
  EXPECT_EQ(ticks->GetRect().top, form->GetRect().bottom);
  // Under the view's history style the tab is always expanded and the toggle does nothing.
  host_.AddViewStyle(0x800000, 0);
  EXPECT_TRUE(area->IsExpanded(40001));
  area->MouseDBDown(0, ticks->GetRect().CenterPoint(), nullptr);
  EXPECT_EQ(area->GetExpandTabs() & 1, 0);
  host_.RemoveViewStyle(0x800000, 0);

  // The tick list alone.
  area->ChangeTabType(40010);
  EXPECT_EQ(ticks->GetRect().top, title->GetRect().bottom + 1);
  EXPECT_FALSE(form->IsShow());

  // The cost distribution takes the whole area, the title hidden; it is the tab's chart.
  area->ChangeTabType(40008);
  CCutRUserDefine* cost = area->GetRDefine();
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->GetRect(), CRect(rect.left, rect.top, rect.right, rect.bottom - 1 - 3));
  EXPECT_FALSE(title->IsShow());
  EXPECT_EQ(area->GetChart(40008), cost->GetFigure());
  EXPECT_EQ(area->GetChart(0), cost);
  EXPECT_EQ(cost->GetFigure()->GetID(), 40008u);
  EXPECT_EQ(area->GetStock(), cost->GetStock()) << "the active chart answers the stock";
}

TEST_F(BottomArea, NoTabNoLayoutAndTheSameTabAsksNothingAgain) {
  CCutRBottom area(CRect(0, 0, 0, 0), nullptr, &host_);
  EXPECT_EQ(area.ReSize(CRect(0, 0, 200, 400), &host_, 0), 0);
  EXPECT_EQ(area.GetTitleObj(), nullptr);
  const StockUserInfo stock = Listed(0x1101, "600000");
  CCutRBottom* open = Open(stock, 3);
  const size_t msgs = host_.m_msgs.size();
  EXPECT_EQ(open->ChangeTabType(40001), 0);
  EXPECT_EQ(host_.m_msgs.size(), msgs) << "nothing told, nothing laid out";
  // The same record changes nothing; another instrument re-binds the tables.
  EXPECT_EQ(open->SetStockInfo(&stock), 0);
  EXPECT_EQ(host_.m_msgs.size(), msgs);
  const StockUserInfo other = Listed(0x1101, "600001");
  open->SetStockInfo(&other);
  EXPECT_EQ(std::string(open->GetCurTrace()->GetStock()->m_stockCode.m_code, 6), "600001");
  EXPECT_GT(host_.m_msgs.size(), msgs);
}

TEST_F(BottomArea, EveryTabVisitedThenTheAreaAndTheViewFreed) {
  CCutRBottom* area = Open(Listed(0x1101, "600000"), 3);
  for (int tab = 40000; tab <= 40040; ++tab) {
    area->ChangeTabType(tab);
    area->MouseWheel(0, 120, CPoint(10, 300));
    area->OnKey(VK_UP, 1, 0);
    area->MouseDBDown(0, CPoint(10, 300), nullptr);
    area->GetChart(tab);
    area->GetDynNewsData();
  }
  // Whatever the area made is in the view's list; freeing the area takes it all out.
  EXPECT_GT(host_.GetObj()->GetCount(), 4);
  CArray<CKqDrawObj*, CKqDrawObj*> owned;
  area->GetOwnedObjects(owned);
  EXPECT_GE(owned.GetSize(), 6);
  delete area_;
  area_ = nullptr;
  EXPECT_EQ(host_.GetObj()->GetCount(), 0);
}

}  // namespace

// The panel reads the day a trend page shows only while that page shows a past day.
TEST(TrendHistoryDay, OnlyATrendPageInHistoryModeTellsItsDay) {
  CCutStockTrend page;
  page.GetHisHead()->m_head.m_lDate = 20251205;
  EXPECT_EQ(kr::chart::TrendHistoryDate(&page), 0u) << "today's page";
  page.AddStyle(CCutStockTrend::kHistoryDay);
  EXPECT_EQ(kr::chart::TrendHistoryDate(&page), 20251205u);
  EXPECT_EQ(CDrawRTable::s_pfnTrendHistoryDate(&page), 20251205);
  page.GetHisHead()->m_head.m_lDate = -2;  // a day not resolved yet
  EXPECT_EQ(kr::chart::TrendHistoryDate(&page), 0u);
  CKqDrawObj other(CRect(0, 0, 10, 10));
  EXPECT_EQ(kr::chart::TrendHistoryDate(&other), 0u) << "no trend page";
}
