// Test entry shared by every test executable: each test process gets its own program
// folder (KR_HOME), config folder and runtime folder, so tests never see each other's
// files, named objects or session bus. Child processes started by a test inherit them.
// The folders are made first and the executable then runs again under them, so that
// even what the libraries do while they load (registering window messages, opening
// logs) stays inside the private folders.
//
// The libraries keep state that they write back as the program unloads (the chart
// settings save their font zoom into the registry store), and that writing makes its
// folder again. So the folders go only after every such write: the first run leaves
// without unloading anything, and a run of the tests in this process leaves the removal
// to a helper that waits for the process to end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "kr_test_support.h"

namespace {
std::string g_root;

// A child that removes the root once this process has ended: it waits for the end of a
// pipe whose writing end only this process holds (the programs it starts do not inherit
// it).
void RemoveRootAfterExit() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  pid_t pid = fork();
  if (pid == 0) {
    // Nothing of the test's output, so that whoever reads it sees its end with this
    // process's.
    int null = open("/dev/null", O_RDWR);
    for (int fd : {0, 1, 2}) dup2(null, fd);
    dup2(fds[0], 3);
    close_range(4, ~0u, 0);
    char b;
    while (read(3, &b, 1) < 0 && errno == EINTR) {
    }
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
    _exit(0);
  }
  close(fds[0]);
  if (pid < 0) close(fds[1]);
}
}  // namespace

namespace kr::test {
const std::string& TestRoot() { return g_root; }
std::string ProgramFolder() { return std::getenv("KR_HOME") ? std::getenv("KR_HOME") : ""; }
std::string SelfExecutable() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}
}  // namespace kr::test

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  if (const char* r = std::getenv("KR_TEST_ROOT"); r && *r) {
    g_root = r;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  }
  std::string tmpl = (fs::temp_directory_path() / "krtest.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 2;
  g_root = tmpl;
  setenv("KR_TEST_ROOT", g_root.c_str(), 1);
  for (const char* sub : {"home", "config", "data", "run", "tmp"}) fs::create_directories(fs::path(g_root) / sub);
  setenv("KR_HOME", (g_root + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (g_root + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (g_root + "/run").c_str(), 1);
  setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("KR_DISPLAY");
  if (std::getenv("KR_TEST_IN_PROCESS")) {
    // For tools that follow one process (a debugger, valgrind): no second run.
    if (!std::getenv("KR_KEEP_TEST_ROOT")) RemoveRootAfterExit();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
  }
  int rc = 2;
  pid_t pid = fork();
  if (pid == 0) {
    execv(strchr(argv[0], '/') ? argv[0] : "/proc/self/exe", argv);
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  if (!std::getenv("KR_KEEP_TEST_ROOT")) {
    std::error_code ec;
    fs::remove_all(g_root, ec);
  }
  // This process ran no test; its libraries' teardown would write into the folders again.
  std::fflush(nullptr);
  _exit(rc);
}
