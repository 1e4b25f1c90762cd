// What other parts of the base library need of the file objects.
#pragma once

#include "win/wintypes.h"

namespace kr::detail {
// The descriptor of a file handle open for writing, -1 for anything else.
int WritableFileDescriptor(HANDLE hFile);
}  // namespace kr::detail
