// The panel beside a chart for futures, gold and foreign exchange on the live road: the real
// client frame on the local quote simulator with its other markets, a K-line cut page split
// in two panes whose second pane makes the panel manager. Per market the form's cells are
// the simulator's record; a pushed order book moves a futures level; the futures totals and
// value tabs show theirs; a Hong Kong stock's tables show its record, its values, its broker
// queue as answered and as pushed, and its related warrants. The pictures are kept for a look.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <cstdio>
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
#include "DrawRHKTable.h"
#include "HkFiles.h"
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
  std::vector<Seen> quotes, books, values, bookPushes, hkValues, brokers;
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
      case 0x0609: hkValues.push_back(s); break;
      case 0x0A05: brokers.push_back(s); break;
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
    case 0x2000: return 108;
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

// Hong Kong prices come in thousandths and show three decimals.
CString HkPriceText(int32_t price) {
  CString t;
  t.Format("%.3f", price / 1000.0);
  return t;
}

// The buy-side broker numbers of an instrument's item in a 0x0A05 answer or push, in their
// order; empty when the item is not in it.
std::vector<CString> BuyBrokers(const std::string& answer, const CodeInfo& code, bool* found) {
  std::vector<CString> numbers;
  *found = false;
  const int n = ReadI32(answer, 16);
  size_t at = 20;
  for (int i = 0; i < n && at + 20 <= answer.size(); ++i) {
    const int entries = ReadI32(answer, at + 16);
    if (entries < 0 || at + 20 + 8 * (size_t)entries > answer.size()) break;
    if (std::memcmp(answer.data() + at, &code, 8) == 0) {
      *found = true;
      for (int e = 0; e < entries; ++e) {
        const char* entry = answer.data() + at + 20 + 8 * e;
        int16_t side = 0;
        std::memcpy(&side, entry + 4, 2);
        CString number(entry, (int)strnlen(entry, 4));
        number.Trim();
        if (side == 1 && !number.IsEmpty()) numbers.push_back(number);
      }
      return numbers;
    }
    at += 20 + 8 * (size_t)entries;
  }
  return numbers;
}

// The broker numbers a broker table holds, its level headers and free cells left out.
std::vector<CString> NumbersShown(const CDrawRHKTableBase& t) {
  std::vector<CString> numbers;
  for (INT_PTR i = 0; i < t.GetItems().GetSize(); ++i) {
    CString text = t.GetItems()[i].Mid(1);
    text.Trim();
    if (text.IsEmpty() || text.Right(1) == "s") continue;
    numbers.push_back(text);
  }
  return numbers;
}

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

  // Futures, currency, Hong Kong and foreign-market requests go to their own server kinds.
  void ConnectOtherKinds() {
    clientsim::ConnectOtherKinds(sim.port(), [this] { return sim.Dump(); });
  }

  void Open(const char* code, short type) {
    LogIn();
    ConnectOtherKinds();
    ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x4500) && clientsim::CodeTableIn((short)0x8100) && clientsim::CodeTableIn(0x2100);
    }))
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

// The Hong Kong reference files quote-sim-site writes into the settings folder, there for
// one test: the brokers' names and the warrants' related codes come from them.
struct HkFilesInSettings {
  HkFilesInSettings() {
    folder = (LPCSTR)CKqFilePath::GetPath(4);
    Remove();
    ok = WriteHkFiles(folder);
    CStockManager::DelHKBrokerData(1);
    CStockManager::DelHKStaticData(1);
  }
  ~HkFilesInSettings() {
    Remove();
    CStockManager::DelHKBrokerData(1);
    CStockManager::DelHKStaticData(1);
  }
  void Remove() const {
    std::remove((folder + "broker.ini").c_str());
    std::remove((folder + "hkstatic.dat").c_str());
  }
  std::string folder;
  bool ok = false;
};

template <class T>
T* ShownTable(CCutRBottom* area) {
  for (INT_PTR i = 0; i < area->GetTables().GetSize(); ++i)
    if (auto* t = dynamic_cast<T*>(area->GetTables()[i]))
      if (t->IsShow()) return t;
  return nullptr;
}

