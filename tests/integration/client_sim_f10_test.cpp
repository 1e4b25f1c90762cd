// The company-information (F10) window on the simulator: its page type opens the frame of
// the stock with the four module views, and a tree item of the 资讯 module lists its titles
// in 资讯索引; the chosen title's text shows in 资讯浏览.
#include <gtest/gtest.h>

#include <afxsock.h>
#include <afxwin.h>

#include <string>

#include "InfoRequests.h"
#include "KqFilePath.h"
#include "MenucaseManager.h"
#include "app/KqControlApp.h"
#include "app/QuoteboardApp.h"
#include "client_sim_fixture.h"
#include "client_sim_pages.h"
#include "frame/KqChildFrame.h"
#include "info/f10/F10ChartViews.h"
#include "info/f10/F10Modules.h"
#include "info/finance/InfoModuleTables.h"
#include "info/finance/ViewFinancialTable.h"
#include "KqTools.h"
#include "SysbenchMessages.h"
#include "bars/title/SuperTitle.h"
#include <evalcore/expression.h>
#include "info/f10/InfoAdvanceFrame.h"
#include "info/f10/InfoAdvanceViewBase.h"
#include "info/index/ViewInfoIndex.h"
#include "info/text/InfoTextCtrl.h"
#include "info/tree/NewsTreeCtrl.h"
#include "info/tree/ViewTrees.h"
#include "html/manview/KqHtmlManView.h"
#include "info/InfoModule.h"
#include "KqBourseInfo.h"
#include "pages/cutpage/CutPageStock.h"
#include "pages/splitpane/STSplitterWnd.h"
#include "kr/test/pump.h"
#include "pages/table/KqPageInfoSetting.h"
#include "pages/tabs/ZetCoolTab.h"
#include "tables/quote/KqGridTable.h"
#include "pages/views/ViewInfo.h"

namespace {

using kr::test::PumpUntil;

class QuietAnswers : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

class F10OnSimulator : public clientsim::ClientFixture<QuietAnswers, CKqChildFrame, CKqControlApp> {
 protected:
  // Each test its own profile: the tests save the last modules, code and tree items.
  F10OnSimulator() : ClientFixture(AppName(), clientsim::kShownPage) {}
  static const char* AppName() {
    static std::string name;
    name = std::string("F10OnSimulator_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    return name.c_str();
  }
  void SetUp() override {
    ClientFixture::SetUp();
    ASSERT_TRUE(clientsim::OpenPagesByType(app, frame)) << "the menu library did not load";
    clientsim::LoadChartSettings();
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100); }));
    kr::test::PumpPending();
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
  }
  void TearDown() override {
    SetClosingAllPages(true);
    ClientFixture::TearDown();
    SetClosingAllPages(false);
    g_ResManager.ReleaseResHandle();
  }
  static std::vector<std::string> Tabs(CInfoAdvanceViewBase* v) {
    std::vector<std::string> out;
    CZetCoolTab* tab = v->GetTabStrip();
    for (int i = 0; tab && i < tab->GetItemCount(); ++i) out.emplace_back((LPCSTR)tab->GetItem(i)->caption);
    return out;
  }
  // The page of type 26045 for the stock, its views on their saved or start modules.
  CInfoAdvanceFrame* OpenF10(const StockUserInfo* of, int savedTopLeft = 0) {
    CWinApp* profile = AfxGetApp();
    profile->WriteProfileString("UserData", "LastCode", CString(of->m_stockCode.m_code, 6));
    for (const char* key : {"LastView1", "LastView2", "LastView4", "LastView8"})
      profile->WriteProfileString("UserData", key, nullptr);
    if (savedTopLeft) profile->WriteProfileInt("UserData", "LastView1", savedTopLeft);
    auto* f10 = dynamic_cast<CInfoAdvanceFrame*>(OpenPageFrame(kr::quote::f10::kPageType, 1, nullptr, nullptr, 0));
    if (!f10) return nullptr;
    if (!InFront(f10)) return nullptr;
    kr::test::PumpPending();
    f10->OpenDefaultStock(nullptr);
    kr::test::PumpPending();
    return f10;
  }
  // Answers go to the active page frame and the information modules address it: the frame is
  // brought in front as the trader has it (the fixture's own page may come forward late).
  bool InFront(CFrameWnd* f) {
    main->MDIActivate(f);
    return PumpUntil([&] { return main->MDIGetActive() == f; });
  }
  static CString CodeOf(CViewCutPage* page) {
    const PageViewInfo* info = page->GetPageInfo();
    return CString(info->m_szCode, (int)strnlen(info->m_szCode, sizeof info->m_szCode));
  }
  const StockUserInfo* stock = nullptr;
};

