// The real client's order-entry bar on the quote simulator, with the tests' trading container
// beside the program: the main frame makes the bar, the container names three codes (one
// unknown) and gets its two instruments back, the simulator's 0x0201 answer and its pushes
// reach the container as kind 2, of two lists in a row only the later is answered, and kind
// 17 shows a stock in the active page frame, kind 1 opens the keyboard finder above the
// container's point; the main window is captured for a look.
#include <gtest/gtest.h>

#include <ChartMessages.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/ModuleState.h"
#include "app/bindings/ApiCompile.h"
#include "bars/factory/FrameSideBars.h"
#include "bars/xiadan/ApiXiaDan.h"
#include "bars/xiadan/DlgToolBarInfoXiaDan.h"
#include "client_sim_fixture.h"
#include "finder/WndKeyboard.h"
#include "kr/test/pump.h"
#include "net/InitialLoad.h"
#include "kr_test_support.h"

namespace {

namespace fs = std::filesystem;
using kr::test::PumpUntil;

using RecordFn = int (*)(int, void*, int);
using CountFn = int (*)();
using SendFn = LRESULT (*)(const void*, int);
using VoidFn = void (*)();

using Quiet = clientsim::QuietWindow;

// The page frame, recording the stocks shown in it.
class ShowingFrame : public CKqChildFrame {
 public:
  std::vector<std::string> shown;

 protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == JW_USER_DRAGDATA && w == 0x1000 && l) {
      const auto* key = reinterpret_cast<const KqCurKeyInfo*>(l);
      shown.emplace_back(key->m_szCode, 6);
    }
    return CKqChildFrame::WindowProc(m, w, l);
  }
};

class OrderBarOnSimulator : public clientsim::ClientFixture<Quiet, ShowingFrame> {
 protected:
  OrderBarOnSimulator()
      : ClientFixture("OrderBarOnSimulator", {.mainStyle = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                              .mainRect = CRect(0, 0, 1000, 680),
                                              .frameRect = CRect(0, 0, 700, 400),
                                              .maximiseFrame = true}) {}
  void SetUp() override {
    // The container where the client looks for it, before the main frame is made.
    const fs::path so = fs::path(kr::test::ProgramFolder()) / "libDealgate.so";
    fs::remove(so);
    fs::copy_file(KR_DEALGATE_PEER, so);
    ClientFixture::SetUp();
    // The formula library, whose keyboard finder the container asks for.
    kr::test::PumpPending();
    if (!GetFormulaManDlg()) kr::quote::net::RunStartupContinuation(frame);
    ASSERT_TRUE(g_pApiCompile && g_pApiCompile->m_hModule) << "the formula library was not loaded";
    HMODULE peer = GetApiXiaDan().m_hModule;
    ASSERT_NE(peer, nullptr) << "the main frame bound the container";
    record = (RecordFn)::GetProcAddress(peer, "PeerRecord");
    count = (CountFn)::GetProcAddress(peer, "PeerRecordCount");
    send = (SendFn)::GetProcAddress(peer, "PeerSend");
    clear = (VoidFn)::GetProcAddress(peer, "PeerClear");
    ASSERT_TRUE(record && count && send && clear);
  }
  bool LoggedIn() { return StockCount(0x1100) > 0 && StockCount(0x1200) > 0; }
  static std::vector<char> List(int kind, const std::vector<std::string>& codes) {
    std::vector<char> r(8 + 8 * codes.size(), 0);
    const int n = (int)codes.size();
    std::memcpy(r.data(), &kind, 4);
    std::memcpy(r.data() + 4, &n, 4);
    for (size_t i = 0; i < codes.size(); ++i) std::memcpy(r.data() + 8 + 8 * i + 2, codes[i].data(), 6);
    return r;
  }
  std::vector<char> Got(int i) {
    std::vector<char> out(1 << 16);
    const int n = record(i, out.data(), (int)out.size());
    out.resize(n < 0 ? 0 : (size_t)n);
    return out;
  }
  static int32_t Int(const std::vector<char>& r, size_t at) {
    int32_t v = 0;
    if (r.size() >= at + 4) std::memcpy(&v, r.data() + at, 4);
    return v;
  }
  // The container records of the kind got so far.
  int Records(int kind) {
    int n = 0;
    for (int i = 0; i < count(); ++i) n += Int(Got(i), 0) == kind;
    return n;
  }
  RecordFn record = nullptr;
  CountFn count = nullptr;
  SendFn send = nullptr;
  VoidFn clear = nullptr;
};

