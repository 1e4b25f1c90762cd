// The K-line page: its rules as tables (pane heights, F8, zoom steps, the inverse rate,
// the default panes of a market), then a page over a headless view: the default panes, the
// archive round trip and a damaged archive, keys, overlays refused, the data box and the
// export file.
#include <gtest/gtest.h>

#include <kr/uiscript.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "../figures/walking_days.h"
#include "CutTechAnalysis.h"
#include "DragObjManager.h"
#include "DrawLine.h"
#include "DrawTechKLine.h"
#include "KqLinear.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "evalcore/expression.h"
#include "TestView.h"
#include "../figures/test_indicator.h"

namespace {

TEST(KLinePageRules, PaneHeights) {
  struct Case {
    int panes, height;
    std::vector<int> want;
  } cases[] = {
      {1, 600, {600}},
      {2, 600, {375, 225}},
      // Three panes: 5, 1.25 and the remaining 1.75 eighths, on height / 8.
      {3, 800, {500, 125, 175}},
      {3, 803, {500, 125, 178}},
      {4, 500, {200, 100, 100, 100}},
      {0, 500, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(klinepage::PaneHeights(c.panes, c.height), c.want) << c.panes << " panes";
}

TEST(KLinePageRules, F8StepsThePeriod) {
  const int from[] = {10, 5, 6, 9, 7, 8, 1, 4};
  const int to[] = {6, 6, 7, 1, 8, 9, 2, 5};
  for (size_t i = 0; i < std::size(from); ++i) EXPECT_EQ(klinepage::NextPeriod(from[i]), to[i]) << from[i];
}

TEST(KLinePageRules, ZoomSteps) {
  struct Case {
    int level, step, finance, want;
  } cases[] = {
      {-1, 1, 0, 7},   // unset: the first step selects 7
      {-1, -1, 0, 7},
      {0, 1, 0, 1},    // Up sets an unset level to 0 first
      {0, -1, 0, 0},   // Down at 0 stays at 0
      {0, -1, 1, -2},  // not on a finance page
      {16, 1, 0, -2},
      {5, -1, 0, 4},
  };
  for (const Case& c : cases)
    EXPECT_EQ(klinepage::ZoomStep(c.level, c.step, c.finance), c.want) << c.level << " " << c.step;
}

TEST(KLinePageRules, InverseRateKeepsZeroAndHoles) {
  EXPECT_EQ(klinepage::InversePrice(0, 1000), 0);
  EXPECT_EQ(klinepage::InversePrice(0x7FFFFFFF, 1000), 0x7FFFFFFF);
  EXPECT_EQ(klinepage::InversePrice(2000, 1000), 500);
  for (int p : {1234, 6543, 999, 12000}) {
    const int back = klinepage::InversePrice(klinepage::InversePrice(p, 1000), 1000);
    EXPECT_NEAR(back, p, p / 100 + 2) << p;
  }
}

TEST(KLinePageRules, DefaultPanesByMarket) {
  using V = std::vector<CString>;
  EXPECT_EQ(klinepage::DefaultPanes(0x1101, 3, 0), (V{"KLINE", "VOL", "MACD"}));
  EXPECT_EQ(klinepage::DefaultPanes(0x8100, 3, 0), (V{"KLINE", "MACD", "KDJ"}));
  EXPECT_EQ(klinepage::DefaultPanes(0x4801, 3, 0), (V{"KLINE", "KDJ", "MACD"}));
  EXPECT_EQ(klinepage::DefaultPanes(0x1101, 1, 0), (V{"KLINE"}));
  EXPECT_EQ(klinepage::DefaultPanes(0x1101, 7, 0), (V{"KLINE", "VOL", "MACD"}));
  EXPECT_EQ(klinepage::DefaultPanes(0x1101, 3, 1), (V{"KLINE"}));
}

constexpr int kBars = 120;

class KLinePage : public ::testing::Test {
 protected:
  void SetUp() override {
    days_ = charttest::WalkingDays(kBars, {4242, 12000, 20250101, 250, 240, 40000, 90000});
    charttest::SettingsOverDays(days_);
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 800, 600)));
    std::memcpy(stock_.m_stockCode.m_code, "600000", 6);
    stock_.m_stockCode.m_marketType = 0x1101;
  }
  void TearDown() override { SetJwDataSource(nullptr); }

