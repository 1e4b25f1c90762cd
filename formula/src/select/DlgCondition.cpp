/*
 * Lets the user pick a selection condition in a formula tree, refine it in the controls and have
 * the host run it over the stocks. Tree notices reach OnTreeNotify, which sets m_single and shows
 * the controls that fit; Run gathers these into m_request and gives the host pointers to the
 * dialog's own members, so the dialog has to outlive the run. Progress and the end come back
 * through OnCompileData, and Completed writes the result blocks and closes the dialog when
 * something was written. The caption of the IDOK button is the running flag. m_saved owns the
 * union conditions, while the tree items under the union root merely point at them.
 */
#include "select/DlgCondition.h"
#include "select/DlgUnionConSelStock.h"

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/ModuleState.h"
#include "dialogs/DlgNotesAndEidolon.h"
#include "editor/DlgFormulaEdit.h"
#include "find/DlgFormulaFind.h"
#include "manager/DlgFormulaMan.h"
#include "select/DlgSetStockAndTime.h"
#include "select/UnionFile.h"
#include "select/UnionTree.h"
#include "select/select_res.h"
#include "services/ConditionLists.h"
#include "store/CategoryNames.h"

using namespace formulary;
using namespace formulary::select;

namespace {
constexpr UINT kEditSelected = 32781;

// Host codes.
constexpr WPARAM kHostStart = 29857;
constexpr WPARAM kHostUpdate = 29860;
constexpr WPARAM kHostStop = 9;
constexpr WPARAM kHostBlockManager = 1;
constexpr WPARAM kHostDialogGone = 20;
constexpr int kOpenBlockPage = 4101;
constexpr WPARAM kFormulaDropped = 4098;

// Flag bits of the request.

constexpr const char* kRunCaption = "执行选股&Z";
constexpr const char* kStopCaption = "中止选股&Z";
constexpr const char* kSeparator = "---------------";
// An index into the list AddPeriodNameToWnd fills, so it depends on the order of that list.
constexpr int kDayPeriodEntry = 5;
constexpr int kUnionImage = 27, kFieldImage = 3, kSavedUnionImage = 9;

// The record of a communication notice, as far as it is read: event word, the packet's
// total and received lengths, the received bytes.
struct CommNotice {
  // A notice's lParam is cast to this, so the order and sizes of the fields have to match the
  // sender's record.
  DWORD size, handle, event, serverType, subKind, extra, total, done;
  const BYTE* data;
};
constexpr DWORD kEventReceive = 32;

// Controls a running selection disables.
constexpr UINT kRunLocked[] = {IDC_SEL_TREE, IDC_SEL_EDIT_FORMULA, IDC_SEL_PARAMS, IDC_SEL_NOTES,
                               IDC_SEL_NEW_UNION, IDC_SEL_EDIT_UNION, IDC_SEL_SETTINGS, IDC_SEL_TO_BLOCK,
                               IDCANCEL, IDC_SEL_FIND, IDC_SEL_UPDATE};
}  // namespace

BEGIN_MESSAGE_MAP(CDlgCondition, CZetBaseDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(IDC_SEL_SETTINGS, &CDlgCondition::OnSettings)
  ON_BN_CLICKED(IDC_SEL_TO_BLOCK, &CDlgCondition::OnToBlock)
  ON_BN_CLICKED(IDC_SEL_UPDATE, &CDlgCondition::OnUpdateQuotes)
  ON_BN_CLICKED(IDC_SEL_FIND, &CDlgCondition::OnFindFormula)
  ON_BN_CLICKED(IDC_SEL_EDIT_FORMULA, &CDlgCondition::OnEditFormula)
  ON_BN_CLICKED(IDC_SEL_PARAMS, &CDlgCondition::OnParams)
  ON_BN_CLICKED(IDC_SEL_NOTES, &CDlgCondition::OnNotes)
  ON_CBN_SELCHANGE(IDC_SEL_COMPARE, &CDlgCondition::OnCompareChange)
  ON_BN_CLICKED(IDC_SEL_NEW_UNION, &CDlgCondition::OnNewUnion)
  ON_BN_CLICKED(IDC_SEL_EDIT_UNION, &CDlgCondition::OnEditUnion)
  ON_CBN_SELCHANGE(IDC_SEL_LINE, &CDlgCondition::OnCompareChange)
  ON_MESSAGE(kTreeNotify, &CDlgCondition::OnTreeNotify)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgCondition::OnCompileData)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CDlgCondition::OnDragData)
  ON_REGISTERED_MESSAGE(g_nNotifyMessage, &CDlgCondition::OnCommNotify)
END_MESSAGE_MAP()