TEST_F(F10OnSimulator, ThePageOpensTheStocksModulesAndATreeItemListsAndShowsItsText) {
  const CString code(stock->m_stockCode.m_code, 6);
  CInfoAdvanceFrame* f10 = OpenF10(stock);
  ASSERT_NE(f10, nullptr) << "page type 26045 opens the company-information frame";
  ASSERT_NE(f10->GetCurrentStock(), nullptr);
  EXPECT_STREQ(f10->GetCurrentStock()->GetCode(), code);

  const std::vector<std::vector<std::string>> tabs = {{"资讯", "财务", "秘笈", "个股"},
                                                      {"沪指", "走势", "深指", "专家"},
                                                      {"图形分析", "资讯索引", "行情分析"},
                                                      {"同业对比", "图表分析", "板块对比", "资讯浏览"}};
  const int positions[4] = {1, 2, 4, 8};
  for (int i = 0; i < 4; ++i) {
    CInfoAdvanceViewBase* v = f10->GetView(positions[i]);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(f10->FindViewPosition(v), positions[i]);
    EXPECT_EQ(Tabs(v), tabs[i]) << positions[i];
  }
  EXPECT_EQ(f10->GetView(1)->GetSelectedModule(), 30749) << "the start module";
  EXPECT_EQ(f10->GetView(4)->GetSelectedModule(), 30769);
  EXPECT_EQ(f10->GetView(8)->GetSelectedModule(), 30779);
  // The views are analysis units whose modules are their own: a unit command or an
  // insert-content choice the frame hands on makes nothing, empties and locks nothing.
  CInfoAdvanceViewBase* topLeft = f10->GetView(1);
  ASSERT_TRUE(topLeft->IsKindOf(RUNTIME_CLASS(CKqSplitViewBase)));
  for (int id : {(int)CKqSplitViewBase::kCmdClearUnit, (int)CKqSplitViewBase::kCmdLockWidth, 40531}) {
    EXPECT_EQ(topLeft->OnPageCommand(id, 0, 0), nullptr) << id;
    EXPECT_EQ(topLeft->GetSelectedModule(), 30749) << id;
    EXPECT_NE(topLeft->GetActiveModulePage(), nullptr) << id;
  }
  EXPECT_FALSE(topLeft->IsViewStyle(CKqSplitViewBase::kLockedWidth));
  EXPECT_EQ(Tabs(topLeft), tabs[0]);

  // 资讯 with its 公告 item: the page request lists the titles, the first title its text.
  auto* trees = dynamic_cast<CViewTrees*>(f10->GetModuleWindow(CViewTrees::kInfoModule, 1, 1));
  ASSERT_NE(trees, nullptr);
  ASSERT_NE(trees->GetTree(), nullptr);
  // The information menu as the server pushes it at login (this server is set to push none).
  ::WritePrivateProfileStringA("特色资讯", "公告", "notice\\list.idx;notice\\%s;html",
                               CKqFilePath::GetPath(4) + "InfoTree.ini");
  trees->LoadTree(-1);
  HTREEITEM notices = trees->GetTree()->FindItemByText("公告");
  ASSERT_NE(notices, nullptr);
  // A click on the item, as the trader picks it.
  ASSERT_TRUE(InFront(f10));
  CNewsTreeCtrl* tree = trees->GetTree();
  tree->EnsureVisible(notices);
  CRect itemRect;
  ASSERT_TRUE(tree->GetItemRect(notices, &itemRect, TRUE));
  tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(itemRect.left + 2, itemRect.CenterPoint().y));
  tree->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(itemRect.left + 2, itemRect.CenterPoint().y));
  EXPECT_EQ(tree->GetSelectedItem(), notices);
  auto* list = dynamic_cast<CViewInfoIndex*>(f10->GetModuleWindow(CViewInfoIndex::kModuleId, 0, 0));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return list->GetList().GetItemCount() == 4; }))
      << "active: " << (main->MDIGetActive() == f10) << "\n" << sim.Dump();

  // The list's choice asks 资讯浏览 for the title's text.
  auto* browser = dynamic_cast<CViewInfo*>(f10->GetModuleWindow(CViewInfoIndex::kBrowserModule, 0, 0));
  ASSERT_NE(browser, nullptr);
  const auto* first = reinterpret_cast<const InfoIndex*>(list->GetList().GetItemData(0));
  ASSERT_NE(first, nullptr);
  const CString title(first->m_szTitle, (int)strnlen(first->m_szTitle, sizeof first->m_szTitle));
  list->SendMessage(WM_USER + 10, 0, (LPARAM)first);
  auto shown = [&] {
    CString s;
    if (browser->GetInfoText()) browser->GetInfoText()->GetWindowText(s);
    return s;
  };
  EXPECT_TRUE(PumpUntil([&] { return !title.IsEmpty() && shown().Find(title) >= 0; }))
      << (LPCSTR)shown() << "\n" << sim.Dump();
  kr::test::PumpPending();
  Capture("f10_frame.png");
}

