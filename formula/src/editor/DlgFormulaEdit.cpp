// The formula edit dialog: set-up, loading a formula, a new formula, save, OK and Cancel,
// the password confirmation, the default bodies and the layout.
#include "editor/DlgFormulaEdit.h"

#include <KqFilePath.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <vector>

#include "app/ModuleState.h"
#include "dialogs/DlgError.h"
#include "dialogs/DlgEstopPeriod.h"
#include "dialogs/DlgFunctionMan.h"
#include "dialogs/DlgNotesAndEidolon.h"
#include "dialogs/InputPassPwD.h"
#include "dialogs/dialogs_res.h"
#include "editor/OnlineList.h"
#include "editor/ParamGridCtrl.h"
#include "editor/ScriptEditViewFormula.h"
#include "editor/editor_res.h"
#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"
#include "tree/TreeCtrlFormula.h"

using namespace formulary;

namespace {
// The ids of these messages and the insert-body flag must match the values the receiving windows
// use. Nothing checks them at compile time, since they travel as plain numbers through
// SendMessage.
constexpr UINT kMsgInsertText = WM_USER + 103;
constexpr UINT kMsgLoad = WM_USER + 104;
constexpr WPARAM kInsertBody = 0x800000;
constexpr WPARAM kDragSavedForChart = 4099;
constexpr int kSettingsFolder = 4;
constexpr int kParamCapacity = 100;
const char kDefaultSection[] = "公式管理";
// WriteDefaultBody puts this mark in for line breaks and ReadDefaultBody turns it back, so a
// changed mark would leave the bodies already in the file on one line.
const char kLineBreakMark[] = "?????";
// Both flags lie in the top byte of the style, the part that CompileAndStore takes from the
// dialog's m_dwStyle and not from the stored formula.
constexpr DWORD kStyleFinance = 0x10000000, kStyleProtected = 0x20000000;

CString DefaultFilePath() { return CKqFilePath::GetPath(kSettingsFolder) + "FomulaDefault.cfg"; }

// The file exists before it is read or written (created empty when missing).
void EnsureDefaultFile(const CString& path) {
  // If creation fails the error is dropped: a later read then yields the empty default string,
  // which OnRestoreDefault answers with the body kept in memory.
  if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return;
  CFile file;
  if (file.Open(path, CFile::modeCreate | CFile::modeWrite)) file.Close();
}
}  // namespace

// Compile, save, the function manager and the editing commands passed to the view have no entries
// here, because OnCommand takes them before this map is searched. Where an action has two entries,
// ON_BN_CLICKED serves the button and ON_COMMAND the menu item or key.
BEGIN_MESSAGE_MAP(CDlgFormulaEdit, CZetBaseDialog)
  ON_BN_CLICKED(IDC_EDIT_MAIN_CHART, &CDlgFormulaEdit::OnMainChart)
  ON_BN_CLICKED(IDC_EDIT_SUB_CHART, &CDlgFormulaEdit::OnSubChart)
  ON_BN_CLICKED(IDC_EDIT_PASSWORD_CHECK, &CDlgFormulaEdit::OnPasswordCheck)
  ON_EN_KILLFOCUS(IDC_EDIT_PASSWORD, &CDlgFormulaEdit::OnPasswordKillFocus)
  ON_BN_CLICKED(IDC_EDIT_ESTOP, &CDlgFormulaEdit::OnEstop)
  ON_BN_CLICKED(IDC_EDIT_NOTES, &CDlgFormulaEdit::OnNotes)
  ON_COMMAND(ID_FORMULA_NOTES, &CDlgFormulaEdit::OnNotes)
  ON_BN_CLICKED(IDC_EDIT_WIZARD, &CDlgFormulaEdit::OnWizard)
  ON_COMMAND(ID_FORMULA_WIZARD, &CDlgFormulaEdit::OnWizard)
  ON_COMMAND(IDC_EDIT_SHOW_ERRORS, &CDlgFormulaEdit::OnShowErrors)
  ON_BN_CLICKED(IDC_EDIT_INSERT_FUNCTION, &CDlgFormulaEdit::OnFunctionChooser)
  ON_COMMAND(ID_FORMULA_INSERT_FUNCTION, &CDlgFormulaEdit::OnFunctionChooser)
  ON_BN_CLICKED(IDC_EDIT_INSERT_FORMULA, &CDlgFormulaEdit::OnFormulaChooser)
  ON_COMMAND(ID_FORMULA_INSERT_FORMULA, &CDlgFormulaEdit::OnFormulaChooser)
  ON_BN_CLICKED(IDC_EDIT_RESTORE, &CDlgFormulaEdit::OnRestoreDefault)
  ON_COMMAND(ID_FORMULA_RESTORE, &CDlgFormulaEdit::OnRestoreDefault)
  ON_COMMAND(ID_FOCUS_PARAMS, &CDlgFormulaEdit::OnFocusParams)
  ON_COMMAND(ID_FORMULA_FINANCE, &CDlgFormulaEdit::OnToggleFinance)
  ON_COMMAND(ID_FORMULA_PROTECTED, &CDlgFormulaEdit::OnToggleProtected)
  ON_UPDATE_COMMAND_UI_RANGE(10000, 11000, &CDlgFormulaEdit::OnUpdateStyleItems)
  ON_WM_INITMENUPOPUP()
  ON_NOTIFY(TCN_SELCHANGE, IDC_EDIT_RESULT_TABS, &CDlgFormulaEdit::OnResultTabChange)
  ON_NOTIFY(NM_CLICK, IDC_EDIT_RESULT_TABS, &CDlgFormulaEdit::OnResultTabClick)
  ON_WM_SIZE()
  ON_WM_SIZING()
  ON_WM_GETMINMAXINFO()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(kMsgInsertText, &CDlgFormulaEdit::OnChooserInsert)
  ON_MESSAGE(kMsgLoad, &CDlgFormulaEdit::OnLoadMessage)
