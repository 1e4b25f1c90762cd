// The news ticker in the real client's status line on the local quote simulator: the news
// file the simulator pushes scrolls in the line, two ticks of the manual clock move the
// strip, a newer file reloads it, and the day's bulletins follow, the twenty newest first
// and on disk. Captures of the line are looked at.
#include <gtest/gtest.h>

#include <InfoRequests.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <PublicData.h>
#include <SysbenchMessages.h>

#include <fstream>
#include <sstream>
#include <string>

#include "client_sim_fixture.h"
#include "frame/services/ShellObjects.h"
#include "frame/status/KqStatusWnd.h"
#include "info/NewsPushes.h"
#include "info/ticker/ScollNewsCtrl.h"
#include "info/ticker/ScollSetSheet.h"
#include "info/ticker/TickerSettings.h"
#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"
#include "kr/uiscript.h"
#include "settings/DataInitThread.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

qsim::Settings NewsSettings() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.newsSeconds = 600;
  s.bulletinSeconds = 60;
  return s;
}

class NewsOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  NewsOnSimulator()
      : ClientFixture("NewsOnSimulator",
                      {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       .mainRect = CRect(0, 0, 1100, 500),
                       .frameRect = CRect(0, 0, 300, 200),
                       .maximiseFrame = false},
                      NewsSettings()) {}
  void TearDown() override {
    kr::SetProcessClock(nullptr);
    ClientFixture::TearDown();
  }
  static CScollNewsCtrl* Ticker() {
    CPtrList& list = kr::quote::GetShellObjects().newsTickers;
    return list.IsEmpty() ? nullptr : static_cast<CScollNewsCtrl*>(list.GetHead());
  }
  static std::vector<std::string> Texts(CScollNewsCtrl* t) {
    std::vector<std::string> out;
    for (auto* i : t->m_items) out.emplace_back((LPCSTR)i->text);
    return out;
  }
  // The texts of a version of the simulator's news file, as the ticker joins them.
  static std::vector<std::string> NewsTexts(int version) {
    std::vector<std::string> out;
    std::istringstream in(qsim::GeneratedDynNews(version, ""));
    std::string line, title;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (line.rfind("title=", 0) == 0) title = line.substr(6);
      if (line.rfind("content=", 0) == 0) out.push_back(title + " " + line.substr(8));
    }
    return out;
  }
  void CaptureLine(const char* name) {
    CKqStatusWnd* status = CKqStatusWnd::Instance();
    status->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
    clientsim::CaptureAsIs(main->m_hWnd, name);
  }
};

TEST_F(NewsOnSimulator, TheSimulatorsNewsScrollsInTheStatusLineAndANewerFileReloadsIt) {
  CKqStatusWnd* status = CKqStatusWnd::Instance();
  ASSERT_NE(status, nullptr);
  CScollNewsCtrl* ticker = Ticker();
  ASSERT_NE(ticker, nullptr) << "the initial load made the ticker in the status line";
  EXPECT_EQ(ticker->GetParent(), status);
  EXPECT_TRUE(ticker->IsWindowVisible());
  EXPECT_TRUE(status->TickerShown());
  CRect cell;
  ticker->GetWindowRect(&cell);
  status->ScreenToClient(&cell);
  EXPECT_EQ(cell, status->m_rcTicker);
  EXPECT_TRUE(status->m_rcBreadth.IsRectEmpty()) << "the ticker takes the breadth panel's place";

  LogIn();
  // The start-up's workers are done first: their pauses would move the manual clock below.
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0 && kr::quote::DataInitSettled(); })) << sim.Dump();
  sim.server().PostTicks(1);
  ASSERT_TRUE(PumpUntil([&] { return Texts(ticker).size() >= NewsTexts(0).size(); })) << sim.Dump();
  std::vector<std::string> news = Texts(ticker);
  news.resize(NewsTexts(0).size());
  EXPECT_EQ(news, NewsTexts(0));
  EXPECT_EQ(ticker->m_items[0]->image, kr::quote::ticker::kImageNews);
  EXPECT_GT(ticker->m_nExtent, 0);

  // Two ticks of the manual clock move the strip by two steps and paint at most two pieces.
  kr::ManualClock clock(::GetTickCount(), CTime::GetCurrentTime().GetTime() * 1000000LL);
  kr::SetProcessClock(&clock);
  ::SetCursorPos(0, 0);
  ticker->RecalcLayout();
  ticker->RestartTimer(1);
  kr::test::PumpPending();
  const int start = ticker->m_nOffset;
  ASSERT_LT(start + 6, ticker->m_nExtent);
  for (int i = 0; i < 2; ++i) {
    clock.Advance(kr::quote::ticker::Settings().period);
    kr::test::PumpPending();
  }
  EXPECT_EQ(ticker->m_nOffset, start + 2 * kr::quote::ticker::Settings().step);
  ticker->UpdateWindow();
  EXPECT_GE(ticker->m_nPaintedPieces, 1);
  EXPECT_LE(ticker->m_nPaintedPieces, 2);
  CaptureLine("news_status_line.png");

  // Ten minutes of market time make a newer file: the ticker reads it again.
  const auto before = NewsTexts(0), after = NewsTexts(1);
  ASSERT_NE(before, after);
  sim.server().PostTicks(600);
  ASSERT_TRUE(PumpUntil([&] {
    auto t = Texts(ticker);
    return t.size() >= after.size() && std::equal(after.begin(), after.end(), t.begin());
  })) << sim.Dump();
  EXPECT_EQ(ticker->m_nOffset, 0) << "a reload lays the strip out from its start";
  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CKqFilePath::GetPath(4) + "dynnews.ini", &native));
  EXPECT_TRUE(std::ifstream(native).good());
}

