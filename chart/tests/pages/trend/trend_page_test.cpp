// The intraday trend page: its rules as tables (status at creation, the status keys, the
// cursor keys, the zoom unit, the split), then a page over a headless view and frame: the
// status and layout, keys as sequences (Tab twice, days up and down, the cursor without a
// cursor), overlays (the limit, the buffered exemption, renumbering and colours), the
// caption and interval menus, the time texts, copy-out and the ETF kinds in the archive.
#include <gtest/gtest.h>

#include <kr/uiscript.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ChartMessages.h"
#include "CutStockTrend.h"
#include "DrawBox.h"
#include "DrawTStockTrend.h"
#include "DrawTechKLine.h"
#include "ETFDataGroup.h"
#include "InfoRequests.h"
#include "KqLinear.h"
#include "MouseTipTextInfo.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "TestFrame.h"
#include "TestView.h"
#include "market_fixture.h"
#include "trend_page_support.h"

namespace {

using namespace trendpage;
using trendtest::kH;
using trendtest::kW;

TEST(TrendPageRules, StatusAtCreation) {
  struct Case {
    int requested;
    uint16_t market;
    int small, want;
  } cases[] = {
      {49, 0x1101, 0, 49}, {50, 0x1101, 0, 50}, {51, 0x1101, 0, 51}, {52, 0x1101, 0, 52},
      {53, 0x1101, 0, 48},  // no such status
      {0, 0x1101, 0, 48},   {49, 0x4101, 0, 48},  // futures
      {50, 0x5101, 0, 48},  // foreign markets go with futures
      {50, 0x1101, 1, 48},  // the small chart shows the trend only
  };
  for (const Case& c : cases)
    EXPECT_EQ(StatusAtCreation(c.requested, c.market, c.small), c.want) << c.requested << " " << std::hex << c.market;
}

TEST(TrendPageRules, StatusKeysStepByMarket) {
  struct Case {
    int from, forward;
    uint16_t market;
    int want;
  } cases[] = {
      {48, 1, 0x1101, 49}, {49, 1, 0x1101, 50}, {50, 1, 0x1101, 48}, {51, 1, 0x4101, 49},
      {48, 0, 0x1101, 50}, {49, 0, 0x1101, 48}, {50, 0, 0x1101, 49}, {51, 0, 0x4101, 48},
      {48, 1, 0x4101, 48},  // End on futures stays at the trend
      {48, 0, 0x4101, 50},  // Home on futures goes to the volume ratio
      {48, 1, 0x8101, 48}, {48, 0, 0x5101, 48},  // forex and foreign markets have no status keys
  };
  for (const Case& c : cases)
    EXPECT_EQ(NextStatus(c.from, c.forward, c.market), c.want) << c.from << (c.forward ? " End " : " Home ") << std::hex
                                                               << c.market;
}

TEST(TrendPageRules, CursorKeys) {
  struct Case {
    UINT key;
    int ctrl, cursor, active, first, lastDrawn, visible, valid, want;
  } cases[] = {
      {VK_RIGHT, 0, -1, 0, 10, 100, 120, 90, 10},  // no cursor: the first visible position
      {VK_LEFT, 0, -1, 0, 10, 100, 120, 90, 89},   // no cursor: the last drawn one
      {VK_LEFT, 0, -1, 0, 0, 100, 120, 0, -2},     // nothing to point at
      {VK_RIGHT, 0, 89, 1, 0, 100, 120, 90, 89},   // stops at the last valid position
      {VK_RIGHT, 1, 10, 1, 0, 100, 120, 90, 40},   // Ctrl: a quarter of the visible positions
      {VK_LEFT, 0, 0, 1, 0, 100, 120, 90, -2},     // below 0 from the start: not handled
      {VK_LEFT, 0, 0, 1, 5, 100, 120, 90, 0},      // below 0 when scrolled: position 0
      {VK_HOME, 0, 50, 1, 5, 100, 120, 90, 5},   {VK_HOME, 1, 50, 1, 5, 100, 120, 90, 0},
      {VK_END, 0, 5, 1, 0, 60, 120, 90, 59},     {VK_END, 1, 5, 1, 0, 60, 120, 90, 89},
      {VK_HOME, 0, -1, 0, 0, 60, 120, 90, -2},  // Home and End need a cursor
  };
  for (const Case& c : cases)
    EXPECT_EQ(CursorAfterKey(c.key, c.ctrl, c.cursor, c.active, c.first, c.lastDrawn, c.visible, c.valid), c.want)
        << c.key << " ctrl " << c.ctrl << " cursor " << c.cursor;
}

TEST(TrendPageRules, ZoomUnitAndSplit) {
  EXPECT_EQ(ZoomUnit(0x4000, 1), 120);
  EXPECT_EQ(ZoomUnit(0x4101, 1), 30) << "only the plain futures type zooms by 120";
  EXPECT_EQ(ZoomUnit(0x8100, 1), 240);
  EXPECT_EQ(ZoomUnit(0x5100, 1), 240);
  EXPECT_EQ(ZoomUnit(0x1101, 1), 30);
  EXPECT_EQ(ZoomUnit(0x8100, 0), 30);
  const FigureHeights first = SplitHeights(kTrendOnly, 601, 0, 0, 0);
  EXPECT_EQ(first.price, 400) << "two thirds by integer division of the height";
  EXPECT_EQ(first.volume, 201);
  const FigureHeights kept = SplitHeights(kTrendOnly, 600, 1, 300, 300);
  EXPECT_EQ(kept.price, 300) << "a kept split keeps the user's share";
  const FigureHeights force = SplitHeights(kBuySell, 600, 0, 0, 0);
  EXPECT_EQ(force.price + force.volume + force.indicator, 600);
  EXPECT_EQ(force.price, 300);
  EXPECT_EQ(force.volume, 150);
}

class TrendPage : public trendtest::TrendPageFixture {};

// What Enter on a report page's stock (page type 96) opens: the trend page with its figures,
// at the buy/sell force for a stock and the trend only for futures.
TEST_F(TrendPage, PageType96OpensTheTrendPageWithItsFigures) {
  struct Case {
    const StockUserInfo* stock;
    int status;
  } cases[] = {{&stock_, 49}, {&futures_, 48}};
  for (const Case& c : cases) {
    trendtest::MenuView view;
    view.SetMainWnd(&frame_);
    ASSERT_TRUE(view.CreateHeadless(CRect(0, 0, kW, kH)));
    PageViewInfo info;
    info.m_nPageType = 96;
    info.m_nMarket = c.stock->m_stockCode.m_marketType;
    std::memcpy(info.m_szCode, c.stock->m_stockCode.m_code, 6);
    view.CreatePage(&info, 1, 1, nullptr, 0);
    auto* page = dynamic_cast<CCutStockTrend*>(view.GetPageObj(CKqView::ObjTrend));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetStatus(), c.status);
    EXPECT_NE(dynamic_cast<CDrawTStockTrend*>(page->GetFigureAt(kPrice)), nullptr);
    EXPECT_EQ(page->GetTopFigure(), page->GetFigureAt(kPrice));
    ASSERT_NE(page->GetStock(), nullptr);
    EXPECT_EQ(std::memcmp(&page->GetStock()->m_stockCode, &c.stock->m_stockCode, sizeof(CodeInfo)), 0);
    view.Delete();
  }
}

