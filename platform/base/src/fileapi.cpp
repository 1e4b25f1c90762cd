// Files as kernel objects over POSIX descriptors: opening with the sharing and existence
// rules of Win32, reading, writing, seeking, locking and file times by handle. Also the
// name and error helpers every file call shares.
#include "win/fileapi.h"

#include <fcntl.h>
#include <sys/stat.h>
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

#include "kr/handle_table.h"
#include "kr/paths.h"
#include "file_internal.h"
#include "fileapi_internal.h"

// CreateFile turns the request into open flags, checks it against the handles already open in
// g_open and wraps the descriptor in a FileObject, whose handle the caller gets. The other calls
// fetch that object through FileFrom, check the access recorded at opening where it matters, and
// work on its descriptor. A FileObject enters itself in g_open when built and leaves when
// destroyed, so the share rules follow the lifetime of the objects. Failures are reported through
// the last error.
static constexpr ULONGLONG kUnixEpochAsFileTime = 116444736000000000ull;

FILETIME kr::detail::ToFileTime(const timespec& ts) {
  // Counts in steps of 100 ns: 1 s and 500 ns add 10000000 and 5, and anything finer is dropped. A
  // negative tv_sec wraps in the unsigned sum and still gives a time before the epoch.
  ULONGLONG v = kUnixEpochAsFileTime + (ULONGLONG)ts.tv_sec * 10000000ull + (ULONGLONG)ts.tv_nsec / 100;
  return FILETIME{(DWORD)v, (DWORD)(v >> 32)};
}

bool kr::detail::IsSep(char c) { return c == '\\' || c == '/'; }

// Resolves name for a file call; on failure sets the last error.
bool kr::detail::Resolve(LPCSTR name, std::string* native) {
  DWORD err = 0;
  if (!kr::ResolvePath(name, native, &err)) {
    SetLastError(err);
    return false;
  }
  return true;
}

// Works on the text alone: "/a/b/" gives "/a", and "/a" gives "/".
std::string kr::detail::ParentOf(const std::string& native) {
  std::string p = native;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
}