TEST_F(NewsOnSimulator, BulletinPushesKeepTheTwentyNewestOnDisk) {
  CScollNewsCtrl* ticker = Ticker();
  ASSERT_NE(ticker, nullptr);
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
  // 25 minutes: 26 bulletins of the day so far.
  sim.server().PostTicks(25 * 60);
  ASSERT_TRUE(PumpUntil([&] { return ticker->m_bulletins.size() == 20 && sim.Count("pushed 26 bulletins") == 1; }))
      << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] {
    return !ticker->m_bulletins.empty() &&
           std::string(ticker->m_bulletins[0]->m_index.m_szTitle) == qsim::BulletinTitle(25);
  })) << sim.Dump();
  EXPECT_EQ(std::string(ticker->m_bulletins[19]->m_index.m_szTitle), qsim::BulletinTitle(6));
  int bulletinItems = 0;
  for (auto* i : ticker->m_items) bulletinItems += i->kind == kr::quote::ticker::kBulletinKind;
  EXPECT_EQ(bulletinItems, 20);
  EXPECT_EQ(ticker->m_items.back()->image, kr::quote::ticker::kImageBulletin);

  std::string native;
  ASSERT_TRUE(kr::ResolvePath(CScollNewsCtrl::BulletinFile(), &native));
  std::ifstream f(native, std::ios::binary);
  std::ostringstream all;
  all << f.rdbuf();
  const std::string bytes = all.str();
  ASSERT_EQ(bytes.size(), 20 * sizeof(FavoritesSearchIndex));
  FavoritesSearchIndex first;
  std::memcpy(&first, bytes.data(), sizeof first);
  EXPECT_EQ(std::string(first.m_index.m_szTitle), qsim::BulletinTitle(25));
  CaptureLine("news_status_line_bulletins.png");
}

}  // namespace

namespace {

TEST_F(NewsOnSimulator, TheSelfBlocksStocksScrollWithTheirPushedQuotes) {
  CScollNewsCtrl* ticker = Ticker();
  ASSERT_NE(ticker, nullptr);
  ASSERT_NE(CScollNewsCtrl::MainFrameWindow(), nullptr) << "the ticker knows the main frame";
  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 2; })) << sim.Dump();
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(0x1100);
  CStockInfoArray stocks;
  for (int i = 1; i <= 2; ++i) stocks.Add(market->GetAt(i));
  ASSERT_TRUE(GetZetPublicData()->OperatorBlock("自选板块", &stocks, 1));
  // What the block manager hands the ticker once the user chose the block.
  // Only the block: the news and bulletin pushes of the ticks below would reload the items.
  kr::quote::ticker::Settings().mode = kr::quote::ticker::kSingleLine | kr::quote::ticker::kShowBlock;
  const CString name = "自选板块";
  ticker->SendMessage(JW_USER_COMPILEDATA, 2, (LPARAM)&name);
  CScollNewsCtrl::FlushRequests();
  std::vector<kr::quote::ticker::TickerItem*> shown;
  for (auto* i : ticker->m_items)
    if (i->IsStock()) shown.push_back(i);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0]->text, stocks[0]->GetName());
  EXPECT_STREQ((LPCSTR)shown[0]->fields[10049], " -") << "no quote yet";
  const CRect before = shown[1]->rect;
  sim.server().PostTicks(60);
  ASSERT_TRUE(PumpUntil([&] { return shown[1]->fields[10049] != " -"; })) << sim.Dump();
  const CString price = shown[1]->fields[10049];
  // The simulator's price of the stock, in its price unit and decimals, signed against its
  // previous close.
  EXPECT_TRUE(price[0] == '+' || price[0] == '-' || price[0] == ' ') << (LPCSTR)price;
  EXPECT_NE(price.Find('.'), -1) << (LPCSTR)price;
  ASSERT_EQ(ticker->m_items.size(), 2u);
  EXPECT_EQ(ticker->m_items[1], shown[1]) << "the items were not made anew";
  EXPECT_EQ(shown[1]->rect, before) << "the item is redrawn in place";
  CaptureLine("news_status_line_block.png");
}

}  // namespace

