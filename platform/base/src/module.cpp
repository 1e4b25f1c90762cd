// Libraries loaded by name: the Windows-name table, the search, and reference-counted
// module handles over dlopen.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <mutex>

#include "kr/handle_table.h"
#include "kr/library_start.h"
#include "kr/paths.h"
#include "win/winbase.h"

namespace kr {
namespace {

// Windows library names of the suite and of the system, and their shared objects.
// Names not listed follow the same rule as the suite's: "X.dll" is "libX.so".
constexpr const char* kSelf = "";  // this base library
struct NameMap {
  const char* windowsName;
  const char* sharedObject;
};
const NameMap kLibraries[] = {
    {"Commlink.dll", "libCommlink.so"},   {"Formulary.dll", "libFormulary.so"},
    {"Menucase.dll", "libMenucase.so"},   {"Sysbench.dll", "libSysbench.so"},
    {"Widgetry.dll", "libWidgetry.so"},   {"Chartcraft.dll", "libChartcraft.so"},
    {"Evalcore.dll", "libplatform_evalcore.so"}, {"Datavault.dll", "libplatform_datavault.so"},
    {"Basekit.dll", "libplatform_basekit.so"}, {"Logbridge.dll", "libplatform_logbridge.so"},
    {"Probe.dll", "libProbe.so"},         {"KERNEL32.DLL", kSelf},
    {"Download.dll", "libDownload.so"},
    {"PSAPI.DLL", kSelf},                {"DBGHELP.DLL", kSelf},
    {"RICHED20.DLL", "libplatform_ui.so"},  // the window library, where "RichEdit20A" lives
};

struct Module {
  void* dl = nullptr;
  std::string windowsName;  // file name as first asked for, e.g. "Probe.dll"
  std::string path;         // native path loaded
  int refs = 0;
  bool self = false;
};

// Recursive: a library's start-up code may load libraries of its own on the same thread.
std::recursive_mutex g_mu;
HandleTable<Module>& Modules() {
  static auto* t = new HandleTable<Module>(0x00800000);  // clear of the executable's 0x400000
  return *t;
}
std::map<std::string, uint32_t> g_byPath;

std::string SelfPath() {
  Dl_info info{};
  if (dladdr((void*)&SharedObjectName, &info) && info.dli_fname) return info.dli_fname;
  return "";
}

std::string ExeFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string p(buf, (size_t)n);
  return p.substr(0, p.rfind('/') + 1);
}

bool IsFile(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string WithDll(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  std::string file = slash == std::string::npos ? name : name.substr(slash + 1);
  // Windows appends ".dll" to a name without extension; a trailing dot means "no extension".
  if (!file.empty() && file.back() == '.') return file.substr(0, file.size() - 1);
  if (file.find('.') == std::string::npos) return file + ".dll";
  return file;
}

const NameMap* FindListed(const std::string& file) {
  for (const auto& m : kLibraries)
    if (EqualNoCaseGbk(file, m.windowsName)) return &m;
  return nullptr;
}

// The native file to load for name, or "" when nothing is there.
std::string FindLibrary(const std::string& name, bool* self) {
  *self = false;
  std::string file = WithDll(name);
  if (const NameMap* m = FindListed(file); m && m->sharedObject == kSelf) {
    *self = true;
    return SelfPath();
  }
  std::string so = SharedObjectName(file);
  bool hasFolder = name.find_first_of("/\\") != std::string::npos;
  if (!hasFolder) {
    for (const std::string& dir : {ProgramFolder(), ExeFolder()})
      if (!dir.empty() && IsFile(dir + so)) return dir + so;
    return "";
  }
  std::string native;
  if (!ResolvePath(name.c_str(), &native)) return "";
  if (IsFile(native)) return native;
  std::string dir = native.substr(0, native.rfind('/') + 1);
  std::string mapped;
  if (ResolvePath((dir + so).c_str(), &mapped) && IsFile(mapped)) return mapped;
  std::string home;
  ResolvePath(ProgramFolder().c_str(), &home);
  if (!home.empty() && home.back() != '/') home += '/';
  if (dir == home && IsFile(ExeFolder() + so)) return ExeFolder() + so;
  return "";
}

typedef BOOL (*EntryPoint)(HINSTANCE, DWORD, LPVOID);
std::atomic<LibraryStartHook> g_startHook{nullptr};

// The library's own DllMain: dlsym also answers from the libraries it depends on, whose
// entry points are theirs to run.
EntryPoint OwnEntryPoint(void* dl) {
  void* sym = dlsym(dl, "DllMain");
  if (!sym) return nullptr;
  struct link_map* own = nullptr;
  struct link_map* where = nullptr;
  Dl_info info{};
  if (dlinfo(dl, RTLD_DI_LINKMAP, &own) != 0 || !dladdr1(sym, &info, (void**)&where, RTLD_DL_LINKMAP)) return nullptr;
  return own == where ? (EntryPoint)sym : nullptr;
}

std::string CanonicalPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : p;
}

bool ModuleFileName(HMODULE h, std::string* out) {
  auto m = Modules().Get((uint32_t)(uintptr_t)h);
  if (!m) return false;
  *out = m->windowsName;
  return true;
}

HMODULE ModuleByName(const char* name) {
  if (!name) return nullptr;
  std::string file = WithDll(name);
  const NameMap* listed = FindListed(file);
  if (listed && listed->sharedObject == kSelf) return LoadLibrary(name);  // always loaded; stays
  std::string so = SharedObjectName(file);
  HMODULE found = nullptr;
  Modules().ForEach([&](uint32_t id, const std::shared_ptr<Module>& m) {
    std::string base = m->path.substr(m->path.rfind('/') + 1);
    if (!found && (EqualNoCaseGbk(m->windowsName, file) || base == so)) found = (HMODULE)(uintptr_t)id;
  });
  return found;
}

const bool g_hooked = [] {
  ModuleHooks hooks;
  hooks.fileName = ModuleFileName;
  hooks.handleByName = ModuleByName;
  SetModuleHooks(hooks);
  return true;
}();

}  // namespace

