// Files as kernel objects over POSIX descriptors, and the by-name file operations, with
// the sharing, existence and error rules of Win32.
#include "win/fileapi.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kr/gbk.h"
#include "kr/handle_table.h"
#include "kr/paths.h"
#include "file_internal.h"

static constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ull;

FILETIME kr::detail::ToFileTime(const timespec& ts) {
  ULONGLONG v = kUnixEpochAsFileTime + (ULONGLONG)ts.tv_sec * 10000000ull + (ULONGLONG)ts.tv_nsec / 100;
  return FILETIME{(DWORD)v, (DWORD)(v >> 32)};
}

namespace {

using kr::detail::CreationOfDescriptor;
using kr::detail::CreationOfPath;
using kr::detail::StoreCreation;
using kr::detail::ToFileTime;

constexpr DWORD kErrorNotLocked = 158;  // ERROR_NOT_LOCKED

bool IsSep(char c) { return c == '\\' || c == '/'; }


timespec FromFileTime(const FILETIME& ft) {
  ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  LONGLONG rel = (LONGLONG)(v - kUnixEpochAsFileTime);
  timespec ts;
  LONGLONG sec = rel / 10000000;
  LONGLONG rem = rel % 10000000;
  if (rem < 0) {
    rem += 10000000;
    --sec;
  }
  ts.tv_sec = (time_t)sec;
  ts.tv_nsec = (long)(rem * 100);
  return ts;
}

// Resolves name for a file call; on failure sets the last error.
bool Resolve(LPCSTR name, std::string* native) {
  DWORD err = 0;
  if (!kr::ResolvePath(name, native, &err)) {
    SetLastError(err);
    return false;
  }
  return true;
}

std::string ParentOf(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
}

// Windows tells a missing file (the folder exists) from a missing folder on the way.
DWORD NotFoundError(const std::string& native) {
  struct stat st;
  std::string parent = ParentOf(native);
  if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFor(int err, const std::string& native) {
  if (err == ENOENT) return NotFoundError(native);
  if (err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  return kr::Win32ErrorFromErrno(err);
}

DWORD AttributesOf(const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  else a |= FILE_ATTRIBUTE_ARCHIVE;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

// Open files by identity, so that share modes are honoured between handles of this
// process as Windows honours them.
struct OpenEntry {
  DWORD access;
  DWORD share;
};
struct FileId {
  dev_t dev;
  ino_t ino;
  bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};
std::mutex g_openMu;
std::multimap<FileId, OpenEntry*> g_open;

bool ShareConflict(DWORD access, DWORD share, const OpenEntry& other) {
  if ((access & GENERIC_READ) && !(other.share & FILE_SHARE_READ)) return true;
  if ((access & GENERIC_WRITE) && !(other.share & FILE_SHARE_WRITE)) return true;
  if ((other.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
  if ((other.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
  return false;
}

// True when a handle of this process keeps the file from being deleted or renamed.
bool OpenWithoutShareDelete(const std::string& native) {
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> lock(g_openMu);
  auto range = g_open.equal_range(FileId{st.st_dev, st.st_ino});
  for (auto it = range.first; it != range.second; ++it)
    if (!(it->second->share & FILE_SHARE_DELETE)) return true;
  return false;
}

struct LockRange {
  ULONGLONG start, len;
};

class FileObject : public kr::KernelObject {
 public:
  FileObject(int fd, std::string path, DWORD access, DWORD share, FileId id, bool deleteOnClose)
      : fd_(fd), path_(std::move(path)), entry_{access, share}, id_(id), deleteOnClose_(deleteOnClose) {
    std::lock_guard<std::mutex> lock(g_openMu);
    g_open.emplace(id_, &entry_);
  }
  ~FileObject() override {
    {
      std::lock_guard<std::mutex> lock(g_openMu);
      auto range = g_open.equal_range(id_);
      for (auto it = range.first; it != range.second; ++it)
        if (it->second == &entry_) {
          g_open.erase(it);
          break;
        }
    }
    if (deleteOnClose_) unlink(path_.c_str());
    close(fd_);
  }
  const char* TypeName() const override { return "File"; }

  int fd() const { return fd_; }
  DWORD access() const { return entry_.access; }
  std::mutex mu;
  std::vector<LockRange> locks;

 private:
  int fd_;
  std::string path_;
  OpenEntry entry_;
  FileId id_;
  bool deleteOnClose_;
};

std::shared_ptr<FileObject> FileFrom(HANDLE h) {
  auto f = h == INVALID_HANDLE_VALUE ? nullptr : kr::LookupKernelObjectAs<FileObject>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

class FindObject : public kr::KernelObject {
 public:
  const char* TypeName() const override { return "Find"; }
  std::vector<WIN32_FIND_DATAA> entries;
  size_t next = 0;
};

// One character of a GBK string: 1 or 2 bytes.
size_t CharLen(const std::string& s, size_t i) {
  return kr::IsGbkLead((unsigned char)s[i]) && i + 1 < s.size() ? 2 : 1;
}

bool SameChar(const std::string& a, size_t i, size_t la, const std::string& b, size_t j, size_t lb) {
  if (la != lb) return false;
  if (la == 2) return a[i] == b[j] && a[i + 1] == b[j + 1];
  unsigned char x = (unsigned char)a[i], y = (unsigned char)b[j];
  return std::tolower(x) == std::tolower(y);
}

bool WildMatch(const std::string& p, size_t pi, const std::string& n, size_t ni) {
  while (pi < p.size()) {
    if (p[pi] == '*') {
      while (pi < p.size() && p[pi] == '*') ++pi;
      if (pi == p.size()) return true;
      for (size_t k = ni; k <= n.size(); k += (k < n.size() ? CharLen(n, k) : 1))
        if (WildMatch(p, pi, n, k)) return true;
      return false;
    }
    if (ni >= n.size()) return false;
    size_t ln = CharLen(n, ni);
    if (p[pi] == '?') {
      ++pi;
      ni += ln;
      continue;
    }
    size_t lp = CharLen(p, pi);
    if (!SameChar(p, pi, lp, n, ni, ln)) return false;
    pi += lp;
    ni += ln;
  }
  return ni == n.size();
}

// Windows' matching of the name part: "*.*" is everything, a trailing ".*" or "." also
// matches names without an extension.
bool MatchName(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  if (WildMatch(pattern, 0, name, 0)) return true;
  bool noDot = name.find('.') == std::string::npos;
  if (pattern.size() >= 2 && pattern.compare(pattern.size() - 2, 2, ".*") == 0 && noDot)
    return WildMatch(pattern.substr(0, pattern.size() - 2), 0, name, 0);
  if (pattern.size() >= 1 && pattern.back() == '.' && noDot)
    return WildMatch(pattern.substr(0, pattern.size() - 1), 0, name, 0);
  return false;
}

std::string Folded(const std::string& s) { return kr::FoldCaseGbk(s); }

bool CopyContents(const std::string& src, const std::string& dst, bool failIfExists) {
  int in = open(src.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    SetLastError(ErrorFor(errno, src));
    return false;
  }
  struct stat st;
  fstat(in, &st);
  if (S_ISDIR(st.st_mode)) {
    close(in);
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  struct stat dst_st;
  if (stat(dst.c_str(), &dst_st) == 0) {
    if (failIfExists) {
      close(in);
      SetLastError(ERROR_FILE_EXISTS);
      return false;
    }
    if (S_ISDIR(dst_st.st_mode) || !(dst_st.st_mode & S_IWUSR)) {
      close(in);
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    if (dst_st.st_dev == st.st_dev && dst_st.st_ino == st.st_ino) {
      close(in);
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  // Into a temporary file beside the target and renamed over it, so that a failed copy
  // never leaves a half-written target.
  std::string tmp = ParentOf(dst) + "/.~kr" + std::to_string(getpid()) + "_" +
                    std::to_string((uintptr_t)&tmp & 0xFFFF) + ".tmp";
  int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    int e = errno;
    close(in);
    SetLastError(ErrorFor(e, dst));
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int e = errno;
      close(in);
      close(out);
      unlink(tmp.c_str());
      SetLastError(kr::Win32ErrorFromErrno(e));
      return false;
    }
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      ssize_t w = write(out, buf + off, (size_t)(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) {
        int e = errno;
        close(in);
        close(out);
        unlink(tmp.c_str());
        SetLastError(kr::Win32ErrorFromErrno(e));
        return false;
      }
      off += w;
    }
  }
  close(in);
  fchmod(out, st.st_mode & 07777);
  timespec times[2] = {st.st_atim, st.st_mtim};  // the copy keeps the last write time
  futimens(out, times);
  close(out);
  bool ok = failIfExists ? renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0
                         : rename(tmp.c_str(), dst.c_str()) == 0;
  if (!ok) {
    int e = errno;
    unlink(tmp.c_str());
    SetLastError(e == EEXIST ? ERROR_FILE_EXISTS : ErrorFor(e, dst));
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

HANDLE CreateFile(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES,
                  DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE) {
  std::string native;
  if (!Resolve(lpFileName, &native)) return INVALID_HANDLE_VALUE;
  DWORD access = 0;
  if (dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | 0x0001u)) access |= GENERIC_READ;
  if (dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | 0x0002u | 0x0004u)) access |= GENERIC_WRITE;
  int flags = O_CLOEXEC;
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) flags |= O_RDWR;
  else if (access & GENERIC_WRITE) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  if (native.size() > 1 && native.back() == '/') {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  bool existed = false;
  int fd = -1;
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      fd = open(native.c_str(), flags | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        fd = open(native.c_str(), flags);
        if (fd >= 0) {
          existed = true;
          break;
        }
        if (errno != ENOENT) break;
        fd = open(native.c_str(), flags | O_CREAT | O_EXCL, mode);
        if (fd < 0 && errno != EEXIST) break;
      }
      break;
    case OPEN_EXISTING:
      fd = open(native.c_str(), flags);
      break;
    case TRUNCATE_EXISTING:
      if (!(access & GENERIC_WRITE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      fd = open(native.c_str(), flags);
      existed = fd >= 0;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return INVALID_HANDLE_VALUE;
  }
  if (fd < 0) {
    int e = errno;
    SetLastError(e == EISDIR ? ERROR_ACCESS_DENIED : ErrorFor(e, native));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  fstat(fd, &st);
  if (S_ISDIR(st.st_mode) && !(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS)) {
    close(fd);
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  FileId id{st.st_dev, st.st_ino};
  {
    std::lock_guard<std::mutex> lock(g_openMu);
    auto range = g_open.equal_range(id);
    for (auto it = range.first; it != range.second; ++it)
      if (ShareConflict(access, dwShareMode, *it->second)) {
        close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return INVALID_HANDLE_VALUE;
      }
  }
  // Truncation waits until sharing is known to allow it.
  bool truncate = dwCreationDisposition == TRUNCATE_EXISTING || (dwCreationDisposition == CREATE_ALWAYS && existed);
  if (truncate && ftruncate(fd, 0) != 0) {
    int e = errno;
    close(fd);
    SetLastError(kr::Win32ErrorFromErrno(e));
    return INVALID_HANDLE_VALUE;
  }
  auto obj = std::make_shared<FileObject>(fd, native, access, dwShareMode, id,
                                          (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0);
  HANDLE h = kr::RegisterKernelObject(obj);
  bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(reportsExisting && existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nToRead, LPDWORD lpRead, LPOVERLAPPED lpOverlapped) {
  if (lpRead) *lpRead = 0;
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  if (!(f->access() & GENERIC_READ)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (nToRead && !lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t pos = lpOverlapped ? (off_t)(((ULONGLONG)lpOverlapped->OffsetHigh << 32) | lpOverlapped->Offset) : -1;
  DWORD total = 0;
  while (total < nToRead) {
    ssize_t n = pos >= 0 ? pread(f->fd(), (char*)lpBuffer + total, nToRead - total, pos + total)
                         : read(f->fd(), (char*)lpBuffer + total, nToRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (lpRead) *lpRead = total;
      SetLastError(errno == EISDIR ? ERROR_INVALID_FUNCTION : kr::Win32ErrorFromErrno(errno));
      return FALSE;
    }
    if (n == 0) break;
    total += (DWORD)n;
  }
  if (lpRead) *lpRead = total;
  if (lpOverlapped) {
    lpOverlapped->Internal = 0;
    lpOverlapped->InternalHigh = total;
    if (total == 0 && nToRead > 0) {
      SetLastError(ERROR_HANDLE_EOF);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nToWrite, LPDWORD lpWritten, LPOVERLAPPED lpOverlapped) {
  if (lpWritten) *lpWritten = 0;
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  if (!(f->access() & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (nToWrite && !lpBuffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t pos = lpOverlapped ? (off_t)(((ULONGLONG)lpOverlapped->OffsetHigh << 32) | lpOverlapped->Offset) : -1;
  DWORD total = 0;
  while (total < nToWrite) {
    ssize_t n = pos >= 0 ? pwrite(f->fd(), (const char*)lpBuffer + total, nToWrite - total, pos + total)
                         : write(f->fd(), (const char*)lpBuffer + total, nToWrite - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      if (lpWritten) *lpWritten = total;
      SetLastError(kr::Win32ErrorFromErrno(errno));
      return FALSE;
    }
    total += (DWORD)n;
  }
  if (lpWritten) *lpWritten = total;
  if (lpOverlapped) lpOverlapped->InternalHigh = total;
  return TRUE;
}

BOOL SetFilePointerEx(HANDLE hFile, LARGE_INTEGER dist, PLARGE_INTEGER lpNew, DWORD method) {
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t base = 0;
  if (whence == SEEK_CUR) base = lseek(f->fd(), 0, SEEK_CUR);
  if (whence == SEEK_END) {
    struct stat st;
    fstat(f->fd(), &st);
    base = st.st_size;
  }
  if (base + dist.QuadPart < 0) {
    SetLastError(ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  off_t r = lseek(f->fd(), base + dist.QuadPart, SEEK_SET);
  if (r < 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lpNew) lpNew->QuadPart = r;
  return TRUE;
}

DWORD SetFilePointer(HANDLE hFile, LONG lDistance, PLONG lpDistanceHigh, DWORD method) {
  LARGE_INTEGER d;
  d.QuadPart = lpDistanceHigh ? (LONGLONG)(((ULONGLONG)(DWORD)*lpDistanceHigh << 32) | (DWORD)lDistance)
                              : (LONGLONG)lDistance;
  LARGE_INTEGER r;
  if (!SetFilePointerEx(hFile, d, &r, method)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceHigh) *lpDistanceHigh = r.u.HighPart;
  SetLastError(ERROR_SUCCESS);  // callers tell a real 0xFFFFFFFF position by the last error
  return r.u.LowPart;
}

BOOL GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->fd(), &st) != 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lpFileSize) lpFileSize->QuadPart = st.st_size;
  return TRUE;
}

DWORD GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER s;
  if (!GetFileSizeEx(hFile, &s)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = (DWORD)s.u.HighPart;
  SetLastError(ERROR_SUCCESS);
  return s.u.LowPart;
}

BOOL SetEndOfFile(HANDLE hFile) {
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  if (!(f->access() & GENERIC_WRITE)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  off_t pos = lseek(f->fd(), 0, SEEK_CUR);
  if (pos < 0 || ftruncate(f->fd(), pos) != 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

BOOL FlushFileBuffers(HANDLE hFile) {
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  if (fsync(f->fd()) != 0 && errno != EINVAL) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

// Open-file-description locks: they conflict between handles even inside one process and
// survive the closing of other descriptors of the same file, as Windows locks do.
static BOOL LockRangeOp(HANDLE hFile, DWORD offLow, DWORD offHigh, DWORD lenLow, DWORD lenHigh, bool lock) {
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  ULONGLONG start = ((ULONGLONG)offHigh << 32) | offLow;
  ULONGLONG len = ((ULONGLONG)lenHigh << 32) | lenLow;
  std::lock_guard<std::mutex> g(f->mu);
  if (lock) {
    for (auto& r : f->locks)
      if (len && r.len && start < r.start + r.len && r.start < start + len) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
      }
  } else {
    auto it = std::find_if(f->locks.begin(), f->locks.end(),
                           [&](const LockRange& r) { return r.start == start && r.len == len; });
    if (it == f->locks.end()) {
      SetLastError(kErrorNotLocked);
      return FALSE;
    }
    f->locks.erase(it);
  }
  if (len == 0 || start > (ULONGLONG)LLONG_MAX) {  // locks nothing on Windows either
    if (lock) f->locks.push_back({start, len});
    return TRUE;
  }
  struct flock fl{};
  fl.l_type = lock ? ((f->access() & GENERIC_WRITE) ? F_WRLCK : F_RDLCK) : F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = (off_t)start;
  fl.l_len = (off_t)std::min<ULONGLONG>(len, (ULONGLONG)LLONG_MAX - start);
  if (fl.l_len == 0) fl.l_len = 1;
  if (fcntl(f->fd(), F_OFD_SETLK, &fl) != 0) {
    SetLastError(errno == EAGAIN || errno == EACCES ? ERROR_LOCK_VIOLATION : kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lock) f->locks.push_back({start, len});
  return TRUE;
}

BOOL LockFile(HANDLE hFile, DWORD offLow, DWORD offHigh, DWORD lenLow, DWORD lenHigh) {
  return LockRangeOp(hFile, offLow, offHigh, lenLow, lenHigh, true);
}

BOOL UnlockFile(HANDLE hFile, DWORD offLow, DWORD offHigh, DWORD lenLow, DWORD lenHigh) {
  return LockRangeOp(hFile, offLow, offHigh, lenLow, lenHigh, false);
}

BOOL GetFileTime(HANDLE hFile, LPFILETIME lpCreation, LPFILETIME lpAccess, LPFILETIME lpWrite) {
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  struct stat st;
  if (fstat(f->fd(), &st) != 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  if (lpCreation) *lpCreation = CreationOfDescriptor(f->fd(), st);
  if (lpAccess) *lpAccess = ToFileTime(st.st_atim);
  if (lpWrite) *lpWrite = ToFileTime(st.st_mtim);
  return TRUE;
}

BOOL SetFileTime(HANDLE hFile, const FILETIME* lpCreation, const FILETIME* lpAccess, const FILETIME* lpWrite) {
  auto f = FileFrom(hFile);
  if (!f) return FALSE;
  auto given = [](const FILETIME* ft) {
    return ft && !(ft->dwLowDateTime == 0xFFFFFFFFu && ft->dwHighDateTime == 0xFFFFFFFFu) &&
           !(ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0);
  };
  // The creation time first: on a file system without extended attributes the call
  // fails before any other time has changed.
  if (given(lpCreation) && !StoreCreation(f->fd(), *lpCreation)) {
    SetLastError(errno == ENOTSUP ? ERROR_NOT_SUPPORTED : kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  auto conv = [](const FILETIME* ft) {
    timespec ts{0, UTIME_OMIT};
    if (ft && !(ft->dwLowDateTime == 0xFFFFFFFFu && ft->dwHighDateTime == 0xFFFFFFFFu) &&
        !(ft->dwLowDateTime == 0 && ft->dwHighDateTime == 0))
      ts = FromFileTime(*ft);
    return ts;
  };
  timespec times[2] = {conv(lpAccess), conv(lpWrite)};
  if (futimens(f->fd(), times) != 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

DWORD GetFileType(HANDLE hFile) {
  auto f = FileFrom(hFile);
  if (!f) return FILE_TYPE_UNKNOWN;
  struct stat st;
  if (fstat(f->fd(), &st) != 0) return FILE_TYPE_UNKNOWN;
  if (S_ISCHR(st.st_mode)) return FILE_TYPE_CHAR;
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) return FILE_TYPE_PIPE;
  return FILE_TYPE_DISK;
}

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string native;
  if (!Resolve(lpPathName, &native)) return FALSE;
  if (mkdir(native.c_str(), 0777) != 0) {
    int e = errno;
    SetLastError(e == EEXIST ? ERROR_ALREADY_EXISTS : e == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFor(e, native));
    return FALSE;
  }
  return TRUE;
}

BOOL RemoveDirectory(LPCSTR lpPathName) {
  std::string native;
  if (!Resolve(lpPathName, &native)) return FALSE;
  if (rmdir(native.c_str()) != 0) {
    int e = errno;
    SetLastError(e == ENOTEMPTY || e == EEXIST ? ERROR_DIR_NOT_EMPTY
                 : e == ENOTDIR              ? ERROR_DIRECTORY
                                             : ErrorFor(e, native));
    return FALSE;
  }
  return TRUE;
}

BOOL DeleteFile(LPCSTR lpFileName) {
  std::string native;
  if (!Resolve(lpFileName, &native)) return FALSE;
  struct stat st;
  if (lstat(native.c_str(), &st) != 0) {
    SetLastError(ErrorFor(errno, native));
    return FALSE;
  }
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (OpenWithoutShareDelete(native)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  if (unlink(native.c_str()) != 0) {
    SetLastError(ErrorFor(errno, native));
    return FALSE;
  }
  return TRUE;
}

BOOL CopyFile(LPCSTR lpExisting, LPCSTR lpNew, BOOL bFailIfExists) {
  std::string src, dst;
  if (!Resolve(lpExisting, &src) || !Resolve(lpNew, &dst)) return FALSE;
  return CopyContents(src, dst, bFailIfExists != FALSE) ? TRUE : FALSE;
}

BOOL MoveFileEx(LPCSTR lpExisting, LPCSTR lpNew, DWORD dwFlags) {
  std::string src, dst;
  if (!Resolve(lpExisting, &src)) return FALSE;
  if (!lpNew) {  // deleting at reboot: there is no reboot to wait for
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (!Resolve(lpNew, &dst)) return FALSE;
  struct stat sst, dstst;
  if (lstat(src.c_str(), &sst) != 0) {
    SetLastError(ErrorFor(errno, src));
    return FALSE;
  }
  if (OpenWithoutShareDelete(src)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return FALSE;
  }
  bool dstExists = lstat(dst.c_str(), &dstst) == 0;
  if (dstExists && dstst.st_dev == sst.st_dev && dstst.st_ino == sst.st_ino) {
    // The target name found the source itself (a change of letter case only): rename to
    // the spelling the caller gave.
    std::string literal(lpNew);
    size_t i = 0, last = std::string::npos;
    for (; i < literal.size(); ++i) {
      if (kr::IsGbkLead((unsigned char)literal[i]) && i + 1 < literal.size()) {
        ++i;
        continue;
      }
      if (IsSep(literal[i])) last = i;
    }
    std::string name = last == std::string::npos ? literal : literal.substr(last + 1);
    dst = ParentOf(dst) + "/" + name;
    if (rename(src.c_str(), dst.c_str()) != 0) {
      SetLastError(ErrorFor(errno, dst));
      return FALSE;
    }
    return TRUE;
  }
  if (dstExists) {
    if (!(dwFlags & MOVEFILE_REPLACE_EXISTING)) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(dstst.st_mode) || S_ISDIR(sst.st_mode)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  int rc = dstExists ? rename(src.c_str(), dst.c_str())
                     : renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
  if (rc == 0) return TRUE;
  int e = errno;
  if (e == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(sst.st_mode)) {
    if (!CopyContents(src, dst, !(dwFlags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    unlink(src.c_str());
    return TRUE;
  }
  SetLastError(e == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFor(e, dst));
  return FALSE;
}

BOOL MoveFile(LPCSTR lpExisting, LPCSTR lpNew) { return MoveFileEx(lpExisting, lpNew, MOVEFILE_COPY_ALLOWED); }

DWORD GetFileAttributes(LPCSTR lpFileName) {
  std::string native;
  if (!Resolve(lpFileName, &native)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) {
    SetLastError(ErrorFor(errno, native));
    return INVALID_FILE_ATTRIBUTES;
  }
  return AttributesOf(st);
}

BOOL GetFileAttributesEx(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS level, LPVOID lpInfo) {
  if (level != GetFileExInfoStandard || !lpInfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string native;
  if (!Resolve(lpFileName, &native)) return FALSE;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) {
    SetLastError(ErrorFor(errno, native));
    return FALSE;
  }
  auto* d = (WIN32_FILE_ATTRIBUTE_DATA*)lpInfo;
  d->dwFileAttributes = AttributesOf(st);
  d->ftCreationTime = CreationOfPath(native, st);
  d->ftLastAccessTime = ToFileTime(st.st_atim);
  d->ftLastWriteTime = ToFileTime(st.st_mtim);
  ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : (ULONGLONG)st.st_size;
  d->nFileSizeHigh = (DWORD)(size >> 32);
  d->nFileSizeLow = (DWORD)size;
  return TRUE;
}

BOOL SetFileAttributes(LPCSTR lpFileName, DWORD dwAttributes) {
  std::string native;
  if (!Resolve(lpFileName, &native)) return FALSE;
  struct stat st;
  if (stat(native.c_str(), &st) != 0) {
    SetLastError(ErrorFor(errno, native));
    return FALSE;
  }
  mode_t m = st.st_mode & 07777;
  if (dwAttributes & FILE_ATTRIBUTE_READONLY) {
    m &= ~(mode_t)(S_IWUSR | S_IWGRP | S_IWOTH);
  } else {
    mode_t mask = umask(0);
    umask(mask);
    m |= (mode_t)(S_IWUSR | ((S_IWGRP | S_IWOTH) & ~mask));
  }
  if (chmod(native.c_str(), m) != 0) {
    SetLastError(kr::Win32ErrorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

HANDLE FindFirstFile(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpData) {
  if (!lpFileName || !lpData) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string search(lpFileName);
  size_t last = std::string::npos;
  for (size_t i = 0; i < search.size(); ++i) {
    if (kr::IsGbkLead((unsigned char)search[i]) && i + 1 < search.size()) {
      ++i;
      continue;
    }
    if (IsSep(search[i])) last = i;
  }
  std::string dirPart = last == std::string::npos ? "." : search.substr(0, last + 1);
  std::string pattern = last == std::string::npos ? search : search.substr(last + 1);
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string dir;
  if (!Resolve(dirPart.c_str(), &dir)) return INVALID_HANDLE_VALUE;
  DIR* d = opendir(dir.c_str());
  if (!d) {
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : kr::Win32ErrorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  if (dir.back() != '/') dir += '/';
  auto obj = std::make_shared<FindObject>();
  bool isRoot = dir == "/";
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (isRoot && (name == "." || name == "..")) continue;
    if (name.size() >= MAX_PATH || !MatchName(pattern, name)) continue;
    struct stat st;
    if (stat((dir + name).c_str(), &st) != 0 && lstat((dir + name).c_str(), &st) != 0) continue;
    WIN32_FIND_DATAA fd{};
    fd.dwFileAttributes = AttributesOf(st);
    fd.ftCreationTime = CreationOfPath(dir + name, st);
    fd.ftLastAccessTime = ToFileTime(st.st_atim);
    fd.ftLastWriteTime = ToFileTime(st.st_mtim);
    ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : (ULONGLONG)st.st_size;
    fd.nFileSizeHigh = (DWORD)(size >> 32);
    fd.nFileSizeLow = (DWORD)size;
    std::memcpy(fd.cFileName, name.c_str(), name.size() + 1);
    obj->entries.push_back(fd);
  }
  closedir(d);
  // A stable order as NTFS gives it: "." and ".." first, then by name without case.
  auto rank = [](const char* n) { return std::strcmp(n, ".") == 0 ? 0 : std::strcmp(n, "..") == 0 ? 1 : 2; };
  std::sort(obj->entries.begin(), obj->entries.end(), [&](const WIN32_FIND_DATAA& a, const WIN32_FIND_DATAA& b) {
    int ra = rank(a.cFileName), rb = rank(b.cFileName);
    if (ra != rb) return ra < rb;
    std::string fa = Folded(a.cFileName), fb = Folded(b.cFileName);
    return fa != fb ? fa < fb : std::strcmp(a.cFileName, b.cFileName) < 0;
  });
  if (obj->entries.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  *lpData = obj->entries[0];
  obj->next = 1;
  SetLastError(ERROR_SUCCESS);
  return kr::RegisterKernelObject(obj);
}

BOOL FindNextFile(HANDLE hFind, LPWIN32_FIND_DATAA lpData) {
  auto f = hFind == INVALID_HANDLE_VALUE ? nullptr : kr::LookupKernelObjectAs<FindObject>(hFind);
  if (!f) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (f->next >= f->entries.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  if (lpData) *lpData = f->entries[f->next];
  ++f->next;
  return TRUE;
}

BOOL FindClose(HANDLE hFind) {
  if (hFind == INVALID_HANDLE_VALUE || !kr::LookupKernelObjectAs<FindObject>(hFind)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  kr::ReleaseKernelHandle(hFind);
  return TRUE;
}

int SHCreateDirectoryEx(HWND, LPCSTR pszPath, const SECURITY_ATTRIBUTES*) {
  std::string native;
  DWORD err = 0;
  if (!pszPath || !kr::ResolvePath(pszPath, &native, &err)) return (int)(pszPath ? err : ERROR_BAD_PATHNAME);
  struct stat st;
  if (stat(native.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? (int)ERROR_ALREADY_EXISTS : (int)ERROR_FILE_EXISTS;
  std::string cur;
  size_t pos = 1;
  while (pos <= native.size()) {
    size_t slash = native.find('/', pos);
    if (slash == std::string::npos) slash = native.size();
    cur = native.substr(0, slash);
    pos = slash + 1;
    if (cur.empty()) continue;
    if (mkdir(cur.c_str(), 0777) != 0 && errno != EEXIST) return (int)ErrorFor(errno, cur);
    if (stat(cur.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return (int)ERROR_PATH_NOT_FOUND;
  }
  return (int)ERROR_SUCCESS;
}

BOOL MakeSureDirectoryPathExists(PCSTR DirPath) {
  if (!DirPath) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string s(DirPath);
  size_t last = std::string::npos;
  for (size_t i = 0; i < s.size(); ++i) {
    if (kr::IsGbkLead((unsigned char)s[i]) && i + 1 < s.size()) {
      ++i;
      continue;
    }
    if (IsSep(s[i])) last = i;
  }
  if (last == std::string::npos || last == 0) return TRUE;
  int rc = SHCreateDirectoryEx(nullptr, s.substr(0, last).c_str(), nullptr);
  if (rc != (int)ERROR_SUCCESS && rc != (int)ERROR_ALREADY_EXISTS) {
    SetLastError((DWORD)rc);
    return FALSE;
  }
  return TRUE;
}

BOOL GetDiskFreeSpaceEx(LPCSTR lpDirectoryName, ULARGE_INTEGER* lpFreeToCaller, ULARGE_INTEGER* lpTotal,
                        ULARGE_INTEGER* lpTotalFree) {
  std::string native;
  if (!Resolve(lpDirectoryName ? lpDirectoryName : ".", &native)) return FALSE;
  struct statvfs vs;
  if (statvfs(native.c_str(), &vs) != 0) {
    SetLastError(ErrorFor(errno, native));
    return FALSE;
  }
  if (lpFreeToCaller) lpFreeToCaller->QuadPart = (ULONGLONG)vs.f_bavail * vs.f_frsize;
  if (lpTotal) lpTotal->QuadPart = (ULONGLONG)vs.f_blocks * vs.f_frsize;
  if (lpTotalFree) lpTotalFree->QuadPart = (ULONGLONG)vs.f_bfree * vs.f_frsize;
  return TRUE;
}

}  // extern "C"

extern "C" DWORD QueryDosDevice(LPCSTR lpDeviceName, LPSTR lpTargetPath, DWORD ucchMax) {
  if (lpDeviceName) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  if (!lpTargetPath || ucchMax < 2) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  lpTargetPath[0] = lpTargetPath[1] = '\0';
  return 2;
}

int kr::detail::WritableFileDescriptor(HANDLE hFile) {
  auto f = hFile == INVALID_HANDLE_VALUE || !hFile ? nullptr : kr::LookupKernelObjectAs<FileObject>(hFile);
  if (!f || !(f->access() & (GENERIC_WRITE | GENERIC_ALL))) return -1;
  return f->fd();
}