TEST_F(TrendPage, StatusFromTheDescriptorAndTheMarket) {
  view_.GetPageInfo()->m_nOptions = 53;
  std::unique_ptr<CCutStockTrend> page(Make());
  EXPECT_EQ(page->GetStatus(), 48) << "an unknown status";

  view_.GetPageInfo()->m_nOptions = 49;
  std::unique_ptr<CCutStockTrend> futures(Make(&futures_));
  EXPECT_EQ(futures->GetStatus(), 48);
  EXPECT_EQ(view_.GetPageInfo()->m_nOptions & 0xFF, 48) << "the descriptor follows";

  page->SetStatus(52, 0);
  EXPECT_EQ(page->GetStatus(), 48) << "the ETF status is kept as the trend";
  page->SetStatus(0, 0);
  EXPECT_EQ(page->GetStatus(), 48) << "status 0 is ignored";
}

TEST_F(TrendPage, LayoutByStatus) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, 601), &view_, 0);
  CDrawTechKLine* price = page->GetFigureAt(kPrice);
  CDrawTechKLine* volume = page->GetFigureAt(kVolume);
  EXPECT_EQ(price->GetRect().Height(), 400);
  EXPECT_EQ(volume->GetRect().top, price->GetRect().bottom + 1);
  EXPECT_EQ(page->GetBottomFigure(), volume);
  for (int s : {kRatio, kPower, kHold, kETFPrice}) EXPECT_FALSE(page->GetFigureAt(s)->IsShow()) << s;

  struct Case {
    int status, slot;
  } cases[] = {{49, kPower}, {50, kRatio}, {51, kHold}};
  for (const Case& c : cases) {
    page->SetStatus(c.status, 0);
    page->ReSize(CRect(0, 0, kW, 600), &view_, 0);
    EXPECT_EQ(page->GetBottomFigure(), page->GetFigureAt(c.slot)) << c.status;
    EXPECT_TRUE(page->GetFigureAt(c.slot)->IsShow()) << c.status;
    EXPECT_EQ(price->GetRect().Height(), 300) << c.status;
    EXPECT_EQ(page->GetFigureAt(c.slot)->GetRect().bottom, 600) << c.status;
  }
  // A kept split survives a resize to another height.
  page->SetStatus(48, 0);
  page->ReSize(CRect(0, 0, kW, 600), &view_, 0);
  page->ReSize(CRect(0, 0, kW, 300), &view_, 1);
  EXPECT_EQ(price->GetRect().Height(), 200);
}

