// External programs, documents and plug-ins started from the menus.
#include "frame/links/ExternalLinks.h"

#include <InfoPlugin.h>
#include <Log.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/process/ProcessList.h"

// Starts the programs, documents and plug-in libraries behind the menu entries. RunExternalEntry
// chooses by extension: a "dll" path goes through the plug-in table, while another path is first
// looked for among the running processes and reaches the shell only when none matches. Shell calls
// pass through one replaceable pointer, so a function set with SetShellOpen receives web addresses
// and entries alike.
PluginMap& GetPluginMap() {
  static PluginMap map;
  return map;
}

// The map owns the object until ReleasePlugins. Its key is the path text compared exactly, so a
// path in other letter case counts as another plug-in.
CKqDLLInterface* FindOrLoadPlugin(PluginMap& map, const CString& path) {
  CKqDLLInterface* plugin = nullptr;
  if (map.Lookup(path, plugin)) return plugin;
  plugin = new CKqDLLInterface(path);
  map.SetAt(path, plugin);
  return plugin;
}

void ReleasePlugins(PluginMap& map) {
  for (POSITION pos = map.GetStartPosition(); pos;) {
    CString key;
    CKqDLLInterface* plugin = nullptr;
    // GetNextAssoc moves pos on before the delete; the map holds dead pointers from here until
    // RemoveAll.
    map.GetNextAssoc(pos, key, plugin);
    delete plugin;
  }
  map.RemoveAll();
}

namespace kr::quote::links {

std::vector<CString> SplitFields(const CString& text, char separator) {
  std::vector<CString> parts;
  int start = 0;
  for (;;) {
    const int at = text.Find(separator, start);
    // The rest is a field even when empty: "a,,b," gives "a", "", "b" and "", and an empty text
    // gives one empty field.
    if (at < 0) {
      parts.push_back(text.Mid(start));
      return parts;
    }
    parts.push_back(text.Mid(start, at - start));
    start = at + 1;
  }
}

namespace {
HINSTANCE ShellDirect(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int show) {
  return ::ShellExecute(owner, verb, file, parameters, folder, show);
}
ShellOpenFn g_shell = &ShellDirect;
}  // namespace

ShellOpenFn SetShellOpen(ShellOpenFn fn) {
  ShellOpenFn before = g_shell;
  // Null puts the real shell back; the returned pointer lets a caller restore what was set before.
  g_shell = fn ? fn : &ShellDirect;
  return before;
}

HINSTANCE ShellOpen(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int show) {
  return g_shell(owner, verb, file, parameters, folder, show);
}

bool IsWebAddress(const CString& address) {
  CString a = address;
  a.TrimLeft();
  return a.Left(7).CompareNoCase("http://") == 0 || a.Left(8).CompareNoCase("https://") == 0;
}

bool OpenWebAddress(HWND owner, const CString& address) {
  if (!IsWebAddress(address)) {
    Log::warn("an address that is not a web address was not opened");
    return false;
  }
  ShellOpen(owner, nullptr, address, nullptr, nullptr, SW_SHOWNORMAL);
  return true;
}

CString FileNameOf(const CString& path) {
  // A missing separator gives -1, so a bare name is kept whole from position 0; in "C:\x/b.exe"
  // the later cut, 4, wins and leaves "b.exe".
  const int cut = std::max(path.ReverseFind('\\'), path.ReverseFind('/'));
  return path.Mid(cut + 1);
}

bool FindRunningProgram(const CString& path, DWORD* pid) {
  const CString name = FileNameOf(path);
  // Without this a path ending in a separator would match a process whose path is empty.
  if (name.IsEmpty()) return false;
  std::unique_ptr<CProcessList> list(CreateProcessList());
  if (!list || !list->Refresh()) return false;
  for (CProcess* p = list->Next(); p; p = list->Next()) {
    if (FileNameOf(p->GetPath()).CompareNoCase(name) != 0) continue;
    if (pid) *pid = p->GetProcessId();
    return true;
  }
  return false;
}

}  // namespace kr::quote::links

INT_PTR RunExternalEntry(const CString& path, const CString& parameters, const CString& folder,
                         const CString& argument) {
  using namespace kr::quote::links;
  if (path.IsEmpty()) return 0;
  const int dot = path.ReverseFind('.');
  const CString extension = dot >= 0 ? path.Mid(dot + 1) : CString();
  if (extension.CompareNoCase("dll") != 0) {
    DWORD pid = 0;
    if (FindRunningProgram(path, &pid)) {
      CProcessMgr manager;
      manager.ActivateProcessWindow(pid);
      // ShellExecute reports success with values above 32, so callers can test both outcomes
      // alike.
      return 33;
    }
    CWnd* main = AfxGetMainWnd();
    auto none = [](const CString& s) { return s.IsEmpty() || s == "无" ? nullptr : (LPCSTR)s; };
    return (INT_PTR)ShellOpen(main ? main->GetSafeHwnd() : nullptr, nullptr, path, none(parameters), none(folder),
                              SW_SHOWNORMAL);
  }
  CKqDLLInterface* plugin = FindOrLoadPlugin(GetPluginMap(), path);
  // The plug-in is loaded by now and stays in the table even when nothing is called.
  if (parameters.IsEmpty() || argument.IsEmpty() || !plugin || !plugin->m_pfnGetOutData) return 0;
  CString text;
  text.Format("%s", (LPCSTR)parameters);
  KqDLLOutputData in(1);
  in.Copy(text);
  KqDLLOutputData* out = nullptr;
  return (INT_PTR)plugin->GetOutData(&in, out, (DWORD)std::atol(argument));
}
