// A K-line page of the real client on the local quote simulator, as a trader uses it: its
// small-trend link opens the history-replay window on the day under the cursor, the window's
// page keys walk the days, its close button hides it; and the page printed as one sheet into
// the PDF job, and previewed. The replayed day and the printed sheet are kept for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <afxsock.h>
#include <afxwin.h>

#include "AnalisysObjData.h"
#include "ConfigHelper.h"
#include "KqFilePath.h"
#include "CutStockTrend.h"
#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "pages/right/TabRight.h"
#include "pages/right/ViewRight.h"
#include "ZetNewsPreView.h"
#include "ZetPrintWnd.h"
#include "kr/image_file.h"
#include "kr/test/captures.h"
#include "kr/test/pdf.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/history/HisMainWnd.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

class BarWatcher : public clientsim::NotifyWindow {
 public:
  int trendDays = 0;

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent != kCommData || !rec.m_pData || rec.m_nReceived < sizeof(DataHead)) return;
    DataHead head;
    std::memcpy(&head, rec.m_pData, sizeof head);
    if (head.m_type == 0x0304 || head.m_type == 0x0309) ++trendDays;
  }
};

// "yyyy/mm/dd" and the weekday's Chinese name, as the window titles a day.
std::string DayTitle(int date) {
  std::tm t{};
  t.tm_year = date / 10000 - 1900, t.tm_mon = date / 100 % 100 - 1, t.tm_mday = date % 100, t.tm_hour = 12;
  std::mktime(&t);
  static const char* const kDays[] = {"日", "一", "二", "三", "四", "五", "六"};
  char text[64];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %s", date / 10000, date / 100 % 100, date % 100, kDays[t.tm_wday]);
  return text;
}

// The window's caption up to the page frame's title, which the frame adds while its page
// is maximised.
std::string WindowText(CWnd* wnd) {
  CString text;
  wnd->GetWindowText(text);
  const int bracket = text.Find(" - [");
  return (LPCSTR)(bracket >= 0 ? text.Left(bracket) : text);
}

class HistoryAndPrintOnSimulator : public clientsim::ClientFixture<BarWatcher> {
 protected:
  HistoryAndPrintOnSimulator() : ClientFixture("HistoryAndPrintOnSimulator", clientsim::kShownPage) {}

  void TearDown() override {
    DestroyHisMainWnd();
    ClientFixture::TearDown();
    // The switches go back as the other tests of the program find them.
    ConfigHelper::singleton() = switches;
  }

  void OpenKLinePage() {
    LogIn();
    ASSERT_TRUE(PumpUntil([] { return clientsim::StartUpSettled(); }));
    stock = clientsim::ShanghaiStock();
    ASSERT_NE(stock, nullptr);
    clientsim::LoadChartSettings();
    // The client's switches as it reads them at start: the small-trend link is on by default.
    ConfigHelper::singleton().loadConfig(CKqFilePath::GetPath(4) + "UIConfig.ini");
    page = NewPageView();
    ASSERT_NE(page, nullptr);
    page->ShowKLinePage(stock);
    kline = dynamic_cast<CCutTechAnalysis*>(page->GetDispObj());
    ASSERT_NE(kline, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return kline->GetMainData() && kline->GetMainData()->GetDayCount() > 10; }));
    page->SetFocus();
  }
  int CursorDate() {
    const AnalisysObjData* data = kline->GetMainData();
    return (int)data->m_pDay[kline->GetCursorPos()].m_lDate;
  }
  void Key(CWnd* target, UINT vk) {
    target->SendMessage(WM_KEYDOWN, vk, 1);
    target->SendMessage(WM_KEYUP, vk, 1);
    kr::test::PumpPending();
  }
  CCutStockTrend* ReplayedTrend() {
    CHisFrameWnd* his = OpenHistoryWindow(0);
    return his && his->GetTopView() ? dynamic_cast<CCutStockTrend*>(his->GetTopView()->GetDispObj()) : nullptr;
  }

  // The replayed day fills the top pane: price above, volume down to the pane's bottom,
  // and the volume band shows its bars in the volume pens.
  void ExpectTrendFillsThePane(const char* day) {
    SCOPED_TRACE(day);
    CViewCutPage* top = OpenHistoryWindow(0)->GetTopView();
    CCutStockTrend* trend = ReplayedTrend();
    ASSERT_NE(trend, nullptr);
    EXPECT_EQ(trend->GetStatus(), 48) << "price and volume, as the page's options give";
    CRect pane;
    top->GetClientRect(&pane);
    top->ClientToDoc(&pane);
    EXPECT_EQ(trend->GetRect(), pane) << "laid out for the pane's real size";
    CDrawTechKLine* price = trend->GetFigureAt(0);
    CDrawTechKLine* volume = trend->GetFigureAt(1);
    ASSERT_TRUE(price && volume);
    EXPECT_TRUE(volume->IsShow());
    EXPECT_EQ(volume->GetRect().bottom, pane.bottom);
    EXPECT_GT(volume->GetRect().top, price->GetRect().top + pane.Height() / 2);
    EXPECT_GE(volume->GetVertCellNum(), 1) << "the volume band has its grid band and draws";
    CRect band = volume->GetRect();
    top->DocToClient(band);
    top->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    kr::test::PumpPending();
    CPublicData& settings = *GetZetPublicData();
    const COLORREF rise = settings.GetColorEntry(34)->m_lColor, fall = settings.GetColorEntry(33)->m_lColor;
    int bars = 0;
    CClientDC dc(top);
    for (int x = band.left; x < band.right; ++x)
      for (int y = band.top; y < band.bottom; y += 2) {
        const COLORREF c = dc.GetPixel(x, y);
        if (c == rise || c == fall) ++bars;
      }
    EXPECT_GT(bars, 50) << "volume bars in the lower band of the pane";
  }

  const ConfigHelper switches = ConfigHelper::singleton();
  CViewCutPage* page = nullptr;
  CCutTechAnalysis* kline = nullptr;
  const StockUserInfo* stock = nullptr;
};

