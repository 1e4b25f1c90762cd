// ZetOpenExpress's dispatch: by the request type's bits 0xF00, a window of the library or a
// command; OpenExpressDialog is its second stage for the dialogs of the applications.
#pragma once

#include <afxwin.h>

class CDlgFormulaMan;
struct KqOpenExpressUseData;

namespace formulary {

// The manager, made hidden when it does not exist yet (null when it cannot be made).
CDlgFormulaMan* CreateFormulaManager();
INT_PTR OpenExpress(int showCommand, KqOpenExpressUseData* request);
INT_PTR OpenExpressDialog(int showCommand, KqOpenExpressUseData* request);

}  // namespace formulary