TEST_F(TrendPage, KeysAsSequences) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  Fill(page.get(), 120);

  // Right without a cursor: the first visible position; Left without one: the last drawn.
  EXPECT_EQ(page->OnChar(VK_RIGHT, 1, 0, &view_), 1);
  EXPECT_EQ(page->GetCursor(), 0);
  page->OnChar(VK_ESCAPE, 1, 0, &view_);
  EXPECT_EQ(page->GetCursor(), -1);
  EXPECT_EQ(page->OnChar(VK_LEFT, 1, 0, &view_), 1);
  EXPECT_EQ(page->GetCursor(), 119);
  page->OnChar(VK_RIGHT, 1, 0, &view_);
  EXPECT_EQ(page->GetCursor(), 119) << "the last valid position holds";

  // Status keys: End steps 48 -> 49 -> 50 -> 48; Home goes back.
  for (int want : {49, 50, 48}) {
    page->OnKey(VK_END, 0, 0);
    EXPECT_EQ(page->GetStatus(), want);
  }
  page->OnKey(VK_HOME, 0, 0);
  EXPECT_EQ(page->GetStatus(), 50);
  page->OnKey(VK_HOME, 0, 0);
  EXPECT_EQ(page->GetStatus(), 49);
  page->OnKey(VK_HOME, 0, 0);
  EXPECT_EQ(page->GetStatus(), 48);

  // Tab twice: the tick chart and back, at status 48, without overlays.
  page->OnKey(VK_END, 0, 0);
  ASSERT_NE(page->AddStockTu(&other_[0], &view_), nullptr);
  page->OnKey(VK_TAB, 0, 0);
  EXPECT_TRUE(page->IsStyle(CCutStockTrend::kTickChart));
  EXPECT_EQ(page->GetStatus(), 48);
  EXPECT_EQ(page->IsHaveAddStock(), 0);
  EXPECT_EQ(page->OnKey(VK_END, 0, 0), 0) << "left to the view";
  EXPECT_EQ(page->GetStatus(), 48) << "no status keys in the tick chart";
  page->OnKey(VK_TAB, 0, 0);
  EXPECT_FALSE(page->IsStyle(CCutStockTrend::kTickChart));
  EXPECT_EQ(page->GetStatus(), 48);

  // Down adds a day up to ten; Up at two days leaves multi-day.
  page->OnKey(VK_DOWN, 0, 0);
  EXPECT_TRUE(page->IsStyle(CCutStockTrend::kMultiDay));
  EXPECT_EQ(page->GetExtraDays(), 1) << "two days";
  for (int i = 0; i < 12; ++i) page->OnKey(VK_DOWN, 0, 0);
  EXPECT_EQ(page->GetExtraDays(), 9) << "ten days at most";
  for (int want = 8; want >= 1; --want) {
    page->OnKey(VK_UP, 0, 0);
    EXPECT_EQ(page->GetExtraDays(), want);
  }
  page->OnKey(VK_UP, 0, 0);
  EXPECT_FALSE(page->IsStyle(CCutStockTrend::kMultiDay)) << "Up at two days goes back to today";
  EXPECT_EQ(page->GetExtraDays(), 0);
}

// Stepping through instruments waits 150 ms on a timer named by the page's request key;
// each step starts it again, and a timer that outlives its page finds nothing.
TEST_F(TrendPage, RefreshTimerIsTheRequestKeyAndOutlivesNoPage) {
  std::unique_ptr<CCutStockTrend> page(Make());
  ASSERT_NE(page->GetAskKey(), 0u);
  page->TakeSteppedStock(&other_[0]);
  page->TakeSteppedStock(&other_[1]);
  EXPECT_EQ(page->GetRefreshTimer(), page->GetAskKey());
  EXPECT_EQ(std::memcmp(&page->GetStock()->m_stockCode, &other_[1].m_stockCode, sizeof(CodeInfo)), 0);
  CCutStockTrend::RefreshTimerProc(view_.GethWnd(), WM_TIMER, page->GetRefreshTimer(), 0);
  EXPECT_EQ(page->GetRefreshTimer(), 0u) << "fired once";

  page->TakeSteppedStock(&other_[2]);
  const UINT_PTR id = page->GetRefreshTimer();
  page.reset();
  CCutStockTrend::RefreshTimerProc(view_.GethWnd(), WM_TIMER, id, 0);  // nothing left to ask
}