  CCutTechAnalysis* Make(uint16_t market = 0x1101) {
    stock_.m_stockCode.m_marketType = (short)market;
    auto* page = new CCutTechAnalysis(CRect(0, 0, 800, 600), &view_, &stock_, 3, 6, (char)0, (char)0);
    page->ReSize(CRect(0, 0, 800, 600), &view_, 0);
    return page;
  }
  // The main set's bars: the test's own, dropped (not freed) by the set.
  void Feed(CCutTechAnalysis* page) {
    AnalisysObjData* d = page->GetMainData();
    ASSERT_TRUE(d->AllocCur(kBars));
    std::memcpy(d->m_pDay, days_.data(), sizeof(StockDay) * kBars);
    for (INT_PTR i = 0; i < page->GetFigureCount(); ++i) {
      OnUpdateRecord load{0, kBars, 0, d->m_pDay};
      page->GetFigure(i)->OnUpdate(&load, &view_, 0);
    }
  }
  // Each pane as its figures' indicator names, top to bottom.
  static std::vector<std::vector<CString>> Panes(CCutTechAnalysis* page) {
    std::vector<std::vector<CString>> out;
    for (int p = 0; p < page->GetPaneCount(); ++p) {
      std::vector<CString> names;
      CDragObjManager* pane = page->GetPane(p);
      for (int i = 0; i < pane->GetCount(); ++i) {
        auto* f = dynamic_cast<CDrawTechKLine*>(pane->GetObjByPos((short)i));
        names.push_back(f != nullptr && f->GetTechAnaObj() != nullptr ? f->GetTechAnaObj()->GetName() : CString("?"));
      }
      out.push_back(names);
    }
    return out;
  }

  CTestView view_;
  StockUserInfo stock_;
  std::vector<StockDay> days_;
};

TEST_F(KLinePage, DefaultPanesAndTheirRectangles) {
  CCutTechAnalysis* page = Make();
  using P = std::vector<std::vector<CString>>;
  EXPECT_EQ(Panes(page), (P{{"KLINE", "MA", "净值"}, {"VOL"}, {"MACD"}}));
  ASSERT_NE(page->GetTopFigure(), nullptr);
  EXPECT_EQ(page->GetTopFigure()->GetID(), CCutTechAnalysis::kKLineId);
  EXPECT_EQ(page->GetBottomFigure()->GetID(), CCutTechAnalysis::kMacdId);
  EXPECT_FALSE(page->GetPKObj(CCutTechAnalysis::kNetValueId)->IsShow()) << "a stock shows no net value";
  // 600 less two 5-pixel splitters, then 5, 1.25 and 1.75 eighths.
  const std::vector<int> h = klinepage::PaneHeights(3, 590);
  EXPECT_EQ(page->GetPane(0)->GetRect(), CRect(0, 0, 800, h[0]));
  EXPECT_EQ(page->GetPane(1)->GetRect(), CRect(0, h[0] + 5, 800, h[0] + 5 + h[1]));
  EXPECT_EQ(page->GetPane(2)->GetRect().bottom, 600);
  // Only the last pane carries the time strip.
  EXPECT_FALSE(page->GetTopFigure()->GetLinear()->IsAxesStyle(KQ_AXES_MARGIN_BOTTOM));
  EXPECT_TRUE(page->GetBottomFigure()->GetLinear()->IsAxesStyle(KQ_AXES_MARGIN_BOTTOM));
  EXPECT_EQ(page->GetPeriodName(), "日线");
  delete page;

  page = Make(0x8100);
  EXPECT_EQ(Panes(page), (P{{"KLINE", "MA", "净值"}, {"MACD"}, {"KDJ"}})) << "forex: no volume";
  delete page;
}

TEST_F(KLinePage, ArchiveKeepsOrderIdsAndGroupingAndRefusesDamage) {
  CCutTechAnalysis* page = Make();
  const auto before = Panes(page);
  std::vector<DWORD> ids;
  for (INT_PTR i = 0; i < page->GetFigureCount(); ++i) ids.push_back(page->GetFigure(i)->GetID());

  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    page->Serialize(ar);
  }
  const ULONGLONG length = file.GetLength();
  file.SeekToBegin();
  CCutTechAnalysis restored;
  restored.SetParent(&view_);
  {
    CArchive ar(&file, CArchive::load);
    restored.Serialize(ar);
  }
  EXPECT_EQ(Panes(&restored), before);
  EXPECT_EQ(restored.GetTopFigure()->GetID(), CCutTechAnalysis::kKLineId);
  EXPECT_NE(restored.GetPKObj(CCutTechAnalysis::kVolumeId), nullptr);
  EXPECT_NE(restored.GetPKObj(CCutTechAnalysis::kMacdId), nullptr);
  EXPECT_EQ(restored.GetBottomFigure()->GetID(), CCutTechAnalysis::kMacdId);

  // The same archive cut short, and one claiming a million panes: both refused, the
  // restored page keeps its layout.
  for (int damage = 0; damage < 2; ++damage) {
    std::vector<BYTE> bytes(length);
    file.SeekToBegin();
    file.Read(bytes.data(), (UINT)length);
    CMemFile bad;
    if (damage == 0) {
      bad.Write(bytes.data(), (UINT)(length - 12));
    } else {
      // The pane count follows the zoom; find it as the first 3 after the period name.
      for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
        int32_t v = 0;
        std::memcpy(&v, &bytes[i], 4);
        if (v == 3 && i > 60) {
          const int32_t huge = 1000000;
          std::memcpy(&bytes[i], &huge, 4);
          break;
        }
      }
      bad.Write(bytes.data(), (UINT)length);
    }
    bad.SeekToBegin();
    CArchive ar(&bad, CArchive::load);
    bool refused = false;
    try {
      restored.Serialize(ar);
    } catch (CArchiveException* e) {
      refused = true;
      e->Delete();
    }
    EXPECT_TRUE(refused) << "damage " << damage;
    EXPECT_EQ(Panes(&restored), before) << "damage " << damage;
  }
  delete page;
}

