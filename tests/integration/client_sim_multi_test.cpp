// The multi pages and the finance graphic page in the real client on the local quote
// simulator. 多股票组合 of the report page lays out a grid of trend panes of the table's
// stocks, asked in one composite request; Page Down in a pane shows the next stocks.
// 财务图示 of a K-line page opens the finance graphic for its stock, which asks the
// simulator for the stock's report history and shows three charts of one report a year,
// paged by Page Down, and exported as a picture through 导出文件; 30055 makes the page of
// the own block's stocks. 综合排名 (27346) opens the composite ranking page: nine tables filled
// from one 0x0205 request, asked again 5 s after the answer on the manual clock; F5 in a
// table opens its row's stock. Captures looked at.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "KqGraphicFinanceFigure.h"
#include "KqTools.h"
#include "dialogs/export/export_res.h"
#include "kr/uiscript.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "client_sim_road.h"
#include "pages/views/ViewMulti.h"
#include "pages/views/ViewReport.h"
#include "settings/DataInitThread.h"
#include "tables/quote/KqGridTable.h"
#include "frame/KqChildFrame.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "pages/views/ViewMenuPage.h"
#include "tables/ranking/ZetGridTableSpe.h"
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
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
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

  // 导出文件: the picture tab alone; a bare name lands in the program folder, as a bitmap of
  // the page.
  const CString saved = CKqTools::ZetGetCurrentExeBasePath() + "finance_page.bmp";
  ::DeleteFileA(saved);
  int tabs = -1;
  kr::UiScript script;
  script.Dialog([&](HWND dlg) {
    tabs = (int)::SendDlgItemMessageA(dlg, IDC_OUTPUT_TABS, TCM_GETITEMCOUNT, 0, 0);
    ::SetDlgItemTextA(dlg, IDC_OUTPUT_NAME, "finance_page.bmp");
    ::SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(dlg, IDOK));
  });
  script.MsgBox(IDYES);
  shown->SendMessage(WM_COMMAND, 30033);
  EXPECT_EQ(tabs, 1) << "the picture tab alone";
  CFile file;
  ASSERT_TRUE(file.Open(saved, CFile::modeRead)) << (LPCSTR)saved;
  char magic[2] = {};
  EXPECT_EQ(file.Read(magic, 2), 2u);
  EXPECT_EQ(std::string(magic, 2), "BM");
  EXPECT_GT(file.GetLength(), 54u + 100u * 100u * 3u) << "a page-sized picture";
}

class MultiStockOnSimulator : public clientsim::RoadFixture {
 protected:
  // The codes the panes show, in pane order.
  static std::vector<std::string> PaneCodes(CViewMulti* multi) {
    std::vector<std::string> out;
    for (CViewCutPage* pane : multi->GetPanes()) out.push_back(PageCode(pane));
    return out;
  }
  static std::vector<std::string> ListCodes(CViewMulti* multi, int from, size_t n) {
    std::vector<std::string> out;
    for (size_t i = 0; i < n; ++i)
      out.emplace_back((LPCSTR)multi->GetListStock(from + (int)i)->GetCode());
    return out;
  }
  // Every pane's trend has had its answer (an index's trend comes with its breadth).
  bool PanesAnswered(CViewMulti* multi) {
    for (CViewCutPage* pane : multi->GetPanes()) {
      int n = 0;
      for (int type : {0x0301, 0x0302, 0x0702}) n += watcher.CountFor(type, PageCode(pane).c_str());
      if (n == 0) return false;
    }
    return true;
  }
  // The packets since a point of the log that carried trend requests, by their members.
  std::vector<std::string> TrendPacketsSince(size_t from) {
    const std::string all = sim.Dump().substr(from);
    std::vector<std::string> out;
    for (size_t at = all.find("composite request of "); at != std::string::npos;
         at = all.find("composite request of ", at + 1)) {
      const std::string line = all.substr(at, all.find('\n', at) - at);
      if (line.find(" 0x0302") != std::string::npos || line.find(" 0x0301") != std::string::npos) out.push_back(line);
    }
    return out;
  }
  static std::string Lines(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& l : v) out += l + "\n";
    return out;
  }
};

