// The table host window on fixture report-tab files: its tabs on the bar, binding to a page
// and the grid it makes by class name, finding the tab for a page, choosing a tab, names per
// category and per detail or analysis type, the handle's drag limits, serialisation, and a
// capture of the window with its tabs.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "../../tables/quote/quote_table_support.h"
#include "KqBourseInfo.h"
#include "WidgetryMessages.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/tables/TableBaseWndDetail.h"
#include "pages/tables/TableBaseWndReportAnalysis.h"
#include "dui/tabbar/PzDuiTabCtrl.h"
#include "tables/report/GridTableReport.h"

namespace {

namespace fs = std::filesystem;
using quotetest::Stock;

void PutFile(const fs::path& path, const char* text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

PageViewInfo Page(int type, int options, short market, const char* code = "") {
  PageViewInfo page;
  page.m_nPageType = type;
  page.m_nOptions = options;
  page.m_nMarket = market;
  std::strncpy(page.m_szCode, code, 6);
  return page;
}

const char kShipped[] =
    "[1000]\r\n"
    "市场名1=82;8100;1101;股票\r\n"
    "深证A股=82;8100;1201;股票\r\n"
    "模拟金融=82;200;1101;模拟金融\r\n"
    "全部=82;8100;1101;股票;1\r\n"
    "自选板块=82;300;;;40\r\n"
    "分组=82;8100;1101;股票;100;分组子页\r\n"
    "[分组子页]\r\n"
    "甲=82;8100;1101\r\n"
    "[2000]\r\n"
    "港股主板=82;8100;2301\r\n";

class TableWindow : public quotetest::QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    static std::atomic<int> serial{0};
    folder_ = fs::temp_directory_path() / ("kr_table_tabs_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(folder_);
    PutFile(folder_ / "ReportTab.ini", kShipped);
    CTableBaseWnd::SetReportTabFolder((folder_.string() + "/").c_str());
    // Only the Shanghai exchange is known, and it knows its A-share type by name; markets
    // an earlier test of the process left registered step aside meanwhile.
    for (POSITION pos = CKqBourseInfo::GetMap()->GetStartPosition(); pos;) {
      long id = 0;
      CKqBourseInfo* m = nullptr;
      CKqBourseInfo::GetMap()->GetNextAssoc(pos, id, m);
      earlier_.emplace_back(id, m);
    }
    CKqBourseInfo::GetMap()->RemoveAll();
    market_ = new CKqBourseInfo((short)0x1100);
    market_->m_typeCount = 2;
    std::strcpy(market_->m_types[1].m_typeName, " 上证A股 ");
    market_->m_types[1].m_typeCode = 0x1101;
    ASSERT_TRUE(CKqBourseInfo::AddBourseInfo(market_));
  }
  void TearDown() override {
    for (CTableBaseWnd* w : windows_) {
      if (::IsWindow(w->GetSafeHwnd())) w->DestroyWindow();
      delete w;
    }
    CKqBourseInfo::GetMap()->RemoveAll();
    delete market_;
    for (auto& [id, m] : earlier_) CKqBourseInfo::GetMap()->SetAt(id, m);
    CTableBaseWnd::SetReportTabFolder("");
    std::error_code ec;
    fs::remove_all(folder_, ec);
    QuoteTableTest::TearDown();
  }
  template <class T = CTableBaseWnd>
  T* Make(PageViewInfo page, CRect rect = CRect(0, 0, 580, 360)) {
    T* w = new T;
    windows_.push_back(w);
    EXPECT_TRUE(w->Create(&page, rect, CWnd::FromHandle(parent_), 101));
    return w;
  }
  static std::vector<std::string> BarTexts(CTableBaseWnd* w, bool side = false) {
    std::vector<std::string> out;
    CPzDuiTabCtrl* bar = w->GetTabBar();
    const int n = side ? bar->GetSideItemCount() : bar->GetItemCount();
    for (int i = 0; i < n; ++i) out.emplace_back((LPCTSTR)(side ? bar->GetSideItemText(i) : bar->GetItemText(i)));
    return out;
  }

  // The chart settings name instrument types only while a host frame is there.
  quotetest::NoStocksHost host_;
  fs::path folder_;
  CKqBourseInfo* market_ = nullptr;
  std::vector<std::pair<long, CKqBourseInfo*>> earlier_;
  std::vector<CTableBaseWnd*> windows_;
};

TEST_F(TableWindow, TheFilesTabsGoOnTheBarAsTabsAndSideItemsWithTheirTabsAsTags) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101));
  EXPECT_EQ(BarTexts(w), (std::vector<std::string>{"上证A股", "深证A股", "模拟金融"}));
  EXPECT_EQ(BarTexts(w, true), (std::vector<std::string>{"全部", "自选板块", "分组"}));
  ASSERT_EQ(w->GetTabItems().GetSize(), 6);
  auto* tab = reinterpret_cast<TabItemData*>(w->GetTabBar()->GetItemTag(2));
  EXPECT_EQ(tab, w->GetTabItems()[2]);
  EXPECT_EQ(tab->GetCategory(), 0x200);
  EXPECT_EQ(tab->m_pOwner, w);
  auto* side = reinterpret_cast<TabItemData*>(w->GetTabBar()->GetSideItemTag(1));
  EXPECT_TRUE(side->IsGrouped());
  EXPECT_EQ(side->m_nKind, 0x40);
  ASSERT_EQ(w->GetTabItems()[5]->m_Children.GetSize(), 1);
  EXPECT_STREQ(w->GetTabItems()[5]->m_Children[0]->m_strCaption, "甲");
  // A page that is no quote list has no report tabs; a user section with keys replaces.
  EXPECT_EQ(w->LoadReportTabs(nullptr, 0, "2000"), 1);
  EXPECT_EQ(BarTexts(w), (std::vector<std::string>{"港股主板"}));
  PageViewInfo detail = Page(97, 0, 0x1101);
  EXPECT_EQ(w->LoadReportTabs(&detail, 0, ""), 0);
  PutFile(folder_ / "ReportTabUsr.ini", "[1000]\r\n我的=82;8100;1201\r\n");
  PageViewInfo list = Page(0x110, 0x8100, 0x1201);
  EXPECT_EQ(w->LoadReportTabs(&list, 0, ""), 1);
  EXPECT_EQ(BarTexts(w), (std::vector<std::string>{"我的"}));
  EXPECT_EQ(w->GetTabBar()->GetSideItemCount(), 0);
  EXPECT_FALSE(w->GetTabBar()->IsSideRowShown());
}