TEST_F(KLinePage, DoubleClickShowsOneIndicatorAndAnotherRestores) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  CDrawTechKLine* vol = page->GetPKObj(CCutTechAnalysis::kVolumeId);
  const CPoint inVol = vol->GetRect().CenterPoint();
  page->m_pCurrent = vol;
  page->MouseDBDown(0, CPoint(-10, -10), nullptr);
  using P = std::vector<std::vector<CString>>;
  EXPECT_EQ(Panes(page), (P{{"KLINE", "MA", "净值"}, {"VOL"}}));
  page->m_pCurrent = page->GetBottomFigure();
  page->MouseDBDown(0, CPoint(-10, -10), nullptr);
  EXPECT_EQ(Panes(page), (P{{"KLINE", "MA", "净值"}, {"VOL"}, {"MACD"}}));
  (void)inVol;
  delete page;
}

TEST_F(KLinePage, KeysStepPeriodAndZoom) {
  CCutTechAnalysis* page = Make();
  struct Case {
    int from, to;
  } f8[] = {{10, 6}, {5, 6}, {6, 7}, {9, 1}};
  for (const Case& c : f8) {
    page->SetAnaPeriod(c.from, nullptr, &view_, 1);
    page->OnKey(VK_F8, 0, 0);
    EXPECT_EQ(page->GetPeriod(), c.to) << c.from;
  }
  page->m_nZoom = -1;
  page->OnKey(VK_UP, 0, 0);
  EXPECT_EQ(page->GetZoomLevel(), 1);
  page->m_nZoom = -1;
  page->OnKey(VK_DOWN, 0, 0);
  EXPECT_EQ(page->GetZoomLevel(), 7);
  page->m_nZoom = 0;
  page->OnKey(VK_DOWN, 0, 0);
  EXPECT_EQ(page->GetZoomLevel(), 0);
  delete page;
}

// On an inactive page Home and "/" put the previous default indicator on the indicator pane,
// End, "*" and "." the next one; the price pane keeps its candles. The character a stepping
// key sends after it ('.' is Delete's code) does nothing more.
TEST_F(KLinePage, IndicatorKeysStepTheIndicatorPane) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  CPublicData* settings = GetZetPublicData();
  // The default list the formula library keeps: three of the system formulas.
  CMapVariabile* defaults = settings->GetDefTechAnalysis();
  defaults->RemoveAll();
  auto* store = static_cast<CMapVariabile*>(settings->GetExchangeData()->GetAt(0));
  std::vector<std::unique_ptr<CValue>> listed;
  for (const char* name : {"MACD", "KDJ", "RSI"}) {
    ASSERT_NE(settings->GetExpress(name, 1), nullptr) << name;
    auto* exp = new CExpression(store);
    exp->SetName(name);
    exp->SetExpressType(1);
    listed.emplace_back(new CExpValue(exp));
    defaults->AddExpress(name, listed.back().get());
  }
  CDrawTechKLine* figure = page->GetIndicatorFigure();
  ASSERT_NE(figure, nullptr);
  ASSERT_NE(figure, page->GetTopFigure());
  ASSERT_EQ(figure->GetTechAnaObj()->GetName(), "MACD");
  const struct {
    UINT key;
    int forward;
  } cases[] = {{VK_END, 1}, {VK_HOME, 0}, {VK_MULTIPLY, 1}, {VK_DIVIDE, 0}, {VK_DECIMAL, 1}, {VK_OEM_2, 0},
               {VK_OEM_PERIOD, 1}};
  for (const auto& c : cases) {
    const CString before = page->GetIndicatorFigure()->GetTechAnaObj()->GetName();
    EXPECT_EQ(page->OnChar(c.key, 1, 0, &view_), 1) << c.key;
    CDrawTechKLine* now = page->GetIndicatorFigure();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetTechAnaObj()->GetName(), settings->GetNextDefTech(before, c.forward)) << c.key;
    EXPECT_EQ(page->GetTopFigure()->GetTechAnaObj()->GetName(), "KLINE") << c.key;
  }
  const CString shown = page->GetIndicatorFigure()->GetTechAnaObj()->GetName();
  EXPECT_EQ(page->OnChar('.', 1, 0, &view_), 1) << "the character of the '.' key";
  EXPECT_EQ(page->GetIndicatorFigure()->GetTechAnaObj()->GetName(), shown);
  EXPECT_EQ(Panes(page).size(), 3u) << "no figure deleted";
  defaults->RemoveAll();
  delete page;
}

// The back item of the page's menu says what it undoes.
TEST_F(KLinePage, TheBackItemNamesWhatItUndoes) {
  CCutTechAnalysis* page = Make();
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 30002, "返回\tEsc");
  auto text = [&] {
    CString s;
    menu.GetMenuString(30002, s, MF_BYCOMMAND);
    return s;
  };
  page->OnMenu(&menu);
  EXPECT_EQ(text(), "返回(&B)");
  ZoomInAndOutData area;
  area.m_cCode = 1;
  page->m_ayZoom.Add(new ZoomInAndOutData(area));
  EXPECT_EQ(page->OnMenu(&menu), 1);
  EXPECT_EQ(text(), "取消放大(&B)");
  page->DeleteZoomList();
  delete page;
}

