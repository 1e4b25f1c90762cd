/*
 * Maps HANDLE values to shared kernel objects through one process-wide table, which registration,
 * lookup and release all go through; CloseHandle is the release with the Win32 error set on
 * failure.
 */
#include "kr/handle_table.h"

#include "win/winerror.h"

namespace kr {
namespace {
HandleTable<KernelObject>& KernelTable() {
  // Never destroyed: threads that outlive main() may still close their handles.
  static auto* table = new HandleTable<KernelObject>(0x100);
  return *table;
}
}  // namespace

void* RegisterKernelObject(std::shared_ptr<KernelObject> obj) {
  return (void*)(uintptr_t)KernelTable().Add(std::move(obj));
}

std::shared_ptr<KernelObject> LookupKernelObject(void* handle) {
  uintptr_t v = (uintptr_t)handle;
  // Checked before the cast: 0x100000100 would otherwise be cut to 0x100 and could name another
  // object.
  if (v == 0 || v > 0xFFFFFFFFu) return nullptr;
  return KernelTable().Get((uint32_t)v);
}

bool ReleaseKernelHandle(void* handle) {
  uintptr_t v = (uintptr_t)handle;
  if (v == 0 || v > 0xFFFFFFFFu) return false;
  return KernelTable().Remove((uint32_t)v);
}
}  // namespace kr

extern "C" BOOL CloseHandle(HANDLE h) {
  if (!kr::ReleaseKernelHandle(h)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
