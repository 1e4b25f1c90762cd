// The cut page's context menus as data, the chart commands they send, chart switching, the
// system page names and the multi-chart grids, on pages of a frame that records what it is
// sent (menu commands and drops).
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../../../chart/tests/figures/walking_days.h"
#include "../../../../common/tests/market_fixture.h"
#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "KqBaseDC.h"
#include "KqDrawObj.h"
#include "KqFilePath.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "ZetMenu.h"
#include "app/KqControlApp.h"
#include "frame/ChildFrame.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "pages/cutpage/ContextMenus.h"
#include "pages/cutpage/IndicatorFavorites.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "pages/table/KqPageInfoSetting.h"
#include "settings/lists/KqListBox.h"

namespace {

using kr::quote::cutpage::MultiChartGridFor;
using kr::quote::cutpage::SysPageNameFor;

// A page frame that keeps the menu commands and the drops it is sent; commands go on to
// the page as the framework routes them, drops stop here.
class RecordingFrame : public CChildFrame {
 public:
  std::vector<UINT> commands;
  struct Drop {
    WPARAM code;
    std::string text;  // 4102: the set's name; 4098: the formula's name
  };
  std::vector<Drop> drops;
  // What leaves for the servers: each unit's flags and bytes.
  std::vector<std::pair<int, std::string>> sent;
  // Takes the place of sending: the bytes are copied during the call, since the caller's buffer
  // need not last, and 1 is returned to the sender.
  int SendUnit(void* packet, int length, int flags, long) override {
    sent.emplace_back(flags, std::string((const char*)packet, (size_t)length));
    return 1;
  }

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // A control's notification carries its code in the high word, so the test for zero keeps such
    // messages out of the list of menu commands.
    if (msg == WM_COMMAND && HIWORD(wParam) == 0) commands.push_back(LOWORD(wParam));
    if (msg == JW_USER_DRAGDATA) {
      Drop d{wParam, {}};
      // The text is copied while the message is handled, because lParam points at the sender's
      // data. The drop code decides what that data is; for a code other than these two the text
      // stays empty.
      if (wParam == 4102 && lParam) d.text = reinterpret_cast<const KqCurKeyInfo*>(lParam)->m_szText;
      if (wParam == 4098 && lParam) d.text = (LPCSTR) reinterpret_cast<CExpression*>(lParam)->GetName();
      drops.push_back(d);
      return 1;
    }
    return CChildFrame::WindowProc(msg, wParam, lParam);
  }
};

// A chart object with the menu it names and what it is handed.
class MenuChart : public CKqDrawObj {
 public:
  MenuChart() : CKqDrawObj(CRect(0, 0, 400, 300)) {}
  // The page asks the chart which menu to show, so a test picks the menu by setting this field;
  // (UINT)-1 is the chart's way of naming none.
  UINT GetMenuID(UINT, CPoint) override { return menu; }
  int OnMenu(CMenu*) override {
    ++menus;
    return 0;
  }
  long MenuMsg(UINT msg, LPARAM) override {
    messages.push_back(msg);
    return 1;
  }
  // Three forms of data arrive here. Kind -1 points at a single state byte and 0x1000 at the
  // dropped data itself, which is not read. The other kinds point at a record with a 32-bit kind
  // at its start and a pointer-sized value at byte 8. The fixed answer 7 lets a test see that the
  // page returns what the chart said.
  long OnDragData(UINT kind, LPARAM data) override {
    drops.push_back({kind, data});
    // What the records say is read during the call, as the chart library reads them.
    if (kind == (UINT)-1) panStates.push_back(*reinterpret_cast<const BYTE*>(data));
    if (kind != (UINT)-1 && kind != 0x1000) {
      recordKinds.push_back(*reinterpret_cast<const int32_t*>(data));
      recordData.push_back(*reinterpret_cast<const LPARAM*>(reinterpret_cast<const char*>(data) + 8));
    }
    return 7;
  }
  std::vector<int> panStates;
  std::vector<int32_t> recordKinds;
  std::vector<LPARAM> recordData;
  int RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) override { return 0; }
  // Its own request: a 0x0201 record for 600000 with a mark of its own.
  char* GetRequestData(StockUserInfo*&, int, short& length, int, CArray<StockUserInfo*, StockUserInfo*>*,
                       CArray<char*, char*>*, CArray<short, short>*) override {
    // A new array for each call, handed over to the caller, with its size reported through length
    // because the bytes contain zeros.
    auto* request = new char[kRequest.size()];
    std::memcpy(request, kRequest.data(), kRequest.size());
    length = (short)kRequest.size();
    return request;
  }
  // The length 10 is given because the first part holds zero bytes, at which a plain C string
  // would end. With the six digits and the 20-character mark the request is 36 bytes long.
  static inline const std::string kRequest = std::string("\x01\x02\x00\x00\x00\x00\x00\x00\x01\x11", 10) + "600000" + "LINKED-VIEW-REQUEST!";
  UINT menu = 24400;
  int menus = 0;
  std::vector<UINT> messages;
  std::vector<std::pair<UINT, LPARAM>> drops;
};