// Windows tells a missing file (the folder exists) from a missing folder on the way.
DWORD kr::detail::NotFoundError(const std::string& native) {
  struct stat st;
  std::string parent = ParentOf(native);
  if (stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ERROR_PATH_NOT_FOUND;
}

// Takes errno as an argument because NotFoundError calls stat, which can overwrite it.
DWORD kr::detail::ErrorFor(int err, const std::string& native) {
  if (err == ENOENT) return NotFoundError(native);
  if (err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  return kr::Win32ErrorFromErrno(err);
}

DWORD kr::detail::AttributesOf(const struct stat& st) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  else a |= FILE_ATTRIBUTE_ARCHIVE;
  // Looks at the owner's write bit alone, not at whether this process may write.
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  return a;
}

namespace {

using kr::detail::CreationOfDescriptor;
using kr::detail::ErrorFor;
using kr::detail::Resolve;
using kr::detail::StoreCreation;
using kr::detail::ToFileTime;

constexpr DWORD kErrorNotLocked = 158;  // ERROR_NOT_LOCKED

timespec FromFileTime(const FILETIME& ft) {
  ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  LONGLONG rel = (LONGLONG)(v - kUnixEpochAsFileTime);
  timespec ts;
  LONGLONG sec = rel / 10000000;
  LONGLONG rem = rel % 10000000;
  // Division rounds towards zero, but tv_nsec must not be negative. One step before the epoch, rel
  // = -1, becomes second -1 with 999999900 ns.
  if (rem < 0) {
    rem += 10000000;
    --sec;
  }
  ts.tv_sec = (time_t)sec;
  ts.tv_nsec = (long)(rem * 100);
  return ts;
}

// Open files by identity, so that share modes are honoured between handles of this
// process as Windows honours them.
struct OpenEntry {
  // Holds GENERIC_READ and GENERIC_WRITE as CreateFile reduced them, since ShareConflict tests
  // just those two bits.
  DWORD access;
  DWORD share;
};
// Device and inode identify the file itself, so two hard links to one file meet in the same
// entries.
struct FileId {
  dev_t dev;
  ino_t ino;
  bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};
// Guards g_open and is held while the entries it points to are read.
std::mutex g_openMu;
// One entry per open FileObject, several for a file opened more than once. The pointers lead into
// the objects, which own the entries and remove them in their destructor.
std::multimap<FileId, OpenEntry*> g_open;

// Checks both directions: what the new handle wants against what the other one shares, then the
// reverse. If a file is open for reading with FILE_SHARE_READ, a second open for writing fails on
// the second test. A handle with neither access conflicts with nothing here.
bool ShareConflict(DWORD access, DWORD share, const OpenEntry& other) {
  if ((access & GENERIC_READ) && !(other.share & FILE_SHARE_READ)) return true;
  if ((access & GENERIC_WRITE) && !(other.share & FILE_SHARE_WRITE)) return true;
  if ((other.access & GENERIC_READ) && !(share & FILE_SHARE_READ)) return true;
  if ((other.access & GENERIC_WRITE) && !(share & FILE_SHARE_WRITE)) return true;
  return false;
}

}  // namespace

// True when a handle of this process keeps the file from being deleted or renamed.
bool kr::detail::OpenWithoutShareDelete(const std::string& native) {
  struct stat st;
  // A path that cannot be examined counts as not held open.
  if (stat(native.c_str(), &st) != 0) return false;
  std::lock_guard<std::mutex> lock(g_openMu);
  auto range = g_open.equal_range(FileId{st.st_dev, st.st_ino});
  for (auto it = range.first; it != range.second; ++it)
    if (!(it->second->share & FILE_SHARE_DELETE)) return true;
  return false;
}

namespace {

struct LockRange {
  ULONGLONG start, len;
};

class FileObject : public kr::KernelObject {
 public:
  // Takes over fd and closes it in the destructor. The address of entry_ is published in g_open,
  // so the object must stay where it was built.
  FileObject(int fd, std::string path, DWORD access, DWORD share, FileId id, bool deleteOnClose)
      : fd_(fd), path_(std::move(path)), entry_{access, share}, id_(id), deleteOnClose_(deleteOnClose) {
    std::lock_guard<std::mutex> lock(g_openMu);
    g_open.emplace(id_, &entry_);
  }
  ~FileObject() override {
    {
      // The entry goes before the descriptor is closed. While fd_ is open its inode number cannot
      // pass to a new file, so a stale entry cannot be mistaken for one of that file.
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
  // Guards locks.
  std::mutex mu;
  // The ranges locked through this handle. The kernel does not refuse overlapping locks of one
  // open file description, so LockRangeOp needs its own list to detect them.
  std::vector<LockRange> locks;

 private:
  int fd_;
  std::string path_;
  OpenEntry entry_;
  FileId id_;
  bool deleteOnClose_;
};

// The shared pointer keeps the object, and so the descriptor, alive for the length of the call
// even if another thread closes the handle meanwhile.
std::shared_ptr<FileObject> FileFrom(HANDLE h) {
  auto f = h == INVALID_HANDLE_VALUE ? nullptr : kr::LookupKernelObjectAs<FileObject>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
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
  // A request with neither access still opens the file read-only, while the recorded access stays
  // 0 and ReadFile refuses it.
  if ((access & GENERIC_READ) && (access & GENERIC_WRITE)) flags |= O_RDWR;
  else if (access & GENERIC_WRITE) flags |= O_WRONLY;
  else flags |= O_RDONLY;
  if (native.size() > 1 && native.back() == '/') {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  // Matters just when the file is created. A new read-only file can still be written through the
  // handle that creates it.
  const mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  bool existed = false;
  int fd = -1;
  switch (dwCreationDisposition) {
    case CREATE_NEW:
      // O_EXCL makes the test for existence and the creation one step, so of two callers at most
      // one creates the file.
      fd = open(native.c_str(), flags | O_CREAT | O_EXCL, mode);
      if (fd < 0 && errno == EEXIST) {
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
      }
      break;
    case CREATE_ALWAYS:
    case OPEN_ALWAYS:
      // A plain open comes first, to learn whether the file existed. If it did not, an exclusive
      // create follows. Another process may create or delete the file between the two, so the pair
      // is repeated, at most 8 times.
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
    // errno is saved before further calls can change it. EISDIR comes from opening a directory for
    // writing.
    int e = errno;
    SetLastError(e == EISDIR ? ERROR_ACCESS_DENIED : ErrorFor(e, native));
    return INVALID_HANDLE_VALUE;
  }
  struct stat st;
  fstat(fd, &st);
  // POSIX opens a directory read-only without complaint, so it has to be turned away here unless
  // the caller asked for it by flag.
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
    // close can overwrite errno, so the reason for the failure is kept first.
    int e = errno;
    close(fd);
    SetLastError(kr::Win32ErrorFromErrno(e));
    return INVALID_HANDLE_VALUE;
  }
  // From here on the object owns fd, so no later path in this function closes it.
  auto obj = std::make_shared<FileObject>(fd, native, access, dwShareMode, id,
                                          (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0);
  HANDLE h = kr::RegisterKernelObject(obj);
  bool reportsExisting = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  // The last error is set on success too: with CREATE_ALWAYS and OPEN_ALWAYS it is how the caller
  // learns that the file was already there.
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
  // -1 stands for reading at the handle's own position. With lpOverlapped the offset comes from
  // its two halves, so OffsetHigh 1 and Offset 0 mean 4294967296.
  off_t pos = lpOverlapped ? (off_t)(((ULONGLONG)lpOverlapped->OffsetHigh << 32) | lpOverlapped->Offset) : -1;
  DWORD total = 0;
  while (total < nToRead) {
    // Reads on until the request is filled or the file ends, as one read may return less than
    // asked. pread leaves the handle's position unchanged.
    ssize_t n = pos >= 0 ? pread(f->fd(), (char*)lpBuffer + total, nToRead - total, pos + total)
                         : read(f->fd(), (char*)lpBuffer + total, nToRead - total);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Bytes that arrived before the error are still reported.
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
    // At the end of the file an overlapped read fails with ERROR_HANDLE_EOF, whereas a plain read
    // succeeds with 0 bytes. A partly filled read succeeds in both cases.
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
    // Like the loop in ReadFile, this goes on after a partial write until all bytes are out or an
    // error stops it.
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
  // The target is worked out as an absolute offset first, so a negative one is refused before the
  // position moves. In a 100-byte file, FILE_END with -120 gives -20 and ERROR_NEGATIVE_SEEK.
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
  // With a high part the low part is taken as unsigned: high -1 and low -10 join to -10. Without
  // one, lDistance is sign-extended.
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
  // Clears the last error, because a low half of 0xFFFFFFFF can be a real size as well as
  // INVALID_FILE_SIZE.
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
  // The current position becomes the new size. If it lies past the end, ftruncate extends the file
  // with zeros.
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
  // EINVAL means that the descriptor is of a kind that cannot be synced, which counts as success.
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
  // Held to the end, so that the check of the list, the kernel lock and the new entry form one
  // step for threads sharing the handle.
  std::lock_guard<std::mutex> g(f->mu);
  if (lock) {
    // Ranges that merely touch do not conflict: with start 0 and length 10 locked, a lock at 10
    // passes because 10 < 10 is false.
    for (auto& r : f->locks)
      if (len && r.len && start < r.start + r.len && r.start < start + len) {
        SetLastError(ERROR_LOCK_VIOLATION);
        return FALSE;
      }
  } else {
    // Unlocking needs the exact range of an earlier lock. After locking 100 bytes at 0, unlocking
    // 50 bytes at 0 reports "not locked".
    auto it = std::find_if(f->locks.begin(), f->locks.end(),
                           [&](const LockRange& r) { return r.start == start && r.len == len; });
    if (it == f->locks.end()) {
      SetLastError(kErrorNotLocked);
      return FALSE;
    }
    f->locks.erase(it);
  }
  if (len == 0 || start > (ULONGLONG)LLONG_MAX) {  // locks nothing on Windows either
    // Recorded without a kernel lock, so that the matching unlock finds it.
    if (lock) f->locks.push_back({start, len});
    return TRUE;
  }
  // The braces also zero l_pid, which F_OFD_SETLK requires.
  struct flock fl{};
  // A write lock needs a descriptor open for writing, so read-only handles take a read lock.
  fl.l_type = lock ? ((f->access() & GENERIC_WRITE) ? F_WRLCK : F_RDLCK) : F_UNLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = (off_t)start;
  // Cuts the length so that the end of the range does not exceed LLONG_MAX.
  fl.l_len = (off_t)std::min<ULONGLONG>(len, (ULONGLONG)LLONG_MAX - start);
  // To fcntl a length of 0 means "to the end of the file and beyond". The cut above gives 0 when
  // start is LLONG_MAX.
  if (fl.l_len == 0) fl.l_len = 1;
  if (fcntl(f->fd(), F_OFD_SETLK, &fl) != 0) {
    // F_OFD_SETLK does not wait: a range held through another open file description fails at once
    // with one of these two codes.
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
  // A null pointer, all zeros and all ones each mean that this time is to be left as it is.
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
    // UTIME_OMIT makes futimens keep the time, so a caller can set the write time without touching
    // the access time.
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

}  // extern "C"

int kr::detail::WritableFileDescriptor(HANDLE hFile) {
  // Asks the handle table directly and not through FileFrom, which would set the last error for a
  // handle that is not a file.
  auto f = hFile == INVALID_HANDLE_VALUE || !hFile ? nullptr : kr::LookupKernelObjectAs<FileObject>(hFile);
  if (!f || !(f->access() & (GENERIC_WRITE | GENERIC_ALL))) return -1;
  // The descriptor still belongs to the file object: the caller must not close it and can use it
  // just while the handle stays open.
  return f->fd();
}