END_MESSAGE_MAP()

CDlgFormulaEdit::CDlgFormulaEdit(CDlgFormulaMan* manager)
    : CZetBaseDialog(IDD_FORMULA_EDIT, manager), m_pManager(manager) {
  m_hAccelTable = ::LoadAcceleratorsA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDR_FORMULA_EDIT_ACCEL));
  // Modeless creation: OnInitDialog runs inside this call, so the accelerator table is loaded and
  // the members are initialised by then. A class derived from this one would not see its own
  // OnInitDialog called, as its part is not yet constructed.
  Create(IDD_FORMULA_EDIT, manager);
}

// The children go first and the dialog's own window last, while this class's handlers still work.
// The view is destroyed before m_pErrors is deleted because its m_pErrorList points into that
// object.
CDlgFormulaEdit::~CDlgFormulaEdit() {
  if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
  if (m_pPopupTree) {
    if (m_pPopupTree->GetSafeHwnd()) m_pPopupTree->DestroyWindow();
    delete m_pPopupTree;
  }
  if (m_pParamGrid) {
    if (m_pParamGrid->GetSafeHwnd()) m_pParamGrid->DestroyWindow();
    delete m_pParamGrid;
  }
  // A view deletes itself when its window is destroyed, so a delete here would free it twice. The
  // pointer is cleared at once because later messages to this dialog test it.
  if (m_pSourceView && m_pSourceView->GetSafeHwnd()) m_pSourceView->DestroyWindow();  // the view goes with it
  m_pSourceView = nullptr;
  // The function manager was given the address of this pointer and clears it, so it is only
  // destroyed here and not deleted.
  if (m_pFunctionMan && m_pFunctionMan->GetSafeHwnd()) m_pFunctionMan->DestroyWindow();  // clears the slot
  delete m_pNotes;
  delete m_pWizard;
  delete m_pErrors;
  // A later dialog may have taken over the global pointer, so it is reset only when it still names
  // this one.
  if (g_pFormulaEdit == this) g_pFormulaEdit = nullptr;
  if (GetSafeHwnd()) DestroyWindow();
}

void CDlgFormulaEdit::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_EDIT_RESULT, m_wndResult);
  Zet_DDX_Control(pDX, IDC_EDIT_GROUP, m_wndGroups);
  Zet_DDX_Control(pDX, IDC_EDIT_RESULT_TABS, m_wndResultTabs);
}

