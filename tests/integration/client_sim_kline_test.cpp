// The live road of a K-line page: the real client frame logged in to the local quote
// simulator through the real communication library and manager, a cut page showing an
// instrument's K-line page. Its request goes out with the chart object's key, the answer
// comes back through the frame's fan-out and is drawn, and a pushed record moves the last
// bar, which is drawn again. Both pictures are kept for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include <evalcore/expression.h>

#include "AnalisysObjData.h"
#include "CommDataManager.h"
#include "CutTechAnalysis.h"
#include "KqBaseDC.h"
#include "KqBourseInfo.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "MarketRecords.h"
#include "MenucaseManager.h"
#include "StockManager.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "DrawTechKLine.h"
#include "TechAnalysisObj.h"
#include "dui/menus/MenuControls.h"
#include "settings/DataInitThread.h"
#include "dui/menus/MenuWnd.h"
#include "dui/windows/PzDuiToolBar.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "frame/MainFrameParts.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr_test_support.h"
#include "net/CodeTable.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"
#include "pages/cutpage/IndicatorFavorites.h"
#include "pages/cutpage/ViewCutPage.h"
#include "settings/lists/KqListBox.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;
using clientsim::kEntry;

// A window of the notification list: the heads of the answers of one type it sees.
class HeadWatcher : public clientsim::NotifyWindow {
 public:
  std::vector<DataHead> bars, pushes;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent == kCommData && rec.m_pData && rec.m_nReceived >= sizeof(DataHead)) {
      DataHead head;
      std::memcpy(&head, rec.m_pData, sizeof head);
      if (head.m_type == 0x0414 || head.m_type == 0x0413) bars.push_back(head);
      if (head.m_type == 0x0A01) pushes.push_back(head);
    }
  }
};

// The colours of the page between two columns, counted: a picture with bars has more than
// the background.
int ColouredPixels(CWnd* page, const CRect& area) {
  int coloured = 0;
  CClientDC dc(page);
  const COLORREF back = dc.GetPixel(2, 2);
  for (int x = area.left; x < area.right; x += 2)
    for (int y = area.top; y < area.bottom; y += 3)
      if (dc.GetPixel(x, y) != back) ++coloured;
  return coloured;
}

// The page's colours in an area, row by row: two pictures of the same place compared.
std::vector<COLORREF> Pixels(CWnd* page, const CRect& area) {
  std::vector<COLORREF> out;
  CClientDC dc(page);
  for (int y = area.top; y < area.bottom; y += 2)
    for (int x = area.left; x < area.right; ++x) out.push_back(dc.GetPixel(x, y));
  return out;
}

class KLineOnSimulator : public clientsim::ClientFixture<HeadWatcher> {
 protected:
  KLineOnSimulator() : ClientFixture("KLineOnSimulator", clientsim::kShownPage) {}
  static void ChartSettings() {
    clientsim::LoadChartSettings();
    // The frame's start-up continuation has run by now: without the formula engine on the
    // store's data source the K-line page keeps the bars it is answered and makes none to draw.
    ASSERT_EQ(GetJwDataSource(), GetZetPublicData()->GetDataSource()) << "the start-up bound the formula engine";
  }

  // Logs in, opens the K-line page of an instrument in the frame's page and waits for its
  // bars: the answer must carry the chart object's key and be drawn.
  void OpenKLinePage() {
  LogIn();
  // The start-up's refresh of every page, once the code tables are in, asks bars again: the
  // page opens after it, so that its bar answers are its own.
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && kr::quote::DataInitSettled(); }));
  stock = clientsim::ShanghaiStock();
  ASSERT_NE(stock, nullptr);
  ASSERT_NO_FATAL_FAILURE(ChartSettings());

  // The skins the build packed beside the programs, for the page's inner tool bar.
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
  DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");

  // The frame's page: its first child, which the frame hands every answer.
  page = NewPageView();
  ASSERT_NE(page, nullptr);
  CRect client;
  frame->GetClientRect(&client);
  page->ShowKLinePage(stock);
  kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  ASSERT_NE(kline, nullptr);
  ASSERT_NE(kline->GetMainData(), nullptr);

  // The chart library asks for the bars as it builds the page.
  ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData()->GetDayCount() > 0; }))
      << "bar answers seen: " << watcher.bars.size();
  ASSERT_FALSE(watcher.bars.empty());
  EXPECT_EQ(watcher.bars.front().m_key, kline->GetAskKey()) << "the request went out with the chart object's key";
  EXPECT_EQ(std::memcmp(&watcher.bars.front().m_privateKey.m_code, &stock->m_stockCode, sizeof(CodeInfo)), 0);

  Capture("kline_live_answer.png");
  CRect area = client;
  area.DeflateRect(client.Width() / 4, 20);
  EXPECT_GT(ColouredPixels(page, area), 200) << "the bars are drawn";

  }

  CViewCutPage* page = nullptr;
  CCutTechAnalysis* kline = nullptr;
  const StockUserInfo* stock = nullptr;
};