TEST_F(HistoryAndPrintOnSimulator, TheSmallTrendLinkReplaysTheCursorDayAndPageKeysWalkTheDays) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  ASSERT_EQ(g_pHisMainWnd, nullptr);
  // The cursor comes on the last bar with the first arrow, then one day back.
  Key(page, VK_LEFT);
  Key(page, VK_LEFT);
  const int bars = kline->GetMainData()->GetDayCount();
  ASSERT_EQ(kline->GetCursorPos(), bars - 2);
  const int day = CursorDate();

  Key(page, VK_SPACE);  // the K-line's small-trend link
  CHisFrameWnd* his = OpenHistoryWindow(0);
  ASSERT_NE(his, nullptr);
  CWnd* window = g_pHisMainWnd;
  ASSERT_TRUE(window->IsWindowVisible());
  EXPECT_TRUE(window->GetExStyle() & WS_EX_CONTEXTHELP);
  EXPECT_EQ(WindowText(window), DayTitle(day));
  EXPECT_EQ(his->GetDayPosition(), bars - 2);
  CCutStockTrend* trend = ReplayedTrend();
  ASSERT_NE(trend, nullptr) << "the top pane shows the trend";
  ASSERT_TRUE(PumpUntil([&] { return trend->GetValid() > 0; })) << "the day's trend answer, seen: " << watcher.trendDays;
  EXPECT_EQ(trend->GetHisHead()->m_head.m_lDate, day);
  ASSERT_NE(his->GetBottomView(), nullptr);
  EXPECT_EQ(his->GetTopView()->GetPartnerView(), his->GetBottomView());
  // The past day's tables: the quote tab alone.
  auto* right = dynamic_cast<CViewRight*>(his->GetBottomView());
  ASSERT_NE(right, nullptr);
  ASSERT_NE(right->GetRightTab(), nullptr);
  EXPECT_EQ(right->GetRightTab()->GetItemCount(), 1);
  EXPECT_EQ(right->GetRightTab()->FindTabById(40000), 0);
  CMenu* bar = window->GetMenu();
  ASSERT_NE(bar, nullptr);
  CString prev, next;
  bar->GetMenuString(10085, prev, MF_BYCOMMAND);
  bar->GetMenuString(10086, next, MF_BYCOMMAND);
  EXPECT_STREQ(prev, "前一日");
  EXPECT_STREQ(next, "后一日");
  clientsim::CaptureRedrawn(window, "history_window_day.png");
  ExpectTrendFillsThePane("the first day");

  // Page Up: the page's cursor goes a day back and that day is replayed in the same window.
  Key(his, VK_PRIOR);
  EXPECT_EQ(g_pHisMainWnd, window) << "one window";
  EXPECT_EQ(kline->GetCursorPos(), bars - 3);
  EXPECT_EQ(WindowText(window), DayTitle(CursorDate()));
  EXPECT_EQ(his->GetDayPosition(), bars - 3);
  ASSERT_TRUE(PumpUntil([&] { return ReplayedTrend() && ReplayedTrend()->GetHisHead()->m_head.m_lDate == CursorDate(); }));
  ASSERT_TRUE(PumpUntil([&] { return ReplayedTrend()->GetValid() > 0; }));
  clientsim::CaptureRedrawn(window, "history_window_day_before.png");
  ExpectTrendFillsThePane("the day before");
  // Page Down twice: a day later than the first.
  Key(his, VK_NEXT);
  Key(his, VK_NEXT);
  EXPECT_EQ(kline->GetCursorPos(), bars - 1);
  EXPECT_EQ(WindowText(window), DayTitle(CursorDate()));

  // The close button hides the window; the next replay (the link's command) shows the same
  // window again.
  window->SendMessage(WM_NCLBUTTONDOWN, HTCLOSE, 0);
  EXPECT_TRUE(::IsWindow(window->m_hWnd));
  EXPECT_FALSE(window->IsWindowVisible());
  page->SendMessage(WM_COMMAND, 28414, 0);
  EXPECT_EQ(g_pHisMainWnd, window);
  EXPECT_TRUE(window->IsWindowVisible());
}

