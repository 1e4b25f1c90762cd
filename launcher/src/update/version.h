// The order of version texts: dot-separated fields compared as numbers, so 2017.9.30
// comes before 2017.10.01 whatever width the server writes them in.
#pragma once

#include <string>

namespace launcher {

// <0, 0, >0. Two fields that are both digits compare by value; any other pair of fields
// compares byte by byte. With all shared fields equal, fewer fields is smaller (the
// empty text has none).
int CompareVersions(const std::string& a, const std::string& b);

// Orders map keys by version; texts equal as versions but spelt differently stay apart.
struct VersionLess {
  bool operator()(const std::string& a, const std::string& b) const {
    int c = CompareVersions(a, b);
    return c != 0 ? c < 0 : a < b;
  }
};

// The launcher's own version.
inline constexpr const char* kLauncherVersion = "2017.01.21";

}  // namespace launcher
