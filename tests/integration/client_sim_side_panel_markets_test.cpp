// The panel beside a chart for futures, gold and foreign exchange on the live road: the real
// client frame on the local quote simulator with its other markets, a K-line cut page split
// in two panes whose second pane makes the panel manager. Per market the form's cells are
// the simulator's record; a pushed order book moves a futures level; the futures totals and
// value tabs show theirs. The pictures are kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <evalcore/expression.h>

#include "CommDataManager.h"
#include "CutRBottom.h"
#include "CutRMainManager.h"
#include "DrawRFuturesForm.h"
#include "DrawRGoldForm.h"
#include "KqBourseInfo.h"
#include "KqConfigBase.h"
#include "KqFilePath.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "frame/KqChildFrame.h"
#include "frame/MainFrame.h"
#include "kr/test/pump.h"
#include "pages/cutpage/ViewCutPage.h"
#include "client_sim_fixture.h"
#include "sim_client.h"

namespace {

using kr::test::PumpUntil;

// The answers the notification list sees, by type: quotes, order books, values and pushes.
class MarketWatcher : public clientsim::NotifyWindow {
 public:
  struct Seen {
    DataHead head;
    std::string bytes;
  };
  std::vector<Seen> quotes, books, values, bookPushes;
  std::map<uint16_t, int> types;  // every answer type seen, for failure messages

 protected:
  void OnAnswer(const CNI_ReceiveData& rec) override {
    if (rec.m_nEvent != kCommData || !rec.m_pData || rec.m_nReceived < sizeof(DataHead)) return;
    Seen s;
    std::memcpy(&s.head, rec.m_pData, sizeof s.head);
    s.bytes.assign(reinterpret_cast<const char*>(rec.m_pData), rec.m_nReceived);
    ++types[s.head.m_type];
    switch (s.head.m_type) {
      case 0x0201: quotes.push_back(s); break;
      case 0x0209: books.push_back(s); break;
      case 0x060A: values.push_back(s); break;
      case 0x0A0A: bookPushes.push_back(s); break;
      default: break;
    }
  }
};

int32_t ReadI32(const std::string& b, size_t at) {
  int32_t v = 0;
  if (b.size() >= at + 4) std::memcpy(&v, b.data() + at, 4);
  return v;
}

int BodySize(uint16_t type) {
  switch (type & 0xF000) {
    case 0x4000:
    case 0x5000: return 96;
    case 0x8000: return 24;
    default: return (type & 0x0F00) && (type & 0xF) == 0 ? 80 : 112;
  }
}

// The offset of an instrument's record in a quote answer; 0 when it is not in it.
size_t RecordIn(const std::string& answer, const CodeInfo& code) {
  const int n = ReadI32(answer, 16);
  size_t at = 20;
  for (int i = 0; i < n && at + 32 <= answer.size(); ++i) {
    CodeInfo c;
    std::memcpy(&c, answer.data() + at, 8);
    if (std::memcmp(&c, &code, 8) == 0) return at + 32;
    at += 32 + (size_t)BodySize((uint16_t)c.m_marketType);
  }
  return 0;
}

// The levels of an instrument in a 0x0209 answer or 0x0A0A push; 0 when it is not in it.
size_t LevelsIn(const std::string& answer, const CodeInfo& code) {
  const int n = ReadI32(answer, 16);
  for (int i = 0; i < n && 20 + 88 * (size_t)(i + 1) <= answer.size(); ++i)
    if (std::memcmp(answer.data() + 20 + 88 * i, &code, 8) == 0) return 20 + 88 * (size_t)i + 8;
  return 0;
}

CString PriceText(int32_t price) {
  CString t;
  t.Format("%.2f", price / 1000.0);
  return t;
}

CString CellOf(CDrawRTable* t, int index) {
  CString s;
  t->GetCellText(CPoint(0, index), s);
  return s;
}

// The cell shows the text after its colour character.
bool Shows(CDrawRTable* t, int index, const CString& text) { return CellOf(t, index).Mid(1) == text; }

qsim::Settings WithOtherMarkets() {
  qsim::Settings s = qsim::testing::TestSettings();
  s.otherMarkets = true;
  return s;
}

class SidePanelMarkets : public clientsim::ClientFixture<MarketWatcher> {
 protected:
  SidePanelMarkets()
      : ClientFixture("SidePanelMarkets",
                      {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                       .mainRect = CRect(0, 0, 1000, 760),
                       .frameRect = CRect(0, 0, 960, 680),
                       .maximiseFrame = true},
                      WithOtherMarkets()) {}

