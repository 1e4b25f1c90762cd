// The watch windows of the real client on the local quote simulator: the server condition
// selection opened by its router command lists, for the simulator's conditions of the
// "condition.ini" quote-sim-site writes, the stocks the simulator's own evaluation gives,
// in its order, with their prices, which follow the simulator's pushes; another category asks
// again. The A/H comparison of
// command 28785 shows, for the simulator's pairs, both latest prices and their difference
// after its 800 ms timer. The broker window of command 29984 lists, for a seat and for
// "All", where the simulator's broker queues hold the seats; the linked analysis of 29802
// the names of the pairs' shares, their quoted prices, the A/H ratio, the capital of the
// simulator's finance records and the 5 to 60 day rises its day bars give. Captured and
// looked at.
#include <gtest/gtest.h>

#include <CommDataManager.h>
#include <KqConfigBase.h>
#include <KqFilePath.h>
#include <kr/paths.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <fstream>
#include <string>
#include <vector>

#include "client_sim_fixture.h"
#include "dialogs/watch/DlgUniteAnalysis.h"
#include "dialogs/watch/PmoDlgSrvCondition.h"
#include "frame/services/ShellObjects.h"
#include "settings/DataInitThread.h"
#include "market/Conditions.h"
#include "market/HkListing.h"
#include "HkFiles.h"

namespace {

using kr::test::PumpUntil;

using Quiet = clientsim::QuietWindow;

class WatchOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  explicit WatchOnSimulator(const qsim::Settings& settings = qsim::testing::TestSettings())
      : ClientFixture("WatchOnSimulator", clientsim::kShownPage, settings), mirror(settings, qsim::testing::kTestDay) {}
  void SetUp() override {
    std::string native;
    kr::ResolvePath(CKqFilePath::GetPath(4) + "condition.ini", &native);
    std::ofstream(native, std::ios::binary) << qsim::ConditionFile();
    kr::ResolvePath(CKqFilePath::GetPath(4) + "HACompare.txt", &native);
    std::ofstream pairs(native, std::ios::binary);
    for (const qsim::hk::AhPair& p : qsim::hk::kAhPairs) pairs << p.a << "," << p.h << "\r\n";
    kr::ResolvePath(CKqFilePath::GetPath(4) + "UniteAnalyseStock.ini", &native);
    std::ofstream groups(native, std::ios::binary);
    int n = 0;
    for (const qsim::hk::AhPair& p : qsim::hk::kAhPairs)
      groups << "[" << n++ << "]\r\nA-Type=4353\r\nA-Code=" << p.a << "\r\nH-Type=8449\r\nH-Code=" << p.h << "\r\n";
    ClientFixture::SetUp();
  }
  void TearDown() override {
    CWnd*& slot = kr::quote::GetShellObjects().pServerCondition;
    if (slot && ::IsWindow(slot->GetSafeHwnd())) slot->DestroyWindow();
    if (CWnd* ah = AhWindow()) ah->DestroyWindow();
    CWnd*& unite = kr::quote::GetShellObjects().pUniteAnalysisDlg;
    if (unite) {
      unite->DestroyWindow();
      delete unite;
      unite = nullptr;
    }
    ClientFixture::TearDown();
  }
  static std::vector<std::string> Rows(HWND list, int column) {
    std::vector<std::string> out;
    const int n = (int)::SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
    for (int r = 0; r < n; ++r) {
      char buf[64] = {};
      LVITEMA item{};
      item.iSubItem = column;
      item.pszText = buf;
      item.cchTextMax = sizeof buf;
      ::SendMessageA(list, LVM_GETITEMTEXTA, r, (LPARAM)&item);
      out.push_back(buf);
    }
    return out;
  }
  // The comparison window by its caption; its list is control 1205.
  static CWnd* AhWindow() {
    HWND h = ::FindWindowA(nullptr, "A股H股比价");
    return h ? CWnd::FromHandlePermanent(h) : nullptr;
  }
  // The simulator's Hong Kong server as the client's current one, connected and logged in.
  void ConnectHongKong() {
    const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
    CKqConfigBase cfg;
    DqtCommonalityInfo info{};
    cfg.GetCommonalityInfo(info, file);
    const int kind = 5;
    const char* name = "港股-本地模拟行情";
    DqtConnectParam p{};
    std::strcpy(p.m_szServerName, name);
    std::strcpy(p.m_szServerAddr, "127.0.0.1");
    std::strcpy(p.m_szUserName, "demo");
    std::strcpy(p.m_szPassword, "demo");
    p.m_nPort = (WORD)sim.port();
    cfg.WriteDqtConnectParam(name, p, file);
    std::strcpy(info.m_szCurServer[kind - 1], name);
    cfg.WriteCommonalityInfo(info, file);
    g_DqtCommonalityInfo = DqtCommonalityInfo{};
    cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
    AutoConnectServer(GetCommDataManager(), kind, 1, 0, NULL, 0);
    EXPECT_TRUE(PumpUntil([kind] {
      CommThreadData* thread = nullptr;
      CCommunicationDllConnect* c = GetCommDataManager()->GetConnectedByID((short)kind, &thread);
      return c != nullptr && c->IsConnect() && thread != nullptr && thread->IsLoginID((short)kind);
    })) << sim.Dump();
  }
  std::vector<std::string> Expected(const char* name) {
    std::vector<size_t> members;
    qsim::ConditionMembers(mirror, name, members);
    std::vector<std::string> codes;
    for (size_t i : members) codes.push_back(mirror.Instruments()[i].code);
    return codes;
  }

