// ZIP fixtures for tests, written with minizip's writer (a test that includes this links
// minizip). Names are stored byte for byte; each entry chooses its system, mode and flags,
// and can carry a wrong CRC, so readers and installers meet what real archivers produce.
#pragma once

#include <minizip/zip.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace kr::test {

struct ZipItem {
  std::string name;  // stored bytes: GBK, or UTF-8 when utf8 is set
  std::string data;  // a link's target for a symbolic link
  bool utf8 = false;
  bool deflate = true;
  int unixMode = -1;  // st_mode (type and bits) of an entry made on Unix; -1: made on DOS
  bool dosFolder = false;
  bool badCrc = false;  // stored uncompressed with a CRC one off the right one
};

inline ZipItem ZipFile(std::string name, std::string data, int unixMode = -1) {
  ZipItem item;
  item.name = std::move(name);
  item.data = std::move(data);
  item.unixMode = unixMode;
  return item;
}

// Writes the archive at native path; false when the writer refuses an entry.
inline bool WriteZip(const std::string& path, const std::vector<ZipItem>& items) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const ZipItem& item : items) {
    zip_fileinfo fi{};
    fi.tmz_date.tm_year = 2017;
    fi.tmz_date.tm_mon = 1;
    fi.tmz_date.tm_mday = 10;
    fi.tmz_date.tm_hour = 9;
    uLong madeBy = 20;  // version 2.0 of the format, made on DOS
    if (item.unixMode >= 0) {
      madeBy |= 3u << 8;
      fi.external_fa = (uLong)item.unixMode << 16;
    }
    if (item.dosFolder) fi.external_fa |= 0x10;
    bool raw = item.badCrc;
    int method = item.deflate && !raw ? Z_DEFLATED : 0;
    if (zipOpenNewFileInZip4_64(zf, item.name.c_str(), &fi, nullptr, 0, nullptr, 0, nullptr, method,
                                Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                madeBy, item.utf8 ? 0x800 : 0, 0) != ZIP_OK) {
      ok = false;
      break;
    }
    if (!item.data.empty() &&
        zipWriteInFileInZip(zf, item.data.data(), (unsigned)item.data.size()) != ZIP_OK)
      ok = false;
    if (raw) {
      uLong crc = crc32(0L, (const Bytef*)item.data.data(), (uInt)item.data.size());
      if (zipCloseFileInZipRaw64(zf, item.data.size(), crc ^ 1u) != ZIP_OK) ok = false;
    } else if (zipCloseFileInZip(zf) != ZIP_OK) {
      ok = false;
    }
    if (!ok) break;
  }
  if (zipClose(zf, nullptr) != ZIP_OK) ok = false;
  return ok;
}

}  // namespace kr::test
