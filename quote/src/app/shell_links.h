// The few calls start-up and shut-down make into the library bindings, the crash handler
// and the process calls, gathered so that the start-up code reads in the Part's order.
#pragma once

#include <afx.h>

namespace kr::quote {
// "Assetlib.dll": ZetLoad(program folder, 0) when the library and the export are there.
void LoadAssetLibrary(const CString& programFolder);
// "Tracelens.dll", kept for the life of the process; false when it is not there.
bool LoadStackViewer();
// The own crash handler with error boxes on.
void InstallOwnCrashHandler(const CString& programName);
// Ends the process of the id (0: the first other copy of this program file).
BOOL ForceExitProcess(DWORD processId);
// Ends this process at once with exit code 0, as the close and the exit do.
void EndOwnProcess();
}  // namespace kr::quote

namespace kr::quote {
// The full path of this program file, as the process list reports it.
CString OwnProgramPath();
// DirectUI layer: instance, resource path and archive by resource mode, attribute file.
void PrepareDirectUiLayer(HINSTANCE instance, unsigned resMode, const CString& attrFile);
// Skin: the apply-metrics option, then the skin file with its INI name.
void ApplySkin(const CString& skinFile, const CString& iniName);
}  // namespace kr::quote