namespace {

namespace ti = kr::ui::testinput;
using kr::quote::ticker::Settings;

// The centre of a window on the screen, where a trader clicks it.
POINT CentreOf(HWND h) {
  RECT r;
  ::GetClientRect(h, &r);
  return ti::ClientPoint(h, r.right / 2, r.bottom / 2);
}

// A press on the trackbar's thumb dragged to x (of the trackbar's client area) and let go.
void DragThumb(CSliderCtrl& bar, int x) {
  CRect thumb;
  bar.GetThumbRect(&thumb);
  ti::ButtonDown(ti::ClientPoint(bar.m_hWnd, thumb.CenterPoint().x, thumb.CenterPoint().y));
  kr::test::PumpPending();
  ti::MoveTo(ti::ClientPoint(bar.m_hWnd, x, thumb.CenterPoint().y));
  kr::test::PumpPending();
  ti::ButtonUp(ti::ClientPoint(bar.m_hWnd, x, thumb.CenterPoint().y));
  kr::test::PumpPending();
}

// A point of the strip in the gap after the first item, where only the scroll background
// shows.
COLORREF GapColour(CScollNewsCtrl* t) {
  const CRect& r = t->m_items.front()->rect;
  return t->m_stripDC.GetPixel(r.right - Settings().gap / 2 - t->m_rcClient.left, t->m_rcClient.Height() / 2);
}

TEST_F(NewsOnSimulator, TheSettingsSheetOfTheStatusLinesTickerChangesItAndIsKept) {
  CScollNewsCtrl* ticker = Ticker();
  ASSERT_NE(ticker, nullptr);
  LogIn();
  // The start-up's workers are done first: their pauses would move the manual clock below.
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0 && kr::quote::DataInitSettled(); })) << sim.Dump();
  sim.server().PostTicks(1);
  ASSERT_TRUE(PumpUntil([&] { return !ticker->m_items.empty(); })) << sim.Dump();
  // What the settings were, put back at the end: every ticker of the process shares them.
  const kr::quote::ticker::TickerSettings saved = Settings();
  kr::ManualClock clock(::GetTickCount(), CTime::GetCurrentTime().GetTime() * 1000000LL);
  kr::SetProcessClock(&clock);
  ticker->RecalcLayout();
  ticker->RestartTimer(1);
  const int heightBefore = ticker->m_items.front()->rect.Height();
  ASSERT_EQ(GapColour(ticker), (COLORREF)saved.scrollBack);
  const COLORREF navy = RGB(0, 0, 128);

  kr::UiScript script;
  script.PopupMenuPath({"高级设置"});
  int chosenPeriod = -1;
  bool driven = false;
  script.Dialog([&](HWND sheetWnd) {
    auto* sheet = dynamic_cast<CScollSetSheet*>(CWnd::FromHandlePermanent(sheetWnd));
    ASSERT_NE(sheet, nullptr) << "高级设置 opens the ticker's own sheet";
    CSetProperty& page = sheet->m_page;
    ASSERT_TRUE(::IsWindow(page.m_hWnd));
    EXPECT_TRUE(page.IsWindowEnabled()) << "the sheet enables the page its template writes disabled";
    // It opens on what the ticker uses.
    EXPECT_EQ(page.m_speed.GetPos(), 101 - saved.period);
    CString caption;
    page.GetDlgItemText(CSetProperty::kFont, caption);
    EXPECT_EQ(caption, CSetProperty::FontCaption());
    EXPECT_TRUE(page.IsDlgButtonChecked(CSetProperty::kSingle));

    // The slow end stops every ticker; the fast end runs them every millisecond; a point
    // between sets the period from it.
    CRect bar;
    page.m_speed.GetClientRect(&bar);
    DragThumb(page.m_speed, -20);
    EXPECT_EQ(Settings().period, 0);
    EXPECT_EQ(ticker->m_nTimer, 0u) << "stopped";
    DragThumb(page.m_speed, bar.right + 20);
    EXPECT_EQ(Settings().period, 1);
    EXPECT_NE(ticker->m_nTimer, 0u);
    DragThumb(page.m_speed, bar.Width() * 3 / 5);
    const int position = page.m_speed.GetPos();
    EXPECT_GT(position, 0);
    EXPECT_LT(position, 100);
    chosenPeriod = Settings().period;
    EXPECT_EQ(chosenPeriod, 101 - position);
    EXPECT_NE(ticker->m_nTimer, 0u);

    // The scroll background from its swatch and the colour dialog.
    ti::Click(CentreOf(page.GetDlgItem(CSetProperty::kScrollSwatch)->m_hWnd));
    kr::test::PumpPending();
    EXPECT_EQ((COLORREF)Settings().scrollBack, navy);
    EXPECT_EQ(GapColour(ticker), (COLORREF)saved.scrollBack) << "the strip keeps its colours until it is laid out";

    // The font from its button and the font dialog.
    ti::Click(CentreOf(page.GetDlgItem(CSetProperty::kFont)->m_hWnd));
    kr::test::PumpPending();
    page.GetDlgItemText(CSetProperty::kFont, caption);
    EXPECT_EQ(caption, "黑体,16");

    // A second click opens an item from now on.
    ti::Click(CentreOf(page.GetDlgItem(CSetProperty::kDouble)->m_hWnd));
    kr::test::PumpPending();
    EXPECT_EQ(Settings().singleClick, 0);
    clientsim::CaptureAsIs(sheetWnd, "ticker_settings_sheet.png");
    driven = true;
    ::PostMessageA(sheetWnd, WM_COMMAND, IDOK, 0);
  });
  script.Dialog([](HWND colour) {
    ::SetDlgItemTextA(colour, COLOR_RED, "0");
    ::SetDlgItemTextA(colour, COLOR_GREEN, "0");
    ::SetDlgItemTextA(colour, COLOR_BLUE, "128");
    ::SendMessageA(::GetDlgItem(colour, IDOK), BM_CLICK, 0, 0);
  });
  script.Dialog([](HWND font) {
    ::SetDlgItemTextA(font, cmb1, "黑体");
    ::SetDlgItemTextA(font, cmb3, "12");
    ::SendMessageA(::GetDlgItem(font, IDOK), BM_CLICK, 0, 0);
  });
  // The trader's right click on the ticker in the status line.
  ti::Click(ti::ClientPoint(ticker->m_hWnd, 20, ticker->m_rcClient.Height() / 2), ti::Button::Right);
  kr::test::PumpPending();
  ASSERT_TRUE(driven) << "the sheet was shown";
  EXPECT_EQ(script.Pending(), 0u);

  // After OK the ticker lays itself out in the new colours and font, and scrolls at the
  // chosen speed.
  EXPECT_EQ(GapColour(ticker), navy);
  LOGFONT font{};
  ASSERT_NE(CScollNewsCtrl::ItemFont(), nullptr);
  CScollNewsCtrl::ItemFont()->GetLogFont(&font);
  EXPECT_STREQ(font.lfFaceName, "黑体");
  EXPECT_GT(ticker->m_items.front()->rect.Height(), heightBefore) << "measured in the larger font";
  ti::MoveTo(POINT{0, 0});  // off the line, which pauses under the pointer
  kr::test::PumpPending();
  const int start = ticker->m_nOffset;
  ASSERT_LT(start + 6, ticker->m_nExtent);
  for (int i = 0; i < 2; ++i) {
    clock.Advance(chosenPeriod);
    kr::test::PumpPending();
  }
  EXPECT_EQ(ticker->m_nOffset, start + 2 * Settings().step);
  CaptureLine("news_status_line_settings.png");

  // The profile holds them, and the next start reads them back.
  BYTE* bytes = nullptr;
  UINT length = 0;
  ASSERT_TRUE(app.GetProfileBinary("ZetDynNews", "ZetDynNews", &bytes, &length));
  kr::quote::ticker::TickerSettings stored;
  const bool decoded = kr::quote::ticker::Decode(bytes, length, stored);
  delete[] bytes;
  ASSERT_TRUE(decoded);
  Settings() = kr::quote::ticker::TickerSettings();
  kr::quote::ticker::LoadSettings();
  for (const kr::quote::ticker::TickerSettings* s : {&stored, &Settings()}) {
    EXPECT_EQ((COLORREF)s->scrollBack, navy);
    EXPECT_EQ(s->period, chosenPeriod);
    EXPECT_EQ(s->singleClick, 0);
    EXPECT_STREQ(s->font.lfFaceName, "黑体");
    EXPECT_EQ(s->font.lfHeight, -16);
  }

  Settings() = saved;
  CScollNewsCtrl::ReplaceItemFont(saved.font);
  kr::quote::ticker::SaveSettings();
}

}  // namespace
