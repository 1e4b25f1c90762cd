/*
 * Shows formulas in a tree with check boxes and moves the ticked ones into the store or out to a
 * file. For import, OnInitDialog reads the file or the parsed records into a temporary map that
 * the tree works on, and OnOK or ImportAll passes them on to m_pSource. For export the tree is
 * filled from the manager and no temporary map is made. Each way of closing goes through
 * FreeTempMap, which has to come after the tree's formulas have been used.
 */
#include "dialogs/DlgFormulaImportExport.h"

#include <GlobalData.h>
#include <evalcore/expression.h>
#include <evalcore/records.h>

#include "dialogs/InportPromptDlg.h"
#include "dialogs/dialogs_res.h"
#include "manager/DlgFormulaMan.h"

using namespace formulary;

namespace {
constexpr UINT kTreeSelection = WM_USER + 103;  // 1127
constexpr int kConflictFlags = 8;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgFormulaImportExport, CZetBaseDialog)
  ON_MESSAGE(kTreeSelection, &CDlgFormulaImportExport::OnTreeSelection)
  ON_BN_CLICKED(IDC_IMPORT_SAME_NAME, &CDlgFormulaImportExport::OnSameName)
END_MESSAGE_MAP()

CDlgFormulaImportExport::CDlgFormulaImportExport(CWnd* parent) : CZetBaseDialog(IDD_IMPORT_EXPORT, parent) {}

CDlgFormulaImportExport::~CDlgFormulaImportExport() { FreeTempMap(); }

// The tree is emptied and its map pointer cleared before the map is deleted, so the tree is not
// left pointing at freed formulas. This can run more than once for one dialog, since the
// destructor calls it again after OK or cancel.
void CDlgFormulaImportExport::FreeTempMap() {
  if (m_wndTree.GetSafeHwnd()) m_wndTree.ClearTree();
  m_wndTree.m_pMap = nullptr;
  m_pTempMap = DeleteVarsMap(m_pTempMap);
}

void CDlgFormulaImportExport::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IMPORT_TREE, m_wndTree);
}

BOOL CDlgFormulaImportExport::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndTree.m_nKind = CTreeCtrlFormula::kKindChecks;
  m_wndTree.SetBkColor(globalData.m_ctrlColors[5].clrBk);
  if (!m_pSource) return TRUE;
  m_pSource->SetupFormulaTreeImages(&m_wndTree);
  if (m_nDirection == kExport) {
    if (m_strPath.IsEmpty()) return TRUE;
    SetWindowText(" 输出公式 - \" " + m_strPath + " \"");
    m_pSource->RefreshAllFormulaTrees(&m_wndTree, CTreeCtrlFormula::kCopyFromPage);
    SetDlgItemText(IDC_IMPORT_PROMPT_TEXT, "请在要输出的公式名前或公式组前打钩。");
    return TRUE;
  }
  try {
    m_pTempMap = new CMapVariabile;
    // The tree has to know the map before the loading below fills it.
    m_wndTree.m_pMap = m_pTempMap;
    if (m_pRecords) {
      for (auto& record : *m_pRecords) AddImportedFormula(m_pTempMap, m_wFlags, record.get(), &m_wndTree, m_pSource);
      // The records belong to the caller; the dialog just forgets them once they are read.
      m_pRecords = nullptr;
    } else {
      m_wndTree.LoadSaveGroupFile(TRUE, m_strPath, nullptr, m_wFlags);
    }
  } catch (CException* e) {
    // A failed read drops what was loaded so far and closes the dialog as cancelled.
    e->Delete();
    FreeTempMap();
    EndDialog(IDCANCEL);
    return TRUE;
  }
  m_wndTree.ExpandAll(nullptr, TVE_EXPAND);
  return TRUE;
}

void CDlgFormulaImportExport::ShowFormula(CExpression* exp) {
  m_pShown = exp;
  SetDlgItemText(IDC_IMPORT_DESCRIBE, exp ? exp->GetDescribe() : CString());
  SetDlgItemText(IDC_IMPORT_NOTES, exp ? exp->GetNotes() : CString());
  SetDlgItemText(IDC_IMPORT_SOURCE, exp ? exp->GetSource() : CString());
}