// A page whose rebuilds are only recorded: the description it would be built from.
class MenuPage : public CViewCutPage {
 public:
  // The description is copied, so a later change to the caller's does not alter the record. No
  // page is built, which leaves the chart and view in place for the next command of the same test.
  int CreatePage(PageViewInfo* info, int, int, void*, int) override {
    rebuilt.push_back(*info);
    return 0;
  }
  int IsRightView() override { return right; }
  // With ownStock set the test decides the instrument, including none at all; otherwise the page
  // finds it in its usual way.
  StockUserInfo* GetCurStock(PageViewInfo* info) override { return ownStock ? stock : CViewCutPage::GetCurStock(info); }
  std::vector<PageViewInfo> rebuilt;
  int right = 0;
  bool ownStock = false;
  StockUserInfo* stock = nullptr;
};

// Separators appear as 0 and popups as (UINT)-1, in menu order. A null menu gives an empty list.
std::vector<UINT> Ids(CMenu* menu) {
  std::vector<UINT> out;
  for (int i = 0; menu && i < menu->GetMenuItemCount(); ++i) out.push_back(menu->GetMenuItemID(i));
  return out;
}

std::string Text(CMenu* menu, int pos) {
  CString s;
  menu->GetMenuString((UINT)pos, s, MF_BYPOSITION);
  return (LPCSTR)s;
}

bool Checked(CMenu* menu, UINT id) { return (menu->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0; }

// The store keeps the formula inside a CExpValue, under the same name the formula carries. Whoever
// takes it out again removes the key first and then deletes the value, as TearDown does.
CExpression* AddFormula(CMapVariabile* store, const char* name) {
  auto* exp = new CExpression(store);
  exp->SetName(name);
  exp->SetExpressType(1);
  exp->AddStyle(1);
  store->AddExpress(name, new CExpValue(exp));
  return exp;
}

// Gives each test a main window with one recording frame, one stock and one index, fresh settings
// with the system formulas, and a profile file of its own. Tests add pages through NewPage or
// KLinePage, and everything that belongs to the process is put back in TearDown.
class ContextMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    // The menus are loaded from a resource library that lies beside the test program, so the path
    // does not depend on the working directory.
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    ASSERT_EQ(g_ResManager.SetResFile((bin + "/Menucase.dll").c_str()), 1);
    // The process id in the name keeps test programs that run side by side apart, and removing the
    // file first means that no favourite sets are left from an earlier run.
    profile = (std::filesystem::temp_directory_path() / ("context_menus_" + std::to_string(::getpid()) + ".ini")).string();
    std::filesystem::remove(profile);
    savedProfile = app.m_pszProfileName;
    app.m_pszProfileName = profile.c_str();
    main = new CMDIFrameWnd;
    ASSERT_TRUE(main->Create(nullptr, "main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 760)));
    app.m_pMainWnd = main;
    frame = new RecordingFrame;
    ASSERT_TRUE(frame->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700), main));
    main->MDIActivate(frame);
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20260105, {{0x1100, "指数"}, {0x1101, "A股"}},
                                       {{0x1100, "000001", "上证指数"}, {0x1101, "600000", "浦发银行"}}),
              nullptr);
    // The lookup works on the market added just above, so AddMarket has to come first. The
    // pointers belong to the stock manager and are not deleted here.
    stock = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1));
    index = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfo("000001", 0x1100, 1, 1));
    ASSERT_NE(stock, nullptr);
    ASSERT_NE(index, nullptr);
    CPublicData& settings = charttest::FreshSettingsWithSystemFormulas();
    store = static_cast<CMapVariabile*>(settings.GetExchangeData()->GetAt(0));
    kr::test::PumpPending();
  }
  void TearDown() override {
    // The formulas KeepMaGroups added are taken out again: key first, then value. A name that is
    // no longer in the store is skipped.
    for (const CString& name : added) {
      CValue* value = nullptr;
      if (store->Lookup(name, 1, value)) {
        store->RemoveKey(name, 1);
        store->DeleteAt(value);
      }
    }
    // The flag is held just while the main window and its child frames and pages are destroyed,
    // then cleared so that the next test starts without it.
    SetClosingAllPages(true);
    if (::IsWindow(main->m_hWnd)) main->DestroyWindow();
    SetClosingAllPages(false);
    app.m_pMainWnd = nullptr;
    // The app must not keep a pointer into profile: members are destroyed in reverse order, so
    // that string is gone before app is.
    app.m_pszProfileName = savedProfile;
    kr::test::PumpPending();
    g_ResManager.ReleaseResHandle();
    std::filesystem::remove(profile);
  }
  template <class Page = MenuPage>
  Page* NewPage() {
    // Follows the framework's order: window, initial update, then entry in the frame as its active
    // view. The last page made is therefore the active one. A view deletes itself when its window
    // is destroyed, so the pointer needs no delete.
    auto* page = new Page;
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_TRUE(page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, client, frame, AFX_IDW_PANE_FIRST, nullptr));
    page->OnInitialUpdate();
    frame->AddPageView(page);
    frame->SetActiveView(page, FALSE);
    return page;
  }
  MenuChart* GiveChart(CViewCutPage* page) {
    // The fixture owns the chart and the page gets plain pointers. The vector is destroyed after
    // TearDown has closed the windows, so a page does not outlive its chart.
    charts.push_back(std::make_unique<MenuChart>());
    page->AddObject(charts.back().get());
    page->SetCurObj(charts.back().get());
    return charts.back().get();
  }
  // A K-line page of the chart library for 600000 with bars loaded, as the client shows it.
  CViewCutPage* KLinePage() {
    days = charttest::WalkingDays(80, {4242, 12000, 20250101, 200, 260, 40000, 90000});
    SetJwDataSource(GetZetPublicData()->GetDataSource());
    auto* page = NewPage<CViewCutPage>();
    page->ShowKLinePage(stock);
    // The bars are put straight into the chart's main data, and then each figure is told of them
    // with a record that points at that same array. The figures thus compute from loaded data
    // without a server's answer. A page that shows no K-line object is returned as it is.
    if (auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj())) {
      AnalisysObjData* data = kline->GetMainData();
      EXPECT_TRUE(data->AllocCur((int)days.size()));
      std::memcpy(data->m_pDay, days.data(), sizeof(StockDay) * days.size());
      for (INT_PTR i = 0; i < kline->GetFigureCount(); ++i) {
        OnUpdateRecord load{0, (int)days.size(), 0, data->m_pDay};
        kline->GetFigure(i)->OnUpdate(&load, page, 0);
      }
    }
    return page;
  }
  // The moving-average groups of the catalogue are the given ones only.
  void KeepMaGroups(std::vector<int> groups) {
    // Goes through MA1 to MA10 and leaves plain "MA" alone. With {2}, MA1 and MA3 to MA10 are
    // removed and MA2 is created if it is missing. Only created names are remembered for TearDown.
    for (int g = 1; g <= 10; ++g) {
      CString name;
      name.Format("MA%d", g);
      CValue* value = nullptr;
      const bool want = std::find(groups.begin(), groups.end(), g) != groups.end();
      if (store->Lookup(name, 1, value) && !want) {
        store->RemoveKey(name, 1);
        store->DeleteAt(value);
      } else if (want && !store->Lookup(name, 1, value)) {
        AddFormula(store, name);
        added.push_back(name);
      }
    }
  }

  CKqControlApp app;
  std::string profile;
  const char* savedProfile = nullptr;
  CMDIFrameWnd* main = nullptr;
  RecordingFrame* frame = nullptr;
  StockUserInfo* stock = nullptr;
  StockUserInfo* index = nullptr;
  CMapVariabile* store = nullptr;
  std::vector<CString> added;
  std::vector<StockDay> days;
  std::vector<std::unique_ptr<MenuChart>> charts;
};

