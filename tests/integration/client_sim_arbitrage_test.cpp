// The arbitrage analysis on the simulator's futures: with the user's formula "TLFX", the page
// "套利分析" (a page of one day chart, saved as the trader saves a page) and its indicator set
// in place, a futures chart gives the main menu the futures bar and its "套利分析", whose
// dialog takes the chart's contract, picks the second in the stock picker and on OK writes
// the spread formula and shows the first contract on that page with the spread of the two
// drawn from the bars of both.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <map>
#include <string>

#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqFilePath.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "TechAnalysisObj.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "dialogs/blocks/DlgSelStock.h"
#include "dialogs/charttools/TLFXdlg.h"
#include "evalcore/expression.h"
#include "frame/ChildFrame.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/menus/MainMenu.h"
#include "info/split/KqSplitViewBase.h"
#include "info/split/SplitModules.h"
#include "kr/test/files.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/cutpage/IndicatorFavorites.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/table/PageDefine.h"

namespace {

using kr::test::PumpUntil;

class QuietAnswers : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

qsim::Settings WithFutures() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.otherMarkets = true;
  return s;
}

void Press(HWND dialog, int id) {
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)::GetDlgItem(dialog, id));
}

std::string Text(HWND dialog, int id) {
  char buf[256] = {};
  ::GetDlgItemTextA(dialog, id, buf, sizeof buf);
  return buf;
}

// The day chart a page frame shows, in a unit of a split page or as its own page view.
CCutTechAnalysis* ChartOf(CKqChildFrame* frame) {
  if (!frame) return nullptr;
  CView* top = frame->GetTopPageView();
  if (auto* unit = dynamic_cast<CKqSplitViewBase*>(top))
    if (CViewCutPage* page = unit->GetActiveTabPage()) return dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  auto* page = dynamic_cast<CViewCutPage*>(frame->GetActivePageView());
  return page ? dynamic_cast<CCutTechAnalysis*>(page->GetDispObj()) : nullptr;
}

class ArbitrageOnSimulator : public clientsim::ClientFixture<QuietAnswers, CChildFrame, CKqControlApp> {
 protected:
  ArbitrageOnSimulator() : ClientFixture("ArbitrageOnSimulator", clientsim::kShownPage, WithFutures()) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    LogIn();
    clientsim::ConnectOtherKinds(sim.port(), [this] { return sim.Dump(); });
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled() && clientsim::CodeTableIn(0x4500); })) << sim.Dump();
    kr::test::PumpPending();
  }
  void TearDown() override {
    if (CCommDataManager* m = GetCommDataManager()) {
      m->SetForceAllAuto(0, -1, 1);
      m->DisConnect(-1, nullptr);
    }
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    FreeSplitViewGlobals();
    g_ResManager.ReleaseResHandle();
  }

  // What the user made before: the formula, a page of one day chart saved under the name,
  // and the indicator set of that name holding the formula.
  void WriteTheUsersData() {
    CMapVariabile* store = CExpression::m_pExternExpression;
    ASSERT_NE(store, nullptr);
    auto* exp = new CExpression(store);
    exp->SetName("TLFX");
    exp->SetExpressType(1);
    ASSERT_EQ(exp->ChangeExpression("计算结果:C;"), 0);
    store->AddExpress("TLFX", new CExpValue(exp));
    ASSERT_NE(GetZetPublicData()->GetExpress("TLFX", 1), nullptr);

    auto* split = dynamic_cast<CKqChildFrame*>(OpenPageFrame(CKqChildFrame::kSplitPageId, 1, nullptr, nullptr, 0));
    ASSERT_NE(split, nullptr);
    auto* unit = dynamic_cast<CKqSplitViewBase*>(split->GetTopPageView());
    ASSERT_NE(unit, nullptr);
    split->SetActiveView(unit, FALSE);
    split->SendMessage(WM_COMMAND, 40536, 0);  // 插入内容 → 日线图
    ASSERT_NE(unit->GetActiveTabPage(), nullptr);
    const CString folder = CKqFilePath::GetPath(5);
    ::DeleteFileA(folder + "套利分析.qte");
    {
      kr::UiScript script;
      script.FilePath(kr::test::Native(folder + "套利分析"));
      unit->GetActiveTabPage()->SendMessage(WM_COMMAND, ID_FILE_SAVE_AS, 0);
      kr::test::PumpPending();
    }
    ASSERT_NE(::GetFileAttributesA(folder + "套利分析.qte"), INVALID_FILE_ATTRIBUTES);
    PageDefine page;
    page.m_strName = "套利分析";
    page.m_nPageID = CKqChildFrame::kSplitPageId;
    ASSERT_TRUE(GetPageInfoSetting()->WritePageDefine(&page, 1));
    split->SendMessage(WM_CLOSE);
    kr::test::PumpPending();
    ASSERT_EQ(FindOpenPageByName("套利分析"), nullptr);

    WriteFavorite("套利分析", "TLFX");
  }

  // The contract's day bars as its chart got them: close by date, in price units.
  std::map<int32_t, double> ChartBars(CViewCutPage* page, const StockUserInfo* stock) {
    page->ShowKLinePage(stock);
    auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    std::map<int32_t, double> closes;
    if (!kline || !PumpUntil([&] { return kline->GetMainData()->GetDayCount() > 0; })) return closes;
    kr::test::PumpPending();
    const long unit = CStockManager::GetStockPriceUnit(&stock->m_stockCode);
    const StockDay* bars = kline->GetMainData()->GetDay();
    for (int i = 0; i < kline->GetMainData()->GetDayCount(); ++i)
      closes[bars[i].m_lDate] = (double)bars[i].m_lClosePrice / unit;
    return closes;
  }
};