CDlgCondition::CDlgCondition(CWnd* parent, KqOpenExpressUseData* request, int mode, CDlgCondition** self,
                             UINT templateId)
    : CZetBaseDialog(templateId, parent), m_nMode(mode), m_pSelf(self) {
  // The name is looked up in OnInitDialog, once there is a tree to select in.
  if (request && request->m_pName) m_strPreselect = request->m_pName;
  // Run refuses to start while the type is still kNothing.
  m_single.m_nType = kNothing;
  // These two nodes become the item data of the two root items, and OnTreeNotify tells the roots
  // apart by the nodes' addresses.
  m_unionNode.m_cType = kKindUnion;
  m_fieldNode.m_cType = kKindField;
}

// Delete may have run already, so both frees have to accept a list they have emptied before.
CDlgCondition::~CDlgCondition() {
  FreeUnionItems();
  FreeRange(m_range);
}

void CDlgCondition::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SEL_PERIOD, m_wndPeriod);
  DDX_Control(pDX, IDC_SEL_LINE, m_wndLine);
  DDX_Control(pDX, IDC_SEL_COMPARE, m_wndCompare);
  DDX_Control(pDX, IDC_SEL_VALUE1, m_wndValue1);
  DDX_Control(pDX, IDC_SEL_VALUE2, m_wndValue2);
  DDX_Control(pDX, IDC_SEL_PROGRESS, m_wndProgress);
}

// The state is the button's caption, compared whole with its "&Z". Run sets the stop caption once
// the host has accepted; Stop and Completed set the run caption back. Any other change of that
// text changes the state too.
BOOL CDlgCondition::IsRunning() const {
  CString caption;
  GetDlgItemText(IDOK, caption);
  return caption == kStopCaption;
}

BOOL CDlgCondition::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  CStringArray periods;
  AddPeriodNameToWnd(periods);
  for (INT_PTR i = 0; i < periods.GetSize(); ++i) m_wndPeriod.AddString(periods[i]);
  m_wndPeriod.SetCurSel(kDayPeriodEntry);
  ReadSelectProfile(m_request, m_range, m_strFolder);
  m_wndProgress.SetRange(0, 100);
  PlaceFormulaTabs(this, m_wndTab, IDC_SEL_TREE);
  SetUpTree();
  SetDlgItemText(IDC_SEL_STATUS, "选股在盘后下载的日线中进行，请确保数据完整!");
  // This has to follow SetUpTree, which fills the tree and ends by selecting its first leaf; done
  // earlier, the preselection would be lost.
  if (!m_strPreselect.IsEmpty() && GetTree()) {
    CString name = m_strPreselect;
    name.MakeUpper();
    CMapVariabile* store = CExpression::m_pExternExpression;
    for (INT_PTR i = 0; store && i < store->GetValueCount(); ++i) {
      CValue* value = store->GetValueAt(i);
      CExpression* exp = value ? value->GetExp() : nullptr;
      // Formulas without style bit 0x800000 are passed over even when the name matches.
      if (!exp || !(value->GetStyle() & 0x800000)) continue;
      if (exp->GetName().CompareNoCase(name) != 0) continue;
      GetTree()->SelectExpression(exp);
      break;
    }
  }
  return TRUE;
}

