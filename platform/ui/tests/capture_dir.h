// Where the tests put the pictures a person looks at: build/captures/platform/<name>,
// found from the test program's own place in the build tree.
#pragma once

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace kr::test {

inline std::string CaptureDir(const std::string& name) {
  char exe[PATH_MAX] = "";
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  std::string dir = n > 0 ? std::string(exe, (size_t)n) : std::string("./bin/x");
  dir = dir.substr(0, dir.rfind('/'));  // build/bin
  dir = dir.substr(0, dir.rfind('/'));  // build
  std::string out = dir + "/captures/platform/" + name;
  std::string cmd = "mkdir -p '" + out + "'";
  return std::system(cmd.c_str()) == 0 ? out : std::string();
}

}  // namespace kr::test
