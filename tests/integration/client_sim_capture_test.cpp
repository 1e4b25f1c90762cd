// The screen capture over a live page: the real client frame logged in to the local quote
// simulator shows an instrument's K-line page; the capture tool (27206 of the page frame)
// freezes the screen, a drag selects part of the page and a double click puts it on the
// clipboard between white bands, holding the page's own pixels. The main frame's 50108
// does the same and writes the picture to the screenshot folder for the report.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <afxwin.h>

#include "CutTechAnalysis.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "PublicData.h"
#include "client_sim_fixture.h"
#include "directui/PaintManagerUI.h"
#include "frame/host/ShellWindowHooks.h"
#include "kr/paths.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "pages/cutpage/ViewCutPage.h"

namespace {

using kr::test::PumpUntil;
namespace input = kr::ui::testinput;

using QuietWatcher = clientsim::QuietWindow;

CString g_reportPath, g_reportName;
int RecordReport(const CString& path, const CString& name) {
  g_reportPath = path;
  g_reportName = name;
  return IDOK;
}

class CaptureOnSimulator : public clientsim::ClientFixture<QuietWatcher> {
 protected:
  CaptureOnSimulator() : ClientFixture("CaptureOnSimulator", clientsim::kShownPage) {}

  // The K-line page of a Shanghai stock with its bars drawn.
  void OpenLivePage() {
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    const StockUserInfo* stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();
    ASSERT_EQ(GetJwDataSource(), GetZetPublicData()->GetDataSource());
    const std::string bin = std::filesystem::path(kr::test::SelfExecutable()).parent_path().string();
    DuiLib::CPaintManagerUI::SetResourcePath((bin + "/Images/").c_str());
    DuiLib::CPaintManagerUI::SetResourceZip("NewRes.res");
    page = NewPageView();
    ASSERT_NE(page, nullptr);
    page->ShowKLinePage(stock);
    auto* kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    ASSERT_NE(kline, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 0; }));
    main->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
  }
  // The page's own pixels of an area of its client, row by row.
  std::vector<std::vector<COLORREF>> PagePixels(const CRect& area) {
    std::vector<std::vector<COLORREF>> rows;
    CClientDC dc(page);
    for (int y = area.top; y < area.bottom; ++y) {
      rows.emplace_back();
      for (int x = area.left; x < area.right; ++x) rows.back().push_back(dc.GetPixel(x, y));
    }
    return rows;
  }
  // Selects the area (screen points) and double clicks in it, as the user does.
  static void SelectAndTake(HWND dialog, const CRect& s, const char* capture) {
    input::MoveTo(POINT{s.left - 1, s.top - 1});
    input::ButtonDown(POINT{s.left - 1, s.top - 1});
    input::MoveTo(POINT{s.CenterPoint().x, s.CenterPoint().y});
    input::MoveTo(POINT{s.right, s.bottom});
    input::ButtonUp(POINT{s.right, s.bottom});
    kr::test::PumpPending();
    if (capture) {
      // The tool paints its frame inverted over the frozen screen, which every redraw erases.
      ::RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      kr::test::PumpPending();
      clientsim::CaptureAsIs(dialog, capture);
    }
    input::MoveTo(POINT{s.CenterPoint().x, s.CenterPoint().y});
    input::DoubleClick(POINT{s.CenterPoint().x, s.CenterPoint().y});
    kr::test::PumpPending();
  }

  CViewCutPage* page = nullptr;
};

int Differences(const std::vector<std::vector<COLORREF>>& page, const std::vector<std::vector<COLORREF>>& picture) {
  int wrong = 0;
  for (size_t y = 0; y < picture.size(); ++y)
    for (size_t x = 0; x < picture[y].size(); ++x) {
      const bool band = y < 25 || y >= 25 + page.size();
      const COLORREF want = band ? RGB(255, 255, 255) : page[y - 25][x];
      if (picture[y][x] != want) ++wrong;
    }
  return wrong;
}

TEST_F(CaptureOnSimulator, TheCaptureOfALivePageHoldsItsPixelsBetweenTheBands) {
  ASSERT_NO_FATAL_FAILURE(OpenLivePage());
  CRect client;
  page->GetClientRect(&client);
  const CPoint mid = client.CenterPoint();
  // Where the candles rise, right of the tool's tip.
  const CRect area(mid.x - 50, client.top + 40, mid.x + 150, client.top + 140);
  const auto want = PagePixels(area);
  int colours = 0;
  for (const auto& row : want)
    for (COLORREF c : row) colours += c != want[0][0];
  ASSERT_GT(colours, 100) << "the area shows the chart, not only its background";
  CRect onScreen = area;
  page->ClientToScreen(&onScreen);

  // The page frame's 27206: the picture is the clipboard's.
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) { SelectAndTake(h, onScreen, "capture_live_selected.png"); });
    frame->SendMessage(WM_COMMAND, 27206, 0);
  }
  std::vector<std::vector<COLORREF>> picture;
  ASSERT_TRUE(::OpenClipboard(nullptr));
  if (HBITMAP bmp = (HBITMAP)::GetClipboardData(CF_BITMAP)) {
    BITMAP bm{};
    ::GetObjectA(bmp, sizeof bm, &bm);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    picture.assign(bm.bmHeight, std::vector<COLORREF>(bm.bmWidth));
    for (int y = 0; y < bm.bmHeight; ++y)
      for (int x = 0; x < bm.bmWidth; ++x) picture[y][x] = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
  }
  ::CloseClipboard();
  ASSERT_EQ(picture.size(), 150u);
  ASSERT_EQ(picture[0].size(), 200u);
  EXPECT_EQ(Differences(want, picture), 0);

  // The main frame's 50108: the same picture in the screenshot folder, named after the
  // user, handed to the report.
  auto& hooks = kr::quote::GetShellWindowHooks();
  auto before = hooks.runScreenReport;
  hooks.runScreenReport = &RecordReport;
  const DqtCommonalityInfo saved = g_DqtCommonalityInfo;
  std::strcpy(g_DqtCommonalityInfo.m_szCommonUser, "trader");
  {
    kr::UiScript script;
    script.Dialog([&](HWND h) { SelectAndTake(h, onScreen, nullptr); });
    main->SendMessage(WM_COMMAND, 50108, 0);
  }
  hooks.runScreenReport = before;
  g_DqtCommonalityInfo = saved;
  const CString folder = CKqFilePath::GetPath(28);
  ASSERT_EQ(g_reportPath.Left(folder.GetLength()), folder);
  EXPECT_EQ(g_reportName.Left(7), "trader_");
  EXPECT_EQ(g_reportPath, folder + g_reportName + ".bmp");
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(g_reportPath, &native));
  std::ifstream f(native, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 54u + 600u * 150u);
  // The file's rows, bottom up, 24 bits: the same pixels as the clipboard's.
  int wrong = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x) {
      const size_t at = 54 + (size_t)(149 - y) * 600 + (size_t)x * 3;
      const COLORREF c = RGB((unsigned char)bytes[at + 2], (unsigned char)bytes[at + 1], (unsigned char)bytes[at]);
      wrong += c != picture[y][x];
    }
  EXPECT_EQ(wrong, 0);
  // Kept for a look beside the captures.
  const std::string dir = kr::test::CaptureDir("../integration");
  ASSERT_FALSE(dir.empty());
  std::filesystem::copy_file(native, dir + "/capture_live_result.bmp", std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
