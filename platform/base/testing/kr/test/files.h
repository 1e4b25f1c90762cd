// Files the code under test wrote, read back by their Windows path.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kr/paths.h"

namespace kr::test {

// The native path of a Windows path; a path that does not resolve fails the test.
inline std::string Native(const char* winPath) {
  std::string native;
  EXPECT_TRUE(kr::ResolvePath(winPath, &native)) << winPath;
  return native;
}

// The whole file's bytes (empty when it cannot be read).
inline std::string FileText(const char* winPath) {
  std::ifstream in(Native(winPath), std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace kr::test