void CDlgCondition::SetUpTree() {
  CTreeCtrlFormula* tree = GetTree();
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (!tree) return;
  tree->m_pOwner = GetParent();
  if (manager) manager->SetupFormulaTreeImages(tree);
  tree->ClearTree();
  const int categories[] = {kCategoryIndicator, kCategoryCondition, kCategoryTrading, kCategoryColorKLine};
  // Sorting needs an indicator's line values, so that mode lists the first category alone. The
  // first page copied clears the tree and the others are added to it.
  const int count = m_nMode == kModeSort ? 1 : 4;
  for (int i = 0; i < count; ++i)
    if (CTreeCtrlFormula* page = manager ? manager->FindPageByType(categories[i]) : nullptr)
      tree->CopyFrom(page, i == 0 ? CTreeCtrlFormula::kCopyClearFirst : CTreeCtrlFormula::kCopyFromPage, 0);
  GetDlgItem(IDC_SEL_TO_BLOCK)->ShowWindow(m_nMode == kModeSort ? SW_HIDE : SW_SHOW);
  if (m_nMode != kModeSort) {
    tree->InsertItem(g_strUnion, kUnionImage, kUnionImage, TVI_ROOT, TVI_LAST);
    tree->InsertItem(g_strCurrentSelection, kFieldImage, kFieldImage, TVI_ROOT, TVI_LAST);
    // Has to come after the two inserts, because ListRoots finds the root items by their captions.
    ListRoots(true);
  }
  // Everything is hidden before the first leaf is selected below, so a choice notice from that
  // selection has the last word on what shows.
  ShowConditionControls(false, false, false, false);
  for (UINT id : {IDC_SEL_NEW_UNION, IDC_SEL_EDIT_UNION, IDC_SEL_UNION_TEXT}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  // Goes down first children to a leaf, so that a formula is selected at the start and not the
  // group above it.
  HTREEITEM first = tree->GetRootItem();
  while (first && tree->GetChildItem(first)) first = tree->GetChildItem(first);
  if (first) {
    tree->EnsureVisible(first);
    tree->SelectItem(first);
  }
}

// Ties the two special roots to their nodes and lists the saved unions. The handles are looked up
// on each call, because a refill makes new items and the old handles no longer hold. With readFile
// the conditions are loaded into m_saved; without it the list in memory is used.
void CDlgCondition::ListRoots(bool readFile) {
  CTreeCtrlFormula* tree = GetTree();
  if (!tree || m_nMode == kModeSort) return;
  m_hUnionRoot = tree->FindRootItem(g_strUnion);
  m_hFieldRoot = tree->FindRootItem(g_strCurrentSelection);
  if (m_hFieldRoot) tree->SetItemData(m_hFieldRoot, reinterpret_cast<DWORD_PTR>(&m_fieldNode));
  if (!m_hUnionRoot) return;
  tree->SetItemData(m_hUnionRoot, reinterpret_cast<DWORD_PTR>(&m_unionNode));
  if (readFile) {
    FillUnionConditions(tree, m_hUnionRoot, m_saved);
    return;
  }
  // A refill keeps the dialog's own list, edits included: only its items are made again.
  for (INT_PTR i = 0; i < m_saved.GetSize(); ++i)
    if (HTREEITEM item = tree->InsertItem(m_saved[i]->m_strName, kSavedUnionImage, kSavedUnionImage, m_hUnionRoot, TVI_LAST))
      tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(m_saved[i]));
}

