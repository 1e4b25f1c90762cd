// The outside programs the trading client starts (the updater, the crash reporter): each
// appends its name and arguments to "stub-calls.log" of its program folder (KR_HOME).
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef STUB_NAME
#error STUB_NAME names the program
#endif

int main(int argc, char** argv) {
  const char* home = std::getenv("KR_HOME");
  std::string path = std::string(home ? home : ".") + "/stub-calls.log";
  FILE* f = std::fopen(path.c_str(), "a");
  if (!f) return 1;
  std::fputs(STUB_NAME, f);
  for (int i = 1; i < argc; ++i) std::fprintf(f, " [%s]", argv[i]);
  std::fputc('\n', f);
  std::fclose(f);
  return 0;
}