TEST(SystemPageNames, ByWindowStyleMarketAndPage) {
  struct Market {
    const char* what;
    short market;  // 0: no code
  };
  const Market markets[] = {{"stock", 0x1101},  {"warrant", 0x2103},     {"HK index", 0x2300}, {"futures", 0x4301},
                            {"index future", 0x4501}, {"gold future", 0x4401}, {"forex", (short)0x8100}, {"none", 0}};
  struct Row {
    int style;
    int page;
    const char* names[8];  // by market, as above; null: no name
  };
  // Each row lists its names in the order of the markets table above, so the two must change
  // together. An empty list means that the function finds no name for any of the eight.
  const Row rows[] = {
      {4, 30005, {"技术分析图", "技术分析图", "技术分析图", "技术分析图", "技术分析图", "技术分析图", "技术分析图", "技术分析图"}},
      {4, 30006, {"股票大利市", "股证大利市", "港股指数", "期货大利市", "期货大利市", "期货大利市", "外汇大利市", "股票大利市"}},
      {4, 28407, {"分价图", "分价图", "分价图", "分价图", "分价图", "分价图", "分价图", "分价图"}},
      {2, 30005, {"股票技术页", "股证技术页", "港股指数", "期货技术页", "期货技术页", "期货技术页", "外汇技术页", "期货技术页"}},
      {2, 30006, {"股票分时页", "股证分时页", "港股指数", "期货分时页", "期货分时页", "期货分时页", "外汇分时页", "期货分时页"}},
      {2, 30007, {"个股资料页", "个股资料页", "个股资料页", "个股资料页", "个股资料页", "个股资料页", "个股资料页", "个股资料页"}},
      {1, 30005, {}},
      {1, 30006, {}},
      {0, 30005, {"股票技术", "港股技术", "港股技术", "期货技术", "股指期货技术", "黄金期货分时", "外汇技术", "期货技术"}},
      {0, 30006, {"股票分时", "股证实时", "港股指数", "期货分时", "股指期货分时", "黄金期货分时", "外汇分时", "股票分时"}},
      {0, 26201, {"报价", "报价", "报价", "报价", "报价", "报价", "报价", "报价"}},
      {0, 12345, {}},
  };
  for (const Row& r : rows)
    for (int m = 0; m < 8; ++m) {
      SCOPED_TRACE(std::to_string(r.style) + " " + std::to_string(r.page) + " " + markets[m].what);
      CodeInfo code{};
      code.m_marketType = markets[m].market;
      std::memcpy(code.m_code, "123456", 6);
      CString name;
      // Market 0 is passed as a null code, which still gets a name in many rows. The result must
      // be 1 with a name and 0 without; the text is compared just when a name is expected.
      const int found = SysPageNameFor(r.style, markets[m].market ? &code : nullptr, r.page, name);
      EXPECT_EQ(found, r.names[m] ? 1 : 0);
      if (r.names[m]) { EXPECT_STREQ(name, r.names[m]); }
    }
  // An index keeps its own pages under every style.
  CodeInfo shIndex{};
  shIndex.m_marketType = 0x1100;
  for (int style : {0, 2, 4}) {
    CString name;
    EXPECT_EQ(SysPageNameFor(style, &shIndex, 30006, name), 0) << style;
  }
}