BOOL CDlgFormulaEdit::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The dialog template holds placeholder controls that mark where the grid and the source view
  // belong. This gives a placeholder's rectangle in client coordinates, or the fallback when the
  // template lacks the control.
  auto placeholder = [&](UINT id, CRect fallback) {
    CWnd* w = GetDlgItem(static_cast<int>(id));
    if (!w) return fallback;
    CRect rc;
    w->GetWindowRect(&rc);
    ScreenToClient(&rc);
    return rc;
  };
  m_pParamGrid = new CParamGridCtrl;
  if (m_pParamGrid->Create(placeholder(IDC_EDIT_PARAM_PLACE, CRect(0, 0, 0, 90)), this, IDC_EDIT_PARAM_GRID,
                           WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP)) {
    m_pParamGrid->SetFont(GetFont(), FALSE);
    m_pParamGrid->InitParamGrid(kParamCapacity);
  }
  m_pSourceView = new CScriptEditViewFormula;
  if (m_pSourceView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, placeholder(IDC_EDIT_SOURCE_PLACE, CRect()), this,
                            IDC_EDIT_SOURCE_VIEW)) {
    // The maps must be set before BuildKeywordList, which draws the keywords from the function
    // map. LoadFormula and ResetForNewFormula also refuse to go on without the expression map.
    m_pSourceView->m_pExpressionMap = g_pExpressionMap;
    m_pSourceView->m_pVariableMap = g_pVariableMap;
    m_pSourceView->m_pFunctionMap = g_pFunctionMap;
    m_pSourceView->BuildKeywordList();
    g_hFormulaSourceView = m_pSourceView->GetSafeHwnd();
  }
  g_pFormulaEdit = this;
  m_pWizard = new CDlgNotesAndEidolon(this);
  if (m_pWizard->Create(IDD_NOTES, this)) m_pWizard->m_nMode = CDlgNotesAndEidolon::kModeWizardText;
  m_pNotes = new CDlgNotesAndEidolon(this);
  if (m_pNotes->Create(IDD_NOTES, this)) m_pNotes->m_nMode = CDlgNotesAndEidolon::kModeUsage;
  m_pErrors = new CDlgError(this, reinterpret_cast<CEdit*>(m_pSourceView));
  // The view borrows the list inside the error dialog, and CompileAndStore empties it at the start
  // of each compile. The list stays owned by m_pErrors.
  if (m_pSourceView && m_pErrors->GetSafeHwnd()) m_pSourceView->m_pErrorList = &m_pErrors->m_wndList;
  m_wndResultTabs.InsertItem(0, "编译结果");
  SetPlacementRadios();
  CRect rc;
  GetWindowRect(&rc);
  // Resizing comes last so that the WM_SIZE it causes finds the grid, the view and the error
  // window already made, and Relayout can place them all.
  SetWindowPos(nullptr, rc.left, rc.top, kMinWidth, kMinHeight, SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

// Null stands for an error dialog that is absent or has no window, so callers need only this one
// test before they show, move or message it.
CWnd* CDlgFormulaEdit::GetErrorWindow() const { return m_pErrors && m_pErrors->GetSafeHwnd() ? m_pErrors : nullptr; }

// ---- captions, loading, a new formula -------------------------------------------------------

void CDlgFormulaEdit::SetCaptionByType(int type, const CString& name) {
  // For any type but these four the caption stays an empty string, and SetWindowText then clears
  // whatever title was there.
  CString caption;
  if (type == kCategoryIndicator || type == kCategoryCondition || type == kCategoryTrading ||
      type == kCategoryColorKLine)
    caption.Format("%s-%s", (LPCTSTR)CategoryName(type), (LPCTSTR)name);
  SetWindowText(caption);
}

// Sets both radio buttons from m_bSubChart, so that they cannot disagree, and enables them for
// indicators only. m_nFormulaType must be current before the call.
void CDlgFormulaEdit::SetPlacementRadios() {
  CheckDlgButton(IDC_EDIT_MAIN_CHART, m_bSubChart ? BST_UNCHECKED : BST_CHECKED);
  CheckDlgButton(IDC_EDIT_SUB_CHART, m_bSubChart ? BST_CHECKED : BST_UNCHECKED);
  const BOOL enable = m_nFormulaType == kCategoryIndicator;
  for (int id : {IDC_EDIT_MAIN_CHART, IDC_EDIT_SUB_CHART})
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(enable);
}

// lParam carries the CExpression itself, not a record. The sender gets FALSE back for a null
// pointer, a view that is not ready or a refused password.
LRESULT CDlgFormulaEdit::OnLoadMessage(WPARAM, LPARAM lParam) {
  return LoadFormula(reinterpret_cast<CExpression*>(lParam));
}

BOOL CDlgFormulaEdit::LoadFormula(CExpression* exp) {
  if (!m_pSourceView || !m_pSourceView->m_pExpressionMap || !exp) return FALSE;
  m_nFormulaType = exp->GetExpressType();
  // The name edit shows the new formula's name while the prompt is up, so the old text is kept to
  // be put back after a refusal.
  CString previousName;
  GetDlgItemText(IDC_EDIT_NAME, previousName);
  SetDlgItemText(IDC_EDIT_NAME, exp->GetName());
  // A password first: a refused prompt leaves everything as it was but the name put back.
  if (!exp->GetPWD().IsEmpty()) {
    CInputPassPwD prompt(this, "请输入公式密码", exp->GetName(), CInputPassPwD::kModePassword);
    prompt.m_pExpression = exp;
    if (prompt.DoModal() != IDOK) {
      SetDlgItemText(IDC_EDIT_NAME, previousName);
      return FALSE;
    }
    // The store keeps only the hash: the edit shows what was typed, and a save that finds
    // it unchanged leaves the hash alone.
    m_strConfirmedPwd = prompt.m_strText;
    // The typed password is kept twice for two tests: m_strConfirmedPwd stops OnPasswordKillFocus
    // from asking for it again, and m_strShownPwd lets CompileAndStore see that it was not
    // changed.
    m_strShownPwd = prompt.m_strText;
    GetDlgItem(IDC_EDIT_PASSWORD)->EnableWindow(TRUE);
    SetDlgItemText(IDC_EDIT_PASSWORD, prompt.m_strText);
    CheckDlgButton(IDC_EDIT_PASSWORD_CHECK, BST_CHECKED);
  } else {
    m_strConfirmedPwd.Empty();
    m_strShownPwd.Empty();
    SetDlgItemText(IDC_EDIT_PASSWORD, "");
    GetDlgItem(IDC_EDIT_PASSWORD)->EnableWindow(FALSE);
    CheckDlgButton(IDC_EDIT_PASSWORD_CHECK, BST_UNCHECKED);
  }
  // CompileAndStore looks the entry up under this name, not under the text in the name edit, and
  // takes a difference between the two as a rename.
  m_strLoadedName = exp->GetName();
  // A plain assignment, so kModeNew and kModeForChart are both dropped: a formula loaded after a
  // new one was begun for a chart no longer reports to the chart on save.
  m_wMode = kModeStored;
  GetDlgItem(IDC_EDIT_NAME)->EnableWindow(FALSE);
  // Bit 8 is the main-chart style. A formula without it is shown as belonging to a sub chart,
  // whether or not bit 16 is set.
  m_bSubChart = exp->IsStyle(8) ? FALSE : TRUE;
  SetPlacementRadios();
  // The whole style is held, but a save takes only its top byte from here. With 0x10000008,
  // CompileAndStore adds 0x10000000 from this field, while the placement bit 8 or 16 comes from
  // the radio buttons.
  m_dwStyle = exp->GetStyle();
  SetDlgItemText(IDC_EDIT_DESCRIBE, exp->GetDescribe());
  if (m_pNotes && m_pNotes->GetSafeHwnd()) {
    m_pNotes->ShowUsage(exp->GetNotes(), exp->GetName());
    m_pNotes->m_pExpression = nullptr;
  }
  if (m_pWizard && m_pWizard->GetSafeHwnd()) m_pWizard->ShowWizardText(exp->GetEidolon(), exp->GetName());
  if (m_pParamGrid) m_pParamGrid->FillParams(exp->GetParamVar(), FALSE);
  m_pSourceView->ReplaceAllText(exp->GetSource(), TRUE);
  // Save compares the edited text with this body and files it under this key when they differ, and
  // OnRestoreDefault reads it back.
  m_strDefaultKey = exp->GetWholeName();
  m_strDefaultBody = exp->GetSource();
  m_pSourceView->SetFocus();
  SetCaptionByType(m_nFormulaType, exp->GetName());
  if (m_pManager) {
    if (CTreeCtrlFormula* page = m_pManager->FindPageByType(m_nFormulaType & 0x0F))
      m_pManager->ShowFormulaPage(page, TRUE);
    m_pManager->FillEditorGroupList(this, exp);
  }
  SelectResultTab(0);
  if (m_pErrors) m_pErrors->Clear();
  return TRUE;
}

// Clears every field that LoadFormula fills and leaves m_nFormulaType alone, so the type has to be
// set apart from this call for the radios and the later save to be right.
void CDlgFormulaEdit::ResetForNewFormula() {
  if (m_pErrors) m_pErrors->Clear();
  m_strDefaultKey.Empty();
  m_strDefaultBody.Empty();
  if (!m_pSourceView || !m_pSourceView->m_pExpressionMap) return;
  // In this mode CompileAndStore refuses a name already present for the type. After the first
  // successful store it may switch the mode to kModeStored, so that a second compile updates the
  // same entry.
  m_wMode = kModeNew;
  // Not undoable, unlike the replacement in LoadFormula, so undo does not bring the previous
  // formula's text into the new one.
  m_pSourceView->ReplaceAllText("", FALSE);
  SetDlgItemText(IDC_EDIT_NAME, "");
  GetDlgItem(IDC_EDIT_NAME)->EnableWindow(TRUE);
  GetDlgItem(IDC_EDIT_NAME)->SetFocus();
  m_bSubChart = TRUE;
  SetPlacementRadios();
  m_dwStyle = 0;
  SetDlgItemText(IDC_EDIT_PASSWORD, "");
  m_strConfirmedPwd.Empty();
  m_strShownPwd.Empty();
  GetDlgItem(IDC_EDIT_PASSWORD)->EnableWindow(FALSE);
  CheckDlgButton(IDC_EDIT_PASSWORD_CHECK, BST_UNCHECKED);
  SetDlgItemText(IDC_EDIT_DESCRIBE, "");
  m_strLoadedName.Empty();
  if (m_pNotes && m_pNotes->GetSafeHwnd()) m_pNotes->ShowUsage("", "");
  if (m_pWizard && m_pWizard->GetSafeHwnd()) {
    m_pWizard->Clear();
    m_pWizard->ShowWizardText("", "");
  }
  if (m_pParamGrid) m_pParamGrid->FillParams(nullptr, FALSE);
  if (m_pSourceView->m_pEstopPeriod) m_pSourceView->m_pEstopPeriod->Reset();
}

// ---- compile, save, OK, Cancel ---------------------------------------------------------------

void CDlgFormulaEdit::TestCompile() {
  if (!m_pSourceView) return;
  // CompileAndStore answers an empty text with kEmptySource and no message, so the user is told
  // here.
  if (m_pSourceView->GetSourceText().IsEmpty()) {
    MessageBox("必须至少有一个表达式，请重试！", "提示", MB_ICONINFORMATION);
    return;
  }
  // A successful test also fills the store entry and notifies the host. Save adds the default
  // body, the move to a group, the call to save the trees and the hiding of the dialog.
  m_pSourceView->CompileAndStore(this);
}

BOOL CDlgFormulaEdit::Save() {
  if (!m_pSourceView) return FALSE;
  CString source = m_pSourceView->GetSourceText();
  if (source.IsEmpty()) {
    MessageBox("必须至少有一个表达式，请重试！", "提示", MB_ICONINFORMATION);
    return FALSE;
  }
  CExpression* exp = m_pSourceView->CompileAndStore(this);
  // There are two failure values: null for a refusal or a compile error, and the marker
  // kEmptySource, which is not a formula and must not be used as one.
  if (!exp || exp == CCompileEditView::kEmptySource) return FALSE;
  m_bSaved = TRUE;
  // Blanks at either end do not count as a change: a body loaded as "A;" and saved as "A; " writes
  // no default.
  CString before = m_strDefaultBody, now = source;
  before.Trim();
  now.Trim();
  // What goes to the file is the body as it was loaded, not the one just saved, so that
  // OnRestoreDefault can return to it. A new formula has no key and writes nothing.
  if (before != now && !now.IsEmpty() && !m_strDefaultKey.IsEmpty()) WriteDefaultBody(m_strDefaultKey, m_strDefaultBody);
  if (m_pManager) {
    if (CTreeCtrlFormula* page = m_pManager->FindPageByType(exp->GetExpressType() & 0x0F))
      if (CTreeGroup* node = page->FindNodeByExpression(exp, 0)) {
        HTREEITEM group = nullptr;
        CString groupName;
        const int sel = m_wndGroups.GetCurSel();
        // A group picked from the list is passed as its tree item, while typed text is passed as a
        // name. With neither, the formula stays in the group it is in.
        if (sel >= 0) group = static_cast<HTREEITEM>(m_wndGroups.GetItemDataPtr(sel));
        else m_wndGroups.GetWindowText(groupName);
        if (group || !groupName.IsEmpty()) page->MoveFormulaToGroup(node->m_hItem, group, groupName, 2);
      }
  }
  // CompileAndStore keeps kModeForChart when it turns a new formula into a stored one, so this
  // test still holds after the compile. The host has already had JW_USER_UPDATEDATA for the same
  // formula.
  if ((m_wMode & kModeForChart) && g_hHostWnd && ::IsWindow(g_hHostWnd))
    ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kDragSavedForChart, reinterpret_cast<LPARAM>(exp));
  // This follows the move to a group, so that the trees are saved with the formula in its new
  // place.
  if (m_pManager) m_pManager->SaveAllFormulaTrees();
  HideOrShowAll(SW_HIDE);
  if (m_pManager) m_pManager->ActivateManagerOrHost(this);
  return TRUE;
}

