// The right-hand pane of a chart page in the real client on the local quote simulator, as a
// trader reaches it: 600000's row of the start page opened with Enter, its trend page's right
// bar showing the panel beside the chart under its tab strip, the placing tab listing the
// simulator's ex-rights records, Page Down and Up carrying the pane along, "+" and "-"
// walking the tabs, and F5's K-line page drawing the simulator's day bars beside the pane
// with 笔 价 势 指 配 财 值 成; the right bar's width kept per market class, as the trader
// drags it, across a stock and a Hong Kong stock and into the next page frame. The pictures
// are kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <directui/UIlib.h>
#include <evalcore/expression.h>

#include "AnalisysObjData.h"
#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "CutRUserDefine.h"
#include "DrawTechKLine.h"
#include "FinanceData.h"
#include "Graphics.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "DrawRStockForm.h"
#include "DrawRTable.h"
#include "KqFilePath.h"
#include "WidgetryMessages.h"
#include "PublicData.h"
#include "StockManager.h"
#include "bars/right/DlgToolBarRight.h"
#include "client_sim_fixture.h"
#include "client_sim_road.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "pages/right/DefRightBase.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"
#include "tables/quote/KqGridTable.h"
#include "CommDataManager.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

qsim::Settings ThreeYears() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.years = 3;
  return s;
}

class RightPaneRoad : public clientsim::RoadFixture {
 protected:
  explicit RightPaneRoad(const qsim::Settings& settings = ThreeYears()) : RoadFixture(settings) {}

  // The start page logged in, the row of 600000 opened with Enter: the stock's page frame.
  CKqChildFrame* StockPage() {
    StartPage();
    return OpenRow("600000");
  }
  void StartPage() {
    manager()->OnFileNew();
    EXPECT_TRUE(PumpUntil([&] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }, 30000));
    // The chart settings and formulas as the start-up leaves them, loaded after it: made
    // before it, their formula store would lack the start-up's entries, the formula engine
    // would stay unbound and a K-line page would keep its bars without drawing any.
    clientsim::LoadChartSettings();
    // The skins the build packed beside the programs, for the chart pages' inner tool bar.
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
    DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");
    EXPECT_EQ(GetJwDataSource(), GetZetPublicData()->GetDataSource()) << "the start-up bound the formula engine";
  }
  // The key as the page takes it: to the page view, as the trader types it on the chart.
  static void PressOnPage(CKqChildFrame* frame, UINT vk) {
    CViewCutPage* page = frame->GetActiveCutPageView();
    ASSERT_NE(page, nullptr);
    page->SendMessage(WM_KEYDOWN, vk, 1);
    page->SendMessage(WM_KEYUP, vk, 1);
    kr::test::PumpPending();
  }
  static std::string Current(CTabRight* tabs) {
    ZetTCItem* item = tabs->GetItem(tabs->GetCurSel());
    return item ? std::string(item->caption) : std::string();
  }
  static std::string Captions(CTabRight* tabs) {
    std::string out;
    for (int i = 0; i < tabs->GetItemCount(); ++i) out += (i ? " " : "") + std::string(tabs->GetItem(i)->caption);
    return out;
  }
  qsim::Market mirror{ThreeYears(), qsim::testing::kTestDay};

  static CDlgToolBarRight* RightBar(CKqChildFrame* frame) {
    CControlBar* bar = nullptr;
    return frame && frame->GetBarMap().Lookup(0x1000, bar) ? dynamic_cast<CDlgToolBarRight*>(bar) : nullptr;
  }
};