void CDlgCondition::ShowConditionControls(bool period, bool line, bool compare, bool values) {
  const auto show = [&](UINT id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
  // The values alone do not bring up the title; callers that want it regardless show it themselves
  // afterwards.
  show(IDC_SEL_TITLE, period || line || compare);
  show(IDC_SEL_PERIOD, period);
  show(IDC_SEL_PERIOD_LABEL, period);
  show(IDC_SEL_MEET, line);
  show(IDC_SEL_LINE, line);
  show(IDC_SEL_LINE_LABEL, line);
  show(IDC_SEL_COMPARE, compare);
  show(IDC_SEL_VALUE1, values);
  // Hiding the values takes the second value and its labels along. Showing them leaves these
  // alone, since OnCompareChange decides by the comparison whether they are needed.
  if (!values) {
    show(IDC_SEL_VALUE2, false);
    show(IDC_SEL_BETWEEN_LABEL, false);
    show(IDC_SEL_BETWEEN_END, false);
  }
}

CExpression* CDlgCondition::ChosenFormula() { return m_pChosen; }

void CDlgCondition::FillLines(CExpression* exp) { FillLineList(&m_wndLine, exp); }

void CDlgCondition::FillFieldLines() {
  m_wndLine.ResetContent();
  m_wndValue1.ResetContent();
  m_wndValue2.ResetContent();
  AddFinanceItems(&m_wndLine, "股本数据");
  AddFinanceItems(&m_wndLine, "财务数据");
  const int separator = m_wndLine.AddString(kSeparator);
  // The -1 marks the separator as no field, and Run does not turn it into a field id.
  if (separator >= 0) m_wndLine.SetItemData(separator, static_cast<DWORD_PTR>(-1));
  AddFinanceItems(&m_wndLine, "股票行情字段");
  if (m_wndLine.GetCurSel() < 0 && m_wndLine.GetCount() > 0) m_wndLine.SetCurSel(0);
}

// Makes a formula the current condition. The type is stored before the controls are set, because
// OnCompareChange reads it to decide whether the value lists offer lines. m_pChosen is what
// OnParams and OnNotes work on afterwards.
void CDlgCondition::ChooseFormula(CExpression* exp) {
  if (!exp) return;
  m_pChosen = exp;
  m_single.m_nType = exp->GetExpressType();
  m_single.m_strExp = exp->GetName();
  FillComparisonList(&m_wndCompare, -1);
  for (UINT id : {IDC_SEL_NEW_UNION, IDC_SEL_EDIT_UNION, IDC_SEL_UNION_TEXT}) GetDlgItem(id)->ShowWindow(SW_HIDE);
  for (UINT id : {IDC_SEL_NOTES, IDC_SEL_EDIT_FORMULA, IDC_SEL_PARAMS}) GetDlgItem(id)->EnableWindow(TRUE);
  m_wndPeriod.SetCurSel(kDayPeriodEntry);
  switch (m_single.m_nType) {
    case 1: {
      SetDlgItemText(IDC_SEL_TITLE, m_nMode == kModeSort ? "按下面条件对指标进行排序:" : "选出技术指标数值满足下列条件的股票:");
      SetDlgItemText(IDC_SEL_LINE_LABEL, "指标线");
      FillLines(exp);
      const bool sort = m_nMode == kModeSort;
      ShowConditionControls(true, true, !sort, !sort);
      // Needed after the lines are filled: it offers them as values and shows or hides the second
      // value.
      if (!sort) OnCompareChange();
      break;
    }
    case 2:
      // Types 2, 4 and 8 have no comparison to choose, so they carry the fixed codes 8, 9 and 10,
      // above the combo's 0 to 7. Run leaves the code as set here for these types.
      m_single.m_cCompare = 8;
      SetDlgItemText(IDC_SEL_TITLE, "选出满足下列条件的股票:");
      ShowConditionControls(true, false, false, false);
      break;
    case 4:
      m_single.m_cCompare = 9;
      SetDlgItemText(IDC_SEL_TITLE, "选出交易系统发出以下信号的股票:");
      SetDlgItemText(IDC_SEL_LINE_LABEL, "发出");
      ShowConditionControls(true, false, false, false);
      break;
    case 8:
      m_single.m_cCompare = 10;
      SetDlgItemText(IDC_SEL_TITLE, "选出五彩Ｋ线发出指示的股票:");
      ShowConditionControls(true, false, false, false);
      break;
    default:
      break;
  }
  GetDlgItem(IDC_SEL_TITLE)->ShowWindow(SW_SHOW);
}

// Handles the two roots, which stand for no formula, so m_pChosen is cleared and the three formula
// buttons are disabled. The union root offers just the button for a new union, and Run refuses it;
// the field root gets lines, comparison and values of its own.
void CDlgCondition::ChooseNode(int kind) {
  m_pChosen = nullptr;
  m_single.m_nType = kind;
  if (kind == kKindUnion) {
    m_single.m_strExp = g_strUnion;
    SetDlgItemText(IDC_SEL_TITLE, "选出满足下列组合条件的股票:");
    ShowConditionControls(false, false, false, false);
    GetDlgItem(IDC_SEL_TITLE)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_SEL_UNION_TEXT)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_SEL_EDIT_UNION)->ShowWindow(SW_HIDE);
    GetDlgItem(IDC_SEL_NEW_UNION)->ShowWindow(SW_SHOW);
  } else {
    m_single.m_strExp = g_strCurrentSelection;
    SetDlgItemText(IDC_SEL_TITLE, "选出财务指标满足条件的股票:");
    SetDlgItemText(IDC_SEL_LINE_LABEL, "财务指标");
    m_wndPeriod.SetCurSel(kDayPeriodEntry);
    for (UINT id : {IDC_SEL_NEW_UNION, IDC_SEL_EDIT_UNION, IDC_SEL_UNION_TEXT}) GetDlgItem(id)->ShowWindow(SW_HIDE);
    FillFieldLines();
    FillComparisonList(&m_wndCompare, 4);
    ShowConditionControls(false, true, true, true);
    GetDlgItem(IDC_SEL_TITLE)->ShowWindow(SW_SHOW);
  }
  for (UINT id : {IDC_SEL_NOTES, IDC_SEL_EDIT_FORMULA, IDC_SEL_PARAMS}) GetDlgItem(id)->EnableWindow(FALSE);
}

// Shows a saved union. The condition itself is not remembered here: Run and OnEditUnion take it
// again from the selected tree item, so the selection has to stay on that item.
void CDlgCondition::ChooseUnion(UnionSelCondition* condition) {
  m_pChosen = nullptr;
  m_single.m_nType = kKindUnion;
  ShowConditionControls(false, false, false, false);
  GetDlgItem(IDC_SEL_NEW_UNION)->ShowWindow(SW_SHOW);
  GetDlgItem(IDC_SEL_EDIT_UNION)->ShowWindow(SW_SHOW);
  SetDlgItemText(IDC_SEL_UNION_TEXT, DescribeUnion(condition));
  GetDlgItem(IDC_SEL_UNION_TEXT)->ShowWindow(SW_SHOW);
  SetDlgItemText(IDC_SEL_TITLE, "选出满足下列组合条件的股票:");
  GetDlgItem(IDC_SEL_TITLE)->ShowWindow(SW_SHOW);
  for (UINT id : {IDC_SEL_NOTES, IDC_SEL_EDIT_FORMULA, IDC_SEL_PARAMS}) GetDlgItem(id)->EnableWindow(FALSE);
}

