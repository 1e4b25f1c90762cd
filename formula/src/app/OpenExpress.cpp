// The request dispatch: each request opens its application of the library.
#include "app/OpenExpress.h"

#include <SysbenchMessages.h>
#include <evalcore/autosetup.h>
#include <evalcore/records.h>

#include "alarm/DlgAddStockToAlarm.h"
#include "alarm/DlgAlarmMan.h"
#include "app/ModuleState.h"
#include "blocks/DlgBlockAnalysis.h"
#include "blocks/DlgUniteAnalysis.h"
#include "dialogs/DlgFormulaBrowser.h"
#include "exch/ranking/DlgExchOptimize.h"
#include "exch/sheet/SheetExchMain.h"
#include "find/DlgFormulaFind.h"
#include "finder/WndKeyboard.h"
#include "manager/DlgFormulaMan.h"
#include "select/DlgCondition.h"
#include "select/DlgIndicatorSelStock.h"
#include "select/DlgIntelligentSelStock.h"
#include "tree/TreeCtrlFormula.h"

namespace formulary {

namespace {
// Sent straight to the manager's window with 2 as wParam and the request's data pointer as lParam.
constexpr UINT kShowInEditor = WM_USER + 104;
// The values are matched in three ways: 0x100 to 0x600 and 0xF00 by the bits 0xF00 alone, 0x920 to
// 0x960 by the bits 0xFF0, and kImportFile, kSaveTrees and kMakeManager by the whole type. A new
// value must stay distinct under the mask of its own test.
enum : int {
  kEdit = 0x100,
  kNotes = 0x200,
  kParamText = 0x300,
  kHostTree = 0x400,
  kFinderData = 0x500,
  kFinder = 0x600,
  kNewFormula = 0xF00,
  kSaveTrees = 0x2000,
  kMakeManager = 0x3000,
  kImportFile = 0x910,
  kIndicatorSelect = 0x920,
  kIntelligentSelect = 0x930,
  kBackTest = 0x950,
  kRanking = 0x960,
};
}  // namespace

// The manager is found or made before the type is looked at, so even a request for an unrelated
// dialog gives 0 when there is no manager. Types that neither the tests nor the switch take go on
// to OpenExpressDialog.
INT_PTR OpenExpress(int showCommand, KqOpenExpressUseData* request) {
  if (!request) return 0;
  CDlgFormulaMan* manager = g_pFormulaMan ? g_pFormulaMan : CreateFormulaManager();
  if (!manager) return 0;
  // This has to come before the switch: 0x910 masked with 0xF00 is 0x900, which would go on to
  // OpenExpressDialog and open the condition dialog there.
  if (request->m_nType == kImportFile) {
    const auto* setup = static_cast<const KqExpressAutoSetup*>(request->m_pData);
    return setup ? manager->ImportFromHost(setup->m_strPath, setup->m_wFlags) : 0;
  }
  // Bits outside 0xF00 are ignored here, so 0x1100 counts as kEdit and does not reach the alert
  // branch for 0x1000 in OpenExpressDialog.
  switch (request->m_nType & 0xF00) {
    case kEdit:
      manager->SendMessage(kShowInEditor, 2, reinterpret_cast<LPARAM>(request->m_pData));
      return 0;
    case kNotes:
      return manager->ShowFormulaNotes(reinterpret_cast<CExpression*>(request->m_pData));
    case kParamText:
      return manager->ShowParamWizardText(reinterpret_cast<CExpression*>(request->m_pData));
    case kHostTree:
      return reinterpret_cast<INT_PTR>(manager->NewFormulaTreeForHost(request));
    case kFinderData:
      return UpdateKeyboardFromHost(showCommand, request);
    case kFinder:
      return OpenKeyboardWizard(showCommand, request);
    case kNewFormula:
      return reinterpret_cast<INT_PTR>(manager->NewFormula(1, 12));
    default:
      break;
  }
  // 0x2000 and 0x3000 have no bits in 0xF00, so they pass the switch by its default and are
  // compared whole.
  if (request->m_nType == kSaveTrees) {
    manager->SaveAllFormulaTrees();
    return 0;
  }
  // The manager was already found or made above, so nothing is left to do.
  if (request->m_nType == kMakeManager) return 0;
  return OpenExpressDialog(showCommand, request);
}

namespace {
// A selection dialog runs modally; the host reads it from its slot while it runs.
INT_PTR RunSelectionDialog(CZetBaseDialog& dialog, KqOpenExpressUseData* request) {
  // The request's m_pWnd is used as the address of a window pointer, not as a window; null means
  // that nobody wants to see the dialog.
  auto* slot = static_cast<CWnd**>(request->m_pWnd);
  if (slot) *slot = &dialog;
  const INT_PTR result = dialog.DoModal();
  // The dialog is a local of the caller and is gone soon after this returns, so its address must
  // not stay in the slot.
  if (slot) *slot = nullptr;
  return result;
}
}  // namespace

namespace {
constexpr WPARAM kHostViewStocks = 32;

CWnd* RequestParent(const KqOpenExpressUseData* request) {
  auto* parent = static_cast<CWnd*>(request->m_pData);
  return parent && ::IsWindow(parent->GetSafeHwnd()) ? parent : CWnd::FromHandle(g_hHostWnd);
}

// 0x1000: the active view's first stock to an alert; the manager is made hidden if needed.
INT_PTR AddViewStockToAlarm(const KqOpenExpressUseData* request) {
  CDlgAlarmMan* manager = alarm::EnsureAlarmManager(RequestParent(request));
  if (!manager) return 0;
  // Without a live host window the count is 0, which ends in the message box like an empty view.
  const LRESULT count = g_hHostWnd && ::IsWindow(g_hHostWnd)
                            ? ::SendMessage(g_hHostWnd, JW_USER_COMPILEDATA, kHostViewStocks, -1)
                            : 0;
  if (count < 1) {
    ::MessageBoxA(manager->GetSafeHwnd(), "没有加入！", "提示", MB_OK);
    return 0;
  }
  CDlgAddStockToAlarm dialog(manager, CWnd::FromHandle(g_hHostWnd));
  return dialog.DoModal();
}
}  // namespace

// Checks the request and g_pFormulaMan itself, so it does not depend on OpenExpress having run
// first.
INT_PTR OpenExpressDialog(int, KqOpenExpressUseData* request) {
  if (!request) return 0;
  if ((request->m_nType & 0xF000) == 0x1000) return AddViewStockToAlarm(request);
  switch (request->m_nType & 0xF00) {
    case 0x700:
    case 0x800: {
      CDlgFormulaBrowser browser(CWnd::FromHandle(g_hHostWnd), request);
      browser.DoModal();
      return 0;
    }
    case 0x900:
      // The lowest four bits do not matter: 0x953 opens the same sheet as 0x950.
      if ((request->m_nType & 0xFF0) == kBackTest) {
        CSheetExchMain sheet(CWnd::FromHandle(g_hHostWnd));
        sheet.DoModal();
        return 0;
      }
      if ((request->m_nType & 0xFF0) == kRanking) {
        CDlgExchOptimize ranking(g_pFormulaMan ? static_cast<CWnd*>(g_pFormulaMan) : CWnd::FromHandle(g_hHostWnd));
        ranking.DoModal();
        return 0;
      }
      if ((request->m_nType & 0xFF0) == kIntelligentSelect) {
        CDlgIntelligentSelStock dialog(CWnd::FromHandle(g_hHostWnd));
        RunSelectionDialog(dialog, request);
        return 0;
      }
      if ((request->m_nType & 0xFF0) == kIndicatorSelect) {
        CDlgIndicatorSelStock dialog(CWnd::FromHandle(g_hHostWnd));
        RunSelectionDialog(dialog, request);
        return 0;
      }
      // What remains of 0x900 to 0x9FF, such as 0x900 itself, shares the condition dialog below;
      // the mode is therefore taken from the type again, select for 0x9xx and sort for 0xAxx.
      [[fallthrough]];
    case 0xA00: {
      CDlgCondition dialog(CWnd::FromHandle(g_hHostWnd), request,
                           (request->m_nType & 0xF00) == 0xA00 ? CDlgCondition::kModeSort : CDlgCondition::kModeSelect);
      RunSelectionDialog(dialog, request);
      return 0;
    }
    case 0xB00:
      blocks::CDlgBlockAnalysis::Open(CWnd::FromHandle(g_hHostWnd));
      return 0;
    case 0xC00: {
      // Each request opens a table of its own, which deletes itself when it is closed.
      auto* table = new blocks::CDlgUniteAnalysis(CWnd::FromHandle(g_hHostWnd));
      // A table that got no window will not be closed either, so the deletion on closing would not
      // happen and it is freed here.
      if (!table->GetSafeHwnd()) {
        delete table;
        return 0;
      }
      table->ShowWindow(SW_SHOW);
      return 0;
    }
    case 0xD00:
      NewFormulaFindDlg(0xFFFF, CWnd::FromHandle(g_hHostWnd));
      return 0;
    case 0xE00: {
      CDlgAlarmMan* manager = alarm::EnsureAlarmManager(RequestParent(request));
      if (manager) manager->ShowWindow(SW_SHOW);
      return reinterpret_cast<INT_PTR>(manager);
    }
    default:
      return 0;
  }
}

}  // namespace formulary