TEST_F(TableWindow, BindingAQuoteListMakesTheReportGridOnceAndSelectsItsTab) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101));
  PageViewInfo page = Page(0x82, 0x8100, 0x1101);
  ASSERT_EQ(w->SetPageInfo(&page, 0), 1);
  CKqGridTable* grid = w->GetTable();
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->IsKindOf(RUNTIME_CLASS(CGridTableReport)));
  EXPECT_EQ(grid->GetParent(), w);
  EXPECT_EQ(w->IsTableValid(0), 1);
  EXPECT_EQ(w->IsTableValid(1), 0);
  EXPECT_EQ(w->GetTabBar()->GetCurSel(), 0);
  EXPECT_STREQ(w->GetTitle(), "上证A股");
  EXPECT_EQ(w->GetPageInfo()->m_nMarket, 0x1101);
  // The grid scrolls with the window's own bars.
  EXPECT_EQ(w->AttachScrollBar(0, grid), w->GetHScroll());
  EXPECT_EQ(w->AttachScrollBar(1, grid), w->GetVScroll());
  EXPECT_EQ(w->AttachScrollBar(2, grid), nullptr);
  EXPECT_EQ(w->GetHScroll()->GetOnerWnd(), grid->GetSafeHwnd());

  // Another market of the same group reuses the grid; its tab is found by name.
  PageViewInfo shenzhen = Page(0x82, 0x8100, 0x1201);
  CString text;
  EXPECT_STREQ(w->GetTabCaption(&shenzhen, text), "");  // Shenzhen's exchange is unknown here
  ASSERT_EQ(w->SetPageInfo(&shenzhen, 0), 1);
  EXPECT_EQ(w->GetTable(), grid);
  // An unnamed page falls back to "自选板块", the own-block side item is no bar item: the
  // extra tab takes the page, once.
  EXPECT_EQ(BarTexts(w).back(), "自选板块");
  EXPECT_EQ(w->GetTabBar()->GetItemTag(w->GetTabBar()->GetCurSel()), reinterpret_cast<uintptr_t>(w->GetExtraTab()));
  ASSERT_EQ(w->SetPageInfo(&shenzhen, 0), 1);
  EXPECT_EQ(BarTexts(w).size(), 4u);
  EXPECT_EQ(w->GetExtraTab()->m_Page.m_nMarket, 0x1201);
  // Another market group reloads the tabs, but never for an own-block page.
  PageViewInfo hongKong = Page(0x82, 0x8100, 0x2301);
  ASSERT_EQ(w->SetPageInfo(&hongKong, 0), 1);
  EXPECT_EQ(BarTexts(w).front(), "港股主板");
  PageViewInfo own = Page(0x82, 0x300, 0x1101);
  own.SetBlockName("我的股票");
  ASSERT_EQ(w->SetPageInfo(&own, 0), 1);
  EXPECT_EQ(BarTexts(w).front(), "港股主板");
  EXPECT_EQ(BarTexts(w).back(), "我的股票");
  EXPECT_EQ(w->GetTable(), grid);
  // Destroying the window frees its tabs and its grid.
  const HWND gridWnd = grid->GetSafeHwnd();
  w->DestroyWindow();
  EXPECT_FALSE(::IsWindow(gridWnd));
  EXPECT_EQ(w->GetTable(), nullptr);
  EXPECT_EQ(w->GetTabItems().GetSize(), 0);
  EXPECT_EQ(w->GetTabBar(), nullptr);
}