// Serves both the comparison and the line combo, because the value lists leave out the line that
// is selected.
void CDlgCondition::OnCompareChange() {
  const int compare = m_wndCompare.GetCurSel();
  if (compare < 0 || compare > 7) return;
  const auto show = [&](UINT id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
  // Comparison 3 takes two values with a closing label after them; 6 and 7 take two without it,
  // and the others take one.
  if (compare == 3 || compare == 6 || compare == 7) {
    SetDlgItemText(IDC_SEL_BETWEEN_LABEL, compare == 3 ? "与" : compare == 6 ? "周期后上穿" : "周期后下破");
    show(IDC_SEL_BETWEEN_LABEL, true);
    show(IDC_SEL_VALUE2, true);
    show(IDC_SEL_BETWEEN_END, compare == 3);
  } else {
    show(IDC_SEL_BETWEEN_LABEL, false);
    show(IDC_SEL_VALUE2, false);
    show(IDC_SEL_BETWEEN_END, false);
  }
  // ResetContent also clears the edit field of a combo box, so a value typed before is gone after
  // a change of line or comparison.
  m_wndValue1.ResetContent();
  m_wndValue2.ResetContent();
  const int kind = m_single.m_nType;
  // Unions and fields have no formula lines to compare with, and a formula with a single line has
  // no other one.
  if (kind == kKindUnion || kind == kKindField || kind == kNothing || m_wndLine.GetCount() <= 1) return;
  const int selected = m_wndLine.GetCurSel();
  for (int i = 0; i < m_wndLine.GetCount(); ++i) {
    if (i == selected) continue;
    CString line;
    m_wndLine.GetLBText(i, line);
    m_wndValue2.AddString(line);
    // With lines A, B and C and A selected, comparison 0 puts B and C into both lists, while 6 and
    // 7 put them into the second alone.
    if (compare != 6 && compare != 7) m_wndValue1.AddString(line);
  }
}

LRESULT CDlgCondition::OnTreeNotify(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case kChoseFormula:
      ChooseFormula(reinterpret_cast<CExpression*>(lParam));
      return 0;
    case kChoseUnion:
      ChooseUnion(reinterpret_cast<UnionSelCondition*>(lParam));
      return 0;
    case kChoseNode: {
      const auto* node = reinterpret_cast<const CTreeGroup*>(lParam);
      if (node == &m_unionNode) ChooseNode(kKindUnion);
      else if (node == &m_fieldNode) ChooseNode(kKindField);
      return 0;
    }
    // The refilled roots are new items without data, so the nodes and the saved unions have to be
    // attached again.
    case CExpTabCtrl::kRootsRefilled:
      ListRoots(false);
      return 0;
    case kShowInEditor: {
      if (!g_pFormulaEdit || !::IsWindow(g_pFormulaEdit->GetSafeHwnd())) return 0;
      // The editor has to exist and accept the formula before it is shown; otherwise the sender
      // gets 0.
      if (!g_pFormulaEdit->SendMessage(kTreeNotify, kShowInEditor, lParam)) return 0;
      g_pFormulaEdit->ShowWindow(SW_SHOW);
      CTreeCtrlFormula* tree = GetTree();
      // Chooses the selected formula afresh, which fills its line list and controls again.
      CTreeGroup* node = tree ? tree->GetNode(tree->GetSelectedItem()) : nullptr;
      if (node && node->m_cType == CTreeGroup::kFormula && node->GetExp())
        SendMessage(kTreeNotify, kChoseFormula, reinterpret_cast<LPARAM>(node->GetExp()));
      return 1;
    }
    default:
      return 0;
  }
}

void CDlgCondition::OnOK() {
  if (IsRunning()) Stop();
  else Run();
}