// Enter takes the keyboard finder's instrument only when it is of the page's kind.
TEST_F(TrendPage, EnterWithAnIndexInTheFinderOnAStockPage) {
  std::unique_ptr<CCutStockTrend> page(Make());
  CKqBaseMainFrame::SetInputBuffer(&index_.m_stockCode);
  EXPECT_EQ(page->OnChar(VK_RETURN, 1, 0, &view_), 0);
  EXPECT_EQ(std::memcmp(&page->GetStock()->m_stockCode, &stock_.m_stockCode, sizeof(CodeInfo)), 0);
  CKqBaseMainFrame::SetInputBuffer(&other_[3].m_stockCode);
  EXPECT_EQ(page->OnChar(VK_RETURN, 1, 0, &view_), 1);
  EXPECT_EQ(std::memcmp(&page->GetStock()->m_stockCode, &other_[3].m_stockCode, sizeof(CodeInfo)), 0);
  EXPECT_EQ(CKqBaseMainFrame::GetInputLength(), 0) << "the finder is emptied";
}

// F1 and F2 ask the view for the detail tables (page types 97 and 98) of the instrument.
TEST_F(TrendPage, DetailKeysAndZoomSteps) {
  std::unique_ptr<CCutStockTrend> page(Make());
  view_.m_messages.clear();
  EXPECT_EQ(page->OnKey(VK_F1, 0, 0), 1);
  EXPECT_EQ(page->OnKey(VK_F2, 0, 0), 1);
  ASSERT_EQ(view_.m_messages.size(), 2u);
  EXPECT_EQ(view_.m_messages[0].first, GetOpenDetailReportMessage());
  EXPECT_EQ(view_.m_detailTypes, (std::vector<int>{97, 98}));

  // Zoom by 30 positions a step on a 240-minute stock: the reset is step 0, a step past the
  // last does nothing, a step below 0 is 0.
  ASSERT_EQ(page->GetPoints(), 240);
  page->m_nZoom = -1;
  page->ZoomInOut(0, &view_);
  EXPECT_EQ(page->GetZoomStep(), 0);
  page->ZoomInOut(3, &view_);
  EXPECT_EQ(page->GetZoomStep(), 3);
  page->ZoomInOut(5, &view_);
  EXPECT_EQ(page->GetZoomStep(), 3) << "eight steps at most";
  page->ZoomInOut(4, &view_);
  EXPECT_EQ(page->GetZoomStep(), 7);
  page->ZoomInOut(-9, &view_);
  EXPECT_EQ(page->GetZoomStep(), 0);
}

// A multi-chart view's compact title: name, price, change, percent and current volume, or
// dashes before a price; only in a multi view.
TEST_F(TrendPage, CompactTitleOfMultiViews) {
  std::unique_ptr<CCutStockTrend> page(Make());
  CArray<CToptextType<double>*, CToptextType<double>*> items;
  int dummy = 0;
  auto names = [&] {
    std::vector<std::string> out;
    for (INT_PTR i = 0; i < items.GetSize(); ++i) out.push_back((const char*)items[i]->m_strName);
    for (INT_PTR i = 0; i < items.GetSize(); ++i) delete items[i];
    items.RemoveAll();
    return out;
  };
  page->DrawMultiTitle(&dummy, &items);
  EXPECT_TRUE(names().empty()) << "not a multi view";
  view_.m_multi = 1;
  page->DrawMultiTitle(&dummy, &items);
  EXPECT_EQ(names(), (std::vector<std::string>{"浦发银行", " 价:", " -", " -%", " 现手:-"}));
  auto* quote = reinterpret_cast<int32_t*>(page->GetHisHead()->m_head.m_quote);
  quote[3] = page->GetReference() + 240;  // 2 percent up
  page->DrawMultiTitle(&dummy, &items);
  ASSERT_EQ(items.GetSize(), 6);
  EXPECT_NEAR(items[1]->m_dValue, (page->GetReference() + 240) / 1000.0, 1e-9);
  EXPECT_NEAR(items[3]->m_dValue, 2.0, 1e-9);
  EXPECT_EQ(items[1]->m_lColor, (COLORREF)0x3C3CFF) << "the rising colour";
  names();
  view_.m_multi = 0;
}

