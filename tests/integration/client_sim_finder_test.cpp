// The keyboard finder in the real client on the local quote simulator: handed the market
// ranges of the client's stock table, it answers the keys "6", "0", "0" with the 600xxx
// stocks and their names, and Enter hands 600000's code to the window that asked. Then the
// whole way: keys typed over a page open the finder, and its pick opens the stock's trend
// page, the report page or an information item of the file the simulator pushed; another
// program's code number opens the stock's page too, and an index picked from a link opens
// on the quote page. The pages open by their type through the client's own application
// object, as in the program.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <evalcore/records.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "KqBourseInfo.h"
#include "SysbenchMessages.h"
#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "finder/WndKeyboard.h"
#include "kr/test/pump.h"
#include "net/InitialLoad.h"
#include "../../quote/tests/app/process_child.h"
#include "CutStockTrend.h"
#include "KqBaseMainFrame.h"
#include "KqFilePath.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "app/KqControlApp.h"
#include "KqTools.h"
#include "MenucaseManager.h"
#include "app/Quoteboard_res.h"
#include "app/page_templates.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/info/InfoItems.h"
#include "pages/cutpage/CutPageKeys.h"
#include "pages/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "pages/views/ViewReport.h"
#include "app/shell_links.h"
#include "dui/caption/PzDuiCaptionWindow.h"
#include "dui/hosts/PzDuiCaptionBar.h"
#include "CutTechAnalysis.h"
#include "CutMajorIndexTrend.h"
#include "tables/quote/KqGridTable.h"
#include "pages/document/KqDocManager.h"
#include "pages/document/KqMultiDocTemplate.h"
#include "pages/document/QuoteboardDoc.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

// The window the key was typed in: it keeps what the finder hands it.
class Typist : public CWnd {
 public:
  std::vector<std::pair<WPARAM, KqCurKeyInfo>> picks;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == JW_USER_DRAGDATA) {
      picks.emplace_back(w, *reinterpret_cast<KqCurKeyInfo*>(l));
      return 1;
    }
    return CWnd::WindowProc(msg, w, l);
  }
};

class FinderOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  FinderOnSimulator() : ClientFixture("FinderOnSimulator", clientsim::kShownPage, ManyStocks()) {}
  static qsim::Settings ManyStocks() {
    qsim::Settings s = qsim::testing::TestSettings();
    s.stocks = 5000;
    return s;
  }
  void SetUp() override {
    ClientFixture::SetUp();
    kr::test::PumpPending();
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule) << "the formula library was not loaded";
  }
};

}  // namespace