// Finance mode: the first indicator's first line holds the report dates; they become the
// page's bars (closes empty), that figure opens its pane and the page zooms in from level 2.
TEST_F(KLinePage, FinanceModeMakesBarsOfTheReportDates) {
  stock_.m_stockCode.m_marketType = 0x1101;
  auto* page = new CCutTechAnalysis(CRect(0, 0, 800, 600), &view_, &stock_, 3, 6, (char)0, (char)1);
  page->ReSize(CRect(0, 0, 800, 600), &view_, 0);
  ASSERT_EQ(Panes(page).size(), 1u);
  CStringArray names;
  names.Add("MACD");
  names.Add("");
  names.Add("KDJ");
  page->CalcInitFinance(names);
  EXPECT_EQ(Panes(page), (std::vector<std::vector<CString>>{{"KLINE", "MACD", "KDJ"}}))
      << "each name joins the price pane";
  CDrawTechKLine* figure = nullptr;
  for (INT_PTR i = 0; i < page->GetFigureCount() && figure == nullptr; ++i)
    if (page->GetFigure(i) != page->GetTopFigure()) figure = page->GetFigure(i);
  ASSERT_NE(figure, nullptr);
  auto* dates = new charttest::TestIndicator;
  dates->AddLine({20240331, 20240630, 20240930, 20241231});
  ASSERT_TRUE(figure->SetTechAnaObj(dates, &view_, 1000, 2));
  figure->SetSingle(true);
  page->CalcFinance();
  AnalisysObjData* main = page->GetMainData();
  ASSERT_EQ(main->m_nDayCount, 4);
  EXPECT_EQ(main->m_pDay[0].m_lDate, 20240331);
  EXPECT_EQ(main->m_pDay[3].m_lDate, 20241231);
  EXPECT_EQ(main->m_pDay[2].m_lClosePrice, 0x7FFFFFFF);
  EXPECT_FALSE(figure->IsSingle());
  EXPECT_TRUE(page->GetTopFigure()->IsSingle());
  EXPECT_EQ(figure->GetPKLineData(), main->m_pDay) << "the figures read the new bars";
  EXPECT_GE(page->GetZoomLevel(), 2);
  delete page;
}

TEST_F(KLinePage, EscapeUndoesZoomThenDropsTheCursorThenPassesOn) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  ZoomInAndOutData area;
  area.m_cCode = 1;
  page->m_ayZoom.Add(new ZoomInAndOutData(area));
  EXPECT_EQ(page->OnChar(VK_ESCAPE, 1, 0, &view_), 1);
  EXPECT_EQ(page->GetZoomHistorySize(), 0);
  page->OnChar(VK_RIGHT, 1, 0, &view_);
  ASSERT_GE(page->GetCursorPos(), 0);
  EXPECT_EQ(page->OnChar(VK_ESCAPE, 1, 0, &view_), 1);
  EXPECT_EQ(page->GetCursorPos(), -1);
  EXPECT_EQ(page->OnChar(VK_ESCAPE, 1, 0, &view_), 0) << "an inactive page leaves Escape unhandled";
  delete page;
}

TEST_F(KLinePage, ArrowsMoveTheCursorWithinTheBars) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  const int first = page->GetTopFigure()->GetFirstPoint();
  page->OnChar(VK_RIGHT, 1, 0, &view_);
  EXPECT_EQ(page->GetCursorPos(), std::max(0, first));
  page->OnChar(VK_RIGHT, 1, 0, &view_);
  EXPECT_EQ(page->GetCursorPos(), std::max(0, first) + 1);
  page->OnChar(VK_LEFT, 1, 0, &view_);
  EXPECT_EQ(page->GetCursorPos(), std::max(0, first));
  for (int i = 0; i < kBars + 5; ++i) page->OnChar(VK_RIGHT, 1, 0, &view_);
  EXPECT_EQ(page->GetCursorPos(), kBars - 1);
  delete page;
}

TEST_F(KLinePage, DataBoxLastFieldOnlyOnUnmarkedBars) {
  CCutTechAnalysis* page = Make(0x4801);
  StockDay bar = days_[10];
  const float f = 25000.0f;
  std::memcpy(reinterpret_cast<char*>(&bar) + 36, &f, 4);
  int layout = 0;
  CStringArray* rows = page->MakeBoxTexts(bar, days_[9].m_lClosePrice, layout);
  bool found = false;
  for (INT_PTR i = 0; i < rows->GetSize(); ++i) found |= (*rows)[i] == "2.50万";
  EXPECT_TRUE(found);
  EXPECT_EQ(layout, 4 + 0x100) << "futures rows";
  delete rows;
  bar.m_nMark |= 0x2000;
  rows = page->MakeBoxTexts(bar, days_[9].m_lClosePrice, layout);
  found = false;
  for (INT_PTR i = 0; i < rows->GetSize(); ++i) found |= (*rows)[i] == "2.50万";
  EXPECT_FALSE(found) << "a marked bar's last bytes are its mark";
  delete rows;
  delete page;

  page = Make(0x8100);
  rows = page->MakeBoxTexts(days_[10], 0, layout);
  EXPECT_EQ(layout, 4 + 0x40) << "forex rows";
  const INT_PTR forexRows = rows->GetSize();
  delete rows;
  delete page;
  page = Make(0x1101);
  rows = page->MakeBoxTexts(days_[10], 0, layout);
  EXPECT_EQ(layout, 4);
  EXPECT_EQ(rows->GetSize(), forexRows + 3) << "a stock adds volume, amount and turnover";
  delete rows;
  delete page;
}

