// Requests and answers over the whole road: chart elements in a headless view, the host
// frame, the system services' communication manager, the real communication library and
// two scripted quote servers (stocks on server 1, Hong Kong on server 5), on the manual
// clock.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "../chart_test_support.h"
#include "CommDataManager.h"
#include "CommRealTimeData.h"
#include "KqAnswer.h"
#include "CutStockTrend.h"
#include "StockManager.h"
#include "market_fixture.h"
#include "KqDrawObj.h"
#include "QuotePeer.h"
#include "SysbenchMessages.h"
#include "TestFrame.h"
#include "TestView.h"
#include "comm_manager_support.h"
#include "kr/clock.h"
#include "kr/test/bytes.h"
#include "kr/test/pump.h"

using charttest::Code;
using charttest::Stock;
using kr::commtest::LoginAnswer;
using kr::commtest::QuotePeer;
using kr::test::GetLe16;
using kr::test::PumpUntil;

namespace {

// An element that asks for one thing and keeps what it takes.
class Asker : public CKqDrawObj {
 public:
  explicit Asker(StockUserInfo* stock) : m_pStock(stock) {}
  StockUserInfo* GetStock() override { return m_pStock; }

  // A request of the element's own, with its key and the current packet index.
  std::string Request(uint16_t type, uint8_t routing) {
    std::string r(28, '\0');
    auto* ask = reinterpret_cast<AskData*>(r.data());
    ask->m_type = type;
    ask->m_index = GetPacketIndex(0);
    ask->m_operator = routing;
    ask->m_key = GetAskKey();
    std::memcpy(static_cast<void*>(&ask->m_privateKey), &m_pStock->m_stockCode, 8);
    return r;
  }

  void OnUpdateData(void* record, CKqView*) override {
    int length = 0;
    const DataHead* head = GetAnswerData(record, &length);
    if (head == nullptr) return;
    auto* h = const_cast<DataHead*>(head);
    if (IsEveryTimeData(h)) {
      CommRealTimeData* found = nullptr;
      pushIndex = IsMyEverytimeData(reinterpret_cast<AnsKqAutoPushData*>(h), &found, nullptr, nullptr, nullptr);
      ++pushes;
      return;
    }
    if (IsSelfThis(h) && IsLastIndex(h)) taken.emplace_back(reinterpret_cast<const char*>(head), (size_t)length);
  }

  StockUserInfo* m_pStock;
  std::vector<std::string> taken;
  int pushes = 0;
  int pushIndex = -2;
};

int Send(const std::vector<std::string>& requests, std::vector<StockUserInfo*> stocks, int flags) {
  CArray<char*, char*> bufs;
  CArray<short, short> lens;
  for (const std::string& r : requests) {
    char* b = new char[r.size()];
    std::memcpy(b, r.data(), r.size());
    bufs.Add(b);
    lens.Add((short)r.size());
  }
  CArray<StockUserInfo*, StockUserInfo*> list;
  for (StockUserInfo* s : stocks) list.Add(s);
  return CKqBase::SendCompData(0, bufs, lens, list, flags);
}

std::string CodeBytes(const StockUserInfo& s) { return std::string(reinterpret_cast<const char*>(&s.m_stockCode), 8); }

class Road : public ::testing::Test {
 protected:
  void SetUp() override {
    kr::SetProcessClock(&clock_);
    CApiCommunication::SetLibraryName(NULL);
    for (QuotePeer* p : {&quotes_, &hk_}) {
      p->SetLoginAnswer(LoginAnswer(true));
      p->SetCompositeMode(true);
    }
    commmgrtest::WriteSettings({{"行情-甲", quotes_.Port()}, {"港股-甲", hk_.Port()}},
                               {"行情-甲", "", "", "", "港股-甲"});
    mgr_ = GetCommDataManager();
    SetSupportMarket(-1, 0);
    mgr_->SetAutoTimer(0);
    ASSERT_EQ(mgr_->InitAllComm(frame_.GethWnd(), g_nNotifyMessage, 1, 0, 0, 0, 1, 0, 0), 2);
    AutoConnectServer(mgr_, COMM_SRV_QUOTES, 1, 0, NULL, 0);
    AutoConnectServer(mgr_, COMM_SRV_HK, 1, 0, NULL, 0);
    ASSERT_TRUE(PumpUntil([] { return IsConnectStatus(COMM_SRV_QUOTES) && IsConnectStatus(COMM_SRV_HK); }));
    ASSERT_TRUE(view_.CreateHeadless(CRect(0, 0, 200, 100)));
    view_.SetMainWnd(&frame_);
    frame_.SetView(&view_);
    frame_.AddView(&view_);
  }
  void TearDown() override {
    mgr_->SetAllThreadExit();
    kr::SetProcessClock(nullptr);
  }
  void Advance(int ms) {
    clock_.Advance(ms);
    kr::test::PumpPending();
  }
  // Waits until the peer holds n members.
  bool Members(QuotePeer& p, size_t n) {
    return PumpUntil([&] { return p.Members().size() >= n; }) && p.Members().size() == n;
  }

