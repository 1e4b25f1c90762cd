// Where tests put the pictures a person looks at: build/captures/platform/<area>, found
// from the test program's own place in the build tree (build/bin).
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "kr_test_support.h"

namespace kr::test {

// The folder, made if missing; empty when it cannot be made.
inline std::string CaptureDir(const std::string& area) {
  std::filesystem::path dir =
      std::filesystem::path(SelfExecutable()).parent_path().parent_path() / "captures" / "platform" / area;
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return ec ? std::string() : dir.string();
}

}  // namespace kr::test
