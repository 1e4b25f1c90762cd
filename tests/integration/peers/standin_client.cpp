// In place of the market-data client: appends its working folder to "standin.log" beside
// its own program file, so a test sees that, and from where, it was started.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

int main() {
  char self[PATH_MAX] = "", cwd[PATH_MAX] = "";
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0 || !getcwd(cwd, sizeof cwd)) return 2;
  std::string log(self, (size_t)n);
  log = log.substr(0, log.find_last_of('/') + 1) + "standin.log";
  FILE* f = std::fopen(log.c_str(), "a");
  if (!f) return 3;
  std::fprintf(f, "%s\n", cwd);
  return std::fclose(f) == 0 ? 0 : 4;
}
