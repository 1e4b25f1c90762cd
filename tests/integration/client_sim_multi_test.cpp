// The finance graphic page in the real client on the local quote simulator: 财务图示 of a
// K-line page opens the page for its stock, which asks the simulator for the stock's report
// history and shows three charts of one report a year, paged by Page Down. Captures looked at.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>

#include "KqGraphicFinanceFigure.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "kr/test/pump.h"
#include "pages/views/KqGraphicFinanceView.h"
#include "server/FinanceAnswers.h"

namespace {

using kr::test::PumpUntil;

class Quiet : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

class FinanceGraphicOnSimulator : public clientsim::ClientFixture<Quiet, CKqChildFrame, CKqControlApp> {
 protected:
  FinanceGraphicOnSimulator() : ClientFixture("FinanceGraphicOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
    kr::test::PumpPending();
  }
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
};

TEST_F(FinanceGraphicOnSimulator, TheCommandOpensThePageWhichAsksTheHistoryAndShowsThreeCharts) {
  auto* stock = const_cast<StockUserInfo*>(clientsim::ShanghaiStock());
  ASSERT_NE(stock, nullptr);
  CViewCutPage* page = NewPageView();
  ASSERT_NE(page, nullptr);
  page->ShowKLinePage(stock);
  frame->SendMessage(WM_COMMAND, 30641);
  auto* shown = dynamic_cast<CKqChildFrame*>(OpenPageFrame(30642, 0, nullptr, nullptr, 0));
  ASSERT_NE(shown, nullptr) << "财务图示 opened its page";
  auto* view = dynamic_cast<CKqGraphicFinanceView*>(shown->GetActiveCutPageView());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetOwnStock(), nullptr);
  EXPECT_EQ(std::string(view->GetOwnStock()->m_stockCode.m_code, 6), std::string(stock->m_stockCode.m_code, 6));

  // One request of the stock, as the simulator saw it, and its answer kept a report a year.
  const std::string code(stock->m_stockCode.m_code, 6);
  ASSERT_TRUE(PumpUntil([&] { return view->GetReportCount() > 0; })) << sim.Dump();
  EXPECT_EQ(sim.Count("finance history of 0x1101 " + code + ": 28-byte request, count 1"), 1) << sim.Dump();
  EXPECT_EQ(view->GetReportCount(), qsim::kFinanceYears + 1) << "six year-ends and this year's latest";
  ASSERT_EQ(view->GetFigureCount(), 3);
  for (int i = 0; i < 3; ++i) {
    CKqGraphicFinanceFigure* chart = view->GetFigure(i);
    EXPECT_EQ(chart->GetItemArray()->GetSize(), qsim::kFinanceYears + 1) << i;
    EXPECT_FALSE(chart->GetPosition().IsRectEmpty()) << i;
  }
  CString title;
  view->GetFigure(0)->GetTitle(title);
  EXPECT_EQ(title.Find("应收款"), 0) << (LPCSTR)title;
  Capture("finance_graphic_page.png");

  view->SendMessage(WM_KEYDOWN, VK_NEXT, 0);
  EXPECT_EQ(view->GetTopItem(), 3);
  title.Empty();
  view->GetFigure(0)->GetTitle(title);
  EXPECT_EQ(title.Find("主营利润"), 0) << (LPCSTR)title;
  view->SendMessage(WM_KEYDOWN, VK_END, 0);
  Capture("finance_graphic_last_item.png");
}

}  // namespace
