// The right-hand pane: the tab sets by page type and market, the panels the
// tabs make (once per id), their texts, the wheel over a panel, the tab kept by SerializeEx,
// the page's panel switch with and without a partner, the keys of a pane of a split page
// and the view made with a creation context.
#include <gtest/gtest.h>

#include <afxext.h>

#include <cstring>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../../bars/bars_fixture.h"
#include "CutRMainManager.h"
#include "FinanceData.h"
#include "KqBaseMainFrame.h"
#include "StockManager.h"
#include "PublicData.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/right/DlgToolBarRight.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "pages/right/DefRightBase.h"
#include "pages/right/TabDrawCtrlEx.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"
#include "tables/quote/KqGridTable.h"
#include "tables/right/GridFinance.h"

namespace {

using kr::quote::right::FinanceValueText;
using kr::quote::right::PlacingRowText;

std::string Captions(CTabRight* tabs) {
  std::string out;
  for (int i = 0; i < tabs->GetItemCount(); ++i) out += (i ? " " : "") + std::string(tabs->GetItem(i)->caption);
  return out;
}

// Puts a page and its right bar into the fixture's frame and keeps pointers to the bar's view and
// tab strip. The pointers are borrowed and hold only until TearDown closes the windows.
class RightPane : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(w.Open());
    GetZetPublicData()->RemoveStyle(0x200000);
    page = new CViewCutPage;
    ASSERT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), w.frame, AFX_IDW_PANE_FIRST));
    bar = dynamic_cast<CDlgToolBarRight*>(CreateFrameSideBars(&w.frame->GetBarMap(), w.frame, page, kBarRight));
    ASSERT_NE(bar, nullptr);
    w.frame->RecalcLayout();
    view = bar->m_pView;
    ASSERT_NE(view, nullptr);
    tabs = view->GetRightTab();
    ASSERT_NE(tabs, nullptr);
    stock.m_stockCode.m_marketType = 0x1101;
    std::memcpy(stock.m_stockCode.m_code, "600000", 6);
    std::strcpy(stock.m_stockName, "浦发");
    stock.m_pinyinCode[0] = 0;
    stock.m_prevClose = 10000;
    stock.m_fiveDayVolume = 0;
  }
  void TearDown() override { w.Close(); }

  barstest::FrameWindows w;
  CViewCutPage* page = nullptr;
  CDlgToolBarRight* bar = nullptr;
  CViewRight* view = nullptr;
  CTabRight* tabs = nullptr;
  StockUserInfo stock;
};

TEST_F(RightPane, TheTabSetFollowsThePageTypeAndTheMarketGroup) {
  EXPECT_EQ(Captions(tabs), "笔 价 指 值 配 成 财") << "the default set, 成 on a page that is no quote page";
  struct Row {
    // lastId is the id of the last tab, 0 for an empty strip; answer is what SetTabsForPage
    // returns and selected the tab it leaves chosen.
    int chartOnly, pageType, market;
    const char* captions;
    int lastId, answer, selected;
  };
  // The rows run on one strip, each replacing the set of the row before. The forex market goes
  // through short, so it arrives sign-extended as -32512, not 33024.
  const Row rows[] = {
      {0, 4, 0x2003, "笔 价 势 买 卖 关 值", 40023, 0, -1},  // Hong Kong, category 3
      {0, 4, 0x1101, "笔 价 势 指 配 财 值 成", 40008, 0, -1},
      {0, 4, 0x2001, "笔 价 势 买 卖 关 值", 40020, 0, -1},
      {0, 3, 0x1201, "笔 价 指 配 财 值", 40034, 0, 0},      // the trend page
      {0, 4, (short)0x8100, "笔 势", 40003, 1, 0},           // forex
      {0, 3, 0x4101, "笔 价", 40002, 0, 0},                  // 40025's 笔
      {1, 4, 0x1101, "势", 40003, 0, -1},                    // chart only
      {1, 9, 0x1101, "", 0, 0, -1},
  };
  for (const Row& r : rows) {
    // Clearing the choice first makes the selected column show what SetTabsForPage itself picks:
    // tab 0 for the rows of page type 3 and for forex, none for the others.
    tabs->SetCurSel(-1, TRUE);
    EXPECT_EQ(tabs->SetTabsForPage(r.chartOnly, r.pageType, r.market), r.answer) << r.captions;
    EXPECT_EQ(Captions(tabs), r.captions);
    const int n = tabs->GetItemCount();
    EXPECT_EQ(n ? (int)tabs->GetItem(n - 1)->param : 0, r.lastId) << r.captions;
    EXPECT_EQ(tabs->GetCurSel(), r.selected) << r.captions;
  }
  // Another market of the same group on the same page type: nothing is rebuilt.
  tabs->SetTabsForPage(0, 4, 0x1101);
  // Tab 2 is chosen as a marker. In the table a fresh set for page type 4 and market 0x1101 leaves
  // no choice, so the tab still being chosen after the call for 0x1201 shows the strip was kept.
  tabs->SetCurSel(2, TRUE);
  EXPECT_EQ(tabs->SetTabsForPage(0, 4, 0x1201), 0);
  EXPECT_EQ(tabs->GetCurSel(), 2);
  EXPECT_EQ(Captions(tabs), "笔 价 势 指 配 财 值 成");
  // The index of a tab, found or added (an id already there answers where it is).
  EXPECT_EQ(tabs->AddTabOnce("配", 40032, -1), 4);
  // The strip has eight tabs, 0 to 7, so a new id lands at index 8, while 配 was already there and
  // answered with its own index 4.
  EXPECT_EQ(tabs->AddTabOnce("单", 40033, -1), 8);
  EXPECT_EQ(tabs->FindTabById(40033), 8);
}