TEST_F(KLineOnSimulator, TheRequestCarriesTheChartKeyAndItsAnswerIsFannedOutAndDrawn) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  // The page's inner tool bar lies along its top, with the K-line dock of the instrument.
  kr::quote::dui::CPzDuiToolBar* bar = page->GetInnerToolBar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(page->IsInnerToolBarShown());
  EXPECT_EQ(bar->GetDockPage(),
            kr::quote::dui::DockPageForPageKind(105, (unsigned short)stock->m_stockCode.m_marketType));
  EXPECT_NE(bar->GetManager().FindControl("mbtn_period"), nullptr);
  CRect whole, area;
  page->CKqBaseView::GetClientRect(&whole);
  page->GetClientRect(&area);
  EXPECT_EQ(area.top, whole.top + bar->GetManager().GetInitSize().cy) << "the chart starts below the bar";
}

// The period menu of the page's tool bar: drawn with the chart's period checked, a chosen
// period reaches the page through its frame.
TEST_F(KLineOnSimulator, ThePeriodMenuOfTheToolBarChangesTheChartsPeriod) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  kr::quote::dui::CPzDuiToolBar* bar = page->GetInnerToolBar();
  ASSERT_NE(bar, nullptr);
  auto* dock = static_cast<DuiLib::CContainerUI*>(bar->GetManager().FindControl("tab_dockbar"));
  ASSERT_NE(dock, nullptr);
  DuiLib::CControlUI* periodButton =
      bar->GetManager().FindSubControlByName(dock->GetItemAt(bar->GetDockPage()), "mbtn_period");
  ASSERT_NE(periodButton, nullptr) << "the K-line dock has the period menu";
  // The period menu is the menu library's, as the program loads it at start.
  const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
  ASSERT_EQ(g_ResManager.SetResFile((bin + "/Menucase.dll").c_str()), 1);
  struct Release {
    ~Release() { g_ResManager.ReleaseResHandle(); }
  } release;
  // Opens the menu and answers its element of the command, null when there is none.
  auto openMenu = [&](UINT command, kr::quote::dui::CMenuElementUI** element) -> HWND {
    DuiLib::TNotifyUI click;
    click.sType = "click";
    click.pSender = periodButton;
    bar->OnNotify(click);
    kr::test::PumpPending();
    auto* menu = dynamic_cast<kr::quote::dui::CBaseMenuWnd*>(DuiLib::CWindowWnd::FromHandle(::GetFocus()));
    if (!menu) return nullptr;
    auto* list = static_cast<DuiLib::CContainerUI*>(menu->GetManager().FindControl("menu_list_def"));
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* e = static_cast<kr::quote::dui::CMenuElementUI*>(list->GetItemAt(i)->GetInterface("MenuElement"));
      if (e && e->GetCommandId() == command) *element = e;
    }
    return menu->GetHWND();
  };
  kr::quote::dui::CMenuElementUI* five = nullptr;
  HWND menu = openMenu(29838, &five);
  ASSERT_NE(menu, nullptr) << "the drawn menu has the focus";
  ASSERT_NE(five, nullptr) << "the five-minute period";
  EXPECT_FALSE(five->IsChecked());
  const RECT r = five->GetPos();
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  ::SendMessageA(menu, WM_MOUSEMOVE, 0, at);
  ::SendMessageA(menu, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::SendMessageA(menu, WM_LBUTTONUP, 0, at);
  auto period = [&] {
    auto* chart = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    return chart ? chart->GetPeriod() : -1;
  };
  ASSERT_TRUE(PumpUntil([&] { return period() == 2; }, 10000)) << "the period is " << period();
  EXPECT_FALSE(::IsWindow(menu));
  five = nullptr;
  menu = openMenu(29838, &five);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(five, nullptr);
  EXPECT_TRUE(five->IsChecked()) << "the menu shows the chart's period";
  {
    std::vector<UINT> checked;
    auto* drawn = dynamic_cast<kr::quote::dui::CBaseMenuWnd*>(DuiLib::CWindowWnd::FromHandle(menu));
    ASSERT_NE(drawn, nullptr);
    auto* list = static_cast<DuiLib::CContainerUI*>(drawn->GetManager().FindControl("menu_list_def"));
    for (int i = 0; list && i < list->GetCount(); ++i) {
      auto* e = static_cast<kr::quote::dui::CMenuElementUI*>(list->GetItemAt(i)->GetInterface("MenuElement"));
      if (e && e->IsChecked()) checked.push_back(e->GetCommandId());
    }
    EXPECT_EQ(checked, std::vector<UINT>{29838}) << "that period only";
  }
  clientsim::CaptureAsIs(menu, "kline_period_menu.png");
  ::SendMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
  kr::test::PumpPending();
  EXPECT_FALSE(::IsWindow(menu));
}