TEST(MultiChartGrids, RowsColumnsAndTypeByPageAndLayoutText) {
  struct Row {
    int page;
    bool setting;
    const char* text;
    int rows, cols;
    unsigned type;
  };
  const Row rows[] = {
      {29849, true, "3", 2, 3, 0x200},   {29849, true, "1*1", 1, 2, 0x200}, {29849, true, "", 2, 2, 0x200},
      {29849, true, "3*4", 3, 4, 0x200}, {29849, false, "", 3, 3, 0x200},  {29850, false, "", 2, 4, 0x800},
      {27346, false, "", 3, 3, 0x100},   {26227, true, "1*1", 3, 3, 0x100}, {12345, false, "", 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.page) + " \"" + r.text + "\"");
    // The layout text counts only for a page that reads it: page 26227 is given "1*1" and still
    // has three rows and three columns, while 29849 turns "3*4" into three rows and four columns.
    const auto grid = MultiChartGridFor(r.page, r.setting, r.text);
    EXPECT_EQ(grid.rows, r.rows);
    EXPECT_EQ(grid.cols, r.cols);
    EXPECT_EQ(grid.multiType, r.type);
  }
}

// The grid is made of views of the class, each taking the page's multi type.
TEST_F(ContextMenus, AMultiPeriodGridIsTwoRowsOfFourCellsOfTheMultiType) {
  MenuPage* page = NewPage();
  page->BuildMultiChartLayout(RUNTIME_CLASS(CViewCutPage), 29850, 0, 0);
  ST_SplitterWnd* grid = page->GetSplitter();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->GetRowCount(), 2);
  EXPECT_EQ(grid->GetColumnCount(), 4);
  EXPECT_EQ(page->GetMultiType(), 0x800u);
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) {
      auto* cell = dynamic_cast<CViewCutPage*>(grid->GetPane(r, c));
      ASSERT_NE(cell, nullptr);
      EXPECT_EQ(cell->GetMultiType(), 0x800u);
    }
  // Another page id replaces the grid; no class builds nothing.
  page->BuildMultiChartLayout(RUNTIME_CLASS(CViewCutPage), 27346, 0, 0);
  ASSERT_NE(page->GetSplitter(), nullptr);
  EXPECT_EQ(page->GetSplitter()->GetRowCount(), 3);
  EXPECT_EQ(page->GetSplitter()->GetColumnCount(), 3);
  EXPECT_EQ(page->GetMultiType(), 0x100u);
  // The call asks for the 29850 grid, which would have four columns. Three columns afterwards show
  // that the earlier grid was kept.
  page->BuildMultiChartLayout(nullptr, 29850, 0, 0);
  EXPECT_EQ(page->GetSplitter()->GetColumnCount(), 3);
}

TEST_F(ContextMenus, ChartCommandsRebuildThePageFromItsDescription) {
  struct Row {
    UINT command;
    bool onIndex;
    long type;
    long low;        // low byte of the options
    long layout;     // low byte of the options' high half; -1: as it was
    const char* code;
  };
  const Row rows[] = {
      {30005, false, 0x69, 6, 3, "600000"},   {30005, true, 0x24, 6, 3, "000001"},
      {30017, false, 0x72, 0x11, -1, "600000"}, {30017, true, 0x72, 0x11, -1, "000001"},
      {30031, false, 0x71, 0x30, -1, "600000"}, {30006, false, 0x60, 0x30, -1, "600000"},
      {30067, false, 0x74, 0x70, -1, "600000"}, {30072, false, 0x74, 0x75, -1, "600000"},
  };
  MenuPage* page = NewPage();
  page->ownStock = true;
  MenuChart* chart = GiveChart(page);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.command);
    page->stock = r.onIndex ? index : stock;
    // The bytes differ by place so that each can be followed: low byte 0x11, layout byte 0x22,
    // high byte 0x11. Command 30005 turns them into 0x06, 0x03 and 0x11, while 30006 writes 0x30
    // in the low byte and keeps 0x22. Set again for each row, since a command may change the
    // page's own description.
    page->GetPageInfo()->m_nOptions = 0x11220011;
    page->rebuilt.clear();
    page->SendMessage(WM_COMMAND, r.command, 0);
    ASSERT_EQ(page->rebuilt.size(), 1u);
    const PageViewInfo& info = page->rebuilt[0];
    EXPECT_EQ(info.m_nPageType, r.type);
    EXPECT_EQ(info.m_nOptions & 0xFF, r.low);
    EXPECT_EQ((info.m_nOptions >> 16) & 0xFF, r.layout >= 0 ? r.layout : 0x22);
    EXPECT_EQ((info.m_nOptions >> 24) & 0xFF, 0x11) << "the high byte stays";
    EXPECT_EQ(std::string(info.m_szCode, 6), r.code);
  }
  // The tick chart and the days before: the chart object's styles before the rebuild.
  page->stock = stock;
  // The style that 30031 has to remove is set first, so the checks see an exchange of 0x200000 for
  // 0x400000 and not just an addition. The later 29851 goes to the chart as a message.
  chart->AddStyle(0x200000);
  page->OnTrendCommand(30031, nullptr);
  EXPECT_TRUE(chart->IsStyle(0x400000));
  EXPECT_FALSE(chart->IsStyle(0x200000));
  page->rebuilt.clear();
  page->OnTrendCommand(29930, nullptr);
  ASSERT_EQ(page->rebuilt.size(), 1u);
  EXPECT_EQ(page->rebuilt[0].m_nPageType, 0x73);
  chart->messages.clear();
  page->OnTrendCommand(29851, nullptr);
  EXPECT_EQ(chart->messages, std::vector<UINT>{29851});
  EXPECT_FALSE(chart->IsStyle(0x400000 | 0x200000));

  // "000001" without a name is nobody: nothing is rebuilt.
  StockUserInfo placeholder;
  placeholder.m_stockCode.m_marketType = 0x1100;
  std::memset(placeholder.m_stockName, 0, sizeof placeholder.m_stockName);
  std::memcpy(placeholder.m_stockCode.m_code, "000001", 6);
  page->stock = &placeholder;
  page->rebuilt.clear();
  for (UINT command : {30005u, 30006u, 30017u}) {
    page->SendMessage(WM_COMMAND, command, 0);
    EXPECT_TRUE(page->rebuilt.empty()) << command;
  }
  // Without an instrument the frame is asked to choose one.
  page->stock = nullptr;
  frame->commands.clear();
  page->OnTrendCommand(30017, nullptr);
  EXPECT_EQ(frame->commands, std::vector<UINT>{29871});
}

