/*
 * Turns stored column text into plain values and never reports an error: a field that is absent or
 * cannot be read falls back to a fixed value. ParseColumnDef cuts the definition with SplitFields,
 * reads the fields by position through the word and digit helpers, and lets the kind adjust the
 * result last.
 */
#include "grid/ColumnDefs.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace dealboard::grid {

namespace {
bool SameWord(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return i == a.size() && !b[i];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

// The index found is the ColumnKind value, so the words must keep the order of the enum. An empty
// word matches none and gives kKindNoSort, while a definition without a kind field stays
// kKindString.
int KindFromWord(const std::string& word) {
  static const char* const kWords[] = {"integer", "decimal", "string", "percent", "check", "button"};
  for (int i = 0; i < 6; ++i)
    if (SameWord(word, kWords[i])) return i;
  return kKindNoSort;
}

int AlignFromWord(const std::string& word) {
  if (SameWord(word, "right")) return 1;
  if (SameWord(word, "center")) return 2;
  return 0;
}

ColumnDef ParseColumnDef(const std::string& definition, int n) {
  ColumnDef d;
  const std::vector<std::string> f = SplitFields(definition);
  if (f.empty()) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "字段%d", n);
    d.caption = buf;
    return d;
  }
  d.caption = f[0];
  if (f.size() > 1) d.kind = KindFromWord(f[1]);
  if (f.size() > 2) d.align = AlignFromWord(f[2]);
  if (f.size() > 3) {
    // strtol reports overflow only through errno, and long is as narrow as int on Windows, so the
    // range test alone would miss it. Trailing text is ignored: "80px" gives 80.
    errno = 0;
    char* end = nullptr;
    const long w = std::strtol(f[3].c_str(), &end, 10);
    // A width that is no number, or none an int holds, gives none.
    if (end != f[3].c_str() && errno == 0 && w >= INT_MIN && w <= INT_MAX) d.width = static_cast<int>(w);
  }
  if (f.size() > 4 && f[4].size() >= 6) {
    int v[6];
    bool ok = true;
    for (int i = 0; i < 6; ++i) ok = ok && (v[i] = HexDigit(f[4][i])) >= 0;
    if (ok) {
      // "FF8000" gives r 255, g 128, b 0 and so the colour 0x0080FF; one bad digit leaves the
      // default 0.
      const uint32_t r = static_cast<uint32_t>(v[0] * 16 + v[1]), g = static_cast<uint32_t>(v[2] * 16 + v[3]),
                     b = static_cast<uint32_t>(v[4] * 16 + v[5]);
      d.colour = r | (g << 8) | (b << 16);
    }
  }
  switch (d.kind) {
    case kKindCheck:
    case kKindButton:
      d.caption.clear();
      d.autoSize = false;
      break;
    case kKindNoSort: d.sortable = false; break;
    default: break;
  }
  return d;
}

}  // namespace dealboard::grid
