// The library's module-wide state: one set per loaded library, plain globals that start
// empty, so their order among the library's statics does not matter.
#pragma once

#include <afxwin.h>

#include <evalcore/records.h>

class CDlgFormulaEdit;
class CDlgFormulaMan;

namespace formulary {

// Open modes of ZetOpenCompile.
enum : int {
  kOpenEmbedded = 0,  // results are window handles
  kOpenOwned = 1,     // results are object pointers; the library owns its life
  kOpenTopLevel = 2,  // like 0, the manager made a top-level window (then 0 again)
};

extern HWND g_hHostWnd;  // every host request goes here; never cleared
extern int g_nOpenMode;
extern CDlgFormulaMan* g_pFormulaMan;
// The formula maps: the host's (store entries 0, 1, 2), or the library's own when it has
// no host. g_bOwnMaps tells which, so that only the library's own are ever freed.
extern CMapVariabile* g_pExpressionMap;
extern CMapVariabile* g_pVariableMap;
extern CMapVariabile* g_pFunctionMap;
extern bool g_bOwnMaps;
extern KqFormulaEventFn g_pfnFormulaEvent;  // store entry 3, or null
extern CMapStringToPtr* g_pGroupMap;        // store entry 7
extern void* g_pFormulaImages;              // store entry 6 (a CImageList*), or the manager's
extern UINT g_nGetZetMainMsg;               // "ZET_GET_ZETMAIN"
extern HANDLE g_hBackTestMutex;
// The formula editor's source view, which answers 1129 before a formula leaves a tree; the
// editor sets it when it makes the view, null until then.
extern HWND g_hFormulaSourceView;
// The current formula edit dialog (the manager's one), null until it is made.
extern CDlgFormulaEdit* g_pFormulaEdit;

}  // namespace formulary

// The current formula manager, or null.
CDlgFormulaMan* GetFormulaManDlg();

namespace formulary {
// The library's own module state (its resources and application), for code that calls
// into the library from outside an export: its tests and benchmarks.
AFX_MODULE_STATE* LibraryModuleState();
}  // namespace formulary
