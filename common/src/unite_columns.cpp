// The linked analysis's column file.
#include "UniteColumns.h"

#include <kr/paths.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// When the path cannot be resolved, its own bytes are used unchanged.
std::string Native(const CString& path) {
  std::string native;
  return kr::ResolvePath(path, &native) ? native : std::string((LPCSTR)path);
}

}  // namespace

// Layout: a four-byte count, then for each column a two-byte id, a length and the name's bytes
// without a NUL. Numbers are in the machine's byte order. A 3-byte name takes 2 + 1 + 3 = 6 bytes;
// a 300-byte name has the mark 0xFF and a two-byte length before it.
std::string UniteColumnsBytes(const std::vector<UniteColumn>& columns) {
  std::string out;
  auto put = [&out](const void* p, size_t n) { out.append(static_cast<const char*>(p), n); };
  const uint32_t count = (uint32_t)columns.size();
  put(&count, 4);
  for (const UniteColumn& c : columns) {
    put(&c.id, 2);
    const uint32_t n = (uint32_t)c.name.GetLength();
    if (n < 255) {
      const uint8_t b = (uint8_t)n;
      put(&b, 1);
    } else if (n < 0xFFFE) {
      const uint8_t mark = 0xFF;
      const uint16_t w = (uint16_t)n;
      put(&mark, 1);
      put(&w, 2);
    } else {
      const uint8_t mark = 0xFF;
      const uint16_t w = 0xFFFF;
      put(&mark, 1);
      put(&w, 2);
      put(&n, 4);
    }
    put((LPCSTR)c.name, n);
  }
  return out;
}

bool UniteColumnsFromBytes(const std::string& bytes, std::vector<UniteColumn>& columns) {
  // Empty input counts as success and leaves columns untouched.
  if (bytes.empty()) return true;
  size_t at = 0;
  auto get = [&](void* p, size_t n) {
    if (bytes.size() - at < n) return false;
    std::memcpy(p, bytes.data() + at, n);
    at += n;
    return true;
  };
  uint32_t count = 0;
  if (!get(&count, 4)) return false;
  // Every column takes three bytes at least: a count the bytes cannot hold is damage, found
  // before anything is allocated for it.
  if (count > (bytes.size() - at) / 3) return false;
  std::vector<UniteColumn> read;
  read.reserve(count);
  for (uint32_t i = 0; i < count; ++i) {
    UniteColumn c;
    uint8_t b = 0;
    if (!get(&c.id, 2) || !get(&b, 1)) return false;
    size_t n = b;
    // 0xFF is never a length itself: it announces two more bytes, and 0xFFFF in those announces
    // four.
    if (b == 0xFF) {
      uint16_t w = 0;
      if (!get(&w, 2)) return false;
      n = w;
      if (w == 0xFFFF) {
        uint32_t d = 0;
        if (!get(&d, 4)) return false;
        n = d;
      }
    }
    // Comparing with what remains, rather than adding n to at, cannot overflow.
    if (bytes.size() - at < n) return false;
    c.name = CString(bytes.data() + at, (int)n);
    at += n;
    read.push_back(c);
  }
  // The caller's list is replaced only after every column was read, so damaged input leaves it
  // unchanged.
  columns = std::move(read);
  return true;
}

UniteColumnsRead ReadUniteColumns(const CString& path, std::vector<UniteColumn>& columns) {
  std::ifstream in(Native(path), std::ios::binary);
  std::stringstream all;
  if (in) all << in.rdbuf();
  const std::string bytes = all.str();
  // A file that cannot be opened gives no bytes either, hence the shared result; columns is not
  // touched.
  if (bytes.empty()) return UniteColumnsRead::kMissingOrEmpty;
  return UniteColumnsFromBytes(bytes, columns) ? UniteColumnsRead::kRead : UniteColumnsRead::kDamaged;
}

bool WriteUniteColumns(const CString& path, const std::vector<UniteColumn>& columns) {
  return kr::WriteFileAtomically(Native(path), UniteColumnsBytes(columns));
}