TEST_F(KLinePage, OverlayRefusedWithoutBarsOrTwice) {
  CCutTechAnalysis* page = Make();
  StockUserInfo other;
  std::memcpy(other.m_stockCode.m_code, "600001", 6);
  other.m_stockCode.m_marketType = 0x1101;
  EXPECT_EQ(page->AddObjByCode(&other, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr), -1) << "no main bars";
  Feed(page);
  EXPECT_EQ(page->AddObjByCode(&stock_, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr), -1) << "the main stock";
  EXPECT_EQ(page->AddObjByCode(&other, CCutTechAnalysis::kKLineId, "", 0, nullptr), -1) << "no name";
  EXPECT_FALSE(page->IsHaveAddStock());
  delete page;
}

TEST_F(KLinePage, OverlaysTakeFreeStatusesUpToTheLimit) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  auto stockOf = [](const char* code) {
    StockUserInfo s;
    std::memcpy(s.m_stockCode.m_code, code, 6);
    s.m_stockCode.m_marketType = 0x1101;
    return s;
  };
  StockUserInfo a = stockOf("600001"), b = stockOf("600002"), c = stockOf("600003"), d = stockOf("600004");
  kr::UiScript script;
  // Each overlay over absolute axes asks for percent axes: No keeps the absolute ones.
  script.MsgBox(IDNO).MsgBox(IDNO).MsgBox(IDNO);
  kr::UiScript::ClearLog();
  for (StockUserInfo* s : {&a, &b, &c}) page->AddObjByCode(s, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr);
  ASSERT_EQ(page->GetAnalisysDataList()->GetSize(), 4);
  EXPECT_TRUE(page->IsKLineAxesStyle(0x2000000)) << "No keeps the absolute price axis";
  std::vector<int> statuses;
  for (INT_PTR i = 1; i < 4; ++i) statuses.push_back((*page->GetAnalisysDataList())[i]->m_nStatus);
  EXPECT_EQ(statuses, (std::vector<int>{1, 2, 3}));

  // The fourth is refused with the limit message.
  EXPECT_EQ(page->AddObjByCode(&d, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr), -1);
  EXPECT_EQ(page->GetAnalisysDataList()->GetSize(), 4);
  bool limit = false;
  for (const std::string& line : kr::UiScript::LogLines()) limit |= line.find("超出最大叠加支数") != std::string::npos;
  EXPECT_TRUE(limit);

  // Status 1 freed and taken again by the next overlay.
  AnalisysObjData* first = (*page->GetAnalisysDataList())[1];
  ASSERT_NE(first->m_pPKLine, nullptr);
  EXPECT_TRUE(first->m_pPKLine->IsStyle(0x40000));
  page->DeleteDrag((long)first->m_pPKLine->GetID(), 0);
  ASSERT_EQ(page->GetAnalisysDataList()->GetSize(), 3);
  page->AddObjByCode(&d, CCutTechAnalysis::kKLineId, "KLINE", 0, nullptr);
  ASSERT_EQ(page->GetAnalisysDataList()->GetSize(), 4);
  EXPECT_EQ((*page->GetAnalisysDataList())[3]->m_nStatus, 1);
  EXPECT_EQ(page->GetPaneCount(), 3) << "overlays join the price pane";
  delete page;
}

TEST_F(KLinePage, InverseRateTwiceGivesThePricesBack) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  StockDay* bars = page->GetMainData()->m_pDay;
  bars[3].m_lClosePrice = 0x7FFFFFFF;  // a hole stays a hole
  page->MenuMsg(28734, 0);
  EXPECT_TRUE(page->IsFanHuiLv());
  EXPECT_EQ(bars[0].m_lClosePrice, klinepage::InversePrice(days_[0].m_lClosePrice, 1000));
  EXPECT_EQ(bars[3].m_lClosePrice, 0x7FFFFFFF);
  page->MenuMsg(28734, 0);
  EXPECT_FALSE(page->IsFanHuiLv());
  // Up to rounding: one step of the truncated inverse is price² / unit² at this price.
  for (int i : {0, 50, kBars - 1}) {
    const double p = days_[i].m_lClosePrice;
    EXPECT_NEAR(bars[i].m_lClosePrice, p, p * p / 1e6 + 1) << i;
  }
  EXPECT_EQ(bars[3].m_lClosePrice, 0x7FFFFFFF);
  delete page;
}