TEST_F(FinderOnSimulator, TypedCodesListTheStocksAndEnterHandsOverTheCode) {
  LogIn();
  // Every Shanghai and Shenzhen market the code tables bring, in market order.
  std::vector<short> markets;
  for (int exchange : {0x1100, 0x1200})
    for (int kind = 0; kind < 16; ++kind) markets.push_back(static_cast<short>(exchange + kind));
  auto total = [&] {
    int n = 0;
    for (short m : markets) n += StockCount(m);
    return n;
  };
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
  kr::test::PumpPending();

  // The client's stock table as its load hands it over: one array, a range per market.
  std::vector<StockUserInfo*> table;
  std::vector<KqStockPosition> positions;
  for (short m : markets) {
    CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(m);
    if (!market || market->GetStockCount() <= 0) continue;
    KqStockPosition p;
    p.m_nFirst = static_cast<int>(table.size());
    p.m_nCount = market->GetStockCount();
    p.m_nMarket = m;
    for (int i = 0; i < p.m_nCount; ++i) table.push_back(const_cast<StockUserInfo*>(market->GetAt(i)));
    positions.push_back(p);
  }
  ASSERT_GE(table.size(), 1000u) << total();
  CArray<KqStockPosition*, KqStockPosition*> array;
  for (KqStockPosition& p : positions) {
    p.m_ppStocks = table.data();
    p.m_nTableSize = static_cast<int>(table.size());
    array.Add(&p);
  }
  KqKeyboardOrder order;
  order.m_payPosition = &array;
  KqOpenExpressUseData ranges(0x500);
  ranges.m_pData = &order;
  g_pApiCompile->OpenExpress(0x500, &ranges);
  CWndKeyboard* finder = formulary::g_pWndKeyboard;
  ASSERT_NE(finder, nullptr);

  Typist typist;
  ASSERT_TRUE(typist.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500), main, 0));
  KqShowKeyboardInfo place;
  place.SetRect(100, 100, 700, 500);
  place.AddStyle(KqShowKeyboardInfo::kAlignRight | KqShowKeyboardInfo::kAlignBottom);
  place.m_pWnd = &typist;
  for (const char* key : {"6", "0", "0"}) {
    CString text(key);
    KqOpenExpressUseData request(0x600);
    request.m_pText = &text;
    request.m_pData = &place;
    EXPECT_EQ(reinterpret_cast<HWND>(g_pApiCompile->OpenExpress(SW_SHOW, &request)), finder->GetSafeHwnd());
  }
  CKeyboardDataList& list = finder->m_wndList;
  ASSERT_TRUE(PumpUntil([&] { return list.DoneGeneration() == list.Generation() && list.GetCount() > 0; }));
  CString line;
  finder->m_wndInput.GetWindowText(line);
  EXPECT_EQ(line, CString("600"));
  EXPECT_TRUE(finder->IsWindowVisible());
  CRect rc;
  finder->GetWindowRect(&rc);
  EXPECT_EQ(rc.BottomRight(), CPoint(700, 500));

  const StockUserInfo* first = CStockManager::GetStockUserInfo("600000", 0x1101, 1, 1);
  ASSERT_NE(first, nullptr);
  CString top;
  list.GetText(0, top);
  EXPECT_EQ(top.Left(7), CString("600000 "));
  EXPECT_NE(top.Find(first->GetName()), -1) << (LPCTSTR)top;
  int prefixed = 0;
  for (int i = 0; i < list.GetCount(); ++i) {
    CString t;
    list.GetText(i, t);
    if (t.Left(3) == "600") ++prefixed;
  }
  EXPECT_GE(prefixed, 10);
  clientsim::CaptureRedrawn(finder, "finder_on_simulator.png");

  finder->m_wndInput.SendMessage(WM_KEYDOWN, VK_RETURN);
  ASSERT_EQ(typist.picks.size(), 1u);
  EXPECT_EQ(typist.picks[0].first, 4096u);
  EXPECT_EQ(typist.picks[0].second.m_nType, 4096);
  EXPECT_EQ(typist.picks[0].second.m_nMarket, 0x1101);
  EXPECT_EQ(std::string(typist.picks[0].second.m_szCode, 6), "600000");
  EXPECT_FALSE(finder->IsWindowVisible());
  typist.DestroyWindow();
  formulary::DestroyKeyboard();
}

namespace {

// The answers of the quote server by type, with the instrument of each.
class Answers : public clientsim::NotifyWindow {
 public:
  std::vector<std::pair<uint16_t, std::string>> seen;
  int Count(uint16_t type) const {
    int n = 0;
    for (const auto& s : seen) n += s.first == type;
    return n;
  }
  // Plain and sorted quote answers.
  int Quotes() const { return Count(0x0201) + Count(0x0203); }
  int Count(uint16_t type, const std::string& code) const {
    int n = 0;
    for (const auto& s : seen) n += s.first == type && s.second == code;
    return n;
  }

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_pData == nullptr || rec.m_nReceived < sizeof(DataHead)) return;
    DataHead head;
    std::memcpy(&head, rec.m_pData, sizeof head);
    seen.emplace_back(head.m_type, std::string(head.m_privateKey.m_code.m_code, 6).c_str());
  }
};

std::string PeerTargetFile() { return kr::test::ProgramFolder() + "/finder_peer_target.txt"; }

// The other program: the quote client's main window gets the stock code number.
TEST(FinderPeer, DISABLED_SendsTheCodeNumber) {
  unsigned long long h = 0;
  std::ifstream(PeerTargetFile()) >> h;
  HWND target = (HWND)(uintptr_t)h;
  ASSERT_TRUE(::IsWindow(target));
  EXPECT_EQ(::SendMessageA(target, WM_USER + 6, 0x600000, 0), 0);
}