TEST_F(ContextMenus, AKLinePagesMenuFillsItsSubmenusAndTheChosenItemReachesTheFrameOnce) {
  // Done before the page is made, so both the chart and the menu see a catalogue with "MA" and MA2
  // alone.
  KeepMaGroups({2});
  CViewCutPage* page = KLinePage();
  auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_TRUE(kline->IsHaveExpression("MA")) << "the page shows its default moving averages";

  CZetMenu menu;
  CViewCutPage::MenuList popups;
  UINT shown = 0;
  CMenu* popup = page->BuildStockMenu(0, CPoint(100, 100), 0, menu, popups, shown);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(shown, 24400u);
  CMenu* groups = FindSubMenuByText(popup, "均线组切换");
  ASSERT_NE(groups, nullptr);
  // A group's id is 29226 plus its number, so MA2 is 29228 and 29227 stays unused although the
  // items are neighbours.
  EXPECT_EQ(Ids(groups), (std::vector<UINT>{29226, 29228})) << "ids by group number, not by place";
  EXPECT_EQ(Text(groups, 0), "均线组");
  EXPECT_EQ(Text(groups, 1), "均线组2");
  EXPECT_TRUE(Checked(groups, 29226));
  EXPECT_FALSE(Checked(groups, 29228));
  CMenu* sets = FindSubMenuByText(popup, "指标图选择");
  ASSERT_NE(sets, nullptr);
  // The definition item, a separator with id 0, then the first set at 28851. The profile held no
  // set before, so the default one was made while the menu was filled.
  EXPECT_EQ(Ids(sets), (std::vector<UINT>{29876, 0, 28851}));
  EXPECT_EQ(Text(sets, 2), "缺省");
  char value[64] = {};
  ::GetPrivateProfileStringA("我的收藏夹", "缺省", "", value, sizeof value, profile.c_str());
  EXPECT_STREQ(value, "VOL;MACD") << "the default set was written for the next time";
  EXPECT_EQ(FindMenuItemByText(popup, "个股资料", 0, 0), 4) << "a stock keeps its company page";
  // The items of commands with a picture show it; the others none.
  auto picture = [&](UINT id) {
    MENUITEMINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_BITMAP;
    return ::GetMenuItemInfoA(popup->GetSafeHmenu(), id, FALSE, &info) ? info.hbmpItem : nullptr;
  };
  EXPECT_NE(picture(30002), nullptr);
  EXPECT_NE(picture(29991), nullptr);
  EXPECT_EQ(picture(30043), nullptr);

  // Chosen through the menu as a trader would: the set reaches the frame as a drop, its
  // command once.
  {
    // The script has to exist before ShowStockMenu, which runs the menu and returns when it has
    // closed. Nothing pending afterwards proves that the path was found and chosen; the block ends
    // this script before the next one begins.
    kr::UiScript script;
    script.PopupMenuPath({"指标图选择", "缺省"});
    page->ShowStockMenu(0, 100, 100, 0);
    EXPECT_EQ(script.Pending(), 0u);
  }
  EXPECT_EQ(frame->commands, std::vector<UINT>{28851});
  ASSERT_EQ(frame->drops.size(), 1u);
  EXPECT_EQ(frame->drops[0].code, 4102u);
  EXPECT_EQ(frame->drops[0].text, "缺省");
  frame->commands.clear();
  frame->drops.clear();
  {
    kr::UiScript script;
    script.PopupMenu(29228);
    page->ShowStockMenu(0, 100, 100, 0);
  }
  EXPECT_EQ(frame->commands, std::vector<UINT>{29228});
  ASSERT_EQ(frame->drops.size(), 1u);
  EXPECT_EQ(frame->drops[0].code, 4098u);
  EXPECT_EQ(frame->drops[0].text, "MA2");
}

