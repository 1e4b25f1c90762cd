/*
 * Shows formula trees together with the controls for one choice, and hands the result back on OK.
 * OnInitDialog fills the tree by mode: InitBrowse from the request's type bits, InitCondition from
 * a stored condition that it also puts back into the controls. Tree notices and dropped formulas
 * go through ShowChoice, which hides the choice controls and lets ShowFormula or ShowFinanceRoot
 * show what fits. In condition mode m_nShownType records what is shown, and OnOK uses it to decide
 * which fields of m_condition to write; in browse mode OnOK takes the formula from the tree
 * selection.
 */
#include "dialogs/DlgFormulaBrowser.h"

#include <EditEidolon.h>
#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include "app/ModuleState.h"
#include "dialogs/DlgNotesAndEidolon.h"
#include "dialogs/dialogs_res.h"
#include "editor/DlgFormulaEdit.h"
#include "find/DlgFormulaFind.h"
#include "manager/DlgFormulaMan.h"
#include "services/ConditionLists.h"
#include "store/CategoryNames.h"
#include "tree/TreeGroup.h"

using namespace formulary;

namespace {
constexpr UINT kTreeNotice = WM_USER + 104;  // 1128: a tree's notice, and the editor's hand-over
constexpr int kNoticeEdit = 2;
constexpr int kNoticeNode = 7;
constexpr int kNoticeFormula = 0x800000;
constexpr UINT kPanelId = 1094;
constexpr int kFinanceComparisons = 4;
constexpr int kDayPeriod = 5;  // 日线 in the period list

// Reply kinds of a browse request (type bits 0x30), and the host's answers to them.
constexpr int kReplyDrop = 0x10;
constexpr int kReplyReport = 0x20;
constexpr int kReplyAddReport = 0x30;
constexpr WPARAM kHostFormula = 4099;
constexpr WPARAM kHostDropped = 4100;
constexpr WPARAM kHostReport = 29863;
constexpr WPARAM kHostAddReport = 29864;
constexpr LPARAM kCancelled = -12;

// ShowChoice hides these first; each kind of choice then shows the ones it needs.
constexpr UINT kConditionControls[] = {IDC_BROWSER_PERIOD, IDC_BROWSER_PERIOD_LABEL, IDC_BROWSER_LINE_LABEL,
                                       IDC_BROWSER_LINE,   IDC_BROWSER_MEET,         IDC_BROWSER_COMPARE,
                                       IDC_BROWSER_VALUE1, IDC_BROWSER_VALUE2,       IDC_BROWSER_AND,
                                       IDC_BROWSER_BETWEEN};

CString SelectedText(CComboBox& combo) {
  CString text;
  const int at = combo.GetCurSel();
  if (at >= 0) combo.GetLBText(at, text);
  return text;
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgFormulaBrowser, CZetBaseDialog)
  ON_MESSAGE(kTreeNotice, &CDlgFormulaBrowser::OnTreeNotice)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgFormulaBrowser::OnDragDataMsg)
  ON_BN_CLICKED(IDC_BROWSER_FIND, &CDlgFormulaBrowser::OnFind)
  ON_BN_CLICKED(IDC_BROWSER_NOTES, &CDlgFormulaBrowser::OnNotes)
  ON_CBN_SELCHANGE(IDC_BROWSER_COMPARE, &CDlgFormulaBrowser::OnListChanged)
  ON_CBN_SELCHANGE(IDC_BROWSER_LINE, &CDlgFormulaBrowser::OnListChanged)
END_MESSAGE_MAP()

CDlgFormulaBrowser::CDlgFormulaBrowser(CWnd* parent, KqOpenExpressUseData* request)
    : CZetBaseDialog(IDD_FORMULA_BROWSER, parent), m_pRequest(request), m_hHost(g_hHostWnd) {}

// If the window existed, PostNcDestroy has already freed and cleared m_pFinanceNode, and the
// delete here does nothing.
CDlgFormulaBrowser::~CDlgFormulaBrowser() {
  delete m_pPanel;
  delete m_pFinanceNode;
}

void CDlgFormulaBrowser::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  Zet_DDX_Control(pDX, IDC_BROWSER_TAB, m_wndTab);
  DDX_Control(pDX, IDC_BROWSER_PERIOD, m_wndPeriod);
  DDX_Control(pDX, IDC_BROWSER_LINE, m_wndLine);
  DDX_Control(pDX, IDC_BROWSER_COMPARE, m_wndCompare);
  DDX_Control(pDX, IDC_BROWSER_VALUE1, m_wndValue1);
  DDX_Control(pDX, IDC_BROWSER_VALUE2, m_wndValue2);
}

