// The module-wide state.
#include "app/ModuleState.h"

namespace formulary {

HWND g_hHostWnd = nullptr;
HWND g_hFormulaSourceView = nullptr;
CDlgFormulaEdit* g_pFormulaEdit = nullptr;
int g_nOpenMode = kOpenEmbedded;
// CreateFormulaManager hands the address of this pointer to the manager, which clears it when its
// window is destroyed.
CDlgFormulaMan* g_pFormulaMan = nullptr;
CMapVariabile* g_pExpressionMap = nullptr;
CMapVariabile* g_pVariableMap = nullptr;
CMapVariabile* g_pFunctionMap = nullptr;
bool g_bOwnMaps = false;
KqFormulaEventFn g_pfnFormulaEvent = nullptr;
CMapStringToPtr* g_pGroupMap = nullptr;
void* g_pFormulaImages = nullptr;
UINT g_nGetZetMainMsg = 0;
HANDLE g_hBackTestMutex = nullptr;

}  // namespace formulary

CDlgFormulaMan* GetFormulaManDlg() { return formulary::g_pFormulaMan; }

// AfxGetStaticModuleState() answers for the module it is linked into, so this body must stay in
// the library's own code.
AFX_MODULE_STATE* formulary::LibraryModuleState() { return AfxGetStaticModuleState(); }
