// The trading-window library: hands back a made-up window handle and logs each call and
// each load of the library.
#include <cstdint>

#include "stub_log.h"

__attribute__((constructor)) static void Loaded() { StubLog("kqjy loaded"); }

STUB_EXPORT void* CreateJyWindow(void* parent, int value) {
  StubLog("CreateJyWindow %s %d", parent ? "parent" : "null", value);
  return (void*)(uintptr_t)0x4321;
}
