// The real program started on program folders of its own: one copy unless the settings
// allow more, the peer window of its command line, and the updater.
#include <gtest/gtest.h>

#include "app/DealboardApp.h"
#include "app/StartupSettings.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "dealboard_child.h"
#include "desk_test_support.h"
#include "views/TradeOptions.h"

namespace {

using dealboard::test::Child;
using dealboard::test::Eventually;
using dealboard::test::ProgramDir;

const std::string kProgram = KR_DEALBOARD_PROGRAM;
const std::string kStubs = KR_DEALBOARD_STUBS;

TEST(Startup, ASecondCopyEndsWithItsBoxUnlessSingletonIsFalse) {
  ProgramDir dir("single");
  // The GUID becomes part of the event's name, so both copies started on this folder meet at the
  // same event.
  dir.Config("Env", "GUID", "{A1}");
  Child first(dir, {kProgram});
  // Waiting for the window settles which copy is first before the other one starts.
  ASSERT_NE(first.MainWindow(), nullptr);
  Child second(dir, {kProgram});
  // Wait gives -1 only when 30 seconds pass without an end, so this accepts whatever exit status
  // the copy has.
  EXPECT_NE(second.Wait(), -1) << "the second copy ends";
  // The box's line of the platform's log, in UTF-8.
  EXPECT_NE(second.Stderr().find((const char*)u8"交易客户端已经在运行"), std::string::npos) << second.Stderr();
  EXPECT_FALSE(first.Ended());

  // Another GUID is another installation.
  ProgramDir other("single_other");
  // The first copy is still running here, so only the different GUID lets this one open its
  // window.
  other.Config("Env", "GUID", "{B2}");
  Child third(other, {kProgram});
  EXPECT_NE(third.MainWindow(), nullptr);

  ProgramDir many("many");
  many.Config("Env", "Singleton", "false");
  // Both start without waiting for each other; with Singleton false the order does not matter.
  Child a(many, {kProgram}), b(many, {kProgram});
  EXPECT_NE(a.MainWindow(), nullptr);
  EXPECT_NE(b.MainWindow(), nullptr) << b.Stderr();
}

TEST(Startup, WithoutAGuidTheEventIsTheBareName) {
  dealboard::CProfileDB db;
  ASSERT_TRUE(db.Open(kr::test::ProgramFolder() + "/tConfig.db"));
  // Nothing has been set in this store yet, so these two checks cover the defaults: no suffix on
  // the name, and a single copy wanted.
  EXPECT_STREQ(SingleInstanceEventName(db), "KR_DEALBOARD");
  EXPECT_TRUE(SingletonWanted(db));
  db.SetValue(dealboard::PROFILE_CFG, "Env", "GUID", "{C3}");
  db.SetValue(dealboard::PROFILE_CFG, "Env", "Singleton", "FALSE");
  EXPECT_STREQ(SingleInstanceEventName(db), "KR_DEALBOARD{C3}");
  EXPECT_FALSE(SingletonWanted(db)) << "any case";
}

TEST(Startup, APeerOnTheCommandLineIsGreetedAndTheUpdaterIsLeftAlone) {
  ProgramDir dir("peer");
  dir.AddStub(kStubs, "Patchrun");
  {
    // The block's end kills this child. Without that, the later start on the same folder would
    // meet a running copy and end.
    Child child(dir, {kProgram, "123456"});
    ASSERT_NE(child.MainWindow(), nullptr) << child.Stderr();
  }
  EXPECT_EQ(dir.StubCalls(), "") << "no updater with a peer";
  // Blanks after the number do not matter, while zero, an empty line and null all mean that there
  // is no peer.
  EXPECT_EQ(PeerWindowOfCommandLine("123456  "), (HWND)(uintptr_t)123456);
  EXPECT_EQ(PeerWindowOfCommandLine("0"), nullptr);
  EXPECT_EQ(PeerWindowOfCommandLine(""), nullptr);
  EXPECT_EQ(PeerWindowOfCommandLine(nullptr), nullptr);

  Child alone(dir, {kProgram});
  ASSERT_NE(alone.MainWindow(), nullptr);
  // The updater is a process of its own and may write its line after the main window is up, so the
  // log is polled.
  EXPECT_TRUE(Eventually([&] { return dir.StubCalls() == "Patchrun [Dealboard] [0]\n"; })) << dir.StubCalls();
}

TEST(Startup, AnUpdaterThatRunsIsOnlyToldByItsEvent) {
  ProgramDir dir("updater_running");
  dir.AddStub(kStubs, "Patchrun");
  // Created before the child starts, so that the child finds it. It is a manual-reset event and
  // begins unset: once the child sets it, it stays set, even if that happens before the wait
  // below.
  HANDLE running = ::CreateEvent(nullptr, TRUE, FALSE, "KORRIN_PATCHRUN");
  ASSERT_NE(running, nullptr);
  Child child(dir, {kProgram});
  ASSERT_NE(child.MainWindow(), nullptr);
  EXPECT_EQ(::WaitForSingleObject(running, 30000), WAIT_OBJECT_0) << "set";
  EXPECT_EQ(dir.StubCalls(), "") << "nothing started";
  ::CloseHandle(running);
}

// The settings the start reads, on stores of this test's folder.
TEST(Startup, SettingsGoToTheContextAndTheCore) {
  dealboard::CProfileDB config, custom;
  ASSERT_TRUE(config.Open(kr::test::ProgramFolder() + "/tConfig.db"));
  ASSERT_TRUE(custom.Open(kr::test::ProgramFolder() + "/tCustom.db"));
  // The first read is on stores without these settings and shows the defaults; the second, after
  // the changes, must replace them.
  ReadStartupSettings(config, custom);
  // A reference to the shared context, so the second read shows through it without fetching it
  // again.
  AppContext& c = GetAppContext();
  EXPECT_TRUE(c.m_setStateFilter.empty());
  EXPECT_EQ(c.m_bMmMode, 0);
  EXPECT_EQ(c.m_bShowInterest, 1);
  EXPECT_EQ(GetTradeOptions().m_nDefaultTimeCondition, 3);
  EXPECT_EQ(ProductName(), "现货交易平台");

  config.SetValue(dealboard::PROFILE_CFG, "Env", "StateFilter", "1,3,,5");
  config.SetValue(dealboard::PROFILE_CFG, "Env", "Mode", "MM");
  config.SetValue(dealboard::PROFILE_CFG, "Env", "showinterest", "no");
  config.SetValue(dealboard::PROFILE_CFG, "UI", "productname", "模拟交易");
  custom.SetInt(dealboard::PROFILE_COMMON, "Orders", "DefaultTimeCondition", 1);
  ReadStartupSettings(config, custom);
  // The text "1,3,,5" has four pieces, and the empty one counts as 0.
  EXPECT_EQ(c.m_setStateFilter, (std::set<unsigned>{0, 1, 3, 5}));
  EXPECT_EQ(c.m_bMmMode, 1) << "MM counts as mm";
  EXPECT_EQ(c.m_bShowInterest, 0);
  EXPECT_EQ(GetTradeOptions().m_nDefaultTimeCondition, 1);
  EXPECT_EQ(ProductName(), "模拟交易");
  auto& cache = dealboard::CTradeDataCache::Instance();
  // One contract is sent for each case: 0 and 5 are in the filter and must be kept, 2 is not and
  // must be missing from the cache.
  for (int state : {0, 2, 5}) {
    exchg::Contract k;
    k.set_code("C" + std::to_string(state));
    k.set_state(state);
    cache.UpdateContract(k);
  }
  exchg::Contract out;
  EXPECT_TRUE(cache.GetContract("C0", out)) << "the empty piece is state 0";
  EXPECT_FALSE(cache.GetContract("C2", out));
  EXPECT_TRUE(cache.GetContract("C5", out));
}

}  // namespace