// The K-line page's small trend under its form: Page Down asks for the next stock's minutes
// together with the page's bars, so the small chart is drawn again, not left empty.
TEST_F(RightPaneRoad, TheKLinePanesSmallTrendFollowsPageDown) {
  sim.server().PostTicks(30 * 60);
  CKqChildFrame* page = StockPage();
  ASSERT_NE(page, nullptr);
  PressOnPage(page, VK_F5);
  CDlgToolBarRight* bar = RightBar(page);
  ASSERT_NE(bar, nullptr);
  ASSERT_NE(bar->m_pView, nullptr);
  auto trend = [&]() -> CCutStockTrend* {
    auto* manager = dynamic_cast<CCutRMainManager*>(bar->m_pView->GetAtTimeObj());
    CCutRBottom* bottom = manager ? manager->GetRightChart() : nullptr;
    return bottom ? bottom->GetStockTrendObj() : nullptr;
  };
  auto drawnFor = [&](const std::string& code) {
    CCutStockTrend* t = trend();
    return t && t->GetStock() && std::string(t->GetStock()->m_stockCode.m_code, 6) == code && t->GetValid() > 0;
  };
  ASSERT_TRUE(PumpUntil([&] { return drawnFor("600000"); }, 20000)) << sim.Dump();
  PressOnPage(page, VK_NEXT);
  StockUserInfo* next = page->GetActiveCutPageView()->GetCurStock(nullptr);
  ASSERT_NE(next, nullptr);
  const std::string code(next->m_stockCode.m_code, 6);
  ASSERT_NE(code, "600000");
  EXPECT_TRUE(PumpUntil([&] { return drawnFor(code); }, 20000)) << "the small trend of " << code << " stays empty";
}

