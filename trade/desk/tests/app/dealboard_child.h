// The built trading client as a child process on a program folder of its own: its settings
// stores, its start, its main window and its end.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "dealboard/core/profile_db.h"
#include "kr_test_support.h"
#include "windows.h"

extern char** environ;

namespace dealboard::test {

namespace fs = std::filesystem;

struct ProgramDir {
  fs::path root;
  explicit ProgramDir(const std::string& name) : root(fs::path(kr::test::TestRoot()) / name) {
    fs::remove_all(root);
    fs::create_directories(root);
  }
  // A value of PROFILE_CFG in the folder's tConfig.db.
  void Config(const char* section, const char* key, const char* value) const {
    CProfileDB db;
    if (db.Open((root / "tConfig.db").string())) db.SetValue(PROFILE_CFG, section, key, value);
  }
  // A stand-in program from the stubs' folder.
  void AddStub(const std::string& stubs, const char* name) const {
    fs::copy_file(fs::path(stubs) / name, root / name, fs::copy_options::overwrite_existing);
  }
  std::string StubCalls() const { return Slurp((root / "stub-calls.log").string()); }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

class Child {
 public:
  // args[0]: the program.
  Child(const ProgramDir& dir, std::vector<std::string> args)
      : stderr_((dir.root / ("stderr." + std::to_string(++Counter()))).string()) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("KR_HOME=", 0) != 0) env.push_back(*e);
    env.push_back("KR_HOME=" + dir.root.string());
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 2, stderr_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, args[0].c_str(), &fa, nullptr, argv.data(), envp.data()) != 0) pid_ = 0;
    posix_spawn_file_actions_destroy(&fa);
  }
  ~Child() {
    if (pid_ && !ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Its main frame (titled with the product name) once it has one; null when it ends first.
  HWND MainWindow(const char* title = "现货交易平台") {
    for (auto until = Deadline(); std::chrono::steady_clock::now() < until;) {
      for (HWND h = ::FindWindowExA(nullptr, nullptr, nullptr, title); h; h = ::FindWindowExA(nullptr, h, nullptr, title)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        if (pid == (DWORD)pid_) return h;
      }
      if (Ended()) return nullptr;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return nullptr;
  }
  // The exit status (128 + signal for a signal); -1 when it has not ended in time.
  int Wait() {
    for (auto until = Deadline(); std::chrono::steady_clock::now() < until;) {
      if (Ended()) return status_;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  bool Ended() {
    if (ended_) return true;
    int st = 0;
    if (waitpid(pid_, &st, WNOHANG) != pid_) return false;
    ended_ = true;
    status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return true;
  }
  pid_t pid() const { return pid_; }
  std::string Stderr() const { return ProgramDir::Slurp(stderr_); }

 private:
  static int& Counter() {
    static int n = 0;
    return n;
  }
  static std::chrono::steady_clock::time_point Deadline() {
    return std::chrono::steady_clock::now() + std::chrono::seconds(30);
  }
  pid_t pid_ = 0;
  bool ended_ = false;
  int status_ = -1;
  std::string stderr_;
};

// Waits (on the child's own progress, with a guard) until cond holds.
template <class F>
bool Eventually(F cond) {
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30); std::chrono::steady_clock::now() < until;) {
    if (cond()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return cond();
}

}  // namespace dealboard::test