  qsim::Market mirror;
};

// With the simulator's Hong Kong market, which its own server kind serves.
qsim::Settings WithOtherMarkets() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.otherMarkets = true;
  return s;
}
class AhOnSimulator : public WatchOnSimulator {
 protected:
  AhOnSimulator() : WatchOnSimulator(WithOtherMarkets()) {}
};

TEST_F(WatchOnSimulator, ConditionRowsAreTheSimulatorsEvaluationWithTheirPrices) {
  LogIn();
  // The start-up ends with a refresh of the pages that clears every push first: a window
  // opened before it would lose the pushes it asked for.
  ASSERT_TRUE(PumpUntil([] {
    return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200) && kr::quote::DataInitSettled();
  })) << sim.Dump();
  kr::test::PumpPending();
  sim.server().PostTicks(1800);
  mirror.Tick(1800);

  // The first tab's first condition is asked for at once: its rows are the simulator's.
  frame->SendMessage(WM_COMMAND, 27204, 0);
  auto* dlg = dynamic_cast<PmoDlgSrvCondition*>(kr::quote::GetShellObjects().pServerCondition);
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsWindowVisible());
  EXPECT_EQ(dlg->m_tabs.GetItemCount(), 2) << "no tab for 说明";
  HWND results = ::GetDlgItem(dlg->m_hWnd, PmoDlgSrvCondition::kResults);
  const std::vector<std::string> rising = Expected("今日涨幅大于3%");
  ASSERT_TRUE(PumpUntil([&] { return sim.Count("block request") == 0 && Rows(results, 0) == rising; })) << sim.Dump();

  // The other category: its first condition, the stocks above their open, with their prices.
  dlg->m_tabs.SetCurSel(1);
  NMHDR change{dlg->m_tabs.m_hWnd, PmoDlgSrvCondition::kTabs, TCN_SELCHANGE};
  dlg->SendMessage(WM_NOTIFY, PmoDlgSrvCondition::kTabs, (LPARAM)&change);
  const std::vector<std::string> higher = Expected("现价高于开盘价");
  ASSERT_FALSE(higher.empty()) << "half an hour of trading leaves some stock above its open";
  ASSERT_TRUE(PumpUntil([&] { return Rows(results, 0) == higher; })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& p : Rows(results, 2))
      if (p.empty()) return false;
    return true;
  })) << sim.Dump();
  // The rows' last and open prices as the mirror has them, in the decimals the code table
  // gives the stock's kind.
  auto expectedTexts = [&](int column) {
    std::vector<std::string> texts;
    for (const std::string& c : higher) {
      int at = mirror.Find(0x1101, c);
      if (at < 0) at = mirror.Find(0x1201, c);
      if (at < 0) return std::vector<std::string>{};
      const qsim::Instrument& in = mirror.Instruments()[(size_t)at];
      CodeInfo code{};
      code.m_marketType = (short)in.type;
      std::memcpy(code.m_code, in.code.data(), std::min<size_t>(6, in.code.size()));
      char text[32];
      std::snprintf(text, sizeof text, "%.*f", CStockManager::GetStockPriceDecimal(&code),
                    (column == 2 ? in.quote.last : in.quote.open) / 1000.0);
      texts.push_back(text);
    }
    return texts;
  };
  // The texts carry their sign against the previous close first.
  auto shown = [&](int column) {
    std::vector<std::string> texts = Rows(results, column);
    for (std::string& t : texts) t = t.empty() ? t : t.substr(1);
    return texts;
  };
  for (const std::string& r : Rows(results, 4)) EXPECT_EQ(r.find("--"), std::string::npos) << r;
  EXPECT_EQ(shown(2), expectedTexts(2));
  EXPECT_EQ(shown(3), expectedTexts(3));
  clientsim::CaptureRedrawn(dlg, "server_condition_on_simulator.png");

  // Two more minutes of trading: the simulator pushes the rows it was asked to, and the
  // prices and rises follow.
  const std::vector<std::string> before = shown(2), risesBefore = Rows(results, 4);
  // The registration goes out beside the quote request and may reach the server after its
  // answer came back: the clock moves only once the server holds every row's code.
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& c : higher)
      if (!sim.server().IsRegistered(c)) return false;
    return true;
  })) << sim.Dump();
  sim.server().PostTicks(120);
  mirror.Tick(120);
  const std::vector<std::string> after = expectedTexts(2);
  ASSERT_NE(after, before) << "two minutes move some price";
  EXPECT_TRUE(PumpUntil([&] { return shown(2) == after; })) << sim.Dump();
  EXPECT_EQ(shown(3), expectedTexts(3));
  EXPECT_NE(Rows(results, 4), risesBefore);
  clientsim::CaptureRedrawn(dlg, "server_condition_after_pushes.png");
}

