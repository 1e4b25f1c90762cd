// The crash reporter: records the arguments it was started with in the program folder.
#include "stub_log.h"

int main(int argc, char** argv) {
  std::string args;
  for (int i = 1; i < argc; ++i) args += std::string(i > 1 ? " " : "") + "[" + argv[i] + "]";
  StubLog("Faultpost %s", args.c_str());
  return 0;
}