TEST_F(RightPaneRoad, TheTrendPageShowsThePanelBesideItsChart) {
  sim.server().PostTicks(30 * 60);
  CKqChildFrame* page = StockPage();
  ASSERT_NE(page, nullptr);
  kr::test::PumpPending();
  CDlgToolBarRight* bar = RightBar(page);
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsBarShown());
  CViewRight* view = bar->m_pView;
  ASSERT_NE(view, nullptr);
  auto* manager = dynamic_cast<CCutRMainManager*>(view->GetAtTimeObj());
  ASSERT_NE(manager, nullptr) << "the page made the panel beside it";
  ASSERT_NE(manager->GetStock(), nullptr);
  EXPECT_EQ(std::string(manager->GetStock()->m_stockCode.m_code, 6), "600000");
  CTabRight* tabs = view->GetRightTab();
  ASSERT_NE(tabs, nullptr);
  EXPECT_EQ(Captions(tabs), "笔 价 指 配 财 值") << "the trend page's set for a Shanghai stock";
  EXPECT_TRUE(tabs->IsWindowVisible());
  // The form shows the simulator's last price once the page's answer came.
  CDrawRStockForm* form = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    form = manager->GetRightChart() ? dynamic_cast<CDrawRStockForm*>(manager->GetRightChart()->GetCurForm()) : nullptr;
    CString last;
    if (form) form->GetCellText(CPoint(0, 11), last);
    return form && last.FindOneOf("0123456789") >= 0;
  }, 20000)) << sim.Dump();
  Capture("right_pane_trend.png");

  // "+" walks the tabs from 笔 to 配; its panel lists the simulator's ex-rights of 600000.
  const StockUserInfo* stock = manager->GetStock();
  const std::vector<qsim::ExRight> events =
      mirror.ExRightsToDate((size_t)mirror.Find((uint16_t)stock->m_stockCode.m_marketType, "600000"));
  ASSERT_FALSE(events.empty());
  ASSERT_TRUE(PumpUntil([&] {
    CChuQuanArray* held = CStockManager::GetChuQuanAyData(&stock->m_stockCode);
    return held && held->GetSize() == (INT_PTR)events.size();
  }, 20000));
  EXPECT_EQ(Current(tabs), "笔");
  for (const char* next : {"价", "指", "配"}) {
    PressOnPage(page, VK_ADD);
    EXPECT_EQ(Current(tabs), next);
  }
  EXPECT_EQ(view->GetRightTabId(), 40032);
  auto* placing = dynamic_cast<CDefRightPlacing*>(view->GetPanel(40032));
  ASSERT_NE(placing, nullptr) << "the placing panel is made on its first choice";
  EXPECT_TRUE(placing->IsWindowVisible());
  CRect place;
  placing->GetWindowRect(&place);
  EXPECT_GT(place.Height(), 100) << "the panel takes the manager's place";
  CKqGridTable* grid = placing->GetGrid();
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetRowCount() - grid->m_nFixedRows, (int)events.size());
  const int col = std::max(0, grid->FindColumnIndex(11090));
  for (size_t k = 0; k < events.size(); ++k) {
    const std::string row = (LPCSTR)grid->GetItemText(grid->m_nFixedRows + (int)k, col);
    char date[16];
    std::snprintf(date, sizeof date, "%02d/%02d/%02d", events[k].date / 10000 % 100, events[k].date / 100 % 100,
                  events[k].date % 100);
    EXPECT_EQ(row.rfind(date, 0), 0u) << row;
    EXPECT_EQ(row.find("10派") != std::string::npos, events[k].cash != 0) << row;
    EXPECT_EQ(row.find("10送") != std::string::npos, events[k].bonus != 0) << row;
  }
  Capture("right_pane_placing.png");

  // Page Down puts the next stock into the page: the panel and its placings follow it.
  PressOnPage(page, VK_NEXT);
  StockUserInfo* next = page->GetActiveCutPageView()->GetCurStock(nullptr);
  ASSERT_NE(next, nullptr);
  ASSERT_NE(std::string(next->m_stockCode.m_code, 6), "600000");
  EXPECT_EQ(std::string(manager->GetStock()->m_stockCode.m_code, 6), std::string(next->m_stockCode.m_code, 6));
  CChuQuanArray nextEvents;
  CStockManager::GetChuQuanData(&next->m_stockCode, nextEvents);
  EXPECT_EQ(grid->GetRowCount() - grid->m_nFixedRows, (int)nextEvents.GetSize());
  PressOnPage(page, VK_PRIOR);
  ASSERT_EQ(std::string(manager->GetStock()->m_stockCode.m_code, 6), "600000");
  EXPECT_EQ(grid->GetRowCount() - grid->m_nFixedRows, (int)events.size());

  // Past the last tab "+" comes back to the first, "-" before the first to the last.
  PressOnPage(page, VK_ADD);
  PressOnPage(page, VK_ADD);
  EXPECT_EQ(Current(tabs), "值");
  EXPECT_FALSE(placing->IsWindowVisible()) << "another tab hides the panel";
  PressOnPage(page, VK_ADD);
  EXPECT_EQ(Current(tabs), "笔");
  PressOnPage(page, VK_SUBTRACT);
  EXPECT_EQ(Current(tabs), "值");

  // F5 turns the page to its K-line, which draws the simulator's day bars of 600000; the
  // pane's set grows by 势 and 成, its form keeps the stock's quote and 财 lists the stock's
  // finance figures.
  PressOnPage(page, VK_F5);
  ASSERT_TRUE(PumpUntil([&] { return Captions(tabs) == "笔 价 势 指 配 财 值 成"; }, 10000)) << Captions(tabs);
  CViewCutPage* chart = page->GetActiveCutPageView();
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(PageType(chart), 105);
  auto* kline = dynamic_cast<CCutTechAnalysis*>(chart->GetDispObj());
  ASSERT_NE(kline, nullptr) << "F5 made the K-line page";
  EXPECT_TRUE(chart->IsInnerToolBarShown()) << "the K-line page's tool bar along its top";
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 0; }, 20000))
      << sim.Dump();
  const std::vector<qsim::Bar> days = mirror.DayBars((size_t)mirror.Find((uint16_t)stock->m_stockCode.m_marketType, "600000"));
  ASSERT_FALSE(days.empty());
  const AnalisysObjData* bars = kline->GetMainData();
  // The history up to the simulator's last day, then today's bar from the quote.
  const int n = bars->GetDayCount();
  ASSERT_GE(n, 2);
  EXPECT_EQ(bars->GetDay()[n - 2].m_lDate, days.back().date);
  EXPECT_EQ(bars->GetDay()[n - 1].m_lDate, (uint32_t)qsim::testing::kTestDay);
  EXPECT_EQ(std::string(manager->GetStock()->m_stockCode.m_code, 6), "600000") << "the pane stays with the stock";
  ASSERT_TRUE(PumpUntil([&] {
    auto* shown = manager->GetRightChart() ? dynamic_cast<CDrawRStockForm*>(manager->GetRightChart()->GetCurForm()) : nullptr;
    CString last;
    if (shown) shown->GetCellText(CPoint(0, 11), last);
    return last.FindOneOf("0123456789") >= 0;
  }, 20000)) << "the K-line page's form has the quote; " << sim.Dump();
  chart->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  {
    // The candles in the settings' up and down colours over the upper half of the chart.
    CRect area;
    chart->GetClientRect(&area);
    area.bottom = area.top + area.Height() / 2;
    const COLORREF up = GetZetPublicData()->GetColorEntry(41)->GetColor();
    const COLORREF down = GetZetPublicData()->GetColorEntry(42)->GetColor();
    int candles = 0;
    CClientDC dc(chart);
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) {
        const COLORREF c = dc.GetPixel(x, y);
        candles += c == up || c == down;
      }
    EXPECT_GT(candles, 500) << "the day bars are drawn";
  }
  const int finance = tabs->FindTabById(40030);
  ASSERT_NE(finance, -1);
  CoolTabNotify click{CZetCoolTab::kNotifySelect, tabs};
  tabs->SetCurSel(finance);
  view->SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)finance, (LPARAM)&click);
  kr::test::PumpPending();
  auto* figures = dynamic_cast<CDefFinance*>(view->GetPanel(40030));
  ASSERT_NE(figures, nullptr);
  EXPECT_TRUE(figures->IsWindowVisible());
  ASSERT_NE(figures->GetGrid(), nullptr);
  EXPECT_GT(figures->GetGrid()->GetRowCount(), 10);
  Capture("right_pane_kline_finance.png");
  // On to 值 and 成, the last one, then round to 笔.
  for (const char* next : {"值", "成", "笔"}) {
    PressOnPage(page, VK_ADD);
    EXPECT_EQ(Current(tabs), next);
    if (std::string(next) != "值") continue;
    // The value tab asks again for the form's quote.
    auto* shown = dynamic_cast<CDrawRStockForm*>(manager->GetRightChart()->GetCurForm());
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(PumpUntil([&] {
      CString last;
      shown->GetCellText(CPoint(0, 11), last);
      return last.FindOneOf("0123456789") >= 0;
    }, 20000)) << sim.Dump();
    Capture("right_pane_kline_values.png");
  }
  EXPECT_FALSE(figures->IsWindowVisible());
}