// Builds the request from the selected item and the controls and starts the host. It is reached
// from the button and from code 2 of OnCompileData, which sets the run name first. The selection
// in the tree decides between a saved union and a single condition.
void CDlgCondition::Run() {
  m_results.RemoveAll();
  CTreeCtrlFormula* tree = GetTree();
  HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
  if (m_single.m_nType == kNothing || !item) {
    MessageBox("请设置合理的条件!", "选股", MB_OK);
    return;
  }
  // Clears the three kinds of run and keeps the other flags; one of the three is set below.
  m_request.m_wFlags &= ~(kRunSingle | kRunUnion | kRunSort);
  const HTREEITEM parent = tree->GetParentItem(item);
  // A saved union is a child of the union root that carries a condition; the root itself has a
  // node but is not such a child.
  const bool combined = parent && parent == tree->FindRootItem(g_strUnion) && tree->GetItemData(item);
  if (combined) {
    // The run gets its own m_union, so the request does not point at an object that OnEditUnion
    // may delete.
    m_union.Copy(*reinterpret_cast<UnionSelCondition*>(tree->GetItemData(item)));
    m_request.m_wFlags |= kRunUnion;
  } else {
    if (m_single.m_nType == kKindUnion) {
      MessageBox("请设置合理的条件!", "选股", MB_OK);
      return;
    }
    CString period;
    m_wndPeriod.GetWindowText(period);
    m_single.m_nPeriod = static_cast<short>(GetPeriodNumByName(period));
    const int kind = m_single.m_nType;
    // These types use no line or values, so texts left from an earlier run are emptied.
    if (kind == 2 || kind == 4 || kind == 8) {
      m_single.m_strLine.Empty();
      m_single.m_strValue1.Empty();
      m_single.m_strValue2.Empty();
    } else {
      const int at = m_wndLine.GetCurSel();
      const DWORD_PTR data = at >= 0 ? m_wndLine.GetItemData(at) : 0;
      m_wndLine.GetWindowText(m_single.m_strLine);
      // A line with an id is passed as its number: item data 12 becomes "12", whatever the combo
      // shows. Data 0 or -1 keeps the text. Completed turns the number back with atol.
      if (at >= 0 && data != 0 && data != static_cast<DWORD_PTR>(-1)) m_single.m_strLine.Format("%i", static_cast<int>(data));
      if (m_single.m_strLine == kFirstLine) m_single.m_strLine.Empty();
      // No selection is -1 and becomes comparison 0.
      m_single.m_cCompare = static_cast<BYTE>(std::max(0, m_wndCompare.GetCurSel()));
      m_wndValue1.GetWindowText(m_single.m_strValue1);
      m_wndValue2.GetWindowText(m_single.m_strValue2);
    }
    if (m_nMode == kModeSort) {
      m_single.m_strValue1.Empty();
      m_single.m_strValue2.Empty();
      m_request.m_wFlags |= kRunSort;
    } else {
      m_request.m_wFlags |= kRunSingle;
    }
  }
  m_request.m_pRange = &m_range;
  m_request.m_pRunName = &m_strRunName;
  m_request.m_pSingle = &m_single;
  m_request.m_pUnion = &m_union;
  // The date is stored in the request, so a later run finds it set and does not ask for today
  // again.
  if (m_request.m_nEndDate == 0) m_request.m_nEndDate = TodayDate();
  // The counters and the bar are reset before the host is asked, so that progress sent during that
  // call is not wiped.
  m_nSelected = 0;
  m_request.m_nRun = 0;
  m_wndProgress.SetPos(0);
  m_wndProgress.ShowWindow(SW_SHOW);
  if (!AskHost(kHostStart, reinterpret_cast<LPARAM>(&m_request))) {
    m_wndProgress.ShowWindow(SW_HIDE);
    return;
  }
  // Set only after the host has accepted, since from here on the button stops the run and OnCancel
  // is refused.
  SetDlgItemText(IDOK, kStopCaption);
  EnableForRun(FALSE);
}

void CDlgCondition::Stop() {
  if (MessageBox("是否中止选股？", "选股", MB_YESNO | MB_DEFBUTTON2) != IDYES) return;
  // The caption goes back before the host is told, because Completed reads it to tell an aborted
  // run from a finished one. The controls stay locked until Completed unlocks them.
  SetDlgItemText(IDOK, kRunCaption);
  AskHost(kHostStop, 0);
}

void CDlgCondition::EnableForRun(BOOL enable) {
  for (UINT id : kRunLocked) {
    BOOL on = enable;
    const bool formulaOnly = id == IDC_SEL_EDIT_FORMULA || id == IDC_SEL_PARAMS || id == IDC_SEL_NOTES;
    // A union or a field has no formula behind it, so unlocking must leave these three buttons
    // disabled.
    if (formulaOnly && (m_single.m_nType == kKindUnion || m_single.m_nType == kKindField)) on = FALSE;
    if (CWnd* control = GetDlgItem(id)) control->EnableWindow(on);
  }
  if (enable && IsIconic()) ShowWindow(SW_RESTORE);
}

void CDlgCondition::Progress(const SelectProgress* progress) {
  if (!progress || !m_wndProgress.GetSafeHwnd()) return;
  // An entry means a selected stock; without one the call just moves the display on.
  if (progress->m_pEntry) {
    m_results.Add(progress->m_pEntry->m_pStock);
    ++m_nSelected;
  }
  if (progress->m_nTotal > 0) {
    CString text;
    // The ratio is against the whole number of stocks, not those done: 5 selected with 50 of 200
    // done shows 2.50%, while the bar stands at 25.
    text.Format("选中数: %i,选中比例: %.2f%%", m_nSelected, 100.0 * m_nSelected / progress->m_nTotal);
    SetDlgItemText(IDC_SEL_STATUS, text);
    m_wndProgress.SetPos(static_cast<int>(100LL * progress->m_nDone / progress->m_nTotal));
  }
}