TEST_F(OrderBarOnSimulator, TheContainersListIsAnsweredPushedAndShown) {
  auto* bar = dynamic_cast<CDlgToolBarInfoXiaDan*>(MapWordLookup(&main->m_mapBars, kBarXiaDan));
  ASSERT_NE(bar, nullptr) << "the main frame makes the bar with a container";
  EXPECT_TRUE(bar->IsWindowVisible());
  ASSERT_TRUE(::IsWindow(g_hDealgateWnd));
  EXPECT_EQ(::GetParent(g_hDealgateWnd), bar->GetSafeHwnd());
  CRect place;
  bar->GetWindowRect(&place);
  main->ScreenToClient(&place);
  CRect client;
  main->GetClientRect(&client);
  EXPECT_GT(place.top, client.Height() / 2) << "docked at the bottom";
  EXPECT_EQ(place.Width(), client.Width()) << "across the window";

  LogIn();
  ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); })) << sim.Dump();
  // Two stocks of the two exchanges (the simulator's indexes have shorter records).
  const std::string second = "000001";

  // Three codes, one unknown: two records back at once, in the order given.
  clear();
  std::vector<char> list = List(2, {"600000", "999999", second});
  send(list.data(), (int)list.size());
  ASSERT_GE(count(), 1);
  std::vector<char> reply = Got(0);
  EXPECT_EQ(Int(reply, 0), 5);
  ASSERT_EQ(Int(reply, 4), 2);
  ASSERT_EQ(reply.size(), 8u + 2 * 52u);
  EXPECT_EQ(std::string(reply.data() + 8 + 6, 6), "600000");
  EXPECT_EQ(std::string(reply.data() + 60 + 6, 6), second);
  // The simulator's quotes of both come back as kind 2, the two instruments' records.
  ASSERT_TRUE(PumpUntil([&] { return Records(2) >= 1; })) << sim.Dump();
  for (int i = 0; i < count(); ++i) {
    std::vector<char> got = Got(i);
    if (Int(got, 0) != 2) continue;
    EXPECT_EQ(Int(got, 4), 2) << "the 0x0201 answer of both";
    EXPECT_EQ(got.size(), 8u + 2 * 144u);
    break;
  }
  EXPECT_EQ(sim.Count("request type 0x0201 not answered"), 0);

  // Pushes of the simulator's trading reach the container as kind 2 too.
  clear();
  for (int i = 0; i < 30 && Records(2) == 0; ++i) {
    sim.server().PostTicks(60);
    PumpUntil([&] { return Records(2) > 0; }, 500);
  }
  EXPECT_GT(Records(2), 0) << sim.Dump();

  // Two lists one after the other: only the later one's answer reaches the container, under
  // its kind. (Here the later request replaces the earlier one before it leaves, so no answer
  // of an older index comes back; the bar's own refusal of one is the bar tests'.)
  clear();
  std::vector<char> older = List(3, {"600000"});
  std::vector<char> newer = List(4, {second});
  send(older.data(), (int)older.size());
  send(newer.data(), (int)newer.size());
  // (An answer goes under the kind of the container's last record: the earlier one's would
  // be a kind-4 record of 600000.)
  ASSERT_TRUE(PumpUntil([&] { return Records(4) >= 1; })) << sim.Dump();
  kr::test::PumpPending();
  EXPECT_EQ(Records(3), 0);
  for (int i = 0; i < count(); ++i) {
    std::vector<char> got = Got(i);
    if (Int(got, 0) != 4) continue;
    EXPECT_EQ(Int(got, 4), 1);
    EXPECT_EQ(std::string(got.begin(), got.end()).find("600000"), std::string::npos) << "the older list's answer";
  }

  // Kind 17: the stock in the active page frame.
  std::vector<char> show(16, 0);
  const int kind = 17;
  std::memcpy(show.data(), &kind, 4);
  std::memcpy(show.data() + 10, second.data(), 6);
  send(show.data(), (int)show.size());
  ASSERT_EQ(frame->shown.size(), 1u);
  EXPECT_EQ(frame->shown[0], second);

  // Kind 1: the keyboard finder opens for the container above the point it names, with its
  // code typed.
  std::vector<char> ask(24, 0);
  const int finderKind = 1, x = 220, y = 560;
  const uint16_t market = 0x1101;
  std::memcpy(ask.data(), &finderKind, 4);
  std::memcpy(ask.data() + 8, &market, 2);
  std::memcpy(ask.data() + 10, "600000", 6);
  std::memcpy(ask.data() + 16, &x, 4);
  std::memcpy(ask.data() + 20, &y, 4);
  send(ask.data(), (int)ask.size());
  CWndKeyboard* finder = formulary::g_pWndKeyboard;
  ASSERT_NE(finder, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return finder->IsWindowVisible(); }));
  CString typed;
  finder->m_wndInput.GetWindowText(typed);
  EXPECT_EQ(typed, CString("600000"));
  CRect finderPlace;
  finder->GetWindowRect(&finderPlace);
  EXPECT_EQ(finderPlace.left, x);
  EXPECT_EQ(finderPlace.bottom, y);
  CKeyboardDataList& found = finder->m_wndList;
  ASSERT_TRUE(PumpUntil([&] { return found.DoneGeneration() == found.Generation() && found.GetCount() > 0; }));
  clientsim::CaptureRedrawn(finder, "order_bar_finder.png");
  finder->ShowWindow(SW_HIDE);

  // The page frame's stocks take the bar's (the later list), and 3344 hands the bar's
  // container the dragged record as kind 16.
  CKqChildFrame::StockList all;
  frame->GetEveryStockData(all, 0, nullptr, nullptr);
  bool listed = false;
  for (INT_PTR i = 0; i < all.GetSize(); ++i) listed |= all[i] && std::string(all[i]->GetCode()) == second;
  EXPECT_TRUE(listed);
  clear();
  std::vector<char> drag(300, 0);
  frame->SendMsg(3344, (LPARAM)drag.data());
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(Int(Got(0), 0), 16);

  Capture("order_bar.png");
}

}  // namespace