// With the simulator's Hong Kong market beside the A shares, on a server kind of its own.
qsim::Settings ThreeYearsAndOtherMarkets() {
  qsim::Settings s = ThreeYears();
  s.otherMarkets = true;
  return s;
}

class RightBarAcrossMarkets : public RightPaneRoad {
 protected:
  RightBarAcrossMarkets() : RightPaneRoad(ThreeYearsAndOtherMarkets()) {}
  void TearDown() override {
    if (CCommDataManager* m = GetCommDataManager()) {
      m->SetForceAllAuto(0, -1, 1);
      m->DisConnect(-1, nullptr);
    }
    RightPaneRoad::TearDown();
  }
  static int Width(CControlBar* bar) {
    CRect rc;
    bar->GetWindowRect(&rc);
    return rc.Width();
  }
  // The trader drags the bar's edge by dx pixels (a right bar widens to the left).
  static void DragEdge(CControlBar* bar, int dx) {
    const CPoint press(2, 30);
    bar->PostMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(press.x + dx, press.y));
    bar->PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(press.x + dx, press.y));
    bar->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(press.x, press.y));
    kr::test::PumpPending();
  }
  // The stock opened as the finder or a link opens one: its trend page in the page frame.
  static CKqChildFrame* ShowStock(StockUserInfo* stock) {
    auto* frame = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(stock, nullptr, nullptr, 0));
    kr::test::PumpPending();
    return frame;
  }
  // Each connection's load ends by bringing the report page up: the page is brought forward
  // as the trader would and taken at once.
  void CapturePage(CKqChildFrame* frame, const char* name) {
    frame->MDIActivate();
    main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    clientsim::CaptureAsIs(main->m_hWnd, name);
  }
  // The panel's form shows a price of the simulator's quote.
  static bool PanelShowsPrices(CDlgToolBarRight* bar) {
    auto* manager = bar && bar->m_pView ? dynamic_cast<CCutRMainManager*>(bar->m_pView->GetAtTimeObj()) : nullptr;
    CCutRBottom* area = manager ? manager->GetRightChart() : nullptr;
    auto* form = area ? dynamic_cast<CDrawRTable*>(area->GetCurForm()) : nullptr;
    if (!form) return false;
    for (long i = 0; i < (long)form->GetRowCount() * form->GetColCount(); ++i) {
      CString text;
      form->GetCellText(i, text);
      const int dot = text.Find('.');
      if (dot > 0 && dot + 1 < text.GetLength() && isdigit((unsigned char)text[dot + 1])) return true;
    }
    return false;
  }
  static std::string PanelCode(CDlgToolBarRight* bar) {
    auto* manager = bar && bar->m_pView ? dynamic_cast<CCutRMainManager*>(bar->m_pView->GetAtTimeObj()) : nullptr;
    StockUserInfo* s = manager ? manager->GetStock() : nullptr;
    return s ? std::string(s->m_stockCode.m_code, strnlen(s->m_stockCode.m_code, 6)) : std::string();
  }
};

