#include "install/package.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kr/file_mode.h"
#include "kr/gbk.h"

namespace fs = std::filesystem;

namespace launcher {
namespace {

constexpr size_t kBlock = 65535;

std::string Quoted(const std::string& name) { return "“" + name + "”"; }

// Splits at '/' and '\' that are separators, not the second byte of a GBK character.
std::vector<std::string> Components(const std::string& name) {
  std::vector<std::string> parts(1);
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = (unsigned char)name[i];
    if (kr::IsGbkLead(c) && i + 1 < name.size()) {
      parts.back() += name.substr(i, 2);
      ++i;
    } else if (c == '/' || c == '\\') {
      parts.emplace_back();
    } else {
      parts.back() += (char)c;
    }
  }
  return parts;
}

// Whether a path below the installation stays inside it once the links that already lie
// there are followed. The names are already free of "..", so only an existing link can
// lead out; the folders judged once are not looked at again.
class InsideCheck {
 public:
  explicit InsideCheck(const fs::path& folder) {
    std::error_code ec;
    base_ = fs::weakly_canonical(folder, ec);
    folder_ = folder;
  }
  bool Inside(const std::string& relative) {
    fs::path p = folder_;
    for (const fs::path& part : fs::path(relative)) {
      p /= part;
      auto [it, fresh] = judged_.emplace(p.string(), true);
      if (!fresh) {
        if (!it->second) return false;
        continue;
      }
      std::error_code ec;
      fs::file_status st = fs::symlink_status(p, ec);
      if (!fs::exists(st)) return true;  // nothing further exists: nothing to follow
      if (fs::is_symlink(st)) it->second = Below(fs::weakly_canonical(p, ec));
      if (!it->second) return false;
    }
    return true;
  }

 private:
  bool Below(const fs::path& full) const {
    auto b = base_.begin(), f = full.begin();
    for (; b != base_.end(); ++b, ++f) {
      if (b->empty()) continue;
      if (f == full.end() || *b != *f) return false;
    }
    return true;
  }
  fs::path folder_, base_;
  std::unordered_map<std::string, bool> judged_;
};

unsigned NewFileMode(const basekit::ZipEntryInfo& info, bool folder) {
  // Never set-id or sticky: a package must not hand out privileges.
  if (!info.hasUnixMode || (info.unixMode & 0777) == 0) return folder ? 0755 : 0644;
  unsigned mode = info.unixMode & 0777;
  return mode | (folder ? 0700 : 0600);  // the launcher must be able to replace it later
}

struct StagedEntry {
  std::string relative;
  bool folder = false;
  unsigned mode = 0644;
};

// One file moved in, and what it displaced, so the move can be undone.
struct Move {
  fs::path target;
  bool replaced = false;     // target existed and is now target.old
  fs::path olderBackup;      // the previous target.old, kept aside; empty when none
};

std::string Reason(const char* what, const std::error_code& ec) {
  return std::string(what) + "：" + ec.message();
}

class Mover {
 public:
  Mover(fs::path install, fs::path aside) : install_(std::move(install)), aside_(std::move(aside)) {}

  bool MakeFolders(const fs::path& folder, std::string* error) {
    std::vector<fs::path> missing;
    std::error_code ec;
    if (there_.count(folder.string())) return true;
    for (fs::path p = folder; !p.empty() && p != install_ && !fs::exists(fs::symlink_status(p, ec)); p = p.parent_path())
      missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
      if (!fs::create_directory(*it, ec) || ec) {
        *error = Reason("无法建立文件夹", ec ? ec : std::make_error_code(std::errc::not_a_directory));
        return false;
      }
      made_.push_back(*it);
    }
    there_.insert(folder.string());
    return true;
  }