// The client's own application object: pages open by their type as in the program.
class FinderPagesOnSimulator : public clientsim::ClientFixture<Answers, CKqChildFrame, CKqControlApp> {
 protected:
  FinderPagesOnSimulator() : ClientFixture("FinderPagesOnSimulator", clientsim::kShownPage, Pushing()) {}
  // The simulator pushes the sample information menu file shipped beside its settings.
  static qsim::Settings Pushing() {
    qsim::Settings s = qsim::testing::TestSettings();
    s.settingsFolder = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    s.pushFiles = {"InfoTree.ini"};
    return s;
  }
  void SetUp() override {
    // The installation's finder shortcuts: "61" names the Shanghai A-share ranking.
    const CString setting = CKqFilePath::GetPath(4);
    ::WritePrivateProfileStringA("页面风格", "当前风格", "经典", setting + "windowstyle.ini");
    ::WritePrivateProfileStringA("经典", "61", "上证A股涨幅排名;272;320;4353", setting + "KeyShortCut.ini");
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule) << "the formula library was not loaded";
    clientsim::LoadChartSettings();
    // Half an hour of trading, so that the pages opened have something to show.
    sim.server().PostTicks(30 * 60);
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); }));
    kr::test::PumpPending();
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    code = (LPCSTR)stock->GetCode();
    // As in the program, the code tables' load brings up the home page, the report.
    ASSERT_TRUE(PumpUntil([&] { return app.GetKqDocManager()->OpenPageByType(26201, 0, nullptr, nullptr) != nullptr; }))
        << "no home page after the load";
    // The page over which the keys are typed: the trend of another Shanghai stock, opened
    // as the program opens a stock's trend.
    const StockUserInfo* other = nullptr;
    CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
    for (int i = 0; market && !other && i < market->GetStockCount(); ++i) {
      const StockUserInfo* s = market->GetAt(i);
      if (s && s != stock && s->m_stockCode.m_marketType == 0x1101) other = s;
    }
    ASSERT_NE(other, nullptr) << "a second Shanghai A share";
    page = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(const_cast<StockUserInfo*>(other), nullptr, nullptr, 0));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(Front(), page);
    view = page->GetActiveCutPageView();
    ASSERT_NE(view, nullptr);
    ASSERT_STREQ(view->GetRuntimeClass()->m_lpszClassName, "CViewQuote");
    kr::test::PumpPending();
  }
  void TearDown() override {
    formulary::DestroyKeyboard();
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }

  CWndKeyboard* Finder() { return formulary::g_pWndKeyboard; }
  // The keys typed over the page: the first to the page frame, the rest into the finder's
  // line as the user goes on typing there; true once its search has listed something.
  bool Type(const std::string& keys) {
    page->SendMessage(WM_CHAR, (WPARAM)(unsigned char)keys[0], 0);
    CWndKeyboard* finder = Finder();
    if (!finder || !finder->IsWindowVisible()) return false;
    for (size_t i = 1; i < keys.size(); ++i) finder->m_wndInput.SendMessage(WM_CHAR, (WPARAM)(unsigned char)keys[i], 0);
    CKeyboardDataList& list = finder->m_wndList;
    return PumpUntil([&] { return list.DoneGeneration() == list.Generation() && list.GetCount() > 0; });
  }
  void Enter() { Finder()->m_wndInput.SendMessage(WM_KEYDOWN, VK_RETURN); }
  // The page frame now in front and the stock its page shows.
  CKqChildFrame* Front() { return dynamic_cast<CKqChildFrame*>(main->MDIGetActive()); }
  std::string ShownCode() {
    CKqChildFrame* f = Front();
    auto* page = dynamic_cast<CKqView*>(f ? f->GetActiveCutPageView() : nullptr);
    StockUserInfo* s = page ? page->GetCurStock(nullptr) : nullptr;
    return s ? std::string((LPCSTR)s->GetCode()) : std::string();
  }

  const StockUserInfo* stock = nullptr;
  std::string code;
  CKqChildFrame* page = nullptr;
  CViewCutPage* view = nullptr;
};

