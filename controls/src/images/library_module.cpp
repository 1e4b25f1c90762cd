/*
 * Asks dladdr which file holds this very function and loads that path once, returning null when
 * the lookup fails.
 */
#include "library_module.h"

#include <dlfcn.h>

namespace kr::widgetry {

HINSTANCE LibraryModule() {
  static const HINSTANCE module = [] {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LibraryModule), &info) || !info.dli_fname) return (HINSTANCE)NULL;
    return (HINSTANCE)LoadLibraryA(info.dli_fname);
  }();
  return module;
}

}  // namespace kr::widgetry
