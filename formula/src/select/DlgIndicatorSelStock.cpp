/*
 * Lets the user choose an indicator or other formula, or a combined condition, and hands it to the
 * host as a request to run over a range of stocks. Choices in the tree arrive through OnTreeNotify
 * and are held in m_single, m_pChosen and m_pChosenUnion, while the embedded panel builds a
 * combined condition of its own. Run turns whichever applies into m_request, sends it with
 * AskHost, then cleans up and closes the dialog. The host can start the same path itself through
 * OnCompileData, which also shows progress counts.
 */
#include "select/DlgIndicatorSelStock.h"

#include <SysbenchMessages.h>
#include <evalcore/expression.h>

#include <algorithm>

#include "app/ModuleState.h"
#include "editor/DlgFormulaEdit.h"
#include "manager/DlgFormulaMan.h"
#include "select/DlgSetStockAndTime.h"
#include "select/DlgUnionList.h"
#include "select/select_res.h"
#include "services/ConditionLists.h"
#include "store/CategoryNames.h"
#include "tree/TreeGroup.h"

using namespace formulary;
using namespace formulary::select;

namespace {
constexpr WPARAM kHostStart = 29859;
constexpr WPARAM kHostBlockManager = 1;

// Bits of m_request.m_wFlags. Run clears kExRights and sets it again from the check box, but
// leaves kHistory as it finds it.
constexpr WORD kExRights = 0x0020;
constexpr WORD kHistory = 0x1000;
}  // namespace

const int CDlgIndicatorSelStock::kTabFlags[CExpTabCtrl::kTabs] = {0x20000, 0xA0000, 0xA0001, 0xA0020};

BEGIN_MESSAGE_MAP(CDlgIndicatorSelStock, CZetBaseDialog)
  ON_BN_CLICKED(IDC_IND_RANGE, &CDlgIndicatorSelStock::OnRange)
  ON_BN_CLICKED(IDC_IND_TO_BLOCK, &CDlgIndicatorSelStock::OnToBlock)
  ON_CBN_SELCHANGE(IDC_IND_COMPARE, &CDlgIndicatorSelStock::OnCompareChange)
  ON_CBN_SELCHANGE(IDC_IND_LINE, &CDlgIndicatorSelStock::OnCompareChange)
  ON_MESSAGE(kTreeNotify, &CDlgIndicatorSelStock::OnTreeNotify)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgIndicatorSelStock::OnCompileData)
END_MESSAGE_MAP()

CDlgIndicatorSelStock::CDlgIndicatorSelStock(CWnd* parent) : CZetBaseDialog(IDD_INDICATOR_SELECT, parent) {
  // Run refuses to start while this kind stands, unless the panel holds a condition.
  m_single.m_nType = kNothing;
}

CDlgIndicatorSelStock::~CDlgIndicatorSelStock() {
  CleanUp();
  delete m_pPanel;
}

void CDlgIndicatorSelStock::DoDataExchange(CDataExchange* pDX) {
  CZetBaseDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_IND_LINE, m_wndLine);
  DDX_Control(pDX, IDC_IND_COMPARE, m_wndCompare);
  DDX_Control(pDX, IDC_IND_VALUE1, m_wndValue1);
  DDX_Control(pDX, IDC_IND_VALUE2, m_wndValue2);
}

BOOL CDlgIndicatorSelStock::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  m_wndTab.m_pFillFlags = kTabFlags;
  m_wndTab.m_nCategory = kCategoryIndicator;
  PlaceFormulaTabs(this, m_wndTab, IDC_IND_TREE);
  m_wndTab.Fill(kTabFlags[0]);

  m_pPanel = new CDlgUnionList(this);
  m_pPanel->CreateOver(this, IDC_IND_PANEL);
  // Adding needs a formula to add, so the button stays disabled until ChooseFormula enables it.
  if (CWnd* add = m_pPanel->GetDlgItem(IDC_LIST_ADD)) add->EnableWindow(FALSE);
  for (UINT id : {IDC_IND_LINE_LABEL, IDC_IND_LINE, IDC_IND_COMPARE, IDC_IND_VALUE1, IDC_IND_BETWEEN_LABEL,
                  IDC_IND_VALUE2, IDC_IND_BETWEEN_END})
    GetDlgItem(id)->ShowWindow(SW_HIDE);
  ShowSummary();
  return TRUE;
}