TEST_F(FinderPagesOnSimulator, TypedCodeOpensTheFinderAndEnterTheStocksTrendPage) {
  ASSERT_TRUE(Type(code)) << "the finder did not open or list anything";
  CWndKeyboard* finder = Finder();
  CString line;
  finder->m_wndInput.GetWindowText(line);
  EXPECT_EQ(std::string((LPCSTR)line), code);
  CRect placed, page;
  finder->GetWindowRect(&placed);
  this->page->GetWindowRect(&page);
  EXPECT_EQ(placed.BottomRight(), page.BottomRight()) << "at the lower edge of the window typed in";
  CString top;
  finder->m_wndList.GetText(0, top);
  EXPECT_EQ(std::string((LPCSTR)top.Left(6)), code);
  clientsim::CaptureRedrawn(finder, "finder_typed_list.png");

  const int asked = watcher.Count(0x0301, code);
  Enter();
  EXPECT_FALSE(finder->IsWindowVisible());
  ASSERT_TRUE(PumpUntil([&] { return ShownCode() == code; })) << "shown: " << ShownCode();
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(0x0301, code) > asked; })) << "the trend page asked nothing";
  auto* trend = dynamic_cast<CCutStockTrend*>(Front()->GetActiveCutPageView()->GetDispObj());
  ASSERT_NE(trend, nullptr) << "a trend page";
  ASSERT_TRUE(PumpUntil([&] { return trend->m_nValid > 0; }));
  Capture("finder_typed.png");
}

// Over the start page's quote table too, a typed code and Enter open that stock's trend page.
TEST_F(FinderPagesOnSimulator, TypedCodeOverTheQuoteTableOpensTheStocksTrendPage) {
  auto* home = dynamic_cast<CKqChildFrame*>(app.GetKqDocManager()->OpenPageByType(26201, 0, nullptr, nullptr));
  ASSERT_NE(home, nullptr);
  main->MDIActivate(home);
  kr::test::PumpPending();
  ASSERT_EQ(Front(), home);
  ASSERT_TRUE(home->GetActiveCutPageView()->IsKindOf(RUNTIME_CLASS(CViewReport)));
  // Typed as the trader types over the table: into its grid, which holds the focus.
  auto* report = dynamic_cast<CViewReport*>(home->GetActiveCutPageView());
  CKqGridTable* grid = report->GetTableWnd() ? report->GetTableWnd()->GetTable() : nullptr;
  ASSERT_NE(grid, nullptr);
  grid->SetFocus();
  grid->SendMessage(WM_CHAR, (WPARAM)(unsigned char)code[0], 0);
  CWndKeyboard* finder = Finder();
  ASSERT_TRUE(finder && finder->IsWindowVisible()) << "the finder did not open";
  for (size_t i = 1; i < code.size(); ++i) finder->m_wndInput.SendMessage(WM_CHAR, (WPARAM)(unsigned char)code[i], 0);
  CKeyboardDataList& list = finder->m_wndList;
  ASSERT_TRUE(PumpUntil([&] { return list.DoneGeneration() == list.Generation() && list.GetCount() > 0; }));
  Enter();
  ASSERT_TRUE(PumpUntil([&] { return ShownCode() == code; })) << "shown: " << ShownCode();
  auto* trend = dynamic_cast<CCutStockTrend*>(Front()->GetActiveCutPageView()->GetDispObj());
  ASSERT_NE(trend, nullptr) << "a trend page";
}

