// Code-table packets: blocks checked before anything is stored, a refused block stepped
// over, the stores on the UI thread; and the initial-data worker's order and sends.
#include <gtest/gtest.h>

#include <ChartMessages.h>
#include <KqBourseInfo.h>
#include <KqFilePath.h>
#include <StockManager.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "../../../common/tests/market_fixture.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "net/CodeTable.h"
#include "settings/DataInitThread.h"

using namespace kr::quote;
using namespace kr::quote::net;

namespace {

// One wire block: the market's initial data with its record count after the kinds.
std::vector<char> Block(short market, unsigned date, const char* code) {
  // The kind and its one stock both take the market's number plus one, so 0x1100 gives 0x1101.
  std::vector<char> b = sysbench_test::MarketData(market, date, {{market + 1, "A"}}, {{market + 1, code, "x"}});
  // With a single kind the record count sits at offset 32 + 80 = 112 of the block. The bounds test
  // below overwrites the same two bytes, 20 further on in a packet.
  const int16_t k = 1;
  memcpy(b.data() + 32 + 80, &k, 2);
  return b;
}

// The head is 20 bytes with the block count at offset 16. A negative count means the real number
// of blocks; any other value is written as it is, so a packet can claim more or fewer blocks than
// it holds.
std::vector<char> Packet(const std::vector<std::vector<char>>& blocks, int16_t count = -1) {
  std::vector<char> p(20);
  const int16_t n = count >= 0 ? count : (int16_t)blocks.size();
  memcpy(p.data() + 16, &n, 2);
  for (auto& b : blocks) p.insert(p.end(), b.begin(), b.end());
  return p;
}

class CodeTableTest : public ::testing::Test {
 protected:
  // Stored markets are found through static lookups, so they would outlive the test and show up in
  // the next one.
  void TearDown() override { CStockManager::FreeStock(); }
};

TEST_F(CodeTableTest, RefusedBlockIsSteppedOverAndTheRestStored) {
  // The middle block has no date, which the market store refuses.
  auto p = Packet({Block(0x1100, 20240105, "600036"), Block(0x1200, 0, "000001"), Block(0x4500, 20240105, "IF01")});
  CodeTablePlan plan;
  ASSERT_EQ(PlanCodeTable(p.data(), (long)p.size(), plan), 1);
  // Planning only lays out the blocks, and the dateless one is still among them. It is the store
  // that refuses it.
  ASSERT_EQ(plan.blocks.size(), 3u);
  const CodeTableResult r = StoreCodeTable(plan);
  EXPECT_EQ(r.stored, 2);
  EXPECT_NE(r.report.Find("市场1:"), -1);
  EXPECT_EQ(r.report.Find("市场2:"), -1);
  // The report numbers blocks by their place in the packet, so the third stays 3 although the
  // second was refused.
  EXPECT_NE(r.report.Find("市场3:"), -1);
  EXPECT_NE(CKqBourseInfo::GetMarketByID((short)0x1100), nullptr);
  EXPECT_NE(CKqBourseInfo::GetMarketByID((short)0x4500), nullptr);
}

// What a packet leaves in the market-file folder: its own markets' files and no other.
TEST_F(CodeTableTest, APacketLeavesOnlyItsOwnMarketFiles) {
  const CString folder = CKqFilePath::GetPath(19);
  auto files = [&] {
    std::set<std::string> out;
    CFileFind find;
    BOOL more = find.FindFile(folder + "*.int");
    while (more) {
      // CFileFind fills in a file's details only on this call, so it has to come before
      // GetFileName. Its result says whether another file follows, which is why the last file is
      // still added.
      more = find.FindNextFile();
      out.insert((LPCSTR)find.GetFileName());
    }
    return out;
  };
  {
    // 4864 is 0x1300, a market neither packet carries. The braces close the file before the store
    // runs, since a file still open could not be deleted.
    CFile stray(folder + "4864.int", CFile::modeCreate | CFile::modeWrite);
    stray.Write("old", 3);
  }
  auto both = Packet({Block(0x1100, 20240105, "600036"), Block(0x1200, 20240105, "000001")});
  CodeTablePlan plan;
  ASSERT_EQ(PlanCodeTable(both.data(), (long)both.size(), plan), 1);
  // The planned blocks point into the packet's bytes, so the packet must stay alive and unchanged
  // until the store is done.
  EXPECT_EQ(StoreCodeTable(plan).stored, 2);
  // The names are the market numbers in decimal: 0x1100 is 4352 and 0x1200 is 4608.
  EXPECT_EQ(files(), (std::set<std::string>{"4352.int", "4608.int"}));
  CKqBourseInfo* sh = CKqBourseInfo::GetMarketByID((short)0x1100);
  ASSERT_NE(sh, nullptr);
  EXPECT_EQ(sh->ReadStockByFile(), 1);
  EXPECT_EQ(sh->GetAt(0)->GetCode(), "600036");

  auto one = Packet({Block(0x1100, 20240105, "600036")});
  // The plan is used a second time, and planning must drop the two earlier blocks, or two would be
  // stored below.
  ASSERT_EQ(PlanCodeTable(one.data(), (long)one.size(), plan), 1);
  EXPECT_EQ(StoreCodeTable(plan).stored, 1);
  // The second packet has no 0x1200 block, so the file the first one wrote for it goes as well.
  EXPECT_EQ(files(), (std::set<std::string>{"4352.int"}));
  EXPECT_EQ(sh->ReadStockByFile(), 1);
  EXPECT_EQ(sh->GetAt(0)->GetCode(), "600036");
}

// The second copy of a table comes after the client has numbered the menus and added its
// own classes to the first: the files stay the bytes the first copy wrote.
TEST_F(CodeTableTest, ATableReceivedTwiceLeavesTheFilesOfOne) {
  const CString folder = CKqFilePath::GetPath(19);
  // A file that can't be opened reads as empty. The results are checked for that before the second
  // store, since two missing files would otherwise compare as equal.
  auto bytes = [&](const char* name) {
    CFile f;
    if (!f.Open(folder + name, CFile::modeRead)) return std::string();
    std::string b((size_t)f.GetLength(), '\0');
    f.Read(b.data(), (UINT)b.size());
    return b;
  };
  auto both = Packet({Block(0x1100, 20240105, "600036"), Block(0x1200, 20240105, "000001")});
  CodeTablePlan plan;
  ASSERT_EQ(PlanCodeTable(both.data(), (long)both.size(), plan), 1);
  ASSERT_EQ(StoreCodeTable(plan).stored, 2);
  const std::string sh = bytes("4352.int"), sz = bytes("4608.int");
  ASSERT_FALSE(sh.empty());
  ASSERT_FALSE(sz.empty());
  ASSERT_EQ(StoreCodeTable(plan).stored, 2);
  EXPECT_EQ(bytes("4352.int"), sh);
  EXPECT_EQ(bytes("4608.int"), sz);
  // What the file leaves out is worked out again in memory.
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)0x1100);
  ASSERT_NE(market, nullptr);
  // The packet named only kind 0x1101, so 0x1140 is one of the classes added in memory after the
  // store.
  EXPECT_NE(CKqBourseInfo::GetIndexByMarket(market, (short)0x1140), -1);
}