TEST_F(ContextMenus, MovingAverageGroupsFavouriteSetsAndColumnBreaks) {
  CViewCutPage* page = NewPage<CViewCutPage>();
  // No group at all: one item that does nothing.
  CValue* ma = nullptr;
  // The value is kept in ma while its key is out of the store, and AddExpress puts the same value
  // back after the menu is filled. It is not deleted in between.
  ASSERT_TRUE(store->Lookup("MA", 1, ma));
  store->RemoveKey("MA", 1);
  KeepMaGroups({10});
  CMenu groups;
  groups.CreatePopupMenu();
  groups.AppendMenu(MF_STRING, 29226, "MA");
  page->FillMaGroupMenu(&groups);
  store->AddExpress("MA", ma);
  EXPECT_EQ(Ids(&groups), std::vector<UINT>{29237});
  EXPECT_EQ(Text(&groups, 0), "无均线");
  // Group 10 is no item but its command works; 29237 and 29238 send nothing.
  for (UINT id : {29236u, 29237u}) page->SendMessage(WM_COMMAND, id, 0);
  ASSERT_EQ(frame->drops.size(), 1u);
  EXPECT_EQ(frame->drops[0].code, 4098u);
  EXPECT_EQ(frame->drops[0].text, "MA10");

  // Twenty sets besides the default: a new column at the 15th; the ids end after twenty.
  for (int i = 1; i <= 20; ++i)
    ::WritePrivateProfileStringA("我的收藏夹", ("set" + std::to_string(i)).c_str(), "KDJ", profile.c_str());
  CMenu sets;
  sets.CreatePopupMenu();
  sets.AppendMenu(MF_STRING, 29876, "定义指标图...");
  page->FillFavoriteMenu(&sets);
  // Two fixed entries, the definition item and a separator, come before the sets, so set1 is at
  // position 2 and set20 at 21. The default set is written to the profile as well, but all twenty
  // ids are already taken by then.
  ASSERT_EQ(sets.GetMenuItemCount(), 2 + 20);
  EXPECT_EQ(Text(&sets, 2), "set1");
  EXPECT_EQ(Text(&sets, 21), "set20");
  // One break is expected among these twenty: i = 14, the 15th set, at menu position 16.
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ((sets.GetMenuState(2 + i, MF_BYPOSITION) & MF_MENUBREAK) != 0, (i + 1) % 15 == 0) << i;
  char value[64] = {};
  ::GetPrivateProfileStringA("我的收藏夹", "缺省", "", value, sizeof value, profile.c_str());
  EXPECT_STREQ(value, "VOL;MACD") << "the default set was added";
  // The 20th set's command names it; 28850 sends nothing.
  frame->drops.clear();
  // 28851 + 19 is 28870, the last id of the range. 28850 lies just below the first, so one drop is
  // the right count for the two commands.
  page->SendMessage(WM_COMMAND, 28851 + 19, 0);
  page->SendMessage(WM_COMMAND, 28850, 0);
  ASSERT_EQ(frame->drops.size(), 1u);
  EXPECT_EQ(frame->drops[0].text, "set20");
}

// The K-line title's favourites button: the sets in one pop-up list at the cursor, the
// one picked dropped on the frame by name.
TEST_F(ContextMenus, TheFavouritesButtonListsTheSetsAtTheCursorAndThePickedOneReachesTheFrame) {
  for (const char* set : {"趋势", "摆动"})
    ::WritePrivateProfileStringA("我的收藏夹", set, "MA;MACD", profile.c_str());
  CViewCutPage* page = KLinePage();
  ::SetCursorPos(300, 200);
  EXPECT_EQ(page->SendMsg(28741, 0x100), 2);
  CKqListBox* list = GetFavoritesList();
  ASSERT_NE(list, nullptr);
  // The handle of the first list is kept, since the second press at another place must destroy
  // that window and make a new one.
  const HWND first = list->GetSafeHwnd();
  ::SetCursorPos(320, 240);
  EXPECT_EQ(page->SendMsg(28741, 0x100), 2);
  list = GetFavoritesList();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(::IsWindow(first)) << "one list for the program";
  CRect place;
  list->GetWindowRect(&place);
  // The top left corner is the cursor's place at the second press, and the list is 60 wide and 100
  // high.
  EXPECT_EQ(place, CRect(320, 240, 380, 340));
  EXPECT_TRUE(list->IsWindowVisible());
  EXPECT_NE(list->GetExStyle() & WS_EX_TOPMOST, 0u);
  EXPECT_EQ(::GetWindow(list->GetSafeHwnd(), GW_OWNER), page->GetTopLevelParent()->GetSafeHwnd());
  // Just the two sets written above: this way of listing them has not added the default set, as
  // filling the menu does.
  ASSERT_EQ(list->GetCount(), 2);
  CString text;
  list->GetText(0, text);
  EXPECT_EQ(std::string(text), "摆动") << "sorted";
  list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const std::string dir = kr::test::CaptureDir("../quote");
  ASSERT_FALSE(dir.empty());
  EXPECT_TRUE(kr::display::CaptureWindow(list->GetSafeHwnd(), (dir + "/favourites_list.png").c_str()));
  // Row 1 is 趋势, although it was written first, because the list is sorted. The Enter key then
  // drops the selected row's name on the frame.
  list->SetCurSel(1);
  list->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(frame->drops.size(), 1u);
  EXPECT_EQ(frame->drops[0].code, 4102u);
  EXPECT_EQ(frame->drops[0].text, "趋势");
  // A double click on the first row picks it too.
  CRect row;
  list->GetItemRect(0, &row);
  // The full sequence of a real double click, at a point a few pixels inside the row. The posted
  // messages are then run before the second drop is looked for.
  list->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.left + 5, row.top + 2));
  list->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(row.left + 5, row.top + 2));
  list->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.left + 5, row.top + 2));
  kr::test::PumpPending();
  ASSERT_EQ(frame->drops.size(), 2u);
  EXPECT_EQ(frame->drops[1].text, "摆动");
  list->DestroyWindow();
  EXPECT_EQ(GetFavoritesList(), nullptr);
}

