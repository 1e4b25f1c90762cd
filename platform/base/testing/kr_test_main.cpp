// Test entry shared by every test executable: each test process gets its own program
// folder (KR_HOME), config folder and runtime folder, so tests never see each other's
// files, named objects or session bus. Child processes started by a test inherit them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "kr_test_support.h"

namespace {
std::string g_root;
bool g_owner = false;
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
  } else {
    std::string tmpl = (fs::temp_directory_path() / "krtest.XXXXXX").string();
    if (!mkdtemp(tmpl.data())) return 2;
    g_root = tmpl;
    g_owner = true;
    setenv("KR_TEST_ROOT", g_root.c_str(), 1);
    for (const char* sub : {"home", "config", "run", "tmp"}) fs::create_directories(fs::path(g_root) / sub);
    setenv("KR_HOME", (g_root + "/home").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (g_root + "/config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (g_root + "/run").c_str(), 1);
    setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("KR_DISPLAY");
  }
  testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  if (g_owner && !std::getenv("KR_KEEP_TEST_ROOT")) {
    std::error_code ec;
    fs::remove_all(g_root, ec);
  }
  return rc;
}