// The page printed from its print command: the print dialog's OK writes one PDF of one sheet
// whose header carries the page's frame title, and the dark chart prints on white paper.
// The preview opens its own print window once; a second preview shows the same window.
TEST_F(HistoryAndPrintOnSimulator, ThePagePrintsAsOnePdfSheetAndIsPreviewedInItsOwnWindow) {
  ASSERT_NO_FATAL_FAILURE(OpenKLinePage());
  kr::UiScript script;
  script.Dialog([](HWND dlg) { ::SendMessageA(::GetDlgItem(dlg, IDOK), BM_CLICK, 0, 0); });
  page->SendMessage(WM_COMMAND, ID_FILE_PRINT, 0);
  const std::string pdf = (LPCSTR)kr::afx::LastPrintedFile();
  ASSERT_FALSE(pdf.empty()) << "a print job was written";
  EXPECT_EQ(kr::test::PdfPageCount(pdf), 1);

  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) missing";
  const std::string png = kr::test::CaptureDir("../integration") + "/printed_kline_sheet.png";
  std::filesystem::remove(png);
  const std::string command = "pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + pdf + "' '" + png.substr(0, png.size() - 4) + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  kr::gdi::Image sheet;
  ASSERT_TRUE(kr::gdi::ReadImageFile(png, &sheet));
  auto dark = [&](double top, double bottom) {
    int n = 0, all = 0;
    for (int y = (int)(top * sheet.height); y < (int)(bottom * sheet.height); ++y)
      for (int x = 0; x < sheet.width; ++x, ++all) {
        const uint32_t p = sheet.pixels[(size_t)y * sheet.width + x];
        if ((p & 0xFF) + ((p >> 8) & 0xFF) + ((p >> 16) & 0xFF) < 3 * 100) ++n;
      }
    return all ? (double)n / all : 0.0;
  };
  EXPECT_GT(dark(0.0, 0.04), 0.001) << "the header's title and line";
  const double body = dark(0.05, 0.5);
  EXPECT_GT(body, 0.002) << "the chart's lines and texts";
  EXPECT_LT(body, 0.3) << "a dark page prints on white paper";

  page->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  CZetPrintWnd* preview = page->GetPreviewWnd();
  ASSERT_NE(preview, nullptr);
  ASSERT_TRUE(::IsWindow(preview->m_hWnd));
  kr::test::PumpPending();
  clientsim::CaptureRedrawn(preview, "print_preview_kline.png");
  page->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  EXPECT_EQ(page->GetPreviewWnd(), preview) << "the open preview is reused";
  preview->DestroyWindow();
  EXPECT_EQ(page->GetPreviewWnd(), nullptr);
}

}  // namespace
