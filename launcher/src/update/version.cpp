/*
 * Orders version texts field by field. CompareVersions splits both at the dots and lets the first
 * differing pair decide, by value if both fields are digits and by bytes otherwise.
 */
#include "update/version.h"

#include <cstring>
#include <vector>

namespace launcher {
namespace {

// Empty fields are kept: "1..2" gives "1", "" and "2", while an empty text gives no fields.
std::vector<std::string> Fields(const std::string& v) {
  std::vector<std::string> out;
  if (v.empty()) return out;
  size_t start = 0;
  for (;;) {
    size_t dot = v.find('.', start);
    out.push_back(v.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return out;
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (unsigned char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

int Sign(int v) { return (v > 0) - (v < 0); }

int CompareBytes(const std::string& a, const std::string& b) {
  int c = std::memcmp(a.data(), b.data(), a.size() < b.size() ? a.size() : b.size());
  if (c != 0) return Sign(c);
  return Sign((int)(a.size() > b.size()) - (int)(a.size() < b.size()));
}

// By value without a width limit: leading zeros off, then the longer number is larger.
int CompareNumbers(const std::string& a, const std::string& b) {
  size_t ia = a.find_first_not_of('0'), ib = b.find_first_not_of('0');
  std::string na = ia == std::string::npos ? "" : a.substr(ia);
  std::string nb = ib == std::string::npos ? "" : b.substr(ib);
  // Without leading zeros, more digits means a larger number, so 9 comes before 10 although '9' is
  // the larger byte. Numbers of equal length compare correctly as bytes.
  if (na.size() != nb.size()) return na.size() < nb.size() ? -1 : 1;
  return CompareBytes(na, nb);
}

}  // namespace

int CompareVersions(const std::string& a, const std::string& b) {
  std::vector<std::string> fa = Fields(a), fb = Fields(b);
  size_t n = fa.size() < fb.size() ? fa.size() : fb.size();
  for (size_t i = 0; i < n; ++i) {
    int c = AllDigits(fa[i]) && AllDigits(fb[i]) ? CompareNumbers(fa[i], fb[i]) : CompareBytes(fa[i], fb[i]);
    if (c != 0) return c;
  }
  // 2017.01 comes before 2017.01.21, having run out of fields first.
  return Sign((int)(fa.size() > fb.size()) - (int)(fa.size() < fb.size()));
}

}  // namespace launcher
