// The watch windows of the real client on the local quote simulator: the server condition
// selection opened by its router command lists, for the simulator's conditions of the
// "condition.ini" quote-sim-site writes, the stocks the simulator's own evaluation gives,
// in its order, with their prices; another category asks again. Captured and looked at.
#include <gtest/gtest.h>

#include <KqFilePath.h>
#include <kr/paths.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "client_sim_fixture.h"
#include "dialogs/watch/PmoDlgSrvCondition.h"
#include "frame/services/ShellObjects.h"
#include "market/Conditions.h"

namespace {

using kr::test::PumpUntil;

class Quiet : public clientsim::NotifyWindow {
 protected:
  void OnAnswer(const CNI_ReceiveData&) override {}
};

class WatchOnSimulator : public clientsim::ClientFixture<Quiet> {
 protected:
  WatchOnSimulator() : ClientFixture("WatchOnSimulator", clientsim::kShownPage) {}
  void SetUp() override {
    std::string native;
    kr::ResolvePath(CKqFilePath::GetPath(4) + "condition.ini", &native);
    std::ofstream(native, std::ios::binary) << qsim::ConditionFile();
    ClientFixture::SetUp();
  }
  void TearDown() override {
    CWnd*& slot = kr::quote::GetShellObjects().pServerCondition;
    if (slot && ::IsWindow(slot->GetSafeHwnd())) slot->DestroyWindow();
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
  std::vector<std::string> Expected(const char* name) {
    std::vector<size_t> members;
    qsim::ConditionMembers(mirror, name, members);
    std::vector<std::string> codes;
    for (size_t i : members) codes.push_back(mirror.Instruments()[i].code);
    return codes;
  }

  qsim::Market mirror{qsim::testing::TestSettings(), qsim::testing::kTestDay};
};

TEST_F(WatchOnSimulator, ConditionRowsAreTheSimulatorsEvaluationWithTheirPrices) {
  LogIn();
  ASSERT_TRUE(PumpUntil([] { return clientsim::CodeTableIn(0x1100) && clientsim::CodeTableIn(0x1200); })) << sim.Dump();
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
  const std::vector<std::string> prices = Rows(results, 2), opens = Rows(results, 3), rises = Rows(results, 4);
  for (const std::string& r : rises) EXPECT_EQ(r.find("--"), std::string::npos) << r;
  for (size_t r = 0; r < higher.size(); ++r) {
    int at = mirror.Find(0x1101, higher[r]);
    if (at < 0) at = mirror.Find(0x1201, higher[r]);
    ASSERT_GE(at, 0) << higher[r];
    const qsim::Instrument& in = mirror.Instruments()[(size_t)at];
    // In the decimals the code table gives the stock's kind.
    CodeInfo code{};
    code.m_marketType = (short)in.type;
    std::memcpy(code.m_code, in.code.data(), std::min<size_t>(6, in.code.size()));
    const int d = CStockManager::GetStockPriceDecimal(&code);
    char last[32], open[32];
    std::snprintf(last, sizeof last, "%.*f", d, in.quote.last / 1000.0);
    std::snprintf(open, sizeof open, "%.*f", d, in.quote.open / 1000.0);
    EXPECT_EQ(prices[r].substr(1), last) << higher[r] << " " << prices[r];
    EXPECT_EQ(opens[r].substr(1), open) << higher[r] << " " << opens[r];
  }
  clientsim::CaptureRedrawn(dlg, "server_condition_on_simulator.png");
}

}  // namespace
