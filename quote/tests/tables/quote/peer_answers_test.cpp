// The quote table's answers over the whole road: its requests leave through the client's
// send path, the communication manager and the real communication library to a scripted
// quote server; the server's answers come back through the client's dispatch to the signed-
// up table. The manual clock moves the sender's 150 ms batch and the table's 2-second marks.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CommDataManager.h"
#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "PublicData.h"
#include "QuotePeer.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"
#include "net/CommDispatch.h"
#include "net/CommSend.h"
#include "quote_peer_support.h"
#include "quote_table_support.h"

using kr::commtest::QuotePeer;
using kr::test::GetLe16;
using kr::test::GetLe32;
using kr::test::PumpUntil;
using quotetest::QuoteTableTest;
using quotetest::Record;
using quotetest::Stock;

namespace {

// The frame the table's requests leave through: packets go out on the client's send path,
// the manager's notifications come back through the client's dispatch (no page frame, so
// straight to the signed-up windows). The stocks that ride along for pushes are the table's
// visible window, which is what its page view hands the frame.
class PeerHost : public CKqBaseMainFrame, public CCommDataNotify {
 public:
  PeerHost() {
    static const bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = &PeerHost::Proc;
      wc.lpszClassName = "QuoteTablePeerHost";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    m_hWnd = CreateWindow("QuoteTablePeerHost", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetWindowLongPtr(m_hWnd, GWLP_USERDATA, (LONG_PTR)this);
  }
  ~PeerHost() override {
    if (m_hWnd != nullptr) DestroyWindow(m_hWnd);
  }
  HWND GethWnd() override { return m_hWnd; }
  int SendUnit(void* packet, int length, int flags, long server) override {
    SendCommRequest(packet, length, flags, server);
    return 1;
  }
  int GetEveryStockData(CArray<StockUserInfo*, StockUserInfo*>& stocks, int, CArray<char*, char*>*,
                        CArray<short, short>*) override {
    return table ? table->GetStocks(&stocks, 2) : 0;
  }
  long OnHqsrvCommNotify(UINT, LPARAM l) override {
    return kr::quote::net::OnHqsrvCommNotify(nullptr, reinterpret_cast<CNI_General*>(l));
  }

  CKqGridTable* table = nullptr;

 private:
  static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<PeerHost*>(GetWindowLongPtr(h, GWLP_USERDATA));
    if (self != nullptr && m == g_nNotifyMessage) return GetCommDataManager()->OnCommNotify(self, (UINT)w, l);
    return DefWindowProc(h, m, w, l);
  }
  HWND m_hWnd = nullptr;
};

// An answer body after the 16-byte head: the 16-bit count, two zero bytes, the records.
std::string Body(int count, std::initializer_list<const Record*> records, size_t cut = std::string::npos) {
  std::string b(4, '\0');
  kr::test::PutLe16(b, 0, (uint16_t)count);
  for (const Record* r : records) b.append(r->bytes.data(), r->bytes.size());
  return b.substr(0, cut);
}

std::string Code(const std::string& member, size_t at) {
  const std::string c = member.substr(at, 8);
  return std::string(c.data() + 2, strnlen(c.data() + 2, 6));
}

class TableOnPeer : public QuoteTableTest {
 protected:
  void SetUp() override {
    QuoteTableTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(commmgrtest::ConnectToQuotePeer(quotes_, host_.GethWnd(), mgr_));

    for (int i = 0; i < 40; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "6%05d", i);
      stocks_.emplace_back((short)0x1101, code, "股票", 1000);
    }
    Build(table_, {10073, 10058, 10047, 10049, 10057});
    Fill(table_, stocks_);
    last_ = table_.FindColumnIndex(10049);
    host_.table = &table_;
    TableServices().activeHostFrame = [this](CKqGridTable*) -> CKqBaseMainFrame* { return &host_; };
    TableServices().isOwnFrameActive = [](CKqGridTable*) { return true; };
    RegisterNotifyWindow(&table_);
    counter_ = std::make_unique<Counter>(&delivered_);
  }
  void TearDown() override {
    CKqBaseMainFrame::m_bUsedMultiSrv = multiServer_;
    counter_.reset();
    UnregisterNotifyWindow(&table_);
    table_.DestroyWindow();
    if (mgr_) mgr_->SetAllThreadExit();
    QuoteTableTest::TearDown();
  }

