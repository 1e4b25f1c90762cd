/*
 * Edits one statistics column and hands the result back through public members that the caller
 * reads after DoModal returns IDOK. OnInitDialog copies the members into the controls, the
 * handlers fill in a formula from the browser or the editor, and OnOK copies the controls back.
 * Each change passes through EnableOkWhenNamed, which decides whether OK becomes available.
 */
#include "blocks/DlgAddProjectToBlock.h"

#include <afxcmn.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include "app/ModuleState.h"
#include "app/OpenExpress.h"
#include "blocks/blocks_res.h"
#include "editor/DlgFormulaEdit.h"
#include "manager/DlgFormulaMan.h"

namespace formulary::blocks {

namespace {
constexpr int kChooseIndicator = 0x801;
constexpr UINT kEditorNameField = 1074;
// The position in these two lists is the value kept in m_nFormat and m_nMethod, so reordering them
// changes the meaning of existing columns. A new entry also needs the limits 4 and 3 in
// OnInitDialog raised.
const char* const kFormats[] = {"123", "123.45", "123.456", "1.2345E+2"};
const char* const kMethods[] = {"算术平均", "流通盘加权平均", "全部累加"};
}  // namespace

BEGIN_MESSAGE_MAP(CDlgAddProjectToBlock, CZetBaseDialog)
  ON_BN_CLICKED(IDC_PROJECT_CHOOSE, &CDlgAddProjectToBlock::OnChooseFormula)
  ON_BN_CLICKED(IDC_PROJECT_NEW, &CDlgAddProjectToBlock::OnNewFormula)
  ON_BN_CLICKED(IDC_PROJECT_CANCEL, &CDlgAddProjectToBlock::OnCancelButton)
  ON_EN_CHANGE(IDC_PROJECT_NAME, &CDlgAddProjectToBlock::OnNameChange)
  ON_CBN_SELCHANGE(IDC_PROJECT_FORMAT, &CDlgAddProjectToBlock::OnListChange)
  ON_CBN_SELCHANGE(IDC_PROJECT_METHOD, &CDlgAddProjectToBlock::OnListChange)
END_MESSAGE_MAP()

CDlgAddProjectToBlock::CDlgAddProjectToBlock(CWnd* parent, int format, int method, const CString& title,
                                             const CString& formula, const CString& caption)
    : CZetBaseDialog(IDD_ADD_PROJECT, parent),
      m_nFormat(format),
      m_nMethod(method),
      m_strTitle(title),
      m_strFormula(formula),
      m_strCaption(caption),
      m_pManager(reinterpret_cast<CWnd*>(GetFormulaManDlg())) {}

BOOL CDlgAddProjectToBlock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  auto* formats = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT_FORMAT));
  auto* methods = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT_METHOD));
  for (const char* f : kFormats) formats->AddString(f);
  for (const char* m : kMethods) methods->AddString(m);
  // A number outside the list falls back to a default: format 7 selects entry 1, "123.45", and
  // method -1 selects entry 0.
  formats->SetCurSel(m_nFormat >= 0 && m_nFormat < 4 ? m_nFormat : 1);
  methods->SetCurSel(m_nMethod >= 0 && m_nMethod < 3 ? m_nMethod : 0);
  SetDlgItemText(IDC_PROJECT_NAME, m_strTitle);
  SetDlgItemText(IDC_PROJECT_FORMULA, m_strFormula);
  if (!m_strCaption.IsEmpty()) SetWindowText(m_strCaption);
  // OK stays off until something is changed, even when an existing column is edited and both
  // fields are already filled.
  GetDlgItem(IDOK)->EnableWindow(FALSE);
  return TRUE;
}

// Only ever switches OK on. A name that is emptied later, or that holds nothing but blanks, is
// turned away by OnOK.
void CDlgAddProjectToBlock::EnableOkWhenNamed() {
  CString name, formula;
  GetDlgItemText(IDC_PROJECT_NAME, name);
  GetDlgItemText(IDC_PROJECT_FORMULA, formula);
  if (!name.IsEmpty() && !formula.IsEmpty()) GetDlgItem(IDOK)->EnableWindow(TRUE);
}

void CDlgAddProjectToBlock::OnNameChange() { EnableOkWhenNamed(); }
void CDlgAddProjectToBlock::OnListChange() { EnableOkWhenNamed(); }

void CDlgAddProjectToBlock::OnChooseFormula() {
  if (!GetFormulaManDlg()) return;
  CString text = "选择指标!";
  KqOpenExpressUseData request(kChooseIndicator);
  request.m_pText = &text;
  OpenExpressDialog(SW_SHOW, &request);
  auto* chosen = static_cast<CExpression*>(request.m_pData);
  // Without a chosen formula the field keeps its old text.
  if (!chosen) return;
  SetDlgItemText(IDC_PROJECT_FORMULA, chosen->GetName());
  // The message map watches only the name field, so a formula set from code has to trigger the
  // check itself.
  EnableOkWhenNamed();
}

// The editor is modeless and hides itself when it is done: this waits for that, serving
// the program's messages, and takes the name of the formula it stored.
void CDlgAddProjectToBlock::OnNewFormula() {
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (!manager) return;
  auto* editor = dynamic_cast<CDlgFormulaEdit*>(manager->NewFormula(1, 4));
  if (!editor) return;
  // Cleared before the wait, so that a TRUE afterwards can only come from this session.
  editor->m_bSaved = FALSE;
  // The handle is kept because the editor may be destroyed while messages are served; its pointer
  // is used again only after IsWindow has confirmed the window.
  const HWND h = editor->GetSafeHwnd();
  EnableWindow(FALSE);
  while (::IsWindow(h) && ::IsWindowVisible(h))
    if (!AfxPumpMessage()) {
      ::PostQuitMessage(0);
      // AfxPumpMessage returns FALSE on WM_QUIT, which it has then taken from the queue; it is
      // posted again so that the outer message loops end too.
      break;
    }
  EnableWindow(TRUE);
  if (::IsWindow(h) && editor->m_bSaved) {
    CString name;
    editor->GetDlgItemText(kEditorNameField, name);
    if (!name.IsEmpty()) SetDlgItemText(IDC_PROJECT_FORMULA, name);
  }
  EnableOkWhenNamed();
}

void CDlgAddProjectToBlock::OnOK() {
  GetDlgItemText(IDC_PROJECT_NAME, m_strTitle);
  GetDlgItemText(IDC_PROJECT_FORMULA, m_strFormula);
  m_strTitle.Trim();
  m_nFormat = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT_FORMAT))->GetCurSel();
  m_nMethod = static_cast<CComboBox*>(GetDlgItem(IDC_PROJECT_METHOD))->GetCurSel();
  // Tested after trimming, so a name of blanks counts as empty. The dialog then stays open, and
  // the next OK overwrites the members set above.
  if (m_strTitle.IsEmpty()) {
    AfxMessageBox("名称不能为空", MB_OK);
    return;
  }
  CZetBaseDialog::OnOK();
}

void CDlgAddProjectToBlock::OnCancelButton() { EndDialog(IDCANCEL); }

}  // namespace formulary::blocks
