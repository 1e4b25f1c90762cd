// The data install of the data-file manager: whatever file it is handed as a data file
// (an archive, a bar file by its name, a finance file), a refused install leaves the data
// folder as it was, and one that installs leaves only whole bar files there, each under a
// bar-file name.
#include <datavault/KqDisk.h>
#include <datavault/KqDiskData.h>

#include <KqFilePath.h>
#include <kr/paths.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string folder, work;
  kr::ResolvePath(CKqFilePath::GetPath(21), &folder);
  kr::ResolvePath(CKqFilePath::GetPath(4), &work);
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::create_directories(folder, ec);
  fs::create_directories(work, ec);
  // Byte 0: the format (0 a data file, 3 a finance file) and, for a data file, the name.
  const int format = data[0] & 1 ? 3 : 0;
  const char* name = format == 3 ? "fin.dat" : data[0] & 2 ? "1101600000.day" : "in.dfx";
  const std::string path = work + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data + 1), (std::streamsize)(size - 1));
  KqDiskOperation op;
  op.m_wFlags = (uint16_t)(0x8 | (format == 3 ? 0x8000 : 0x20));
  op.m_strText = path.c_str();
  op.m_cArgs[0] = (uint8_t)format;
  CKqDisk disk;
  const int installed = disk.OperatorData(&op, 0);
  if (format == 0) {
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder, ec)) {
      const std::string file = e.path().filename().string();
      datavault::BarFileName parsed;
      if (!e.is_regular_file() || e.is_symlink() || !datavault::ParseBarFileName(file, &parsed)) __builtin_trap();
      CArray<StockDay, StockDay&> bars;
      bool damaged = false;
      CKqDisk::ReadBarFile(CKqFilePath::GetPath(21) + file.c_str(), bars, &damaged);
      if (damaged) __builtin_trap();
      ++files;
    }
    if (installed < 0 && files != 0) __builtin_trap();
    if (installed >= 0 && files > installed) __builtin_trap();
  }
  CKqDisk::ClearTakenOperations();
  return 0;
}