TEST_F(MultiStockOnSimulator, TheReportsStocksFillThePanesInOneRequestAndPageDownShowsTheNext) {
  CKqGridTable* grid = StartPage();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(PumpUntil([] { return kr::quote::DataInitSettled(); }, 30000));
  clientsim::LoadChartSettings();
  // Two hours into the session: the trends have minutes to draw.
  sim.server().PostTicks(7200);
  CKqChildFrame* reportFrame = GetActiveChildFrame();
  const size_t beforeFill = sim.Dump().size();
  reportFrame->SendMessage(WM_COMMAND, 29849);
  CViewCutPage* active = ActiveView();
  ASSERT_NE(active, nullptr);
  auto* multi = dynamic_cast<CViewMulti*>(active->GetTopCutPage());
  ASSERT_NE(multi, nullptr) << "多股票组合 opened the multi page";
  ASSERT_TRUE(multi->IsMultiType(0x200));
  EXPECT_EQ((LPCSTR)multi->GetTitle(), std::string("多股票组合"));
  const size_t n = multi->GetPanes().size();
  ASSERT_GE(n, 4u);
  ASSERT_GT((size_t)multi->GetPageStocks().GetSize(), 2 * n) << "the table's stocks";
  const int start = multi->GetPageStart();
  EXPECT_EQ(PaneCodes(multi), ListCodes(multi, start, n));
  ASSERT_TRUE(PumpUntil([&] { return PanesAnswered(multi); }, 15000)) << sim.Dump();
  const std::vector<std::string> filled = TrendPacketsSince(beforeFill);
  EXPECT_EQ(filled.size(), 1u) << "one request for the panes\n" << Lines(filled);
  for (CViewCutPage* pane : multi->GetPanes()) EXPECT_NE(pane->GetDispObj(), nullptr);
  Capture("multi_stock_page.png");

  // Page Down in a pane: the next stocks, again in one request.
  CViewCutPage* first = multi->GetPanes()[0];
  const size_t beforePage = sim.Dump().size();
  first->SendMessage(WM_KEYDOWN, VK_NEXT, 1);
  EXPECT_EQ(multi->GetPageStart(), (start + (int)n) % (int)multi->GetPageStocks().GetSize());
  EXPECT_EQ(PaneCodes(multi), ListCodes(multi, start + (int)n, n));
  ASSERT_TRUE(PumpUntil([&] { return PanesAnswered(multi); }, 15000)) << sim.Dump();
  const std::vector<std::string> paged = TrendPacketsSince(beforePage);
  EXPECT_EQ(paged.size(), 1u) << Lines(paged);
  Capture("multi_stock_page_down.png");
  // End shows the list's last page; Home its first.
  first->SendMessage(WM_KEYDOWN, VK_END, 1);
  EXPECT_EQ(multi->GetPageStart(), (int)(multi->GetPageStocks().GetSize() - n));
  first->SendMessage(WM_KEYDOWN, VK_HOME, 1);
  EXPECT_EQ(PaneCodes(multi), ListCodes(multi, 0, n));
}

// 30055: the multi-stock page of the own block's stocks, whatever the page it comes from.
TEST_F(MultiStockOnSimulator, TheOwnBlocksPageLaysOutTheBlocksStocks) {
  CKqGridTable* grid = StartPage();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(PumpUntil([] { return kr::quote::DataInitSettled(); }, 30000));
  clientsim::LoadChartSettings();
  sim.server().PostTicks(7200);
  // Three stocks of the table, from its tenth row on, go into the own block.
  CKqGridTable::StockList all, own;
  grid->GetAllStocks(&all);
  ASSERT_GT(all.GetSize(), 12);
  for (int i = 10; i < 13; ++i) own.Add(all[i]);
  CPublicData* settings = GetZetPublicData();
  settings->AddDelToBlock("自选板块", 2, nullptr, "", 0);
  settings->AddDelToBlock("自选板块", 1, &own, "", 0);
  std::vector<std::string> block;
  for (INT_PTR i = 0; i < own.GetSize(); ++i) block.emplace_back((LPCSTR)own[i]->GetCode());

  GetActiveChildFrame()->SendMessage(WM_COMMAND, 30055);
  CViewCutPage* active = ActiveView();
  ASSERT_NE(active, nullptr);
  auto* multi = dynamic_cast<CViewMulti*>(active->GetTopCutPage());
  ASSERT_NE(multi, nullptr) << "30055 lays the multi page out";
  ASSERT_TRUE(multi->IsMultiType(0x200));
  ASSERT_EQ(multi->GetPageStocks().GetSize(), 3) << "the block's stocks, not the table's";
  EXPECT_EQ(ListCodes(multi, 0, 3), block);
  // Fewer stocks than panes: each stock once, the other panes empty.
  EXPECT_EQ(PaneCodes(multi), block);
  ASSERT_TRUE(PumpUntil([&] { return PanesAnswered(multi); }, 15000)) << sim.Dump();
  kr::test::PumpPending();
  Capture("multi_stock_own_block.png");
}

INT_PTR ChooseAsGiven(CWnd*, WORD, PageViewInfo*) { return IDOK; }