TEST_F(TableWindow, APageTypeWhoseGridIsNotInTheProgramLeavesTheWindowWithoutGrid) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101));
  PageViewInfo page = Page(0x99, 0x8100, 0x1101);
  EXPECT_EQ(w->SetPageInfo(&page, 0), 0);
  EXPECT_EQ(w->GetTable(), nullptr);
  EXPECT_EQ(w->GetPageInfo(), nullptr);
  EXPECT_EQ(w->OnTableAnswer(0, 0), 0);
  EXPECT_EQ(w->OnTableCommand(27236), 0);
  short length = 5;
  StockUserInfo* stock = nullptr;
  EXPECT_EQ(w->GetRequestData(stock, 1, length, 0, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(w->GetTableStocks(nullptr), 0);
  EXPECT_STREQ(w->GetTitle(), "上证A股");  // the window text of the tab the page took
  EXPECT_EQ(w->ReloadPage(&page, 1, 2, 3, 1), 0);
}

TEST_F(TableWindow, TheTabForAPageMatchesByTypeCategoryAndMarket) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101));
  CPzDuiTabCtrl* bar = w->GetTabBar();
  // Bar items of other kinds for the type rules.
  w->AddReportTab("按选项", "99;8105;0", nullptr);
  w->AddReportTab("按市场", "83;0;2301", nullptr);
  ASSERT_EQ(bar->GetItemCount(), 5);
  struct Case {
    const char* name;
    PageViewInfo page;
    int index;  // -1: no bar item
  } cases[] = {
      {"market of the same type and category", Page(0x82, 0x8100, 0x1201), 1},
      {"another market of the category", Page(0x82, 0x8100, 0x1301), -1},
      {"a block matches without its market", Page(0x82, 0x8200, 0x1301), 2},
      {"type 0x99 by the options' low four bits", Page(0x99, 0x0F35, 0), 3},
      {"type 0x83 by the market", Page(0x83, 0, 0x2301), 4},
  };
  for (Case& c : cases) {
    int index = -1;
    CString name = "新";
    const INT_PTR before = w->GetTabItems().GetSize();
    TabItemData* tab = w->SelectTabForPage(&c.page, &index, name);
    ASSERT_NE(tab, nullptr) << c.name;
    EXPECT_EQ(index, c.index) << c.name;
    if (c.index >= 0) {
      EXPECT_EQ(bar->GetCurSel(), c.index) << c.name;
      EXPECT_EQ(tab->m_Page, c.page) << c.name;
      EXPECT_EQ(w->GetTabItems().GetSize(), before) << c.name;
    } else {
      // A new tab joins the list, not the bar.
      EXPECT_EQ(w->GetTabItems().GetSize(), before + 1) << c.name;
      EXPECT_EQ(w->GetTabItems()[before], tab) << c.name;
      EXPECT_STREQ(tab->m_strCaption, "新");
      EXPECT_EQ(bar->GetItemCount(), 5);
    }
  }
  // Type 0x83 without a match is the first tab of the list.
  PageViewInfo other = Page(0x83, 0, 0x2101);
  int index = -1;
  CString name;
  EXPECT_EQ(w->SelectTabForPage(&other, &index, name), w->GetTabItems()[0]);
  EXPECT_EQ(w->SelectTabForPage(nullptr, &index, name), nullptr);
}