TEST(RightPanelTexts, FinanceFiguresTakeTheirUnitAndPlacingsTheirParts) {
  // The id decides the unit of the raw figure: 123456 under 11172 counts thousands and reads
  // 1.23亿, while 25000 under 11157 counts ten thousands and reads 2.5亿. Extra digits are cut, not
  // rounded, as 0.256 gives 0.25. A minus takes the place of the leading space, and zero gives an
  // empty text.
  struct Figure {
    int id;
    double value;
    const char* text;
  } figures[] = {{11172, 123456, " 1.23亿"},   {11172, 12345, " 1234.5万"}, {11172, 0, ""},
                 {11151, 5000, " 5000万"},     {11157, 25000, " 2.5亿"},    {11199, -1.5, "-1.5％"},
                 {11180, 0.004, " 0.004元"},   {11194, 0.256, " 0.25元"},   {11185, -200000, "-2亿"}};
  for (const Figure& f : figures) EXPECT_STREQ(FinanceValueText(f.id, f.value), f.text) << f.id << " " << f.value;
  // Figures are per share and shown per ten: 0.25 cash becomes 10派2.5元, a bonus of 0.5 becomes
  // 10送5. Parts that are zero are left out, and the year keeps two digits.
  EXPECT_STREQ(PlacingRowText(20210617, 0, 0, 0, 0.25f), "21/06/17 10派2.5元");
  EXPECT_STREQ(PlacingRowText(20220613, 0.5f, 0.3f, 8.5f, 0), "22/06/13 10送5 10配3 配价8.5元");
}

TEST_F(RightPane, ATabOwnsOnePanelMadeOnItsFirstChoice) {
  const int before = view->GetPanelCount();
  EXPECT_EQ(view->GetPanel(40033), nullptr);
  // The first command for an id makes its panel and a repeated one must find the same panel again,
  // so the count rises by one only.
  view->SendMessage(WM_COMMAND, 40033);
  CWnd* panel = view->GetPanel(40033);
  ASSERT_NE(panel, nullptr);
  view->SendMessage(WM_COMMAND, 40033);
  EXPECT_EQ(view->GetPanel(40033), panel);
  EXPECT_EQ(view->GetPanelCount(), before + 1);
  EXPECT_EQ(tabs->AddRightTab(view, 40033), nullptr) << "a second panel for the id is refused";
  EXPECT_EQ(view->GetPanelCount(), before + 1);
  EXPECT_EQ(view->GetRightTabId(), 40033);
  // The chart library hides a panel with no record and places it with one.
  EXPECT_EQ(view->SendMsg(40033, 0), 1);
  EXPECT_FALSE(panel->IsWindowVisible());
  EXPECT_EQ(view->SendMsg(40035, 0), 0) << "no panel under the id";
}