TEST_F(AhOnSimulator, RowsAfterTheTimerAreTheSimulatorsPrices) {
  LogIn();
  ConnectHongKong();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x2100); })) << sim.Dump();
  kr::test::PumpPending();
  sim.server().PostTicks(900);
  mirror.Tick(900);

  frame->SendMessage(WM_COMMAND, 28785, 0);
  CWnd* dlg = AhWindow();
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsWindowVisible());
  frame->SendMessage(WM_COMMAND, 28785, 0);
  EXPECT_EQ(AhWindow(), dlg) << "one window";
  HWND list = ::GetDlgItem(dlg->m_hWnd, 1205);
  ASSERT_EQ(Rows(list, 0).size(), std::size(qsim::hk::kAhPairs));
  const DWORD opened = ::GetTickCount();
  ASSERT_TRUE(PumpUntil([&] {
    for (const std::string& d : Rows(list, 6))
      if (d.empty()) return false;
    return true;
  })) << sim.Dump();
  EXPECT_GE(::GetTickCount() - opened, 700u) << "not before the timer";
  const std::vector<std::string> hs = Rows(list, 3), as = Rows(list, 4), diffs = Rows(list, 5), pct = Rows(list, 6);
  for (size_t r = 0; r < std::size(qsim::hk::kAhPairs); ++r) {
    const int a = mirror.Find(0x1101, qsim::hk::kAhPairs[r].a), h = mirror.Find(0x2101, qsim::hk::kAhPairs[r].h);
    ASSERT_GE(a, 0);
    ASSERT_GE(h, 0);
    const double aPrice = mirror.Instruments()[(size_t)a].quote.last / 1000.0;
    const double hPrice = mirror.Instruments()[(size_t)h].quote.last / 1000.0;
    // The texts carry their sign against the previous close.
    auto figure = [](const std::string& t) { return std::atof(t.c_str() + (t[0] == '+' || t[0] == '-' ? 1 : 0)); };
    EXPECT_NEAR(figure(hs[r]), hPrice, 0.0005) << hs[r];
    EXPECT_NEAR(figure(as[r]), aPrice, 0.0005) << as[r];
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", (float)hPrice - (float)aPrice);
    EXPECT_EQ(diffs[r], text);
    std::snprintf(text, sizeof text, "%.2f", ((float)hPrice - (float)aPrice) / (float)aPrice * 100);
    EXPECT_EQ(pct[r], text);
  }
  clientsim::CaptureRedrawn(dlg, "stock_to_hk_on_simulator.png");
}