LRESULT CDlgFormulaImportExport::OnTreeSelection(WPARAM, LPARAM lParam) {
  auto* node = reinterpret_cast<CTreeGroup*>(lParam);
  CExpression* exp = node && node->m_cType == CTreeGroup::kFormula ? node->GetExp() : nullptr;
  if (!exp) return 0;
  CWnd* same = GetDlgItem(IDC_IMPORT_SAME_NAME);
  CValue* stored = nullptr;
  // A clash is a name already in the store, and it matters for import alone. The same-name box is
  // shown for a clash and starts unticked, so the formula from the file is shown first.
  const bool clash = m_nDirection == kImport && CExpression::m_pExternExpression &&
                     CExpression::m_pExternExpression->Lookup(exp->GetName(), stored);
  SetDlgItemText(IDC_IMPORT_PROMPT_TEXT, clash ? "系统存在同名公式,再次点击名称可以更名。" : "");
  if (same) {
    same->SendMessage(BM_SETCHECK, BST_UNCHECKED);
    same->ShowWindow(clash ? SW_SHOW : SW_HIDE);
  }
  m_wndTree.EnableWindow(TRUE);
  ShowFormula(exp);
  return 0;
}

// Switches the text fields between the file's formula and the stored one of the same name. The
// tree is disabled while the stored one is shown, so the selection cannot be changed with the
// mouse until the box is unticked.
void CDlgFormulaImportExport::OnSameName() {
  CWnd* same = GetDlgItem(IDC_IMPORT_SAME_NAME);
  CTreeGroup* node = m_wndTree.GetNode(m_wndTree.GetSelectedItem());
  CExpression* mine = node && node->m_cType == CTreeGroup::kFormula ? node->GetExp() : nullptr;
  if (!same || !mine) return;
  CValue* stored = nullptr;
  const bool showStored = same->SendMessage(BM_GETCHECK) == BST_CHECKED && CExpression::m_pExternExpression &&
                          CExpression::m_pExternExpression->Lookup(mine->GetName(), stored) && stored &&
                          stored->GetExp();
  ShowFormula(showStored ? stored->GetExp() : mine);
  m_wndTree.EnableWindow(!showStored);
}

BOOL CDlgFormulaImportExport::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    // The tree gets Enter itself when it has the focus; the base class would turn the key into a
    // press of the default button.
    if (::GetFocus() == m_wndTree.GetSafeHwnd()) m_wndTree.SendMessage(WM_KEYDOWN, VK_RETURN, pMsg->lParam);
    return TRUE;  // Enter never closes the dialog
  }
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F2) {
    if (HTREEITEM item = m_wndTree.GetSelectedItem()) m_wndTree.EditLabel(item);
    return TRUE;
  }
  return CZetBaseDialog::PreTranslateMessage(pMsg);
}

void CDlgFormulaImportExport::OnOK() {
  if (!m_pSource) {
    CZetBaseDialog::OnOK();
    return;
  }
  if (m_nDirection == kImport) {
    if (!(m_wFlags & kImportOverwrite) && m_wndTree.SelectFirstConflict(kConflictFlags, nullptr) == kConflictFlags) {
      // The prompt writes the user's answer into m_wFlags, which EnumerateRecords reads below.
      // Cancel or kImportBack returns to the open dialog with the tree and its ticks kept.
      CInportPromptDlg prompt(this, &m_wFlags);
      if (prompt.DoModal() != IDOK || (m_wFlags & kImportBack)) return;
    }
    m_wndTree.EnumerateRecords(m_pSource, m_wFlags, FALSE);
  } else if (!m_wndTree.LoadSaveGroupFile(FALSE, m_strPath, nullptr, 0)) {
    // The old file is kept; the user may choose another place or give up.
    MessageBox("输出公式失败", "提示", MB_OK | MB_ICONWARNING);
    return;
  }
  FreeTempMap();
  CZetBaseDialog::OnOK();
}

BOOL CDlgFormulaImportExport::ImportAll() {
  if (!m_pSource || m_nDirection != kImport) return FALSE;
  // Added to the flags in both calls below, so that the formulas are taken without regard to
  // ticks. A refusal frees the map here, unlike in OnOK, because the user has no open dialog to go
  // back to.
  constexpr int kEveryFormula = 0x10;
  if (!(m_wFlags & kImportOverwrite) &&
      m_wndTree.SelectFirstConflict(kConflictFlags | kEveryFormula, nullptr) == kConflictFlags) {
    CInportPromptDlg prompt(this, &m_wFlags);
    if (prompt.DoModal() != IDOK || (m_wFlags & kImportBack)) {
      FreeTempMap();
      return FALSE;
    }
  }
  m_wndTree.EnumerateRecords(m_pSource, static_cast<WORD>(m_wFlags | kEveryFormula), FALSE);
  FreeTempMap();
  return TRUE;
}

void CDlgFormulaImportExport::OnCancel() {
  FreeTempMap();
  CZetBaseDialog::OnCancel();
}
