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
#include "kr/clock.h"
#include "kr/paths.h"
#include "kr/test/pump.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

class Quiet : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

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
  ASSERT_TRUE(PumpUntil([&] { return StockCount(0x1100) > 0; })) << sim.Dump();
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
