// The sector archive unpacked by the disk object: whatever the archive holds, only plain
// files land, all of them directly inside the target folder, and nothing appears beside it.
#include <datavault/KqDisk.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path root = fs::temp_directory_path() / ("fuzz_sector_" + std::to_string(::getpid()));
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::create_directories(root / "block", ec);
  const fs::path archive = root / "sysblock";
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), (std::streamsize)size);
  CKqDisk disk;
  const int written = disk.DecompressFile(archive.string().c_str(), (root / "block").string().c_str());
  int files = 0;
  for (const auto& e : fs::directory_iterator(root / "block", ec)) {
    if (!e.is_regular_file() || e.is_symlink()) __builtin_trap();
    ++files;
  }
  // Entries of equal name overwrite each other, so fewer files than writes is fine.
  if (written >= 0 && files > written) __builtin_trap();
  if (written < 0 && files != 0) __builtin_trap();
  for (const auto& e : fs::directory_iterator(root, ec))
    if (e.path() != archive && e.path() != root / "block") __builtin_trap();
  fs::remove_all(root, ec);
  return 0;
}