void CDlgCondition::Completed() {
  // Has to be read before the caption is reset on the next line: a stop caption still there means
  // that nobody stopped the run.
  const char* said = IsRunning() ? "选股完成!" : "选股中止!";
  SetDlgItemText(IDOK, kRunCaption);
  EnableForRun(TRUE);
  CString status;
  GetDlgItemText(IDC_SEL_STATUS, status);
  SetDlgItemText(IDC_SEL_STATUS, CString(said) + status);
  m_wndProgress.ShowWindow(SW_HIDE);
  const int written = WriteResultBlocks(m_strFolder, m_strRunName, m_results);
  // Cleared once the blocks are written, so a run started later from the button does not take over
  // this name.
  m_strRunName.Empty();
  // With nothing written the dialog stays open for another try.
  if (written <= 0) return;
  KqCurKeyInfo key;
  key.Copy("条件");
  if (g_hHostWnd && ::IsWindow(g_hHostWnd))
    ::SendMessage(g_hHostWnd, JW_USER_DRAGDATA, kOpenBlockPage, reinterpret_cast<LPARAM>(&key));
  // The line of a single field condition holds a field id; after a union run m_single was not what
  // ran, so the flag is tested as well.
  if (m_single.m_nType == kKindField && !(m_request.m_wFlags & kRunUnion)) {
    const long id = std::atol(m_single.m_strLine);
    if (id != 0 && g_hHostWnd && ::IsWindow(g_hHostWnd))
      ::SendMessage(g_hHostWnd, g_nGetZetMainMsg, g_nGetZetMainMsg + 4, id);
  }
  m_results.RemoveAll();
  // Posted, not sent, so the dialog closes after this handler has returned to its caller. OnCancel
  // lets it through because the run caption is already back.
  PostMessage(WM_COMMAND, IDCANCEL, 0);
}

LRESULT CDlgCondition::OnCompileData(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case 2:
      m_strRunName = RunNameOf(lParam);
      Run();
      return 0;
    case 3:
      // The caller gets the dialog's own list, which is freed with the dialog.
      return reinterpret_cast<LRESULT>(&m_range);
    case 4:
      Progress(reinterpret_cast<const SelectProgress*>(lParam));
      return 0;
    case 5:
      Completed();
      return 0;
    default:
      return 0;
  }
}

LRESULT CDlgCondition::OnDragData(WPARAM wParam, LPARAM lParam) {
  if (wParam != kFormulaDropped || !lParam || !GetTree()) return 0;
  auto* exp = reinterpret_cast<CExpression*>(lParam);
  GetTree()->SelectExpression(exp);
  // Called directly, so the controls follow the dropped formula without waiting for a notice from
  // the tree.
  ChooseFormula(exp);
  return 0;
}

LRESULT CDlgCondition::OnCommNotify(WPARAM, LPARAM lParam) {
  const auto* notice = reinterpret_cast<const CommNotice*>(lParam);
  if (!notice || notice->event != kEventReceive || !notice->data || !m_wndProgress.GetSafeHwnd()) return 0;
  uint16_t type = 0;
  uint32_t key = 0;
  std::memcpy(&type, notice->data, 2);
  std::memcpy(&key, notice->data + 4, 4);
  // Type 0x8001 is taken from any request; 0x0201 counts if its key equals the low 32 bits of this
  // dialog's address.
  const bool mine = type == 0x8001 || (type == 0x0201 && key == static_cast<uint32_t>(reinterpret_cast<UINT_PTR>(this)));
  if (!mine || notice->total == 0) return 0;
  // The 64-bit factor keeps the product from overflowing; 1000 of 4000 bytes give 25.
  m_wndProgress.SetPos(static_cast<int>(100ULL * notice->done / notice->total));
  if (notice->done == notice->total) m_wndProgress.ShowWindow(SW_HIDE);
  return 0;
}

void CDlgCondition::OnSettings() {
  // The settings dialog works on the members themselves, so the next run or update uses what it
  // changed.
  CDlgSetStockAndTime settings(this, &m_range, &m_request);
  settings.DoModal();
}

void CDlgCondition::OnToBlock() { AskHost(kHostBlockManager, reinterpret_cast<LPARAM>(this)); }

// Borrows the progress bar, which OnCommNotify then moves and hides when all bytes are in. The
// button's caption is not touched, so this does not count as a running selection.
void CDlgCondition::OnUpdateQuotes() {
  m_request.m_pRange = &m_range;
  m_wndProgress.SetPos(0);
  m_wndProgress.ShowWindow(SW_SHOW);
  if (!AskHost(kHostUpdate, reinterpret_cast<LPARAM>(&m_request))) m_wndProgress.ShowWindow(SW_HIDE);
}

void CDlgCondition::OnFindFormula() { NewFormulaFindDlg(0xFFFF, this); }

void CDlgCondition::OnEditFormula() {
  if (CTreeCtrlFormula* tree = GetTree()) tree->SendMessage(WM_COMMAND, kEditSelected, 0);
}

