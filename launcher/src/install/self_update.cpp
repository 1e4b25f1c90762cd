// Replacing the running launcher. The new program is checked to be a launcher for this
// machine before anything is renamed, written beside the old one and swapped in, so a
// bad package leaves the old launcher where it was.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "basekit/zip.h"
#include "install/workers.h"
#include "kr/file_mode.h"
#include "update/ini_section.h"
#include "update/notify.h"

namespace fs = std::filesystem;

namespace launcher {
namespace {

// The ELF class, data order and machine: what decides that a program runs here.
bool ElfIdentity(const std::string& head, std::string* identity) {
  // Twenty bytes reach the end of the two-byte machine field at offset 18. The literal is split
  // because in "\x7fELF" the E would be read as another hex digit.
  if (head.size() < 20 || head.compare(0, 4, "\x7f" "ELF") != 0) return false;
  // For a little-endian 64-bit x86 program the four bytes are 02 01 3E 00.
  const unsigned char* b = (const unsigned char*)head.data();
  *identity = std::string(1, (char)b[4]) + std::string(1, (char)b[5]) + head.substr(18, 2);
  return true;
}

// A missing file gives an empty string and a short one fewer bytes; below 20 ElfIdentity refuses
// it.
std::string ReadHead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  char buf[64] = {0};
  in.read(buf, sizeof buf);
  return std::string(buf, (size_t)in.gcount());
}

void Log(HWND log, const std::string& why) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "更新程序解压异常：%s\r\n", why.c_str());
  PostLog(log, buf);
}

}  // namespace

bool ReplaceLauncher(const std::string& packageFile, const std::string& programFile, HWND log) {
  basekit::ZipReader archive;
  if (!archive.Open(packageFile)) {
    Log(log, std::string("无法打开升级包：") + archive.LastErrorText());
    return false;
  }
  basekit::ZipEntryInfo info;
  // Only entry 0 is used; further entries are ignored.
  if (archive.EntryCount() < 1 || !archive.GetEntryInfo(0, &info)) {
    Log(log, "升级包是空的");
    return false;
  }
  const std::string own = fs::path(programFile).filename().string();
  const std::string name = info.Name();
  // With own = "Launcher", the names "Launcher" and "Launcher.EXE" (8 + 4 characters) pass, while
  // "bin/Launcher" does not.
  const bool named = name == own || (name.size() == own.size() + 4 && name.compare(0, own.size(), own) == 0 &&
                                     ends_with_nocase(name, ".exe"));
  if (info.folder || info.symlink || !named) {
    Log(log, "第一个条目“" + name + "”不是启动程序" + own);
    return false;
  }

  // Both lie in the program's own folder, so the swap needs only renames.
  const std::string fresh = programFile + ".New", backup = programFile + ".Old";
  std::error_code ec;
  {
    std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
    if (!out || !archive.OpenEntry(0)) {
      Log(log, out ? std::string("条目无法打开：") + archive.LastErrorText() : "无法写入" + fresh);
      fs::remove(fresh, ec);
      return false;
    }
    std::vector<char> block(65535);
    for (;;) {
      long got = archive.Read(block.data(), block.size());
      if (got < 0) {
        Log(log, std::string("条目读取失败：") + archive.LastErrorText());
        out.close();
        fs::remove(fresh, ec);
        return false;
      }
      if (got == 0) break;
      out.write(block.data(), got);
    }
    // Closing flushes the last buffered bytes; the test after it also catches a write that failed
    // earlier in the loop.
    out.close();
    if (!out) {
      Log(log, "无法写入" + fresh);
      fs::remove(fresh, ec);
      return false;
    }
  }
  std::string mine, theirs;
  // /proc/self/exe is the program now running, whatever lies at programFile.
  if (!ElfIdentity(ReadHead("/proc/self/exe"), &mine) || !ElfIdentity(ReadHead(fresh), &theirs) ||
      mine != theirs) {
    Log(log, "新的启动程序不是本机的程序");
    fs::remove(fresh, ec);
    return false;
  }
  unsigned mode = 0755;
  kr::GetFileMode(programFile.c_str(), &mode);
  // The stream created the file without execute bits, so the mode must be set before the swap;
  // 0777 drops set-id and sticky bits.
  kr::SetFileMode(fresh.c_str(), mode & 0777);

  fs::remove(backup, ec);
  // The running process keeps its open file through the rename. Until the second rename nothing
  // lies under the program's name.
  fs::rename(programFile, backup, ec);
  if (ec) {
    Log(log, "无法备份原启动程序：" + ec.message());
    fs::remove(fresh, ec);
    return false;
  }
  fs::rename(fresh, programFile, ec);
  if (ec) {
    Log(log, "无法放入新的启动程序：" + ec.message());
    std::error_code ignored;
    // Puts the old program back under its name; the reason is already logged, so further errors
    // are dropped.
    fs::rename(backup, programFile, ignored);
    fs::remove(fresh, ignored);
    return false;
  }
  return true;
}

}  // namespace launcher
