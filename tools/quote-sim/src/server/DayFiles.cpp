/*
 * Writes one file of closed day bars per instrument into a folder, in the market's own order. The
 * bytes come from Responder, and each file goes through a temporary name before it takes its final
 * one. The first failure ends the run with -1, and the files renamed before it stay in place.
 */
#include "server/DayFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "market/Market.h"
#include "server/Responder.h"

namespace qsim {

namespace {

// Written whole under a temporary name, then renamed: a reader never sees half a file.
bool WriteWhole(const std::string& path, const Bytes& bytes, std::string& error) {
  const std::string temp = path + ".tmp";
  FILE* f = std::fopen(temp.c_str(), "wb");
  bool ok = f != nullptr;
  if (ok && !bytes.empty()) ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The data is forced to disk before the rename, so the final name cannot come to stand for
  // contents still unwritten.
  if (f) ok = std::fflush(f) == 0 && fsync(fileno(f)) == 0 && ok;
  if (f && std::fclose(f) != 0) ok = false;
  if (ok) ok = std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    // The message is built before the remove, which may change errno.
    error = path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
  }
  return ok;
}

}  // namespace

int WriteDayFiles(const Market& market, const std::string& folder, std::string& error) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!std::filesystem::is_directory(folder, ec)) {
    error = folder + ": not a folder that can be made";
    return -1;
  }
  int written = 0;
  const auto& all = market.Instruments();
  for (size_t i = 0; i < all.size(); ++i) {
    char name[32];
    // Type 0x1101 with code 600000 gives 1101600000.day; at most six characters of the code are
    // used.
    std::snprintf(name, sizeof name, "%04X%.6s.day", (unsigned)all[i].type, all[i].code.c_str());
    if (!WriteWhole(folder + "/" + name, Responder::ClosedDayRecords(market, i), error)) return -1;
    ++written;
  }
  return written;
}

}  // namespace qsim
