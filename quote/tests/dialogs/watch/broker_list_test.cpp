// The broker seat tracking window: its 0x0805 request byte for byte for a seat and for
// "All", the lookup of an unknown seat, the frame's hand-over, and the answer's groups as
// the buy and sell queues (another seat's group, empty codes, counts past the bytes). The
// window is captured.
#include <gtest/gtest.h>

#include <HKData.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <kr/paths.h>
#include <kr/uiscript.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "../../../../common/tests/market_fixture.h"
#include "../dialogs_test_support.h"
#include "dialogs/watch/DlgBrokerList.h"
#include "frame/host/ShellWindowHooks.h"
#include "frame/services/ShellObjects.h"
#include "net/CommDispatch.h"

namespace {

using namespace kr::quote::dialogs_test;

class DataChild : public SendingChild {
 public:
  std::vector<std::vector<char>> sent;
  std::vector<std::pair<int, long>> how;
  void SendData(void* data, int length, int flags, long server) override {
    sent.emplace_back((char*)data, (char*)data + length);
    how.emplace_back(flags, server);
  }
};

struct Entry {
  const char* code;
  char side, level, count;
};
// An answer: n groups at 16, each seat, m, m entries of 12 bytes; claimed counts may exceed.
std::string Answer(uint32_t key, const std::vector<std::pair<const char*, std::vector<Entry>>>& groups,
                   int32_t lastClaim = -1) {
  std::string a(20, '\0');
  const uint16_t type = 0x0805;
  std::memcpy(&a[0], &type, 2);
  std::memcpy(&a[4], &key, 4);
  const int32_t n = (int32_t)groups.size();
  std::memcpy(&a[16], &n, 4);
  for (size_t g = 0; g < groups.size(); ++g) {
    a.append(groups[g].first, 4);
    const int32_t m = g + 1 == groups.size() && lastClaim >= 0 ? lastClaim : (int32_t)groups[g].second.size();
    a.append(reinterpret_cast<const char*>(&m), 4);
    for (const Entry& e : groups[g].second) {
      std::string r(12, '\0');
      const short market = 0x2101;
      std::memcpy(&r[0], &market, 2);
      std::memcpy(&r[2], e.code, std::strlen(e.code));
      r[8] = e.side;
      r[9] = e.level;
      r[10] = e.count;
      a += r;
    }
  }
  return a;
}

std::vector<std::string> Column(CListCtrl& list, int column) {
  std::vector<std::string> out;
  for (int r = 0; r < list.GetItemCount(); ++r) out.push_back((LPCSTR)list.GetItemText(r, column));
  return out;
}

TEST(BrokerQueueRequest, ByteForByte) {
  const std::vector<char> r = BuildBrokerQueueRequest({"1100", "1101"}, 3, 0x0A0B0C0D);
  ASSERT_EQ(r.size(), 28u);
  EXPECT_EQ(std::string(r.data(), 8), std::string("\x05\x08\x03\x00\x0D\x0C\x0B\x0A", 8));
  EXPECT_EQ(std::string(&r[8], 8), std::string(8, '\0'));
  EXPECT_EQ(std::string(&r[16], 4), std::string("\x02\x00\x00\x00", 4));
  EXPECT_EQ(std::string(&r[20], 8), "11001101");
}

class BrokerList : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ASSERT_NE(sysbench_test::AddMarket(0x2100, 20260105, {{0x2101, "港股", 1000, {{570, 690}, {780, 960}}, 3}},
                                       {{0x2101, "00700", "模拟腾讯", 380000}, {0x2101, "00005", "模拟汇丰", 62000}}),
                    nullptr);
    std::string native;
    kr::ResolvePath(CKqFilePath::GetPath(4) + "broker.ini", &native);
    std::ofstream(native, std::ios::binary) << "[BROKER]\r\nNUM=2\r\n[DETAIL]\r\nNC0=模拟证券\r\nNE0=Simulated Securities\r\n"
                                               "CS0=1100\r\nCE0=1102\r\nNC1=东方模拟\r\nNE1=Orient\r\nCS1=2200\r\nCE1=2200\r\n";
    CStockManager::DelHKBrokerData(0);
    ASSERT_EQ(CStockManager::GetHKBrokerManager()->ReadBrokerForFile(nullptr), 2);
    child = new DataChild;
    ASSERT_TRUE(child->Create(nullptr, "page", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), main));
    main->MDIActivate(child);
    kr::test::PumpPending();
    CWnd*& slot = kr::quote::GetShellObjects().pBrokerList;
    slot = kr::quote::MakeShellWindow(kr::quote::ShellWindow::BrokerList, child, &slot, nullptr);
    dlg = dynamic_cast<CDlgBrokerList*>(slot);
    ASSERT_NE(dlg, nullptr);
    dlg->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    CWnd*& slot = kr::quote::GetShellObjects().pBrokerList;
    if (slot) slot->SendMessage(WM_CLOSE);
    EXPECT_EQ(slot, nullptr) << "closing clears the one instance";
    CStockManager::DelHKBrokerData(0);
    CStockManager::FreeStock();
    MainWindowTest::TearDown();
  }
  void Deliver(const std::string& answer, int kind = 4) {
    CNI_ReceiveData rec{};
    rec.m_lKind = kind;
    rec.m_nTotal = rec.m_nReceived = (DWORD)answer.size();
    rec.m_pData = reinterpret_cast<const BYTE*>(answer.data());
    // Through the frame's fan-out, as the communication side hands every record over.
    GetCommAnswerHooks().brokerList(child, &rec);
  }

  DataChild* child = nullptr;
  CDlgBrokerList* dlg = nullptr;
};