TEST_F(SidePanelMarkets, AHongKongStockShowsItsTablesBrokerQueueValuesAndRelatedWarrants) {
  HkFilesInSettings files;
  ASSERT_TRUE(files.ok) << files.folder;
  ASSERT_NO_FATAL_FAILURE(Open("00700", 0x2101));
  CDrawRTable* form = dynamic_cast<CDrawRTable*>(area->GetCurForm());
  ASSERT_TRUE(dynamic_cast<CDrawRHKForm*>(form) != nullptr || dynamic_cast<CDrawRHKTableQuote*>(form) != nullptr)
      << "a Hong Kong stock gets a Hong Kong form";
  area->RequestDataCur();
  PumpUntil([&] { return !watcher.quotes.empty(); });
  Capture("side_panel_hk_form.png");

  // 文本报价: 按盘价 is the record's nominal price. Opening the tab asks; the text quote and
  // the order book show the answer of the form's request, which the chart pane asking right
  // after, as it does on every refresh, leaves theirs.
  CViewCutPage* chartPane = page->GetFirstPane();
  ASSERT_NE(chartPane, nullptr);
  const size_t quotesBefore = watcher.quotes.size();
  manager->ChangeTabType(40012);
  chartPane->RequestData();
  auto* quote = ShownTable<CDrawRHKTableQuote>(area);
  ASSERT_NE(quote, nullptr);
  CString expected;
  auto recordShown = [&](CDrawRTable* t, int cell, size_t offset, size_t from) {
    return PumpUntil([&] {
      for (size_t i = watcher.quotes.size(); i-- > from;) {
        const auto& q = watcher.quotes[i];
        const size_t at = RecordIn(q.bytes, stock->m_stockCode);
        if (at == 0) continue;
        expected = HkPriceText(ReadI32(q.bytes, at + offset));
        return Shows(t, cell, expected);
      }
      return false;
    });
  };
  EXPECT_TRUE(recordShown(quote, 4, 12, quotesBefore)) << "按盘价 " << (LPCSTR)CellOf(quote, 4) << " against " << (LPCSTR)expected
                                         << QuotesSeen() << sim.Dump();
  EXPECT_TRUE(recordShown(quote, 1, 4, quotesBefore)) << "最高价 " << (LPCSTR)CellOf(quote, 1);
  Capture("side_panel_hk_quote.png");

  // 买卖盘: the best bid and ask of the record.
  const size_t orderQuotesBefore = watcher.quotes.size();
  manager->ChangeTabType(40013);
  auto* order = ShownTable<CDrawRHKTableOrder>(area);
  ASSERT_NE(order, nullptr);
  chartPane->RequestData();
  EXPECT_TRUE(recordShown(order, 2, 24, orderQuotesBefore)) << "买入价 " << (LPCSTR)CellOf(order, 2) << " against " << (LPCSTR)expected;
  EXPECT_TRUE(recordShown(order, 11, 28, orderQuotesBefore)) << "卖出价 " << (LPCSTR)CellOf(order, 11);
  Capture("side_panel_hk_order.png");

  // 买入经纪: the numbers of the answered queue, then of a pushed one.
  manager->ChangeTabType(40014);
  auto* brokers = ShownTable<CDrawRHKTableBorker>(area);
  ASSERT_NE(brokers, nullptr);
  auto queueShown = [&](size_t from, int wait) {
    return PumpUntil(
        [&] {
          for (size_t i = watcher.brokers.size(); i-- > from;) {
            bool found = false;
            const std::vector<CString> numbers = BuyBrokers(watcher.brokers[i].bytes, stock->m_stockCode, &found);
            if (!found) continue;
            return !numbers.empty() && NumbersShown(*brokers) == numbers;
          }
          return false;
        },
        wait);
  };
  ASSERT_TRUE(queueShown(0, 5000)) << "answers " << watcher.brokers.size() << " shown "
                                   << NumbersShown(*brokers).size() << sim.Dump();
  Capture("side_panel_hk_brokers.png");
  bool pushed = false;
  for (int round = 0; round < 30 && !pushed; ++round) {
    const size_t seen = watcher.brokers.size();
    sim.server().PostTicks(30);
    if (!PumpUntil([&] { return watcher.brokers.size() > seen; }, 500)) continue;
    pushed = queueShown(seen, 2000);
  }
  EXPECT_TRUE(pushed) << "no pushed queue reached the table; answers " << watcher.brokers.size() << sim.Dump();

  // The names: the table of names takes the queue and shows what broker.ini calls them.
  EXPECT_EQ(area->MenuMsg(29981, 0), 0);
  auto* names = ShownTable<CDrawRHKTableBorker>(area);
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->GetShowMode(), 1);
  EXPECT_TRUE(PumpUntil([&] {
    for (INT_PTR i = 0; i < names->GetItems().GetSize(); ++i)
      if (names->GetItems()[i].Find("模拟") >= 0) return true;
    return false;
  })) << "a broker's Chinese name";
  Capture("side_panel_hk_broker_names.png");
  area->MenuMsg(29983, 0);

  // 值: the 10-day average of the 0x0609 answer against its close.
  manager->ChangeTabType(40020);
  auto* value = ShownTable<CDrawRHKValue>(area);
  ASSERT_NE(value, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !watcher.hkValues.empty(); })) << sim.Dump();
  const std::string& v = watcher.hkValues.back().bytes;
  const CString average = HkPriceText(ReadI32(v, 48));
  EXPECT_TRUE(PumpUntil([&] { return Shows(value, 14, average); })) << (LPCSTR)CellOf(value, 14) << " against "
                                                                     << (LPCSTR)average;
  Capture("side_panel_hk_value.png");

  // 相关证券: the warrants hkstatic.dat relates to the stock.
  manager->ChangeTabType(40018);
  auto* related = ShownTable<CDrawRHKTableLine>(area);
  ASSERT_NE(related, nullptr);
  bool warrant = false;
  for (INT_PTR i = 0; i < related->GetItems().GetSize(); ++i) warrant |= related->GetItems()[i].Find("17001") >= 0;
  EXPECT_TRUE(warrant) << "the related list names a warrant of the stock";
  Capture("side_panel_hk_related.png");
}

}  // namespace
