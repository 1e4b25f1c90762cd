// The client as a child process on a program folder of its own: the folder's INI files,
// the start, its main window found over the session bus, and its end.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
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

#include "afxwin.h"
#include "kr_test_support.h"

extern char** environ;

namespace kr::quote::test {

namespace fs = std::filesystem;

// A program folder under the test's private root.
struct ProgramDir {
  fs::path root;
  explicit ProgramDir(const std::string& name) : root(fs::path(kr::test::TestRoot()) / name) {
    fs::remove_all(root);
    fs::create_directories(root / "Setting");
  }
  std::string Setting(const char* file) const { return (root / "Setting" / file).string(); }
  // Values in the program's GBK.
  void Ini(const char* file, const char* section, const char* key, const char* value) const {
    ::WritePrivateProfileStringA(section, key, value, Setting(file).c_str());
  }
  std::string ReadIni(const char* file, const char* section, const char* key) const {
    char buf[256] = {};
    ::GetPrivateProfileStringA(section, key, "<none>", buf, sizeof buf, Setting(file).c_str());
    return buf;
  }
  // Logging on, every level to a file of the folder.
  void LogToFile() const {
    Ini("TestConfig.ini", "Debug", "Enable", "1");
    std::ofstream((root / "hq.prop").string()) << "appender.f.type = file\nappender.f.path = hq.log\n"
                                                  "category.root.priority = debug\ncategory.root.appender = f\n";
  }
  std::string Log() const { return Slurp((root / "hq.log").string()); }
  static std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

// The main window class the client registers.
constexpr const char* kMainClass = "CKqMainFrame";

class Child {
 public:
  // Starts argv (the built client unless given) with the folder as its program folder.
  Child(const ProgramDir& dir, std::vector<std::string> extraEnv = {},
        std::vector<std::string> args = {KR_QUOTEBOARD_PROGRAM})
      : stderr_((dir.root / ("stderr." + std::to_string(++Counter()))).string()) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::string(*e).rfind("KR_HOME=", 0) != 0) env.push_back(*e);
    env.push_back("KR_HOME=" + dir.root.string());
    for (auto& e : extraEnv) env.push_back(e);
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

  pid_t pid() const { return pid_; }
  // Its main window once it has one (with anyOwner, a client it started itself); null when
  // the process ends first or never shows one.
  HWND MainWindow(bool anyOwner = false) {
    for (auto until = Deadline(); std::chrono::steady_clock::now() < until;) {
      for (HWND h = ::FindWindowExA(nullptr, nullptr, kMainClass, nullptr); h;
           h = ::FindWindowExA(nullptr, h, kMainClass, nullptr)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        if (anyOwner || pid == (DWORD)pid_) return h;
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
  // The close other programs ask for: "Direct Exit" with wParam 1.
  void DirectExit(bool anyOwner = false) {
    if (HWND h = MainWindow(anyOwner)) ::PostMessageA(h, ::RegisterWindowMessageA("Direct Exit"), 1, 0);
  }
  // What the child wrote to stderr (the platform's message-box log among it), UTF-8.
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

}  // namespace kr::quote::test