TEST_F(RightPane, ThePlacingPanelListsTheStocksExRightsAndDropsTheRowsOfAnEarlierStock) {
  CStockManager::InitChuQuanData("");
  StockUserInfo other = stock;
  std::memcpy(other.m_stockCode.m_code, "600001", 6);
  // Files a record under the code of the given stock, so the two stocks have separate lists. The
  // date is year, month and day in one number; bonus and cash are per share.
  auto add = [](const StockUserInfo& s, int32_t date, float bonus, float cash) {
    auto* r = new ChuQuanData{};
    r->m_kind = 1;
    r->m_date = date;
    r->m_bonus = bonus;
    r->m_cash = cash;
    CStockManager::GetChuQuanAyData(&s.m_stockCode)->Add(r);
  };
  add(stock, 20200610, 0, 0.15f);
  add(stock, 20210617, 0.3f, 0.14f);
  add(stock, 20220613, 0.5f, 0);
  add(other, 20230705, 0, 0.2f);
  view->SendMessage(WM_COMMAND, 40032);
  auto* placing = dynamic_cast<CDefRightPlacing*>(view->GetPanel(40032));
  ASSERT_NE(placing, nullptr);
  auto rows = [&] {
    std::vector<std::string> out;
    CKqGridTable* grid = placing->GetGrid();
    // Falls back to column 0 when the column is not found, and the loop starts below the fixed
    // rows so that only the listed records are compared.
    const int col = std::max(0, grid->FindColumnIndex(11090));
    for (int r = grid->m_nFixedRows; r < grid->GetRowCount(); ++r) out.push_back((LPCSTR)grid->GetItemText(r, col));
    return out;
  };
  placing->SetData(&stock);
  ASSERT_NE(placing->GetGrid(), nullptr);
  EXPECT_EQ(rows(), (std::vector<std::string>{"20/06/10 10派1.5元", "21/06/17 10送3 10派1.4元", "22/06/13 10送5"}));
  placing->SetData(&other);
  EXPECT_EQ(rows(), std::vector<std::string>{"23/07/05 10派2元"}) << "the earlier stock's rows are gone";
  placing->SetData(&stock);
  EXPECT_EQ(rows().size(), 3u);
  CStockManager::DelChuQuanData(1);
}

TEST_F(RightPane, TheWheelOverAPanelMovesItsGridARowPerNotch) {
  view->SendMessage(WM_COMMAND, 40034);
  auto* values = dynamic_cast<CDefRightChartValue*>(view->GetPanel(40034));
  ASSERT_NE(values, nullptr);
  values->SetStock(40034, &stock);
  auto* grid = dynamic_cast<CGridFinance*>(values->GetGrid());
  ASSERT_NE(grid, nullptr);
  // Rows as the summary answer leaves them.
  CStringArray labels, texts;
  for (int i = 0; i < ::kr::quote::right::kFinanceRows; ++i) {
    labels.Add(::kr::quote::right::FinanceRowLabel(i));
    texts.Add("1");
  }
  grid->SetRows(labels, texts);
  tabs->SetCurSel(tabs->FindTabById(40034), TRUE);
  // Room for about three rows, so the grid has to scroll: six Down keys push the first visible row
  // to at least 2, which leaves the two rows the wheel takes back.
  values->MoveWindow(0, 30, 200, 3 * grid->GetRowHeight(0) + 6);
  for (int i = 0; i < 6; ++i) values->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  const int top = grid->GetVisibleNonFixedCellRange().minRow;
  ASSERT_GE(top, 2);
  CRect place;
  values->GetWindowRect(&place);
  // 240 in the high word is two notches of 120, away from the user, so the first visible row drops
  // by 2. Wheel messages carry screen coordinates, so the window rectangle is used unconverted.
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(place.left + 5, place.top + 5));
  EXPECT_EQ(grid->GetVisibleNonFixedCellRange().minRow, top - 2);
}

TEST_F(RightPane, SerializeExKeepsTheRightTab) {
  view->OnRightTab(40032);
  CMemFile file;
  {
    // The inner block ends the storing archive, whose destructor flushes it into the file; without
    // that the load below could find nothing.
    CArchive out(&file, CArchive::store);
    view->SerializeEx(out);
  }
  // Another tab is chosen before loading, otherwise 40032 would still be current and the check
  // would prove nothing. Both the view's id and the strip's choice must come back.
  view->OnRightTab(40001);
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  view->SerializeEx(in);
  EXPECT_EQ(view->GetRightTabId(), 40032);
  EXPECT_EQ((int)tabs->GetItem(tabs->GetCurSel())->param, 40032);
}

