// Permission bits through stat/chmod, with the errors the file functions report.
#include "kr/file_mode.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "kr/paths.h"
#include "win/winerror.h"

namespace kr {
namespace {

// Both public functions check their arguments, resolve the path to a native one and make a single
// stat or chmod call. Each failure goes through Failed, which puts the same code in the last error
// and in the optional error argument. Success writes 0 to that argument and leaves the last error
// alone.
bool Failed(DWORD code, DWORD* error) {
  SetLastError(code);
  if (error) *error = code;
  return false;
}

// As the file functions: a missing file in an existing folder, or a missing folder.
DWORD ErrorOf(int err, const std::string& native) {
  if (err == ENOTDIR) return ERROR_PATH_NOT_FOUND;
  if (err != ENOENT) return Win32ErrorFromErrno(err);
  // For "/a.txt" this leaves an empty string, which stands for the root in the check below.
  std::string parent = native.substr(0, native.find_last_of('/'));
  struct stat st;
  return stat(parent.empty() ? "/" : parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND
                                                                                       : ERROR_PATH_NOT_FOUND;
}

}  // namespace

bool GetFileMode(const char* path, unsigned* mode, DWORD* error) {
  std::string native;
  DWORD err = 0;
  if (!path || !mode) return Failed(ERROR_INVALID_PARAMETER, error);
  if (!ResolvePath(path, &native, &err)) return Failed(err, error);
  struct stat st;
  if (stat(native.c_str(), &st) != 0) return Failed(ErrorOf(errno, native), error);
  *mode = (unsigned)st.st_mode & 07777u;
  if (error) *error = 0;
  return true;
}

bool SetFileMode(const char* path, unsigned mode, DWORD* error) {
  std::string native;
  DWORD err = 0;
  // A whole st_mode such as 0100644 is refused, because its file type bits lie outside 07777.
  if (!path || (mode & ~07777u)) return Failed(ERROR_INVALID_PARAMETER, error);
  if (!ResolvePath(path, &native, &err)) return Failed(err, error);
  if (chmod(native.c_str(), (mode_t)mode) != 0) return Failed(ErrorOf(errno, native), error);
  if (error) *error = 0;
  return true;
}

}  // namespace kr