std::string SharedObjectName(const std::string& windowsName) {
  std::string file = WithDll(windowsName);
  if (const NameMap* m = FindListed(file)) return m->sharedObject == kSelf ? SelfPath() : m->sharedObject;
  size_t dot = file.rfind('.');
  std::string stem = file.substr(0, dot);
  std::string ext = dot == std::string::npos ? "" : file.substr(dot);
  if (EqualNoCaseGbk(ext, ".dll")) return "lib" + stem + ".so";
  return file;  // "x.so" and other names stand for themselves
}

void* ModuleNativeHandle(HMODULE module) {
  auto m = Modules().Get((uint32_t)(uintptr_t)module);
  return m ? m->dl : nullptr;
}

std::string ModuleNativePath(HMODULE module) {
  auto m = Modules().Get((uint32_t)(uintptr_t)module);
  return m ? m->path : "";
}

void SetLibraryStartHook(LibraryStartHook hook) { g_startHook.store(hook); }

}  // namespace kr

extern "C" {

HMODULE LoadLibrary(LPCSTR name) { return LoadLibraryEx(name, nullptr, 0); }

HMODULE LoadLibraryEx(LPCSTR name, HANDLE, DWORD) {
  (void)kr::g_hooked;
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool self = false;
  std::string path = kr::FindLibrary(name, &self);
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  std::string key = kr::CanonicalPath(path);
  std::lock_guard<std::recursive_mutex> lock(kr::g_mu);
  if (auto it = kr::g_byPath.find(key); it != kr::g_byPath.end()) {
    if (auto m = kr::Modules().Get(it->second)) {
      ++m->refs;
      SetLastError(ERROR_SUCCESS);
      return (HMODULE)(uintptr_t)it->second;
    }
  }
  // Local binding: each library keeps its own symbols, as each DLL does on Windows.
  void* dl = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!dl) {
    // The file is there but does not load: a missing dependency or not a shared object.
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  auto m = std::make_shared<kr::Module>();
  m->dl = dl;
  std::string s(name);
  size_t slash = s.find_last_of("/\\");
  m->windowsName = kr::WithDll(slash == std::string::npos ? s : s.substr(slash + 1));
  m->path = path;
  m->refs = 1;
  m->self = self;
  uint32_t id = kr::Modules().Add(m);
  kr::g_byPath[key] = id;
  // Under the lock, which is recursive: the entry point may load libraries of its own, and a
  // second thread must not get the handle of a library that has not started yet.
  if (kr::EntryPoint entry = self ? nullptr : kr::OwnEntryPoint(dl)) {
    if (!entry((HINSTANCE)(uintptr_t)id, DLL_PROCESS_ATTACH, nullptr)) {
      kr::Modules().Remove(id);
      kr::g_byPath.erase(key);
      dlclose(dl);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  if (kr::LibraryStartHook start = self ? nullptr : kr::g_startHook.load()) {
    if (!start((HMODULE)(uintptr_t)id, dl)) {
      kr::Modules().Remove(id);
      kr::g_byPath.erase(key);
      dlclose(dl);
      SetLastError(ERROR_DLL_INIT_FAILED);
      return nullptr;
    }
  }
  SetLastError(ERROR_SUCCESS);
  return (HMODULE)(uintptr_t)id;
}

BOOL FreeLibrary(HMODULE h) {
  std::shared_ptr<kr::Module> m;
  {
    std::lock_guard<std::recursive_mutex> lock(kr::g_mu);
    uint32_t id = (uint32_t)(uintptr_t)h;
    m = kr::Modules().Get(id);
    if (!m) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    if (--m->refs > 0) return TRUE;
    // Detached while the handle still names it, so the entry point can leave the resource
    // chain and free what it keeps by that handle.
    if (kr::EntryPoint entry = m->self ? nullptr : kr::OwnEntryPoint(m->dl)) entry(h, DLL_PROCESS_DETACH, nullptr);
    kr::Modules().Remove(id);
    for (auto it = kr::g_byPath.begin(); it != kr::g_byPath.end(); ++it)
      if (it->second == id) {
        kr::g_byPath.erase(it);
        break;
      }
  }
  // Outside the lock: the library's static destructors may free libraries of their own.
  dlclose(m->dl);
  return TRUE;
}

BOOL DisableThreadLibraryCalls(HMODULE) { return TRUE; }

FARPROC GetProcAddress(HMODULE h, LPCSTR procName) {
  if (!procName || IS_INTRESOURCE(procName)) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  void* dl = nullptr;
  if (h == GetModuleHandle(nullptr)) {
    static void* exe = dlopen(nullptr, RTLD_NOW);
    dl = exe;
  } else {
    dl = kr::ModuleNativeHandle(h);
  }
  if (!dl) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* sym = dlsym(dl, procName);
  if (!sym) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return (FARPROC)sym;
}

}  // extern "C"