TEST_F(KLinePage, ExportWritesTheVisibleBars) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  const CString path = "kline_export_test.txt";
  ASSERT_EQ(page->OutPutToFile(path, 1, nullptr), 1);
  std::ifstream in((const char*)path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  EXPECT_EQ(text.rfind("股票名:", 0), 0u);
  EXPECT_NE(text.find("股票代码:600000\r\n日期\t开盘价\t"), std::string::npos);
  CDrawTechKLine* first = page->GetFigure(0);
  char row[64];
  std::snprintf(row, sizeof row, "\r\n%d\t%.3f\t", days_[first->GetFirstPoint()].m_lDate,
                days_[first->GetFirstPoint()].m_lOpenPrice / 1000.0);
  EXPECT_NE(text.find(row), std::string::npos) << row;
  EXPECT_EQ(text.find("以下为叠加股票行情数据"), std::string::npos) << "no overlay, no overlay block";
  std::remove(path);
  delete page;
}

TEST_F(KLinePage, TimeTipCarriesTheWeekday) {
  CCutTechAnalysis* page = Make();
  struct Case {
    int period;
    const char* time;
    const char* want;
  } cases[] = {
      {6, "20250606", "2025/06/06,五"},
      {6, "20250608", "2025/06/08,日"},
      {2, "3506061030", "2025/06/06/10:30,五"},  // (year - 1990) * 10^8 + MMDDhhmm
      {10, "3501021500", "2025/01/02/15:00,四"},
      {6, "0", ""},
      {6, "", ""},
  };
  for (const Case& c : cases) {
    page->m_nPeriod = c.period;
    CString text = c.time;
    page->FormatTip(text);
    EXPECT_STREQ((const char*)text, c.want) << c.time;
  }
  // The mouse over a bar gives that bar's day as the time tip.
  page->m_nPeriod = 6;
  days_[30].m_lDate = 20250606;
  Feed(page);
  CDrawTechKLine* bottom = page->GetBottomFigure();
  const CPoint over(static_cast<int>(bottom->GetDataPos(30)), bottom->GetChartRect().CenterPoint().y);
  page->MouseMove(0, over, nullptr);
  EXPECT_STREQ((const char*)page->GetTipInfo().m_strTime, "2025/06/06,五");
  delete page;
}

// A figure dragged by the mouse: into another pane, out of the view (deleted), and the
// price figure out of the view (kept). The view's queue holds the moves and the release.
TEST_F(KLinePage, DraggedFigureJoinsAPaneOrLeavesTheView) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  page->ShowObject(TRUE, &view_);
  HWND hwnd = view_.GetSafeHwnd();
  ASSERT_NE(hwnd, nullptr);
  auto drag = [&](DWORD id, CPoint from, CPoint to) {
    ::PostMessage(hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(to.x, to.y));
    ::PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    return page->DragObj(id, MK_LBUTTON, from);
  };
  CDrawTechKLine* vol = page->GetPKObj(CCutTechAnalysis::kVolumeId);
  CDrawTechKLine* macd = page->GetPKObj(CCutTechAnalysis::kMacdId);
  ASSERT_NE(vol, nullptr);
  ASSERT_NE(macd, nullptr);
  const CPoint inVol = vol->GetRect().CenterPoint();
  const CPoint inMacd = macd->GetRect().CenterPoint();

  EXPECT_EQ(drag(CCutTechAnalysis::kVolumeId, inVol, inMacd), 1);
  ASSERT_EQ(page->GetPaneCount(), 2) << "VOL joined the MACD pane";
  EXPECT_EQ(page->GetDragObjManager(vol), page->GetDragObjManager(macd));

  EXPECT_EQ(drag(CCutTechAnalysis::kKLineId, inVol, CPoint(-50, -50)), 1);
  EXPECT_NE(page->GetTopFigure(), nullptr) << "the price figure is protected";
  EXPECT_NE(page->GetPKObj(CCutTechAnalysis::kKLineId), nullptr);

  EXPECT_EQ(drag(CCutTechAnalysis::kVolumeId, inMacd, CPoint(-50, -50)), 1);
  EXPECT_EQ(page->GetPKObj(CCutTechAnalysis::kVolumeId), nullptr) << "dragged out of the view";

  // Without any movement nothing happens.
  ::PostMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(inMacd.x, inMacd.y));
  EXPECT_EQ(page->DragObj(CCutTechAnalysis::kMacdId, MK_LBUTTON, inMacd), 0);
  delete page;
}

TEST_F(KLinePage, DropPositionsUnderThePointer) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  CDrawTechKLine* vol = page->GetPKObj(CCutTechAnalysis::kVolumeId);
  ASSERT_NE(vol, nullptr);
  struct Case {
    CPoint at;
    long want;
  } cases[] = {
      {CPoint(300, 5), -100},
      {CPoint(300, 590), -200},
      {vol->GetRect().CenterPoint(), (long)CCutTechAnalysis::kVolumeId},
  };
  for (const Case& c : cases) EXPECT_EQ(page->HotDividerAt(c.at), c.want) << c.at.x << "," << c.at.y;
  // The gap between two panes is a splitter's: neither figure's id.
  const long gap = page->HotDividerAt(CPoint(300, vol->GetRect().bottom + 2));
  EXPECT_NE(gap, -1);
  EXPECT_NE(gap, (long)CCutTechAnalysis::kVolumeId);
  EXPECT_NE(gap, (long)CCutTechAnalysis::kMacdId);
  delete page;
}

