// The stack viewer is only kept loaded: its presence is what turns the own crash handler off.
#include "app/bindings/StackViewer.h"

#include <windows.h>

namespace {
HMODULE g_hStackViewer = nullptr;  // never freed
}

BOOL LoadStackViewer() {
  if (!g_hStackViewer) g_hStackViewer = LoadLibrary("Tracelens.dll");
  return g_hStackViewer != nullptr;
}
