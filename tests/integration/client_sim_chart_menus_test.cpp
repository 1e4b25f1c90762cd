// A K-line page of the real client on the local quote simulator, right-clicked as a trader
// would: the chart menu opens with its dynamic submenus filled; "指标图选择 > 缺省" lays the
// chart out with VOL and MACD, and "分时走势" switches the page to the instrument's trend; a
// right drag offers its band's menu, whose "放大" shows the band's bars.
// The menus and the page after each choice are kept for a look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <set>
#include <vector>

#include "AnalisysObjData.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "MenucaseManager.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "client_sim_fixture.h"
#include "dui/windows/PzDuiToolBar.h"
#include "kr/display.h"
#include "kr/uiscript.h"
#include "kr_test_support.h"
#include "pages/cutpage/IndicatorFavorites.h"

namespace {

using kr::test::PumpUntil;

class BarWatcher : public clientsim::NotifyWindow {
 public:
  int bars = 0;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent == kCommData && rec.m_pData && rec.m_nReceived >= sizeof(DataHead)) {
      DataHead head;
      std::memcpy(&head, rec.m_pData, sizeof head);
      if (head.m_type == 0x0414 || head.m_type == 0x0413) ++bars;
    }
  }
};

class ChartMenusOnSimulator : public clientsim::ClientFixture<BarWatcher> {
 protected:
  ChartMenusOnSimulator() : ClientFixture("ChartMenusOnSimulator", clientsim::kShownPage) {}

  void SetUp() override {
    ClientFixture::SetUp();
    // The favourite sets live in the application's profile: this test's own.
    folder = std::filesystem::temp_directory_path() / ("chart_menus_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    profile = (folder / "profile.ini").string();
    std::filesystem::remove(profile);
    savedProfile = app.m_pszProfileName;
    app.m_pszProfileName = profile.c_str();
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    ASSERT_EQ(g_ResManager.SetResFile((bin + "/Menucase.dll").c_str()), 1);
    kr::menu::SetPopupShownHook([this](const kr::menu::PopupImage& img) { shown.push_back(img); });
  }
  void TearDown() override {
    kr::menu::SetPopupShownHook(nullptr);
    g_ResManager.ReleaseResHandle();
    ClientFixture::TearDown();
    app.m_pszProfileName = savedProfile;
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  void OpenKLinePage() {
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
    DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");
    page = NewPageView();
    ASSERT_NE(page, nullptr);
    page->ShowKLinePage(stock);
    auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    ASSERT_NE(kline, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData()->GetDayCount() > 0; })) << watcher.bars << " bar answers";
    kr::test::PumpPending();
  }

  // A right click in the middle of the chart, as the mouse sends it: both in the queue, as the
  // press holds the mouse (the chart's right drag) until it takes the release from there.
  void RightClick() {
    CRect area;
    page->GetClientRect(&area);
    const CPoint at(area.left + area.Width() / 2, area.top + area.Height() / 3);
    CPoint screen = at;
    page->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    page->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(at.x, at.y));
    page->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    kr::test::PumpPending();
  }

  // The main window with the popups shown laid over it where the screen had them.
  void CaptureWithPopups(const char* name) {
    CRect wr;
    main->GetWindowRect(&wr);
    int w = wr.Width(), h = wr.Height();
    for (const auto& p : shown) {
      w = std::max(w, (int)(p.screen.x + p.width - wr.left));
      h = std::max(h, (int)(p.screen.y + p.height - wr.top));
    }
    std::vector<uint32_t> canvas((size_t)w * h, 0x3A6EA5);
    kr::display::Surface fs = kr::display::Current().GetSurface(main->m_hWnd);
    for (int y = 0; y < fs.height && y < h; ++y)
      for (int x = 0; x < fs.width && x < w; ++x)
        canvas[(size_t)y * w + x] = reinterpret_cast<const uint32_t*>(fs.bits + (size_t)y * fs.stride)[x];
    for (const auto& p : shown)
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const int cx = p.screen.x - wr.left + x, cy = p.screen.y - wr.top + y;
          if (cx >= 0 && cy >= 0 && cx < w && cy < h) canvas[(size_t)cy * w + cx] = p.pixels[(size_t)y * p.width + x];
        }
    const std::string dir = kr::test::CaptureDir("../integration");
    ASSERT_FALSE(dir.empty());
    kr::display::Surface out{reinterpret_cast<uint8_t*>(canvas.data()), w, h, w * 4};
    EXPECT_TRUE(kr::display::WriteSurfacePng(out, (dir + "/" + name).c_str()));
  }

  // The names of the indicators the K-line page shows, pane by pane in their order.
  std::vector<std::string> Indicators() {
    std::vector<std::string> out;
    auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    for (INT_PTR i = 0; kline && i < kline->GetFigureCount(); ++i) {
      CDrawTechKLine* f = kline->GetFigure(i);
      CTechAnalysisObj* t = f && f->IsShow() ? f->GetTechAnaObj() : nullptr;
      if (t) out.push_back((LPCSTR)t->GetName());
    }
    return out;
  }

  std::filesystem::path folder;
  std::string profile;
  const char* savedProfile = nullptr;
  CViewCutPage* page = nullptr;
  const StockUserInfo* stock = nullptr;
  std::vector<kr::menu::PopupImage> shown;
};

