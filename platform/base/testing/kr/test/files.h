// Files the code under test reads and writes, by their Windows path.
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

// Writes the bytes as the whole file, for a test that sets up what the code will read.
inline void PutFile(const char* winPath, const std::string& bytes) {
  std::ofstream(Native(winPath), std::ios::binary) << bytes;
}

}  // namespace kr::test
