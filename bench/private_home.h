// A benchmark's own program folder: made under /tmp, named by KR_HOME for the libraries
// that write settings, and removed when the run ends, so a run never touches a real
// client's folder nor leaves one behind.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

namespace krbench {

class PrivateHome {
 public:
  explicit PrivateHome(const char* name) {
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return;
    root_ = pattern;
    setenv("KR_HOME", root_.c_str(), 1);
  }
  ~PrivateHome() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
  }
  PrivateHome(const PrivateHome&) = delete;
  PrivateHome& operator=(const PrivateHome&) = delete;
  bool ok() const { return !root_.empty(); }

 private:
  std::string root_;
};

// The whole of a benchmark's main() when it prints no ratio of its own.
inline int RunInPrivateHome(const char* name, int argc, char** argv) {
  PrivateHome home(name);
  if (!home.ok()) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace krbench