TEST_F(ChartMenusOnSimulator, ARightClickOnTheKLineOpensItsMenuAndTheDefaultSetShowsVolAndMacd) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  // A set of the user's that is not the default: the page starts with another layout.
  WriteFavorite("我的组合", "KDJ");
  const std::vector<std::string> before = Indicators();
  ASSERT_FALSE(before.empty());
  {
    kr::UiScript script;
    script.PopupMenuPath({"指标图选择", "缺省"});
    RightClick();
    EXPECT_EQ(script.Pending(), 0u) << "the chart menu opened";
  }
  ASSERT_GE(shown.size(), 2u) << "the menu and its submenu were drawn";
  // The submenu of the sets: its own item, then the sets of the profile, the default one added.
  std::vector<UINT> ids;
  for (const auto& item : shown.back().items) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<UINT>{29876, 0, 28851, 28852}));
  char value[64] = {};
  ::GetPrivateProfileStringA("我的收藏夹", "缺省", "", value, sizeof value, profile.c_str());
  EXPECT_STREQ(value, "VOL;MACD");
  CaptureWithPopups("chart_menu_sets.png");
  {
    // The items of commands with a picture show it in the menu's icon band: the blue of 返回's
    // arrow there, while 历史同步回忆 (no picture) shows the band alone.
    const auto& menu = shown.front();
    auto bandColours = [&](UINT id) {
      std::set<uint32_t> colours;
      for (const auto& item : menu.items)
        if (item.id == id)
          for (int y = item.rect.top; y < item.rect.bottom; ++y)
            for (int x = item.rect.left; x < 22; ++x) colours.insert(menu.At(x, y));
      return colours;
    };
    EXPECT_EQ(bandColours(30002).count(0x1e50c8u), 1u) << "返回's arrow";
    EXPECT_EQ(bandColours(30043).size(), 1u) << "历史同步回忆 has no picture";
  }
  kr::test::PumpPending();
  const std::vector<std::string> after = Indicators();
  EXPECT_NE(std::find(after.begin(), after.end(), "VOL"), after.end()) << "VOL in a pane of its own";
  EXPECT_NE(std::find(after.begin(), after.end(), "MACD"), after.end());
  EXPECT_EQ(std::find(after.begin(), after.end(), "KDJ"), after.end());
  clientsim::CaptureRedrawn(main, "chart_menu_default_set.png");

  // The same menu's trend item switches the page to the instrument's intraday trend.
  shown.clear();
  {
    kr::UiScript script;
    script.PopupMenu(30006);
    RightClick();
    EXPECT_EQ(script.Pending(), 0u);
  }
  kr::test::PumpPending();
  EXPECT_EQ(page->CKqView::GetPageInfo()->m_nPageType, 0x60);
  EXPECT_EQ(page->CKqView::GetType(nullptr), CKqView::PageTrend);
  EXPECT_EQ(std::memcmp(page->CKqView::GetPageInfo()->m_szCode, stock->m_stockCode.m_code, 6), 0);
}