TEST_F(TableWindow, TabNamesFollowTheCategoryOrTheDetailAndAnalysisType) {
  auto* base = Make(Page(0x82, 0x8100, 0x1101));
  struct Case {
    int options;
    const char* caption;
    const char* text;
  } byCategory[] = {
      {0x8100, "上证A股", "上证A股"}, {0x8200, "银行", "银行"},   {0x300, "银行", "银行"},
      {0x500, "全部品种", "全部品种"}, {0x700, "条件筛选", "上证A股"}, {0xA00, "股本权息", "上证A股"},
      {0xB00, "财务数据", "上证A股"}, {0xC00, "财务指标", "上证A股"}, {0xD00, "基金周报", "上证A股"},
      {0xE00, "", "上证A股"},
  };
  for (const Case& c : byCategory) {
    PageViewInfo page = Page(0x82, c.options, 0x1101);
    page.SetBlockName("银行");
    CString text;
    EXPECT_STREQ(base->GetTabCaption(&page, text), c.caption) << std::hex << c.options;
    EXPECT_STREQ(text, c.text) << std::hex << c.options;
  }

  auto* detail = Make<CTableBaseWndDetail>(Page(97, 0, 0x1101));
  struct Detail {
    int type;
    short market;
    const char* caption;
  } byDetail[] = {
      {97, 0x1101, "成交明细"},         {98, 0x1101, "分价表"},           {99, 0x1101, "一分钟成交明细"},
      {101, 0x1101, "日线成交明细"},    {104, 0x1101, "买卖盘明细"},      {103, 0x1101, "分价表"},
      {50, 0x1101, "成交明细"},         {102, 0x1100, "大盘一分钟成交明细"}, {98, 0x1100, "大盘五分钟成交明细"},
      {97, 0x1100, "大盘一分钟成交明细"}, {144, 0x1101, ""},
  };
  for (const Detail& d : byDetail) {
    PageViewInfo page = Page(d.type, 0, d.market);
    CString text = "x";
    EXPECT_STREQ(detail->GetTabCaption(&page, text), d.caption) << d.type << " " << d.market;
    EXPECT_STREQ(text, "");
  }
  // F2 on an index opens the five-minute details of the index.
  PageViewInfo index = Page(0x24, 0, 0x1100);
  NormalizeDetailType(&index, 0x71);
  CString text;
  EXPECT_STREQ(detail->GetTabCaption(&index, text), "大盘五分钟成交明细");

  auto* analysis = Make<CTableBaseWndReportAnalysis>(Page(134, 0, 0));
  struct Analysis {
    int type;
    int third;
    const char* caption;
  } byAnalysis[] = {
      {134, 0, "指标排列分析"},           {135, 0, "强弱报表分析"},           {136, 29906, "区间分析-涨跌幅度"},
      {136, 29907, "区间分析-换手率排名"}, {136, 29908, "区间分析-量比幅度"},   {136, 29909, "区间分析-震荡幅度"},
      {136, 5, "阶段排序"},               {137, 0, "条件筛选结果"},           {144, 0, "热门板块分析"},
      {145, 0, ""},
  };
  for (const Analysis& a : byAnalysis) {
    PageViewInfo page = Page(a.type, 0, 0);
    std::memcpy(&page.m_nMarket, &a.third, 4);
    CString text;
    EXPECT_STREQ(analysis->GetTabCaption(&page, text), a.caption) << a.type << " " << a.third;
  }
}