BOOL CDlgFormulaBrowser::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndPeriod.ResetContent();
  CStringArray periods;
  AddPeriodNameToWnd(periods);
  // SelectDay and InitCondition select by position, so the order of these names matters: position
  // 5 has to be 日线.
  for (INT_PTR i = 0; i < periods.GetSize(); ++i) m_wndPeriod.AddString(periods[i]);
  if (CWnd* place = GetDlgItem(IDC_BROWSER_PARAMS)) {
    CRect rect;
    place->GetWindowRect(&rect);
    ScreenToClient(&rect);
    m_pPanel = new CEditEidolon;
    m_pPanel->Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, rect, this, kPanelId);
    m_pPanel->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    m_pPanel->SetFont(GetFont(), FALSE);
  }
  // Nothing is chosen yet: the condition controls wait for a formula.
  ShowChoice(0, 0);
  CTreeCtrlFormula* tree = m_wndTab.EnsureTree();
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (!tree || !manager) return TRUE;
  tree->ModifyStyleEx(0, WS_EX_CLIENTEDGE);
  manager->SetupFormulaTreeImages(tree);
  if (m_nMode == kModeCondition) InitCondition(tree);
  else if (m_pRequest) InitBrowse(tree);
  return TRUE;
}

// The order counts: the tree is filled before the finance root is put at its top, and ShowChoice
// fills the line and comparison lists before the stored line, comparison and values are set in
// them. The root's node belongs to this dialog and is given to the tree as item data, which is how
// ShowChoice recognises it.
void CDlgFormulaBrowser::InitCondition(CTreeCtrlFormula* tree) {
  GetFormulaManDlg()->RefreshAllFormulaTrees(tree, CTreeCtrlFormula::kCopyFromPage);
  HTREEITEM root = tree->InsertItem(g_strCurrentSelection, 3, 3, TVI_ROOT, TVI_FIRST);
  if (!m_pFinanceNode) m_pFinanceNode = new CTreeGroup;
  *m_pFinanceNode = CTreeGroup{CTreeGroup::kIdentifier, root, kFinanceType};
  tree->SetItemData(root, reinterpret_cast<DWORD_PTR>(m_pFinanceNode));
  SetWindowText("选择条件");
  CString line;
  switch (m_condition.m_nType) {
    case 1: case 2: case 4: case 8: {
      CValue* value = nullptr;
      CMapVariabile* store = CExpression::m_pExternExpression;
      CExpression* exp = store && store->Lookup(m_condition.m_strExp, static_cast<BYTE>(m_condition.m_nType), value) &&
                                 value
                             ? value->GetExp()
                             : nullptr;
      if (!exp) return;  // gone from the store: nothing chosen, OK asks for a formula
      tree->SelectExpression(exp);
      ShowChoice(kNoticeFormula, reinterpret_cast<LPARAM>(exp));
      line = m_condition.m_strLine;
      break;
    }
    case kFinanceType:
      tree->SelectItem(root);
      ShowChoice(kNoticeNode, reinterpret_cast<LPARAM>(m_pFinanceNode));
      line = GetFinanceItemName(m_condition.m_strLine);
      break;
    default:
      return;
  }
  // A stored line that is not in the list leaves the selection as ShowChoice made it.
  const int at = line.IsEmpty() ? CB_ERR : m_wndLine.FindStringExact(-1, line);
  if (at != CB_ERR) m_wndLine.SetCurSel(at);
  m_wndCompare.SetCurSel(m_condition.m_cCompare);
  // UpdateValueLists empties both value boxes, so the stored values are written after it.
  UpdateValueLists();
  m_wndValue1.SetWindowText(jwSubZero(m_condition.m_strValue1));
  m_wndValue2.SetWindowText(jwSubZero(m_condition.m_strValue2));
  // A period left at -1 keeps the list's present selection.
  int period = -1;
  GetPeriodStr(m_condition.m_nPeriod, &period);
  if (period >= 0) m_wndPeriod.SetCurSel(period);
}

