// The stack-viewer library "Tracelens.dll": loaded by name at start-up and kept for the
// life of the process; nothing in it is called.
#pragma once

#include <afx.h>

// TRUE when the library is loaded (now or by an earlier call).
BOOL LoadStackViewer();