TEST_F(ArbitrageOnSimulator, TheFuturesMenusArbitrageDrawsTheSpreadOfTwoContracts) {
  ASSERT_NO_FATAL_FAILURE(WriteTheUsersData());
  const StockUserInfo* first = CStockManager::GetStockUserInfo("IF2601", 0x4501, 1, 0);
  const StockUserInfo* second = CStockManager::GetStockUserInfo("IF2602", 0x4501, 1, 0);
  ASSERT_TRUE(first && second);
  // The trader came from a stock page: the stock market's menu, without the arbitrage.
  main->MDIActivate(frame);
  ASSERT_TRUE(PumpUntil([&] { return main->MDIGetActive() == frame; }));
  ASSERT_EQ(kr::quote::RebuildMainMenu(), 1);
  EXPECT_EQ(::GetMenuState(main->m_hMenuDefault, 30051, MF_BYCOMMAND), (UINT)-1);
  // The trader looked at both contracts' charts (their bars are local now), the first last;
  // the menu follows the futures page to the futures bar.
  CViewCutPage* chart = NewPageView();
  ASSERT_NE(chart, nullptr);
  const std::map<int32_t, double> seconds = ChartBars(chart, second);
  const std::map<int32_t, double> firsts = ChartBars(chart, first);
  ASSERT_GE(firsts.size(), 20u) << sim.Dump();
  ASSERT_GE(seconds.size(), 20u) << sim.Dump();
  EXPECT_NE(kr::quote::GlobalMainMenu().GetMenuState(30051, MF_BYCOMMAND), (UINT)-1);
  EXPECT_NE(::GetMenuState(main->m_hMenuDefault, 30051, MF_BYCOMMAND), (UINT)-1) << "on the menu bar";
  // Its market pop-up is the futures one: the rankings' list where the stock bar has the
  // composite rankings.
  CMenu* markets = kr::quote::GlobalMainMenu().GetSubMenu(0);
  ASSERT_NE(markets, nullptr);
  EXPECT_NE(markets->GetMenuState(30040, MF_BYCOMMAND), (UINT)-1);
  EXPECT_EQ(markets->GetMenuState(30041, MF_BYCOMMAND), (UINT)-1);
  EXPECT_NE(markets->GetMenuState(29880, MF_BYCOMMAND), (UINT)-1);
  const int items = markets->GetMenuItemCount();
  main->MDIGetActive()->SendMessage(WM_INITMENUPOPUP, (WPARAM)markets->GetSafeHmenu(), 0);
  EXPECT_EQ(markets->GetMenuItemCount(), items) << "opened, it keeps its items";

  std::string shownFirst, shownSecond;
  kr::UiScript script;
  script.Dialog([&](HWND h) {
    shownFirst = Text(h, CTLFXdlg::kEdit1);
    Press(h, CTLFXdlg::kChoose2);
    shownSecond = Text(h, CTLFXdlg::kEdit2);
    clientsim::CaptureRedrawn(CWnd::FromHandle(h), "arbitrage_two_contracts.png");
    Press(h, IDOK);
  });
  script.Dialog([&](HWND h) {
    auto* picker = dynamic_cast<CDlgSelStock*>(CWnd::FromHandlePermanent(h));
    ASSERT_NE(picker, nullptr);
    // The futures classes are listed; the stock index class shows its contracts.
    CString kind = "股指期货";
    picker->SendMessage(WM_ZETLIST_NOTIFY, MAKEWPARAM(4, 0x4501), (LPARAM)&kind);
    for (int i = 0; i < picker->m_listStock.GetItemCount(); ++i) {
      auto* s = reinterpret_cast<StockUserInfo*>(picker->m_listStock.GetItemData(i));
      if (s && s->GetCode() == "IF2602") {
        picker->m_listStock.SetItemState(i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        picker->m_listStock.SetSelectionMark(i);
      }
    }
    Press(h, IDOK);
  });
  main->SendMessage(WM_COMMAND, 30051, 0);
  kr::test::PumpPending();
  EXPECT_EQ(script.Pending(), 0u);
  EXPECT_EQ(shownFirst, "IF2601 - 模拟股指2601") << "the chart's contract";
  EXPECT_EQ(shownSecond, "IF2602 - 模拟股指2602");

  CExpression* formula = GetZetPublicData()->GetExpress("TLFX", 1);
  ASSERT_NE(formula, nullptr);
  EXPECT_STREQ(formula->GetSource(),
               "模拟股指2601:\"IF2601$close\",1073807360;\r\n"
               "模拟股指2602:\"IF2602$close\",1073807360;\r\n"
               "计算结果:模拟股指2601-模拟股指2602;\r\n");

  CKqChildFrame* page = FindOpenPageByName("套利分析");
  ASSERT_NE(page, nullptr) << "the page opened";
  EXPECT_EQ(main->MDIGetActive(), page);
  CCutTechAnalysis* spreadChart = ChartOf(page);
  ASSERT_NE(spreadChart, nullptr);
  ASSERT_TRUE(PumpUntil([&] {
    return spreadChart->GetMainData()->GetDayCount() > 0 &&
           std::memcmp(&spreadChart->GetMainData()->m_ciCode, &first->m_stockCode, sizeof(CodeInfo)) == 0;
  })) << "the first contract on the page: " << spreadChart->GetMainData()->GetDayCount() << " bars of "
         << CString(spreadChart->GetMainData()->m_ciCode.m_code, 6) << " " << std::hex
         << spreadChart->GetMainData()->m_ciCode.m_marketType;
  kr::test::PumpPending();
  CTechAnalysisObj* spread = nullptr;
  for (INT_PTR i = 0; i < spreadChart->GetFigureCount(); ++i)
    if (CTechAnalysisObj* t = spreadChart->GetFigure(i)->GetTechAnaObj(); t && t->GetName() == "TLFX") spread = t;
  ASSERT_NE(spread, nullptr) << "the set's formula on the page";
  ASSERT_GE(spread->GetSize(), 3);
  const CLineProperty* result = spread->GetDataAt(spread->GetSize() - 1);
  const StockDay* bars = spreadChart->GetMainData()->GetDay();
  const int n = spreadChart->GetMainData()->GetDayCount();
  ASSERT_GE(result->GetSize(), n);
  int compared = 0;
  for (int i = 0; i < n; ++i) {
    auto a = firsts.find(bars[i].m_lDate), b = seconds.find(bars[i].m_lDate);
    if (a == firsts.end() || b == seconds.end()) continue;
    EXPECT_NEAR(result->m_pData[i].m_dData, a->second - b->second, 1e-6) << bars[i].m_lDate;
    ++compared;
  }
  EXPECT_GE(compared, 20);
  clientsim::CaptureRedrawn(main, "arbitrage_spread.png");
}

}  // namespace
