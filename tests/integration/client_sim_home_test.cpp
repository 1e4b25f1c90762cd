// The home, menu and information-bar pages of the real client on the local quote simulator:
// the home page ranks the simulator's sector indexes above and lists the chosen sector's
// stocks below, following the row a trader moves to; the menu page's levels by Enter and
// Esc, and a ranking opened from its "特别报道" level; the information bar of a stock's
// page (29868) with its tabs, following the stock the page pages to; the compare page keeping
// its compared stocks over a rebuild. Each is captured.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "DrawList.h"
#include "bars/factory/FrameSideBars.h"
#include "client_sim_road.h"
#include "pages/infobar/DialogBarBaseEx.h"
#include "pages/infobar/ZetSplitViewInfo.h"
#include "pages/views/FLHomeView.h"
#include "pages/views/ViewBlockPage.h"
#include "pages/views/ViewCompare.h"
#include "StockManager.h"
#include "pages/views/ViewInfo.h"
#include "pages/views/ViewMenuPage.h"

namespace {

using kr::test::PumpUntil;

class HomeRoad : public clientsim::RoadFixture {
 protected:
  static CKqGridTable* GridOf(CViewCutPage* pane) {
    CTableBaseWnd* w = pane ? pane->GetTable() : nullptr;
    return w ? w->GetTable() : nullptr;
  }
  static std::vector<StockUserInfo*> Rows(CKqGridTable* grid) {
    std::vector<StockUserInfo*> out;
    for (int r = grid ? grid->m_nFixedRows : 0; grid && r < grid->GetRowCount(); ++r)
      if (StockUserInfo* s = grid->GetRowStock(r)) out.push_back(s);
    return out;
  }
  // The codes of a sector block's members in the simulator.
  std::set<std::string> MembersOf(const std::string& sector) {
    std::set<std::string> out;
    for (const auto& [name, members] : sim.market().Sectors())
      if (name == sector)
        for (size_t i : members) out.insert(sim.market().Instruments()[i].code);
    return out;
  }
  static std::string Name(const StockUserInfo* s) { return std::string(s->m_stockName, strnlen(s->m_stockName, sizeof s->m_stockName)); }
  // Every row of the lower table a member of the sector.
  bool ListsMembersOf(CKqGridTable* grid, const std::string& sector) {
    const std::set<std::string> members = MembersOf(sector);
    const std::vector<StockUserInfo*> rows = Rows(grid);
    if (rows.empty()) return false;
    for (StockUserInfo* s : rows)
      if (!members.count(std::string(s->m_stockCode.m_code, 6))) return false;
    return true;
  }
};

TEST_F(HomeRoad, TheHomePageRanksTheSectorsAndListsTheMembersOfTheRowChosen) {
  StartPage();
  sim.server().PostTicks(1200);
  CFrameWnd* opened = manager()->OpenPageByType(28784, 1, nullptr, nullptr);
  ASSERT_NE(opened, nullptr);
  auto* frame = dynamic_cast<CKqChildFrame*>(opened);
  ASSERT_NE(frame, nullptr);
  CFLHomeView* home = nullptr;
  for (POSITION pos = frame->GetViewList().GetHeadPosition(); pos && !home;)
    home = dynamic_cast<CFLHomeView*>(static_cast<CObject*>(frame->GetViewList().GetNext(pos)));
  if (!home) home = dynamic_cast<CFLHomeView*>(frame->GetActiveView());
  ASSERT_NE(home, nullptr);
  CKqGridTable* upper = GridOf(home->GetHomePane(0, 0));
  CKqGridTable* lower = GridOf(home->GetHomePane(1, 0));
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(lower, nullptr);
  ASSERT_EQ(upper->GetLinkView(), home->GetHomePane(1, 0));

  // The upper table: the four sector indexes, by their block names.
  const auto sectors = sim.market().Sectors();
  ASSERT_TRUE(PumpUntil([&] { return Rows(upper).size() == sectors.size(); }, 30000))
      << "rows " << Rows(upper).size() << " of " << upper->GetRowCount() << " type " << upper->GetPageInfo().m_nPageType
      << " options " << upper->GetPageInfo().m_nOptions << " market " << upper->GetPageInfo().m_nMarket << "\n"
      << sim.Dump();
  std::set<std::string> names;
  for (StockUserInfo* s : Rows(upper)) {
    EXPECT_EQ(s->m_stockCode.m_marketType, (short)0x120E);
    names.insert(Name(s));
  }
  for (const auto& [name, members] : sectors) EXPECT_EQ(names.count(name), 1u) << name;

  // After the first answer from the network the lower table lists the current row's sector.
  // The pushes after the data request are the first answers from the network.
  ASSERT_TRUE(PumpUntil([&] { return home->GetHomeState() == CFLHomeView::kDataAsked; }, 30000));
  ASSERT_TRUE(PumpUntil([&] {
    if (home->GetHomeState() == CFLHomeView::kNetworkSeen) return true;
    sim.server().PostTicks(30);
    return PumpUntil([&] { return home->GetHomeState() == CFLHomeView::kNetworkSeen; }, 300);
  }, 30000))
      << "state " << (int)home->GetHomeState() << " first child " << frame->GetWindow(GW_CHILD)->GetRuntimeClass()->m_lpszClassName;
  StockUserInfo* current = upper->GetCurrentStock();
  ASSERT_NE(current, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return ListsMembersOf(lower, Name(current)); }, 30000))
      << "the members of " << Name(current) << "; rows " << Rows(lower).size();
  // The two index trends of the right-hand panes, drawn from their answers.
  for (int row : {0, 1}) {
    CViewBlockPage* pane = home->GetHomePane(row, 1);
    EXPECT_TRUE(PumpUntil([&] { return static_cast<CKqView*>(pane)->GetDispObj() != nullptr; }, 10000)) << row;
    EXPECT_EQ(PageType(pane), row == 0 ? 18 : 27);
  }
  // The members' quotes: a change shown on every row.
  auto changesShown = [&] {
    const int changeColumn = lower->FindColumnIndex(10057);
    for (int r = lower->m_nFixedRows; changeColumn >= 0 && r < lower->GetRowCount(); ++r)
      if (lower->GetRowStock(r) && std::string((LPCSTR)lower->GetItemText(r, changeColumn)).empty()) return false;
    return changeColumn >= 0;
  };
  EXPECT_TRUE(PumpUntil(changesShown, 10000)) << "the members' changes";
  Capture("home_page.png");

  // Down in the upper table: the lower one follows the new row.
  upper->SetFocus();
  Press(VK_DOWN);
  StockUserInfo* next = upper->GetCurrentStock();
  ASSERT_NE(next, nullptr);
  ASSERT_NE(Name(next), Name(current));
  EXPECT_TRUE(PumpUntil([&] { return ListsMembersOf(lower, Name(next)); }, 30000))
      << "the members of " << Name(next) << "; rows " << Rows(lower).size();
  EXPECT_TRUE(PumpUntil(changesShown, 10000)) << "the new members' changes";
  Capture("home_page_next_sector.png");
}