  bool MoveIn(const fs::path& staged, const std::string& relative, unsigned newMode, std::string* error) {
    Move m;
    m.target = install_ / relative;
    std::error_code ec;
    if (!MakeFolders(m.target.parent_path(), error)) return false;
    fs::path old = m.target;
    old += ".old";
    if (fs::exists(fs::symlink_status(old, ec))) {
      m.olderBackup = aside_ / std::to_string(moves_.size());
      fs::rename(old, m.olderBackup, ec);
      if (ec) {
        *error = Reason("无法移开旧的备份", ec);
        return false;
      }
    }
    (void)newMode;  // given to the staged file when it was written
    unsigned kept = 0;
    bool keep = false;
    if (fs::exists(fs::symlink_status(m.target, ec))) {
      keep = kr::GetFileMode(m.target.c_str(), &kept);
      fs::rename(m.target, old, ec);
      if (ec) {
        Restore(m);
        *error = Reason("无法备份原文件", ec);
        return false;
      }
      m.replaced = true;
    }
    fs::rename(staged, m.target, ec);
    if (ec) {
      Restore(m);
      *error = Reason("无法移入文件", ec);
      return false;
    }
    if (keep) kr::SetFileMode(m.target.c_str(), kept & 07777 & ~(unsigned)(S_ISUID | S_ISGID));
    moves_.push_back(std::move(m));
    return true;
  }

  void UndoAll() {
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it) {
      std::error_code ec;
      fs::remove(it->target, ec);
      Restore(*it);
    }
    moves_.clear();
    for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
      std::error_code ec;
      fs::remove(*it, ec);  // only empty ones go
    }
    made_.clear();
  }

 private:
  void Restore(const Move& m) {
    std::error_code ec;
    fs::path old = m.target;
    old += ".old";
    if (m.replaced) fs::rename(old, m.target, ec);
    if (!m.olderBackup.empty()) fs::rename(m.olderBackup, old, ec);
  }

  fs::path install_, aside_;
  std::vector<Move> moves_;
  std::vector<fs::path> made_;
  std::unordered_set<std::string> there_;  // folders known to exist
};

}  // namespace

bool SafeEntryPath(const std::string& name, std::string* relative, std::string* why) {
  if (name.empty()) {
    *why = "名称为空";
    return false;
  }
  if (name[0] == '/' || name[0] == '\\') {
    *why = "绝对路径";
    return false;
  }
  std::string out;
  for (const std::string& part : Components(name)) {
    if (part.find(':') != std::string::npos) {
      *why = "含有盘符或“:”";
      return false;
    }
    if (part == "..") {
      *why = "含有“..”";
      return false;
    }
    if (part.empty() || part == ".") continue;
    if (!out.empty()) out += '/';
    out += part;
  }
  if (out.empty()) {
    *why = "名称为空";
    return false;
  }
  *relative = out;
  return true;
}

namespace {

// The data of a file entry into the file at target, with the entry's bits from the start
// so the file never exists with other ones; checked to the CRC.
bool WriteEntry(basekit::ZipReader& archive, int index, const basekit::ZipEntryInfo& info, const fs::path& target,
                std::string* error) {
  if (!archive.OpenEntry(index)) {
    *error = Quoted(info.Name()) + "无法打开：" + archive.LastErrorText();
    return false;
  }
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, (mode_t)NewFileMode(info, false));
  if (fd < 0) {
    archive.CloseEntry();
    *error = Quoted(info.Name()) + "无法写入";
    return false;
  }
  // One buffer for every entry of the thread: a fresh one per entry costs more in the
  // allocator than the copy itself.
  thread_local std::vector<char> block(kBlock);
  bool written = true;
  for (;;) {
    long got = archive.Read(block.data(), block.size());
    if (got < 0) {
      archive.CloseEntry();
      ::close(fd);
      *error = Quoted(info.Name()) + "读取失败：" + archive.LastErrorText();
      return false;
    }
    if (got == 0) break;
    for (long at = 0; written && at < got;) {
      ssize_t n = ::write(fd, block.data() + at, (size_t)(got - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0)
        written = false;
      else
        at += n;
    }
  }
  archive.CloseEntry();
  if (::close(fd) != 0) written = false;
  if (!written) *error = Quoted(info.Name()) + "无法写入";
  return written;
}

}  // namespace

