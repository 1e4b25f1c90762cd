/*
 * Turns a requested name into the bytes of a regular file under a configured folder.
 * FolderFilePath checks the name as text and then compares resolved paths; ReadFolderFile loads
 * what it accepts, and InfoFolderAnswer puts those bytes behind the request's own head. A false
 * result leaves the output argument as it was, so the caller can answer another way.
 */
#include "info/FolderFiles.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace qsim {
namespace {

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

}  // namespace

std::string FolderFilePath(const std::string& folder, const std::string& name) {
  if (folder.empty() || name.empty()) return std::string();
  std::string rel = name;
  for (char& c : rel)
    if (c == '\\') c = '/';
  // A colon rules out drive names, and a NUL would end the path early in the C calls below.
  if (rel[0] == '/' || rel.find(':') != std::string::npos || rel.find('\0') != std::string::npos) return std::string();
  // No step may go up, whatever the folders are called.
  std::istringstream parts(rel);
  for (std::string part; std::getline(parts, part, '/');)
    if (part == "..") return std::string();
  const std::string root = RealPath(folder);
  const std::string full = RealPath(folder + "/" + rel);
  // The slash after root matters: for /srv/info it rejects /srv/info2/a.txt, which shares the bare
  // prefix.
  if (root.empty() || full.empty() || full.compare(0, root.size() + 1, root + "/") != 0) return std::string();
  struct stat st {};
  if (stat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
  return full;
}

bool ReadFolderFile(const std::string& folder, const std::string& name, std::string& bytes) {
  const std::string path = FolderFilePath(folder, name);
  if (path.empty()) return false;
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream all;
  all << f.rdbuf();
  bytes = all.str();
  return true;
}

bool InfoFolderAnswer(const std::string& folder, const Reader& r, Bytes& out) {
  constexpr size_t kHead = 416, kData = 420;
  if (folder.empty() || r.size() < kData) return false;
  std::string bytes;
  if (!ReadFolderFile(folder, r.text(228, 192), bytes)) return false;
  const uint16_t type = r.u16(0);
  Writer w(kData + bytes.size());
  // Index answers move the 128 bytes at 36 down to 32; others return the first 416 bytes
  // unchanged.
  if (type == 0x0501 || type == 0x0502) {
    w.raw(0, r.data(), 16);
    w.raw(32, r.data() + 36, 128);  // the union string, where index answers carry it
  } else {
    w.raw(0, r.data(), kHead);
  }
  w.i32(kHead, (int32_t)bytes.size()).raw(kData, bytes.data(), bytes.size());
  out = w.take();
  return true;
}

}  // namespace qsim