TEST_F(TableWindow, DetailAndAnalysisWindowsClearTheirTabsAndShowTheirName) {
  auto* detail = Make<CTableBaseWndDetail>(Page(0x82, 0x8100, 0x1101));
  EXPECT_EQ(detail->GetTabBar()->GetItemCount(), 3);  // a quote-list page read its tabs
  PageViewInfo page = Page(99, 0, 0x1101, "600000");
  // The detail grid is made by its class name for the page type.
  EXPECT_EQ(detail->SetPageInfo(&page, 0), 1);
  ASSERT_NE(detail->GetTable(), nullptr);
  EXPECT_STREQ(detail->GetTable()->GetRuntimeClass()->m_lpszClassName, "CGridTrendDetail");
  EXPECT_EQ(BarTexts(detail), (std::vector<std::string>{"一分钟成交明细"}));
  EXPECT_EQ(detail->GetTabItems().GetSize(), 0);
  EXPECT_EQ(detail->ReloadPage(nullptr, 0, 0, 0, 1), 0);
  EXPECT_EQ(detail->ReloadPage(&page, 0, 0, 0, 1), 1);
  EXPECT_STREQ(CTableBaseWndDetail::GridClassOf(102), "CGridMajorIndexDetail");
  EXPECT_NE(CRuntimeClass::FromName(CTableBaseWndDetail::GridClassOf(102)), nullptr);

  auto* analysis = Make<CTableBaseWndReportAnalysis>(Page(0x82, 0x8100, 0x1101));
  EXPECT_EQ(analysis->GetTabBar()->GetSideItemCount(), 3);
  PageViewInfo report = Page(144, 0, 0);
  analysis->OnPageShown(&report, 0);
  EXPECT_EQ(analysis->GetTabBar()->GetSideItemCount(), 0);
  // The hot-block report is made by its class name for the page type.
  EXPECT_EQ(analysis->SetPageInfo(&report, 0), 1);
  ASSERT_NE(analysis->GetTable(), nullptr);
  EXPECT_STREQ(analysis->GetTable()->GetRuntimeClass()->m_lpszClassName, "CGridBlockReport");
  EXPECT_EQ(BarTexts(analysis), (std::vector<std::string>{"热门板块分析"}));
}