TEST_F(RightPane, ThePageSwitchesThePanelOfItsPartner) {
  auto* alone = new CViewCutPage;
  ASSERT_TRUE(alone->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), w.frame, 0xE901));
  EXPECT_EQ(alone->ChangeRightPanel(4, &stock, 0, nullptr), 0) << "no partner, nothing to switch";

  // The first call makes the manager and hands it the stock, and answers 0. The tabs are checked
  // only after a second call with the same arguments, which finds the manager in place.
  EXPECT_EQ(page->ChangeRightPanel(4, &stock, 0, page), 0) << "the partner's panel is made first";
  auto* manager = dynamic_cast<CCutRMainManager*>(view->GetAtTimeObj());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(std::string(manager->GetStock()->m_stockCode.m_code, 6), "600000");
  // Once it is there the right bar is told the page's kind and market: its tabs follow.
  page->ChangeRightPanel(4, &stock, 0, page);
  EXPECT_EQ(Captions(tabs), "笔 价 势 指 配 财 值 成");
  page->ChangeRightPanel(3, &stock, 1, page);
  EXPECT_EQ(Captions(tabs), "笔 价 指 配 财 值");

  // A partner outside a right bar: the panel is made, but its kind stays, no bar to tell.
  auto* other = new CViewCutPage;
  ASSERT_TRUE(other->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), w.main, 0xE904));
  auto* side = new CViewRight;
  ASSERT_TRUE(side->Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 200, 300), w.main, 0xE905));
  // With a null last argument the page uses the partner set here; the view hangs under the main
  // window and not in a right bar.
  other->SetPartnerView(side);
  EXPECT_EQ(other->ChangeRightPanel(4, &stock, 0, nullptr), 0);
  auto* own = dynamic_cast<CCutRMainManager*>(side->GetAtTimeObj());
  ASSERT_NE(own, nullptr);
  const int kind = own->GetType();
  other->ChangeRightPanel(15, &stock, 0, nullptr);
  EXPECT_EQ(own->GetType(), kind);
  EXPECT_EQ(side->GetRightTab()->GetItemCount(), 0);
  other->DestroyWindow();
  side->DestroyWindow();
}

TEST_F(RightPane, InASplitPageTypedStocksAndThePagingKeysChangeThePanelsStock) {
  // The order of the rows is the order paging follows: 600000, 600001, 600004 and round to 600000.
  // HDGT are the pinyin initials of 600001's name.
  sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                           {{0x1100, "1A0001", "上证指数"}, {0x1101, "600000", "浦发银行"},
                            {0x1101, "600001", "邯郸钢铁"}, {0x1101, "600004", "白云机场"}});
  auto find = [](const char* code, short market) {
    return const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo(code, market, 1, 0));
  };
  StockUserInfo* first = find("600000", 0x1101);
  StockUserInfo* index = find("1A0001", 0x1100);
  ASSERT_TRUE(first && index && find("600004", 0x1101));
  page->ChangeRightPanel(4, first, 0, page);
  auto* manager = dynamic_cast<CCutRMainManager*>(view->GetAtTimeObj());
  ASSERT_NE(manager, nullptr);
  auto shown = [&] { return std::string(manager->GetStock()->m_stockCode.m_code, 6); };
  ASSERT_EQ(shown(), "600000");

  // Beside a page, Enter over typed initials leaves the panel with the page's stock.
  CKqBaseMainFrame::SetInputBuffer("HDGT");
  EXPECT_EQ(view->PassKeyToPage(VK_RETURN, 1, 0), 0);
  EXPECT_EQ(shown(), "600000");

  // From here the view counts as a pane of a split page and handles the keys itself; the same HDGT
  // that answered 0 above now changes the stock.
  view->AddViewStyle(2, 0);
  struct Step {
    const char* typed;       // a text typed, or the finder's choice of a code (with a market)
    short market;
    UINT key;
    const char* after;
  };
  // The steps depend on their order, as paging starts from the stock the step before left: 600004
  // goes back to 600001, forward to 600004, then wraps to 600000.
  const Step steps[] = {
      {"HDGT", 0, VK_RETURN, "600001"},        // typed pinyin initials
      {"600004", 0x1101, VK_RETURN, "600004"}, // the finder's choice
      {"1A0001", 0x1100, VK_RETURN, "600004"}, // a market index stays off the panel
      {"xyz", 0, VK_RETURN, "600004"},         // nothing found
      {nullptr, 0, VK_PRIOR, "600001"},        // the stock before in the market's order
      {nullptr, 0, VK_NEXT, "600004"},
      {nullptr, 0, VK_NEXT, "600000"},         // past the kind's last share, its first
      {"99", 0, VK_RETURN, "600000"},          // two characters: the page's own Enter
  };
  for (const Step& s : steps) {
    CKqBaseMainFrame::EmptyInputBuffer();
    if (s.typed && s.market) {
      CodeInfo code{};
      code.m_marketType = s.market;
      std::memcpy(code.m_code, s.typed, 6);
      CKqBaseMainFrame::SetInputBuffer(&code);
    } else if (s.typed) {
      CKqBaseMainFrame::SetInputBuffer(s.typed);
    }
    // The answer is 1 even where the stock stays, as for the index, the unknown xyz and the short
    // 99: the key is taken either way.
    EXPECT_EQ(view->PassKeyToPage(s.key, 1, 0), 1) << (s.typed ? s.typed : "paging");
    EXPECT_EQ(shown(), s.after) << (s.typed ? s.typed : "paging");
  }

  // The finder's instrument comes as Enter on it.
  KqCurKeyInfo chosen;
  CodeInfo code{};
  code.m_marketType = 0x1101;
  std::memcpy(code.m_code, "600000", 6);
  chosen.Copy(&code);
  CKqBaseMainFrame::SetInputBuffer(&chosen);
  EXPECT_EQ(view->OnKeyboardResult(0x1000, &chosen), 1);
  EXPECT_EQ(shown(), "600000");
  EXPECT_EQ(view->OnKeyboardResult(0x1001, &chosen), 0) << "not a finder instrument";
  CKqBaseMainFrame::EmptyInputBuffer();
}

