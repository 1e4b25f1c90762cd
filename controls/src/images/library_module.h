// The library's own module handle, for the resources it carries itself.
#pragma once

#include <afxwin.h>

namespace kr::widgetry {
// Loaded once by its own file and kept for the process: the loader counts the library
// already linked into the program as that same module.
HINSTANCE LibraryModule();
}  // namespace kr::widgetry
