// The user's own menu entries (external links, order programs, information tools; their
// record ExternalLinkItem is the settings pages'): the runner that starts a program, document or plug-in, and the plug-in table.
#pragma once

#include <afx.h>
#include <afxtempl.h>

#include <vector>

#include "settings/ExternalPrograms.h"

class CKqDLLInterface;

using PluginMap = CMap<CString, LPCSTR, CKqDLLInterface*, CKqDLLInterface*>;

// The process's plug-in table: kept from the first plug-in call until ReleasePlugins.
PluginMap& GetPluginMap();
// The plug-in of a path, loaded and entered on first use.
CKqDLLInterface* FindOrLoadPlugin(PluginMap& map, const CString& path);
// Every plug-in deleted and the map emptied (at exit).
void ReleasePlugins(PluginMap& map);

// Starts an entry: 0 for no path; 33 when a running process has the path's program (that
// process comes to the front); a library's "GetOutData" answer (0 when it cannot run);
// otherwise the shell's answer.
INT_PTR RunExternalEntry(const CString& path, const CString& parameters, const CString& folder,
                         const CString& argument);

namespace kr::quote::links {
// The fields of a text between the separators, empty ones included.
std::vector<CString> SplitFields(const CString& text, char separator);
// The file name of a path ("\\" and "/" both separate), for comparing with a process's.
CString FileNameOf(const CString& path);
// True when the program name of a running process equals the path's file name, case
// ignored; pid receives the process.
bool FindRunningProgram(const CString& path, DWORD* pid);

// The shell, replaceable so that tests see what would be opened.
using ShellOpenFn = HINSTANCE (*)(HWND, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int show);
ShellOpenFn SetShellOpen(ShellOpenFn fn);
HINSTANCE ShellOpen(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, int show);
// "http://" or "https://" at the start, case ignored.
bool IsWebAddress(const CString& address);
// The address opened by the shell only when it is a web address; false (and a log line
// without the address) otherwise.
bool OpenWebAddress(HWND owner, const CString& address);
}  // namespace kr::quote::links