// The request's type holds groups of bits: 0x0F the categories, 0x30 the reply kind, 0x700 an
// answer by message, 0x800 an answer in m_pData. For 0x113 the reply is a drop, so the tabs are
// removed, the tree takes the whole tab area, and the pages for 1 and 2 are copied in with flags
// 0x90008. Without category bits the manager fills the tree and no formula is preselected.
void CDlgFormulaBrowser::InitBrowse(CTreeCtrlFormula* tree) {
  if (m_pRequest->m_pText && !m_pRequest->m_pText->IsEmpty()) SetWindowText(*m_pRequest->m_pText);
  const int type = m_pRequest->m_nType;
  int flags = CTreeCtrlFormula::kCopyFromPage;
  if ((type & 0x700) && (type & 0x30) == kReplyDrop) {
    flags = 0x90008;
    m_wndTab.DeleteAllItems();
    CRect client;
    m_wndTab.GetClientRect(&client);
    tree->MoveWindow(&client);
  }
  if (m_pRequest->m_nDialogValue > 0xFFFFFF) flags |= CTreeCtrlFormula::kCopyNoGroups;
  const int categories = type & 0x0F;
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (!categories) {
    manager->RefreshAllFormulaTrees(tree, CTreeCtrlFormula::kCopyFromPage);
    return;
  }
  for (int bit : {1, 2, 4, 8})
    if (categories & bit) tree->CopyFrom(manager->FindPageByType(bit), flags, static_cast<int>(m_pRequest->m_nDialogValue));
  tree->SelectExpression(static_cast<CExpression*>(m_pRequest->m_pData));
}

// ---- what the trees choose -------------------------------------------------------------------

LRESULT CDlgFormulaBrowser::OnTreeNotice(WPARAM wParam, LPARAM lParam) {
  ShowChoice(static_cast<int>(wParam), lParam);
  return 0;
}

