// A library with an entry point, for the loader tests. It counts its attaches itself; a
// detach is told to a counter the test hands over, since the library is gone afterwards.
// Built a second time with KR_ENTRY_FAILS, whose attach answers FALSE.
#include "windows.h"

namespace {
int g_attaches = 0;
int* g_detachCounter = nullptr;
DWORD g_lastReason = 0xFFFFFFFF;
}  // namespace

#define KR_EXPORT extern "C" __attribute__((visibility("default")))

KR_EXPORT BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
  g_lastReason = reason;
  if (reason == DLL_PROCESS_ATTACH) {
    ++g_attaches;
#ifdef KR_ENTRY_FAILS
    return FALSE;
#endif
  } else if (reason == DLL_PROCESS_DETACH && g_detachCounter) {
    ++*g_detachCounter;
  }
  return TRUE;
}

KR_EXPORT int EntryProbeAttaches() { return g_attaches; }
KR_EXPORT void EntryProbeCountDetachesIn(int* counter) { g_detachCounter = counter; }