// The caption's 分时 and K线 show the stock of the quote table's row in that chart, and turn
// one chart into the other.
TEST_F(FinderPagesOnSimulator, TheCaptionsTrendAndKLineOptionsShowTheTablesStockInThatChart) {
  kr::quote::PrepareDirectUiLayer(::GetModuleHandleA(nullptr), 0, CKqFilePath::GetPath(4) + "DefualtDuiAttr.ini");
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
  ASSERT_TRUE(kr::quote::CreateCaptionBar(main, 10314, 0x50002800));
  main->RecalcLayout();
  kr::test::PumpPending();
  kr::quote::dui::CPzDuiCaptionWindow* caption = kr::quote::FrameCaptionBar().GetCaptionWindow();
  ASSERT_NE(caption, nullptr);
  auto* home = dynamic_cast<CKqChildFrame*>(app.GetKqDocManager()->OpenPageByType(26201, 0, nullptr, nullptr));
  ASSERT_NE(home, nullptr);
  main->MDIActivate(home);
  kr::test::PumpPending();
  ASSERT_TRUE(home->GetActiveCutPageView()->IsKindOf(RUNTIME_CLASS(CViewReport)));
  ASSERT_TRUE(PumpUntil([&] { return !ShownCode().empty(); })) << "the table has no current row";
  const std::string rowCode = ShownCode();
  auto press = [&](const char* option) {
    DuiLib::CControlUI* c = caption->GetManager().FindControl(option);
    ASSERT_NE(c, nullptr) << option;
    const RECT r = c->GetPos();
    // Sent to the caption itself: the finder's typing window may lie over the main window.
    const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    ::SendMessageA(caption->GetHWND(), WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageA(caption->GetHWND(), WM_LBUTTONUP, 0, at);
    kr::test::PumpPending();
  };
  auto chart = [&]() -> CKqDrawObj* {
    CKqChildFrame* f = Front();
    CViewCutPage* v = f ? f->GetActiveCutPageView() : nullptr;
    return v ? v->GetDispObj() : nullptr;
  };
  press("技术分析");
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CCutTechAnalysis*>(chart()) != nullptr; })) << "no K-line after K线";
  EXPECT_EQ(ShownCode(), rowCode);
  CKqChildFrame* page = Front();
  EXPECT_NE(page, home);
  press("股票分时");
  auto trend = [&] { return dynamic_cast<CCutStockTrend*>(chart()) || dynamic_cast<CCutMajorIndexTrend*>(chart()); };
  ASSERT_TRUE(PumpUntil(trend)) << "no trend after 分时";
  EXPECT_EQ(Front(), page) << "the same page turned";
  EXPECT_EQ(ShownCode(), rowCode);
  press("股票分时");
  EXPECT_TRUE(trend()) << "a trend stays a trend";
  press("技术分析");
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<CCutTechAnalysis*>(chart()) != nullptr; }));
  EXPECT_EQ(Front(), page);
}

TEST_F(FinderPagesOnSimulator, SixtyOneOpensTheReportAndSeventyOneAsksForThePushedItem) {
  ASSERT_TRUE(Type("61"));
  CString top;
  Finder()->m_wndList.GetText(0, top);
  EXPECT_NE(top.Find("上证A股涨幅排名"), -1) << (LPCSTR)top;
  const int quoted = watcher.Quotes();
  Enter();
  CViewCutPage* report = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    CKqChildFrame* f = Front();
    report = f ? f->GetActiveCutPageView() : nullptr;
    return report && report->IsKindOf(RUNTIME_CLASS(CViewReport)) && report->CKqView::GetPageInfo()->m_nPageType == 272;
  })) << "no report page in front";
  // The ranking asks for its rows' quotes and shows them, though the page typed over
  // refreshes within the same send delay.
  ASSERT_TRUE(PumpUntil([&] { return watcher.Quotes() > quoted; })) << "the report page asked no quotes";
  CKqGridTable* grid = report->GetTableWnd() ? report->GetTableWnd()->GetTable() : nullptr;
  ASSERT_NE(grid, nullptr);
  const int price = grid->FindColumnIndex(10049);
  ASSERT_GE(price, 0);
  ASSERT_TRUE(PumpUntil([&] { return !grid->GetItemText(grid->m_nFixedRows, price).IsEmpty(); })) << "no prices shown";
  kr::test::PumpPending();
  Capture("finder_61.png");

  // The file the simulator pushed at the login is in the settings folder.
  ASSERT_TRUE(PumpUntil([] {
    return !kr::quote::info::FindIniValue("InfoTree.ini", 0, nullptr, nullptr, "上证信息").IsEmpty();
  })) << sim.Dump();
  CString key, group;
  EXPECT_EQ(kr::quote::info::FindIniValue("InfoTree.ini", 0, &key, &group, "上证信息"), CString("上证公告"));
  EXPECT_EQ(group, CString("资讯中心"));
  // The finder's shortcut lines hand over their code as text (the finder of this
  // installation lists no "71"): the frame names the information item by it.
  const int before = sim.Count("0x0502");
  KqCurKeyInfo typed;
  typed.Copy("71");
  typed.m_nType = 4097;
  main->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)&typed);
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("0x0502") > before; })) << sim.Dump();
}

