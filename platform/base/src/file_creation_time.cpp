// Creation times of files. Linux file systems give no way to set a birth time, so a
// creation time given to SetFileTime is kept as an extended attribute of the file. Files
// that never had one report the file system's birth time, and where that is unknown the
// earlier of change and write time.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <string>

#include "file_internal.h"

namespace {

constexpr char kCreationAttr[] = "user.kr.creation";

using kr::detail::ToFileTime;

FILETIME StandInCreation(const struct stat& st) {
  return ToFileTime(st.st_ctim.tv_sec < st.st_mtim.tv_sec ? st.st_ctim : st.st_mtim);
}

FILETIME FromAttr(const unsigned char (&b)[8]) {
  ULONGLONG v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return FILETIME{(DWORD)v, (DWORD)(v >> 32)};
}

// dirfd/path as statx takes them: (fd, "") with AT_EMPTY_PATH for an open file.
bool BirthTime(int dirfd, const char* path, int flags, FILETIME* out) {
  struct statx sx;
  if (statx(dirfd, path, flags, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME)) return false;
  timespec ts{(time_t)sx.stx_btime.tv_sec, (long)sx.stx_btime.tv_nsec};
  *out = ToFileTime(ts);
  return true;
}

}  // namespace

namespace kr::detail {

FILETIME CreationOfDescriptor(int fd, const struct stat& st) {
  unsigned char b[8];
  if (fgetxattr(fd, kCreationAttr, b, sizeof b) == (ssize_t)sizeof b) return FromAttr(b);
  FILETIME ft;
  if (BirthTime(fd, "", AT_EMPTY_PATH, &ft)) return ft;
  return StandInCreation(st);
}

FILETIME CreationOfPath(const std::string& native, const struct stat& st) {
  unsigned char b[8];
  if (getxattr(native.c_str(), kCreationAttr, b, sizeof b) == (ssize_t)sizeof b) return FromAttr(b);
  FILETIME ft;
  if (BirthTime(AT_FDCWD, native.c_str(), 0, &ft)) return ft;
  return StandInCreation(st);
}

bool StoreCreation(int fd, const FILETIME& ft) {
  ULONGLONG v = ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
  unsigned char b[8];
  for (int i = 0; i < 8; ++i) b[i] = (unsigned char)(v >> (8 * i));
  return fsetxattr(fd, kCreationAttr, b, sizeof b, 0) == 0;
}

bool CarryCreationTime(const std::string& from, int toFd) {
  struct stat st;
  if (stat(from.c_str(), &st) != 0) return false;
  return StoreCreation(toFd, CreationOfPath(from, st));
}

}  // namespace kr::detail
