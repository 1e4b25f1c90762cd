// Settings files: the values the simulator takes and the ones it refuses, with the line.
#include <gtest/gtest.h>

#include "server/Settings.h"
#include "wire/Frame.h"

namespace qsim {
namespace {

// Feeds whole settings texts to ParseSettings and checks the fields it fills or the error it
// leaves. Parsing works on an object the caller has already set to Settings::Defaults(), so the
// texts name just the keys under test. Section names are written in mixed case here, and the
// messages give them in lower case.
TEST(Settings, ReadsEverySection) {
  Settings s = Settings::Defaults();
  std::string error;
  ASSERT_TRUE(ParseSettings("[server]\nPort=0\nMaxClients=8\nCompressAbove=-1\n"
                            "[Accounts]\n张三=" + Md5Text("pw") + "\n"
                            "[Market]\nSeed=42\nStocks=10\nYears=2\nVolatility=0.03\nLimitPercent=5\nClock=manual\n"
                            "[Push]\nIntervalMs=250\nFiles=InfoTree.ini, Extra.ini\n[Files]\nFolder=/tmp/x\n[Auth]\nPort=0\n",
                            s, error))
      << error;
  EXPECT_EQ(s.port, 0);
  EXPECT_EQ(s.maxClients, 8);
  EXPECT_EQ(s.compressAbove, -1);
  ASSERT_EQ(s.accounts.size(), 1u) << "an [Accounts] section replaces the demo account";
  EXPECT_EQ(s.accounts.at("张三"), Md5Text("pw"));
  EXPECT_EQ(s.seed, 42u);
  EXPECT_EQ(s.stocks, 10);
  EXPECT_EQ(s.limitPercent, 5);
  EXPECT_EQ(s.clock, ClockMode::kManual);
  EXPECT_EQ(s.pushIntervalMs, 250);
  // The list is split at the comma and the blank after it is dropped.
  EXPECT_EQ(s.pushFiles, (std::vector<std::string>{"InfoTree.ini", "Extra.ini"}));
  EXPECT_EQ(s.filesFolder, "/tmp/x");
  EXPECT_EQ(s.authPort, 0);
}

TEST(Settings, RefusesWhatCannotBeUsed) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"[Server]\nPort=70000\n", "line 2: [server] Port"},
      {"[Market]\n\nClock=fast\n", "line 3: [market] Clock"},
      {"[Accounts]\ndemo=demo\n", "32 hex digits"},
      {"[Market\n", "line 1: section without ']'"},
      {"[Push]\nIntervalMs\n", "line 2: no '='"},
      {"[Server]\nAddress=192.168.1.5\n", "AllowRemote=1"},
      {"[Market]\nStocks=20001\n", "line 2: [market] Stocks"},
      {"[Push]\nFiles=../secret.ini\n", "line 2: [push] Files"},
      {"[Push]\nCommentarySeconds=-5\n", "line 2: [push] CommentarySeconds"},
  };
  for (const auto& c : cases) {
    // Fresh settings for each text, so that nothing a refused text may have set reaches the next
    // case.
    Settings s = Settings::Defaults();
    std::string error;
    EXPECT_FALSE(ParseSettings(c.text, s, error)) << c.text;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
  }
  Settings s = Settings::Defaults();
  std::string error;
  // The address refused in the table above is taken once AllowRemote=1 stands with it.
  EXPECT_TRUE(ParseSettings("[Server]\nAddress=192.168.1.5\nAllowRemote=1\n", s, error)) << error;
  // A whole market of thousands of stocks, as the quote tables are shown against.
  EXPECT_TRUE(ParseSettings("[Market]\nStocks=10000\n", s, error)) << error;
  EXPECT_EQ(s.stocks, 10000);
}

}  // namespace
}  // namespace qsim
