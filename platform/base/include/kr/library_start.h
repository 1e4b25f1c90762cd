// The loader's hook for what starts once a library is loaded.
#pragma once

#include "win/wintypes.h"

namespace kr {

// Called by LoadLibrary once a library's static objects are made and its entry point has
// run, with its handle and its native handle (dlopen's); a FALSE answer fails the load as a
// failed entry point does. The window library starts the application object a library
// made while it loaded this way. nullptr removes it.
using LibraryStartHook = BOOL (*)(HMODULE module, void* nativeHandle);
void SetLibraryStartHook(LibraryStartHook hook);

}  // namespace kr