TEST_F(HomeRoad, TheInformationBarOfAStockPageFollowsTheStockThePagePagesTo) {
  StartPage();
  CKqChildFrame* page = OpenRow("600000");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(PageType(ActiveView()), 96);
  CViewCutPage* trend = ActiveView();
  page->OnFunctionCommand(29868);
  kr::test::PumpPending();
  EXPECT_EQ(ActiveView(), trend) << "the page keeps the keys";
  auto* bar = dynamic_cast<CDialogBarBaseEx*>(MapWordLookup(&page->GetBarMap(), kBarInformation));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsBarShown());
  CZetSplitViewInfo* info = bar->GetSplitInfo();
  ASSERT_NE(info, nullptr);
  ASSERT_GE(info->GetTabCount(), 2);
  auto tabCode = [&](int i) {
    auto* tab = dynamic_cast<CKqView*>(info->GetTabView(i));
    return tab ? std::string(tab->GetPageInfo()->m_szCode, 6) : std::string();
  };
  EXPECT_EQ(tabCode(0), "600000") << "信息地雷 of the page's stock";
  // The bar's view shows its strip and its first tab over the bar's width.
  CRect barRect, tabRect;
  bar->GetClientRect(&barRect);
  info->GetTabView(0)->GetClientRect(&tabRect);
  EXPECT_GT(tabRect.Width(), barRect.Width() / 2);
  EXPECT_GT(tabRect.Height(), 0);
  Capture("info_bar.png");

  // Page Down: the next stock of the list; the bar's tabs take it.
  Press(VK_NEXT);
  StockUserInfo* next = trend->GetCurStock(nullptr);
  ASSERT_NE(next, nullptr);
  const std::string shown(next->m_stockCode.m_code, 6);
  ASSERT_NE(shown, "600000");
  EXPECT_TRUE(PumpUntil([&] { return tabCode(0) == shown; }, 10000))
      << tabCode(0) << " for " << shown;
  // 29868 again hides the bar.
  page->OnFunctionCommand(29868);
  kr::test::PumpPending();
  EXPECT_FALSE(bar->IsBarShown());
}

