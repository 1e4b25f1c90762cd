// The seven exports the client binds by name. Each runs under the library's own module
// state for its whole call.
#include <SysbenchMessages.h>
#include <GlobalData.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include <memory>

#include "alarm/DlgAlarmMan.h"
#include "app/ModuleState.h"
#include "app/OpenExpress.h"
#include "finder/WndKeyboard.h"
#include "manager/DlgFormulaMan.h"
#include "manager/formulary_res.h"
#include "store/FormulaStore.h"
#include "tree/TreeCtrlFormula.h"

using namespace formulary;

namespace {
constexpr WPARAM kFrequentMark = 4106;
constexpr DWORD kStoreEntryStyle = 0x800000;  // the engine marks a store's formula entries so

// What the caller gets depends on the open mode: a window handle when embedded, otherwise the
// address of the manager object.
INT_PTR ManagerResult(CDlgFormulaMan* manager) {
  if (!manager) return 0;
  return g_nOpenMode != kOpenEmbedded ? reinterpret_cast<INT_PTR>(manager)
                                      : reinterpret_cast<INT_PTR>(manager->GetSafeHwnd());
}

// Names must be equal: a search by part would give "EMA" for "MA".
CExpression* FindByName(const CString* name) {
  CMapVariabile* map = g_pExpressionMap;
  if (!map || !name) return nullptr;
  // A copy, so upper-casing does not alter the caller's string. The comparison ignores case, and
  // the first match in map order wins.
  CString wanted = *name;
  wanted.MakeUpper();
  for (INT_PTR i = 0; i < map->GetValueCount(); ++i) {
    CValue* value = map->GetValueAt(i);
    if (!value || !value->IsStyle(kStoreEntryStyle)) continue;
    CExpression* exp = value->GetExp();
    if (exp && exp->GetName().CompareNoCase(wanted) == 0) return exp;
  }
  return nullptr;
}
}  // namespace

// Made hidden on first need, parented to the recorded host window.
CDlgFormulaMan* formulary::CreateFormulaManager() {
  if (g_pFormulaMan) return g_pFormulaMan;
  // Rich edit and control container support must be set up before Create, because a dialog
  // template using such controls fails without them.
  AfxInitRichEdit2();
  AfxEnableControlContainer();
  auto* manager = new CDlgFormulaMan(nullptr);
  manager->SetThisParam(&g_pFormulaMan);
  // Set before Create, so that GetFormulaManDlg() already answers for code that runs while the
  // window is being made.
  g_pFormulaMan = manager;
  // A host that has gone leaves the manager without a parent rather than without a window.
  HWND parent = g_hHostWnd && ::IsWindow(g_hHostWnd) ? g_hHostWnd : nullptr;
  if (!manager->Create(IDD_FORMULA_MAN, CWnd::FromHandle(parent))) {
    // A failed Create may already have deleted the object and cleared the global. Deleting only
    // while the global still points to it prevents a double delete.
    if (g_pFormulaMan == manager) {
      g_pFormulaMan = nullptr;
      delete manager;
    }
    return nullptr;
  }
  if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = manager;
  // The top-level mode serves one creation: after the style is set the mode becomes embedded, so
  // ManagerResult then returns the window handle.
  if (g_nOpenMode == kOpenTopLevel) {
    ::SetWindowLongA(manager->GetSafeHwnd(), GWL_STYLE, WS_POPUP | WS_OVERLAPPEDWINDOW);
    g_nOpenMode = kOpenEmbedded;
  } else {
    ::SetWindowLongA(manager->GetSafeHwnd(), GWL_STYLE, WS_CHILD);
  }
  return manager;
}

extern "C" {

KR_EXPORT INT_PTR WINAPI ZetOpenCompile(HWND hHost, INT_PTR showFlag, int mode) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Recorded before anything else because CreateFormulaManager and ManagerResult both read it.
  g_nOpenMode = mode;
  // An existing manager is shown and returned; hHost and showFlag play no part then.
  if (g_pFormulaMan) {
    g_pFormulaMan->ShowWindowEx(TRUE);
    return ManagerResult(g_pFormulaMan);
  }
  if (hHost) g_hHostWnd = hHost;
  CDlgFormulaMan* manager = CreateFormulaManager();
  if (!manager) return 0;
  // showFlag is the address of a pointer to an int, and each level is tested before it is
  // followed.
  auto** show = reinterpret_cast<int**>(showFlag);
  if (show && *show && **show) manager->ShowWindow(SW_SHOW);
  return ManagerResult(manager);
}

