// The server test's rewrite of a profile's section order: named sections moved to the end
// through a temporary file and one rename. Whatever the profile holds, a rewrite keeps
// every line it had (moved, never lost or doubled), and a refused rewrite leaves the file's
// bytes as they were.
#include <afx.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "srvtest/ProfileRewrite.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A lone carriage return ends a line as the profile reader takes it.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find_first_of("\r\n", at);
    std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at);
    if (!line.empty()) lines.push_back(line);
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  std::sort(lines.begin(), lines.end());
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The section names to move, one per line, up to a NUL; then the profile.
  const std::string input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  if (nul == std::string::npos) return 0;
  CStringArray names;
  size_t at = 0;
  while (at < nul && names.GetSize() < 16) {
    size_t nl = input.find('\n', at);
    if (nl == std::string::npos || nl > nul) nl = nul;
    names.Add(CString(input.substr(at, nl - at).c_str()));
    at = nl + 1;
  }
  const std::string before = input.substr(nul + 1);
  const std::string path = kr::fuzz::Put("rewrite/Communication.ini", before);
  const int replaced = CommRewriteProfile(path.c_str(), names);
  const std::string after = Read(path);
  if (!replaced && after != before) std::abort();
  if (replaced && Lines(after) != Lines(before)) std::abort();
  kr::fuzz::Remove("rewrite");
  return 0;
}