// 个股 lists the shown stock's own information: its item's titles, a title's text, and after
// the window changes stock the same item lists the other stock's.
TEST_F(F10OnSimulator, TheStockTreeListsTheShownStocksOwnInformation) {
  // The second information service's trees ask on the information service's connection.
  ASSERT_NO_FATAL_FAILURE(clientsim::ConnectKinds(sim.port(), {{COMM_SRV_INFO, "资讯-本地模拟资讯"}}, [this] { return sim.Dump(); }));
  CInfoAdvanceFrame* f10 = OpenF10(stock);
  ASSERT_NE(f10, nullptr);
  const CString code(stock->m_stockCode.m_code, 6);
  auto* trees = dynamic_cast<CViewTrees*>(f10->GetModuleWindow(CViewTrees::kStockModule, 1, 1));
  ASSERT_TRUE(trees && trees->GetTree());
  // The stock's items as the program ships them.
  ::WritePrivateProfileStringA("个股资讯", "公司公告", "$jys\\$code\\notice.idx;$jys\\$code\\%s;html",
                               CKqFilePath::GetPath(4) + "baseinfotree.ini");
  trees->LoadTree(-1);
  CNewsTreeCtrl* tree = trees->GetTree();
  HTREEITEM notices = tree->FindItemByText("公司公告");
  ASSERT_NE(notices, nullptr);
  ASSERT_TRUE(InFront(f10));
  tree->EnsureVisible(notices);
  CRect itemRect;
  ASSERT_TRUE(tree->GetItemRect(notices, &itemRect, TRUE));
  tree->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(itemRect.left + 2, itemRect.CenterPoint().y));
  tree->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(itemRect.left + 2, itemRect.CenterPoint().y));
  auto* list = dynamic_cast<CViewInfoIndex*>(f10->GetModuleWindow(CViewInfoIndex::kModuleId, 0, 0));
  ASSERT_NE(list, nullptr);
  auto firstTitle = [&] {
    if (list->GetList().GetItemCount() != 2) return CString();
    const auto* first = reinterpret_cast<const InfoIndex*>(list->GetList().GetItemData(0));
    return first ? CString(first->m_szTitle, (int)strnlen(first->m_szTitle, sizeof first->m_szTitle)) : CString();
  };
  ASSERT_TRUE(PumpUntil([&] { return firstTitle().Find(code + "公告") == 0; })) << sim.Dump();

  auto* browser = dynamic_cast<CViewInfo*>(f10->GetModuleWindow(CViewInfoIndex::kBrowserModule, 0, 0));
  ASSERT_NE(browser, nullptr);
  const CString title = firstTitle();
  list->SendMessage(WM_USER + 10, 0, list->GetList().GetItemData(0));
  auto shown = [&] {
    CString s;
    if (browser->GetInfoText()) browser->GetInfoText()->GetWindowText(s);
    return s;
  };
  EXPECT_TRUE(PumpUntil([&] { return shown().Find(title) >= 0 && shown().Find("模拟资讯正文") >= 0; }))
      << (LPCSTR)shown() << "\n" << sim.Dump();
  kr::test::PumpPending();
  Capture("f10_stock_information.png");

  // Another stock from a module (operation 4, kind 13): the tree asks again for it.
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  StockUserInfo* other = nullptr;
  for (int i = 0; market && i < market->GetStockCount() && !other; ++i)
    if (StockUserInfo* s = market->GetAt(i); s != stock && s->GetCode()[0] == '6') other = s;
  ASSERT_NE(other, nullptr);
  const CString otherCode(other->m_stockCode.m_code, 6);
  InfoModuleOperation op;
  op.m_hWnd = (uint32_t)(uintptr_t)trees->GetSafeHwnd();
  op.m_pData = other;
  op.m_wParam = 13;
  EXPECT_EQ(f10->SendMessage(g_InfoModuleOperateMessage, 4, (LPARAM)&op), 1);
  EXPECT_TRUE(PumpUntil([&] { return firstTitle().Find(otherCode + "公告") == 0; }))
      << (LPCSTR)firstTitle() << "\n" << sim.Dump();
}