KR_EXPORT int WINAPI ZetCloseCompile(int) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  if (CDlgFormulaMan* manager = g_pFormulaMan) {
    // The alert manager goes with the formula manager.
    formulary::alarm::DestroyAlarmManager();
    // Cleared so that the application object does not keep a pointer to a window about to be
    // deleted.
    if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = nullptr;
    manager->ExitRunModalLoop(0);
    // The trees have to be saved while the window still exists, since DestroyWindow deletes the
    // manager.
    manager->SaveAllFormulaTrees();
    manager->DestroyWindow();  // deletes it and clears the pointer
  }
  // The finder's window goes with the library: its window procedure is the library's.
  formulary::DestroyKeyboard();
  return 0;
}

// Handles two messages itself, formula replacement and the key exchange record; the rest go to the
// manager, whose answer is dropped.
KR_EXPORT int WINAPI ZetOnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgFormulaMan* manager = g_pFormulaMan;
  if (!manager) return 0;
  if (message == JW_USER_DRAGDATA && lParam && wParam) {
    auto* exp = reinterpret_cast<CExpression*>(lParam);
    // Tested first because otherwise wParam is followed as a pointer to a CString pointer.
    if (wParam == kFrequentMark) {
      manager->SendMessage(JW_USER_DRAGDATA, kFrequentMark, lParam);
      return 0;
    }
    auto** text = reinterpret_cast<CString**>(wParam);
    CMapVariabile* map = g_pExpressionMap;
    CValue* value = nullptr;
    if (!map || !text || !*text || !map->Lookup(exp->GetName(), exp->GetExpressType() & 0xFF, value) || !value)
      return 0;
    auto* stored = static_cast<CExpValue*>(value);
    // The new text is compiled in a separate object, so a text that fails (nonzero result) leaves
    // the stored formula as it was.
    auto* fresh = new CExpression(map, g_pVariableMap, g_pFunctionMap);
    fresh->SetName(exp->GetName());
    if (fresh->ChangeExpression(**text) != 0) {
      delete fresh;
      return 0;
    }
    std::unique_ptr<CExpression> owned(fresh);
    // Carries the old type over, so the formula keeps the type it is looked up by.
    if (CExpression* old = stored->GetExp()) fresh->SetExpressType(old->GetExpressType());
    fresh->AddStyle(0x10);
    return RefillValue(stored, fresh);  // the stored value holds the new formula from now on
  }
  if (message == g_WindowDataExchangeMessage) {
    struct Exchange {
      HWND hWnd;
      UINT message;
      WPARAM wParam;
      LPARAM lParam;
    };
    auto* record = reinterpret_cast<Exchange*>(lParam);
    // Forwarding is for a hidden manager; 0 tells the caller that the message was not passed on.
    if (!AfxGetApp() || !record || manager->IsWindowVisible()) return 0;
    HWND focus = ::GetFocus();
    if (!focus || !::IsWindow(focus)) return 0;
    if (!::IsChild(manager->GetSafeHwnd(), focus)) manager->SetFocus();
    // Reports back which window received the message.
    record->hWnd = focus;
    ::SendMessage(focus, record->message, record->wParam, record->lParam);
    return 1;
  }
  manager->SendMessage(message, wParam, lParam);
  return 0;
}

KR_EXPORT void WINAPI SetControlColor(int kind, void* colors) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  globalData.SetControlColor(kind, colors);
}

KR_EXPORT CExpression* WINAPI KqShowExpression(CString* name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  CDlgFormulaMan* manager = g_pFormulaMan;
  if (!manager) return nullptr;
  CExpression* exp = FindByName(name);
  if (!exp) return nullptr;
  // The low four bits of the type choose the page. The formula is returned even when no page is
  // found and nothing is shown.
  if (CTreeCtrlFormula* page = manager->FindPageByType(exp->GetExpressType() & 0x0F)) {
    page->SelectExpression(exp);
    manager->ShowFormulaPage(page, TRUE);
    manager->ShowWindow(SW_SHOW);
  }
  return exp;
}

KR_EXPORT CExpression* WINAPI KqFindExpression(CString* name) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  // Works without a manager, since only the expression map is searched.
  return FindByName(name);
}

KR_EXPORT INT_PTR WINAPI ZetOpenExpress(int showCommand, KqOpenExpressUseData* request) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return OpenExpress(showCommand, request);
}

}  // extern "C"
