// A quit message one test leaves (a main window destroyed) is gone before the next test:
// the two tests run in a child, one after the other, as they would in a whole run.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <string>

#include "kr/test/child_test.h"
#include "kr/test/pump.h"
#include "win/winuser.h"

namespace {

bool QuitPending() {
  MSG m;
  return PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

TEST(LeftQuit, IsDroppedBeforeTheNextTest) {
  kr::test::ChildTest child("LeftQuitChild.DISABLED_*");
  ASSERT_TRUE(child.Started());
  const std::string out = child.Rest();
  const int status = child.Close();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
  EXPECT_NE(out.find("[  PASSED  ] 2 tests"), std::string::npos) << out;
}

TEST(LeftQuitChild, DISABLED_ALeavesAQuit) {
  kr::test::PumpPending();
  PostQuitMessage(0);
  EXPECT_TRUE(QuitPending());
}

TEST(LeftQuitChild, DISABLED_BFindsNone) {
  EXPECT_FALSE(QuitPending());
  kr::test::PumpPending();
}

}  // namespace