  // Futures, currency and foreign-market requests go to their own server kinds: each gets
  // a site of the simulator and a connection, as a user's settings would give them.
  void ConnectOtherKinds() {
    const CString file = CKqFilePath::GetPath(4) + "Communication.ini";
    CKqConfigBase cfg;
    DqtCommonalityInfo info{};
    cfg.GetCommonalityInfo(info, file);
    const struct {
      int kind;
      const char* name;
    } kinds[] = {{COMM_SRV_FUTURES, "期货-本地模拟行情"}, {4, "外汇-本地模拟行情"}, {6, "外盘-本地模拟行情"}};
    for (const auto& k : kinds) {
      DqtConnectParam p{};
      std::strcpy(p.m_szServerName, k.name);
      std::strcpy(p.m_szServerAddr, "127.0.0.1");
      std::strcpy(p.m_szUserName, "demo");
      std::strcpy(p.m_szPassword, "demo");
      p.m_nPort = (WORD)sim.port();
      cfg.WriteDqtConnectParam(k.name, p, file);
      std::strcpy(info.m_szCurServer[k.kind - 1], k.name);
    }
    cfg.WriteCommonalityInfo(info, file);
    g_DqtCommonalityInfo = DqtCommonalityInfo{};
    cfg.GetCommonalityInfo(g_DqtCommonalityInfo, file);
    for (const auto& k : kinds) AutoConnectServer(GetCommDataManager(), k.kind, 1, 0, NULL, 0);
    for (const auto& k : kinds) {
      const int kind = k.kind;
      EXPECT_TRUE(PumpUntil([kind] {
        CommThreadData* thread = nullptr;
        CCommunicationDllConnect* c = GetCommDataManager()->GetConnectedByID((short)kind, &thread);
        return c != nullptr && c->IsConnect() && thread != nullptr && thread->IsLoginID((short)kind);
      })) << "kind " << kind << " connected and logged in" << sim.Dump();
    }
  }

  void Open(const char* code, short type) {
    LogIn();
    ConnectOtherKinds();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x4500) && clientsim::CodeTableIn((short)0x8100); }))
        << sim.Dump();
    stock = CStockManager::GetStockUserInfo(code, type, 1, 1);
    ASSERT_NE(stock, nullptr) << code;
    clientsim::LoadChartSettings();
    sim.server().PostTicks(900);
    page = NewPageView();
    ASSERT_NE(page, nullptr);
    page->ShowKLinePage(stock);
    ASSERT_EQ(page->RecalcSplitLayout(CKqView::CutVer), 1);
    CViewCutPage* right = page->GetSecondPane();
    ASSERT_NE(right, nullptr);
    manager = dynamic_cast<CCutRMainManager*>(right->GetAtTimeObj());
    ASSERT_NE(manager, nullptr);
    frame->GetViewList().AddTail(static_cast<CView*>(right));
    if (CViewCutPage* left = page->GetFirstPane()) {
      frame->GetViewList().AddTail(static_cast<CView*>(left));
      left->RequestData();
    }
    kr::test::PumpPending();
    manager->ChangeTabType(40001);
    area = manager->GetRightChart();
    ASSERT_NE(area, nullptr);
  }
  // Switches the panel to another instrument and asks for what it shows.
  const StockUserInfo* Switch(const char* code, short type) {
    const StockUserInfo* s = CStockManager::GetStockUserInfo(code, type, 1, 1);
    if (s == nullptr) return nullptr;
    manager->SetStockInfo(s);
    area->RequestDataCur();
    return s;
  }
  // Waits until a quote answer of the table's key arrived and the cell shows the price at
  // that offset of the instrument's record in the newest one.
  bool QuoteShown(CDrawRTable* table, int cell, const StockUserInfo* s, size_t offset, CString* expected) {
    return PumpUntil([&] {
      for (size_t i = watcher.quotes.size(); i-- > 0;) {
        const auto& q = watcher.quotes[i];
        const size_t at = RecordIn(q.bytes, s->m_stockCode);
        if (at == 0) continue;
        *expected = PriceText(ReadI32(q.bytes, at + offset));
        return Shows(table, cell, *expected);
      }
      return false;
    });
  }

  void TearDown() override {
    // The other kinds' connections go with this test's simulator.
    if (CCommDataManager* m = GetCommDataManager()) {
      m->SetForceAllAuto(0, -1, 1);
      m->DisConnect(-1, nullptr);
    }
    ClientFixture::TearDown();
  }

  // What the quote answers held, for a failure message.
  std::string QuotesSeen() const {
    std::string out = " types";
    for (const auto& [t, n] : watcher.types) out += " " + std::to_string(t) + "x" + std::to_string(n);
    out += " quotes " + std::to_string(watcher.quotes.size()) + ":";
    for (size_t i = watcher.quotes.size() > 6 ? watcher.quotes.size() - 6 : 0; i < watcher.quotes.size(); ++i) {
      const std::string& b = watcher.quotes[i].bytes;
      char line[96];
      CodeInfo c{};
      if (b.size() >= 28) std::memcpy(&c, b.data() + 20, 8);
      std::snprintf(line, sizeof line, " [n=%d len=%zu type=%04x %.6s]", ReadI32(b, 16), b.size(),
                    (unsigned)(uint16_t)c.m_marketType, c.m_code);
      out += line;
    }
    return out;
  }

  CViewCutPage* page = nullptr;
  CCutRMainManager* manager = nullptr;
  CCutRBottom* area = nullptr;
  const StockUserInfo* stock = nullptr;
};