void CDlgIndicatorSelStock::ChooseFormula(CExpression* exp) {
  if (!exp) return;
  m_pChosen = exp;
  m_pChosenUnion = nullptr;
  m_single.m_nType = exp->GetExpressType();
  m_single.m_strExp = exp->GetName();
  FillComparisonList(&m_wndCompare, -1);
  // Kind 1 is the one whose lines are compared with values, so the hidden controls appear here.
  if (m_single.m_nType == 1) {
    SetDlgItemText(IDC_IND_LINE_LABEL, "指标线");
    FillLineList(&m_wndLine, exp);
    for (UINT id : {IDC_IND_LINE_LABEL, IDC_IND_LINE, IDC_IND_COMPARE, IDC_IND_VALUE1}) GetDlgItem(id)->ShowWindow(SW_SHOW);
    // Filling or selecting in a combo box from code sends no CBN_SELCHANGE, so the value boxes are
    // brought in step by a direct call.
    OnCompareChange();
  } else if (m_single.m_nType == 2) {
    // Kind 2 has no comparison to pick; this code survives because ReadControls is not called for
    // that kind.
    m_single.m_cCompare = 8;
  }
  if (m_pPanel)
    if (CWnd* add = m_pPanel->GetDlgItem(IDC_LIST_ADD)) add->EnableWindow(TRUE);
}

// Handles a change of either the line or the comparison, and drops whatever was typed in the value
// boxes. Comparison 3 shows the second value and both labels, 6 and 7 show the second value and
// one label, and the others leave just the first value.
void CDlgIndicatorSelStock::OnCompareChange() {
  const int compare = m_wndCompare.GetCurSel();
  const auto show = [&](UINT id, bool on) { GetDlgItem(id)->ShowWindow(on ? SW_SHOW : SW_HIDE); };
  const bool second = compare == 3 || compare == 6 || compare == 7;
  if (second) SetDlgItemText(IDC_IND_BETWEEN_LABEL, compare == 3 ? "与" : compare == 6 ? "周期后上穿" : "周期后下破");
  show(IDC_IND_BETWEEN_LABEL, second);
  show(IDC_IND_VALUE2, second);
  show(IDC_IND_BETWEEN_END, compare == 3);
  m_wndValue1.ResetContent();
  m_wndValue2.ResetContent();
  m_wndValue1.SetWindowText("0");
  m_wndValue2.SetWindowText("0");
  // With a single line there is no other line to compare against, so both boxes keep the plain
  // "0".
  if (!m_pChosen || m_wndLine.GetCount() <= 1) return;
  const int selected = m_wndLine.GetCurSel();
  for (int i = 0; i < m_wndLine.GetCount(); ++i) {
    if (i == selected) continue;
    CString line;
    m_wndLine.GetLBText(i, line);
    m_wndValue2.AddString(line);
    // For 6 and 7 the first value is a number of periods, not a line. Its list stays empty and its
    // text "0", while the second value offers the other lines.
    if (compare != 6 && compare != 7) m_wndValue1.AddString(line);
  }
  if (m_wndValue1.GetCount() > 0) m_wndValue1.SetCurSel(0);
  if (m_wndValue2.GetCount() > 0) m_wndValue2.SetCurSel(0);
}

void CDlgIndicatorSelStock::ReadControls(SingleSelCondition& into) {
  const int at = m_wndLine.GetCurSel();
  const DWORD_PTR data = at >= 0 ? m_wndLine.GetItemData(at) : 0;
  m_wndLine.GetWindowText(into.m_strLine);
  // An item with a number as its data is stored by that number, so data 5 gives "5"; data 0 or -1
  // keeps the visible text.
  if (at >= 0 && data != 0 && data != static_cast<DWORD_PTR>(-1)) into.m_strLine.Format("%i", static_cast<int>(data));
  if (into.m_strLine == kFirstLine) into.m_strLine.Empty();
  // GetCurSel gives -1 when nothing is selected, which would become 255 in a BYTE; the floor makes
  // it 0.
  into.m_cCompare = static_cast<BYTE>(std::max(0, m_wndCompare.GetCurSel()));
  m_wndValue1.GetWindowText(into.m_strValue1);
  m_wndValue2.GetWindowText(into.m_strValue2);
}