// Menu 26009 of a K-line shows the chart's drawing mode checked.
TEST_F(ContextMenus, TheKLineModeMenuChecksTheChartsMode) {
  CViewCutPage* page = KLinePage();
  CMenu menu;
  ASSERT_TRUE(g_ResManager.LoadMenuFromRes(&menu, 26009));
  CMenu* popup = menu.GetSubMenu(0);
  ASSERT_NE(popup, nullptr);
  // The same popup is marked for both modes without being loaded again, so the second round also
  // proves that the first mark is taken off.
  for (UINT mode : {28726u, 28724u}) {
    page->SendMessage(WM_COMMAND, mode, 0);
    page->MarkKLineMode(popup);
    for (UINT id = 28724; id <= 28728; ++id) EXPECT_EQ(Checked(popup, id), id == mode) << mode << " " << id;
  }
  CViewCutPage* plain = NewPage<CViewCutPage>();
  CMenu other;
  ASSERT_TRUE(g_ResManager.LoadMenuFromRes(&other, 26009));
  plain->MarkKLineMode(other.GetSubMenu(0));
  for (UINT id = 28724; id <= 28728; ++id) EXPECT_FALSE(Checked(other.GetSubMenu(0), id)) << "no K-line";
}

TEST_F(ContextMenus, IndexChartsCheckTheirOwnItemAndAnIndexHasNoCompanyPage) {
  MenuPage* page = NewPage();
  page->ownStock = true;
  page->stock = index;
  MenuChart* chart = GiveChart(page);
  // The page's type decides here: the chart still names menu 24400, yet the index menu 26036 is
  // the one shown.
  page->SetType(CKqView::PageIndexTrend);
  page->GetPageInfo()->m_nPageType = 20;
  CZetMenu menu;
  CViewCutPage::MenuList popups;
  UINT shown = 0;
  CMenu* popup = page->BuildStockMenu(0, CPoint(10, 10), 0, menu, popups, shown);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(shown, 26036u);
  EXPECT_TRUE(Checked(popup, 28469));
  EXPECT_FALSE(Checked(popup, 28468));

  // Each build gets a menu object of its own, since the earlier one is already filled. The chart's
  // count stands at 1 after two builds, so one of them had the chart adjust its menu.
  CZetMenu kline;
  page->SetType(CKqView::PageKLine);
  chart->menu = 24400;
  popup = page->BuildStockMenu(0, CPoint(10, 10), 0, kline, popups, shown);
  ASSERT_NE(popup, nullptr);
  // GetMenuState gives (UINT)-1 for an id the menu does not hold, so this checks that the item is
  // gone and not merely greyed.
  EXPECT_EQ(popup->GetMenuState(30007, MF_BYCOMMAND), (UINT)-1) << "no company page for an index";
  EXPECT_EQ(chart->menus, 1) << "the chart adjusted its menu";
  // The chart's -1 on a right-hand K-line view shows nothing.
  page->right = 1;
  chart->menu = (UINT)-1;
  CZetMenu none;
  EXPECT_EQ(page->BuildStockMenu(0, CPoint(10, 10), 0, none, popups, shown), nullptr);
}

TEST_F(ContextMenus, PanModeAsksOnceAndTellsTheChartTheNewState) {
  MenuPage* page = NewPage();
  MenuChart* chart = GiveChart(page);
  kr::UiScript script;
  // One answer is prepared for two switches. It is used up when the mode goes on; switching off
  // must ask nothing, as no answer would be left for it.
  script.Dialog([](HWND box) { ::EndDialog(box, IDOK); });
  page->SendMessage(WM_USER + 101, 0x8000, 0);
  EXPECT_TRUE(page->IsObjectStyle(0x8000));
  page->SendMessage(WM_USER + 101, 0x8000, 0);
  EXPECT_FALSE(page->IsObjectStyle(0x8000));
  EXPECT_EQ(script.Pending(), 0u) << "only switching on asks";
  // The chart is told of both changes by a state byte: 5 when the mode goes on, 6 when it goes
  // off.
  EXPECT_EQ(chart->panStates, (std::vector<int>{5, 6}));
  // Without the bit, a record for the chart under the cursor: none is nothing.
  EXPECT_EQ(page->SendMessage(WM_USER + 101, 0, 0), 0);
}

