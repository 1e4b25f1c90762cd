// This test program started again as a child that runs one of its own disabled tests, for
// what only another process can show; the parent reads the child's output line by line to
// learn when it is ready and what it saw.
#pragma once

#include <cstdio>
#include <string>

#include "kr_test_support.h"

namespace kr::test {

class ChildTest {
 public:
  // env: assignments ("NAME='value'") for a child that runs in another setting than ours.
  explicit ChildTest(const std::string& test, const std::string& env = "") {
    // exec: the child is this process's own, so it stays a zombie until Close waits for it.
    std::string cmd = "exec " + (env.empty() ? std::string() : "env " + env + " ") + "'" + SelfExecutable() +
                      "' --gtest_also_run_disabled_tests --gtest_filter=" + test + " 2>/dev/null";
    pipe_ = popen(cmd.c_str(), "r");
  }
  // A child left running (a test that stopped early) is waited for: children give up on
  // their own after a while, so nothing hangs for good.
  ~ChildTest() { Close(); }
  ChildTest(const ChildTest&) = delete;
  ChildTest& operator=(const ChildTest&) = delete;

  bool Started() const { return pipe_ != nullptr; }

  // Reads up to the first line that starts with prefix and answers it, its end of line
  // kept; empty when the output ends first.
  std::string WaitFor(const std::string& prefix) {
    char line[512];
    while (pipe_ && fgets(line, sizeof line, pipe_))
      if (std::string(line).rfind(prefix, 0) == 0) return line;
    return std::string();
  }

  // Reads the output to its end, which comes as the child ends.
  std::string Rest() {
    std::string out;
    char line[512];
    while (pipe_ && fgets(line, sizeof line, pipe_)) out += line;
    return out;
  }

  // Waits for the child's end; its status as waitpid gives it, -1 when there is no child.
  int Close() {
    if (!pipe_) return -1;
    int status = pclose(pipe_);
    pipe_ = nullptr;
    return status;
  }

 private:
  FILE* pipe_ = nullptr;
};

}  // namespace kr::test
