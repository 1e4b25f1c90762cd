// The private folders of a fuzz run. As the test programs do, the program makes its
// folders first and then runs again under them, so that what the libraries do while they
// load (named objects, logs, settings) already stays inside; the first process removes
// the folders when the run ends. libFuzzer's fork mode starts its workers with the
// environment already set, so they share the run's folders and do not start again.
#include "fuzz_support.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace kr::fuzz {

const std::string& Home() {
  static const std::string home = std::getenv("KR_HOME") ? std::getenv("KR_HOME") : fs::temp_directory_path().string();
  return home;
}

std::string Put(const std::string& name, const uint8_t* data, size_t size) {
  fs::path p = fs::path(Home()) / name;
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  // A new file put in place by rename: readers that keep a file while its inode, size and
  // time stay the same must never take one input for the last.
  fs::path tmp = p;
  tmp += ".new";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (size) f.write(reinterpret_cast<const char*>(data), (std::streamsize)size);
  }
  // Dated a while back, as a file from outside is when the program opens it: a reader that
  // trusts a kept copy only once a file has stood still for a moment (the profile cache)
  // then parses the input once, not at every look-up. No two inputs share a time, so that a
  // reused inode of the same size is never taken for the last input.
  static long long last = 0;
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  long long at = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - 2000000000LL;
  if (at <= last) at = last + 1;
  last = at;
  const timespec times[2] = {{at / 1000000000LL, at % 1000000000LL}, {at / 1000000000LL, at % 1000000000LL}};
  utimensat(AT_FDCWD, tmp.c_str(), times, 0);
  fs::rename(tmp, p, ec);
  return p.string();
}

std::string Put(const std::string& name, const std::string& bytes) {
  return Put(name, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void Remove(const std::string& name) {
  std::error_code ec;
  fs::remove_all(fs::path(Home()) / name, ec);
}

}  // namespace kr::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  if (const char* r = std::getenv("KR_FUZZ_ROOT"); r && *r) return 0;
  // In memory when the system has it: the parsers' writers flush to disk, and a run
  // writes thousands of files a second.
  std::error_code ec;
  fs::path base = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0 ? fs::path("/dev/shm")
                                                                                      : fs::temp_directory_path();
  std::string tmpl = (base / "krfuzz.XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 0;
  setenv("KR_FUZZ_ROOT", tmpl.c_str(), 1);
  for (const char* sub : {"home", "config", "data", "run", "tmp"}) fs::create_directories(fs::path(tmpl) / sub);
  setenv("KR_HOME", (tmpl + "/home").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (tmpl + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (tmpl + "/data").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (tmpl + "/run").c_str(), 1);
  setenv("TMPDIR", (tmpl + "/tmp").c_str(), 1);
  unsetenv("DISPLAY");
  unsetenv("KR_DISPLAY");
  int rc = 2;
  pid_t pid = fork();
  if (pid == 0) {
    execv("/proc/self/exe", *argv);
    _exit(127);
  }
  if (pid > 0) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    rc = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  }
  fs::remove_all(tmpl, ec);
  std::exit(rc);
  (void)argc;
}
