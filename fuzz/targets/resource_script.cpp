// Resource scripts through the resource compiler, whole: preprocessor, parser and the
// table generator. The compiler is a program; its main is taken in under another name and
// run on a script file as the build runs it. A bad script must end in its error message.
#include <string>

#include "fuzz_support.h"

int krrc_main(int argc, char** argv);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string script = kr::fuzz::Put("rc/fuzz.rc", data, size);
  std::string out = kr::fuzz::Home() + "/rc/fuzz_res.cpp";
  std::string dep = kr::fuzz::Home() + "/rc/fuzz_res.d";
  std::string inc = "-I" + kr::fuzz::Home() + "/rc";
  std::string args[] = {"krrc", "-o", out, "-d", dep, inc, "-DFUZZ=1", script};
  char* argv[8];
  for (int i = 0; i < 8; ++i) argv[i] = args[i].data();
  krrc_main(8, argv);
  kr::fuzz::Remove("rc");
  return 0;
}