  // The table asks; the sender's batch leaves after 150 ms; the peer's copy of the
  // table's member of that type.
  std::string Ask(uint16_t type = 0x0201) {
    const size_t before = MembersOf(type).size();
    table_.RequestData(0, 0, 0, 0);
    Advance(150);
    if (!PumpUntil([&] { return MembersOf(type).size() > before; })) return std::string();
    return MembersOf(type).back();
  }
  std::vector<std::string> MembersOf(uint16_t type) { return commmgrtest::MembersOf(quotes_, type); }
  // The answer to a member: its own head, then the body; waits until the table has it.
  void Answer(const std::string& member, const std::string& body) { Send(member.substr(0, 16) + body); }
  void Send(const std::string& payload) {
    const int seen = delivered_;
    quotes_.SendFrames({payload});
    ASSERT_TRUE(PumpUntil([&] { return delivered_ > seen; })) << "the answer did not come back";
  }
  Record Quote(const StockUserInfo& s, int price, int part = 112) {
    Record r(s.m_stockCode, part);
    r.I32(12, price);
    return r;
  }
  std::string Last(int row) { return (LPCTSTR)table_.GetItemText(row, last_); }
  std::string PriceText(const StockUserInfo& s, int price) {
    char buf[64];
    CPublicData::LongToString(price, (int)s.m_prevClose, (int)CStockManager::GetStockPriceUnit(&s.m_stockCode),
                              CStockManager::GetStockPriceDecimal(&s.m_stockCode), buf);
    return buf;
  }

  // Counts what the client's dispatch handed the signed-up windows, so a test knows an
  // answer went through the table's handler whatever the table made of it.
  class Counter : public CWnd {
   public:
    explicit Counter(int* n) : n_(n) {
      CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0);
      RegisterNotifyWindow(this);
    }
    ~Counter() override {
      UnregisterNotifyWindow(this);
      DestroyWindow();
    }

   protected:
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == g_nNotifyMessage) {
        const auto* rec = reinterpret_cast<const CNI_ReceiveData*>(l);
        if (rec && rec->m_nEvent == kCommData && rec->m_lKind == kCommComplete) ++*n_;
        return 0;
      }
      return CWnd::WindowProc(m, w, l);
    }

   private:
    int* n_;
  };

  CWinApp app_{"TableOnPeer"};
  QuotePeer quotes_;
  PeerHost host_;
  CCommDataManager* mgr_ = nullptr;
  std::vector<Stock> stocks_;
  CKqGridTable table_;
  int last_ = -1;
  int delivered_ = 0;
  const int multiServer_ = CKqBaseMainFrame::m_bUsedMultiSrv;
  // One broadcast tells the table and the counter within the same message: once the count
  // moves, the table has had the answer.
  std::unique_ptr<Counter> counter_;
};

}  // namespace