// Null text keeps the present caption, and an id the dialog does not have is ignored.
void CDlgFormulaBrowser::ShowItem(UINT id, BOOL show, const char* text) {
  CWnd* item = GetDlgItem(id);
  if (!item) return;
  if (text) item->SetWindowText(text);
  item->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDlgFormulaBrowser::SelectDay() {
  ShowItem(IDC_BROWSER_PERIOD, TRUE);
  ShowItem(IDC_BROWSER_PERIOD_LABEL, TRUE);
  m_wndPeriod.SetCurSel(kDayPeriod);
}

// Each call starts from nothing: m_nShownType goes back to kNoType and the choice controls are
// hidden. A notice that shows nothing, such as the 0 from OnInitDialog, leaves condition mode
// without a choice, and OnOK then asks for a formula.
void CDlgFormulaBrowser::ShowChoice(int notice, LPARAM data) {
  m_nShownType = kNoType;
  for (UINT id : kConditionControls) ShowItem(id, FALSE);
  ShowItem(IDC_BROWSER_NOTES, FALSE);
  ShowItem(IDC_BROWSER_MODIFY, FALSE);
  if (m_pPanel && m_pPanel->GetSafeHwnd()) m_pPanel->ShowWindow(SW_HIDE);
  switch (notice) {
    case kNoticeEdit: {
      auto* exp = reinterpret_cast<CExpression*>(data);
      CDlgFormulaMan* manager = GetFormulaManDlg();
      CDlgFormulaEdit* editor = manager && exp ? manager->GetFormulaEditDlg(exp) : nullptr;
      // The editor has to answer nonzero before the formula buttons are disabled and its controls
      // are shown.
      if (editor && editor->SendMessage(kTreeNotice, kNoticeEdit, data)) {
        CDlgFormulaMan::EnableFormulaButtons(FALSE, nullptr);
        editor->HideOrShowAll(SW_SHOW);
      }
      break;
    }
    case kNoticeFormula:
      if (data) ShowFormula(reinterpret_cast<CExpression*>(data));
      break;
    case kNoticeNode: {
      auto* node = reinterpret_cast<CTreeGroup*>(data);
      // A null node is accepted when IsFinanceRootSelected finds the root and ties m_pFinanceNode
      // to it. That has to happen before ShowFinanceRoot, which needs the pointer set.
      if (m_nMode == kModeCondition && ((node && node == m_pFinanceNode) || (!node && IsFinanceRootSelected())))
        ShowFinanceRoot();
      break;
    }
    default:
      break;
  }
}

// In condition mode the formula's type and name go into the dialog's state and its type picks the
// controls. In browse mode m_nShownType stays kNoType and just the notes button, an open notes
// window and the panel follow the formula.
void CDlgFormulaBrowser::ShowFormula(CExpression* exp) {
  if (m_nMode == kModeCondition) {
    m_nShownType = exp->GetExpressType();
    m_condition.m_strExp = exp->GetName();
    FillComparisonList(&m_wndCompare, -1);
    switch (m_nShownType) {
      case 1: {
        SelectDay();
        ShowItem(IDC_BROWSER_LINE_LABEL, TRUE, "指标线");
        m_wndLine.ResetContent();
        for (UINT id : {IDC_BROWSER_LINE, IDC_BROWSER_MEET, IDC_BROWSER_COMPARE, IDC_BROWSER_VALUE1}) ShowItem(id, TRUE);
        CArray<char*, char*> lines;
        exp->GetDraw(lines);
        // A formula with no lines, or with a single unnamed one, gets the entry g_strFirstLine;
        // OnOK stores that entry as an empty line name.
        if (lines.GetSize() == 0 || (lines.GetSize() == 1 && !*lines[0])) {
          m_wndLine.AddString(g_strFirstLine);
        } else {
          for (INT_PTR i = 0; i < lines.GetSize(); ++i) m_wndLine.AddString(lines[i]);
        }
        // The strings GetDraw put into the array are freed here, after the list has been filled
        // from them.
        for (INT_PTR i = 0; i < lines.GetSize(); ++i) delete[] lines[i];
        // The last line is the default. It is selected before UpdateValueLists, which leaves the
        // selected line out of the operands.
        m_wndLine.SetCurSel(m_wndLine.GetCount() - 1);
        UpdateValueLists();
        break;
      }
      case 2: case 4: case 8:
        // These types have no comparison to choose, so the type fixes the code: 2 gives 8, 4 gives
        // 9 and 8 gives 10. OnOK leaves the code as set here.
        m_condition.m_cCompare = static_cast<BYTE>(m_nShownType == 2 ? 8 : m_nShownType == 4 ? 9 : 10);
        SelectDay();
        if (m_nShownType == 4) SetDlgItemText(IDC_BROWSER_LINE_LABEL, "发出");
        break;
      default:
        break;
    }
  }
  ShowItem(IDC_BROWSER_NOTES, TRUE);
  CDlgFormulaMan* manager = GetFormulaManDlg();
  // The notes window follows the choice if it is already open and visible; choosing a formula does
  // not open it.
  if (manager && manager->m_pNotes && manager->m_pNotes->GetSafeHwnd() && manager->m_pNotes->IsWindowVisible())
    manager->ShowFormulaNotes(exp);
  if (!m_pPanel || !m_pPanel->GetSafeHwnd()) return;
  m_pPanel->ShowWindow(SW_SHOW);
  // The formula's own text comes first; default lines are fetched when it is empty and used when
  // the call returns more than 1. They are passed by address and so live in a member, not in a
  // local array.
  if (exp->GetEidolon().IsEmpty() && exp->GetDefEidolon(m_ayDefaultLines) > 1)
    m_pPanel->SetText(&m_ayDefaultLines, exp->GetParamVar(), 0);
  else
    m_pPanel->SetText(exp->GetEidolon(), exp->GetParamVar(), 0);
  m_pPanel->Invalidate();
}

// The finance root has no formula behind it: the name comes from the tree item, the lines are
// finance items, and the period list stays hidden. Both value lists are emptied because they may
// still hold the lines of a formula shown before.
void CDlgFormulaBrowser::ShowFinanceRoot() {
  m_nShownType = kFinanceType;
  CTreeCtrlFormula* tree = GetCurrentTree();
  m_condition.m_strExp = tree && m_pFinanceNode->m_hItem ? tree->GetItemText(m_pFinanceNode->m_hItem) : g_strCurrentSelection;
  ShowItem(IDC_BROWSER_LINE_LABEL, TRUE, "财务指标");
  for (UINT id : {IDC_BROWSER_LINE, IDC_BROWSER_MEET, IDC_BROWSER_COMPARE, IDC_BROWSER_VALUE1}) ShowItem(id, TRUE);
  m_wndLine.ResetContent();
  m_wndValue1.ResetContent();
  m_wndValue2.ResetContent();
  AddFinanceItems(&m_wndLine, "股本数据");
  AddFinanceItems(&m_wndLine, "财务数据");
  FillComparisonList(&m_wndCompare, kFinanceComparisons);
}

// A tab's refill makes the finance root again without its node: the node goes back onto it.
BOOL CDlgFormulaBrowser::IsFinanceRootSelected() {
  CTreeCtrlFormula* tree = GetCurrentTree();
  HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
  // The root is known by its place and text: a top-level item named g_strCurrentSelection.
  if (!item || tree->GetParentItem(item) || tree->GetItemText(item) != g_strCurrentSelection) return FALSE;
  // An existing node object is overwritten, not replaced, so the pointer that ShowChoice and
  // SelectedFormula compare with stays the same.
  if (!m_pFinanceNode) m_pFinanceNode = new CTreeGroup;
  *m_pFinanceNode = CTreeGroup{CTreeGroup::kIdentifier, item, kFinanceType};
  tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(m_pFinanceNode));
  return TRUE;
}