bool extract_entry(basekit::ZipReader& archive, int index, const std::string& folder, std::string* error) {
  basekit::ZipEntryInfo info;
  std::string relative, why;
  if (!archive.GetEntryInfo(index, &info)) {
    *error = archive.LastErrorText();
    return false;
  }
  if (!SafeEntryPath(info.Name(), &relative, &why)) {
    *error = Quoted(info.Name()) + why;
    return false;
  }
  fs::path target = fs::path(folder) / relative;
  std::error_code ec;
  fs::create_directories(info.folder ? target : target.parent_path(), ec);
  if (ec) {
    *error = Reason("无法建立文件夹", ec);
    return false;
  }
  return info.folder || WriteEntry(archive, index, info, target, error);
}

PackageResult InstallPackage(const std::string& packageFile, const std::string& installFolder,
                             const std::string& stagingParent, const std::function<void(int)>& progress) {
  PackageResult result;
  basekit::ZipReader archive;
  if (!archive.Open(packageFile)) {
    result.error = std::string("无法打开升级包：") + archive.LastErrorText();
    return result;
  }
  const int count = archive.EntryCount();
  const fs::path install(installFolder);
  InsideCheck inside(install);

  // Every entry is judged before anything is written: one bad name refuses the package.
  std::vector<StagedEntry> entries;
  std::unordered_map<std::string, bool> names;  // relative name -> a folder
  for (int i = 0; i < count; ++i) {
    basekit::ZipEntryInfo info;
    if (!archive.GetEntryInfo(i, &info)) {
      result.error = std::string("升级包目录损坏：") + archive.LastErrorText();
      return result;
    }
    StagedEntry e;
    std::string why;
    if (!SafeEntryPath(info.Name(), &e.relative, &why)) {
      result.error = "条目" + Quoted(info.Name()) + why;
      return result;
    }
    if (info.symlink) {
      result.error = "条目" + Quoted(info.Name()) + "是符号链接";
      return result;
    }
    if (!inside.Inside(e.relative)) {
      result.error = "条目" + Quoted(info.Name()) + "指向安装目录之外";
      return result;
    }
    e.folder = info.folder;
    // A name twice would move the first copy over the user's file and the user's file,
    // kept as its backup, into the staging folder that goes: refused like a bad path.
    // A folder named again is only the same folder.
    auto [at, fresh] = names.emplace(e.relative, e.folder);
    if (!fresh && !(at->second && e.folder)) {
      result.error = "条目" + Quoted(info.Name()) + "在升级包中重复";
      return result;
    }
    e.mode = NewFileMode(info, e.folder);
    entries.push_back(std::move(e));
  }

  std::error_code ec;
  fs::path staging = fs::path(stagingParent) / (fs::path(packageFile).filename().string() + ".staging");
  fs::remove_all(staging, ec);
  fs::path stage = staging / "files", aside = staging / "aside";
  fs::create_directories(stage, ec);
  if (!ec) fs::create_directories(aside, ec);
  if (ec) {
    result.error = Reason("无法建立暂存目录", ec);
    return result;
  }
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{staging};

  // Staged flat, one file a number: the folders of the package are made once, in the
  // installation, and the staging folder goes with a single removal.
  const int steps = count * 2;
  int done = 0;
  if (progress) progress(0);
  for (int i = 0; i < count; ++i) {
    basekit::ZipEntryInfo info;
    if (!entries[i].folder &&
        (!archive.GetEntryInfo(i, &info) || !WriteEntry(archive, i, info, stage / std::to_string(i), &result.error))) {
      if (result.error.empty()) result.error = archive.LastErrorText();
      return result;
    }
    if (progress) progress((int)(++done * 100.0 / steps));
  }
  archive.Close();

  Mover mover(install, aside);
  for (size_t i = 0; i < entries.size(); ++i) {
    const StagedEntry& e = entries[i];
    bool ok = e.folder ? mover.MakeFolders(install / e.relative, &result.error)
                       : mover.MoveIn(stage / std::to_string(i), e.relative, e.mode, &result.error);
    if (!ok) {
      result.error = "条目" + Quoted(e.relative) + result.error;
      mover.UndoAll();
      return result;
    }
    if (progress) progress((int)(++done * 100.0 / steps));
  }
  if (progress && count == 0) progress(100);
  result.ok = true;
  return result;
}

}  // namespace launcher