// A right drag over the bars, as the mouse sends it: the chart holds the mouse while the band
// follows, the release opens the band's menu, and "放大" shows just the bars of the band. A
// right drag along the time strip zooms as it goes.
TEST_F(ChartMenusOnSimulator, ARightDragOverTheBarsOffersTheBandAndZoomsIntoIt) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
  CDrawTechKLine* bars = kline->GetTopFigure();
  ASSERT_NE(bars, nullptr);
  const int shownBefore = bars->GetHoriCellNum();
  CRect chart = bars->GetChartRect();
  page->DocToClient(chart);
  const CPoint from(chart.left + chart.Width() / 4, chart.top + chart.Height() / 3);
  const CPoint to(chart.left + chart.Width() / 2, chart.top + chart.Height() / 2);
  CPoint fromDoc = from, toDoc = to;
  page->ClientToDoc(fromDoc);
  page->ClientToDoc(toDoc);
  const int fromBar = bars->GetHoriPos(fromDoc, 1);
  const int toBar = bars->GetHoriPos(toDoc, 1);
  ASSERT_GT(toBar, fromBar);
  {
    kr::UiScript script;
    script.PopupMenu(28714);
    CPoint screen = to;
    page->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    page->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(from.x, from.y));
    page->PostMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM((from.x + to.x) / 2, (from.y + to.y) / 2));
    page->PostMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(to.x, to.y));
    page->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(to.x, to.y));
    kr::test::PumpPending();
    EXPECT_EQ(script.Pending(), 0u) << "the band's menu opened";
  }
  ASSERT_EQ(shown.size(), 1u) << "one menu for one drag";
  std::vector<UINT> ids;
  for (const auto& item : shown.front().items) ids.push_back(item.id);
  EXPECT_EQ(ids, (std::vector<UINT>{28714, 28716, 28739}));
  kr::test::PumpPending();
  EXPECT_GT(kline->GetZoomHistorySize(), 0) << "the zoom can be undone";
  const int shownAfter = bars->GetHoriCellNum();
  EXPECT_LT(shownAfter, shownBefore / 2 + 2) << "a quarter of the chart's width fills it";
  EXPECT_EQ(bars->GetLastPoint() - 1, toBar) << "the band's last bar is the newest shown";
  EXPECT_GE(bars->GetFirstPoint(), fromBar);
  CaptureWithPopups("chart_menu_band.png");
  clientsim::CaptureRedrawn(main, "chart_band_zoomed.png");

  // A right drag along the time strip widens the bars as it goes, with no menu at the end:
  // towards the older bars when the zoom keeps the newest bar on the right, else the other way.
  CDrawTechKLine* bottom = kline->GetBottomFigure();
  ASSERT_NE(bottom, nullptr);
  // The strip: under the bottom figure's plot, as wide as it.
  CRect plot = bottom->GetChartRect();
  CRect whole = bottom->GetRect();
  page->DocToClient(plot);
  page->DocToClient(whole);
  ASSERT_GT(whole.bottom - plot.bottom, 4);
  constexpr int64_t kRightZoom = 0x20;  // "日线图, 从右边开始缩放"
  const int widening = GetZetPublicData()->IsStyle(kRightZoom) != 0 ? -1 : 1;
  const CPoint a(plot.left + plot.Width() / 2, (plot.bottom + whole.bottom) / 2);
  const CPoint b(a.x + widening * 120, a.y);
  shown.clear();
  page->PostMessage(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(a.x, a.y));
  page->PostMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(a.x + widening * 60, a.y));
  page->PostMessage(WM_MOUSEMOVE, MK_RBUTTON, MAKELPARAM(b.x, b.y));
  page->PostMessage(WM_RBUTTONUP, 0, MAKELPARAM(b.x, b.y));
  kr::test::PumpPending();
  EXPECT_TRUE(shown.empty()) << "no menu after a drag on the time strip";
  EXPECT_LT(bars->GetHoriCellNum(), shownAfter) << "wider bars, fewer of them";
  clientsim::CaptureRedrawn(main, "chart_time_strip_dragged.png");
}

}  // namespace