// The data box at the cursor: its rows and layout flag by market.
TEST_F(TrendPage, DataBoxRowsByMarket) {
  struct Case {
    const StockUserInfo* stock;
    int flag;
    INT_PTR rows;
  } cases[] = {{&stock_, 2, 6}, {&futures_, 258, 7}, {&index_, 1, 4}};
  for (const Case& c : cases) {
    std::unique_ptr<CCutStockTrend> page(Make(c.stock));
    page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
    Fill(page.get(), 100);
    page->SetCursorPos(20, -1, &view_);
    ASSERT_NE(page->GetBox(), nullptr) << c.flag;
    EXPECT_EQ(page->GetBoxFlags(), c.flag);
    const CStringArray& texts = page->GetBox()->GetTexts();
    EXPECT_EQ(texts.GetSize(), c.rows) << c.flag;
    if (c.flag == 2) {
      EXPECT_EQ(texts[1].Left(1), "+") << "the minute as +hh:mm";
      EXPECT_EQ(texts[5], CString("17")) << "1740 shares in hands of 100";
    }
    page->SetCursorPos(-1, -1, &view_);
    EXPECT_EQ(page->GetCursor(), -1);
    page->SetCursorPos(-1, -1, &view_);
    EXPECT_EQ(page->GetActive(), 0) << "a key without a cursor deactivates the page";
  }
}

// The client's view deactivates its page when the box is hidden, and the page hides the
// box when its cursor goes: the two meet once, not in a loop.
TEST_F(TrendPage, HidingTheBoxDeactivatesOnce) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  Fill(page.get(), 60);
  view_.m_pDeactivated = page.get();
  page->SetCursorPos(10, -1, &view_);
  ASSERT_EQ(page->GetCursor(), 10);
  EXPECT_EQ(page->OnChar(VK_ESCAPE, 1, 0, &view_), 1);
  EXPECT_EQ(page->GetCursor(), -1);
  EXPECT_EQ(page->GetActive(), 0);
  page->SetCursorPos(-1, -1, &view_);
  page->SetCursorPos(12, -1, &view_);
  page->Active(0);
  EXPECT_EQ(page->GetCursor(), -1);
  view_.m_pDeactivated = nullptr;
}

TEST_F(TrendPage, StatusKeysOnFutures) {
  std::unique_ptr<CCutStockTrend> page(Make(&futures_));
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  page->OnKey(VK_END, 0, 0);
  EXPECT_EQ(page->GetStatus(), 48);
  page->OnKey(VK_HOME, 0, 0);
  EXPECT_EQ(page->GetStatus(), 50);
}

TEST_F(TrendPage, OverlayLimitBufferAndRenumbering) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  kr::UiScript script;
  kr::UiScript::ClearLog();
  auto limitShown = [] {
    bool shown = false;
    for (const std::string& line : kr::UiScript::LogLines()) shown |= line.find("超出最大叠加支数") != std::string::npos;
    kr::UiScript::ClearLog();
    return shown;
  };
  EXPECT_EQ(page->AddStockTu(page->GetStock(), &view_), nullptr) << "its own instrument";
  EXPECT_FALSE(limitShown());

  CDrawTStockTrendAdd* added[3];
  for (int i = 0; i < 2; ++i) ASSERT_NE(added[i] = page->AddStockTu(&other_[i], &view_), nullptr) << i;
  EXPECT_EQ(page->AddStockTu(&other_[0], &view_), added[0]) << "an overlaid code comes back";
  ASSERT_NE(added[2] = page->AddStockTu(&other_[2], &view_), nullptr);
  EXPECT_FALSE(limitShown());
  EXPECT_EQ(page->GetUseSamePtr()[0], 1) << "overlays share one percent scale";
  EXPECT_EQ(page->AddStockTu(&other_[3], &view_), nullptr);
  EXPECT_TRUE(limitShown());

  // Removing the middle one renumbers the others 0 and 1 with the colours of 7 and 8.
  CDrawTStockTrendAdd::SetSelected(1);
  page->MenuMsg(28722, 0);
  EXPECT_EQ(page->GetAddStockCount(), 2);
  EXPECT_EQ(page->GetPrice2Tu(&other_[1]), nullptr);
  EXPECT_EQ(CDrawTStockTrendAdd::GetSelected(), -1);
  CDrawTStockTrendAdd* first = page->GetPrice2Tu(&other_[0]);
  CDrawTStockTrendAdd* third = page->GetPrice2Tu(&other_[2]);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(first->m_nIndex, 0);
  EXPECT_EQ(third->m_nIndex, 1);
  ASSERT_NE(third->m_pColor, nullptr);
  EXPECT_EQ(first->m_pColor->m_lColor, GetZetPublicData()->GetDefTechColor(7)->m_lColor);
  EXPECT_EQ(third->m_pColor->m_lColor, GetZetPublicData()->GetDefTechColor(8)->m_lColor);
  EXPECT_EQ(third->m_pColor->m_nWidth, 2);
  EXPECT_NE(GetZetPublicData()->GetDefTechColor(8)->m_nWidth, 2) << "the settings keep their own width";
  EXPECT_EQ(page->GetUseSamePtr()[0], 0) << "removal resets the scale mode";

  // One waiting in the buffer: two are the limit, but the waiting one itself is exempt.
  page->AddStockWndToBuf(&other_[2]);
  EXPECT_EQ(page->GetAddStockCount(), 1);
  ASSERT_NE(page->AddStockTu(&other_[3], &view_), nullptr);
  EXPECT_EQ(page->AddStockTu(&other_[1], &view_), nullptr);
  EXPECT_TRUE(limitShown());
  page->AddStockBufToWnd();
  EXPECT_EQ(page->GetAddStockCount(), 3) << "the waiting instrument comes back past the limit of two";
  EXPECT_NE(page->GetPrice2Tu(&other_[2]), nullptr);

  page->OnChar(VK_DELETE, 1, 0, &view_);
  EXPECT_EQ(page->IsHaveAddStock(), 0);
}

