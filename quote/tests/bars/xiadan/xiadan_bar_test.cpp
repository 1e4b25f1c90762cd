// The order-entry bar and its trading container, through a container of the tests' own in
// the program folder: the records both ways as bytes, the answers forwarded or not, drops,
// the bounds of the records, the login's server text.
#include <gtest/gtest.h>

#include <afxext.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ChartMessages.h"
#include "app/bindings/ApiCompile.h"
#include "KqConfigBase.h"
#include "KqBase.h"
#include "MarketRecords.h"
#include "StockManager.h"
#include "SysbenchMessages.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/xiadan/ApiXiaDan.h"
#include "bars/xiadan/DlgToolBarInfoXiaDan.h"
#include "../../frame/mainframe_fixture.h"
#include "kr_test_support.h"
#include "market_fixture.h"
#include "net/CommDispatch.h"

namespace {

namespace fs = std::filesystem;

using RecordFn = int (*)(int, void*, int);
using CountFn = int (*)();
using SendFn = LRESULT (*)(const void*, int);
using VoidFn = void (*)();

std::vector<char> Record(int kind, std::initializer_list<const char*> codes, int count = -1) {
  std::vector<char> r(8 + 8 * codes.size(), 0);
  const int n = count < 0 ? (int)codes.size() : count;
  std::memcpy(r.data(), &kind, 4);
  std::memcpy(r.data() + 4, &n, 4);
  int i = 0;
  for (const char* c : codes) std::memcpy(r.data() + 8 + 8 * i++ + 2, c, 6);
  return r;
}

// The recording page frame, except that the question for the main frame object (wParam 0)
// is its own: the requests the bar sends ask for it.
class PageChild : public kr::quote::test::RecordingChild {
 public:
  // The frame's own part of a batch: one stock of its page.
  int GetEveryStockDataForDll(StockList& stocks, int option, RequestList* requests, LengthList* lengths) override {
    ++ownAsked;
    ownIndex = option;
    if (const StockUserInfo* s = CStockManager::GetStockUserInfo("600000", 0, 1, 0))
      stocks.Add(const_cast<StockUserInfo*>(s));
    (void)requests;
    (void)lengths;
    return (int)stocks.GetSize();
  }
  int ownAsked = 0;
  int ownIndex = -1;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == g_nGetZetMain && w == 0) return CKqChildFrame::WindowProc(m, w, l);
    return RecordingChild::WindowProc(m, w, l);
  }
};

