// The entry point: joins the library to the client's resource chain, so that menus are
// found by id without naming the library.
#include <afxdllx.h>

namespace {
AFX_EXTENSION_MODULE g_module;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    if (!AfxInitExtensionModule(g_module, hInstance)) return FALSE;
    // Deleted by AfxTermExtensionModule, which takes the library off the chain again.
    new CDynLinkLibrary(g_module);
  } else if (dwReason == DLL_PROCESS_DETACH) {
    AfxTermExtensionModule(g_module);
  }
  return TRUE;
}