TEST_F(TableOnPeer, TheRequestCarriesTheRowsOnScreenAndItsAnswerFillsOnlyThoseNeverPastItsEnd) {
  const std::string ask = Ask();
  ASSERT_EQ(ask.size(), 196u) << "21 slots: the heading row and 20 rows on screen";
  EXPECT_EQ(GetLe32(ask, 4), table_.GetAskKey());
  EXPECT_EQ((uint8_t)ask[2], (uint8_t)table_.GetLastRequestIndex());
  EXPECT_EQ(GetLe16(ask, 16), 21);
  EXPECT_EQ(ask.substr(20, 8), std::string(8, '\0'));
  EXPECT_EQ(Code(ask, 8), "600000");
  EXPECT_EQ(Code(ask, 28), "600000");
  EXPECT_EQ(Code(ask, 20 + 8 * 20), "600019");
  // The visible window rides along for pushes.
  const std::vector<std::string> pushes = quotes_.PushCodes();
  ASSERT_EQ(pushes.size(), 20u);
  EXPECT_EQ(std::string(pushes[19].data() + 2, 6), "600019");

  // A record of a stock below the window and one of a row on screen.
  const Record below = Quote(stocks_[30], 1300), shown = Quote(stocks_[4], 1040);
  Answer(ask, Body(2, {&below, &shown}));
  EXPECT_EQ(Last(5), PriceText(stocks_[4], 1040));
  for (int r = 1; r < table_.GetRowCount(); ++r) {
    if (r == 5) continue;
    EXPECT_EQ(Last(r), "") << r;
  }

  // An answer cut inside its second record: the first is written, nothing after it.
  const std::string again = Ask();
  const Record a = Quote(stocks_[0], 1100), b = Quote(stocks_[1], 1200), c = Quote(stocks_[2], 1300);
  Answer(again, Body(3, {&a, &b, &c}, 4 + 144 + 72));
  EXPECT_EQ(Last(1), PriceText(stocks_[0], 1100));
  EXPECT_EQ(Last(2), "");
  EXPECT_EQ(Last(3), "");

  // A 0x0901 answer whose count at byte 144 claims far more than its one record.
  const Record d = Quote(stocks_[5], 1050);
  std::string big = again.substr(0, 16) + std::string(128, '\0');
  kr::test::PutLe16(big, 0, 0x0901);
  big += kr::test::Le32(1000);
  big.append(d.bytes.data(), d.bytes.size());
  Send(big);
  EXPECT_EQ(Last(6), PriceText(stocks_[5], 1050));
  EXPECT_EQ(Last(7), "");
}

TEST_F(TableOnPeer, AnOlderRequestOfTheTableIsDroppedAnotherWindowsLaterRequestStalesNothing) {
  const std::string older = Ask();
  const std::string latest = Ask();
  ASSERT_FALSE(older.empty());
  ASSERT_FALSE(latest.empty());
  ASSERT_NE(older[2], latest[2]);
  // Another window asks for another stock under a later index before the answers are in.
  const Stock elsewhere((short)0x1101, "600036");
  std::string other(28, '\0');
  other[0] = 0x02;
  other[1] = 0x02;
  other[2] = (char)GetPacketIndex(1);
  std::memcpy(&other[8], &elsewhere.m_stockCode, 8);
  std::memcpy(&other[20], &elsewhere.m_stockCode, 8);
  other[16] = 1;
  commmgrtest::SendNow(other);
  ASSERT_TRUE(PumpUntil([&] { return !MembersOf(0x0202).empty(); })) << "the other window's request reached the server";
  ASSERT_NE((uint8_t)latest[2], GetPacketIndex(0));

  const Record stale = Quote(stocks_[0], 1100), fresh = Quote(stocks_[1], 1200);
  Answer(older, Body(1, {&stale}));
  Answer(latest, Body(1, {&fresh}));
  EXPECT_EQ(Last(1), "") << "the answer to the table's older request";
  EXPECT_EQ(Last(2), PriceText(stocks_[1], 1200)) << "the answer to its latest, after another window asked";
}