TEST_F(CodeTableTest, CountsFromTheWireAreBoundByTheBytesReceived) {
  auto one = Block(0x1100, 20240105, "600036");
  // planned is the return value and blocks the number kept. A packet with nothing after its head
  // gives -1 and a count of zero gives 0. Otherwise the result is 1, even when no block fits in
  // the bytes.
  struct Case {
    const char* name;
    std::vector<char> packet;
    int planned;
    size_t blocks;
  } cases[] = {
      {"exactly 20 bytes", Packet({}, 1), -1, 0},
      {"no market", Packet({one}, 0), 0, 0},
      {"second block cut short", [&] {
         // Takes 10 bytes from the second block only, so the first is still whole and stays
         // planned.
         auto p = Packet({one, one});
         p.resize(p.size() - 10);
         return p;
       }(), 1, 1},
      {"record count past the end", [&] {
         auto p = Packet({one});
         const int16_t k = 30000;
         memcpy(p.data() + 20 + 32 + 80, &k, 2);
         return p;
       }(), 1, 0},
      {"kind count past the end", [&] {
         // The kind count is at offset 22 of the block. 3000 kinds would place the record count
         // far past the end, so the block must be refused before that is read.
         auto p = Packet({one});
         const int16_t n = 3000;
         memcpy(p.data() + 20 + 22, &n, 2);
         return p;
       }(), 1, 0},
  };
  for (auto& c : cases) {
    CodeTablePlan plan;
    EXPECT_EQ(PlanCodeTable(c.packet.data(), (long)c.packet.size(), plan), c.planned) << c.name;
    EXPECT_EQ(plan.blocks.size(), c.blocks) << c.name;
    // What is planned stays inside the packet.
    for (auto& b : plan.blocks) EXPECT_LE(b.data + b.size, c.packet.data() + c.packet.size()) << c.name;
  }
}

