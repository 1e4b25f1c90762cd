/*
 * Checks that a message or clipboard format name gets the same number in every process that
 * registers it. The parent tests start this same binary again through a shell, with a filter
 * naming one disabled test, so the child bodies are skipped in a normal run. One child takes a
 * name from an environment variable and prints its number in hex; the other loads a table file the
 * parent has damaged and answers with its exit code and a marker line.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "kr/paths.h"
#include "kr_test_support.h"
#include "win/winerror.h"
#include "win/winuser.h"

namespace {
// Runs this test binary again as a child that prints the number of one name.
UINT NumberInChild(const std::string& name) {
  // The quotes keep spaces in the name, so the name itself must hold no single quote; grep drops
  // the test framework's own output.
  std::string cmd = "KR_ATOM_CHILD='" + name + "' '" + kr::test::SelfExecutable() +
                    "' --gtest_also_run_disabled_tests --gtest_filter=SessionAtomsChild.DISABLED_Print 2>/dev/null | grep '^atom='";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return 0;
  char line[64] = {0};
  UINT n = 0;
  // Skips the five characters of "atom=", so "atom=C001" gives 0xC001; with no line the result
  // stays 0.
  if (fgets(line, sizeof line, p)) n = (UINT)strtoul(line + 5, nullptr, 16);
  pclose(p);
  return n;
}
}  // namespace

TEST(SessionAtomsChild, DISABLED_Print) {
  const char* name = getenv("KR_ATOM_CHILD");
  ASSERT_NE(name, nullptr);
  printf("atom=%X\n", RegisterWindowMessage(name));
}

TEST(SessionAtoms, SameNameSameNumberAcrossProcessesDifferentNamesDiffer) {
  UINT notify = RegisterWindowMessage("KR Comm Notify");
  UINT compile = RegisterWindowMessage("Compile Data");
  EXPECT_GE(notify, 0xC000u);
  EXPECT_LE(notify, 0xFFFFu);
  EXPECT_GE(compile, 0xC000u);
  EXPECT_NE(notify, compile);
  EXPECT_EQ(RegisterWindowMessage("kr comm NOTIFY"), notify);  // ASCII case folds
  EXPECT_EQ(RegisterWindowMessage("行情数据"), RegisterWindowMessage("行情数据"));
  EXPECT_NE(RegisterWindowMessage("行情数据"), notify);

  EXPECT_EQ(NumberInChild("KR Comm Notify"), notify);
  EXPECT_EQ(NumberInChild("Compile Data"), compile);
  // A name first registered by another process is known here afterwards too.
  UINT fromChild = NumberInChild("Only In Child");
  ASSERT_NE(fromChild, 0u);
  char buf[32];
  // 13 is the length without the ending null. Asking by number comes before this process registers
  // the name, so it reads what the child left.
  EXPECT_EQ(GetClipboardFormatName(fromChild, buf, sizeof buf), 13);
  EXPECT_STREQ(buf, "Only In Child");
  EXPECT_EQ(RegisterWindowMessage("Only In Child"), fromChild);
  // Clipboard formats live in the same table.
  EXPECT_EQ(RegisterClipboardFormat("Compile Data"), compile);
}

TEST(SessionAtomsChild, DISABLED_DamagedTable) {
  // Started on a table holding garbage, out-of-range numbers, a duplicate number and a
  // torn last line; whatever this process registered while loading came after them.
  EXPECT_EQ(RegisterWindowMessage("First"), 0xC000u);
  EXPECT_EQ(RegisterWindowMessage("second"), 0xC001u);
  UINT dup = RegisterWindowMessage("Dup"), low = RegisterWindowMessage("Low");
  // Dup's C000 already belongs to First and Low's 1234 lies below C000, so both get new numbers
  // above Second's C001.
  for (UINT n : {dup, low}) {
    EXPECT_GT(n, 0xC001u);
    EXPECT_LE(n, 0xFFFFu);
  }
  EXPECT_NE(dup, low);
  char buf[8];
  EXPECT_EQ(GetClipboardFormatName(dup, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "Dup");
  printf("damaged-table-checked\n");
}

TEST(SessionAtoms, BadNamesAndDamagedTableAreHandled) {
  SetLastError(0);
  EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
  char buf[4];
  EXPECT_EQ(GetClipboardFormatName(0xFFFE, buf, sizeof buf), 0);

  std::string run = kr::test::TestRoot() + "/damaged-run";
  std::string dir = run + "/kr-suite";
  ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
  std::ofstream(dir + "/atoms", std::ios::binary)
      << "junk\nC000 First\n1234 Low\nC000 Dup\nZZZZ Bad\nC001 Second\nC00";
  // The child gets its own runtime folder, which keeps the damaged table apart from the one this
  // process uses.
  std::string cmd = "XDG_RUNTIME_DIR='" + run + "' '" + kr::test::SelfExecutable() +
                    "' --gtest_also_run_disabled_tests --gtest_filter=SessionAtomsChild.DISABLED_DamagedTable 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char line[512];
  while (fgets(line, sizeof line, p)) out += line;
  int rc = pclose(p);
  EXPECT_EQ(rc, 0) << out;
  // A filter that matches no test can also exit with 0; the marker shows that the child body
  // really ran.
  EXPECT_NE(out.find("damaged-table-checked"), std::string::npos) << out;
}