TEST_F(SidePanelMarkets, AFuturesContractShowsItsLevelsAPushMovesThemAndItsTotalsAndValues) {
  ASSERT_NO_FATAL_FAILURE(Open("IF2601", 0x4501));
  auto* form = dynamic_cast<CDrawRFuturesForm*>(area->GetCurForm());
  ASSERT_NE(form, nullptr) << "a futures contract gets the futures form";
  EXPECT_EQ(form->GetLevels(), 5);
  EXPECT_EQ(form->GetRowCount(), 21);
  area->RequestDataCur();

  CString expected;
  EXPECT_TRUE(QuoteShown(form, 1, stock, 12, &expected)) << "最新价 " << (LPCSTR)CellOf(form, 1) << " against "
                                                         << (LPCSTR)expected << QuotesSeen() << sim.Dump();
  EXPECT_TRUE(QuoteShown(form, 4, stock, 40, &expected)) << "昨结算 " << (LPCSTR)CellOf(form, 4);

  // The order book fills every level: ask 5 on the first level row, bid 5 on the last.
  size_t bookAt = 0;
  ASSERT_TRUE(PumpUntil([&] {
    for (const auto& b : watcher.books)
      if ((bookAt = LevelsIn(b.bytes, stock->m_stockCode)) != 0) return true;
    return false;
  })) << sim.Dump();
  ASSERT_TRUE(PumpUntil([&] {
    const std::string& b = watcher.books.back().bytes;
    return Shows(form, 11, PriceText(ReadI32(b, bookAt + 72))) && Shows(form, 20, PriceText(ReadI32(b, bookAt + 32)));
  })) << (LPCSTR)CellOf(form, 11) << " / " << (LPCSTR)CellOf(form, 20);
  EXPECT_NE(CellOf(form, form->GetRowCount() + 6), CString()) << "委比 comes with the book";
  Capture("side_panel_futures.png");

  // A pushed order book moves a level row; the panel's registration goes out again when a
  // batch that carried it was replaced before it left.
  bool moved = false;
  for (int round = 0; round < 40 && !moved; ++round) {
    const size_t seen = watcher.bookPushes.size();
    sim.server().PostTicks(30);
    PumpUntil([&] { return watcher.bookPushes.size() > seen; }, 500);
    if (watcher.bookPushes.size() == seen) {
      if (round % 8 == 7) area->RequestDataCur();
      continue;
    }
    const std::string& p = watcher.bookPushes.back().bytes;
    const size_t at = LevelsIn(p, stock->m_stockCode);
    if (at == 0) continue;
    const CString ask5 = PriceText(ReadI32(p, at + 72)), bid1 = PriceText(ReadI32(p, at));
    moved = PumpUntil([&] { return Shows(form, 11, ask5) && Shows(form, 16, bid1); }, 2000);
  }
  EXPECT_TRUE(moved) << "no pushed book reached the form; pushes " << watcher.bookPushes.size() << sim.Dump();
  Capture("side_panel_futures_push.png");

  // 多空统计表: the open interest of the newest quote.
  manager->ChangeTabType(40028);
  auto* totals = dynamic_cast<CDrawRFuturesTotalTable*>(area->GetTables()[area->GetTables().GetSize() - 1]);
  ASSERT_NE(totals, nullptr);
  area->RequestDataCur();
  ASSERT_TRUE(PumpUntil([&] {
    for (size_t i = watcher.quotes.size(); i-- > 0;) {
      const size_t at = RecordIn(watcher.quotes[i].bytes, stock->m_stockCode);
      if (at == 0) continue;
      CString interest;
      interest.Format("%d", ReadI32(watcher.quotes[i].bytes, at + 20));
      return Shows(totals, 1, interest);
    }
    return false;
  })) << "持仓 " << (LPCSTR)CellOf(totals, 1);
  EXPECT_TRUE(totals->IsShow());
  Capture("side_panel_futures_totals.png");

  // 值: the 10-day average of the 0x060A answer.
  manager->ChangeTabType(40024);
  ASSERT_TRUE(PumpUntil([&] { return !watcher.values.empty(); })) << sim.Dump();
  auto* value = dynamic_cast<CDrawRFuturesValue*>(area->GetTables()[area->GetTables().GetSize() - 1]);
  ASSERT_NE(value, nullptr);
  const std::string& v = watcher.values.back().bytes;
  const CString average = PriceText(ReadI32(v, 52));
  EXPECT_TRUE(PumpUntil([&] { return Shows(value, 0, average); })) << (LPCSTR)CellOf(value, 0) << " against "
                                                                    << (LPCSTR)average;
  Capture("side_panel_futures_value.png");
}