TEST_F(CodeTableTest, StoresRunOnTheHandOverAndTheWindowIsTold) {
  std::thread::id storeThread;
  // Runs the work at once on the thread that calls it, which here is the worker. The lambda holds
  // references to this test's locals, so it has to be taken out again before the test returns.
  SetCodeTableHandOver([&](const std::function<void()>& work) {
    storeThread = std::this_thread::get_id();
    work();
  });
  // A plain window of this thread takes the notice.
  static std::vector<WPARAM> got;
  // A window procedure can't be a capturing lambda, so the list is static and must be emptied in
  // case the test is repeated.
  got.clear();
  WNDCLASSA wc = {};
  wc.lpszClassName = "CodeTableTestSink";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    // The notice carries its code added to the message number, so the subtraction gives the bare
    // code.
    if (m == g_nGetZetMain) got.push_back(w - g_nGetZetMain);
    return ::DefWindowProcA(h, m, w, l);
  };
  ::RegisterClassA(&wc);
  HWND sink = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  auto p = Packet({Block(0x1100, 20240105, "600036")});
  std::thread worker([&] { ProcessCodeTablePacket(1, p.data(), (long)p.size(), sink); });
  // This thread handles no messages while it waits here. A notice sent in a way that waits for the
  // window would lock both threads, so it has to be posted and is picked up by the pump below.
  worker.join();
  EXPECT_NE(storeThread, std::thread::id());
  EXPECT_TRUE(kr::test::PumpUntil([] { return !got.empty(); }));
  EXPECT_EQ(got, std::vector<WPARAM>{101});
  SetCodeTableHandOver(nullptr);
  ::DestroyWindow(sink);
}

TEST(DataInitWorker, AnswersInArrivalOrderThenSevenSixAndTwoAfter200ms) {
  // The ticks noted by the window come from this clock, so the pause can be checked as exactly
  // 200.
  kr::ManualClock clock;
  kr::SetProcessClock(&clock);
  struct Seen {
    int code;
    uint64_t tick;
  };
  static std::vector<Seen> seen;
  static std::vector<std::string> processed;
  static std::mutex lock;
  seen.clear();
  processed.clear();
  WNDCLASSA wc = {};
  wc.lpszClassName = "DataInitTestSink";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == g_nGetZetMain) seen.push_back({(int)(w - g_nGetZetMain), kr::ProcessClock().TickMs()});
    return ::DefWindowProcA(h, m, w, l);
  };
  ::RegisterClassA(&wc);
  HWND sink = ::CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  std::set<std::thread::id> threads;
  // Nothing finishes before all three are queued, so the count of live workers is the one
  // the order of the service codes depends on.
  static std::atomic<bool> allQueued;
  allQueued = false;
  SetDataInitProcessor([&](const DataInitRequest& r) {
    while (!allQueued) std::this_thread::yield();
    // The processor runs on the worker threads, so the two containers it fills need the lock. The
    // order of the answers is the order in which they get here.
    std::lock_guard<std::mutex> g(lock);
    processed.emplace_back(r.data, r.length);
    threads.insert(std::this_thread::get_id());
  });
  for (const char* answer : {"first", "second", "third"}) QueueDataInitRequest(5, answer, (long)strlen(answer), sink);
  allQueued = true;
  // Code 2 is the last one expected, so the pump runs until it arrives.
  ASSERT_TRUE(kr::test::PumpUntil([] { return !seen.empty() && seen.back().code == 2; }));
  // The processor refers to a local set and the clock is a local object, so both are taken out
  // before the test ends.
  SetDataInitProcessor(nullptr);
  kr::SetProcessClock(nullptr);
  ::DestroyWindow(sink);

  EXPECT_EQ(processed, (std::vector<std::string>{"first", "second", "third"}));
  // Three different thread ids mean each answer had a worker of its own, yet they were still
  // processed in arrival order.
  EXPECT_EQ(threads.size(), 3u);
  EXPECT_EQ(PendingDataInitRequests(), 0);
  std::vector<int> codes;
  for (auto& s : seen) codes.push_back(s.code);
  // Each answer gives one 7. The 6 and the 2 come once for the whole batch, after the last worker.
  EXPECT_EQ(codes, (std::vector<int>{7, 7, 7, 6, 2}));
  EXPECT_EQ(seen[4].tick - seen[3].tick, 200u);
}

}  // namespace