LRESULT CDlgIndicatorSelStock::OnTreeNotify(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case kChoseFormula:
      ChooseFormula(reinterpret_cast<CExpression*>(lParam));
      return 0;
    case kChoseUnion:
      m_pChosen = nullptr;
      // Just the pointer is kept here. Run copies the condition, so the tree's item must still
      // exist then.
      m_pChosenUnion = reinterpret_cast<UnionSelCondition*>(lParam);
      m_single.m_nType = kKindUnion;
      return 0;
    case kChoseNode:
      // The combined conditions' own node names no condition, so Run will ask for one. Other nodes
      // leave the earlier choice in place.
      if (const auto* node = reinterpret_cast<const CTreeGroup*>(lParam); node && node->m_cType == kKindUnion) {
        m_pChosen = nullptr;
        m_pChosenUnion = nullptr;
        m_single.m_nType = kKindUnion;
      }
      return 0;
    case kShowInEditor:
      if (!g_pFormulaEdit || !::IsWindow(g_pFormulaEdit->GetSafeHwnd())) return 0;
      if (!g_pFormulaEdit->SendMessage(kTreeNotify, kShowInEditor, lParam)) return 0;
      g_pFormulaEdit->ShowWindow(SW_SHOW);
      return 1;
    case CDlgUnionList::kAskCondition:
      // The panel takes the condition as the controls show it now.
      if (m_single.m_nType != 1 && m_single.m_nType != 2 && m_single.m_nType != 8) return 0;
      if (m_single.m_nType == 1) ReadControls(m_single);
      // This is the address of the member itself, so a later choice in the tree changes what it
      // points to.
      return reinterpret_cast<LRESULT>(&m_single);
    default:
      return 0;
  }
}

// A run started by the button carries no name, unlike code 2 from the host. Run closes the dialog
// itself, so when nothing is chosen the dialog stays open.
void CDlgIndicatorSelStock::OnOK() {
  m_strRunName.Empty();
  Run();
}

void CDlgIndicatorSelStock::Run() {
  m_request.m_wFlags = static_cast<WORD>((m_request.m_wFlags & ~(kExRights | kRunSingle | kRunSort)) | kRunUnion);
  // The request holds addresses of this dialog's members, not copies, so they must stay valid
  // while the host reads them.
  m_request.m_pRange = &m_range;
  m_request.m_pRunName = &m_strRunName;
  m_request.m_pSingle = nullptr;
  m_request.m_pUnion = nullptr;
  UnionSelCondition* working = m_pPanel ? m_pPanel->GetWorking() : nullptr;
  if (working && !working->IsEmpty()) {
    // What the panel built wins over the tree's choice.
    m_union.Copy(*working);
    m_request.m_pUnion = &m_union;
  } else if (m_single.m_nType == kNothing) {
    MessageBox("请输入选股条件再执行,谢谢！", "提示", MB_OK | MB_ICONINFORMATION);
    return;
  } else if (m_single.m_nType == kKindUnion) {
    if (!m_pChosenUnion) {
      MessageBox("请输入选股条件再执行,谢谢！", "提示", MB_OK | MB_ICONINFORMATION);
      return;
    }
    // The copy lets the request point at the dialog's own condition instead of the tree's.
    m_union.Copy(*m_pChosenUnion);
    m_request.m_pUnion = &m_union;
  } else {
    m_request.m_wFlags |= kRunSingle;
    const int kind = m_single.m_nType;
    if (kind == 2 || kind == 8) {
      // Clears what ReadControls may have left from an earlier formula of kind 1.
      m_single.m_strLine.Empty();
      m_single.m_strValue1.Empty();
      m_single.m_strValue2.Empty();
    } else {
      ReadControls(m_single);
    }
    m_request.m_pSingle = &m_single;
  }
  // An end date of 0 means none was set, so the run ends today.
  if (m_request.m_nEndDate == 0) m_request.m_nEndDate = TodayDate();
  m_request.m_nRun = 0;
  SetDlgItemText(IDC_IND_SELECTED, "0");
  // Emptied so that the first progress report fills in the total again.
  SetDlgItemText(IDC_IND_TOTAL, "");
  if (IsDlgButtonChecked(IDC_IND_EXRIGHTS) == BST_CHECKED) m_request.m_wFlags |= kExRights;
  AskHost(kHostStart, reinterpret_cast<LPARAM>(&m_request));
  // Must follow AskHost, since it frees the range the request points to.
  CleanUp();
  CZetBaseDialog::OnOK();
}

