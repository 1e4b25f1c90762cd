// The few calls start-up and shut-down make into the kits and the process calls, gathered
// so that the start-up code reads in its order.
#pragma once

#include <afx.h>

namespace kr::quote {
// Ends this process at once with exit code 0, as the close and the exit do.
void EndOwnProcess();
// The full path of this program file, as the process list reports it.
CString OwnProgramPath();
// DirectUI layer: instance, resource path and archive by resource mode, attribute file.
void PrepareDirectUiLayer(HINSTANCE instance, unsigned resMode, const CString& attrFile);
// Skin: the apply-metrics option, then the skin file with its INI name.
void ApplySkin(const CString& skinFile, const CString& iniName);
}  // namespace kr::quote