TEST_F(RightBarAcrossMarkets, TheRightBarKeepsOneWidthPerMarketClassAsDraggedAndIntoTheNextPageFrame) {
  sim.server().PostTicks(30 * 60);
  ASSERT_NO_FATAL_FAILURE(StartPage());
  // The Hong Kong market's own connection, as the client makes it at its start, with every
  // connection's code table loaded: the report page each load brings forward comes before
  // the stock's page, not over it.
  ASSERT_NO_FATAL_FAILURE(clientsim::ConnectOtherKinds(sim.port(), [this] { return sim.Dump(); }));
  ASSERT_TRUE(clientsim::CodeTableIn(0x2100));
  ASSERT_TRUE(PumpUntil([&] {
    CKqGridTable* grid = (report = dynamic_cast<CViewReport*>(ActiveView())) != nullptr ? ReportGrid() : nullptr;
    return grid && grid->GetRowCount() > 10 && watcher.Quotes() > 0;
  }, 30000)) << sim.Dump();
  CKqChildFrame* home = GetActiveChildFrame();
  auto* hk = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo("00700", 0x2101, 1, 1));
  auto* a = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1));
  ASSERT_TRUE(hk && a);
  CKqChildFrame* page = ShowStock(a);
  ASSERT_NE(page, nullptr);
  ASSERT_NE(page, home);
  CDlgToolBarRight* bar = RightBar(page);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(bar->IsBarShown());
  ASSERT_TRUE(PumpUntil([&] { return PanelShowsPrices(bar); }, 20000)) << sim.Dump();
  EXPECT_EQ(Width(bar), 260) << "first start: the RightPane width";
  EXPECT_EQ(bar->m_wPageClass, 0x1000);
  DragEdge(bar, -140);
  EXPECT_EQ(Width(bar), 400);

  // The Hong Kong stock in the same page frame: class 0x2000 meets the width it finds, and
  // the trader narrows it for that class.
  ASSERT_EQ(ShowStock(hk), page);
  ASSERT_TRUE(PumpUntil([&] { return PanelCode(bar) == "00700" && PanelShowsPrices(bar); }, 20000)) << PanelCode(bar);
  EXPECT_EQ(bar->m_wPageClass, 0x2000);
  EXPECT_EQ(Width(bar), 400);
  DragEdge(bar, 80);
  EXPECT_EQ(Width(bar), 320);
  CapturePage(page, "right_bar_hong_kong.png");
  // Back to the A share: its widened width; then the Hong Kong stock's own again.
  ASSERT_EQ(ShowStock(a), page);
  ASSERT_TRUE(PumpUntil([&] { return PanelCode(bar) == "600000" && PanelShowsPrices(bar); }, 20000)) << PanelCode(bar);
  EXPECT_EQ(Width(bar), 400);
  CapturePage(page, "right_bar_a_share.png");
  ASSERT_EQ(ShowStock(hk), page);
  EXPECT_EQ(Width(bar), 320);

  // The page frame closes, its bar keeps the widths in the profile; the next page frame's
  // bar starts from them.
  page->MDIDestroy();
  kr::test::PumpPending();
  char stored[64] = {};
  ::GetPrivateProfileStringA(CDlgToolBarRight::kSizeSection, "8192", "", stored, sizeof stored, profile);
  EXPECT_EQ(std::string(stored).size(), 16u) << "8 bytes, two letters each";
  CKqChildFrame* next = ShowStock(hk);
  ASSERT_NE(next, nullptr);
  bar = RightBar(next);
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return PanelCode(bar) == "00700"; })) << PanelCode(bar);
  EXPECT_EQ(Width(bar), 320);
  ASSERT_EQ(ShowStock(a), next);
  ASSERT_TRUE(PumpUntil([&] { return PanelCode(bar) == "600000"; })) << PanelCode(bar);
  EXPECT_EQ(Width(bar), 400);
}

