// Named objects: the in-process name table and the lock files that share events and
// mutexes between the processes of a session.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "kr/paths.h"
#include "synch_internal.h"
#include "win/winerror.h"

namespace kr::detail {
namespace {

// Serialises create, open and close of object files between processes, so that a name
// is never seen half made or half removed.
class GuardLock {
 public:
  GuardLock() {
    fd_ = open((RuntimeFolder() + "objects.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0)
      while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
  }
  ~GuardLock() {
    if (fd_ >= 0) close(fd_);
  }
  GuardLock(const GuardLock&) = delete;
  GuardLock& operator=(const GuardLock&) = delete;

 private:
  int fd_;
};

std::string ObjectPath(const std::string& name) {
  static const char hex[] = "0123456789abcdef";
  std::string p = RuntimeFolder() + "obj-";
  for (unsigned char c : name) {
    p += hex[c >> 4];
    p += hex[c & 15];
  }
  return p;
}

bool ByteLock(int fd, short type, off_t off, bool wait) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = off;
  fl.l_len = 1;
  while (fcntl(fd, wait ? F_SETLKW : F_SETLK, &fl) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

std::map<std::string, std::weak_ptr<Waitable>>& NamedTable() {
  static auto* t = new std::map<std::string, std::weak_ptr<Waitable>>;
  return *t;
}

}  // namespace

std::unique_ptr<NamedFile> NamedFile::Open(const std::string& name, char type, bool create, const std::string& init,
                                           bool* existed, DWORD* error) {
  *existed = false;
  // Each byte of the name takes two characters of a file name.
  if (name.size() > 120) {
    *error = ERROR_FILENAME_EXCED_RANGE;
    return nullptr;
  }
  std::string path = ObjectPath(name);
  GuardLock guard;
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0) {
    *error = errno == ENOENT ? ERROR_FILE_NOT_FOUND : Win32ErrorFromErrno(errno);
    return nullptr;
  }
  bool held = flock(fd, LOCK_EX | LOCK_NB) != 0;
  if (!held) {
    // Nobody has the object: whatever the file holds is left from a process that ended.
    if (!create) {
      close(fd);
      *error = ERROR_FILE_NOT_FOUND;
      return nullptr;
    }
    if (ftruncate(fd, 0) != 0 || pwrite(fd, init.data(), init.size(), 0) != (ssize_t)init.size()) {
      *error = Win32ErrorFromErrno(errno);
      close(fd);
      return nullptr;
    }
  } else {
    char t = 0;
    if (pread(fd, &t, 1, kType) != 1 || t != type) {
      close(fd);
      *error = ERROR_INVALID_HANDLE;
      return nullptr;
    }
    *existed = true;
  }
  // Shared from here on: other processes may join, and the lock goes when we do.
  flock(fd, LOCK_SH);
  return std::unique_ptr<NamedFile>(new NamedFile(fd, path));
}

NamedFile::~NamedFile() {
  GuardLock guard;
  // The last holder removes the file, so the runtime folder does not fill with names.
  if (flock(fd_, LOCK_EX | LOCK_NB) == 0) unlink(path_.c_str());
  close(fd_);
}

unsigned char NamedFile::Get(off_t off) const {
  unsigned char v = 0;
  if (pread(fd_, &v, 1, off) != 1) return 0;
  return v;
}

void NamedFile::Put(off_t off, unsigned char v) {
  if (pwrite(fd_, &v, 1, off) != 1) {
    // The file is in the runtime folder (memory): a failed one-byte write means the
    // folder is gone, and there is nothing better to do than carry on.
  }
}

bool NamedFile::LockByte(off_t off, bool wait) { return ByteLock(fd_, F_WRLCK, off, wait); }
void NamedFile::UnlockByte(off_t off) { ByteLock(fd_, F_UNLCK, off, false); }

bool NamedFile::ByteFree(off_t off) const {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = off;
  fl.l_len = 1;
  if (fcntl(fd_, F_GETLK, &fl) != 0) return false;
  return fl.l_type == F_UNLCK;
}

std::mutex& NamedTableLock() {
  static auto* mu = new std::mutex;
  return *mu;
}

std::shared_ptr<Waitable> FindNamed(const std::string& name) {
  auto& t = NamedTable();
  auto it = t.find(name);
  if (it == t.end()) return nullptr;
  auto obj = it->second.lock();
  if (!obj) t.erase(it);
  return obj;
}

void RememberNamed(const std::string& name, const std::shared_ptr<Waitable>& obj) { NamedTable()[name] = obj; }

bool NormaliseName(const char* in, std::string* out) {
  if (!in || !*in) return false;
  std::string s(in);
  for (const char* prefix : {"Global\\", "Local\\"})
    if (s.rfind(prefix, 0) == 0) {
      s.erase(0, std::strlen(prefix));
      break;
    }
  *out = s;
  return !s.empty();
}

}  // namespace kr::detail
