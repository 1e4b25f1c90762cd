// The export object's end.
#include "app/CompExport.h"

#include "app/ModuleState.h"
#include "manager/DlgFormulaMan.h"

using namespace formulary;

CCompExport::CCompExport() { g_nOpenMode = kOpenEmbedded; }

CCompExport::~CCompExport() {
  if (g_nOpenMode == kOpenOwned || !g_pFormulaMan) return;
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgFormulaMan* manager = g_pFormulaMan;
  if (manager->GetSafeHwnd()) {
    manager->DestroyWindow();  // deletes the object and clears the pointer
  } else {
    g_pFormulaMan = nullptr;
    delete manager;
  }
}
