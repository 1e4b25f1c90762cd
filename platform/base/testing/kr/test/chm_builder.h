// Compiled HTML help containers made byte by byte for tests: every object stored
// uncompressed in content section 0, one directory listing chunk, no index. Enough for a
// reader to resolve and read objects; the bytes never come from the code under test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace kr::test {

class ChmBuilder {
 public:
  // name as stored: "/topic.htm", "/#IVB", "/#STRINGS"
  ChmBuilder& Add(const std::string& name, const std::string& bytes) {
    objects_[name] = bytes;
    return *this;
  }
  // The context table: a 32-bit byte length, then (context id, offset in "#STRINGS") pairs.
  static std::string ContextTable(const std::vector<std::pair<uint32_t, uint32_t>>& pairs) {
    std::string out;
    Put32(out, (uint32_t)(pairs.size() * 8));
    for (auto& p : pairs) {
      Put32(out, p.first);
      Put32(out, p.second);
    }
    return out;
  }

  std::string Build() const {
    const uint32_t chunk = 4096;
    // Directory entries in name order, each: name length, name, section, offset, length.
    std::string entries, content;
    for (const auto& kv : objects_) {
      PutEncInt(entries, kv.first.size());
      entries += kv.first;
      PutEncInt(entries, 0);
      PutEncInt(entries, content.size());
      PutEncInt(entries, kv.second.size());
      content += kv.second;
    }
    std::string pmgl = "PMGL";
    uint32_t freeSpace = chunk - 20 - (uint32_t)entries.size();
    Put32(pmgl, freeSpace);
    Put32(pmgl, 0);
    Put32(pmgl, 0xFFFFFFFFu);  // no previous chunk
    Put32(pmgl, 0xFFFFFFFFu);  // no next chunk
    pmgl += entries;
    pmgl.resize(chunk, '\0');
    // The entry count closes the chunk's quick-reference area.
    uint16_t count = (uint16_t)objects_.size();
    pmgl[chunk - 2] = (char)(count & 0xFF);
    pmgl[chunk - 1] = (char)(count >> 8);

    std::string itsp = "ITSP";
    Put32(itsp, 1);
    Put32(itsp, 0x54);
    Put32(itsp, 0x0A);
    Put32(itsp, chunk);
    Put32(itsp, 2);            // quick-reference density
    Put32(itsp, 1);            // index depth: no index chunks
    Put32(itsp, 0xFFFFFFFFu);  // no root index chunk
    Put32(itsp, 0);            // first listing chunk
    Put32(itsp, 0);            // last listing chunk
    Put32(itsp, 0xFFFFFFFFu);
    Put32(itsp, 1);            // chunks
    Put32(itsp, 0x0804);       // language
    PutGuid(itsp, {0x6A, 0x92, 0x02, 0x5D, 0x2E, 0x21, 0xD0, 0x11, 0x9D, 0xF9, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    Put32(itsp, 0x54);
    Put32(itsp, 0xFFFFFFFFu);
    Put32(itsp, 0xFFFFFFFFu);
    Put32(itsp, 0xFFFFFFFFu);

    const uint64_t headerLen = 0x60, section0Len = 0x18;
    const uint64_t dirOffset = headerLen + section0Len;
    const uint64_t dirLen = itsp.size() + pmgl.size();
    const uint64_t dataOffset = dirOffset + dirLen;
    const uint64_t total = dataOffset + content.size();

    std::string itsf = "ITSF";
    Put32(itsf, 3);
    Put32(itsf, (uint32_t)headerLen);
    Put32(itsf, 1);
    Put32(itsf, 0);       // time stamp
    Put32(itsf, 0x0804);  // language
    PutGuid(itsf, {0x10, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    PutGuid(itsf, {0x11, 0xFD, 0x01, 0x7C, 0xAA, 0x7B, 0xD0, 0x11, 0x9E, 0x0C, 0x00, 0xA0, 0xC9, 0x22, 0xE6, 0xEC});
    Put64(itsf, headerLen);
    Put64(itsf, section0Len);
    Put64(itsf, dirOffset);
    Put64(itsf, dirLen);
    Put64(itsf, dataOffset);

    std::string section0;
    Put32(section0, 0x01FE);
    Put32(section0, 0);
    Put64(section0, total);
    Put32(section0, 0);
    Put32(section0, 0);
    return itsf + section0 + itsp + pmgl + content;
  }

 private:
  static void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += (char)((v >> (8 * i)) & 0xFF);
  }
  static void Put64(std::string& s, uint64_t v) {
    for (int i = 0; i < 8; ++i) s += (char)((v >> (8 * i)) & 0xFF);
  }
  static void PutGuid(std::string& s, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) s += (char)b;
  }
  // 7 bits a byte, most significant first, the high bit on all bytes but the last.
  static void PutEncInt(std::string& s, uint64_t v) {
    std::string tmp;
    tmp += (char)(v & 0x7F);
    while (v >>= 7) tmp += (char)(0x80 | (v & 0x7F));
    std::reverse(tmp.begin(), tmp.end());
    s += tmp;
  }
  std::map<std::string, std::string> objects_;
};

}  // namespace kr::test