void CDlgFormulaEdit::OnOK() {
  if (m_pSourceView) m_pSourceView->HideTip();
  Save();
  HideOrShowAll(SW_HIDE);
  if (m_pManager) m_pManager->ActivateManagerOrHost(this);
}

// Nothing is rolled back: a formula stored by an earlier test compile stays in the store, and this
// handler leaves the typed text in the hidden view.
void CDlgFormulaEdit::OnCancel() {
  if (m_pSourceView) m_pSourceView->HideTip();
  m_bSaved = FALSE;
  HideOrShowAll(SW_HIDE);
  if (m_pManager) m_pManager->ActivateManagerOrHost(this);
}

void CDlgFormulaEdit::HideOrShowAll(int command) {
  if (m_pWizard && m_pWizard->GetSafeHwnd()) m_pWizard->ShowWindow(command == SW_HIDE ? SW_HIDE : command);
  if (m_pNotes && m_pNotes->GetSafeHwnd()) m_pNotes->ShowWindow(command == SW_HIDE ? SW_HIDE : command);
  // The manager's formula buttons work in opposition to this dialog: they are enabled as it hides
  // and disabled as it shows.
  CDlgFormulaMan::EnableFormulaButtons(command == SW_HIDE, nullptr);
  ShowWindow(command);
}