TEST_F(SidePanelMarkets, GoldAndACurrencyPairShowTheirOwnForms) {
  ASSERT_NO_FATAL_FAILURE(Open("AU9999", 0x5201));
  auto* gold = dynamic_cast<CDrawRGoldForm*>(area->GetCurForm());
  ASSERT_NE(gold, nullptr) << "gold gets the gold form";
  area->RequestDataCur();
  CString expected;
  EXPECT_TRUE(QuoteShown(gold, 0, stock, 12, &expected)) << "成交 " << (LPCSTR)CellOf(gold, 0) << " against "
                                                         << (LPCSTR)expected << sim.Dump();
  EXPECT_TRUE(QuoteShown(gold, 7, stock, 40, &expected)) << "昨收 " << (LPCSTR)CellOf(gold, 7);
  Capture("side_panel_gold.png");

  const StockUserInfo* pair = Switch("USDJPY", (short)0x8101);
  ASSERT_NE(pair, nullptr);
  auto* forex = dynamic_cast<CDrawRForeignForm*>(area->GetCurForm());
  ASSERT_NE(forex, nullptr) << "a currency pair gets the foreign-exchange form";
  EXPECT_FALSE(gold->IsShow()) << "the gold form left";
  EXPECT_TRUE(QuoteShown(forex, 0, pair, 12, &expected)) << "现价 " << (LPCSTR)CellOf(forex, 0) << " against "
                                                         << (LPCSTR)expected << sim.Dump();
  EXPECT_TRUE(QuoteShown(forex, 4, pair, 16, &expected)) << "买入 " << (LPCSTR)CellOf(forex, 4);
  EXPECT_TRUE(QuoteShown(forex, 5, pair, 20, &expected)) << "卖出 " << (LPCSTR)CellOf(forex, 5);
  Capture("side_panel_forex.png");
}

}  // namespace
