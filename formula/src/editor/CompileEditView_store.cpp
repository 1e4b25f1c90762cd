// The compile-and-store step: what the edit dialog holds becomes a compiled formula in the
// store (a new entry, the stored one replaced, or the stored one moved to a new name), the
// manager's tree shows a new one at once, and the host hears of every store.
#include <SysbenchMessages.h>
#include <afxcmn.h>
#include <evalcore/expression.h>

#include "app/ModuleState.h"
#include "dialogs/DlgEstopPeriod.h"
#include "dialogs/DlgNotesAndEidolon.h"
#include "editor/CompileEditView.h"
#include "editor/DlgFormulaEdit.h"
#include "editor/ParamGridCtrl.h"
#include "editor/editor_res.h"
#include "manager/DlgFormulaMan.h"
#include "tree/TreeCtrlFormula.h"

using namespace formulary;

namespace {
constexpr UINT kMsgCompileResult = WM_USER + 101;
constexpr DWORD kStyleMainChart = 8, kStyleSubChart = 16, kStyleAddedByEditor = 32;
constexpr DWORD kPlacementStyles = kStyleMainChart | kStyleSubChart;

CString DialogText(CDlgFormulaEdit* dialog, int id) {
  CString text;
  dialog->GetDlgItemText(id, text);
  return text;
}

void NameTaken(CDlgFormulaEdit* dialog, const CString& name) {
  CString text;
  text.Format("公式 \"%s\" 已经存在，请改名保存", (LPCTSTR)name);
  dialog->MessageBox(text, "提示", MB_ICONINFORMATION);
  if (CEdit* edit = static_cast<CEdit*>(dialog->GetDlgItem(IDC_EDIT_NAME))) {
    edit->SetFocus();
    edit->SetSel(0, -1);
  }
}
}  // namespace