// A dragged instrument (record kind 13, its record behind the first two ints) becomes an
// overlay, unless the page is a small chart, multi-day, tick chart or history day.
TEST_F(TrendPage, DroppedInstrumentIsOverlaid) {
  struct Drag {
    int32_t kind;
    int32_t reserved;
    const StockUserInfo* stock;
  };
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  Drag other{12, 0, &other_[0]};
  EXPECT_EQ(page->OnDragData(0, (LPARAM)&other), 0) << "not an instrument";
  Drag drag{13, 0, &other_[0]};
  EXPECT_EQ(page->OnDragData(0, (LPARAM)&drag), 1);
  EXPECT_NE(page->GetPrice2Tu(&other_[0]), nullptr);
  page->AddStyle(CCutStockTrend::kTickChart);
  Drag second{13, 0, &other_[1]};
  EXPECT_EQ(page->OnDragData(0, (LPARAM)&second), 0);
  EXPECT_EQ(page->GetAddStockCount(), 1);
}

TEST_F(TrendPage, CaptionAndIntervalMenus) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  Fill(page.get(), 100);
  ASSERT_NE(page->AddStockTu(&other_[0], &view_), nullptr);
  Paint(page.get());  // the title row places the captions
  int16_t end = 0;
  std::memcpy(&end, page->GetUseSamePtr() + 1, sizeof end);
  ASSERT_GT(end, 0);

  view_.m_menus.clear();
  page->RButtonUp(0, CPoint(end - 2, 25), &view_, nullptr);
  EXPECT_TRUE(view_.m_menus.empty()) << "more than 20 pixels below the top";
  page->RButtonUp(0, CPoint(end - 2, 10), &view_, nullptr);
  ASSERT_EQ(view_.m_menus.size(), 1u);
  EXPECT_EQ(view_.m_menus[0].items, (std::vector<UINT>{28722}));
  page->RButtonUp(0, CPoint(1, 10), &view_, nullptr);
  EXPECT_EQ(view_.m_menus.size(), 1u) << "left of the captions nothing is hit";
  page->OnKey(VK_DOWN, 0, 0);
  page->RButtonUp(0, CPoint(end - 2, 10), &view_, nullptr);
  EXPECT_EQ(view_.m_menus.size(), 1u) << "not in multi-day";

  // The end of an interval selection offers the statistics only.
  view_.m_menus.clear();
  const int at = page->HitTest(CPoint(200, 100), &view_, 0, 0);
  EXPECT_EQ(at, page->GetFigureAt(kPrice)->GetHoriPos(CPoint(200, 100), 1) + 1) << "1-based";
  EXPECT_EQ(page->GetCursor(), at - 1) << "the mouse moves the cursor";
  EXPECT_EQ(page->GetCurrentFigure(), page->GetFigureAt(kPrice));
  jwRefMouseMsg msg;
  msg.m_cCode = 38;
  page->RButtonUp(0, CPoint(200, 100), &view_, &msg);
  ASSERT_EQ(view_.m_menus.size(), 1u);
  EXPECT_EQ(view_.m_menus[0].items, (std::vector<UINT>{28716}));
}