TEST_F(KLinePage, IndicatorCommands) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  // 29242: the price pane's special indicators get their checks.
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  for (UINT id = 29246; id <= 29250; ++id) menu.AppendMenu(MF_STRING, id, "x");
  EXPECT_EQ(page->MenuMsg(29242, reinterpret_cast<LPARAM>(&menu)), 1);
  EXPECT_EQ(menu.GetMenuState(29246, MF_BYCOMMAND) & MF_CHECKED, (UINT)MF_CHECKED) << "MA is shown";
  EXPECT_EQ(menu.GetMenuState(29247, MF_BYCOMMAND) & MF_CHECKED, 0u);

  // A formula dropped on the page joins the indicator panes, with the main bars; with
  // Ctrl held it opens a pane of its own.
  CExpression* kdj = GetZetPublicData()->GetExpress("KDJ", 0);
  ASSERT_NE(kdj, nullptr);
  CCutTechAnalysis::FormulaDrop drop{14, 0, kdj};
  const INT_PTR before = page->GetFigureCount();
  const int panes = page->GetPaneCount();
  EXPECT_EQ(page->OnDragData(4098, reinterpret_cast<LPARAM>(&drop)), 1);
  ASSERT_EQ(page->GetFigureCount(), before + 1);
  CDrawTechKLine* added = page->GetFigure(page->GetFigureCount() - 1);
  EXPECT_EQ(added->GetTechAnaObj()->GetName(), CString("KDJ"));
  EXPECT_EQ(page->GetPaneCount(), panes) << "it joins a pane";
  EXPECT_EQ(added->GetAnalisysData(), page->GetMainData());
  BYTE keys[256] = {};
  ::GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  ::SetKeyboardState(keys);
  EXPECT_EQ(page->OnDragData(4098, reinterpret_cast<LPARAM>(&drop)), 1);
  keys[VK_CONTROL] = 0;
  ::SetKeyboardState(keys);
  EXPECT_EQ(page->GetPaneCount(), panes + 1) << "Ctrl: a pane of its own";

  // 28742 / 28743: every figure's point a quarter of the visible bars left or right.
  CDrawTechKLine* k = page->GetTopFigure();
  const int quarter = std::max(1, k->GetHoriCellNum() / 4);
  const int firstVisible = k->GetFirstPoint();
  page->MenuMsg(28742, 0);
  EXPECT_EQ(k->GetCurrentPoint(), std::max(0, firstVisible - quarter));
  page->MenuMsg(28743, 0);
  EXPECT_EQ(k->GetCurrentPoint(), std::min(kBars - 1, k->GetLastPoint() - 1 + quarter));
  delete page;
}

}  // namespace

// An overlay holds the K-line figure's rectangle: a press on its selected line goes to it,
// not to the figure under the point, and a press elsewhere lets every other selection go.
TEST_F(KLinePage, APressOnASelectedLineGoesToItsFigureAndOtherSelectionsGo) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  auto* kline = page->GetTopFigure();
  auto* overlay = dynamic_cast<CDrawTechKLine*>(page->GetPane(0)->GetObjByPos(1));
  auto* volume = dynamic_cast<CDrawTechKLine*>(page->GetPane(1)->GetObjByPos(0));
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(volume, nullptr);
  ASSERT_TRUE(overlay->IsShow());
  ASSERT_EQ(overlay->GetRect(), kline->GetRect());
  auto select = [](CDrawTechKLine* f, CPoint at) {
    const CRect r(at, at + CSize(50, 30));
    CDrawLine* line = f->GetDrawLineObj(DRAWLINE_TREND, r);
    line->SetRect(r);
    f->m_lsDrawObj.AddTail(line);
    f->m_pSelectedObj = line;
    return line;
  };
  const CPoint onLine = kline->GetRect().TopLeft() + CSize(200, 100);
  CDrawLine* overlayLine = select(overlay, onLine);
  select(volume, volume->GetRect().TopLeft() + CSize(200, 20));
  // What an earlier press selected goes with the next one.
  volume->AddStyle(KQ_STYLE_FIGURE_SELECTED);

  page->MouseDown(MK_LBUTTON, onLine, nullptr);
  EXPECT_EQ(page->GetCurrentFigure(), overlay);
  EXPECT_EQ(overlay->m_pSelectedObj, overlayLine);
  EXPECT_EQ(volume->m_pSelectedObj, nullptr);
  EXPECT_FALSE(volume->IsStyle(KQ_STYLE_FIGURE_SELECTED));

  page->MouseDown(MK_LBUTTON, kline->GetRect().TopLeft() + CSize(600, 200), nullptr);
  EXPECT_EQ(page->GetCurrentFigure(), kline);
  EXPECT_EQ(overlay->m_pSelectedObj, nullptr);
  delete page;
}

