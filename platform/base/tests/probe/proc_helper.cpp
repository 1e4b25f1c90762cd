// Started by the process tests: writes its arguments (one a line) and its working folder
// to the file named by the first argument, then exits with the code in the second.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc < 3) return 100;
  if (std::strcmp(argv[1], "-") != 0) {
    FILE* f = std::fopen(argv[1], "w");
    if (!f) return 101;
    char cwd[4096];
    std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    for (int i = 0; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
    std::fclose(f);
  }
  if (std::strcmp(argv[2], "sleep") == 0) {
    sleep(60);
    return 0;
  }
  return std::atoi(argv[2]);
}
