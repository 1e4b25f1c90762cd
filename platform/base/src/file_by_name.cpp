// The by-name file operations: folders, deleting, copying, moving and attributes, with
// the existence and error rules of Win32, and the free space of a disk.
#include "win/fileapi.h"

#include <io.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "kr/gbk.h"
#include "kr/paths.h"
#include "file_internal.h"
#include "fileapi_internal.h"

namespace {

using kr::detail::AttributesOf;
using kr::detail::CreationOfPath;
using kr::detail::ErrorFor;
using kr::detail::IsSep;
using kr::detail::OpenWithoutShareDelete;
using kr::detail::ParentOf;
using kr::detail::Resolve;
using kr::detail::ToFileTime;

// Returns false with the last error set. The target is checked before anything is written, and it
// changes only at the final rename.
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
    // A rename needs no write permission on the file it replaces, so a read-only target has to be
    // refused here explicitly.
    if (S_ISDIR(dst_st.st_mode) || !(dst_st.st_mode & S_IWUSR)) {
      close(in);
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    // Same device and inode means both names lead to one file, even through a link.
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
  // Readable by the owner alone until fchmod gives it the mode of the source. An error is reported
  // against dst, the name the caller knows.
  int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (out < 0) {
    int e = errno;
    close(in);
    SetLastError(ErrorFor(e, dst));
    return false;
  }
  // A failed read or write leaves neither descriptor open nor the temporary file behind.
  auto abandon = [&](int e) {
    close(in);
    close(out);
    unlink(tmp.c_str());
    SetLastError(kr::Win32ErrorFromErrno(e));
    return false;
  };
  char buf[65536];
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return abandon(errno);
    if (n == 0) break;
    for (ssize_t off = 0; off < n;) {
      // write may take less than it was given: if 4096 of 65536 bytes go out, the next round
      // starts at buf + 4096.
      ssize_t w = write(out, buf + off, (size_t)(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w < 0) return abandon(errno);
      off += w;
    }
  }
  close(in);
  // Mode and times are set before the rename, so the target appears with them already in place.
  // The times come after the last write, which would otherwise move them again.
  fchmod(out, st.st_mode & 07777);
  timespec times[2] = {st.st_atim, st.st_mtim};  // the copy keeps the last write time
  futimens(out, times);
  close(out);
  // The target may have appeared since the check above; RENAME_NOREPLACE makes that fail with
  // EEXIST instead of overwriting it.
  bool ok = failIfExists ? renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE) == 0
                         : rename(tmp.c_str(), dst.c_str()) == 0;
  if (!ok) {
    // Saved first, because unlink may change errno.
    int e = errno;
    unlink(tmp.c_str());
    SetLastError(e == EEXIST ? ERROR_FILE_EXISTS : ErrorFor(e, dst));
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

BOOL CreateDirectory(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string native;
  if (!Resolve(lpPathName, &native)) return FALSE;
  if (mkdir(native.c_str(), 0777) != 0) {
    int e = errno;
    // ENOENT from mkdir means that a parent folder is missing, hence the path error and not the
    // file error.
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
    // POSIX allows either ENOTEMPTY or EEXIST for a folder that still has entries.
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
  // lstat, because unlink removes a link itself and not what it points to. For the same reason the
  // write bit of a link is not looked at below.
  if (lstat(native.c_str(), &st) != 0) {
    SetLastError(ErrorFor(errno, native));
    return FALSE;
  }
  // unlink asks only for write permission on the folder, so the read-only rule of Win32 has to be
  // applied by hand.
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

// Tries a rename first and copies only if the two paths lie on different file systems and the
// flags allow it. Folders are never copied and never replace, or get replaced by, an existing
// entry.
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
    // Finds the last separator in the caller's own spelling. The second byte of a GBK character
    // can be 0x5C, the value of a backslash, so both bytes of a pair are skipped. In dir\NAME.TXT,
    // last becomes 3 and the name is NAME.TXT.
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
  // If the target was absent at the lstat, one created since then is not overwritten, even with
  // MOVEFILE_REPLACE_EXISTING.
  int rc = dstExists ? rename(src.c_str(), dst.c_str())
                     : renameat2(AT_FDCWD, src.c_str(), AT_FDCWD, dst.c_str(), RENAME_NOREPLACE);
  if (rc == 0) return TRUE;
  int e = errno;
  // EXDEV means another file system, where rename cannot work. The source is removed only after
  // the copy has succeeded, so a failed copy loses nothing.
  if (e == EXDEV && (dwFlags & MOVEFILE_COPY_ALLOWED) && !S_ISDIR(sst.st_mode)) {
    if (!CopyContents(src, dst, !(dwFlags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    unlink(src.c_str());
    return TRUE;
  }
  SetLastError(e == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFor(e, dst));
  return FALSE;
}

BOOL MoveFile(LPCSTR lpExisting, LPCSTR lpNew) { return MoveFileEx(lpExisting, lpNew, MOVEFILE_COPY_ALLOWED); }

// Reports through errno and not the last error. Only modes 0, 2, 4 and 6 are accepted; 1, for
// example, gives EINVAL. A null path or one that does not resolve gives ENOENT.
int _access(const char* path, int nMode) {
  if (nMode & ~6) {
    errno = EINVAL;
    return -1;
  }
  std::string native;
  if (!path || !Resolve(path, &native)) {
    errno = ENOENT;
    return -1;
  }
  int how = F_OK | ((nMode & 2) ? W_OK : 0) | ((nMode & 4) ? R_OK : 0);
  return ::access(native.c_str(), how) == 0 ? 0 : -1;
}

DWORD GetFileAttributes(LPCSTR lpFileName) {
  std::string native;
  if (!Resolve(lpFileName, &native)) return INVALID_FILE_ATTRIBUTES;
  struct stat st;
  // stat follows links, so the attributes are those of the link's target, unlike the checks in
  // DeleteFile.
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
  // Folders report size 0. The size is split into two halves: 5368709120 bytes (0x140000000) gives
  // high 1 and low 0x40000000.
  ULONGLONG size = S_ISDIR(st.st_mode) ? 0 : (ULONGLONG)st.st_size;
  d->nFileSizeHigh = (DWORD)(size >> 32);
  d->nFileSizeLow = (DWORD)size;
  return TRUE;
}

// Only FILE_ATTRIBUTE_READONLY has an effect, through the write bits; the other attributes are
// ignored and the call still succeeds.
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
    // umask can only be read by setting it, so it is put back at once. The owner always regains
    // write permission, group and others only as far as the mask lets them: 0444 becomes 0644
    // under mask 022 and 0664 under 002.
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

// Returns the error code itself and leaves the last error unset by its own code. Folders made
// before a failure stay.
int SHCreateDirectoryEx(HWND, LPCSTR pszPath, const SECURITY_ATTRIBUTES*) {
  std::string native;
  DWORD err = 0;
  if (!pszPath || !kr::ResolvePath(pszPath, &native, &err)) return (int)(pszPath ? err : ERROR_BAD_PATHNAME);
  struct stat st;
  if (stat(native.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? (int)ERROR_ALREADY_EXISTS : (int)ERROR_FILE_EXISTS;
  std::string cur;
  // Starts past the leading slash and makes one level per round: for /a/b, first /a, then /a/b.
  size_t pos = 1;
  while (pos <= native.size()) {
    size_t slash = native.find('/', pos);
    if (slash == std::string::npos) slash = native.size();
    cur = native.substr(0, slash);
    pos = slash + 1;
    if (cur.empty()) continue;
    // EEXIST is expected for the upper levels and also covers another process making the same
    // folder. The stat that follows makes sure that what exists is a folder.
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
  // Without a separator, or with the only one at the very start, there is no folder to make.
  if (last == std::string::npos || last == 0) return TRUE;
  int rc = SHCreateDirectoryEx(nullptr, s.substr(0, last).c_str(), nullptr);
  // Here a folder that already exists is a success, unlike in SHCreateDirectoryEx.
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
  // f_bavail leaves out blocks reserved for privileged users, while f_bfree below includes them.
  // Counts are in units of f_frsize: 1000 blocks of 4096 give 4096000 bytes. Each result pointer
  // may be null.
  if (lpFreeToCaller) lpFreeToCaller->QuadPart = (ULONGLONG)vs.f_bavail * vs.f_frsize;
  if (lpTotal) lpTotal->QuadPart = (ULONGLONG)vs.f_blocks * vs.f_frsize;
  if (lpTotalFree) lpTotalFree->QuadPart = (ULONGLONG)vs.f_bfree * vs.f_frsize;
  return TRUE;
}

}  // extern "C"

// No device name is ever found. A null name asks for the list of all devices, which is answered
// with an empty list: two zero bytes, both counted in the result, so the buffer needs room for 2.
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
