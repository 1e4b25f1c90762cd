// What other parts of the base library need of the file objects.
#pragma once

#include <string>

#include "win/wintypes.h"

namespace kr::detail {
// The descriptor of a file handle open for writing, -1 for anything else.
int WritableFileDescriptor(HANDLE hFile);
// Gives the file open on toFd the creation time the file at native path from reports, so
// that a file replaced by a rewrite keeps the creation time of the one it replaces.
bool CarryCreationTime(const std::string& from, int toFd);
}  // namespace kr::detail