  kr::ManualClock clock_;
  QuotePeer quotes_, hk_;
  CTestFrame frame_;
  CTestView view_;
  CCommDataManager* mgr_ = nullptr;
  StockUserInfo a_ = Stock(0x1101, "600000"), b_ = Stock(0x1201, "000001"), h_ = Stock(0x2000, "00700");
};

}  // namespace

TEST_F(Road, OneRefreshClearsAtOnceThenSendsOnePacketPerServerAfter150ms) {
  Asker el(&h_);
  const std::string toHk = el.Request(0x0201, 0x14), toQuotes = el.Request(0x0202, 0x04);
  Send({toHk, toQuotes}, {&a_, &h_}, 0);
  // The clearing packets: one to each push server, sent before anything else.
  ASSERT_EQ(frame_.m_sent.size(), 5u);
  ASSERT_TRUE(Members(quotes_, 2));
  ASSERT_TRUE(Members(hk_, 2));
  for (QuotePeer* p : {&quotes_, &hk_}) {
    EXPECT_EQ(GetLe16(p->Members()[0], 0), 0x0A01);
    EXPECT_EQ(GetLe16(p->Members()[0], 16), 0);
    EXPECT_EQ(GetLe16(p->Members()[1], 0), 0x0A0A);
  }
  Advance(149);
  EXPECT_EQ(frame_.m_sent.size(), 5u);
  Advance(1);
  ASSERT_EQ(frame_.m_sent.size(), 7u);
  ASSERT_TRUE(Members(quotes_, 5));
  ASSERT_TRUE(Members(hk_, 5));
  // Each server: its request with the routing cut to the operation field, then the pushes
  // of its own stocks.
  const std::vector<std::string> q = quotes_.Members(), h = hk_.Members();
  EXPECT_EQ(GetLe16(q[2], 0), 0x0202);
  EXPECT_EQ((BYTE)q[2][3], 0);
  EXPECT_EQ(q[3].substr(20), CodeBytes(a_) + std::string(8, '\0'));  // the last 8 bytes stay zero
  EXPECT_EQ((BYTE)q[3][3], 1 << 2);
  EXPECT_EQ(GetLe16(h[2], 0), 0x0201);
  EXPECT_EQ((BYTE)h[2][3], 0);
  EXPECT_EQ(h[2].substr(4, 4), toHk.substr(4, 4));
  EXPECT_EQ(h[3].substr(20, 8), CodeBytes(h_));
  EXPECT_EQ(GetLe16(h[4], 0), 0x0A0A);
}