CExpression* CCompileEditView::CompileAndStore(CDlgFormulaEdit* dialog) {
  if (m_pErrorList && m_pErrorList->GetSafeHwnd()) m_pErrorList->DeleteAllItems();
  if (!dialog) return nullptr;
  if (!g_pFormulaEdit) g_pFormulaEdit = dialog;
  SetFocus();
  const CString source = GetSourceText();
  if (source.IsEmpty()) return kEmptySource;
  CString name;
  dialog->GetDlgItemText(IDC_EDIT_NAME, name);
  name.Trim();
  name.MakeUpper();
  if (name.IsEmpty()) {
    dialog->MessageBox("请输入名称！", "提示", MB_ICONINFORMATION);
    if (CWnd* edit = dialog->GetDlgItem(IDC_EDIT_NAME)) edit->SetFocus();
    return nullptr;
  }
  CMapVariabile* store = m_pExpressionMap;
  if (!store) return nullptr;
  const int type = dialog->m_nFormulaType;
  const BYTE typeByte = static_cast<BYTE>(type);

  // The entry this compile fills: the stored formula's, found before anything changes.
  CValue* existing = nullptr;
  const bool editing = (dialog->m_wMode & CDlgFormulaEdit::kModeStored) != 0;
  const bool renamed = editing && dialog->m_strLoadedName.CompareNoCase(name) != 0;
  if (editing) {
    CValue* clash = nullptr;
    if (renamed && store->Lookup(name, type, clash) && clash) {
      NameTaken(dialog, name);
      return nullptr;
    }
    store->Lookup(dialog->m_strLoadedName, type, existing);
  } else {
    store->Lookup(name, type, existing);
    if (existing && (dialog->m_wMode & CDlgFormulaEdit::kModeNew)) {
      NameTaken(dialog, name);
      return nullptr;
    }
  }

  auto* exp = new CExpression(m_pExpressionMap, m_pVariableMap, m_pFunctionMap);
  if (dialog->m_pParamGrid) dialog->m_pParamGrid->AddParamsToExpression(exp);
  exp->SetName(name);
  exp->SetExpressType(typeByte);
  if (exp->ChangeExpression(source) != 0) {
    dialog->SelectResultTab(1);
    delete exp;
    return nullptr;
  }

  // Success. What the stored formula carries over: its marks (frequently used, system ...)
  // but the placement, which this save sets, and the top byte, which is the dialog's; and
  // its password hash when the password was left as it was shown.
  CExpression* old = existing ? existing->GetExp() : nullptr;
  const DWORD kept = old ? (old->GetStyle() & ~kPlacementStyles & 0x00FFFFFF) : 0;
  bool add = false;
  auto* entry = dynamic_cast<CExpValue*>(existing);
  if (existing && !entry) return nullptr;  // not a formula entry: nothing to fill
  if (entry) {
    if (renamed) {
      store->RemoveKey(dialog->m_strLoadedName, type);
      add = true;
    }
  } else {
    entry = new CExpValue;
    add = true;
  }
  exp->SetStyle(kept);
  exp->AddStyle(dialog->m_bSubChart ? kStyleSubChart : kStyleMainChart);
  exp->AddStyle(dialog->m_dwStyle & 0xFF000000);
  exp->SetDescribe(DialogText(dialog, IDC_EDIT_DESCRIBE));
  CWnd* password = dialog->GetDlgItem(IDC_EDIT_PASSWORD);
  if (password && password->IsWindowEnabled()) {
    const CString text = DialogText(dialog, IDC_EDIT_PASSWORD);
    if (old && !old->GetPWD().IsEmpty() && text == dialog->m_strShownPwd) exp->CopyPWD(*old);
    else exp->SetPWD(text);
  }
  if (dialog->m_pNotes && dialog->m_pNotes->GetSafeHwnd()) exp->SetNotes(dialog->m_pNotes->GetText());
  else if (old) exp->SetNotes(old->GetNotes());
  if (dialog->m_pWizard && dialog->m_pWizard->GetSafeHwnd()) exp->SetEidolon(dialog->m_pWizard->GetText());
  else if (old) exp->SetEidolon(old->GetEidolon());
  if (m_pEstopPeriod && m_pEstopPeriod->GetSafeHwnd()) {
    exp->SetDisablePeriod(m_pEstopPeriod->GetDisabledPeriods());
    exp->SetDefaultPeriod(m_pEstopPeriod->GetDefaultPeriod());
  } else if (old) {
    exp->SetDisablePeriod(old->GetDisablePeriod());
    exp->SetDefaultPeriod(old->GetDefaultPeriod());
  }
  const DWORD entryStyle = entry->GetStyle();
  entry->SetValue(exp);  // the old formula goes; the entry object stays
  entry->SetName(name);
  entry->SetStyle(entryStyle);
  if (add) store->AddExpress(name, entry);

  const bool newToStore = !existing;
  if (newToStore && dialog->m_pManager)
    if (CTreeCtrlFormula* page = dialog->m_pManager->FindPageByType(type & 0x0F)) {
      dialog->SetCaptionByType(type, name);
      page->AddFormula(name, entry);
      if (dialog->m_wMode & CDlgFormulaEdit::kModeNew) {
        dialog->m_strLoadedName = name;
        exp->AddStyle(kStyleAddedByEditor);
        dialog->m_wMode = static_cast<WORD>((dialog->m_wMode & CDlgFormulaEdit::kModeForChart) | CDlgFormulaEdit::kModeStored);
      }
    }
  if (renamed) dialog->m_strLoadedName = name;
  if (g_hHostWnd && ::IsWindow(g_hHostWnd))
    ::SendMessage(g_hHostWnd, JW_USER_UPDATEDATA, 0, reinterpret_cast<LPARAM>(exp));
  if (CWnd* errors = dialog->GetErrorWindow()) errors->SendMessage(kMsgCompileResult, 0, 0);
  dialog->SelectResultTab(1);
  return exp;
}