void CDlgFormulaBrowser::OnListChanged() { UpdateValueLists(); }

// Runs after each change of line or comparison and needs both selections made. Emptying the value
// boxes also drops what the user typed there.
void CDlgFormulaBrowser::UpdateValueLists() {
  const int compare = m_wndCompare.GetCurSel();
  switch (compare) {
    case 3:
      ShowItem(IDC_BROWSER_AND, TRUE, "与");
      ShowItem(IDC_BROWSER_VALUE2, TRUE);
      ShowItem(IDC_BROWSER_BETWEEN, TRUE);
      break;
    // In these two comparisons the first value is a number of periods, as the label after it says,
    // so the lines are offered for the second value alone.
    case 6: case 7:
      ShowItem(IDC_BROWSER_AND, TRUE, compare == 6 ? "周期后上穿" : "周期后下破");
      ShowItem(IDC_BROWSER_VALUE2, TRUE);
      ShowItem(IDC_BROWSER_BETWEEN, FALSE);
      break;
    default:
      // Codes 0, 1, 2, 4 and 5 take one value and hide the second. With no selection, or a code
      // above 7, the controls stay as they are.
      if (compare >= 0 && compare <= 7)
        for (UINT id : {IDC_BROWSER_AND, IDC_BROWSER_VALUE2, IDC_BROWSER_BETWEEN}) ShowItem(id, FALSE);
      break;
  }
  m_wndValue1.ResetContent();
  m_wndValue2.ResetContent();
  // Without a second line there is nothing to compare the chosen one with, and finance items are
  // not offered as operands.
  if (m_nShownType == kNoType || m_nShownType == 17 || m_nShownType == kFinanceType || m_wndLine.GetCount() <= 1)
    return;
  const int chosen = m_wndLine.GetCurSel();
  for (int i = 0; i < m_wndLine.GetCount(); ++i) {
    if (i == chosen) continue;
    CString line;
    m_wndLine.GetLBText(i, line);
    m_wndValue2.AddString(line);
    if (compare != 6 && compare != 7) m_wndValue1.AddString(line);
  }
}

LRESULT CDlgFormulaBrowser::OnDragDataMsg(WPARAM wParam, LPARAM lParam) { return OnDragData(wParam, lParam); }

// A message other than 4098, or one without a formula, is answered with 0. If the current tree
// does not hold the formula, the choice stays as it was and the answer is still 1.
LRESULT CDlgFormulaBrowser::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam != 4098 || !lParam) return 0;
  auto* exp = reinterpret_cast<CExpression*>(lParam);
  if (CTreeCtrlFormula* tree = GetCurrentTree())
    if (CTreeGroup* node = tree->FindNodeByExpression(exp, 0)) {
      tree->SelectItem(node->m_hItem);
      ShowChoice(kNoticeFormula, lParam);
    }
  return 1;
}

// ---- buttons --------------------------------------------------------------------------------

void CDlgFormulaBrowser::OnFind() {
  // Condition mode searches with every category bit set; a browse request narrows the search to
  // its own categories.
  int categories = 0xFFFF;
  if (m_nMode == kModeBrowse && m_pRequest) categories = m_pRequest->m_nType & 0x0F;
  NewFormulaFindDlg(categories, this);
}

// Gives null for no selection, for a group and for the finance root, so callers can test for a
// formula with one check.
CExpression* CDlgFormulaBrowser::SelectedFormula() {
  CTreeCtrlFormula* tree = GetCurrentTree();
  CTreeGroup* node = tree ? tree->GetNode(tree->GetSelectedItem()) : nullptr;
  return node && node != m_pFinanceNode && node->m_cType == CTreeGroup::kFormula ? node->GetExp() : nullptr;
}

void CDlgFormulaBrowser::AskForFormula() { MessageBox(" 请选择一个公式! ", " 提示 ", MB_OK | MB_ICONINFORMATION); }

void CDlgFormulaBrowser::OnNotes() {
  CExpression* exp = SelectedFormula();
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (!exp || !manager) {
    AskForFormula();
    return;
  }
  manager->ShowFormulaNotes(exp);
}