class XiaDanBar : public kr::quote::test::MainFrameTest {
 protected:
  void SetUp() override {
    // The container where the client looks for it, before the bar binds it (after the main
    // frame, which would make its own bar with it).
    MainFrameTest::SetUp();
    const fs::path so = fs::path(kr::test::ProgramFolder()) / "libDealgate.so";
    fs::remove(so);
    fs::copy_file(KR_DEALGATE_PEER, so);
    app.m_pMainWnd = frame;
    ASSERT_NE(sysbench_test::AddMarket(0x1100, 20261217, {{0x1101, "A股"}},
                                       {{0x1101, "600000", "浦发"}, {0x1101, "600036", "招行"}}),
              nullptr);
    ASSERT_NE(sysbench_test::AddMarket(0x4500, 20261217, {{0x4501, "期货"}}, {{0x4501, "IF2612", "股指"}}), nullptr);
    child = new PageChild;
    ASSERT_TRUE(child->Make(frame));
    kr::test::PumpPending();
    bar = dynamic_cast<CDlgToolBarInfoXiaDan*>(CreateFrameSideBars(&map, frame, nullptr, kBarXiaDan));
    ASSERT_NE(bar, nullptr);
    HMODULE peer = GetApiXiaDan().m_hModule;
    ASSERT_NE(peer, nullptr);
    record = (RecordFn)::GetProcAddress(peer, "PeerRecord");
    count = (CountFn)::GetProcAddress(peer, "PeerRecordCount");
    send = (SendFn)::GetProcAddress(peer, "PeerSend");
    clear = (VoidFn)::GetProcAddress(peer, "PeerClear");
    enters = (CountFn)::GetProcAddress(peer, "PeerEnterCount");
    ASSERT_TRUE(record && count && send && clear && enters);
    clear();
    child->seen.clear();
  }
  void TearDown() override {
    DestroyControlBarMap(&map, TRUE);
    MainFrameTest::TearDown();
    app.m_pMainWnd = nullptr;
    CStockManager::FreeStock();
  }
  std::vector<char> Got(int i) {
    std::vector<char> out(4096);
    const int n = record(i, out.data(), (int)out.size());
    out.resize(n < 0 ? 0 : (size_t)n);
    return out;
  }
  static int32_t Int(const std::vector<char>& r, size_t at) {
    int32_t v = 0;
    if (r.size() >= at + 4) std::memcpy(&v, r.data() + at, 4);
    return v;
  }
  // An answer of the type with n records of the size, as the bar's own (requester, index).
  void Answer(uint16_t type, int n, int size, bool own, int indexStep = 0, int received = -1) {
    std::vector<char> a(20 + (size_t)n * size, 0);
    std::memcpy(a.data(), &type, 2);
    a[2] = (char)(bar->m_nPacketIndex + indexStep);
    const uint32_t key = own ? (uint32_t)(uintptr_t)bar : 1234u;
    std::memcpy(a.data() + 4, &key, 4);
    if (type == 0x0201) {
      const uint16_t c = (uint16_t)n;
      std::memcpy(a.data() + 16, &c, 2);
    } else {
      std::memcpy(a.data() + 16, &n, 4);
    }
    for (size_t i = 20; i < a.size(); ++i) a[i] = (char)(i & 0x7F);
    CNI_ReceiveData rec{};
    rec.m_lKind = kCommComplete;
    rec.m_nTotal = rec.m_nReceived = received < 0 ? (DWORD)a.size() : (DWORD)received;
    rec.m_pData = reinterpret_cast<const BYTE*>(a.data());
    bar->SendMessage(g_nNotifyMessage, 0, (LPARAM)&rec);
  }
  CWinApp app;
  CFrameBarMap map;
  PageChild* child = nullptr;
  CDlgToolBarInfoXiaDan* bar = nullptr;
  RecordFn record = nullptr;
  CountFn count = nullptr;
  SendFn send = nullptr;
  VoidFn clear = nullptr;
  CountFn enters = nullptr;
};

TEST_F(XiaDanBar, TheContainerLivesInTheBarAndItsListIsAnsweredInOrder) {
  ASSERT_TRUE(::IsWindow(g_hDealgateWnd));
  EXPECT_EQ(::GetParent(g_hDealgateWnd), bar->GetSafeHwnd());
  CRect client, inside;
  bar->GetClientRect(&client);
  ::GetClientRect(g_hDealgateWnd, &inside);
  EXPECT_EQ(inside.Size(), client.Size());
  // Three codes, one unknown: two stock records in the given order.
  std::vector<char> list = Record(2, {"600036", "999999", "IF2612"});
  EXPECT_EQ(send(list.data(), (int)list.size()), 0);
  ASSERT_EQ(count(), 1);
  std::vector<char> reply = Got(0);
  ASSERT_EQ(reply.size(), 8u + 2 * 52u);
  EXPECT_EQ(Int(reply, 0), 5);
  EXPECT_EQ(Int(reply, 4), 2);
  EXPECT_EQ(Int(reply, 8), 0) << "no table pointer";
  EXPECT_EQ(std::string(reply.data() + 8 + 6, 6), "600036");
  EXPECT_EQ(std::string(reply.data() + 8 + 12), "招行");
  EXPECT_EQ(std::string(reply.data() + 60 + 6, 6), "IF2612");
  EXPECT_EQ(bar->m_pStocksA->GetSize(), 2) << "the frame's stocks join the batch, not the list";
  EXPECT_EQ(bar->m_nLastCommand, 2);
  EXPECT_EQ(child->ownAsked, 1) << "the page frame's own requests go with the batch";
  EXPECT_EQ(child->ownIndex, bar->m_nPacketIndex);
  // The composite's parts: the tradable request only for 0x4501, the list request of both.
  CXiaDanStocks picked;
  EXPECT_EQ(bar->CollectStocks(picked, 1), 1);
  EXPECT_STREQ(picked[0]->GetCode(), "IF2612");
  short length = 0;
  CXiaDanStocks none;
  char* tradable = bar->BuildTradableRequest(&none, 7, length);
  ASSERT_NE(tradable, nullptr);
  EXPECT_EQ(length, 28);
  EXPECT_EQ(*(uint16_t*)tradable, 0x0209);
  EXPECT_EQ(std::string(tradable + 10, 6), "IF2612") << "one stock: its key at 8 too";
  delete[] tradable;
  CXiaDanStocks stocksOnly;
  stocksOnly.Add(bar->m_pStocksA->GetAt(0));
  EXPECT_EQ(bar->BuildTradableRequest(&stocksOnly, 7, length), nullptr);
  char* all = bar->BuildListRequest(bar->m_pStocksA, 7, length);
  ASSERT_NE(all, nullptr);
  EXPECT_EQ(length, 20 + 16);
  EXPECT_EQ(*(uint16_t*)(all + 16), 2);
  delete[] all;
}