// ---- controls ----------------------------------------------------------------------------------

void CDlgFormulaEdit::OnMainChart() { m_bSubChart = FALSE; }
void CDlgFormulaEdit::OnSubChart() { m_bSubChart = TRUE; }

void CDlgFormulaEdit::OnPasswordCheck() {
  const BOOL on = IsDlgButtonChecked(IDC_EDIT_PASSWORD_CHECK) == BST_CHECKED;
  if (!on) SetDlgItemText(IDC_EDIT_PASSWORD, "");
  // The enabled state matters beyond the display, because CompileAndStore sets a password only
  // when this edit is enabled. With the box unchecked the new expression gets none.
  GetDlgItem(IDC_EDIT_PASSWORD)->EnableWindow(on);
}

void CDlgFormulaEdit::OnPasswordKillFocus() {
  CString text;
  GetDlgItemText(IDC_EDIT_PASSWORD, text);
  CWnd* focus = GetFocus();
  // An empty password needs no confirmation, and one already confirmed, or typed at the prompt in
  // LoadFormula, is not asked for again.
  if (text.IsEmpty() || text == m_strConfirmedPwd) return;
  // Focus moving to the check box may mean that the user is about to switch the password off,
  // which clears the edit, so no prompt gets in the way.
  if (focus && focus->GetDlgCtrlID() == IDC_EDIT_PASSWORD_CHECK) return;
  CInputPassPwD prompt(this, "确认密码", "请将密码重新输入一遍:", CInputPassPwD::kModePassword);
  prompt.m_strConfirm = text;
  // Only a confirmed text is remembered. After a cancel the focus returns to the edit, and leaving
  // it again with the same text repeats the question.
  if (prompt.DoModal() == IDOK) m_strConfirmedPwd = text;
  else GetDlgItem(IDC_EDIT_PASSWORD)->SetFocus();
}

void CDlgFormulaEdit::OnEstop() {
  // The period panel belongs to the source view, where CompileAndStore reads it through
  // m_pEstopPeriod, so the button's request is passed on as a command.
  if (m_pSourceView) m_pSourceView->SendMessage(WM_COMMAND, 1007, 0);
}

void CDlgFormulaEdit::OnNotes() {
  if (m_pNotes && m_pNotes->GetSafeHwnd()) m_pNotes->ShowWindow(SW_SHOW);
}

void CDlgFormulaEdit::OnWizard() {
  if (m_pWizard && m_pWizard->GetSafeHwnd()) m_pWizard->ShowWindow(SW_SHOW);
}

void CDlgFormulaEdit::OnShowErrors() {
  if (CWnd* errors = GetErrorWindow()) errors->ShowWindow(SW_SHOW);
}

void CDlgFormulaEdit::ShowFunctionManager() {
  if (!m_pFunctionMan) {
    // The window receives the address of m_pFunctionMan so that it can clear it on its own
    // destruction. The next call then makes a new one instead of using a dead pointer.
    auto* manager = new CDlgFunctionMan(this, g_pFunctionMap, nullptr, &m_pFunctionMan);
    if (!manager->GetSafeHwnd()) {
      delete manager;
      return;
    }
    m_pFunctionMan = manager;
  }
  m_pFunctionMan->ShowWindow(SW_SHOW);
}

void CDlgFormulaEdit::OnFunctionChooser() { ShowChooser(CTreeCtrlFormula::kKindFunctionChooser); }
void CDlgFormulaEdit::OnFormulaChooser() { ShowChooser(CTreeCtrlFormula::kKindFormulaChooser); }