TEST_F(TableWindow, ChoosingATabRebindsTheGridAndRewritesTheTabsMarketList) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101));
  PageViewInfo page = Page(0x82, 0x8100, 0x1101);
  ASSERT_EQ(w->SetPageInfo(&page, 0), 1);
  CKqGridTable* grid = w->GetTable();
  CPzDuiTabCtrl* bar = w->GetTabBar();

  // The block tab, chosen on the bar: the grid shows the block by the tab's caption.
  bar->SelectItem(2, true);
  EXPECT_EQ(grid->m_pageInfo.m_nOptions & 0x0F00, 0x200);
  EXPECT_STREQ(grid->m_pageInfo.GetBlockName(), "模拟金融");
  EXPECT_STREQ(grid->GetReportTab(), "模拟金融");
  EXPECT_STREQ(w->GetTitle(), "模拟金融");

  struct Case {
    const char* definition;
    short first, last;
  } cases[] = {{"82;8100;5110", 0x5110, 0x51C0}, {"82;8100;5210", 0x5210, 0x52C0}, {"82;8100;5120", 0, 0}};
  for (const Case& c : cases) {
    TabItemData* tab = w->AddReportTab(c.definition, c.definition, nullptr);
    ASSERT_NE(tab, nullptr);
    tab->m_Page.m_nMarketTypes[0] = 0x1234;
    EXPECT_EQ(w->SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)-1, (LPARAM)tab), 0);
    EXPECT_EQ(tab->m_Page.m_nMarketTypes[0], c.first) << c.definition;
    EXPECT_EQ(tab->m_Page.m_nMarketTypes[11], c.last) << c.definition;
    EXPECT_EQ(grid->m_pageInfo.m_nMarket, tab->m_Page.m_nMarket);
  }
  // A market key that carries code characters is cleared too.
  TabItemData* coded = w->AddReportTab("带代码", "82;8100;5110", nullptr);
  coded->m_Page.m_szCode[0] = '1';
  w->SendMessage(BCGM_CHANGE_ACTIVE_TAB, (WPARAM)-1, (LPARAM)coded);
  EXPECT_EQ(coded->m_Page.m_nMarketTypes[0], 0);
  // Only item -1 counts.
  grid->m_pageInfo.m_nMarket = 7;
  w->SendMessage(BCGM_CHANGE_ACTIVE_TAB, 0, (LPARAM)coded);
  EXPECT_EQ(grid->m_pageInfo.m_nMarket, 7);
}

TEST_F(TableWindow, TheHandleDragsBetweenTwiceTheBarHeightAndTheClientLess50) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101), CRect(0, 0, 580, 360));
  PageViewInfo page = Page(0x82, 0x8100, 0x1101);
  ASSERT_EQ(w->SetPageInfo(&page, 0), 1);
  w->Relayout();
  const CRect handle = w->GetHandleRect();
  ASSERT_FALSE(handle.IsRectEmpty());
  EXPECT_EQ(handle.Width(), 5);
  EXPECT_EQ(handle.bottom, 360);
  const CPoint start = handle.CenterPoint();
  w->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
  EXPECT_EQ(::GetCapture(), w->GetSafeHwnd());
  w->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, start.y));
  w->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(0, start.y));
  EXPECT_EQ(w->GetHScrollWidth(), 580 - 50);
  w->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(579, start.y));
  w->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(579, start.y));
  EXPECT_EQ(w->GetHScrollWidth(), 2 * CPzDuiTabCtrl::kBarHeight);
  CRect scroll;
  w->GetHScroll()->GetWindowRect(&scroll);
  EXPECT_EQ(scroll.Width(), 2 * CPzDuiTabCtrl::kBarHeight);
  w->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(579, start.y));
  EXPECT_NE(::GetCapture(), w->GetSafeHwnd());
  // Moves without the press change nothing.
  w->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(0, start.y));
  EXPECT_EQ(w->GetHScrollWidth(), 2 * CPzDuiTabCtrl::kBarHeight);
}