TEST_F(Road, ASecondRefreshReplacesThePendingOneAndKeepsItsPushes) {
  Asker el(&a_);
  Send({el.Request(0x0201, 0x04)}, {&a_}, 0);
  Advance(100);
  Send({el.Request(0x0203, 0x04)}, {&b_}, 0);
  Advance(100);
  EXPECT_EQ(frame_.m_sent.size(), 10u);  // the two refreshes' clearing packets only
  Advance(50);
  ASSERT_EQ(frame_.m_sent.size(), 11u);
  ASSERT_TRUE(Members(quotes_, 4 + 3));
  const std::vector<std::string> q = quotes_.Members();
  EXPECT_EQ(GetLe16(q[4], 0), 0x0203);
  EXPECT_EQ(GetLe16(q[5], 16), 2);
  EXPECT_EQ(q[5].substr(20, 16), CodeBytes(b_) + CodeBytes(a_));
  Advance(1000);
  EXPECT_EQ(frame_.m_sent.size(), 11u);
}

TEST_F(Road, AQuoteTablesPendingBatchGoesOutWithAChartsRefresh) {
  Asker table(&a_), page(&a_);
  const uint8_t tableIndex = GetPacketIndex(1);
  Send({table.Request(0x0201, 0x04)}, {&a_}, 0);
  Advance(60);
  const uint8_t pageIndex = GetPacketIndex(1);
  Send({page.Request(0x0301, 0x04), page.Request(0x0303, 0x04)}, {&b_}, 0);
  Advance(149);
  EXPECT_EQ(frame_.m_sent.size(), 10u);  // the two refreshes' clearing packets only
  Advance(1);
  ASSERT_EQ(frame_.m_sent.size(), 11u);
  ASSERT_TRUE(Members(quotes_, 4 + 5));
  const std::vector<std::string> q = quotes_.Members();
  EXPECT_EQ(GetLe16(q[4], 0), 0x0201);
  EXPECT_EQ((BYTE)q[4][2], tableIndex);
  EXPECT_EQ(q[4].substr(4, 4), table.Request(0x0201, 0x04).substr(4, 4));
  EXPECT_EQ(GetLe16(q[5], 0), 0x0301);
  EXPECT_EQ((BYTE)q[5][2], pageIndex);
  EXPECT_EQ(GetLe16(q[6], 0), 0x0303);
  EXPECT_EQ(GetLe16(q[7], 16), 2);  // both refreshes' pushes
  Advance(1000);
  EXPECT_EQ(frame_.m_sent.size(), 11u);
}

// The same with the real trend page: a quote table's pending batch and the page's refresh
// both reach the quote server, and the page's minute trend answer, though under a newer
// index than the table's, is the page's.
TEST_F(Road, ATrendPagesRefreshLeavesTheTablesPendingBatchAndTakesItsAnswer) {
  // The page takes only answers about a listed instrument.
  ASSERT_NE(sysbench_test::AddMarket(0x1100, 20250106, {{0x1101, "A", 1000}}, {{0x1101, "600000", "A", 10000}}),
            nullptr);
  const StockUserInfo listed = *CStockManager::GetStockUserInfo(&a_.m_stockCode, 0);
  Asker table(&a_);
  const uint8_t tableIndex = GetPacketIndex(1);
  Send({table.Request(0x0201, 0x04)}, {&a_}, 0);
  Advance(40);
  auto* page = new CCutStockTrend(CRect(0, 0, 200, 100), &view_, &listed, 0x3000);
  view_.AddObject(page);
  std::string minute(156 + 8 * 2, '\0');
  kr::test::PutLe16(minute, 16 - 16, 2);  // the count, after the 16-byte head the peer adds
  kr::test::PutLe32(minute, 156 - 16, 10000);
  kr::test::PutLe32(minute, 160 - 16, 100);
  kr::test::PutLe32(minute, 164 - 16, 10100);
  kr::test::PutLe32(minute, 168 - 16, 300);
  quotes_.AddMemberAnswer(0x0301, minute.substr(0, minute.size() - 16));
  page->RequestData();
  const uint8_t pageIndex = GetPacketIndex(0);
  ASSERT_NE(pageIndex, tableIndex);
  Advance(150);
  ASSERT_TRUE(PumpUntil([&] { return quotes_.Members().size() >= 4 + 4; }));
  const std::vector<std::string> q = quotes_.Members();
  std::vector<std::pair<uint16_t, uint8_t>> asked;
  for (size_t i = 4; i < q.size(); ++i) asked.push_back({GetLe16(q[i], 0), (uint8_t)q[i][2]});
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], (std::pair<uint16_t, uint8_t>{0x0201, tableIndex})) << "the table's record, first";
  EXPECT_EQ(asked[1], (std::pair<uint16_t, uint8_t>{0x0301, pageIndex}));
  const uint32_t key = page->GetAskKey();
  EXPECT_EQ(q[5].substr(4, 4), std::string(reinterpret_cast<const char*>(&key), 4));
  ASSERT_TRUE(PumpUntil([&] { return page->m_nValid == 2; })) << "the page's answer taken";
  EXPECT_EQ(page->m_pPrice[1].m_lNewPrice, 10100);
  view_.RemoveAllObj();
  delete page;
  CKqBourseInfo::DelBourseInfo(0x1101);
}

