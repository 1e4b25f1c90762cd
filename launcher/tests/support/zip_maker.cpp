/*
 * Builds ZIP packages through minizip's writer and can damage one afterwards. WriteZip does the
 * writing; ZipBytes runs it on a temporary file and reads the result back. SpoilFile looks for the
 * plain data in the finished archive, so it suits entries stored without compression.
 */
#include "zip_maker.h"

#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace launcher::test {

bool WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const ZipItem& it : items) {
    zip_fileinfo info{};
    // Unix mode bits live in the upper 16 bits of the external attributes.
    info.external_fa = (unsigned long)it.mode << 16;
    // "Made by" Unix (3) when there are mode bits, so readers take them; FAT (0) otherwise.
    const int versionMadeBy = it.mode ? (3 << 8) | 20 : 20;
    const unsigned long flags = it.utf8 ? (1u << 11) : 0;
    // Folders have no data to compress, so they are stored like the entries that ask for it.
    int method = it.stored || (it.mode & 0170000) == 040000 ? 0 : Z_DEFLATED;
    if (zipOpenNewFileInZip4_64(zf, it.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                method ? Z_DEFAULT_COMPRESSION : 0, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, versionMadeBy, flags, 0) != ZIP_OK) {
      ok = false;
      break;
    }
    if (!it.data.empty() && zipWriteInFileInZip(zf, it.data.data(), (unsigned)it.data.size()) != ZIP_OK) ok = false;
    zipCloseFileInZip(zf);
  }
  zipClose(zf, nullptr);
  return ok;
}

std::string ZipBytes(const std::vector<ZipItem>& items) {
  const char* dir = std::getenv("TMPDIR");
  std::string t = std::string(dir && *dir ? dir : "/tmp") + "/zipmaker.XXXXXX";
  int fd = mkstemp(t.data());
  if (fd < 0) return std::string();
  close(fd);
  // mkstemp only reserves a unique name; the empty file goes so that WriteZip starts afresh.
  std::remove(t.c_str());
  std::string bytes;
  if (WriteZip(t, items)) {
    std::ifstream in(t, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
  }
  std::remove(t.c_str());
  return bytes;
}

bool SpoilFile(const std::string& path, const std::string& data) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    bytes = ss.str();
  }
  size_t at = bytes.find(data);
  if (at == std::string::npos) return false;
  // Flips one bit, so 'g' becomes 'G': the length stays and the CRC no longer fits.
  bytes[at] = (char)(bytes[at] ^ 0x20);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  return (bool)out;
}

}  // namespace launcher::test
