// First cut: separators only. The files module replaces this with the full resolution
// (case-insensitive look-up, drive letters refused).
#include "kr/paths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace kr {

bool ResolvePath(const char* winPath, std::string* native, DWORD* error) {
  if (!winPath) {
    if (error) *error = 3;  // ERROR_PATH_NOT_FOUND
    return false;
  }
  std::string s(winPath);
  for (char& c : s)
    if (c == '\\') c = '/';
  if (native) *native = s;
  return true;
}

const std::string& ProgramFolder() {
  static const std::string folder = [] {
    std::string f;
    if (const char* h = std::getenv("KR_HOME"); h && *h) {
      f = h;
    } else {
      std::error_code ec;
      f = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
    }
    if (f.empty() || f.back() != '/') f += '/';
    return f;
  }();
  return folder;
}

static std::string EnsureFolder(std::string f) {
  std::error_code ec;
  std::filesystem::create_directories(f, ec);
  if (f.back() != '/') f += '/';
  return f;
}

std::string UserConfigFolder() {
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x) return EnsureFolder(std::string(x) + "/kr-suite");
  const char* home = std::getenv("HOME");
  return EnsureFolder(std::string(home ? home : "/tmp") + "/.config/kr-suite");
}

std::string RuntimeFolder() {
  if (const char* x = std::getenv("XDG_RUNTIME_DIR"); x && *x) return EnsureFolder(std::string(x) + "/kr-suite");
  return EnsureFolder("/tmp/kr-suite-" + std::to_string(getuid()));
}

}  // namespace kr