TEST_F(XiaDanBar, AnswersReachTheContainerByTypeOwnerAndIndex) {
  std::vector<char> list = Record(4, {"600000"});
  send(list.data(), (int)list.size());
  clear();
  struct Row {
    uint16_t type;
    int n, size;
    bool own;
    int indexStep, kind;  // kind 0: nothing forwarded
  };
  const Row rows[] = {
      {0x0201, 2, 144, true, 0, 4},    // the last container record's kind
      {0x0201, 1, 144, true, -1, 0},   // an older index
      {0x0201, 1, 144, false, 0, 0},   // another requester
      {0x0A01, 3, 144, false, 5, 2},   // pushes whoever asked
      {0x0A0A, 1, 88, false, 0, 3},
      {0x0209, 1, 88, true, 0, 3},
      {0x0207, 2, 16, true, 0, 8},
      {0x0A01, 0, 144, false, 0, 0},   // nothing to forward
      {0x0502, 1, 16, true, 0, 0},     // not the bar's
  };
  for (const Row& r : rows) {
    clear();
    Answer(r.type, r.n, r.size, r.own, r.indexStep);
    SCOPED_TRACE(std::to_string(r.type) + " " + std::to_string(r.indexStep));
    if (r.kind == 0) {
      EXPECT_EQ(count(), 0);
      continue;
    }
    ASSERT_EQ(count(), 1);
    std::vector<char> got = Got(0);
    EXPECT_EQ(Int(got, 0), r.kind);
    EXPECT_EQ(Int(got, 4), r.n);
    ASSERT_EQ(got.size(), 8u + (size_t)r.n * r.size);
    EXPECT_EQ(got[8], (char)20) << "the records as they came";
  }
  // A count past what was received drops the answer.
  clear();
  Answer(0x0A01, 3, 144, false, 0, 20 + 2 * 144);
  EXPECT_EQ(count(), 0);
}

TEST_F(XiaDanBar, ContainerRecordsPastTheirLengthOrFromAnotherProcessAreRefused) {
  // Count 3 in a record of two entries.
  std::vector<char> shortList = Record(2, {"600000", "600036"}, 3);
  send(shortList.data(), (int)shortList.size());
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(bar->m_pStocksA->GetSize(), 0);
  std::vector<char> negative = Record(2, {"600000"}, -1);
  int minus = -1;
  std::memcpy(negative.data() + 4, &minus, 4);
  send(negative.data(), (int)negative.size());
  EXPECT_EQ(count(), 0);
  // Only four bytes of a kind-17 record.
  int kind17 = 17;
  send(&kind17, 4);
  EXPECT_TRUE(child->seen.empty());
}

