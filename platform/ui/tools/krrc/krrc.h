// What every stage of the resource compiler shares: source places and their errors, the
// case rules of script words, and the resource records the compiler hands to the writer.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace krrc {

struct Loc {
  std::string file;
  int line = 0;
};

struct CompileError : std::runtime_error {
  Loc loc;
  CompileError(Loc l, const std::string& m) : std::runtime_error(m), loc(std::move(l)) {}
};

[[noreturn]] void Fail(const Loc& loc, const std::string& msg);

std::string Upper(std::string s);
bool EqNoCase(const std::string& a, const char* b);

// A resource name or type: a number, or an upper-case text.
struct ResName {
  bool isId = true;
  uint32_t id = 0;
  std::string name;
  bool operator<(const ResName& o) const {
    if (isId != o.isId) return isId;
    return isId ? id < o.id : name < o.name;
  }
  bool operator==(const ResName& o) const { return isId == o.isId && (isId ? id == o.id : name == o.name); }
  std::string Show() const { return isId ? std::to_string(id) : "\"" + name + "\""; }
};

inline ResName Ord(uint32_t id) {
  ResName r;
  r.id = id;
  return r;
}

struct Resource {
  ResName type;
  ResName name;
  uint16_t lang = 0;
  std::vector<uint8_t> data;
  Loc loc;
};

// Resource types.
constexpr uint32_t kRtCursor = 1, kRtBitmap = 2, kRtIcon = 3, kRtMenu = 4, kRtDialog = 5, kRtString = 6,
                   kRtAccelerator = 9, kRtRcdata = 10, kRtGroupCursor = 12, kRtGroupIcon = 14,
                   kRtVersion = 16, kRtHtml = 23, kRtDlginit = 240, kRtToolbar = 241;

}  // namespace krrc
