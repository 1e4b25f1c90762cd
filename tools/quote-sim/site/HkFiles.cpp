// The Hong Kong reference files of the simulator's market in the client's settings folder:
// "broker.ini" (brokers and their seats) and "hkstatic.dat" (lots, finance texts, warrant
// figures and related codes), each written only when the folder has none.
#include "HkFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <kr/paths.h>

#include "market/HkListing.h"

namespace {

using qsim::hk::kBrokers;
using qsim::hk::kListings;

constexpr int32_t kStaticMarker = 12344321;
constexpr size_t kHeadSize = 128;     // lot at 124, finance text at 80
constexpr size_t kListsAt = 144;      // three i16 counts
constexpr size_t kCodesAt = 152;      // the related codes, 8 bytes each

// Stores the low byte first whatever the host's byte order. The string must already reach past the
// field, because nothing here grows it.
void Put16(std::string& b, size_t at, uint16_t v) {
  b[at] = (char)v;
  b[at + 1] = (char)(v >> 8);
}
void Put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = (char)(v >> (8 * i));
}
// The bit pattern is copied into an integer so that a float takes the same low-byte-first path as
// the other fields.
void PutF32(std::string& b, size_t at, float v) {
  uint32_t u;
  std::memcpy(&u, &v, 4);
  Put32(b, at, u);
}
// Fills an 8-byte slot: two bytes of type, then at most six of code. A shorter code is followed by
// the zeros the buffer was created with; a six-character code has no terminator.
void PutCode(std::string& b, size_t at, uint16_t type, const char* code) {
  Put16(b, at, type);
  std::memcpy(&b[at + 2], code, std::min<size_t>(std::strlen(code), 6));
}

// A linear search by exact code; a related code that is not itself listed counts as a stock.
uint16_t TypeOf(const char* code) {
  for (const auto& l : kListings)
    if (std::strcmp(l.code, code) == 0) return l.type;
  return qsim::hk::kStock;
}

std::string Record(const qsim::hk::Listing& l) {
  std::vector<const char*> lists[3];
  for (const char* const* p : {l.stocks, l.calls, l.puts}) {
    auto& list = lists[p == l.stocks ? 0 : p == l.calls ? 1 : 2];
    // The bound is tested before the entry is read, so three filled entries need no null after
    // them; a shorter list ends at its first null.
    for (int k = 0; k < 3 && p[k] != nullptr; ++k) list.push_back(p[k]);
  }
  const size_t codes = lists[0].size() + lists[1].size() + lists[2].size();
  // Two stocks, one call and no puts give 152 + 8 * 3 = 176 bytes, with counts 2, 1, 0 at 144,
  // 146, 148 and codes at 152, 160, 168.
  std::string r(kCodesAt + 8 * codes, '\0');
  // The 40-byte cap ends the text at byte 119 at the latest, clear of the lot at 124.
  std::memcpy(&r[80], l.finance, std::min<size_t>(std::strlen(l.finance), 40));
  Put32(r, 124, (uint32_t)l.lot);
  PutF32(r, 128, l.exercise);
  PutF32(r, 132, l.implied);
  size_t at = kCodesAt;
  for (int i = 0; i < 3; ++i) {
    Put16(r, kListsAt + 2 * i, (uint16_t)lists[i].size());
    for (const char* c : lists[i]) {
      PutCode(r, at, TypeOf(c), c);
      at += 8;
    }
  }
  return r;
}

bool Missing(const std::string& native) {
  if (FILE* f = std::fopen(native.c_str(), "rb")) {
    std::fclose(f);
    return false;
  }
  return true;
}

std::string Native(const std::string& path) {
  std::string native;
  return kr::ResolvePath(path.c_str(), &native) ? native : path;
}

}  // namespace

std::string HkStaticFile() {
  const size_t n = sizeof(kListings) / sizeof(kListings[0]);
  std::string head(16 + 16 * n, '\0');
  Put32(head, 0, (uint32_t)kStaticMarker);
  Put32(head, 8, 4000);
  Put32(head, 12, (uint32_t)n);
  std::string records;
  for (size_t i = 0; i < n; ++i) {
    const std::string r = Record(kListings[i]);
    PutCode(head, 16 + 16 * i, kListings[i].type, kListings[i].code);
    // Offsets count from the start of the file. The index was sized for all listings beforehand,
    // so head.size() stays constant here: with two listings the first record would start at 16 +
    // 16 * 2 = 48.
    Put32(head, 16 + 16 * i + 8, (uint32_t)(head.size() + records.size()));
    Put32(head, 16 + 16 * i + 12, (uint32_t)r.size());
    records += r;
  }
  return head + records;
}

std::string HkBrokerFile() {
  const size_t n = sizeof(kBrokers) / sizeof(kBrokers[0]);
  std::string text = "[BROKER]\r\nNUM=" + std::to_string(n) + "\r\n[DETAIL]\r\n";
  for (size_t i = 0; i < n; ++i) {
    const auto& b = kBrokers[i];
    const std::string k = std::to_string(i);
    text += "NC" + k + "=" + b.nameC + "\r\nNE" + k + "=" + b.nameE + "\r\nTEL" + k + "=" + b.tel + "\r\nCS" + k + "=" +
            std::to_string(b.first) + "\r\nCE" + k + "=" + std::to_string(b.last) + "\r\n";
  }
  return text;
}

// A file already present is left untouched and counts as success. A failed write is reported but
// does not stop the loop, so the other file still gets its chance.
bool WriteHkFiles(const std::string& folder) {
  bool ok = true;
  const struct {
    const char* name;
    std::string (*make)();
  } files[] = {{"broker.ini", &HkBrokerFile}, {"hkstatic.dat", &HkStaticFile}};
  for (const auto& f : files) {
    const std::string native = Native(folder + f.name);
    if (!Missing(native)) continue;
    if (!kr::WriteFileAtomically(native, f.make())) {
      std::fprintf(stderr, "quote-sim-site: cannot write %s\n", native.c_str());
      ok = false;
    }
  }
  return ok;
}