// 成 on the K-line page of 600001 as the trader chooses it: the chip distribution of the
// simulator's day bars is drawn in the panel level with the price pane beside it (not over
// a height it had before it was laid out), its summary carries the stock's float capital
// from the stock's finance record, and it stays level when the frame is made smaller.
TEST_F(RightPaneRoad, TheCostTabDrawsTheDistributionLevelWithThePrices) {
  sim.server().PostTicks(30 * 60);
  StartPage();
  // The layer colours from the chart settings StartPage loads, as the start-up takes them
  // from the settings it loaded.
  CGraphics::SetMoveCostParam();
  CKqChildFrame* page = OpenRow("600001");
  ASSERT_NE(page, nullptr);
  PressOnPage(page, VK_F5);
  CDlgToolBarRight* bar = RightBar(page);
  ASSERT_NE(bar, nullptr);
  CViewRight* view = bar->m_pView;
  ASSERT_NE(view, nullptr);
  CTabRight* tabs = view->GetRightTab();
  ASSERT_NE(tabs, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return Captions(tabs) == "笔 价 势 指 配 财 值 成"; }, 10000)) << Captions(tabs);
  CViewCutPage* chart = page->GetActiveCutPageView();
  auto* kline = chart != nullptr ? dynamic_cast<CCutTechAnalysis*>(chart->GetDispObj()) : nullptr;
  ASSERT_NE(kline, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 30; }, 20000))
      << sim.Dump();
  const AnalisysObjData* bars = kline->GetMainData();

  const int at = tabs->FindTabById(40008);
  ASSERT_NE(at, -1);
  CoolTabNotify click{CZetCoolTab::kNotifySelect, tabs};
  tabs->SetCurSel(at);
  view->SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)at, (LPARAM)&click);
  kr::test::PumpPending();
  auto* manager = dynamic_cast<CCutRMainManager*>(view->GetAtTimeObj());
  ASSERT_NE(manager, nullptr);
  CCutRUserDefine* panel = manager->GetRightChart()->GetRDefine();
  ASSERT_NE(panel, nullptr);
  CDrawTechKLine* cost = panel->GetFigure();
  ASSERT_NE(cost, nullptr);
  EXPECT_EQ(cost->GetAnalisysData(), bars) << "the distribution reads the page's bars";

  // The summary's capital is the stock's own, not the no-value mark.
  const auto* record = reinterpret_cast<const CKqFinanceData*>(CStockManager::GetFinaceData(&bars->m_ciCode, -1));
  ASSERT_NE(record, nullptr) << "the simulator's finance record of 600001";
  const double capital = record->CAPITAL(&bars->m_ciCode).m_dData;
  ASSERT_GT(capital, 0);
  EXPECT_DOUBLE_EQ(GetZetPublicData()->GetDataSource()->CAPITAL().m_dData, capital);

  // The layer colours of the scheme in force, and the chips they paint.
  CGraphics::MoveCostParamArray* params = CGraphics::GetMoveCostParamArray();
  ASSERT_EQ(params->m_ayParam.GetSize(), 11);
  auto isLayer = [&](COLORREF c) {
    for (INT_PTR l = 0; l < params->m_ayParam.GetSize(); ++l)
      if (params->m_ayParam[l]->m_lColor == c) return true;
    return false;
  };
  const COLORREF inverse = GetZetPublicData()->GetColorEntry(4)->GetInvertColor();
  auto look = [&](const char* capture) {
    SCOPED_TRACE(capture);
    Capture(capture);
    const CRect price = kline->GetTopFigure()->GetRect();
    const CRect figure = cost->GetRect();
    EXPECT_EQ(figure.top, price.top) << "level with the price pane";
    EXPECT_EQ(figure.bottom, price.bottom);
    const CGraphics::MoveCostConfig& config = CCutTechAnalysis::GetMoveCostConfig();
    ASSERT_TRUE(config.m_bValid);
    EXPECT_EQ(CGraphics::GetMoveCostDetail()->m_lDate, bars->GetDay()[bars->GetDayCount() - 1].m_lDate)
        << "at the last bar";
    EXPECT_GT(CGraphics::GetMoveCostDetail()->m_fProfit, 0.0f);
    EXPECT_LT(CGraphics::GetMoveCostDetail()->m_fProfit, 1.0f);
    CRect client;
    view->GetClientRect(&client);
    // The chips start at the panel's left edge; the legend boxes stand at its right.
    const int left = figure.left, right = figure.left + figure.Width() / 3;
    CClientDC dc(view);
    int chips = 0, top = INT_MAX, bottom = -1, summary = 0;
    for (int y = client.top; y < client.bottom; ++y)
      for (int x = left; x < right; ++x)
        if (isLayer(dc.GetPixel(x, y))) {
          ++chips;
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    for (int y = client.bottom - 80; y < client.bottom; ++y)
      for (int x = client.CenterPoint().x; x < client.right; ++x) summary += dc.GetPixel(x, y) == inverse;
    EXPECT_GT(chips, 500) << "the distribution is drawn";
    EXPECT_GE(top, price.top);
    EXPECT_LE(bottom, price.bottom) << "no chips below the lowest price of the pane";
    EXPECT_GE(bottom - top, price.Height() / 4) << "over a good part of the price range";
    EXPECT_GT(summary, 150) << "the summary lines (成本分布日期, 获利盘, 套牢盘, 流通盘)";
  };
  look("cost_panel_kline.png");

  // A smaller frame lays the panes out again: the chips follow the price pane's new height.
  CRect frame;
  main->GetWindowRect(&frame);
  main->MoveWindow(frame.left, frame.top, frame.Width(), frame.Height() - 150);
  kr::test::PumpPending();
  look("cost_panel_kline_smaller.png");
}

}  // namespace