void CDlgCondition::OnParams() {
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (manager && m_pChosen) manager->ShowParamWizardText(m_pChosen);
}

void CDlgCondition::OnNotes() {
  CDlgFormulaMan* manager = GetFormulaManDlg();
  if (manager && m_pChosen) manager->ShowFormulaNotes(m_pChosen);
}

void CDlgCondition::FreeUnionItems() { FreeUnionList(m_saved); }

void CDlgCondition::OnNewUnion() {
  CTreeCtrlFormula* tree = GetTree();
  if (!tree || !m_hUnionRoot) return;
  CDlgUnionConSelStock dialog(this);
  dialog.m_bNew = TRUE;
  const INT_PTR answer = dialog.DoModal();
  UnionSelCondition* made = dialog.m_pCondition;
  // A new condition confirmed empty, or not confirmed, is not kept.
  if (answer != IDOK || !made || made->IsEmpty()) {
    // The new condition belongs to this method until it is added to m_saved; when it is not kept,
    // it is freed here.
    delete made;
    return;
  }
  // From here on m_saved owns the condition and the item below holds a second pointer to it.
  m_saved.Add(made);
  HTREEITEM item = tree->InsertItem(made->m_strName, kSavedUnionImage, kSavedUnionImage, m_hUnionRoot, TVI_LAST);
  tree->SetItemData(item, reinterpret_cast<DWORD_PTR>(made));
  tree->Expand(m_hUnionRoot, TVE_EXPAND);
  tree->SelectItem(item);
  ChooseUnion(made);
  WriteUnionFile(UnionFilePath(), m_saved);
}

void CDlgCondition::OnEditUnion() {
  CTreeCtrlFormula* tree = GetTree();
  HTREEITEM item = tree ? tree->GetSelectedItem() : nullptr;
  if (!item || !m_hUnionRoot || tree->GetParentItem(item) != m_hUnionRoot) return;
  auto* condition = reinterpret_cast<UnionSelCondition*>(tree->GetItemData(item));
  if (!condition) return;
  CDlgUnionConSelStock dialog(this);
  // The dialog edits the saved object itself, not a copy. After a cancel the file is not written
  // here; Delete writes the list when the window closes.
  dialog.m_pCondition = condition;
  if (dialog.DoModal() != IDOK) {
    ChooseUnion(condition);  // a cancel keeps the edits made so far
    return;
  }
  if (condition->IsEmpty()) {
    // Confirmed empty: the user agreed to delete it.
    for (INT_PTR i = 0; i < m_saved.GetSize(); ++i)
      if (m_saved[i] == condition) m_saved.RemoveAt(i--);
    // The data is cleared before the item goes, and the condition is freed last, so a notice
    // raised by the deletion cannot lead to a freed condition.
    tree->SetItemData(item, 0);
    tree->DeleteItem(item);
    delete condition;
    ChooseNode(kKindUnion);
  } else {
    tree->SetItemText(item, condition->m_strName);
    ChooseUnion(condition);
  }
  WriteUnionFile(UnionFilePath(), m_saved);
}

// Saves and frees what the dialog owns, once, however often it is called. The file is written
// before the list is freed. Sort mode must not write it: ListRoots loads nothing there, and the
// empty list would replace the saved unions.
void CDlgCondition::Delete() {
  if (m_bFreed) return;
  m_bFreed = true;
  // The saved conditions are the dialog's own, whatever a refill of the tree left of their
  // items; every close writes them back.
  if (m_nMode != kModeSort) WriteUnionFile(UnionFilePath(), m_saved);
  if (CTreeCtrlFormula* tree = GetTree()) {
    for (HTREEITEM root : {tree->FindRootItem(g_strUnion), tree->FindRootItem(g_strCurrentSelection)}) {
      if (!root) continue;
      // The root's data points at a member of this dialog and its children's data at conditions
      // about to be freed, so both are cleared while the tree still exists.
      tree->SetItemData(root, 0);
      for (HTREEITEM i = tree->GetChildItem(root); i; i = tree->GetNextSiblingItem(i)) tree->SetItemData(i, 0);
    }
  }
  FreeUnionItems();
  FreeRange(m_range);
}

void CDlgCondition::OnCancel() {
  if (IsRunning()) return;  // 退出 is disabled while a run goes; Esc waits for its end too
  CZetBaseDialog::OnCancel();
}

void CDlgCondition::OnDestroy() {
  // Comes first, because it needs the tree and its items, which go with the window.
  Delete();
  AskHost(kHostDialogGone, 0);
  // Resets the owner's pointer, so a later test of it does not find a dialog that is gone.
  if (m_pSelf) *m_pSelf = nullptr;
  CZetBaseDialog::OnDestroy();
}