// A window opened over another page covers it at its first paint: no pixel of the page
// behind stays on screen in any pane, the empty 资讯浏览 included, without a redraw forced.
TEST_F(F10OnSimulator, AFreshWindowCoversThePageBehindAtItsFirstPaint) {
  constexpr COLORREF kBehind = RGB(255, 0, 255);
  // The program's browser page, as the client has it.
  kr::quote::html::InstallInfoPageBrowser();
  auto* page = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(const_cast<StockUserInfo*>(stock), nullptr, nullptr, 0));
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(InFront(page));
  kr::test::PumpPending();
  CViewCutPage* chart = page->GetActiveCutPageView();
  ASSERT_NE(chart, nullptr);
  {
    CRect client;
    page->GetClientRect(&client);
    CClientDC dc(page);
    dc.FillSolidRect(&client, kBehind);
  }
  chart->SendMessage(WM_SYSKEYDOWN, VK_F10, 0);
  CInfoAdvanceFrame* f10 = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (f10 = dynamic_cast<CInfoAdvanceFrame*>(main->MDIGetActive())) != nullptr; }));
  kr::test::PumpPending();
  auto* browser = dynamic_cast<CViewInfo*>(f10->GetModuleWindow(30779, 0, 0));
  ASSERT_NE(browser, nullptr);
  ASSERT_NE(browser->GetInfoText(), nullptr);
  CString text;
  browser->GetInfoText()->GetWindowText(text);
  EXPECT_TRUE(text.IsEmpty()) << "the browser shows no text yet";
  clientsim::CaptureAsIs(main->m_hWnd, "f10_first_paint.png");

  // Every third pixel of a window's client area that is so.
  auto count = [](CWnd* w, auto is) {
    CRect rc;
    w->GetClientRect(&rc);
    CClientDC dc(w);
    int n = 0;
    for (int y = rc.top; y < rc.bottom; y += 3)
      for (int x = rc.left; x < rc.right; x += 3) n += is(dc.GetPixel(x, y));
    return n;
  };
  for (int position : {1, 2, 4, 8})
    EXPECT_EQ(count(f10->GetView(position), [&](COLORREF c) { return c == kBehind; }), 0) << "pane " << position;
  // The empty browser is the information background edge to edge.
  ASSERT_TRUE(browser->IsWindowVisible());
  const COLORREF back = GetZetPublicData()->GetColorEntry(83)->m_lColor;
  EXPECT_EQ(count(browser, [&](COLORREF c) { return c != back; }), 0) << "the empty 资讯浏览 not in its background colour";
}

