// What other parts of the base library need of the file objects.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string>

#include "win/wintypes.h"

namespace kr::detail {
// The descriptor of a file handle open for writing, -1 for anything else.
int WritableFileDescriptor(HANDLE hFile);
// Gives the file open on toFd the creation time the file at native path from reports, so
// that a file replaced by a rewrite keeps the creation time of the one it replaces.
bool CarryCreationTime(const std::string& from, int toFd);

FILETIME ToFileTime(const timespec& ts);
// The creation time of an open file or of a file by native path (its stat given), and
// storing one on an open file; false where the file system keeps no attributes.
FILETIME CreationOfDescriptor(int fd, const struct stat& st);
FILETIME CreationOfPath(const std::string& native, const struct stat& st);
bool StoreCreation(int fd, const FILETIME& ft);
}  // namespace kr::detail
