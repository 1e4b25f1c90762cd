// The disk object's start-up files: the market information kept for the next run, the
// intraday folder, and the sector archive unpacked into the block folder.
#include "datavault/KqDisk.h"

#include "KqBourseInfo.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "basekit/zip.h"
#include "local_store.h"

#include <kr/paths.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kFenShiFolder = 18, kInitFolder = 19, kBlockFolder = 0;
constexpr const char* kInitFile = "KqDiskInit.dat";
// A market-information answer is a few hundred kilobytes; anything far above that is no
// answer the store wrote.
constexpr uintmax_t kInitFileLimit = 64u << 20;

std::string Native(const CString& path) {
  std::string s;
  if (!kr::ResolvePath(path, &s)) s = path.GetString();
  while (s.size() > 1 && s.back() == '/') s.pop_back();
  return s;
}

bool WriteWhole(const std::string& path, const void* data, size_t size) {
  return kr::WriteFileAtomically(path, std::string(static_cast<const char*>(data), size));
}

// A name from the archive that may become a file of the block folder: one plain
// component, no drive, no "..", no control characters.
bool SafeBlockName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = (unsigned char)name[i];
    if (c >= 0x81 && c <= 0xFE && i + 1 < name.size()) {
      ++i;  // a GBK pair: its trail byte may be 0x5C and is no separator
      continue;
    }
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

void Log(const CString& text) { CKqTools::WriteError("Datavault KqDisk: " + text); }

}  // namespace

namespace datavault {

bool KeepInitData(const unsigned char* packet, uint32_t length) {
  const std::string folder = Native(CKqFilePath::GetPath(kInitFolder, 0));
  std::error_code ec;
  fs::create_directories(folder, ec);
  return WriteWhole(folder + "/" + kInitFile, packet, length);
}

}  // namespace datavault

int CKqDisk::MakeInitData(const void* request) {
  if (request == nullptr) return 0;
  uint16_t type;
  std::memcpy(&type, request, 2);
  if (type != 0x0101) return 0;
  const std::string path = Native(CKqFilePath::GetPath(kInitFolder, 0)) + "/" + kInitFile;
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size < sizeof(DataHead) || size > kInitFileLimit) return 0;
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> data((size_t)size);
  if (!in.read(reinterpret_cast<char*>(data.data()), (std::streamsize)size)) return 0;
  uint16_t kept;
  std::memcpy(&kept, data.data(), 2);
  if (kept != 0x0101) {
    Log("the kept market information is no 0x0101 answer: not used");
    return 0;
  }
  return datavault::SendDiskAnswer(this, data.data(), (int)data.size());
}

int CKqDisk::InitFenShiFile(CKqBourseInfo* market, int mode) {
  const std::string folder = Native(CKqFilePath::GetPath(kFenShiFolder, 0));
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec)) return 0;
  if (market == nullptr || mode != 1) return 1;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%04X", (unsigned)(uint16_t)market->m_marketType);
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file(ec) && name.compare(0, 4, prefix) == 0) fs::remove(entry.path(), ec);
  }
  return 1;
}

int CKqDisk::DecompressFile(const char* archive, const char* folder) {
  if (archive == nullptr || *archive == '\0') return -1;
  basekit::ZipReader zip;
  if (!zip.Open(Native(archive))) {
    Log(CString("sector archive not read: ") + zip.LastErrorText());
    return -1;
  }
  // Everything is read and checked first: a bad entry anywhere leaves the folder as it was.
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < zip.EntryCount(); ++i) {
    basekit::ZipEntryInfo info;
    if (!zip.GetEntryInfo(i, &info)) return -1;
    const std::string name = info.Name();
    if (info.folder || info.symlink || !SafeBlockName(name)) {
      Log(CString("sector archive refused, entry name: ") + name.c_str());
      return -1;
    }
    if (!zip.OpenEntry(i)) return -1;
    std::string data;
    char buf[16384];
    long n;
    while ((n = zip.Read(buf, sizeof buf)) > 0) data.append(buf, (size_t)n);
    if (n < 0) {
      Log(CString("sector archive damaged: ") + zip.LastErrorText());
      return -1;
    }
    files.emplace_back(name, std::move(data));
  }
  const std::string target = Native(folder && *folder ? CString(folder) : CKqFilePath::GetPath(kBlockFolder, 0));
  std::error_code ec;
  fs::create_directories(target, ec);
  int written = 0;
  for (const auto& [name, data] : files) {
    if (WriteWhole(target + "/" + name, data.data(), data.size()))
      ++written;
    else
      Log(CString("block file not written: ") + name.c_str());
  }
  return written > 0 || files.empty() ? written : -1;
}