TEST_F(HomeRoad, TheMenuPageWalksItsLevelsAndOpensARankingFromThem) {
  StartPage();
  clientsim::LoadChartSettings();
  auto* frame = new CChildFrame;
  ASSERT_TRUE(frame->Create(nullptr, "主菜单", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 640), main));
  auto* menu = new CViewMenuPage;
  ASSERT_TRUE(menu->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 880, 600), frame, AFX_IDW_PANE_FIRST,
                           nullptr));
  frame->SetActiveView(menu, TRUE);
  menu->OnInitialUpdate();
  frame->MDIActivate();
  frame->RecalcLayout();
  kr::test::PumpPending();
  ASSERT_EQ(menu->GetList()->GetCount(), 8);
  Capture("menu_page_root.png");

  auto key = [&](UINT vk) {
    menu->SendMessage(WM_KEYDOWN, vk, 0);
    kr::test::PumpPending();
  };
  for (int i = 0; i < 3; ++i) key(VK_DOWN);
  key(VK_RETURN);
  EXPECT_STREQ((LPCSTR)menu->GetPageName(), "技术分析");
  key(VK_ESCAPE);
  EXPECT_EQ(menu->IsAtRoot(), 1);
  EXPECT_EQ(menu->GetList()->GetCurSel(), 3) << "back on the entry that led down";

  // "６．特别报道" → "　１．涨跌幅排名" ("272;64"): the chooser keeps its market, the report
  // page shows the ranking.
  auto saved = CViewMenuPage::ChooseStock;
  CViewMenuPage::ChooseStock = [](CWnd*, WORD, PageViewInfo*) -> INT_PTR { return IDOK; };
  key(VK_DOWN);
  key(VK_DOWN);
  key(VK_RETURN);
  ASSERT_STREQ((LPCSTR)menu->GetPageName(), "特别报道");
  Capture("menu_page_level.png");
  key(VK_RETURN);
  CViewMenuPage::ChooseStock = saved;
  // The report page (26201) took the ranking.
  auto* reportFrame = dynamic_cast<CKqChildFrame*>(manager()->OpenPageByType(26201, 0, nullptr, nullptr));
  ASSERT_NE(reportFrame, nullptr);
  CViewCutPage* ranking = reportFrame->GetActiveCutPageView();
  ASSERT_NE(ranking, nullptr);
  EXPECT_EQ(PageType(ranking), 272);
  EXPECT_EQ(static_cast<CKqView*>(ranking)->GetPageInfo()->m_nOptions, 0x140);
  EXPECT_TRUE(PumpUntil([&] { return Rows(GridOf(ranking)).size() > 5; }, 30000)) << "the ranking's rows";
  Capture("menu_page_ranking.png");
}

// The compare page (29892): a K-line for a stock, the index K-line for an index; the stocks
// added for comparison come back after the page is built again.
TEST_F(HomeRoad, TheComparePageKeepsItsComparedStocksOverARebuild) {
  StartPage();
  clientsim::LoadChartSettings();
  auto* frame = dynamic_cast<CKqChildFrame*>(manager()->OpenPageByType(29892, 1, nullptr, nullptr));
  ASSERT_NE(frame, nullptr);
  auto* compare = dynamic_cast<CViewCompare*>(frame->GetActiveCutPageView());
  ASSERT_NE(compare, nullptr);
  auto describe = [](short market, const char* code) {
    PageViewInfo info;
    info.m_nPageType = 105;
    info.m_nMarket = market;
    std::memcpy(info.m_szCode, code, std::strlen(code));
    return info;
  };
  PageViewInfo index = describe(0x1100, "1A0001");
  compare->CreatePage(&index, 1, 1, nullptr, 0);
  EXPECT_EQ(PageType(compare), 36);
  PageViewInfo stock = describe(0x1101, "600000");
  compare->CreatePage(&stock, 1, 1, nullptr, 0);
  EXPECT_EQ(PageType(compare), 105);
  CKqView::StockArray added;
  for (const char* code : {"600000", "600001", "600002"})
    if (StockUserInfo* s = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(code, 0x1101, 1, 1))) added.Add(s);
  ASSERT_EQ(added.GetSize(), 3);
  compare->AddPageStock(static_cast<CKqView*>(compare)->GetPageInfo(), &added, -1);
  auto listed = [&](const char* code) {
    CKqView::StockArray* list = static_cast<CKqView*>(compare)->GetAyStock();
    for (INT_PTR i = 0; list && i < list->GetSize(); ++i)
      if (std::string((*list)[i]->m_stockCode.m_code, 6) == code) return true;
    return false;
  };
  ASSERT_TRUE(listed("600001") && listed("600002"));
  // Built again (another period of the same stock): the compared stocks are shown again.
  PageViewInfo weekly = describe(0x1101, "600000");
  weekly.m_nOptions = 6;
  compare->CreatePage(&weekly, 1, 1, nullptr, 0);
  EXPECT_EQ(PageCode(compare), "600000");
  EXPECT_TRUE(listed("600001")) << "a compared stock survives the rebuild";
  EXPECT_TRUE(listed("600002"));
  const size_t before = watcher.heads.size();
  compare->SetSize(CRect(), -1);
  compare->RequestData();
  EXPECT_TRUE(PumpUntil([&] { return watcher.heads.size() > before; }, 10000)) << "the K-line's answer";
  kr::test::PumpPending();
  Capture("compare_page.png");
}

}  // namespace