void CDlgFormulaBrowser::OnOK() {
  // Condition mode without a choice skips this block, finds exp null below and ends in
  // AskForFormula with the dialog still open.
  if (m_nMode == kModeCondition && m_nShownType != kNoType) {
    // The condition keeps the period's number, not its list position, so the selected name is
    // converted. Without a selection the former period stays.
    if (m_wndPeriod.GetCurSel() >= 0) m_condition.m_nPeriod = static_cast<short>(GetPeriodNumByName(SelectedText(m_wndPeriod)));
    CString line = SelectedText(m_wndLine);
    const int at = m_wndLine.GetCurSel();
    // An entry with nonzero item data is stored as that number in decimal, so data 12 becomes
    // "12"; for a finance item InitCondition turns the stored text back into a name with
    // GetFinanceItemName.
    if (at >= 0 && m_wndLine.GetItemData(at) != 0) line.Format("%lu", static_cast<unsigned long>(m_wndLine.GetItemData(at)));
    if (line == g_strFirstLine) line.Empty();
    m_condition.m_strLine = line;
    m_condition.m_nType = m_nShownType;
    // These types have neither line nor values; clearing them keeps leftovers of an earlier
    // condition out of the result.
    if (m_nShownType == 2 || m_nShownType == 4 || m_nShownType == 8) {
      m_condition.m_strLine.Empty();
      m_condition.m_strValue1.Empty();
      m_condition.m_strValue2.Empty();
    } else {
      // No selection is -1, which would become 255 in a BYTE; 0 is stored instead.
      m_condition.m_cCompare = static_cast<BYTE>(m_wndCompare.GetCurSel() < 0 ? 0 : m_wndCompare.GetCurSel());
      m_wndValue1.GetWindowText(m_condition.m_strValue1);
      m_wndValue2.GetWindowText(m_condition.m_strValue2);
    }
    CZetBaseDialog::OnOK();
    return;
  }
  CExpression* exp = m_nMode == kModeBrowse && m_pRequest ? SelectedFormula() : nullptr;
  if (!exp) {
    AskForFormula();
    return;
  }
  const int type = m_pRequest->m_nType;
  // The formula goes into the request for category bits up to 8: type 0x804 stores it, while 0x80C
  // (4 and 8, together 12) does not.
  if ((type & 0x800) && (type & 0x0F) <= 8) m_pRequest->m_pData = exp;
  if (type & 0x700) {
    const LPARAM formula = reinterpret_cast<LPARAM>(exp);
    // The host window was noted in the constructor and may be gone by now. The dialog then closes
    // without sending; otherwise SendMessage returns after the host has handled the formula.
    HWND host = m_hHost && ::IsWindow(m_hHost) ? m_hHost : nullptr;
    switch (type & 0x30) {
      case kReplyDrop: if (host) ::SendMessage(host, JW_USER_DRAGDATA, kHostDropped, formula); break;
      case kReplyReport: if (host) ::SendMessage(host, JW_USER_COMPILEDATA, kHostReport, formula); break;
      case kReplyAddReport: if (host) ::SendMessage(host, JW_USER_COMPILEDATA, kHostAddReport, formula); break;
      default: if (host) ::SendMessage(host, JW_USER_DRAGDATA, kHostFormula, formula); break;
    }
  }
  CZetBaseDialog::OnOK();
}

void CDlgFormulaBrowser::OnCancel() {
  // A report request is answered on cancel too, with the same message and wParam as on OK but
  // kCancelled in place of the formula pointer. Other reply kinds get no message.
  if (m_nMode == kModeBrowse && m_pRequest && (m_pRequest->m_nType & 0x700) && m_hHost && ::IsWindow(m_hHost)) {
    const int reply = m_pRequest->m_nType & 0x30;
    if (reply == kReplyReport) ::SendMessage(m_hHost, JW_USER_COMPILEDATA, kHostReport, kCancelled);
    else if (reply == kReplyAddReport) ::SendMessage(m_hHost, JW_USER_COMPILEDATA, kHostAddReport, kCancelled);
  }
  CZetBaseDialog::OnCancel();
}

// The finance node is the tree item's data, so it is kept until the window is gone. Clearing the
// pointer keeps the destructor from freeing it twice.
void CDlgFormulaBrowser::PostNcDestroy() {
  delete m_pFinanceNode;
  m_pFinanceNode = nullptr;
  CZetBaseDialog::PostNcDestroy();
}