TEST_F(TrendPage, MenuIdsAndChecks) {
  std::unique_ptr<CCutStockTrend> page(Make());
  EXPECT_EQ(page->GetMenuID(0, CPoint()), 24300u);
  std::unique_ptr<CCutStockTrend> small(Make(&stock_, 0x4000));
  EXPECT_EQ(small->GetMenuID(0, CPoint()), (UINT)-1);

  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  for (UINT id : {28403u, 28404u, 28405u, 28406u}) menu.AppendMenu(MF_STRING, id, "x");
  page->SetStatus(49, 0);
  page->OnMenu(&menu);
  EXPECT_EQ(menu.GetMenuState(28406, MF_BYCOMMAND), (UINT)-1) << "open interest only for futures";
  EXPECT_TRUE(menu.GetMenuState(28405, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(menu.GetMenuState(28403, MF_BYCOMMAND) & MF_CHECKED);

  // The fixed 10 percent axis: asked, switched, asked again.
  const int was = page->MenuMsg(29874, 29874);
  page->MenuMsg(29874, 2);
  EXPECT_NE(page->MenuMsg(29874, 29874), was);
}

TEST_F(TrendPage, TimeTextsAndCopyOut) {
  std::unique_ptr<CCutStockTrend> page(Make(&stock_, CCutStockTrend::kTickChart));
  Fill(page.get(), 10);
  CString text;
  EXPECT_EQ(page->GetTimeByPos(0, text, 2), "0");
  EXPECT_EQ(page->GetTimeByPos(5, text, 2), "5");
  EXPECT_EQ(page->GetTimeByPos(-1, text, 2), "");
  CPoint pt;
  EXPECT_EQ(page->PointFromCursor(242, pt, page->GetFigureAt(kPrice)), 0);

  std::unique_ptr<CCutStockTrend> empty(Make());
  EXPECT_EQ(std::string(empty->MakeCopyText(0)),
            "股票名称:浦发银行\t股票代码:600000\r\n\r\n时间\t\t最新价\t涨跌幅\t均价\t量\r\n");
  Fill(empty.get(), 3);
  const std::string full(empty->MakeCopyText(1));
  EXPECT_EQ(full.rfind("股票名称:\t浦发银行\t股票代码:\t600000\r\n\r\n时间\t最新价", 0), 0u);
  EXPECT_EQ(std::count(full.begin(), full.end(), '\n'), 3 + 3) << "header, blank, titles, then a line a minute";
  const std::string path = (trendtest::ScratchDir() / "trend_copy.txt").string();
  EXPECT_EQ(empty->OutPutToFile(path.c_str(), 1, nullptr), 1);
  std::ifstream in(path, std::ios::binary);
  std::stringstream read;
  read << in.rdbuf();
  EXPECT_EQ(read.str(), full);
  in.close();
  std::remove(path.c_str());
  kr::UiScript::ClearLog();
  EXPECT_EQ(empty->OutPutToFile((trendtest::ScratchDir() / "no such folder" / "x.txt").string().c_str(), 1, nullptr), -1);
  bool failed = false;
  for (const std::string& line : kr::UiScript::LogLines()) failed |= line.find("保存失败") != std::string::npos;
  EXPECT_TRUE(failed) << "a file that cannot be made says so";
}

// Days lie in blocks of one width: the first position of the second
// block is the opening minute of the second day, for the time texts and the marks alike.
TEST_F(TrendPage, MultiDayPositionsFollowTheMergedBlocks) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->AddStyle(CCutStockTrend::kMultiDay);  // a new instrument leaves multi-day: set after it
  const int w = page->DayWidth();
  ASSERT_GT(w, 100);
  page->SetHoriPoints(2 * w);
  auto* older = new StockHistoryTendHeadEx;
  older->m_head.m_lDate = 20250102;
  page->m_ayDays.Add(older);
  CString a, b, c;
  page->GetTimeByPos(0, a, 1);
  page->GetTimeByPos(w - 1, b, 1);
  page->GetTimeByPos(w, c, 1);
  EXPECT_EQ(a.Left(6), "01/02-");
  EXPECT_EQ(b.Left(6), "01/02-") << "the last minute of the older day";
  EXPECT_EQ(c, a.Mid(6)) << "the second block opens today at the first minute";
  EXPECT_EQ(page->MinuteOfDay(w), 0);
  EXPECT_EQ(page->MinuteOfDay(w + 5), 5);
  EXPECT_EQ(page->GetTimeByPos(0) / 10000, 20250102);
}

// The statistics of an interval given by its two times: count, open, extremes, close and
// the price before the start (the previous close at position 0).
TEST_F(TrendPage, IntervalStatistics) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  Fill(page.get(), 120);
  InterzoneData none;
  EXPECT_EQ(page->GetInterzoneData(&none), 0) << "no current figure";
  page->HitTest(CPoint(200, 100), &view_, 0, 0);
  InterzoneData d;
  d.m_lBeginDate = 930;   // position 0
  d.m_lEndDate = 1000;    // position 30
  ASSERT_EQ(page->GetInterzoneData(&d), 1);
  EXPECT_EQ(d.m_nCount, 31);
  EXPECT_EQ(d.m_lPrevClose, page->GetReference());
  EXPECT_EQ(d.m_lFirstOpen, page->m_pPrice[0].m_lNewPrice);
  EXPECT_EQ(d.m_lLastClose, page->m_pPrice[30].m_lNewPrice);
  int high = INT32_MIN, low = INT32_MAX;
  double volume = 0;
  for (int i = 0; i <= 30; ++i) {
    high = std::max(high, (int)page->m_pPrice[i].m_lNewPrice);
    low = std::min(low, (int)page->m_pPrice[i].m_lNewPrice);
    volume += page->m_pVolume[i];
  }
  EXPECT_EQ(d.m_lHigh, high);
  EXPECT_EQ(d.m_lLow, low);
  EXPECT_DOUBLE_EQ(d.m_dVolume, volume);
  InterzoneData later;
  later.m_lBeginDate = 1001;  // position 31: the price before it is position 30's
  later.m_lEndDate = 1010;
  ASSERT_EQ(page->GetInterzoneData(&later), 1);
  EXPECT_EQ(later.m_lPrevClose, page->m_pPrice[30].m_lNewPrice);
  InterzoneData beyond;
  beyond.m_lBeginDate = 1400;  // after the last drawn minute
  beyond.m_lEndDate = 1410;
  EXPECT_EQ(page->GetInterzoneData(&beyond), 0);
}