// A right press on a drawn line picks it and leaves the mouse alone. Elsewhere the figure's
// right drag holds the mouse until the release, which it takes from the queue: a band zooms
// (the view gets the zoom menu's release) and the figure stays selected; a click ends as a
// release the view gets at the point; a click on the time strip ends quietly. What the last
// press selected goes first. With a drawing tool the figure gets the press twice, the second
// its drag; a press that showed the axis menu is not repeated.
TEST_F(KLinePage, ARightPressPicksALineOrHoldsTheMouseUntilTheRelease) {
  CCutTechAnalysis* page = Make();
  Feed(page);
  page->ShowObject(TRUE, &view_);
  HWND hwnd = view_.GetSafeHwnd();
  ASSERT_NE(hwnd, nullptr);
  CDrawTechKLine* kline = page->GetTopFigure();
  CDrawTechKLine* bottom = page->GetBottomFigure();
  auto* volume = dynamic_cast<CDrawTechKLine*>(page->GetPane(1)->GetObjByPos(0));
  ASSERT_NE(volume, nullptr);
  ASSERT_NE(bottom, nullptr);
  const CRect chart = kline->GetChartRect();
  const CPoint mid = chart.CenterPoint();
  const CPoint onLine = chart.TopLeft() + CSize(100, 40);
  const CRect lineRect(onLine, onLine + CSize(50, 30));
  CDrawLine* line = kline->GetDrawLineObj(DRAWLINE_TREND, lineRect);
  line->SetRect(lineRect);
  kline->m_lsDrawObj.AddTail(line);
  const CRect strip = bottom->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_BOTTOM);
  ASSERT_FALSE(strip.IsRectEmpty());
  CRect axis = kline->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_LEFT);
  if (axis.IsRectEmpty()) axis = kline->GetLinear()->GetMarginRect(KQ_AXES_MARGIN_RIGHT);
  ASSERT_FALSE(axis.IsRectEmpty());

  constexpr UINT kAfter = WM_USER + 321;
  constexpr WPARAM kZoomMenu = 38;
  constexpr UINT kAxisMenu = 26010;
  constexpr WORD kTrendTool = 30075;
  struct Release {
    WPARAM flags;
    CPoint at;
    bool operator==(const Release&) const = default;
  };
  struct Case {
    const char* what;
    CPoint at;
    std::vector<CPoint> moves;  // with the right button held, before the release
    std::vector<UINT> left;     // what the press leaves in the queue
    std::vector<Release> released;
    bool klineSelected;
    WORD tool = 0;  // the drawing tool the view holds
    std::vector<UINT> menus = {};
  } cases[] = {
      {"on a drawn line", onLine, {}, {WM_RBUTTONUP, kAfter}, {}, false},
      {"a band", mid - CSize(150, 20), {mid, mid + CSize(150, 20)}, {kAfter}, {{kZoomMenu, CPoint(0, 0)}}, true},
      {"a click", mid, {}, {kAfter}, {{0, mid}}, false},
      {"a click with a drawing tool", mid, {}, {kAfter}, {{0, mid}}, false, kTrendTool},
      {"a click on the time strip", CPoint(strip.left + 3, strip.CenterPoint().y), {}, {kAfter}, {}, false},
      // The axis shows its menu once, with or without a tool.
      {"on the axis", axis.CenterPoint(), {}, {WM_RBUTTONUP, kAfter}, {}, false, 0, {kAxisMenu}},
      {"on the axis with a drawing tool", axis.CenterPoint(), {}, {WM_RBUTTONUP, kAfter}, {}, false, kTrendTool,
       {kAxisMenu}},
  };
  for (const Case& c : cases) {
    view_.m_rightReleases.clear();
    view_.m_menus.clear();
    view_.SetUserDrawWord(c.tool);
    volume->AddStyle(KQ_STYLE_FIGURE_SELECTED);
    for (CPoint m : c.moves) ::PostMessage(hwnd, WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(m.x, m.y));
    const CPoint end = c.moves.empty() ? c.at : c.moves.back();
    ::PostMessage(hwnd, WM_RBUTTONUP, 0, MAKELPARAM(end.x, end.y));
    ::PostMessage(hwnd, kAfter, 0, 0);
    page->RButtonDown(MK_RBUTTON, c.at, &view_, nullptr);
    std::vector<UINT> left;
    MSG m;
    while (::PeekMessage(&m, hwnd, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) left.push_back(m.message);
    while (::PeekMessage(&m, hwnd, kAfter, kAfter, PM_REMOVE)) left.push_back(m.message);
    EXPECT_EQ(left, c.left) << c.what;
    std::vector<Release> released;
    for (const auto& [flags, at] : view_.m_rightReleases) released.push_back({flags, at});
    EXPECT_EQ(released, c.released) << c.what;
    EXPECT_EQ(kline->IsStyle(KQ_STYLE_FIGURE_SELECTED) != 0, c.klineSelected) << c.what;
    EXPECT_FALSE(volume->IsStyle(KQ_STYLE_FIGURE_SELECTED)) << c.what;
    EXPECT_EQ(view_.m_menus, c.menus) << c.what;
  }
  view_.SetUserDrawWord(0);
  EXPECT_EQ(kline->m_pSelectedObj, line) << "the line picked first";
  delete page;
}