// One pop-up tree serves both choosers. It is made on first use and refilled only when the other
// kind is asked for or it is empty, so a repeated request for the same kind shows it as it was.
void CDlgFormulaEdit::ShowChooser(int kind) {
  if (!m_pPopupTree) {
    m_pPopupTree = new CTreeCtrlFormula(CString());
    if (!m_pPopupTree->CreateEx(WS_EX_CLIENTEDGE, "SysTreeView32", nullptr,
                                WS_POPUP | WS_BORDER | TVS_SHOWSELALWAYS | TVS_LINESATROOT | TVS_HASLINES | TVS_HASBUTTONS,
                                CRect(0, 0, 300, 200), this, 0)) {  // a pop-up's id would name a menu
      delete m_pPopupTree;
      // Left null after a failure so that the next request tries again.
      m_pPopupTree = nullptr;
      return;
    }
    m_pPopupTree->m_nKind = CTreeCtrlFormula::kKindFunctionChooser;
    if (CExpression::m_expressImages)
      m_pPopupTree->SetImageList(static_cast<CImageList*>(CExpression::m_expressImages), TVSIL_NORMAL);
  }
  CTreeCtrlFormula* tree = m_pPopupTree;
  // While the tree shows, a further request is ignored, even one for the other kind.
  if (tree->IsWindowVisible()) return;
  if (m_pSourceView && m_pSourceView->GetSafeHwnd()) {
    CRect view;
    m_pSourceView->GetWindowRect(&view);
    // Covers the right half of the source view in screen coordinates: a view starting at 100 and
    // 600 wide puts the tree at 400 with a width of 300.
    tree->MoveWindow(view.left + view.Width() / 2, view.top, view.Width() / 2, view.Height());
  }
  const bool empty = tree->GetRootItem() == nullptr;
  if (kind == CTreeCtrlFormula::kKindFunctionChooser) {
    if (tree->m_nKind != kind || empty) {
      tree->ClearTree();
      tree->m_nKind = kind;
      // The eleven kinds in their own order, each root made before its functions go in.
      constexpr int kChooserKinds = 11;
      HTREEITEM roots[kChooserKinds] = {};
      for (int i = 0; i < kChooserKinds; ++i) {
        roots[i] = tree->InsertItem(g_strFunctionKinds[i], 0, 0, TVI_ROOT, TVI_LAST);
        if (roots[i]) tree->SetItemState(roots[i], TVIS_BOLD, TVIS_BOLD);
      }
      CMapVariabile* functions = CExpression::m_pExternFunction;
      for (INT_PTR f = 0; functions && f < functions->GetValueCount(); ++f) {
        auto* fn = dynamic_cast<CFunExpresion*>(functions->GetValueAt(f));
        // Entries that are not functions, and functions whose operator has bit 0x8000 set, are
        // left out of the chooser.
        if (!fn || (fn->GetOperator() & 0x8000)) continue;
        // Root 0 receives every listed function, and each further root the functions of its kind.
        // One that answers to kinds 2 and 5 therefore appears three times.
        tree->InsertFunctionNode(g_strFunctionKinds[0], 0, CString(), fn, roots[0]);
        for (int i = 1; i < kChooserKinds; ++i)
          if (fn->IsFunType(i)) tree->InsertFunctionNode(g_strFunctionKinds[i], 0, CString(), fn, roots[i]);
      }
    }
  } else {
    // The formula chooser is filled from the manager's trees, so without a manager it is not shown
    // at all.
    if (!m_pManager) return;
    if (tree->m_nKind != kind || empty) {
      tree->ClearTree();
      tree->m_nKind = kind;
      m_pManager->RefreshAllFormulaTrees(tree, CTreeCtrlFormula::kCopyFromPage);
    }
  }
  tree->ShowWindow(SW_SHOW);
  tree->SetFocus();
}

// Turns a choice into an insert request for the view: wParam 4 brings a CString that starts with a
// function name, wParam 5 a CValue that may hold a formula. Anything else is ignored.
LRESULT CDlgFormulaEdit::OnChooserInsert(WPARAM wParam, LPARAM lParam) {
  if (!m_pSourceView) return 0;
  if (wParam == 4 && lParam) {
    CString name = *reinterpret_cast<const CString*>(lParam);
    // The text may carry a description after a dash: "ma-average" is cut to "ma" and looked up as
    // "MA".
    const int dash = name.Find('-');
    if (dash >= 0) name = name.Left(dash);
    name.MakeUpper();
    CValue* value = nullptr;
    if (CExpression::m_pExternFunction && CExpression::m_pExternFunction->Lookup(name, value))
      if (auto* fn = dynamic_cast<CFunExpresion*>(value)) {
        int caret = 0;
        CString templ = fn->GetFunDefMode(&caret);
        CCompileEditView::InsertRecord record;
        record.m_nCaret = static_cast<short>(caret);
        // The record points at locals, which is sound only because SendMessage returns after the
        // view has handled it. A posted message would find them gone.
        record.m_pText = &templ;
        m_pSourceView->SendMessage(kMsgInsertText, 0, reinterpret_cast<LPARAM>(&record));
      }
  } else if (wParam == 5 && lParam) {
    if (CExpression* exp = reinterpret_cast<CValue*>(lParam)->GetExp()) {
      CCompileEditView::InsertRecord record;
      record.m_pText = exp;
      // The flag in wParam tells the view that m_pText is a CExpression and not a CString. A wrong
      // flag would make it read the object as the other type.
      m_pSourceView->SendMessage(kMsgInsertText, kInsertBody, reinterpret_cast<LPARAM>(&record));
    }
  }
  return 0;
}