// An item of the day marks its minute; a tip finds it from three positions before it to two
// after, and names each item of that minute.
TEST_F(TrendPage, InformationMarksNearThePointedMinute) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  Fill(page.get(), 120);
  auto* info = new InfoDataRet;
  auto* group = new InfoIndexSub;
  for (const char* title : {" 公司公告 ", "业绩预告"}) {
    auto* item = new InfoIndex{};
    item->m_lTime = 100000;  // 10:00:00, position 30
    std::strcpy(item->m_szTitle, title);
    group->m_ayData.Add(item);
  }
  info->Add(group);
  page->m_pInfoData = info;
  for (int i = 0; i < 120; ++i) page->m_pPrice[i].m_nFlags = 0;
  page->AddAllInfoMark(page->m_pPrice, page->GetValid());
  ASSERT_EQ(page->m_pPrice[30].m_nFlags & 1, 1);
  EXPECT_EQ(page->m_pPrice[30].m_lExtra, 0u) << "the index of its group";
  for (int pos = 26; pos <= 35; ++pos)
    EXPECT_EQ(page->FindMarkedMinute(pos), pos >= 28 && pos <= 33 ? 30 : -1) << pos;

  CDrawTechKLine* price = page->GetFigureAt(kPrice);
  const CRect chart = price->GetLinear()->GetChartRect();
  view_.m_messages.clear();
  page->UpdateTipText(0, CPoint((int)price->GetDataPos(32), chart.CenterPoint().y), nullptr, nullptr);
  ASSERT_EQ(view_.m_messages.size(), 1u);
  EXPECT_EQ(view_.m_messages[0].first, 30003u);
  view_.m_messages.clear();
  page->UpdateTipText(0, CPoint((int)price->GetDataPos(40), chart.CenterPoint().y), nullptr, nullptr);
  EXPECT_TRUE(view_.m_messages.empty()) << "far from any mark";
  EXPECT_EQ(view_.m_tipText, "1、公司公告\r\n2、业绩预告");
}

// Status 52 shows its own ETF line menu: a chosen line is added or taken away, and the
// general menu is not asked for.
TEST_F(TrendPage, ETFLineMenuTogglesKinds) {
  view_.GetPageInfo()->m_nOptions = 52;
  std::unique_ptr<CCutStockTrend> page(Make());
  ASSERT_EQ(page->GetStatus(), 52);
  page->ReSize(CRect(0, 0, kW, kH), &view_, 0);
  ETFDataGroup* group = page->m_pETFGroup;
  const int before = group->GetCount();
  kr::UiScript script;
  script.PopupMenu(7);
  EXPECT_EQ(page->GetMenuID(0, CPoint(100, 100)), (UINT)-100);
  EXPECT_EQ(group->GetCount(), before + 1);
  ASSERT_NE(group->Lookup(7), nullptr) << "sized to the page's points";
  script.PopupMenu(7);
  page->GetMenuID(0, CPoint(100, 100));
  EXPECT_EQ(group->GetCount(), before);
  script.PopupMenu(30002);
  page->GetMenuID(0, CPoint(100, 100));
  EXPECT_EQ(group->GetCount(), before) << "back is not a line";
}

TEST_F(TrendPage, ETFKindsSurviveTheArchive) {
  std::unique_ptr<CCutStockTrend> page(Make());
  page->m_pETFGroup->FindOrAdd(2);
  page->m_pETFGroup->FindOrAdd(26);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    page->Serialize(ar);
  }
  file.SeekToBegin();
  std::unique_ptr<CCutStockTrend> back(new CCutStockTrend);
  {
    CArchive ar(&file, CArchive::load);
    back->Serialize(ar);
  }
  // The instrument's change gave the page price and IOPV already.
  EXPECT_EQ(back->m_pETFGroup->GetCount(), page->m_pETFGroup->GetCount());
  EXPECT_EQ(back->m_pETFGroup->GetCount(), 3);
  EXPECT_NE(back->m_pETFGroup->FindOrAdd(2), nullptr);
}

}  // namespace