TEST_F(XiaDanBar, ShowCommandsAndDropsGoToTheActivePageFrame) {
  // Kind 17: the stock in the active page frame; kind 38: the service message posted.
  std::vector<char> show(16, 0);
  int kind = 17;
  std::memcpy(show.data(), &kind, 4);
  std::memcpy(show.data() + 10, "600036", 6);
  send(show.data(), (int)show.size());
  ASSERT_EQ(child->seen.size(), 1u);
  EXPECT_EQ(child->seen[0].message, JW_USER_DRAGDATA);
  EXPECT_EQ(child->seen[0].wParam, 0x1000u);
  child->seen.clear();
  kind = 38;
  send(&kind, 4);
  kr::test::PumpPending();
  ASSERT_EQ(child->seen.size(), 1u);
  EXPECT_EQ(child->seen[0].message, g_nGetZetMain);
  EXPECT_EQ(child->seen[0].wParam, (WPARAM)(g_nGetZetMain + 108));
  EXPECT_EQ(child->seen[0].lParam, 38);
  child->seen.clear();
  // A stock dropped on the bar: the page frame gets the drop, the container a kind-1 record
  // and then Enter.
  std::vector<char> drag(300, 0);
  const StockUserInfo* s = CStockManager::GetStockUserInfo("600000", 0, 1, 0);
  ASSERT_NE(s, nullptr);
  std::memcpy(drag.data() + 260, &s->m_stockCode, 8);
  EXPECT_EQ(bar->SendMessage(JW_USER_DRAGDATA, 4096, (LPARAM)drag.data()), 1);
  ASSERT_EQ(child->seen.size(), 1u);
  EXPECT_EQ(child->seen[0].wParam, 4096u);
  ASSERT_EQ(count(), 1);
  std::vector<char> one = Got(0);
  EXPECT_EQ(one.size(), 60u);
  EXPECT_EQ(Int(one, 0), 1);
  EXPECT_EQ(std::string(one.data() + 14, 6), "600000");
  EXPECT_EQ(enters(), 1);
  // Drag code 3344: the first 61 bytes of the record, 69 in all.
  clear();
  for (int i = 0; i < 61; ++i) drag[(size_t)i] = (char)('A' + i % 26);
  bar->SendMessage(JW_USER_DRAGDATA, 3344, (LPARAM)drag.data());
  ASSERT_EQ(count(), 1);
  std::vector<char> sixteen = Got(0);
  EXPECT_EQ(sixteen.size(), 69u);
  EXPECT_EQ(Int(sixteen, 0), 16);
  EXPECT_EQ(Int(sixteen, 4), 1);
  EXPECT_EQ(std::string(sixteen.data() + 8, 61), std::string(drag.data(), 61));
}

TEST_F(XiaDanBar, AFinderRecordOpensTheKeyboardFinderForTheContainerAboveItsPoint) {
  // The stand-in formula library records what the finder is asked.
  const fs::path folder = kr::test::ProgramFolder();
  fs::remove(folder / "libFormulary.so");
  fs::copy_file(fs::path(KR_QUOTE_STUBS) / "lib" / "libFormulary.so", folder / "libFormulary.so");
  fs::remove(folder / "stub-calls.log");
  // A binding of the test's own: the stand-in answers every window request with a number.
  CApiCompile* const held = g_pApiCompile;
  g_pApiCompile = new CApiCompile;
  std::vector<char> ask(24, 0);
  const int kind = 1, x = 120, y = 300;
  const uint16_t market = 0x1101;
  std::memcpy(ask.data(), &kind, 4);
  std::memcpy(ask.data() + 8, &market, 2);
  std::memcpy(ask.data() + 10, "600036", 6);
  std::memcpy(ask.data() + 16, &x, 4);
  std::memcpy(ask.data() + 20, &y, 4);
  send(ask.data(), (int)ask.size());
  send(ask.data(), 20);  // too short for its point
  std::vector<std::string> finder;
  std::ifstream in(folder / "stub-calls.log");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("finder ", 0) == 0) finder.push_back(line);
  CRect rc;
  bar->GetWindowRect(&rc);
  // The code typed into the finder one character after another, each above the point.
  std::vector<std::string> want;
  for (char c : std::string("600036"))
    want.push_back("finder \"" + std::string(1, c) + "\" style 9 rect 120 300 " + std::to_string(rc.right) + " 300 owner set");
  EXPECT_EQ(finder, want);
  EXPECT_EQ(bar->m_nLastCommand, 1);
  delete g_pApiCompile;
  g_pApiCompile = held;
  fs::remove(folder / "libFormulary.so");
  fs::remove(folder / "stub-calls.log");
}

TEST_F(XiaDanBar, LoginExWritesTheServerTextAndNothingElse) {
  CApiXiaDan& api = GetApiXiaDan();
  CKqConfigBase config;
  DqtCommonalityInfo before{};
  config.GetCommonalityInfo(before);
  std::strcpy(before.m_szCommonPwd, "keep");
  config.WriteCommonalityInfo(before);
  api.ResetLogin();
  EXPECT_EQ(api.LoginEx(0), 1);
  DqtCommonalityInfo after{};
  config.GetCommonalityInfo(after);
  EXPECT_STREQ(after.m_szCommonUser, "模拟券商");
  EXPECT_STREQ(after.m_szCommonPwd, "keep");
  EXPECT_EQ(api.LoginEx(0), 1) << "already logged in";
  api.ResetLogin();
}

}  // namespace
