// ZIP packages for the tests, written with minizip's writer.
#pragma once

#include <string>
#include <vector>

namespace launcher::test {

struct ZipItem {
  std::string name;   // stored bytes of the name
  std::string data;   // a symbolic link's target for links
  unsigned mode = 0;  // Unix st_mode bits (type and permission); 0 = made on a system without them
  bool utf8 = false;  // flag the name as UTF-8
  bool stored = false;  // no compression (so a test can spoil the data in place)
};

inline ZipItem File(std::string name, std::string data, unsigned mode = 0100644) {
  return ZipItem{std::move(name), std::move(data), mode};
}
inline ZipItem Folder(std::string name) { return ZipItem{std::move(name), "", 040755}; }
inline ZipItem Link(std::string name, std::string target) { return ZipItem{std::move(name), std::move(target), 0120777}; }

// Writes the archive at a native path; false when minizip refuses.
bool WriteZip(const std::string& path, const std::vector<ZipItem>& items);
// The archive's bytes.
std::string ZipBytes(const std::vector<ZipItem>& items);

// Flips the first byte of the first place where `data` occurs in the file, so that a
// stored entry's CRC no longer holds.
bool SpoilFile(const std::string& path, const std::string& data);

}  // namespace launcher::test