void CDlgIndicatorSelStock::OnRange() {
  // The settings dialog gets the addresses of the range and request, so the summary is refreshed
  // however it closes.
  CDlgSetStockAndTime settings(this, &m_range, &m_request);
  settings.DoModal();
  ShowSummary();
}

void CDlgIndicatorSelStock::ShowSummary() {
  CString text;
  if (m_request.m_wFlags & kHistory) {
    // Dates are packed as year, month, day: 20240315 gives 2024, 3 and 15, shown as 2024-3-15. A
    // begin date of 0 means every trading day up to the end.
    const int end = m_request.m_nEndDate, begin = m_request.m_nBeginDate;
    // The range dialog keeps the period's start as a date, so it is shown as one.
    if (begin != 0)
      text.Format("使用历史时段选股!\r\n选股时段为：%d-%d-%d 至 %d-%d-%d 止", begin / 10000, begin / 100 % 100, begin % 100,
                  end / 10000, end / 100 % 100, end % 100);
    else
      text.Format("使用历史时段选股!\r\n选股时段为：所有 交易日 至 %d-%d-%d 止", end / 10000, end / 100 % 100, end % 100);
  } else {
    text = "不使用历史时段选股!";
  }
  text += "\r\n";
  text += RangeText(m_range);
  SetDlgItemText(IDC_IND_SUMMARY, text);
}

void CDlgIndicatorSelStock::OnToBlock() { AskHost(kHostBlockManager, reinterpret_cast<LPARAM>(this)); }

// Code 2 starts a run under the host's name, 3 hands out the range, and 5 and 6 update the counts.
LRESULT CDlgIndicatorSelStock::OnCompileData(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case 2:
      m_strRunName = RunNameOf(lParam);
      Run();
      return 0;
    case 3:
      return reinterpret_cast<LRESULT>(&m_range);
    case 4:
      SetDlgItemText(IDOK, "执行");
      return 0;
    case 5:
      if (const auto* progress = reinterpret_cast<const SelectProgress*>(lParam)) {
        CString text;
        text.Format("%d", progress->m_nSelected);
        SetDlgItemText(IDC_IND_SELECTED, text);
        CString total;
        GetDlgItemText(IDC_IND_TOTAL, total);
        // A total already shown, by code 6 or an earlier report, is not overwritten.
        if (total.IsEmpty()) {
          total.Format("%d", progress->m_nTotal);
          SetDlgItemText(IDC_IND_TOTAL, total);
        }
      }
      return 0;
    case 6: {
      CString text;
      text.Format("%d", static_cast<int>(lParam));
      SetDlgItemText(IDC_IND_TOTAL, text);
      return 0;
    }
    default:
      return 0;
  }
}

void CDlgIndicatorSelStock::OnCancel() {
  CleanUp();
  CZetBaseDialog::OnCancel();
}

// Reached from Run, OnCancel and the destructor; the flag ensures the range is freed once.
void CDlgIndicatorSelStock::CleanUp() {
  if (m_bCleaned) return;
  m_bCleaned = true;
  // The tree lists the indicators only: no combined conditions of its own to keep, so
  // Union.exp stays the panel's to write.
  FreeRange(m_range);
}
