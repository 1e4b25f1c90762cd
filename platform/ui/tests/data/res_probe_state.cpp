// The resource-only test library's module state, made while the library loads, as a
// library's application object makes it.
#include <afxwin.h>

namespace {
AFX_MODULE_STATE* const g_atLoad = AfxGetStaticModuleState();
}

extern "C" AFX_MODULE_STATE* ResProbeModuleState() { return g_atLoad == AfxGetStaticModuleState() ? g_atLoad : nullptr; }