TEST_F(TableWindow, StoringWritesTheBarsTextsWithTheirPagesAndLoadingLeavesTheTabs) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    w->Serialize(ar);
    ar << (int32_t)4242;
  }
  file.SeekToBegin();
  int32_t count = 0;
  {
    CArchive ar(&file, CArchive::load);
    ar >> count;
    EXPECT_EQ(count, 3);
    CString text;
    ar >> text;
    EXPECT_STREQ(text, "上证A股");
    PageViewInfo page;
    page.Serialize(ar);
    EXPECT_EQ(page.m_nMarket, 0x1101);
  }
  file.SeekToBegin();
  auto* other = Make(Page(0x82, 0x8100, 0x2301));
  {
    CArchive ar(&file, CArchive::load);
    other->Serialize(ar);
    int32_t tail = 0;
    ar >> tail;
    EXPECT_EQ(tail, 4242);  // read exactly what was stored
  }
  EXPECT_EQ(BarTexts(other), (std::vector<std::string>{"港股主板"}));
}

TEST_F(TableWindow, TheWindowWithItsTabsIsCaptured) {
  auto* w = Make(Page(0x82, 0x8100, 0x1101), CRect(0, 0, 580, 300));
  PageViewInfo page = Page(0x82, 0x8100, 0x1101);
  ASSERT_EQ(w->SetPageInfo(&page, 0), 1);
  CKqGridTable* grid = w->GetTable();
  for (WORD id : {10058, 10047, 10049, 10050, 10051}) grid->AddColumn(id);
  DealInitDataParam setup;
  setup.dwFlags = TABLE_SETUP_COLUMNS;
  setup.nRows = 1;
  setup.nFixedRows = 1;
  grid->SetupTable(&setup);
  std::vector<Stock> stocks;
  stocks.emplace_back((short)0x1101, "600000", "浦发银行", 1000, 77);
  stocks.emplace_back((short)0x1101, "600001", "邯郸钢铁", 2000, 88);
  stocks.emplace_back((short)0x1101, "600036", "招商银行", 3000, 99);
  // The report table pages its rows: they are laid out for the grid's size.
  w->Relayout();
  Fill(*grid, stocks);
  w->UpdateWindow();
  kr::test::PumpPending();
  // Keys the page hands the window go to its grid.
  grid->SetFocusCell(grid->m_nFixedRows, 1);
  w->SendMessage(WM_KEYDOWN, VK_DOWN, 1);
  EXPECT_EQ(grid->GetFocusCell().row, grid->m_nFixedRows + 1);
  // The window's scroll bars stay its own children, beside the grid.
  EXPECT_EQ(w->GetHScroll()->GetParent(), w);
  EXPECT_EQ(w->GetVScroll()->GetParent(), w);
  // A click on the bar's right arrow scrolls the grid.
  const int before = grid->GetScrollPos32(SB_HORZ, FALSE);
  CRect arrow;
  w->GetHScroll()->GetClientRect(&arrow);
  w->GetHScroll()->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.right - 4, arrow.Height() / 2));
  w->GetHScroll()->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(arrow.right - 4, arrow.Height() / 2));
  kr::test::PumpPending();
  EXPECT_GT(grid->GetScrollPos32(SB_HORZ, FALSE), before);
  grid->SetScrollPos32(SB_HORZ, before, TRUE);
  grid->Invalidate();
  // The bar lies along the bottom, left of the handle and the horizontal scroll bar.
  CRect bar, client;
  w->GetTabBar()->GetWindowRect(&bar);
  w->ScreenToClient(&bar);
  w->GetClientRect(&client);
  EXPECT_EQ(bar.bottom, client.bottom);
  EXPECT_EQ(bar.Height(), CPzDuiTabCtrl::kBarHeight);
  EXPECT_EQ(bar.right, w->GetHandleRect().left);
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  // A child window has no surface of its own: the test's top-level window is captured.
  ::RedrawWindow(parent_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  kr::test::PumpPending();
  EXPECT_TRUE(kr::display::CaptureWindow(parent_, (dir + "/table_window_tabs.png").c_str()));
}

}  // namespace