TEST_F(ContextMenus, DropsOnAPageReachItsChartByKind) {
  MenuPage* page = NewPage();
  MenuChart* chart = GiveChart(page);
  int data = 0;
  // The kinds are treated in three ways: 0x100F is not passed on, 0x1007 reaches the chart as
  // 0x1000 with the pointer unchanged, and 4098 keeps its number but has the pointer wrapped in a
  // record. Only the last one returns the chart's answer.
  EXPECT_EQ(page->SendMessage(JW_USER_DRAGDATA, 0x100F, (LPARAM)&data), 0);
  EXPECT_TRUE(chart->drops.empty());
  EXPECT_EQ(page->SendMessage(JW_USER_DRAGDATA, 0x1007, (LPARAM)&data), 0);
  ASSERT_EQ(chart->drops.size(), 1u);
  EXPECT_EQ(chart->drops[0], (std::pair<UINT, LPARAM>(0x1000, (LPARAM)&data)));
  EXPECT_EQ(page->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&data), 7) << "the chart's answer";
  ASSERT_EQ(chart->drops.size(), 2u);
  EXPECT_EQ(chart->drops[1].first, 4098u);
  EXPECT_EQ(chart->recordKinds, std::vector<int32_t>{14}) << "a record of kind 14 with the data";
  EXPECT_EQ(chart->recordData, std::vector<LPARAM>{(LPARAM)&data});
  // A page that is not the frame's active one takes no drop.
  MenuPage* other = NewPage();
  // The new page is made the active view, so the first one must refuse the same drop it took a
  // moment ago; the count of two shows that its chart was not asked.
  frame->SetActiveView(other, FALSE);
  EXPECT_EQ(page->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&data), 0);
  EXPECT_EQ(chart->drops.size(), 2u);
}

// Switching the linked views sends this page's request with the others' as one composite of
// flags 0x1201, only for the kinds that ask and only when told to send.
TEST_F(ContextMenus, SwitchingLinkedViewsSendsOneCompositeForTheKindsThatAsk) {
  MenuPage* page = NewPage();
  GiveChart(page);
  // Picks the composites out of what the frame was sent, so that other units do not disturb the
  // count.
  auto composites = [&] {
    std::vector<std::string> out;
    for (const auto& [flags, packet] : frame->sent)
      if (flags == 0x1201) out.push_back(packet);
    return out;
  };
  struct Case {
    int kind, send;
    size_t composites;
  } cases[] = {{34, 1, 1}, {41, 1, 1}, {34, 0, 0}, {5, 1, 0}};
  // Kinds 34 and 41 ask and give one composite; 34 told not to send and kind 5 give none. The
  // return value is 1 in all four cases, so it tells that the switch was made, not that something
  // was sent.
  for (const Case& c : cases) {
    frame->sent.clear();
    EXPECT_EQ(page->SwitchLinkedViews(c.kind, stock, c.send), 1) << c.kind;
    const std::vector<std::string> sent = composites();
    ASSERT_EQ(sent.size(), c.composites) << c.kind << "/" << c.send;
    if (c.composites) { EXPECT_NE(sent[0].find(MenuChart::kRequest), std::string::npos) << "the page's own request"; }
  }
  frame->sent.clear();
  EXPECT_EQ(page->SwitchLinkedViews(34, nullptr, 1), 0) << "no instrument, nothing";
  EXPECT_TRUE(frame->sent.empty());
}

// A named page the user made whose page cannot be opened: the trader is told, the page stays.
TEST_F(ContextMenus, ANamedPageThatCannotBeOpenedIsReported) {
  const CString table = CKqFilePath::GetPath(5) + "页面设置.cfg";
  // Removed at both ends of the test, since a page named in this table changes what command 30006
  // does for the tests that follow.
  std::filesystem::remove(std::string(table));  // a page table another test left
  MenuPage* page = NewPage();
  page->ownStock = true;
  page->stock = stock;
  // Without the page the command is the page's own: the intraday chart is rebuilt here.
  page->SendMessage(WM_COMMAND, 30006, 0);
  EXPECT_EQ(page->rebuilt.size(), 1u);
  // The user's page of that name: a page of its own kind, so no page file is read for it.
  CKqPageInfoSetting* pages = GetPageInfoSetting();
  ASSERT_EQ(pages->ZetWriteProfileString("股票分时", "页面ID", "26201"), 1);
  CString name;
  ASSERT_EQ(GetSysPageName(&stock->m_stockCode, 30006, name), 1);
  EXPECT_STREQ(name, "股票分时");
  kr::UiScript::ClearLog();
  {
    // The prepared answer closes the message box, which would otherwise wait for a user. Nothing
    // pending afterwards shows that a box came up, and the log read below shows its text.
    kr::UiScript script;
    script.MsgBox(IDOK);
    page->SendMessage(WM_COMMAND, 30006, 0);
    EXPECT_EQ(script.Pending(), 0u) << "a message box was shown";
  }
  bool told = false;
  for (const std::string& line : kr::UiScript::LogLines())
    told = told || line.find("页面文件 [股票分时] 不存在,请重新建立！") != std::string::npos;
  EXPECT_TRUE(told);
  // The one rebuild is that of the first command, before the named page existed; the second
  // command added none.
  EXPECT_EQ(page->rebuilt.size(), 1u) << "the page is left as it was";
  pages->ZetWriteProfileString("股票分时", nullptr, nullptr);
  std::filesystem::remove(std::string(table));
  // Asked last to make sure that the entry is gone and no cached copy of the table still answers.
  EXPECT_EQ(GetSysPageName(&stock->m_stockCode, 30006, name), 0) << "gone with its table";
}

}  // namespace

