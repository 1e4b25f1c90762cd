// The base of the trading client's tests against the built trading-server simulator: the
// test's own folder, the simulator child, the manual clock and the dialog script, the
// client's stores naming the simulator as their one server, and the waits on the log.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "dealboard/core/profile_db.h"
#include "desk_test_support.h"
#include "dialogs/DialogLog.h"
#include "kr/clock.h"
#include "kr/test/pump.h"
#include "kr/uiscript.h"
#include "trade_sim_process.h"

namespace dealboard::test {

class DealboardSimFixture : public ::testing::Test {
 protected:
  // The test's folder under the temporary directory, named by prefix and process.
  void MakeFolder(const char* prefix) {
    folder = (std::filesystem::temp_directory_path() / (prefix + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
  }
  // The shipped rows and column sets merged into the program folder's tConfig.db.
  static void MergeShippedRows() {
    const std::string config = (LPCSTR)(GetAppDir(0) + "tConfig.db");
    ASSERT_EQ(std::system(("\"" + std::string(KR_DEALBOARD_MERGE) + "\" \"" + KR_DEALBOARD_ROWS + "\" \"" + config +
                           "\" >/dev/null").c_str()), 0);
  }
  // The client's stores open, the simulator written as a server and chosen.
  void ServeFromSimulator() {
    ASSERT_TRUE(dealboard::ConfigStore().Open((LPCSTR)(GetAppDir(0) + "tConfig.db")));
    ASSERT_TRUE(dealboard::CustomStore().Open((LPCSTR)(GetAppDir(0) + "tCustom.db")));
    dealboard::ServerRecord r{};
    strcpy(r.name, "本地模拟交易");
    strcpy(r.address, "127.0.0.1");
    r.port = sim.port;
    ASSERT_TRUE(dealboard::WriteServerRecord(dealboard::ConfigStore(), r));
    dealboard::ConfigStore().SetValue(dealboard::PROFILE_HOST, "Config", "server", "本地模拟交易");
  }
  bool InLog(const char* needle) {
    CDialogLog* log = GetLogWindow();
    return log && std::string((LPCSTR)log->GetText()).find(needle) != std::string::npos;
  }
  bool Until(std::function<bool()> done) { return kr::test::PumpUntil(done, 20000); }

  std::string folder;
  kr::test::TradeSimProcess sim;
  kr::ManualClock clock{1000, 1767576600000000LL};
  kr::UiScript script;
};

}  // namespace dealboard::test
