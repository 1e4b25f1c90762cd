// The trading-server simulator as a child of a test: its settings in the test's own folder,
// its console on a pipe, its first line read back for the free ports it took.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace kr::test {

class TradeSimProcess {
 public:
  // `settings` is the whole trade-sim.ini; ports 0 let the simulator choose.
  bool Start(const std::string& folder, const std::string& settings) {
    const std::string ini = folder + "/trade-sim.ini";
    std::ofstream(ini) << settings;
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(TSIM_PROGRAM, TSIM_PROGRAM, ini.c_str(), (char*)nullptr);
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    console_ = in[1];
    out_ = fdopen(out[0], "r");
    char line[256] = {};
    if (!fgets(line, sizeof line, out_)) return false;
    return sscanf(line, "listening on 127.0.0.1:%d http %d", &port, &httpPort) == 2;
  }
  // A console command and the simulator's answer line.
  std::string Say(const std::string& line) {
    const std::string l = line + "\n";
    if (write(console_, l.data(), l.size()) != (ssize_t)l.size()) return "";
    char buf[256] = {};
    return fgets(buf, sizeof buf, out_) ? buf : "";
  }
  ~TradeSimProcess() {
    if (pid_ > 0) {
      Say("quit");
      int status = 0;
      waitpid(pid_, &status, 0);
    }
    if (out_) fclose(out_);
    if (console_ >= 0) close(console_);
  }
  int port = 0, httpPort = 0;

 private:
  pid_t pid_ = -1;
  int console_ = -1;
  FILE* out_ = nullptr;
};

}  // namespace kr::test