// The trader's road: F10 on a stock's K-line page, and the menu's "F10资料" (30007) on the
// chart of another stock, open the shipped page "资料" — the F10 window — on that stock.
TEST_F(F10OnSimulator, F10AndItsMenuItemOpenTheWindowOfTheChartsStock) {
  char id[16] = {};
  ::GetPrivateProfileStringA("F10资料", "页面ID", "", id, sizeof id, GetPageInfoSetting()->GetProfileName());
  EXPECT_STREQ(id, "26045") << "the shipped page table names the window";
  AfxGetApp()->WriteProfileString("UserData", "LastCode", "000001");
  auto* page = dynamic_cast<CKqChildFrame*>(OpenStockTrendPage(const_cast<StockUserInfo*>(stock), nullptr, nullptr, 0));
  ASSERT_NE(page, nullptr);
  CViewCutPage* chart = page->GetActiveCutPageView();
  ASSERT_NE(chart, nullptr);
  chart->OpenTechPage(nullptr);
  kr::test::PumpPending();
  chart = page->GetActiveCutPageView();
  ASSERT_NE(chart, nullptr);
  chart->SendMessage(WM_SYSKEYDOWN, VK_F10, 0);
  CInfoAdvanceFrame* f10 = nullptr;
  ASSERT_TRUE(PumpUntil([&] { return (f10 = dynamic_cast<CInfoAdvanceFrame*>(main->MDIGetActive())) != nullptr; }))
      << "F10 opened no company-information window";
  ASSERT_NE(f10->GetCurrentStock(), nullptr);
  EXPECT_STREQ(f10->GetCurrentStock()->GetCode(), stock->GetCode());
  EXPECT_STREQ(AfxGetApp()->GetProfileString("UserData", "LastCode", ""), stock->GetCode());
  CViewCutPage* browser = f10->GetModuleWindow(30779, 0, 0);
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(CodeOf(browser), stock->GetCode()) << "the modules follow the chart's stock";
  kr::test::PumpPending();
  Capture("f10_from_key.png");

  // The menu item on the chart of another stock brings the window to that stock.
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  ASSERT_TRUE(market && market->GetStockCount() > 1);
  StockUserInfo* other = nullptr;
  for (int i = 0; i < market->GetStockCount() && !other; ++i)
    if (StockUserInfo* s = market->GetAt(i); s != stock && s->GetCode()[0] == '6') other = s;
  ASSERT_NE(other, nullptr) << "a second Shanghai share";
  ASSERT_TRUE(InFront(page));
  chart = page->GetActiveCutPageView();
  chart->ShowStockPage(other, 0, nullptr);
  main->SendMessage(WM_COMMAND, 30007, 0);
  ASSERT_TRUE(PumpUntil([&] {
    auto* shown = dynamic_cast<CInfoAdvanceFrame*>(main->MDIGetActive());
    return shown && shown->GetCurrentStock() == other;
  })) << "30007 did not show the other stock's window";
}