TEST_F(FinderPagesOnSimulator, ALinkedIndexOpensItsPageWhichAsksForIt) {
  const StockUserInfo* index = nullptr;
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  for (int i = 0; market && !index && i < market->GetStockCount(); ++i)
    if (CStockManager::IsIndex(market->GetAt(i)->m_stockCode.m_marketType)) index = market->GetAt(i);
  ASSERT_NE(index, nullptr) << "the simulator's Shanghai index";
  const std::string indexCode = (LPCSTR)index->GetCode();
  // The link comes while the report, the home page, is in front.
  auto* home = dynamic_cast<CKqChildFrame*>(app.GetKqDocManager()->OpenPageByType(26201, 1, nullptr, nullptr));
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(Front(), home);
  KqCurKeyInfo key;
  key.m_nType = KqCurKeyInfo::kCode;
  std::strcpy(key.m_szText, indexCode.c_str());
  std::memcpy(key.m_szCode, index->m_stockCode.m_code, sizeof key.m_szCode);
  key.m_nMarket = index->m_stockCode.m_marketType;
  auto answers = [&] {
    int n = 0;
    for (const auto& s : watcher.seen) n += s.second == indexCode;
    return n;
  };
  const int asked = answers();
  main->SendMessage(JW_USER_DRAGDATA, 4112, (LPARAM)&key);
  // The quote page, the one the trend was on, now shows the index and asks for it.
  ASSERT_TRUE(PumpUntil([&] { return ShownCode() == indexCode; })) << "shown: " << ShownCode();
  EXPECT_EQ(Front(), page);
  ASSERT_TRUE(PumpUntil([&] { return answers() > asked; })) << "the index's page asked nothing";
  kr::test::PumpPending();
  Capture("finder_index_link.png");
}

TEST_F(FinderPagesOnSimulator, OnlineHelpOpensThePushedHelpItemOnTheInformationPage) {
  ASSERT_TRUE(PumpUntil([] {
    return !kr::quote::info::FindIniValue("InfoTree.ini", 0, nullptr, nullptr, "网上帮助").IsEmpty();
  })) << sim.Dump();
  // What the information page's browser is given is recorded.
  static std::vector<std::string> shown;
  static CView* shownIn = nullptr;
  shown.clear();
  auto& open = kr::quote::GetShellViewHooks().openInBrowser;
  open = [](CView* v, const CString& address, int) {
    shownIn = v;
    shown.push_back((LPCSTR)address);
  };
  frame->SendMessage(WM_COMMAND, 30442, 0);
  kr::test::PumpPending();
  open = nullptr;
  EXPECT_EQ(shown, std::vector<std::string>{"http://127.0.0.1/download/hqhelp/help.htm"});
  ASSERT_NE(shownIn, nullptr);
  EXPECT_STREQ(shownIn->GetRuntimeClass()->m_lpszClassName, "CViewInfo");
}

TEST_F(FinderPagesOnSimulator, AnotherProgramsCodeNumberOpensTheStocksPage) {
  if (code != "600000") GTEST_SKIP() << "the simulator lists no 600000";
  std::ofstream(PeerTargetFile()) << (unsigned long long)(uintptr_t)main->GetSafeHwnd();
  const int asked = watcher.Count(0x0301, code);
  kr::quote::test::HelperProcess peer("FinderPeer.DISABLED_SendsTheCodeNumber");
  ASSERT_TRUE(peer.Started());
  ASSERT_TRUE(PumpUntil([&] { return !peer.Running(); }));
  EXPECT_EQ(peer.ExitCode(), 0u);
  ASSERT_TRUE(PumpUntil([&] { return ShownCode() == code; })) << "shown: " << ShownCode();
  ASSERT_TRUE(PumpUntil([&] { return watcher.Count(0x0301, code) > asked; }));
  kr::test::PumpPending();
  Capture("finder_wm_user6.png");
}

}  // namespace