TEST_F(AhOnSimulator, LinkedAnalysisShowsThePairsShares) {
  LogIn();
  ConnectHongKong();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x2100); })) << sim.Dump();
  kr::test::PumpPending();
  // The finance records of the initial transfer hold the A shares' capital.
  CodeInfo first{};
  first.m_marketType = 0x1101;
  std::memcpy(first.m_code, qsim::hk::kAhPairs[0].a, 6);
  ASSERT_TRUE(PumpUntil([&] { return CStockManager::GetFinaceData(&first, -1) != nullptr; })) << sim.Dump();
  sim.server().PostTicks(900);
  mirror.Tick(900);
  frame->SendMessage(WM_COMMAND, 29802, 0);
  CWnd* dlg = kr::quote::GetShellObjects().pUniteAnalysisDlg;
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsWindowVisible());
  HWND list = ::GetDlgItem(dlg->m_hWnd, 10158);
  // Names, the prices the simulator quotes, the A/H ratio and the capital figures.
  std::vector<std::string> as, hs, aPrices, hPrices, ratios, aShares, hShares, totals;
  auto text = [](const char* format, auto... values) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, values...);
    return std::string(buf);
  };
  for (const qsim::hk::AhPair& p : qsim::hk::kAhPairs) {
    const int a = mirror.Find(0x1101, p.a), h = mirror.Find(0x2101, p.h);
    ASSERT_GE(a, 0);
    ASSERT_GE(h, 0);
    const qsim::Instrument &ai = mirror.Instruments()[(size_t)a], &hi = mirror.Instruments()[(size_t)h];
    as.push_back(ai.name.substr(0, 16));
    hs.push_back(hi.name.substr(0, 16));
    CodeInfo ac{}, hc{};
    ac.m_marketType = 0x1101, hc.m_marketType = 0x2101;
    std::memcpy(ac.m_code, p.a, 6);
    std::memcpy(hc.m_code, p.h, 5);
    aPrices.push_back(text("%.*f", (int)CStockManager::GetStockPriceDecimal(&ac), ai.quote.last / 1000.0));
    hPrices.push_back(text("%.*f", (int)CStockManager::GetStockPriceDecimal(&hc), hi.quote.last / 1000.0));
    ratios.push_back(text("%.2f", (ai.quote.last / 1000.0) / (hi.quote.last / 1000.0)));
    aShares.push_back(text("%2.2f%%", (double)ai.circulating / (double)ai.capital * 100));
    hShares.push_back(text("%2.2f%%", (double)std::round((ai.capital - ai.circulating) / 2) / (double)ai.capital * 100));
    totals.push_back(text("%f", (double)ai.capital));
  }
  EXPECT_EQ(Rows(list, 0), as) << "A股名称";
  EXPECT_EQ(Rows(list, 6), hs) << "H股名称";
  EXPECT_EQ(Rows(list, 2), aShares) << "A比例";
  EXPECT_EQ(Rows(list, 8), hShares) << "H比例";
  EXPECT_EQ(Rows(list, 11), totals) << "总股本";
  EXPECT_TRUE(PumpUntil([&] { return Rows(list, 1) == aPrices && Rows(list, 7) == hPrices; }))
      << sim.Dump() << " " << Rows(list, 1)[0] << " " << Rows(list, 7)[0];
  EXPECT_EQ(Rows(list, 10), ratios) << "A/H";
  clientsim::CaptureRedrawn(dlg, "unite_analysis_on_simulator.png");

  // The day rises of both shares, appended: the latest price against the close N trading
  // days before today of the simulator's day bars.
  auto* unite = dynamic_cast<CDlgUniteAnalysis*>(dlg);
  ASSERT_NE(unite, nullptr);
  const UINT riseColumns[] = {11230, 11231, 11232, 11233, 11258, 11259, 11260, 11261};
  for (UINT id : riseColumns) unite->OnColumnCommand(id);
  std::vector<std::vector<std::string>> rises(std::size(riseColumns));
  for (size_t c = 0; c < std::size(riseColumns); ++c) {
    static constexpr size_t kDays[] = {5, 10, 20, 60};
    const size_t days = kDays[c % 4];
    for (const qsim::hk::AhPair& p : qsim::hk::kAhPairs) {
      const int i = c < 4 ? mirror.Find(0x1101, p.a) : mirror.Find(0x2101, p.h);
      const qsim::Instrument& in = mirror.Instruments()[(size_t)i];
      ASSERT_GT(in.days.size(), 60u) << "history before today";
      ASSERT_LT(in.days.back().date, mirror.Today());
      rises[c].push_back(text("%.2f%%", ((double)in.quote.last / in.days[in.days.size() - days].close - 1) * 100));
    }
  }
  // The window asks again when it is shown: hidden and shown, its requests take the bars.
  dlg->ShowWindow(SW_HIDE);
  dlg->ShowWindow(SW_SHOW);
  EXPECT_TRUE(PumpUntil([&] {
    for (size_t c = 0; c < rises.size(); ++c)
      if (Rows(list, 12 + (int)c) != rises[c]) return false;
    return true;
  })) << sim.Dump() << " " << Rows(list, 12)[0] << " vs " << rises[0][0] << ", " << Rows(list, 19)[0] << " vs "
      << rises[7][0];
  // Scrolled to the appended columns, past the twelve defaults.
  ::SendMessageA(list, LVM_SCROLL, 12 * 70, 0);
  clientsim::CaptureRedrawn(dlg, "unite_analysis_day_rises_on_simulator.png");
  dlg->SendMessage(WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(dlg->IsWindowVisible());
  frame->SendMessage(WM_COMMAND, 29802, 0);
  EXPECT_EQ(kr::quote::GetShellObjects().pUniteAnalysisDlg, dlg) << "one window, shown again";
  EXPECT_TRUE(dlg->IsWindowVisible());
}

