/*
 * Looks up six process-listing functions at run time and keeps their addresses in one object
 * shared by the program. The constructor fills the pointers and sets one flag for each group of
 * three. Callers reach the object through ProcessEnumApi() and must test HasToolhelp or HasPsapi
 * before they call through a pointer of that group.
 */
#include "app/process/ProcessEnumApi.h"

CProcessEnumApi::CProcessEnumApi()
    : m_pfnCreateToolhelp32Snapshot(nullptr),
      m_pfnProcess32First(nullptr),
      m_pfnProcess32Next(nullptr),
      m_pfnEnumProcesses(nullptr),
      m_pfnGetModuleFileNameExA(nullptr),
      m_pfnEnumProcessModules(nullptr),
      m_bToolhelp(0),
      m_bPsapi(0),
      m_hKernel32(nullptr),
      m_hPsapi(nullptr),
      m_bPsapiLoaded(0) {
  // GetModuleHandleA adds no reference, so this handle must not be freed.
  m_hKernel32 = ::GetModuleHandleA("KERNEL32.DLL");
  if (m_hKernel32) {
    m_pfnCreateToolhelp32Snapshot =
        reinterpret_cast<CreateSnapshotFn>(::GetProcAddress(m_hKernel32, "CreateToolhelp32Snapshot"));
    m_pfnProcess32First = reinterpret_cast<ProcessWalkFn>(::GetProcAddress(m_hKernel32, "Process32First"));
    m_pfnProcess32Next = reinterpret_cast<ProcessWalkFn>(::GetProcAddress(m_hKernel32, "Process32Next"));
    // One missing call clears the flag for the whole group, though the pointers that were found
    // stay set.
    m_bToolhelp = m_pfnCreateToolhelp32Snapshot && m_pfnProcess32First && m_pfnProcess32Next;
  }
  m_hPsapi = ::GetModuleHandleA("PSAPI.DLL");
  if (!m_hPsapi) {
    m_hPsapi = ::LoadLibraryA("PSAPI.DLL");
    // Set only when LoadLibraryA took a reference here, which the destructor then has to give
    // back.
    m_bPsapiLoaded = m_hPsapi != nullptr;
  }
  if (m_hPsapi) {
    m_pfnEnumProcesses = reinterpret_cast<EnumProcessesFn>(::GetProcAddress(m_hPsapi, "EnumProcesses"));
    m_pfnGetModuleFileNameExA =
        reinterpret_cast<ModuleFileNameFn>(::GetProcAddress(m_hPsapi, "GetModuleFileNameExA"));
    m_pfnEnumProcessModules = reinterpret_cast<EnumModulesFn>(::GetProcAddress(m_hPsapi, "EnumProcessModules"));
    m_bPsapi = m_pfnEnumProcesses && m_pfnGetModuleFileNameExA && m_pfnEnumProcessModules;
  }
}

CProcessEnumApi::~CProcessEnumApi() {
  if (m_bPsapiLoaded) ::FreeLibrary(m_hPsapi);
}

namespace {
// Made during static initialisation, so its destructor runs once, at exit.
CProcessEnumApi g_processEnumApi;
}  // namespace

// Initialisation order across source files is not fixed, so a static initialiser elsewhere may see
// the object before its constructor ran, with both flags still 0.
CProcessEnumApi& ProcessEnumApi() { return g_processEnumApi; }