TEST_F(RightPane, MadeWithACreationContextItShowsItsStripAndHidesTheSidePane) {
  CPzDuiTabCtrl* dui = view->GetDuiTab();
  PageViewInfo info;
  ASSERT_NE(dui, nullptr);
  // Sets up the opposite of what a call with a context leaves, strip hidden and side pane shown,
  // so the call with a null context can be seen to change neither.
  tabs->ShowWindow(SW_HIDE);
  view->RelayOut();
  dui->ShowSidePane(true);
  ASSERT_TRUE(dui->IsSidePaneShown());
  view->CreatePage(&info, 1, 1, nullptr, 0);
  EXPECT_FALSE(tabs->IsWindowVisible());
  EXPECT_TRUE(dui->IsSidePaneShown());
  CRect place;
  // This GetClientRect answers the place left for the manager, so its top is 0 without the strip
  // and the strip's height with it.
  view->GetClientRect(&place);
  EXPECT_EQ(place.top, 0) << "no strip, the manager's place from the top";

  CCreateContext context;
  view->CreatePage(&info, 1, 1, &context, 0);
  EXPECT_TRUE(tabs->IsWindowVisible());
  EXPECT_FALSE(dui->IsSidePaneShown());
  CRect strip;
  tabs->GetWindowRect(&strip);
  view->GetClientRect(&place);
  EXPECT_GT(strip.Height(), 0);
  EXPECT_EQ(place.top, strip.Height()) << "the manager's place starts under the strip";
}

// A page that keeps the keys it is given.
class KeyPage : public CViewCutPage {
 public:
  // Answers 1, key taken, without calling CViewCutPage, so keys are only logged.
  int PassKeyToPage(UINT nChar, UINT, UINT) override {
    keys.push_back(nChar);
    return 1;
  }
  std::vector<UINT> keys;
};

TEST_F(RightPane, KeysOfThePanelsAndTheDrawnStripGoToThePageTheUserWorksIn) {
  auto* worked = new KeyPage;
  ASSERT_TRUE(worked->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), w.frame, 0xE902));
  // Keys find this page because it is the frame's active view; the fixture's own page is in the
  // frame too but is not the target.
  w.frame->SetActiveView(worked, FALSE);
  view->SendMessage(WM_COMMAND, 40034);
  auto* values = dynamic_cast<CDefRightBase*>(view->GetPanel(40034));
  ASSERT_NE(values, nullptr);
  values->SetStock(40034, &stock);
  CKqGridTable* grid = values->GetGrid();
  ASSERT_NE(grid, nullptr);
  grid->SendMessage(WM_KEYDOWN, 'A', 0);
  grid->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(worked->keys, std::vector<UINT>{'A'}) << "the arrows stay with the grid";

  CTabDrawCtrlEx strip;
  ASSERT_TRUE(strip.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 20), w.frame, 0xE903));
  strip.SendMessage(WM_KEYDOWN, VK_F5, 0);
  strip.SendMessage(WM_CHAR, '6', 0);
  EXPECT_EQ(worked->keys, (std::vector<UINT>{'A', VK_F5, '6'}));
  EXPECT_EQ(w.frame->GetActiveView(), worked);
  strip.DestroyWindow();
}

}  // namespace