// Pushes of the page's instrument arrive, are fanned out to the page and move its last bar.
TEST_F(KLineOnSimulator, APushMovesTheLastBarAndItIsDrawnAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  // The page's request signed its instrument up for pushes; a minute of the simulator's
  // ticks brings the next one. The first push only says where the day's totals stand, a
  // later one opens the live day's bar after the history, and every push after that moves
  // that bar and adds none. No bar answer may come in between.
  kr::test::PumpPending();
  AnalisysObjData* data = kline->GetMainData();
  auto lastBar = [&] { return data->GetDay()[data->GetDayCount() - 1]; };
  const int history = data->GetDayCount();
  const StockDay lastHistory = lastBar();
  const size_t barAnswers = watcher.bars.size();
  for (int i = 0; i < 5 && data->GetDayCount() == history; ++i) ASSERT_TRUE(NextPush()) << "no push arrived";
  ASSERT_EQ(data->GetDayCount(), history + 1) << "the live day's bar opened; pushes " << watcher.pushes.size();
  EXPECT_GT(lastBar().m_lDate, lastHistory.m_lDate);
  EXPECT_EQ(std::memcmp(&data->GetDay()[history - 1], &lastHistory, sizeof(StockDay)), 0) << "the history stands";
  Capture("kline_live_first_push.png");
  // The live bar stands at the right edge of the figures; below the title lines only the
  // bars and the lines through them can change there.
  CRect client;
  page->GetClientRect(&client);
  const CRect rightEdge(client.right - client.Width() / 4, client.top + 40, client.right, client.bottom);
  const std::vector<COLORREF> drawnBefore = Pixels(page, rightEdge);

  const StockDay before = lastBar();
  bool moved = false;
  for (int i = 0; i < 30 && !moved; ++i) {
    ASSERT_TRUE(NextPush()) << "no later push arrived";
    moved = std::memcmp(&before, &data->GetDay()[history], sizeof(StockDay)) != 0;
  }
  EXPECT_TRUE(moved) << "pushes left the last bar as it was; pushes " << watcher.pushes.size();
  EXPECT_EQ(data->GetDayCount(), history + 1) << "a push within the day adds no bar";
  EXPECT_EQ(lastBar().m_lDate, before.m_lDate);
  EXPECT_EQ(lastBar().m_lOpenPrice, before.m_lOpenPrice) << "the day's open stays";
  EXPECT_GE(lastBar().m_lTotal, before.m_lTotal) << "the day's volume only grows";
  EXPECT_EQ(watcher.bars.size(), barAnswers) << "the bars were not asked again";
  // Before any forced repaint: the page drew the moved bar by itself.
  EXPECT_NE(Pixels(page, rightEdge), drawnBefore) << "the moved bar is drawn again";
  Capture("kline_live_push.png");
  // Titles and axis labels are written with a transparent background: the page repainted
  // over its earlier paints must show what the same page shows painted on a clean bitmap,
  // not its new values over the old ones.
  const std::vector<COLORREF> repainted = Pixels(page, client);
  CBitmap clean;
  page->RenderPage(&clean);
  kr::test::PumpPending();
  const std::vector<COLORREF> fresh = Pixels(page, client);
  ASSERT_EQ(repainted.size(), fresh.size());
  int differing = 0;
  for (size_t i = 0; i < fresh.size(); ++i) differing += repainted[i] != fresh[i];
  EXPECT_EQ(differing, 0) << "pixels left over from earlier paints";
}

// The K-line title's favourites button lists the trader's indicator sets at the cursor; the
// set picked there reaches the page frame, which lays the page out with its indicators.
TEST_F(KLineOnSimulator, TheFavouritesListLaysThePageOutWithThePickedSet) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  const std::string profile =
      (std::filesystem::temp_directory_path() / ("kline_favourites_" + std::to_string(::getpid()) + ".ini")).string();
  std::filesystem::remove(profile);
  // The sets in a profile of the test's own, given back however the test ends.
  struct Profile {
    CWinApp& app;
    const char* saved;
    ~Profile() { app.m_pszProfileName = saved; }
  } own{app, app.m_pszProfileName};
  app.m_pszProfileName = profile.c_str();
  WriteFavorite("摆动", "KDJ;RSI");
  WriteFavorite("趋势", "MACD");
  auto panes = [&] {
    std::vector<std::string> names;
    for (INT_PTR i = 0; i < kline->GetFigureCount(); ++i)
      if (CTechAnalysisObj* tech = kline->GetFigure(i)->GetTechAnaObj()) names.push_back((LPCSTR)tech->GetName());
    return names;
  };
  const std::vector<std::string> before = panes();
  CRect client;
  page->GetWindowRect(&client);
  ::SetCursorPos(client.left + 40, client.top + 40);
  EXPECT_EQ(page->SendMsg(28741, 0x100), 2);
  CKqListBox* list = GetFavoritesList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->GetCount(), 2);
  list->SetCurSel(0);
  list->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  kr::test::PumpPending();
  const std::vector<std::string> after = panes();
  EXPECT_NE(after, before);
  for (const char* name : {"KDJ", "RSI"})
    EXPECT_NE(std::find(after.begin(), after.end(), name), after.end()) << name;
  EXPECT_EQ(std::find(after.begin(), after.end(), "MACD"), after.end()) << "the set's panes only";
  Capture("kline_favourite_set.png");
  list = GetFavoritesList();
  if (list) list->DestroyWindow();
  std::filesystem::remove(profile);
}

}  // namespace
