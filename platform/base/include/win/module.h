// Libraries loaded by name. A Windows library name maps to a shared object through one
// table (kr::SharedObjectName): "Commlink.dll" is "libCommlink.so", a name without an
// extension gets ".dll" first, and the system libraries whose functions this platform
// carries ("KERNEL32.DLL", "PSAPI.DLL", "DBGHELP.DLL") are this base library itself.
//
// Where a name without a folder is looked for: the program folder (kr::ProgramFolder())
// first, then the folder of the running executable (the build puts every shared object
// beside the programs, and tests point the program folder elsewhere). A name with a
// folder is resolved like any path (kr::ResolvePath) and loaded as is when that file
// exists; otherwise its mapped shared object in that folder, and when that folder is the
// program folder, beside the running executable as well.
//
// Modules are reference counted: every LoadLibrary of the same file returns the same
// HMODULE, and the library is unloaded by the FreeLibrary that balances the first load.
// GetModuleHandle(name) and GetModuleFileName are in win/fileapi.h.
//
// A library may export an entry point, extern "C" BOOL DllMain(HINSTANCE, DWORD, LPVOID).
// The load that maps it calls it with DLL_PROCESS_ATTACH once its static constructors have
// run; FALSE unloads it again and the load fails with ERROR_DLL_INIT_FAILED. The free that
// unloads it calls it with DLL_PROCESS_DETACH first. No thread notifications are sent.
#pragma once
#include <string>

#include "win/wintypes.h"
#include "win/winerror.h"

#define DONT_RESOLVE_DLL_REFERENCES 0x00000001u
#define LOAD_LIBRARY_AS_DATAFILE 0x00000002u
#define LOAD_WITH_ALTERED_SEARCH_PATH 0x00000008u
#define LOAD_IGNORE_CODE_AUTHZ_LEVEL 0x00000010u
#define LOAD_LIBRARY_AS_IMAGE_RESOURCE 0x00000020u
#define LOAD_LIBRARY_AS_DATAFILE_EXCLUSIVE 0x00000040u

#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// Windows declares these as returning INT_PTR; every caller casts them to the export's own
// type, and GCC lets only "void (*)()" be cast to any function type without a warning.
typedef void(WINAPI* FARPROC)();
typedef FARPROC NEARPROC;
typedef FARPROC PROC;

extern "C" {
HMODULE LoadLibrary(LPCSTR lpLibFileName);
HMODULE LoadLibraryEx(LPCSTR lpLibFileName, HANDLE hFile, DWORD dwFlags);
BOOL FreeLibrary(HMODULE hLibModule);
// dlsym on an extern "C" export; by ordinal is not offered (NULL, ERROR_PROC_NOT_FOUND).
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Thread notifications are never sent, so there is nothing to turn off: TRUE.
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);
}

#define LoadLibraryA LoadLibrary
#define LoadLibraryExA LoadLibraryEx

namespace kr {
// The shared object file name for a Windows library name (without folder).
std::string SharedObjectName(const std::string& windowsName);
// The dlopen handle and native path of a loaded module; nullptr / "" when unknown.
void* ModuleNativeHandle(HMODULE module);
std::string ModuleNativePath(HMODULE module);
}  // namespace kr
