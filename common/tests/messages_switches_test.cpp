/*
 * Checks two things set up for the whole process: window message numbers registered when the
 * library loads, and the interface switches read from a configuration file. For the messages, the
 * test runs its own executable again as a child, parses the numbers the child prints and compares
 * them with its own. For the switches, it reads the singleton before any load, then after a file
 * without the expected section, then after a full one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ConfigHelper.h"
#include "KqFilePath.h"
#include "SysbenchMessages.h"
#include "kr_test_support.h"
#include "win/winuser.h"

namespace {

struct Message {
  const char* name;
  // Holding the address means the number is read when a test runs, not when this table is built.
  // The name is the label that pairs the child's output with an entry.
  const UINT* value;
} const kMessages[] = {
    {"Compile Data", &JW_USER_COMPILEDATA},
    {"Compile Update Data", &JW_USER_UPDATEDATA},
    {"Compile Drag Data", &JW_USER_DRAGDATA},
    {"ZET_FIND_DATA_MSG", &EXPRESS_ZET_FIND_DATA_MSG},
    {"ZET_ZiXun_Data_Request", &EXPRESS_ZiXun_Data_Request},
    {"ZET_DOWNLOADDATA_MSG", &m_ZET_DOWNLOADDATA_MSG},
    {"ZET_DOWNLOADDATA_Other_MSG", &m_ZET_DOWNLOADDATA_Other_MSG},
    {"ZET Comm Data", &g_nNotifyMessage},
    {"Frame Active Message", &g_nFrameActMessage},
    {"Thread Notify Message", &g_nThreadNotifyMessage},
    {"HttpLoad Notify Message", &g_nHttpLoadNotifyMessage},
    {"MultiScreen Notify Message", &g_nMultiScreenNotifyMessage},
    {"ZET PMO HqjyData", &g_nHqjyDataMessage},
    {"ZET REQUEST DATA", &g_requestMessage},
    {"ZET CONNNECT TCP", &g_connectMessage},
    {"ZET DISCONNNECT TCP", &g_DisConnectMessage},
    {"ZET Init Data", &g_InitDataMessage},
    {"ZET WINDOW DATA EXCHANGE", &g_WindowDataExchangeMessage},
    {"DOWNLOAD_KQ_MESSAGE", &g_nDownloadMessageOnce},
    {"ZET_ALL_MSG_DATA", &g_AllMsgData},
    {"ZET PRINT ONPRINT", &g_zet_print_onprint},
    {"ZET_PARENT_MSG", &g_zet_parent_msg},
};

// The prefix keeps this out of normal runs; only the child enables it. MessagesOfAChild and the
// parsing below depend on this exact line format.
TEST(SysbenchMessagesChild, DISABLED_Print) {
  for (const Message& m : kMessages) printf("msg %s=%X\n", m.name, *m.value);
}

// The messages as a process that loads the library sees them.
std::string MessagesOfAChild() {
  // Quotes keep a path with spaces in one piece, and grep drops the test framework's own output.
  // If the child cannot be started, the empty result fails the line count.
  std::string cmd = "'" + kr::test::SelfExecutable() +
                    "' --gtest_also_run_disabled_tests --gtest_filter=SysbenchMessagesChild.DISABLED_Print 2>/dev/null"
                    " | grep '^msg '";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

TEST(SysbenchMessages, RegisteredAtLoadInRangeAndEqualInTwoProcesses) {
  for (const Message& m : kMessages) {
    // Registered messages lie between 0xC000 and 0xFFFF, so a failed registration, which yields 0,
    // is caught here too.
    EXPECT_GE(*m.value, 0xC000u) << m.name;
    EXPECT_LE(*m.value, 0xFFFFu) << m.name;
  }
  // A child loads the library in the same session: every number must be the one this
  // process holds, whichever process registered the name first.
  const std::string child = MessagesOfAChild();
  EXPECT_EQ(std::count(child.begin(), child.end(), '\n'), (long)(sizeof kMessages / sizeof kMessages[0]));
  for (const Message& m : kMessages) {
    size_t at = child.find(std::string("msg ") + m.name + "=");
    ASSERT_NE(at, std::string::npos) << m.name;
    // Skips "msg " (4), the name and "=" (1): for "ZET Comm Data", 13 characters long, the hex
    // digits start 18 past the match.
    UINT n = (UINT)strtoul(child.c_str() + at + 5 + strlen(m.name), nullptr, 16);
    EXPECT_EQ(n, *m.value) << m.name;
  }
  // The spelling is the identity of a message: correcting the triple N would register another
  // number, and programs using the old name would no longer be reached.
  EXPECT_NE(RegisterWindowMessage("ZET CONNNECT TCP"), RegisterWindowMessage("ZET CONNECT TCP"));
}

TEST(ConfigHelper, ZeroBeforeLoadThenKeysWithTheirDefaults) {
  ConfigHelper& c = ConfigHelper::singleton();
  // One sum stands for seven zero checks. It holds only if nothing earlier in this process has
  // loaded a configuration into the singleton.
  EXPECT_EQ(c.isNetSettingEnabled() + (int)c.getResourceMode() + c.isHisTrendEnabled() + c.isMultiTrendEnabled() +
                c.isYAxisFixed() + c.isOffsetVisible() + c.getVolScale(),
            0);
  CString file = CKqFilePath::GetPath(4) + "UIConfig.ini";
  // ConnSet=0 under a foreign section must be ignored, so the default of 1 is expected below. The
  // temporary stream closes at the end of the statement, before loadConfig reads the file.
  std::ofstream(kr::test::ProgramFolder() + "/Setting/UIConfig.ini") << "[Other]\nConnSet=0\n";
  EXPECT_EQ(c.loadConfig(file), 1);
  EXPECT_EQ(c.isNetSettingEnabled(), 1);
  EXPECT_EQ(c.getResourceMode(), 0u);
  EXPECT_EQ(c.isHisTrendEnabled(), 1);
  EXPECT_EQ(c.isMultiTrendEnabled(), 1);
  EXPECT_EQ(c.isYAxisFixed(), 1);
  EXPECT_EQ(c.isOffsetVisible(), 1);
  EXPECT_EQ(c.getVolScale(), 1);

  std::ofstream(kr::test::ProgramFolder() + "/Setting/UIConfig.ini")
      << "[Env]\nConnSet=0\nResMode=1\nHisTrend=0\nMultiTrend=0\nFixedYAxis=0\nShowOffset=0\nVolScale=100\n";
  c.loadConfig(file);
  // The values are read through a copy, which shows that copying carries the loaded settings
  // along.
  ConfigHelper copy = c;
  EXPECT_EQ(copy.isNetSettingEnabled(), 0);
  EXPECT_EQ(copy.getResourceMode(), 1u);
  EXPECT_EQ(copy.isHisTrendEnabled() + copy.isMultiTrendEnabled() + copy.isYAxisFixed() + copy.isOffsetVisible(), 0);
  EXPECT_EQ(copy.getVolScale(), 100);
}

}  // namespace