CString CDlgFormulaEdit::ReadDefaultBody(const CString& wholeName) {
  const CString path = DefaultFilePath();
  EnsureDefaultFile(path);
  // The whole value, however long: the buffer grows until the value fits.
  std::vector<char> buffer(1024);
  for (;;) {
    const DWORD n = ::GetPrivateProfileStringA(kDefaultSection, wholeName, "", buffer.data(),
                                               static_cast<DWORD>(buffer.size()), path);
    // A cut value comes back with a length of size minus 1, so 1023 from the first buffer of 1024
    // means try again with 4096. A value of exactly 1023 characters costs one extra round and is
    // still read whole.
    if (n + 1 < buffer.size()) break;
    buffer.resize(buffer.size() * 4);
  }
  CString body = buffer.data();
  body.Trim();
  return jwRelaceReturnKey(body, kLineBreakMark, "\r\n");
}

void CDlgFormulaEdit::WriteDefaultBody(const CString& wholeName, const CString& body) {
  const CString path = DefaultFilePath();
  EnsureDefaultFile(path);
  // The pair must be replaced before the single characters, or "A\r\nB" would receive two marks
  // and come back with an extra empty line. A profile value has to fit on one line.
  CString oneLine = jwRelaceReturnKey(body, "\r\n", kLineBreakMark);
  oneLine = jwRelaceReturnKey(oneLine, "\n", kLineBreakMark);
  oneLine = jwRelaceReturnKey(oneLine, "\r", kLineBreakMark);
  ::WritePrivateProfileStringA(kDefaultSection, wholeName, oneLine, path);
}

void CDlgFormulaEdit::OnRestoreDefault() {
  if (!m_pSourceView) return;
  const CString kept = m_strDefaultBody;
  // The filed body wins over the one kept from loading, which serves when the file has no entry.
  // For a new formula both are empty and the text is cleared, though the replacement can be
  // undone.
  CString body = m_strDefaultKey.IsEmpty() ? CString() : ReadDefaultBody(m_strDefaultKey);
  if (body.IsEmpty()) body = kept;
  m_pSourceView->ReplaceAllText(body, TRUE);
}

void CDlgFormulaEdit::OnFocusParams() {
  if (m_pParamGrid && m_pParamGrid->GetSafeHwnd()) m_pParamGrid->SetFocus();
}

// The toggles change only the dialog's copy of the style; the formula gets it at the next
// successful compile.
void CDlgFormulaEdit::OnToggleFinance() { m_dwStyle ^= kStyleFinance; }
void CDlgFormulaEdit::OnToggleProtected() { m_dwStyle ^= kStyleProtected; }

void CDlgFormulaEdit::OnUpdateStyleItems(CCmdUI* cmd) {
  if (cmd->m_nID == ID_FORMULA_FINANCE) cmd->SetCheck((m_dwStyle & kStyleFinance) ? 1 : 0);
  else if (cmd->m_nID == ID_FORMULA_PROTECTED) cmd->SetCheck((m_dwStyle & kStyleProtected) ? 1 : 0);
}

// MFC updates menu items by itself only for frame windows, so a dialog has to walk its pop-up here
// to make OnUpdateStyleItems run and set the check marks.
void CDlgFormulaEdit::OnInitMenuPopup(CMenu* popup, UINT index, BOOL sysMenu) {
  CZetBaseDialog::OnInitMenuPopup(popup, index, sysMenu);
  if (sysMenu || !popup) return;
  CCmdUI state;
  state.m_pMenu = popup;
  state.m_nIndexMax = popup->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = popup->GetMenuItemID(static_cast<int>(state.m_nIndex));
    // An id of 0 is a separator and -1 an item that opens a submenu; neither has a command to
    // update.
    if (state.m_nID == 0 || state.m_nID == static_cast<UINT>(-1)) continue;
    // FALSE keeps items without an update handler enabled instead of greying them.
    state.DoUpdate(this, FALSE);
  }
}

LRESULT CDlgFormulaEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The library's module state holds until this function returns, so resources that a handler
  // loads come from the library and not from the host program.
  AFX_MANAGE_STATE(formulary::LibraryModuleState());
  return CZetBaseDialog::WindowProc(message, wParam, lParam);
}

BOOL CDlgFormulaEdit::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The find, copy, replace and paste commands go to the source view.
  if (m_pSourceView && lParam == 0) {
    UINT forward = 0;
    switch (id) {
      case 7003: forward = 57636; break;
      case 7005: forward = 57634; break;
      case 57641: forward = 57641; break;
      case 57637: forward = 57637; break;
      default: break;
    }
    if (forward) {
      m_pSourceView->SetFocus();
      m_pSourceView->SendMessage(WM_COMMAND, forward, 0);
      return TRUE;
    }
  }
  if (id == IDC_EDIT_COMPILE || id == ID_FORMULA_COMPILE) {
    // The high word is 0 for a button click or a menu item and 1 for an accelerator. Other
    // notification codes of the button fall through.
    if (HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == 0 || HIWORD(wParam) == 1) {
      TestCompile();
      return TRUE;
    }
  }
  if (id == IDC_EDIT_SAVE && HIWORD(wParam) == BN_CLICKED) {
    Save();
    return TRUE;
  }
  if (id == ID_FORMULA_SAVE_EXIT) {
    OnOK();
    return TRUE;
  }
  if ((id == IDC_EDIT_FUNCTION_MAN && HIWORD(wParam) == BN_CLICKED) || id == ID_FORMULA_FUNCTION_MAN) {
    ShowFunctionManager();
    return TRUE;
  }
  return CZetBaseDialog::OnCommand(wParam, lParam);
}