TEST_F(BrokerList, LookUpASeatThenAllThenTheQueues) {
  // An unknown seat: the message, no request.
  kr::UiScript script;
  script.MsgBox(IDOK);
  dlg->SetDlgItemText(CDlgBrokerList::kCode, "9999");
  Press(dlg->m_hWnd, CDlgBrokerList::kFind);
  EXPECT_TRUE(child->sent.empty());
  EXPECT_EQ(script.Pending(), 0u) << "the message shown";

  // A known one: the names, "All" and its seats, the seat chosen, a request of the seat.
  dlg->SetDlgItemText(CDlgBrokerList::kCode, "1101");
  Press(dlg->m_hWnd, CDlgBrokerList::kFind);
  EXPECT_EQ(Text(dlg->m_hWnd, CDlgBrokerList::kNameC), "模拟证券");
  EXPECT_EQ(Text(dlg->m_hWnd, CDlgBrokerList::kNameE), "Simulated Securities");
  ASSERT_EQ(dlg->m_seats.GetCount(), 4);
  CString text;
  dlg->m_seats.GetText(0, text);
  EXPECT_EQ(text, "All");
  EXPECT_EQ(dlg->m_seats.GetCurSel(), 2);
  ASSERT_EQ(child->sent.size(), 1u);
  EXPECT_EQ(child->sent[0], BuildBrokerQueueRequest({"1101"}, dlg->Counter(), dlg->Key()));
  EXPECT_EQ(child->how[0], std::make_pair(2, 5L));

  // The answer: the chosen seat's group only, empty codes skipped, by side.
  const std::string answer = Answer(dlg->Key(), {{"1100", {{"00005", 1, 1, 1}}},
                                     {"1101", {{"00700", 1, 2, 3}, {"", 1, 1, 1}, {"00005", 0, -1, 4}}},
                                     {"1102", {{"00700", 0, 5, 5}}}});
  Deliver(answer);
  EXPECT_EQ(Column(dlg->m_buy, 0), std::vector<std::string>{"00700"});
  EXPECT_EQ(Column(dlg->m_buy, 1), std::vector<std::string>{"模拟腾讯"});
  EXPECT_EQ(Column(dlg->m_buy, 2), std::vector<std::string>{"2"});
  EXPECT_EQ(Column(dlg->m_buy, 3), std::vector<std::string>{"3"});
  EXPECT_EQ(Column(dlg->m_sell, 0), std::vector<std::string>{"00005"});
  EXPECT_EQ(Column(dlg->m_sell, 2), std::vector<std::string>{"-1"});

  // "All": one request of every seat, every group listed.
  dlg->m_seats.SetCurSel(0);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(CDlgBrokerList::kSeats, LBN_SELCHANGE), (LPARAM)dlg->m_seats.m_hWnd);
  ASSERT_EQ(child->sent.size(), 2u);
  EXPECT_EQ(child->sent[1], BuildBrokerQueueRequest({"1100", "1101", "1102"}, dlg->Counter(), dlg->Key()));
  EXPECT_EQ(dlg->m_buy.GetItemCount(), 0) << "emptied until the answer";
  Deliver(answer);
  EXPECT_EQ(Column(dlg->m_buy, 0), (std::vector<std::string>{"00005", "00700"}));
  EXPECT_EQ(Column(dlg->m_sell, 0), (std::vector<std::string>{"00005", "00700"}));

  // Not complete data, a push 0x0A05, another key, a claimed count past the bytes: the rows stay or
  // end where the bytes do.
  Deliver(Answer(dlg->Key(), {}), 3);
  EXPECT_EQ(dlg->m_buy.GetItemCount(), 2);
  std::string push = Answer(dlg->Key(), {});
  push[0] = 0x05, push[1] = 0x0A;
  Deliver(push);
  EXPECT_EQ(dlg->m_buy.GetItemCount(), 2);
  Deliver(Answer(dlg->Key() + 1, {{"1100", {{"00700", 1, 1, 1}}}}));
  EXPECT_EQ(dlg->m_buy.GetItemCount(), 2) << "another window's answer";
  Deliver(Answer(dlg->Key(), {{"1100", {{"00700", 1, 1, 1}}}, {"1101", {{"00005", 1, 1, 1}}}}, 1000000));
  EXPECT_EQ(Column(dlg->m_buy, 0), std::vector<std::string>{"00700"});
  Capture(dlg->m_hWnd, "broker_list.png");

  // Hidden, the window gets no records.
  dlg->ShowWindow(SW_HIDE);
  Deliver(answer);
  EXPECT_EQ(dlg->m_buy.GetItemCount(), 1);
}

TEST_F(BrokerList, TheFramesHandOverIsKnownSeatsOnly) {
  EXPECT_EQ(dlg->SetSeat("9999", 0), 0);
  EXPECT_TRUE(child->sent.empty());
  EXPECT_EQ(dlg->SetSeat("2200", 0), 1);
  EXPECT_EQ(Text(dlg->m_hWnd, CDlgBrokerList::kNameC), "东方模拟");
  EXPECT_EQ(dlg->m_seats.GetCount(), 2);
  ASSERT_EQ(child->sent.size(), 1u);
  EXPECT_EQ(std::string(&child->sent[0][20], 4), "2200");
}

}  // namespace