TEST_F(TableOnPeer, PushesAreTakenWhateverTheirIndexMarkTheirCellsAndLeaveRowsOffScreen) {
  ASSERT_FALSE(Ask().empty());
  ASSERT_FALSE(quotes_.PushCodes().empty());
  // A push under an index no request of the table ever had, with a stock below the window.
  const Record shown = Quote(stocks_[2], 1020), hidden = Quote(stocks_[35], 1350);
  std::string push(20, '\0');
  push[0] = 0x01;
  push[1] = 0x0A;
  push[2] = (char)(uint8_t)(table_.GetLastRequestIndex() + 100);
  kr::test::PutLe32(push, 16, 2);
  for (const Record* r : {&hidden, &shown}) push.append(r->bytes.data(), r->bytes.size());
  const int writes = table_.GetCellWriteCount();
  Send(push);
  EXPECT_EQ(Last(3), PriceText(stocks_[2], 1020));
  EXPECT_GT(table_.GetCellWriteCount(), writes);
  for (int r = 1; r < table_.GetRowCount(); ++r) {
    if (r == 3) continue;
    EXPECT_EQ(Last(r), "") << r;
  }
  // The change marks go with the 2-second refresh.
  ASSERT_NE(table_.m_nRefreshTimer, 0u);
  Advance(1999);
  EXPECT_NE(table_.m_nRefreshTimer, 0u);
  Advance(1);
  EXPECT_EQ(table_.m_nRefreshTimer, 0u);
}

TEST_F(TableOnPeer, HongKongRecordsAre108BytesLong) {
  // One server for every market, so the Hong Kong request reaches the one connection.
  CKqBaseMainFrame::m_bUsedMultiSrv = 0;
  std::vector<Stock> hk;
  hk.emplace_back((short)0x2101, "00001", "长和", 5000);
  hk.emplace_back((short)0x2101, "00002", "中电", 6000);
  hk.emplace_back((short)0x2101, "00003", "煤气", 7000);
  Fill(table_, hk);
  const std::string ask = Ask();
  ASSERT_FALSE(ask.empty());
  const Record a = Quote(hk[0], 5100, 108), b = Quote(hk[1], 6100, 108), c = Quote(hk[2], 7100, 108);
  Answer(ask, Body(3, {&a, &b, &c}));
  EXPECT_EQ(Last(1), PriceText(hk[0], 5100));
  EXPECT_EQ(Last(2), PriceText(hk[1], 6100));
  EXPECT_EQ(Last(3), PriceText(hk[2], 7100)) << "the third record lies at 20 + 2 × 140";
}

TEST_F(TableOnPeer, ASortedAnswerSkipsCodesTheStockManagerDoesNotKnow) {
  PageViewInfo page{};
  page.m_nOptions = CKqGridTable::kSourceMarket;
  page.m_nMarket = 0x1101;
  table_.SetPageInfo(&page);
  table_.m_nPagingMode = 1;
  table_.RebuildPages((int)table_.m_ayStock.GetSize(), -1, 0);
  table_.m_nSortColumn = table_.FindColumnIndex(10057);
  table_.m_bSortAscending = 0;
  TableServices().lookUpStock = [this](const CodeInfo* code) -> StockUserInfo* {
    for (Stock& s : stocks_)
      if (ZetCompareCode(&s.m_stockCode, code)) return &s;
    return nullptr;
  };
  const std::string ask = Ask(0x0203);
  ASSERT_EQ(ask.size(), 44u);
  EXPECT_EQ(GetLe16(ask, 20), 0x1101);
  EXPECT_EQ(GetLe32(ask, 28), 10057u);
  EXPECT_EQ((uint8_t)ask[26], 1) << "descending";

  Stock unknown((short)0x1101, "699999");
  const Record u = Quote(unknown, 1900), x = Quote(stocks_[17], 1170), y = Quote(stocks_[3], 1030);
  Answer(ask, Body(3, {&u, &x, &y}));
  EXPECT_EQ(table_.GetRowStock(1), &stocks_[17]);
  EXPECT_EQ(table_.GetRowStock(2), &stocks_[3]);
  EXPECT_EQ(Last(1), PriceText(stocks_[17], 1170));
  EXPECT_EQ(Last(2), PriceText(stocks_[3], 1030));
  EXPECT_STREQ(table_.GetItemText(1, table_.FindColumnIndex(10073)), "1");
}
