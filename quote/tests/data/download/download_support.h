// What the download tests share: bars, gzip members made with zlib (with the optional header
// fields when asked), a private bar folder per test.
#pragma once

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "FinanceData.h"

namespace dltest {

// Test bars start here and pass through the other helpers: Days makes a run of them, Bytes turns
// the run into file contents, and Gzip or PutBytes makes those an answer body or a file on disk.
// FileBytes and Keys go the other way, from disk to comparable values. Prices are set at fixed
// distances from the close, so bars with different closes differ in their bytes.
inline StockDay Bar(uint32_t key, int32_t close) {
  StockDay b{};
  b.m_lDate = (int32_t)key;
  b.m_lOpenPrice = close - 10;
  b.m_lMaxPrice = close + 20;
  b.m_lMinPrice = close - 20;
  b.m_lClosePrice = close;
  b.m_lMoney = 1000;
  b.m_lTotal = 100;
  return b;
}

// Both ends are included and the day is added to the close: Days(5, 7, 5000) gives keys 20240105
// to 20240107 with closes 5005 to 5007.
inline std::vector<StockDay> Days(uint32_t first, uint32_t last, int32_t close = 1000) {
  std::vector<StockDay> v;
  for (uint32_t d = first; d <= last; ++d) v.push_back(Bar(20240100 + d, close + (int32_t)d));
  return v;
}

inline std::string Bytes(const std::vector<StockDay>& bars) {
  return std::string(reinterpret_cast<const char*>(bars.data()), bars.size() * sizeof(StockDay));
}

// A tail shorter than 40 bytes is ignored, so 45 bytes give one key and an empty string none.
inline std::vector<uint32_t> Keys(const std::string& file) {
  std::vector<uint32_t> k;
  for (size_t i = 0; i + 40 <= file.size(); i += 40) {
    uint32_t key;
    std::memcpy(&key, file.data() + i, 4);
    k.push_back(key);
  }
  return k;
}

// One gzip member of data; with fields, the extra field, name, comment and header CRC too.
inline std::string Gzip(const std::string& data, bool fields = false) {
  z_stream z{};
  // Window bits of 31 are the largest window, 15, plus 16, which makes zlib write a gzip wrapper
  // instead of its own.
  deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  gz_header h{};
  // zlib keeps pointers to these arrays and to the header until deflate has written them, so they
  // are declared outside the if block.
  unsigned char extra[] = {'A', 'B', 2, 0, 'x', 'y'};
  char name[] = "bars.day", comment[] = "a comment";
  if (fields) {
    h.extra = extra;
    h.extra_len = sizeof extra;
    h.name = reinterpret_cast<Bytef*>(name);
    h.comment = reinterpret_cast<Bytef*>(comment);
    h.hcrc = 1;
    deflateSetHeader(&z, &h);
  }
  std::string out(deflateBound(&z, (uLong)data.size()) + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = (uInt)data.size();
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = (uInt)out.size();
  // One call has to finish the member, which is why the output was sized from deflateBound
  // beforehand.
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// A missing file reads as an empty string, the same as an empty one.
inline std::string FileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void PutBytes(const std::filesystem::path& p, const std::string& bytes) {
  std::filesystem::create_directories(p.parent_path());
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // the function returns.
  std::ofstream(p, std::ios::binary) << bytes;
}

// A folder of the test's own, removed with it.
struct TempFolder {
  std::filesystem::path path;
  explicit TempFolder(const char* name) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    path = std::filesystem::temp_directory_path() / (std::string("kr_dl_") + name + "_" + std::to_string(getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~TempFolder() {
    // With an error code, a failed removal does not throw from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace dltest
