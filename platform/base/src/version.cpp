// GetVersion and GetVersionEx: one fixed answer of the NT line, so that version tests
// take the same branch on every machine.
#include <cstring>

#include "win/sysinfo.h"
#include "win/winerror.h"

namespace {
constexpr DWORD kMajor = 6, kMinor = 1, kBuild = 7601;
constexpr const char* kServicePack = "Service Pack 1";
}  // namespace

extern "C" DWORD GetVersion() { return kMajor | (kMinor << 8) | (kBuild << 16); }

extern "C" BOOL GetVersionExA(LPOSVERSIONINFOA info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const DWORD size = info->dwOSVersionInfoSize;
  if (size != sizeof(OSVERSIONINFOA) && size != sizeof(OSVERSIONINFOEXA)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memset(info, 0, size);
  info->dwOSVersionInfoSize = size;
  info->dwMajorVersion = kMajor;
  info->dwMinorVersion = kMinor;
  info->dwBuildNumber = kBuild;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::strcpy(info->szCSDVersion, kServicePack);
  if (size == sizeof(OSVERSIONINFOEXA)) {
    auto* ex = reinterpret_cast<LPOSVERSIONINFOEXA>(info);
    ex->wServicePackMajor = 1;
    ex->wSuiteMask = VER_SUITE_SINGLEUSERTS;
    ex->wProductType = VER_NT_WORKSTATION;
  }
  return TRUE;
}