class RankingOnSimulator : public clientsim::RoadFixture {
 protected:
  void TearDown() override {
    CViewMenuPage::ChooseStock = saved;
    kr::SetProcessClock(nullptr);
    RoadFixture::TearDown();
  }
  static bool AllFilled(CViewMulti* page) {
    for (int i = 0; i < 9; ++i) {
      CZetGridTableSpe* t = page->GetRankSlot(i).table;
      if (!t || t->GetDataRowCount() < 1) return false;
    }
    return true;
  }
  INT_PTR (*saved)(CWnd*, WORD, PageViewInfo*) = CViewMenuPage::ChooseStock;
};

TEST_F(RankingOnSimulator, OneRequestFillsTheNineTablesAndTheNextFollowsFiveSecondsAfterTheAnswer) {
  CKqGridTable* grid = StartPage();
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(PumpUntil([] { return kr::quote::DataInitSettled(); }, 30000));
  clientsim::LoadChartSettings();
  sim.server().PostTicks(3600);
  kr::test::PumpPending();
  // From here on the refresh's 5 s, and the 150 ms the sender gathers requests, are the
  // manual clock's.
  kr::ManualClock clock(::GetTickCount(), CTime::GetCurrentTime().GetTime() * 1000000LL);
  kr::SetProcessClock(&clock);
  CViewMenuPage::ChooseStock = &ChooseAsGiven;
  GetActiveChildFrame()->SendMessage(WM_COMMAND, 27346);
  auto* shown = dynamic_cast<CKqChildFrame*>(OpenPageFrame(29849, 0, nullptr, nullptr, 0));
  ASSERT_NE(shown, nullptr) << "综合排名 opened the multi page";
  CViewCutPage* active = shown->GetActiveCutPageView();
  auto* page = dynamic_cast<CViewMulti*>(active ? active->GetTopCutPage() : nullptr);
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->IsMultiType(0x100));
  EXPECT_EQ((LPCSTR)page->GetTitle(), std::string("A股综合排名"));
  for (int i = 0; i < 9; ++i) ASSERT_NE(page->GetRankSlot(i).table, nullptr) << i;
  EXPECT_EQ(page->GetRankSlot(4).table->GetHostFrame(), shown) << "the tables' host is the page's frame";

  auto answers = [&] { return watcher.Count(0x0205); };
  // The sender's 150 ms, moved on in small steps until the answer is in.
  uint64_t moved = 0;
  ASSERT_TRUE(PumpUntil([&] {
    if (answers() >= 1 && AllFilled(page)) return true;
    if (moved < 1000) {
      clock.Advance(50);
      moved += 50;
    }
    return false;
  }, 15000)) << "after " << moved << " ms, answers " << answers() << ", taken " << page->GetRankAnswers() << "\n" << sim.Dump();
  kr::test::PumpPending();
  EXPECT_EQ(answers(), 1) << "one request for the nine tables";
  EXPECT_EQ(page->GetRankAnswers(), 1);
  for (int i = 0; i < 9; ++i) EXPECT_LE(page->GetRankSlot(i).table->GetDataRowCount(), CZetGridTableSpe::s_nRowLimit) << i;
  EXPECT_STREQ(page->GetRankSlot(1).title, "5分钟涨幅排名");
  EXPECT_STREQ(page->GetRankSlot(4).title, "5分钟跌幅排名");
  // The rise ranking's first row is its largest rise, shown as a percentage.
  CZetGridTableSpe* rise = page->GetRankSlot(0).table;
  EXPECT_NE(rise->ValueTextAt(0).Find('%'), -1) << (LPCSTR)rise->ValueTextAt(0);
  EXPECT_EQ(page->GetRankSlot(8).table->ValueTextAt(0).Find('%'), -1);
  EXPECT_TRUE(page->IsRankTimerRunning());
  Capture("ranking_page.png");

  // Nothing more is asked before the 5 s are up; then the page asks again, once.
  clock.Advance(4500);
  kr::test::PumpPending();
  EXPECT_EQ(answers(), 1);
  clock.Advance(600);
  kr::test::PumpPending();
  clock.Advance(200);
  ASSERT_TRUE(PumpUntil([&] { return answers() >= 2; }, 15000)) << sim.Dump();
  kr::test::PumpPending();
  EXPECT_EQ(answers(), 2);
  EXPECT_EQ(page->GetRankAnswers(), 2);
  EXPECT_TRUE(AllFilled(page));

  // F5 in a table opens its row's stock.
  rise->SetFocus();
  rise->SetFocusCell(rise->GetFixedRowCount(), 1);
  StockUserInfo* first = rise->GetCurrentStock();
  ASSERT_NE(first, nullptr);
  page->SetCurrentGrid(rise);
  const std::string code(first->m_stockCode.m_code, 6);
  rise->SendMessage(WM_KEYDOWN, VK_F5, 1);
  kr::test::PumpPending();
  CViewCutPage* opened = ActiveView();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(PageCode(opened), code);
  EXPECT_NE(opened->GetTopCutPage(), page);
}

}  // namespace