TEST_F(Road, AnswersReachOnlyTheirElementAndOnlyOfTheCurrentGeneration) {
  Asker mine(&a_), other(&a_);
  view_.AddObject(&mine);
  view_.AddObject(&other);
  GetPacketIndex(1);
  quotes_.AddMemberAnswer(0x0201, std::string(12, '\x33'));
  quotes_.AddMemberAnswer(0x0202, std::string(12, '\x44'));
  Send({mine.Request(0x0201, 0x04)}, {}, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR);
  ASSERT_TRUE(PumpUntil([&] { return mine.taken.size() == 1; }));
  EXPECT_TRUE(other.taken.empty());
  EXPECT_EQ(mine.taken[0].size(), 28u);
  EXPECT_EQ(mine.taken[0].substr(16), std::string(12, '\x33'));

  // A newer generation starts before the answer is in: the answer is dropped.
  Send({other.Request(0x0202, 0x04)}, {}, KQ_SEND_NOW | KQ_SEND_NO_PUSH_CLEAR);
  GetPacketIndex(1);
  ASSERT_TRUE(Members(quotes_, 2));
  kr::test::PumpFor(50);
  EXPECT_TRUE(other.taken.empty());
  EXPECT_EQ(mine.taken.size(), 1u);
  view_.RemoveAllObj();
}

TEST_F(Road, PushesFindTheElementsRecordAndStopAtTheirEnd) {
  StockUserInfo c = Stock(0x1101, "600002");
  Asker second(&b_), third(&c);
  view_.AddObject(&second);
  Send({}, {&a_, &b_, &c}, 0);
  ASSERT_TRUE(PumpUntil([&] { return quotes_.PushCodes().size() == 3; }));
  ASSERT_EQ(quotes_.PushRealTime(112), 3u);
  ASSERT_TRUE(PumpUntil([&] { return second.pushes == 1; }));
  EXPECT_EQ(second.pushIndex, 1);

  // A push whose count claims three records but holds one and a half.
  view_.RemoveAllObj();
  view_.AddObject(&third);
  std::string cut(16, '\0');
  cut[0] = 0x01;
  cut[1] = 0x0A;
  cut += kr::test::Le32(3);
  cut += CodeBytes(a_) + std::string(24 + 112, '\0');
  cut += CodeBytes(c).substr(0, 8) + std::string(30, '\0');
  quotes_.SendFrames({cut});
  ASSERT_TRUE(PumpUntil([&] { return third.pushes == 1; }));
  EXPECT_EQ(third.pushIndex, -1);
  view_.RemoveAllObj();
}