TEST_F(F10OnSimulator, OperationsChangeTheStockToggleThePanesAndRefuseAnIndex) {
  // A saved module of another position falls back to the start module.
  CInfoAdvanceFrame* f10 = OpenF10(stock, 30770);
  ASSERT_NE(f10, nullptr);
  EXPECT_EQ(f10->GetView(1)->GetSelectedModule(), 30749);
  const CString code(stock->m_stockCode.m_code, 6);
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  ASSERT_TRUE(market && market->GetStockCount() > 1);
  StockUserInfo* other = market->GetAt(0) == stock ? market->GetAt(1) : market->GetAt(0);
  const CString otherCode(other->m_stockCode.m_code, 6);

  CViewCutPage* sender = f10->GetModuleWindow(30749, 0, 0);
  CViewCutPage* browser = f10->GetModuleWindow(30779, 0, 0);
  ASSERT_TRUE(sender && browser);
  EXPECT_EQ(CodeOf(browser), code);
  InfoModuleOperation op;
  op.m_hWnd = (uint32_t)(uintptr_t)sender->GetSafeHwnd();
  op.m_pData = other;
  op.m_wParam = 12;  // a change the other modules do not follow
  EXPECT_EQ(f10->SendMessage(g_InfoModuleOperateMessage, 4, (LPARAM)&op), 1);
  EXPECT_EQ(AfxGetApp()->GetProfileString("UserData", "LastCode", ""), otherCode);
  EXPECT_EQ(CodeOf(browser), code);
  op.m_wParam = 13;
  EXPECT_EQ(f10->SendMessage(g_InfoModuleOperateMessage, 4, (LPARAM)&op), 1);
  EXPECT_EQ(CodeOf(browser), otherCode);
  EXPECT_EQ(f10->GetCurrentStock(), other);
  op.m_hWnd = 0;  // no page view sent it
  EXPECT_EQ(f10->SendMessage(g_InfoModuleOperateMessage, 4, (LPARAM)&op), 0);

  // An index is refused and the instrument stays.
  if (auto* index = const_cast<StockUserInfo*>(CStockManager::GetStockUserInfoOnly("1A0001"))) {
    EXPECT_EQ(f10->SetStock(index), 0);
    EXPECT_EQ(f10->GetCurrentStock(), other);
  }
  EXPECT_EQ(f10->SetStock(nullptr), 0);

  // The top-left view's maximise hides the bottom-left one and shows it again.
  ST_SplitterWnd* left = f10->GetSplitter(1);
  f10->MaximiseView(f10->GetView(1));
  EXPECT_TRUE(left->IsPaneHidden(1));
  f10->MaximiseView(f10->GetView(1));
  EXPECT_FALSE(left->IsPaneHidden(1));
  // 30792 hides the left column and shows it again; its menu item follows.
  auto checked = [&] {
    struct Probe : CCmdUI {
      int state = -1;
      void SetCheck(int n) override { state = n; }
    } probe;
    probe.m_nID = CInfoAdvanceFrame::kToggleLeftColumn;
    f10->OnCmdMsg(probe.m_nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
    return probe.state;
  };
  EXPECT_EQ(checked(), 1);
  f10->SendMessage(WM_COMMAND, CInfoAdvanceFrame::kToggleLeftColumn, 0);
  EXPECT_TRUE(f10->GetSplitter(0)->IsPaneHidden(0));
  EXPECT_EQ(checked(), 0);
  kr::test::PumpPending();
  Capture("f10_left_column_hidden.png");
  f10->SendMessage(WM_COMMAND, CInfoAdvanceFrame::kToggleLeftColumn, 0);
  EXPECT_FALSE(f10->GetSplitter(0)->IsPaneHidden(0));
}

// Operation 5 on each view hides the other view of its column and shows it again; only the
// view shown again is asked again, with the frame's instrument.
TEST_F(F10OnSimulator, OperationFiveOnEachViewTogglesItsPartnerAndReAsksOnlyThat) {
  CInfoAdvanceFrame* f10 = OpenF10(stock);
  ASSERT_NE(f10, nullptr);
  const CString code(stock->m_stockCode.m_code, 6);
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  ASSERT_TRUE(market && market->GetStockCount() > 1);
  const StockUserInfo* other = market->GetAt(0) == stock ? market->GetAt(1) : market->GetAt(0);
  const CString otherCode(other->m_stockCode.m_code, 6);
  struct Case {
    int position, splitter, partnerRow, partner;
  } const cases[] = {{2, 1, 0, 1}, {4, 2, 1, 8}, {8, 2, 0, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    CViewCutPage* own = f10->GetView(c.position)->GetActiveModulePage();
    CViewCutPage* partner = f10->GetView(c.partner)->GetActiveModulePage();
    ASSERT_TRUE(own && partner);
    ST_SplitterWnd* column = f10->GetSplitter(c.splitter);
    EXPECT_EQ(f10->MaximiseView(f10->GetView(c.position)), 1);
    EXPECT_TRUE(column->IsPaneHidden(c.partnerRow));
    EXPECT_FALSE(partner->IsWindowVisible());
    EXPECT_TRUE(own->IsWindowVisible());
    // Both pages show another stock while the partner is away.
    kr::quote::cutpage::PutStock(*own->GetPageInfo(), other);
    kr::quote::cutpage::PutStock(*partner->GetPageInfo(), other);
    EXPECT_EQ(f10->MaximiseView(f10->GetView(c.position)), 1);
    EXPECT_FALSE(column->IsPaneHidden(c.partnerRow));
    EXPECT_TRUE(partner->IsWindowVisible());
    EXPECT_EQ(CodeOf(partner), code) << "shown again, the partner asks with the frame's stock";
    EXPECT_EQ(CodeOf(own), otherCode) << "the view that stayed is not asked";
    kr::quote::cutpage::PutStock(*own->GetPageInfo(), stock);
  }
  // The other column stays as it was throughout.
  EXPECT_FALSE(f10->GetSplitter(0)->IsPaneHidden(0));
  EXPECT_FALSE(f10->GetSplitter(0)->IsPaneHidden(1));
}

// The chart and finance modules on the simulator: the trends of the bottom left (沪指 its
// index whatever the stock), the peers of the stock's industry, a finance formula dropped on
// 图表分析 in the title bar, the quote module's page, and the operations that re-ask.
TEST_F(F10OnSimulator, TheChartAndFinanceModulesFollowTheFrameAndReAskWhenShownAgain) {
  const CString code(stock->m_stockCode.m_code, 6);
  CString industry = "行业";
  ASSERT_TRUE(PumpUntil([&] { return CKqTools::SomeBlockStock(industry, &stock->m_stockCode) != nullptr; }, 30000))
      << "the industry blocks came with the block archive\n" << sim.Dump();
  CInfoAdvanceFrame* f10 = OpenF10(stock);
  ASSERT_NE(f10, nullptr);

  // 走势 shows the frame's stock as an intraday trend, 沪指 the Shanghai index.
  auto* trend = dynamic_cast<CViewLittleQuote*>(f10->GetModuleWindow(30760, 1, 1));
  ASSERT_NE(trend, nullptr);
  EXPECT_EQ(trend->CKqView::GetPageInfo()->m_nPageType, CViewLittleQuote::kTrendPage);
  EXPECT_EQ(CodeOf(trend), code);
  auto* shanghai = dynamic_cast<CViewLittleQuote*>(f10->GetModuleWindow(30761, 1, 1));
  ASSERT_NE(shanghai, nullptr);
  EXPECT_EQ(CodeOf(shanghai), "1A0001") << "the index whatever the stock";
  EXPECT_STREQ(f10->GetCurrentStock()->GetCode(), code);
  kr::test::PumpPending();
  Capture("f10_shanghai_index.png");
  f10->GetModuleWindow(30760, 1, 1);

  // 行情分析: the quote page of a stock.
  auto* quote = dynamic_cast<CInfoQuote*>(f10->GetModuleWindow(30771, 1, 1));
  ASSERT_NE(quote, nullptr);
  EXPECT_EQ(quote->CKqView::GetPageInfo()->m_nPageType, 105);
  EXPECT_EQ(quote->CKqView::GetPageInfo()->m_nOptions, 0x10006);
  EXPECT_EQ(CodeOf(quote), code);

  // 同业对比 lists the peers of the stock's industry.
  auto* peers = dynamic_cast<CViewFinancialTable*>(f10->GetModuleWindow(30781, 1, 1));
  ASSERT_NE(peers, nullptr);
  auto* table = dynamic_cast<CTableSameVocation*>(peers->GetFinanceTable());
  ASSERT_NE(table, nullptr);
  CArray<StockUserInfo*, StockUserInfo*>* members = CKqTools::SomeBlockStock(industry, &stock->m_stockCode);
  ASSERT_NE(members, nullptr);
  const int expected = (int)members->GetSize();
  ASSERT_GT(expected, 1);
  EXPECT_EQ(table->GetRowCount() - table->GetFixedRowCount(), expected);
  bool listed = false;
  for (int r = table->GetFixedRowCount(); r < table->GetRowCount(); ++r)
    for (int c = 0; c < table->GetColumnCount(); ++c) listed |= table->GetItemText(r, c) == code;
  EXPECT_TRUE(listed) << "the stock among its peers";
  EXPECT_EQ(table->GetState(), CInfoModuleBaseTable::kLoaded);
  kr::test::PumpPending();
  Capture("f10_same_industry.png");

  // A finance formula dropped on 图表分析 becomes the window's formula, in the title bar;
  // another kind of formula is refused.
  auto* chart = dynamic_cast<CViewFinancialTable*>(f10->GetModuleWindow(30780, 1, 1));
  ASSERT_NE(chart, nullptr);
  CExpression technical, finance;
  technical.SetName("MACD");
  finance.SetName("ROE");
  finance.SetStyle(kr::quote::finance::kFinanceFormulaStyle);
  EXPECT_EQ(chart->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&technical), 0);
  EXPECT_EQ(chart->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&finance), 1);
  EXPECT_STREQ(LastFinFormula(), "ROE");
  auto* bar = dynamic_cast<CSuperTitle*>(f10->GetView(8)->GetSuperTitleWnd());
  ASSERT_NE(bar, nullptr) << "the bottom-right view has its title bar";
  EXPECT_STREQ(bar->m_strTitle, " 财务指标:ROE");
  // Dropped on the window (the child frame's 4098) a formula reaches the shown finance page
  // whatever module takes it first; a technical one changes nothing.
  CExpression onWindow;
  onWindow.SetName("ROA");
  onWindow.SetStyle(kr::quote::finance::kFinanceFormulaStyle);
  CView* activeBeforeDrop = f10->GetActiveView();
  EXPECT_EQ(f10->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&onWindow), 0);
  EXPECT_STREQ(LastFinFormula(), "ROA");
  EXPECT_STREQ(bar->m_strTitle, " 财务指标:ROA");
  EXPECT_EQ(f10->GetActiveView(), activeBeforeDrop);
  f10->SendMessage(JW_USER_DRAGDATA, 4098, (LPARAM)&technical);
  EXPECT_STREQ(LastFinFormula(), "ROA");
  EXPECT_STREQ(bar->m_strTitle, " 财务指标:ROA");
  kr::test::PumpPending();
  Capture("f10_finance_formula.png");

  // The frame's refresh hands a formula to the shown finance page; of its drops 4100 brings
  // 财务 forward and leaves the active page as it was, 4096 brings 走势, 4107 answers
  // through 财务.
  CExpression refreshed, dropped;
  refreshed.SetName("EPS");
  refreshed.SetStyle(kr::quote::finance::kFinanceFormulaStyle);
  dropped.SetName("NAV");
  EXPECT_EQ(f10->OnUpdateData(0, (LPARAM)&refreshed), 0);
  EXPECT_STREQ(LastFinFormula(), "EPS");
  CView* activeBefore = f10->GetActiveView();
  EXPECT_EQ(f10->OnDragData(4100, (LPARAM)&dropped), 0);
  EXPECT_EQ(f10->GetView(1)->GetSelectedModule(), 30752);
  EXPECT_EQ(f10->GetActiveView(), activeBefore) << "the active page comes back";
  f10->GetModuleWindow(30761, 1, 1);
  f10->OnDragData(4096, 0);
  EXPECT_EQ(f10->GetView(2)->GetSelectedModule(), 30760);
  auto* financeTree = dynamic_cast<CViewTrees*>(f10->GetModuleWindow(30752, 0, 0));
  ASSERT_NE(financeTree, nullptr);
  EXPECT_EQ(f10->OnDragData(4107, 0), financeTree->OnModuleActivate());


  // Operation 4 from 走势 with kind 34: the other modules follow, the sender keeps its own.
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  StockUserInfo* other = nullptr;
  for (int i = 0; market && i < market->GetStockCount() && !other; ++i)
    if (StockUserInfo* s = market->GetAt(i); s != stock && s->GetCode()[0] == '6') other = s;
  ASSERT_NE(other, nullptr);
  CViewCutPage* browser = f10->GetModuleWindow(30779, 1, 0);
  ASSERT_NE(browser, nullptr);
  InfoModuleOperation op;
  op.m_hWnd = (uint32_t)(uintptr_t)trend->GetSafeHwnd();
  op.m_pData = other;
  op.m_wParam = 34;
  EXPECT_EQ(f10->SendMessage(g_InfoModuleOperateMessage, 4, (LPARAM)&op), 1);
  EXPECT_STREQ(AfxGetApp()->GetProfileString("UserData", "LastCode", ""), other->GetCode());
  EXPECT_EQ(CodeOf(chart), other->GetCode()) << "the shown bottom-right module follows";
  EXPECT_EQ(CodeOf(trend), code) << "the sender of kind 34 keeps its own";

  // Maximising the top-left view hides 走势; showing it again asks its data again, and so
  // does operation 5 on the left column.
  ASSERT_TRUE(InFront(f10));
  kr::test::PumpPending();
  // Each composite request of the frame asks the pushes of its instruments again.
  auto asked = [&] { return sim.Count("quote pushes"); };
  f10->MaximiseView(f10->GetView(1));
  EXPECT_FALSE(trend->IsWindowVisible());
  const int before = asked();
  f10->MaximiseView(f10->GetView(1));
  EXPECT_TRUE(trend->IsWindowVisible());
  EXPECT_TRUE(PumpUntil([&] { return asked() > before; })) << "shown again, 走势 asks again\n" << sim.Dump();
  f10->SendMessage(WM_COMMAND, CInfoAdvanceFrame::kToggleLeftColumn, 0);
  const int hidden = asked();
  f10->SendMessage(WM_COMMAND, CInfoAdvanceFrame::kToggleLeftColumn, 0);
  EXPECT_TRUE(PumpUntil([&] { return asked() > hidden; })) << "the left column shown again asks again";
  kr::test::PumpPending();
  Capture("f10_modules.png");

  // Enter on the chart-analysis table opens nothing; F5 opens the stock's chart page.
  CInfoModuleBaseTable* analyse = chart->GetFinanceTable();
  ASSERT_NE(analyse, nullptr);
  ASSERT_TRUE(InFront(f10));
  analyse->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  kr::test::PumpPending();
  EXPECT_EQ(main->MDIGetActive(), f10) << "Enter opened a page";
  analyse->SendMessage(WM_KEYDOWN, VK_F5, 0);
  EXPECT_TRUE(PumpUntil([&] { return main->MDIGetActive() != f10; })) << "F5 opened no chart page";
}

}  // namespace