TEST_F(AhOnSimulator, BrokerSeatQueuesAreTheSimulatorsForASeatAndForAll) {
  // The simulator's "broker.ini" as quote-sim-site writes it, read again by the client.
  const std::string folder = (LPCSTR)CKqFilePath::GetPath(4);
  std::remove((folder + "broker.ini").c_str());
  ASSERT_TRUE(WriteHkFiles(folder));
  CStockManager::DelHKBrokerData(1);
  LogIn();
  ConnectHongKong();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x2100); })) << sim.Dump();
  kr::test::PumpPending();
  sim.server().PostTicks(1500);
  mirror.Tick(1500);

  // A seat that stands in 00700's queue, and where the mirror has each of its broker's seats.
  const int at = mirror.Find(0x2101, "00700");
  ASSERT_GE(at, 0);
  ASSERT_FALSE(mirror.Instruments()[(size_t)at].hk.brokers.empty());
  const std::string seat(mirror.Instruments()[(size_t)at].hk.brokers[0].number, 4);
  auto expected = [&](const std::vector<std::string>& seats, int side) {
    std::vector<std::string> codes;
    for (const std::string& one : seats)
      for (const qsim::Instrument& in : mirror.Instruments()) {
        if (!qsim::IsHkType(in.type)) continue;
        for (const qsim::HkBrokerSlot& b : in.hk.brokers)
          if (b.side == side && std::string(b.number, 4) == one) {
            codes.push_back(in.code);
            break;
          }
      }
    return codes;
  };

  frame->SendMessage(WM_COMMAND, 29984, 0);
  CWnd* dlg = kr::quote::GetShellObjects().pBrokerList;
  ASSERT_NE(dlg, nullptr);
  EXPECT_TRUE(dlg->IsWindowVisible());
  dlg->SetDlgItemText(10036, seat.c_str());
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(10070, BN_CLICKED), (LPARAM)::GetDlgItem(dlg->m_hWnd, 10070));
  HWND buy = ::GetDlgItem(dlg->m_hWnd, 10158), sell = ::GetDlgItem(dlg->m_hWnd, 16134);
  const std::vector<std::string> buys = expected({seat}, 1), sells = expected({seat}, 0);
  ASSERT_TRUE(PumpUntil([&] { return Rows(buy, 0) == buys && Rows(sell, 0) == sells; }))
      << sim.Dump() << " buy " << Rows(buy, 0).size() << "/" << buys.size();
  for (const std::string& name : Rows(buys.empty() ? sell : buy, 1)) EXPECT_FALSE(name.empty()) << "named";

  // "All": every seat of the broker (the seat list after "All") at once.
  HWND seats = ::GetDlgItem(dlg->m_hWnd, 10317);
  std::vector<std::string> all;
  const int listed = (int)::SendMessageA(seats, LB_GETCOUNT, 0, 0);
  for (int i = 1; i < listed; ++i) {
    char text[16] = {};
    ::SendMessageA(seats, LB_GETTEXT, i, (LPARAM)text);
    all.push_back(text);
  }
  ASSERT_NE(std::find(all.begin(), all.end(), seat), all.end()) << "the seat among its broker's";
  ::SendMessageA(seats, LB_SETCURSEL, 0, 0);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(10317, LBN_SELCHANGE), (LPARAM)seats);
  const std::vector<std::string> allBuys = expected(all, 1), allSells = expected(all, 0);
  ASSERT_TRUE(PumpUntil([&] { return Rows(buy, 0) == allBuys && Rows(sell, 0) == allSells; })) << sim.Dump();
  EXPECT_GE(allBuys.size() + allSells.size(), buys.size() + sells.size());
  clientsim::CaptureRedrawn(dlg, "broker_list_on_simulator.png");
  dlg->SendMessage(WM_CLOSE);
  EXPECT_EQ(kr::quote::GetShellObjects().pBrokerList, nullptr);
  std::remove((folder + "broker.ini").c_str());
  std::remove((folder + "hkstatic.dat").c_str());
  CStockManager::DelHKBrokerData(1);
}

}  // namespace
