// The private folders of a test process are gone once it has ended, even when something
// writes into them as the program unloads, the way the chart library saves its settings.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "kr/test/child_test.h"
#include "kr_test_support.h"

namespace {

namespace fs = std::filesystem;

// Writes into the config folder as the program unloads, in every process of the program
// that runs with the mark set, the first run that only waits for the tests among them.
struct WritesAtUnload {
  ~WritesAtUnload() {
    const char* mark = std::getenv("KR_TEST_WRITE_AT_UNLOAD");
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (!mark || !*mark || !config || !*config) return;
    std::error_code ec;
    fs::create_directories(fs::path(config) / "kr-suite", ec);
    std::ofstream(fs::path(config) / "kr-suite" / "written-at-unload.lock");
  }
} g_writesAtUnload;

TEST(TestRoot, NothingOfItOutlivesTheTestProcess) {
  // The helper that removes the root of a run in one process outlives that process: it
  // comes back to this one, to be waited for.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  for (const char* mode : {"", "KR_TEST_IN_PROCESS=1"}) {
    SCOPED_TRACE(*mode ? mode : "two runs");
    const fs::path temp = fs::path(kr::test::TestRoot()) / "tmp" / (*mode ? "in-process" : "two-runs");
    fs::create_directories(temp);
    // An empty KR_TEST_ROOT: the child makes a root of its own, under temp.
    kr::test::ChildTest child("TestRootChild.DISABLED_SeesItsRoot",
                              std::string("KR_TEST_ROOT= KR_TEST_WRITE_AT_UNLOAD=1 TMPDIR='") + temp.string() + "' " +
                                  mode);
    ASSERT_TRUE(child.Started());
    const std::string root = child.WaitFor("root ");
    const std::string out = child.Rest();
    const int status = child.Close();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << root << out;
    EXPECT_EQ(root.rfind("root " + temp.string() + "/krtest.", 0), 0u) << root;
    int reaped;
    while (wait(&reaped) > 0) {
    }
    EXPECT_TRUE(fs::is_empty(temp)) << fs::directory_iterator(temp)->path();
  }
}

TEST(TestRootChild, DISABLED_SeesItsRoot) {
  std::printf("root %s\n", kr::test::TestRoot().c_str());
  std::fflush(stdout);
  EXPECT_TRUE(fs::is_directory(kr::test::TestRoot()));
}

}  // namespace