// ---- result tabs, layout, colours ------------------------------------------------------------

void CDlgFormulaEdit::SelectResultTab(int n) {
  if (!m_wndResultTabs.GetSafeHwnd()) return;
  const int current = m_wndResultTabs.GetCurSel();
  if (n == -1) n = current;
  // CompileAndStore asks for tab 1 after a success and after a compile error, LoadFormula for tab
  // 0. A request for the current tab, or -1, leaves the windows as they are.
  if (current < 0 || n == current) return;
  m_wndResultTabs.SetCurSel(n);
  if (n == 1) {
    // The error list takes the result line's place (and keeps it while the user types).
    m_wndResult.ShowWindow(SW_HIDE);
    if (CWnd* errors = GetErrorWindow()) errors->ShowWindow(SW_SHOW);
  }
}

void CDlgFormulaEdit::OnResultTabChange(NMHDR*, LRESULT* result) {
  SelectResultTab(-1);
  *result = 0;
}

void CDlgFormulaEdit::OnResultTabClick(NMHDR*, LRESULT* result) { *result = 0; }

// Places the child windows from the placeholders and the client size. With a client of 800 by 600
// and the source placeholder at (200,150), the view is 600 wide and 410 high, ending at 560, and
// the result strip runs from 561 to 599.
void CDlgFormulaEdit::Relayout() {
  CRect c;
  GetClientRect(&c);
  auto rectOf = [&](int id) {
    CRect rc;
    if (CWnd* w = GetDlgItem(id)) {
      w->GetWindowRect(&rc);
      ScreenToClient(&rc);
    }
    return rc;
  };
  if (m_pParamGrid && m_pParamGrid->GetSafeHwnd()) {
    m_pParamGrid->MoveWindow(rectOf(IDC_EDIT_PARAM_PLACE));
    m_pParamGrid->ExpandColumnsToFit();
  }
  const CRect source = rectOf(IDC_EDIT_SOURCE_PLACE);
  if (m_pSourceView && m_pSourceView->GetSafeHwnd())
    m_pSourceView->MoveWindow(source.left, source.top, c.right - source.left, c.bottom - 40 - source.top);
  const CRect result(source.left, c.bottom - 39, c.right, c.bottom - 1);
  if (m_wndResult.GetSafeHwnd()) m_wndResult.MoveWindow(result);
  // The error window shares the result line's rectangle because SelectResultTab shows it in that
  // place.
  if (CWnd* errors = GetErrorWindow()) errors->MoveWindow(result);
  if (m_wndResultTabs.GetSafeHwnd()) m_wndResultTabs.MoveWindow(c.right + 5, result.top, 90, 60);
}

void CDlgFormulaEdit::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  // A minimised window reports 0 by 0, which leaves no room to lay anything out.
  if (cx || cy) Relayout();
}

void CDlgFormulaEdit::OnSizing(UINT side, LPRECT rect) {
  CZetBaseDialog::OnSizing(side, rect);
  if (rect->right - rect->left < kMinWidth) {
    // The edge being dragged is the one held back. Moving the opposite edge instead would make the
    // whole window slide once the minimum is reached.
    if (side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT) rect->left = rect->right - kMinWidth;
    else rect->right = rect->left + kMinWidth;
  }
  if (rect->bottom - rect->top < kMinHeight) {
    if (side == WMSZ_TOP || side == WMSZ_TOPLEFT || side == WMSZ_TOPRIGHT) rect->top = rect->bottom - kMinHeight;
    else rect->bottom = rect->top + kMinHeight;
  }
}

void CDlgFormulaEdit::OnGetMinMaxInfo(MINMAXINFO* info) {
  // The floor holds for every way the size is set, not only the user's dragging.
  info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, kMinWidth);
  info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, kMinHeight);
}

HBRUSH CDlgFormulaEdit::OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor) {
  HBRUSH brush = CZetBaseDialog::OnCtlColor(dc, wnd, ctlColor);
  // Set after the base call so that a text colour chosen there does not replace the red of the
  // result line.
  if (wnd && wnd->GetDlgCtrlID() == IDC_EDIT_RESULT) dc->SetTextColor(RGB(255, 0, 0));
  return brush;
}

BOOL CDlgFormulaEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) {
    // Enter reaches the focused control as typed: it never presses a button.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
      ::TranslateMessage(msg);
      ::DispatchMessage(msg);
      // TRUE ends the handling here; otherwise the dialog's own key processing would see Enter and
      // press the default button.
      return TRUE;
    }
    // Accelerator commands are sent to the source view's window whichever control has the focus,
    // so they are translated only while that window exists.
    if (m_hAccelTable && m_pSourceView && m_pSourceView->GetSafeHwnd() &&
        ::TranslateAcceleratorA(m_pSourceView->GetSafeHwnd(), m_hAccelTable, msg))
      return TRUE;
  }
  if (msg->message == WM_LBUTTONDOWN && m_pSourceView) {
    // A click anywhere else in the dialog ends the choice: the list would hide the controls
    // under it while the user works there.
    if (m_pSourceView->IsChoiceListVisible()) {
      HWND list = m_pSourceView->GetChoiceList()->GetSafeHwnd();
      // The click may land on a child of the list, so both the list and its descendants are
      // spared; hiding it there would swallow the user's choice.
      if (msg->hwnd != list && !::IsChild(list, msg->hwnd)) m_pSourceView->HideChoiceList();
    }
    m_pSourceView->m_bTyped = FALSE;
  }
  return CZetBaseDialog::PreTranslateMessage(msg);
}
