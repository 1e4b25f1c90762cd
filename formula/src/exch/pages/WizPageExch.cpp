/*
 * Takes the user through a back-test: choosing a formula, setting the buy, sell and money rules,
 * reading the settings report and browsing the results of an optimisation. The settings pages edit
 * records of their own; on the way forward OnKillActive reads the controls into the record and
 * ApplyToEngine hands it to the shared engine. The formula has to reach the engine first, because
 * the buy page builds its choices from the engine's formula. Stocks, stock groups and type-ahead
 * search come from the host window through messages. The last page keeps no record and works on
 * the engine's settings and results directly.
 */
#include "exch/pages/WizPageExch.h"

#include <BlockRecords.h>
#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include <algorithm>
#include <cstring>

#include "app/ModuleState.h"
#include "exch/dialogs/DlgExchParamSet.h"
#include "exch/engine/ExchCalcMain.h"
#include "exch/exch_res.h"
#include "exch/sheet/SheetExchMain.h"
#include "find/DlgFormulaFind.h"
#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"
#include "tree/TreeCtrlFormula.h"

namespace {

constexpr UINT kTreeNotify = WM_USER + 104;
constexpr WPARAM kChoseFormula = 0x800000;
constexpr const char* kTitle = "评测系统提示";
constexpr const char* kFirstLine = "第1条指标线";
// Host codes.
constexpr WPARAM kHostStock = 19;
constexpr WPARAM kHostFinder = 23;
constexpr WPARAM kHostPickGroup = 2;
constexpr WPARAM kHostGroupMembers = 67;

// The host's type-ahead finder takes a key message and the window its pick goes to.
#pragma pack(push, 1)
struct KeyHandOff {
  MSG* message;
  CWnd* window;
};
#pragma pack(pop)

LRESULT HandKey(MSG* message, CWnd* window);

// The position in this table is the value kept in m_cCompare, and the code tests it by number: 3
// takes two bounds, 6 and 7 take a period count and a line. Reordering the texts would change the
// meaning of records already stored.
const char* const kKinds[] = {"大于", "小于", "等于", "介于", "上穿", "下破", "维持", "保持"};
// The index is kept in m_nSizing: 0 spends all the money, 1 a percentage of the usable money, 2 a
// fixed sum, 3 buys a fixed number of shares.
const char* const kMoneyModes[] = {"全部资金买入", "部分资金买入", "固定资金买入", "固定股数买入"};
// The index is kept in m_nAdd: 0 buys no more, 1 buys the same again, 2 and 3 shrink or grow each
// further buy by a percentage.
const char* const kAddModes[] = {"不再买入", "同等买入", "递减买入", "递增买入"};

// Without a live host window the answer is 0, which callers that expect a pointer must read as
// null.
LRESULT SendHost(WPARAM code, LPARAM value) {
  if (!formulary::g_hHostWnd || !::IsWindow(formulary::g_hHostWnd)) return 0;
  return ::SendMessage(formulary::g_hHostWnd, JW_USER_COMPILEDATA, code, value);
}

// SendMessage returns only after the host has handled the call, so the hand-off can live on this
// stack frame. Callers take a nonzero answer to mean that the host used the key.
LRESULT HandKey(MSG* message, CWnd* window) {
  KeyHandOff handoff{message, window};
  return SendHost(kHostFinder, reinterpret_cast<LPARAM>(&handoff));
}

void FillCombo(CWnd* page, UINT id, const char* const* items, int count) {
  auto* box = static_cast<CComboBox*>(page->GetDlgItem(id));
  if (!box) return;
  box->ResetContent();
  for (int i = 0; i < count; ++i) box->AddString(items[i]);
}

// The cast is unchecked and the result is null for an id the page lacks. Many callers use it at
// once, so the id has to be a combo box of the page's template.
CComboBox* Combo(CWnd* page, UINT id) { return static_cast<CComboBox*>(page->GetDlgItem(id)); }

void Show(CWnd* page, UINT id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* page, UINT id, bool on) {
  if (CWnd* w = page->GetDlgItem(id)) w->EnableWindow(on);
}

CString Text(CWnd* page, UINT id) {
  CString t;
  page->GetDlgItemText(id, t);
  return t;
}

void SetText(CWnd* page, UINT id, const char* format, double v) {
  CString t;
  t.Format(format, v);
  page->SetDlgItemText(id, t);
}

bool Checked(CWnd* page, UINT id) { return page->IsDlgButtonChecked(id) == BST_CHECKED; }

void CheckPair(CWnd* page, UINT first, UINT second, bool firstOn) {
  page->CheckDlgButton(first, firstOn ? BST_CHECKED : BST_UNCHECKED);
  page->CheckDlgButton(second, firstOn ? BST_UNCHECKED : BST_CHECKED);
}

// The combo's item with that text, else the text in its edit field, else its first item.
void SelectText(CComboBox* box, const CString& text) {
  if (!box) return;
  // An empty text skips the search and ends at the first item. A text that is not listed, such as
  // "12.5", goes into the edit field, but only for the CBS_DROPDOWN style, since a pure drop-down
  // list has no field to type in.
  const int at = text.IsEmpty() ? CB_ERR : box->FindStringExact(-1, text);
  if (at != CB_ERR) box->SetCurSel(at);
  else if (!text.IsEmpty() && (box->GetStyle() & 0x3) == CBS_DROPDOWN) box->SetWindowText(text);
  else box->SetCurSel(0);
}

CString ComboText(CComboBox* box) {
  CString t;
  if (box) box->GetWindowText(t);
  return t;
}

// Packs the date as year, month and day in one number: 5 March 2024 gives 20240305. A picker
// without a valid time gives 0.
long DateOf(const CDateTimeCtrl& picker) {
  CTime t;
  if (picker.GetTime(t) != GDT_VALID) return 0;
  return t.GetYear() * 10000 + t.GetMonth() * 100 + t.GetDay();
}

// Undoes DateOf: 20240305 divided by 10000 is 2024, the middle two digits give 3 and the last two
// give 5. An unset date of 0, like any up to 19700101, becomes the current time.
CTime TimeOf(long date) {
  if (date <= 19700101) return CTime::GetCurrentTime();
  return CTime(static_cast<int>(date / 10000), static_cast<int>(date / 100 % 100), static_cast<int>(date % 100), 0, 0, 0);
}

void SetUpPicker(CDateTimeCtrl& picker) {
  picker.SetFormat("yyyy年MM月dd日 dddd");
  const CTime low(1978, 1, 1, 0, 0, 0), high(2038, 1, 1, 0, 0, 0);
  picker.SetRange(&low, &high);
}

}  // namespace

// ---- the base ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizPageExchBase, CZetNewWizPage)
  ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CWizPageExchBase::CWizPageExchBase(UINT templateId, CWnd* sheet, TExchHead* record)
    : CZetNewWizPage(templateId, sheet), m_pRecord(record) {}

// Null when the page sits in another kind of wizard, so callers test it before use.
CSheetExchMain* CWizPageExchBase::Sheet() const { return dynamic_cast<CSheetExchMain*>(m_pWizard); }

// An engine that is already current wins over the sheet's own. Only when none is set does the
// sheet's engine become the current one, for the other users of the global as well.
CExchCalcMain* CWizPageExchBase::Engine() const {
  if (!g_pCurExchCalc && Sheet()) g_pCurExchCalc = &Sheet()->Engine();
  return g_pCurExchCalc;
}

// 0 means the engine took the record, but it is also the answer when there is no engine; 1 means
// the record was refused. Unlike Engine(), this does not fall back to the sheet's engine.
int CWizPageExchBase::ApplyToEngine(CExchCalcMain* engine) {
  CExchCalcMain* e = engine ? engine : g_pCurExchCalc;
  if (!e) return 0;
  return e->SetSetting(m_pRecord);
}

// Success is 1 here, the reverse of ApplyToEngine. The record is cast to TExchExp without a check,
// so only a page whose record is the formula record may call this.
int CWizPageExchBase::ApplyFormulaToEngine(CExchCalcMain* engine) {
  CExchCalcMain* e = engine ? engine : g_pCurExchCalc;
  if (!e || ApplyToEngine(e) != 0) return 0;
  auto* exp = static_cast<TExchExp*>(m_pRecord);
  if (g_pCurExchCalc) g_pCurExchCalc->ConvertOptimizeFromExpress(exp->m_pExp, 0);
  return 1;
}

// Enter is passed to the wizard whichever control has the focus. Returning TRUE ends the message
// here, so the focused control does not handle it as well.
BOOL CWizPageExchBase::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam == VK_RETURN && m_pWizard) {
    m_pWizard->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    return TRUE;
  }
  return CZetNewWizPage::PreTranslateMessage(msg);
}

// The key is posted rather than sent, so the wizard handles it after this handler has returned.
void CWizPageExchBase::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  if (key == VK_RETURN && m_pWizard) {
    m_pWizard->PostMessage(WM_KEYDOWN, VK_RETURN, 0);
    return;
  }
  CZetNewWizPage::OnKeyDown(key, repeat, flags);
}

// The caption is put together from a fixed prefix, the formula's name and the page title. For a
// formula named MA it reads "系统评测-MA-" and the title; without a formula the name and its dash are
// left out.
void CWizPageExchBase::SetCaption(const char* title) {
  if (!m_pWizard) return;
  CString caption = "系统评测-";
  CExchCalcMain* e = Engine();
  if (e && e->GetExpression()) caption += e->GetExpression()->GetName() + "-";
  m_pWizard->SetWindowText(caption + title);
}

void CWizPageExchBase::Warn(const char* text) { MessageBox(text, kTitle, MB_OK | MB_ICONWARNING); }

void CWizPageExchBase::OnSetActive(CZetNewWizPage*, int) { SetCaption(Title()); }

// ---- ① formula --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizPageExchSelIndicator, CWizPageExchBase)
  ON_MESSAGE(kTreeNotify, &CWizPageExchSelIndicator::OnTreeNotify)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CWizPageExchSelIndicator::OnDragData)
  ON_BN_CLICKED(IDC_EXCH_FIND, &CWizPageExchSelIndicator::OnFind)
END_MESSAGE_MAP()

CWizPageExchSelIndicator::CWizPageExchSelIndicator(CWnd* sheet)
    : CWizPageExchBase(IDD_EXCH_SELECT, sheet, &m_record) {}

// The type tag is checked before the cast, and a record of another type is refused with 0. Only
// the three fields this page edits are taken over.
int CWizPageExchSelIndicator::SetRecord(const TExchHead* record) {
  if (!record || record->m_cType != kExchExp) return 0;
  const auto* r = static_cast<const TExchExp*>(record);
  m_record.m_pExp = r->m_pExp;
  m_record.m_nPeriod = r->m_nPeriod;
  m_record.m_bExactExRights = r->m_bExactExRights;
  return 1;
}

BOOL CWizPageExchSelIndicator::OnInitDialog() {
  CWizPageExchBase::OnInitDialog();
  CStringArray periods;
  AddPeriodNameToWnd(periods);
  CComboBox* period = Combo(this, IDC_EXCH_PERIOD);
  for (INT_PTR i = 0; i < periods.GetSize(); ++i) period->AddString(periods[i]);
  // The index stays -1 when the record's period is not known. The day period is tried next, and
  // the first item is the last resort.
  int index = -1;
  GetPeriodStr(m_record.m_nPeriod, &index);
  if (index < 0) GetPeriodStr(kr::eval::kPeriodDay, &index);
  period->SetCurSel(std::max(0, index));
  CRect place;
  // The holder from the template only marks where the guide goes; its screen rectangle is turned
  // into page coordinates for the new control.
  if (CWnd* holder = GetDlgItem(IDC_EXCH_GUIDE_HOLDER)) {
    holder->GetWindowRect(&place);
    ScreenToClient(&place);
    holder->ShowWindow(SW_HIDE);
  }
  // The edit box is created without WS_VISIBLE, so it stays hidden until ChooseFormula has a text
  // to show in it.
  m_wndGuide.CreateEx(WS_EX_CLIENTEDGE, "EDIT", "",
                      WS_CHILD | WS_BORDER | WS_TABSTOP | ES_MULTILINE | ES_READONLY | WS_VSCROLL, place, this,
                      IDC_EXCH_GUIDE);
  m_wndGuide.SetFont(GetFont());
  CRect tabPlace;
  if (CWnd* holder = GetDlgItem(IDC_EXCH_FORMULA_TABS)) {
    holder->GetWindowRect(&tabPlace);
    ScreenToClient(&tabPlace);
    // The placeholder is destroyed, not just hidden, because the real tab control takes over its
    // id and GetDlgItem could otherwise find the wrong one.
    holder->DestroyWindow();
  }
  m_wndTab.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, tabPlace, this, IDC_EXCH_FORMULA_TABS);
  if (CTreeCtrlFormula* tree = m_wndTab.EnsureTree()) {
    CRect client, tab;
    m_wndTab.GetClientRect(&client);
    // The tree starts one pixel above the bottom edge of the first tab, so that the two join
    // without a gap.
    if (m_wndTab.GetItemRect(0, &tab)) client.top = tab.bottom - 1;
    tree->MoveWindow(&client);
    tree->m_pOwner = this;
    CDlgFormulaMan* manager = GetFormulaManDlg();
    if (manager) manager->SetupFormulaTreeImages(tree);
    tree->ClearTree();
    const int categories[] = {formulary::kCategoryIndicator, formulary::kCategoryTrading, formulary::kCategoryCondition};
    // The first category replaces the tree's content and the next two are added to it. A category
    // without a page in the manager is skipped.
    for (int i = 0; i < 3; ++i)
      if (CTreeCtrlFormula* page = manager ? manager->FindPageByType(categories[i]) : nullptr)
        tree->CopyFrom(page, i == 0 ? CTreeCtrlFormula::kCopyClearFirst : CTreeCtrlFormula::kCopyFromPage, 0);
    if (m_record.m_pExp) {
      tree->SelectExpression(m_record.m_pExp);
      // The formula equals the one in the record, so ChooseFormula sees no change: it fills the
      // guide and tells the wizard but leaves the buy rule alone.
      ChooseFormula(kChoseFormula, m_record.m_pExp);
    }
  }
  CheckDlgButton(IDC_EXCH_EXRIGHTS, m_record.m_bExactExRights ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

// The one place where a formula is chosen, whether from the tree, by dragging or when the page
// opens. A code other than kChoseFormula drops the choice, and OnKillActive then refuses to go
// forward until a new one is made.
void CWizPageExchSelIndicator::ChooseFormula(WPARAM code, CExpression* exp) {
  if (code != kChoseFormula) {
    m_wndGuide.ShowWindow(SW_HIDE);
    m_record.m_pExp = nullptr;
    return;
  }
  if (!exp) return;
  // This must be settled before the record is overwritten in the next step; afterwards the two
  // pointers would be equal and the buy rule would not be reset.
  const bool changed = exp != m_record.m_pExp;
  m_record.m_pExp = exp;
  if (m_pWizard) m_pWizard->SendMessage(JW_USER_COMPILEDATA, kExchFormulaChosen, reinterpret_cast<LPARAM>(exp));
  // The guide: the formula's own text, else its default lines, with its parameters.
  CString guide = exp->GetEidolon();
  if (guide.IsEmpty()) {
    CStringArray lines;
    if (exp->GetDefEidolon(lines) > 1)
      for (INT_PTR i = 0; i < lines.GetSize(); ++i) guide += lines[i] + "\r\n";
  }
  CMapVariabile* params = exp->GetParamVar();
  for (INT_PTR i = 0; i < params->GetValueCount(); ++i) {
    CString p;
    // Each parameter gets a line of its own, and a break is left out only before the first one of
    // an otherwise empty guide. Parameters N at 5 and M at 10 give "N=5" and "M=10" on two lines.
    p.Format("%s%s=%g", guide.IsEmpty() && i == 0 ? "" : "\r\n", params->GetValueAt(i)->GetName().GetString(),
             params->GetValueAt(i)->GetValue());
    guide += p;
  }
  if (m_wndGuide.GetSafeHwnd()) {
    m_wndGuide.SetWindowText(guide);
    m_wndGuide.ShowWindow(SW_SHOW);
  }
  // The engine's buy rule may name output lines of the former formula, so a new formula sets it
  // back: no line name, comparison 0 and the value 5. Choosing the same formula again keeps the
  // rule.
  if (changed) {
    if (CExchCalcMain* e = Engine()) {
      TExchBuy& buy = e->Setting().m_buy;
      buy.m_strLine.Empty();
      buy.m_cCompare = 0;
      buy.m_strValue1 = "5";
      buy.m_strValue2.Empty();
    }
    ApplyFormulaToEngine();
  }
}

LRESULT CWizPageExchSelIndicator::OnTreeNotify(WPARAM code, LPARAM value) {
  ChooseFormula(code, reinterpret_cast<CExpression*>(value));
  return 0;
}

// Code 4098 brings a formula pointer, and 1 tells the sender it was taken. The tree selection is
// moved along so that it matches the formula in the record.
LRESULT CWizPageExchSelIndicator::OnDragData(WPARAM code, LPARAM value) {
  if (code != 4098 || !value) return 0;
  auto* exp = reinterpret_cast<CExpression*>(value);
  if (CTreeCtrlFormula* tree = m_wndTab.GetFormulaTree()) tree->SelectExpression(exp);
  ChooseFormula(kChoseFormula, exp);
  return 1;
}

void CWizPageExchSelIndicator::OnFind() { formulary::NewFormulaFindDlg(7, m_pWizard ? m_pWizard->GetParent() : nullptr); }

// Going back, or a direction of 0, leaves without reading the controls. Only a move forward needs
// a formula and stores the period and the ex-rights choice.
BOOL CWizPageExchSelIndicator::OnKillActive(int direction) {
  if (direction < 1) return TRUE;
  if (!m_record.m_pExp) {
    Warn("请选择指标!");
    return FALSE;
  }
  m_record.m_bExactExRights = Checked(this, IDC_EXCH_EXRIGHTS) ? 1 : 0;
  m_record.m_nPeriod = GetPeriodNumByName(ComboText(Combo(this, IDC_EXCH_PERIOD)));
  // A settings record the engine refuses (during a run) still lets the page go.
  return ApplyToEngine() == 0 || ApplyToEngine() == 1;
}

// ---- ② buy ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizPageExchBuy, CWizPageExchBase)
  ON_CBN_SELCHANGE(IDC_EXCH_LINE, &CWizPageExchBuy::OnLineChange)
  ON_CBN_SELCHANGE(IDC_EXCH_VALUE1, &CWizPageExchBuy::OnValue1Change)
  ON_CBN_KILLFOCUS(IDC_EXCH_VALUE1, &CWizPageExchBuy::OnValue1Change)
  ON_CBN_SELCHANGE(IDC_EXCH_KIND, &CWizPageExchBuy::OnKindChange)
  ON_CBN_SELCHANGE(IDC_EXCH_MONEY_MODE, &CWizPageExchBuy::OnMoneyModeChange)
  ON_CBN_SELCHANGE(IDC_EXCH_ADD_MODE, &CWizPageExchBuy::OnAddModeChange)
END_MESSAGE_MAP()

CWizPageExchBuy::CWizPageExchBuy(CWnd* sheet) : CWizPageExchBase(IDD_EXCH_BUY, sheet, &m_record) {}

// The whole record is copied, but the test dates are static members of TExchBuy. They are shared
// by all buy records and are not carried by this copy.
int CWizPageExchBuy::SetRecord(const TExchHead* record) {
  if (!record || record->m_cType != kExchBuy) return 0;
  m_record = *static_cast<const TExchBuy*>(record);
  return 1;
}

BOOL CWizPageExchBuy::OnInitDialog() {
  CWizPageExchBase::OnInitDialog();
  m_wndBegin.SubclassDlgItem(IDC_EXCH_BEGIN, this);
  m_wndEnd.SubclassDlgItem(IDC_EXCH_END, this);
  SetUpPicker(m_wndBegin);
  SetUpPicker(m_wndEnd);
  const CTime now = CTime::GetCurrentTime();
  // A day count of 0 means that no test period has been stored yet, and the page then offers the
  // past year up to today.
  if (m_record.m_nDays != 0) {
    const CTime begin = TimeOf(TExchBuy::m_lBeginDate), end = TimeOf(TExchBuy::m_lEndDate);
    m_wndBegin.SetTime(&begin);
    m_wndEnd.SetTime(&end);
  } else {
    // The day is capped at 28 so that it exists in the same month of every year: from 29 February
    // 2024 the start becomes 28 February 2023, not a date that year lacks.
    const CTime yearAgo(now.GetYear() - 1, now.GetMonth(), std::min(now.GetDay(), 28), 0, 0, 0);
    m_wndBegin.SetTime(&yearAgo);
    m_wndEnd.SetTime(&now);
  }
  // The three lists must be filled before Refresh, which selects their items by index.
  FillCombo(this, IDC_EXCH_KIND, kKinds, 8);
  FillCombo(this, IDC_EXCH_MONEY_MODE, kMoneyModes, 4);
  FillCombo(this, IDC_EXCH_ADD_MODE, kAddModes, 4);
  Refresh();
  return TRUE;
}

// The page is rebuilt each time it is shown, because the formula, and with it the list of lines,
// may have changed on the first page.
void CWizPageExchBuy::OnSetActive(CZetNewWizPage* previous, int direction) {
  CWizPageExchBase::OnSetActive(previous, direction);
  if (GetSafeHwnd()) Refresh();
}

// Writes the record to the controls. The order counts, because some of the helpers refill boxes or
// read the selection of other boxes.
void CWizPageExchBuy::Refresh() {
  if (!GetSafeHwnd()) return;
  CComboBox* lines = Combo(this, IDC_EXCH_LINE);
  lines->ResetContent();
  CExchCalcMain* e = Engine();
  CExpression* exp = e ? e->GetExpression() : nullptr;
  CArray<char*, char*> names;
  if (exp) exp->GetDraw(names);
  for (INT_PTR i = 0; i < names.GetSize(); ++i) {
    // A line without a name is listed as kFirstLine. The combo box keeps its own copy of the text,
    // so the array that GetDraw filled is freed right here.
    lines->AddString(names[i][0] ? names[i] : kFirstLine);
    delete[] names[i];
  }
  if (lines->GetCount() == 0) lines->AddString(kFirstLine);
  // An empty line name in the record stands for kFirstLine; SaveAndCheck turns the label back into
  // an empty name.
  SelectText(lines, m_record.m_strLine.IsEmpty() ? CString(kFirstLine) : m_record.m_strLine);
  // A formula with a rule of its own stores 8, 9 or 10 here, beyond the eight items of the list,
  // so the index is limited to 7.
  const int kind = std::clamp<int>(m_record.m_cCompare, 0, 7);
  Combo(this, IDC_EXCH_KIND)->SetCurSel(kind);
  ShowConditionControls(kind);
  // With false the stored amount is not replaced by the default of 30.
  ShowMoneyControls(m_record.m_nSizing, false);
  CheckDlgButton(IDC_EXCH_FORCE_CLOSE, m_record.m_bForceClose ? BST_CHECKED : BST_UNCHECKED);
  // Both values are restored only now because ShowConditionControls, through FillOperands, empties
  // the two boxes and writes 5 into them.
  SelectText(Combo(this, IDC_EXCH_VALUE1), m_record.m_strValue1);
  SelectText(Combo(this, IDC_EXCH_VALUE2), m_record.m_strValue2);
  Combo(this, IDC_EXCH_MONEY_MODE)->SetCurSel(std::clamp<int>(m_record.m_nSizing, 0, 3));
  SetText(this, IDC_EXCH_AMOUNT, "%.2f", m_record.m_fSizing);
  Combo(this, IDC_EXCH_ADD_MODE)->SetCurSel(std::clamp<int>(m_record.m_nAdd, 0, 3));
  SetText(this, IDC_EXCH_ADD_PERCENT, "%.2f", m_record.m_fAdd);
  // This has to run again after both combo boxes are set: it reads the money mode from its box to
  // decide whether the ignore controls are enabled, and that box was not yet selected when
  // ShowMoneyControls ran.
  ShowAddControls(m_record.m_nAdd);
  CheckDlgButton(IDC_EXCH_IGNORE, m_record.m_bIgnore ? BST_CHECKED : BST_UNCHECKED);
  CString days;
  days.Format("%d", m_record.m_nIgnore);
  SetDlgItemText(IDC_EXCH_IGNORE_DAYS, days);
}

// Fills the value boxes with the lines a rule can compare against, leaving out the line being
// tested. With lines A, B and C and A chosen, the first value offers B and C. Every refill also
// sets the boxes it touches to 5, so a value typed before is lost.
void CWizPageExchBuy::FillOperands(int kind) {
  CComboBox* lines = Combo(this, IDC_EXCH_LINE);
  CComboBox* v1 = Combo(this, IDC_EXCH_VALUE1);
  CComboBox* v2 = Combo(this, IDC_EXCH_VALUE2);
  const int chosen = lines->GetCurSel();
  auto others = [&](CComboBox* to, CComboBox* from, int skip) {
    to->ResetContent();
    for (int i = 0; i < from->GetCount(); ++i) {
      if (i == skip) continue;
      CString t;
      from->GetLBText(i, t);
      to->AddString(t);
    }
    to->SetWindowText("5");
  };
  // For the two held kinds the first value is a number of periods, so its list stays empty, and
  // the lines are offered in the second box instead.
  if (kind == 6 || kind == 7) {
    others(v2, lines, chosen);
    v1->ResetContent();
    v1->SetWindowText("5");
    return;
  }
  others(v1, lines, chosen);
  if (kind == 3) {
    // The first box has just been set to 5, so unless a line bears that name the search gives
    // CB_ERR, which is -1. No index equals that and the second box gets the full list;
    // OnValue1Change narrows it once a line is picked.
    const int at = v1->FindStringExact(-1, ComboText(v1));
    others(v2, v1, at);
  }
}

void CWizPageExchBuy::ShowConditionControls(int kind) {
  CExchCalcMain* e = Engine();
  CExpression* exp = e ? e->GetExpression() : nullptr;
  const UINT all[] = {IDC_EXCH_LINE, IDC_EXCH_KIND, IDC_EXCH_VALUE1, IDC_EXCH_VALUE2, IDC_EXCH_VALUE1_LABEL,
                      IDC_EXCH_VALUE2_LABEL};
  // Only a formula of type 1 leaves the rule to the user.
  if (exp && exp->GetExpressType() != 1) {
    // The formula's own rule: nothing to choose.
    for (UINT id : all) Show(this, id, false);
    return;
  }
  Show(this, IDC_EXCH_LINE, true);
  Show(this, IDC_EXCH_KIND, true);
  Show(this, IDC_EXCH_VALUE1, true);
  // Between needs two bounds, and the held kinds a period count and a line, so both use the second
  // box. The label behind it belongs to between alone.
  const bool between = kind == 3, held = kind == 6 || kind == 7;
  Show(this, IDC_EXCH_VALUE2, between || held);
  Show(this, IDC_EXCH_VALUE1_LABEL, between || held);
  Show(this, IDC_EXCH_VALUE2_LABEL, between);
  SetDlgItemText(IDC_EXCH_VALUE1_LABEL, between ? "与" : kind == 6 ? "周期后上穿" : kind == 7 ? "周期后下破" : "");
  FillOperands(kind);
}

// Modes 1 to 3 need an amount, whose unit follows the mode: 30 is a percentage in mode 1, yuan in
// mode 2 and shares in mode 3. That is why a change of mode by the user, with putAmount set,
// replaces the old number by 30.
void CWizPageExchBuy::ShowMoneyControls(int mode, bool putAmount) {
  const bool shown = mode >= 1 && mode <= 3;
  for (UINT id : {IDC_EXCH_MONEY_LABEL1, IDC_EXCH_MONEY_LABEL2, IDC_EXCH_AMOUNT}) Show(this, id, shown);
  if (mode == 1 || mode == 2) SetDlgItemText(IDC_EXCH_MONEY_LABEL1, "每次投入");
  if (mode == 3) SetDlgItemText(IDC_EXCH_MONEY_LABEL1, "每次买入");
  SetDlgItemText(IDC_EXCH_MONEY_LABEL2, mode == 1 ? "%的可用资金" : mode == 2 ? "元资金" : "股");
  if (shown && putAmount) SetDlgItemText(IDC_EXCH_AMOUNT, "30");
  Enable(this, IDC_EXCH_ADD_MODE, shown);
  Enable(this, IDC_EXCH_ADD_PERCENT, shown);
  // When all the money goes into one buy, further buys and the ignore period have nothing to act
  // on, so these controls are switched off as a group.
  if (!shown) {
    Enable(this, IDC_EXCH_IGNORE, false);
    Enable(this, IDC_EXCH_IGNORE_DAYS, false);
  } else {
    ShowAddControls(Combo(this, IDC_EXCH_ADD_MODE)->GetCurSel());
  }
}

void CWizPageExchBuy::ShowAddControls(int mode) {
  const bool percent = mode == 2 || mode == 3;
  Show(this, IDC_EXCH_ADD_LABEL, percent);
  Show(this, IDC_EXCH_ADD_PERCENT, percent);
  SetDlgItemText(IDC_EXCH_ADD_LABEL, mode == 3 ? "较上次递增百分之" : "较上次递减百分之");
  // Above 0 rules out both the all-money mode and a box without a selection, which gives -1. The
  // ignore controls therefore need an amount mode and some form of further buying.
  const bool money = Combo(this, IDC_EXCH_MONEY_MODE)->GetCurSel() > 0;
  Enable(this, IDC_EXCH_IGNORE, money && mode >= 1);
  Enable(this, IDC_EXCH_IGNORE_DAYS, money && mode >= 1);
}

// The tested line is left out of the value lists, so another choice means building them again.
void CWizPageExchBuy::OnLineChange() { FillOperands(Combo(this, IDC_EXCH_KIND)->GetCurSel()); }

// Matters only for between, where the line picked as the first bound must not be offered as the
// second. A typed number leaves no selection, so at is -1 and no item is dropped.
void CWizPageExchBuy::OnValue1Change() {
  if (Combo(this, IDC_EXCH_KIND)->GetCurSel() != 3) return;
  CComboBox* v1 = Combo(this, IDC_EXCH_VALUE1);
  CComboBox* v2 = Combo(this, IDC_EXCH_VALUE2);
  v2->ResetContent();
  const int at = v1->GetCurSel();
  for (int i = 0; i < v1->GetCount(); ++i) {
    if (i == at) continue;
    CString t;
    v1->GetLBText(i, t);
    v2->AddString(t);
  }
  v2->SetWindowText("5");
}

void CWizPageExchBuy::OnKindChange() { ShowConditionControls(Combo(this, IDC_EXCH_KIND)->GetCurSel()); }
void CWizPageExchBuy::OnMoneyModeChange() { ShowMoneyControls(Combo(this, IDC_EXCH_MONEY_MODE)->GetCurSel(), true); }
void CWizPageExchBuy::OnAddModeChange() { ShowAddControls(Combo(this, IDC_EXCH_ADD_MODE)->GetCurSel()); }

// Reads the page into the record, checks it on the way and calls ApplyToEngine only at the end.
// After a refusal the record holds what was read so far, while the static test dates have already
// changed for all buy records.
int CWizPageExchBuy::SaveAndCheck() {
  m_record.m_bForceClose = Checked(this, IDC_EXCH_FORCE_CLOSE) ? 1 : 0;
  m_record.m_bIgnore = Checked(this, IDC_EXCH_IGNORE) ? 1 : 0;
  TExchBuy::m_lEndDate = DateOf(m_wndEnd);
  TExchBuy::m_lBeginDate = DateOf(m_wndBegin);
  CTime begin, end;
  m_wndBegin.GetTime(begin);
  m_wndEnd.GetTime(end);
  // Both ends are cut to midnight so that the time of day does not count. From 1 to 31 March 2024
  // the result is 30; the same day twice gives 0 and is refused, as is an end before the start.
  const CTime b(begin.GetYear(), begin.GetMonth(), begin.GetDay(), 0, 0, 0);
  const CTime e(end.GetYear(), end.GetMonth(), end.GetDay(), 0, 0, 0);
  m_record.m_nDays = static_cast<int>((e.GetTime() - b.GetTime()) / 86400);
  if (m_record.m_nDays <= 0) {
    Warn("测试时间长度不能为0!");
    return 0;
  }
  // The ignore period is read and checked only while its box is ticked; otherwise the record keeps
  // its former number.
  if (m_record.m_bIgnore) {
    const CString days = Text(this, IDC_EXCH_IGNORE_DAYS).Trim();
    if (days.IsEmpty()) {
      Warn("请填写忽略周期");
      return 0;
    }
    // A text that does not begin with a number counts as 0 and is refused here too.
    if (std::atoi(days) < 1) {
      Warn("忽略周期必须大于0");
      return 0;
    }
    m_record.m_nIgnore = static_cast<short>(std::atoi(days));
  }
  m_record.m_fAdd = static_cast<float>(std::atof(Text(this, IDC_EXCH_ADD_PERCENT)));
  m_record.m_fSizing = static_cast<float>(std::atof(Text(this, IDC_EXCH_AMOUNT)));
  // A box without a selection answers -1, which the lower limit turns into mode 0.
  m_record.m_nSizing = static_cast<short>(std::max(0, Combo(this, IDC_EXCH_MONEY_MODE)->GetCurSel()));
  m_record.m_nAdd = static_cast<short>(std::max(0, Combo(this, IDC_EXCH_ADD_MODE)->GetCurSel()));
  CExchCalcMain* engine = Engine();
  CExpression* exp = engine ? engine->GetExpression() : nullptr;
  if (!exp) {
    Warn("公式数据不正确!");
    return 0;
  }
  // The formula's type decides who makes the rule. Codes 8, 9 and 10 lie beyond the list of kinds
  // and mark the formula's own signals; type 4 also names the lines that give its entry and exit.
  // For the other types the kind comes from the combo box.
  switch (exp->GetExpressType()) {
    case 4:
      m_record.m_cCompare = 9;
      m_record.m_strLine = "ENTERLONG";
      m_record.m_strValue1 = "EXITLONG";
      m_record.m_strValue2.Empty();
      break;
    case 8: m_record.m_cCompare = 10; break;
    case 2: m_record.m_cCompare = 8; break;
    default: m_record.m_cCompare = static_cast<signed char>(std::max(0, Combo(this, IDC_EXCH_KIND)->GetCurSel())); break;
  }
  // For type 4 the line names were set in the switch above, and reading the hidden boxes would
  // overwrite them.
  if (exp->GetExpressType() != 4) {
    m_record.m_strLine = ComboText(Combo(this, IDC_EXCH_LINE));
    // The label shown for a nameless line is not a real name, so it is stored as empty, which
    // Refresh shows as the label again.
    if (m_record.m_strLine == kFirstLine) m_record.m_strLine.Empty();
    m_record.m_strValue1 = ComboText(Combo(this, IDC_EXCH_VALUE1));
    m_record.m_strValue2 = ComboText(Combo(this, IDC_EXCH_VALUE2));
  }
  ApplyToEngine();
  return 1;
}

// Only a step back skips the check; unlike on the formula page, a direction of 0 is checked as
// well.
BOOL CWizPageExchBuy::OnKillActive(int direction) {
  if (direction < 0) return TRUE;
  return SaveAndCheck() != 0;
}

// ---- ③ sell -----------------------------------------------------------------------------

CWizPageExchSell::CWizPageExchSell(CWnd* sheet) : CWizPageExchBase(IDD_EXCH_SELL, sheet, &m_record) {}

int CWizPageExchSell::SetRecord(const TExchHead* record) {
  if (!record || record->m_cType != kExchSell) return 0;
  m_record = *static_cast<const TExchSell*>(record);
  return 1;
}

// The controls are written from the record at every showing, so edits abandoned by going back are
// replaced by the stored values.
void CWizPageExchSell::OnSetActive(CZetNewWizPage* previous, int direction) {
  CWizPageExchBase::OnSetActive(previous, direction);
  const TExchSell& s = m_record;
  CheckDlgButton(IDC_EXCH_SELL_PERIOD, s.m_bPeriod ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_EXCH_SELL_PROFIT, s.m_bProfit ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_EXCH_SELL_LOSS, s.m_bLoss ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_EXCH_SELL_DRAWDOWN, s.m_bDrawdown ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_EXCH_SELL_SIDEWAYS, s.m_bSideways ? BST_CHECKED : BST_UNCHECKED);
  SetText(this, IDC_EXCH_SELL_PERIOD_N, "%.f", s.m_fPeriod);
  SetText(this, IDC_EXCH_SELL_PROFIT_N, "%.f", s.m_fProfit);
  SetText(this, IDC_EXCH_SELL_LOSS_N, "%.f", s.m_fLoss);
  SetDlgItemInt(IDC_EXCH_SELL_DRAWDOWN_DAYS, s.m_nDrawdownDays);
  SetDlgItemInt(IDC_EXCH_SELL_DRAWDOWN_N, s.m_nDrawdownPercent);
  SetDlgItemInt(IDC_EXCH_SELL_SIDEWAYS_DAYS, s.m_nSidewaysDays);
  SetDlgItemInt(IDC_EXCH_SELL_SIDEWAYS_N, s.m_nSidewaysPercent);
}

// Reads the controls and hands them on without judging them. The checks are in OnKillActive, which
// must pass them before calling this.
int CWizPageExchSell::SaveAndCheck() {
  TExchSell& s = m_record;
  s.m_bPeriod = Checked(this, IDC_EXCH_SELL_PERIOD);
  s.m_bProfit = Checked(this, IDC_EXCH_SELL_PROFIT);
  s.m_bLoss = Checked(this, IDC_EXCH_SELL_LOSS);
  s.m_bDrawdown = Checked(this, IDC_EXCH_SELL_DRAWDOWN);
  s.m_bSideways = Checked(this, IDC_EXCH_SELL_SIDEWAYS);
  s.m_fPeriod = static_cast<float>(std::atoi(Text(this, IDC_EXCH_SELL_PERIOD_N)));
  s.m_fProfit = static_cast<float>(std::atoi(Text(this, IDC_EXCH_SELL_PROFIT_N)));
  s.m_fLoss = static_cast<float>(std::atoi(Text(this, IDC_EXCH_SELL_LOSS_N)));
  s.m_nDrawdownDays = static_cast<short>(std::atoi(Text(this, IDC_EXCH_SELL_DRAWDOWN_DAYS)));
  s.m_nSidewaysDays = static_cast<short>(std::atoi(Text(this, IDC_EXCH_SELL_SIDEWAYS_DAYS)));
  s.m_nDrawdownPercent = static_cast<short>(std::atof(Text(this, IDC_EXCH_SELL_DRAWDOWN_N)));
  s.m_nSidewaysPercent = static_cast<short>(std::atof(Text(this, IDC_EXCH_SELL_SIDEWAYS_N)));
  ApplyToEngine();
  return 1;
}

BOOL CWizPageExchSell::OnKillActive(int direction) {
  if (direction < 0) return TRUE;
  // One row for each exit rule that needs a number: its tick box, its edit field and the two
  // warnings for an empty and a too small value.
  struct Check {
    UINT box, edit;
    const char* empty;
    const char* small;
  };
  const Check checks[] = {
      {IDC_EXCH_SELL_PERIOD, IDC_EXCH_SELL_PERIOD_N, "平仓周期不能为空", "平仓周期必须大于0"},
      {IDC_EXCH_SELL_PROFIT, IDC_EXCH_SELL_PROFIT_N, "目标利润止赢不能为空", "目标利润止赢必须大于0"},
      {IDC_EXCH_SELL_LOSS, IDC_EXCH_SELL_LOSS_N, "损失止损不能为空", "最大损失止损必须大于0"},
  };
  // Only ticked rules are checked, so a bad number beside an unticked box does not hold the user
  // on the page. The first failure ends the check with its own warning.
  for (const Check& c : checks) {
    if (!Checked(this, c.box)) continue;
    const CString t = Text(this, c.edit).Trim();
    if (t.IsEmpty()) {
      Warn(c.empty);
      return FALSE;
    }
    const double v = std::atof(t);
    if (c.box == IDC_EXCH_SELL_PERIOD ? v < 1 : v <= 0) {
      Warn(c.small);
      return FALSE;
    }
  }
  // A position needs some way to be closed, so at least one of the five rules must be ticked. The
  // drawdown and sideways rules count here although the table above does not cover them.
  bool any = false;
  for (UINT id : {IDC_EXCH_SELL_PERIOD, IDC_EXCH_SELL_PROFIT, IDC_EXCH_SELL_LOSS, IDC_EXCH_SELL_DRAWDOWN,
                  IDC_EXCH_SELL_SIDEWAYS})
    any = any || Checked(this, id);
  if (!any) {
    Warn("平仓条件不能为空");
    return FALSE;
  }
  const int ok = SaveAndCheck();
  ApplyToEngine();
  return ok;
}

// ---- ④ model ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizPageExchModel, CWizPageExchBase)
  ON_BN_CLICKED(IDC_EXCH_SINGLE, &CWizPageExchModel::OnSingle)
  ON_BN_CLICKED(IDC_EXCH_MARKET, &CWizPageExchModel::OnMarket)
  ON_BN_CLICKED(IDC_EXCH_RANDOM, &CWizPageExchModel::OnRandom)
  ON_BN_CLICKED(IDC_EXCH_BY_INDICATOR, &CWizPageExchModel::OnByIndicator)
  ON_BN_CLICKED(IDC_EXCH_ADD_STOCK, &CWizPageExchModel::OnAddStock)
  ON_BN_CLICKED(IDC_EXCH_DELETE_STOCK, &CWizPageExchModel::OnDeleteStock)
  ON_BN_CLICKED(IDC_EXCH_GROUP, &CWizPageExchModel::OnGroup)
  ON_NOTIFY(NM_CLICK, IDC_EXCH_STOCKS, &CWizPageExchModel::OnListClick)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CWizPageExchModel::OnCompileData)
  ON_REGISTERED_MESSAGE(JW_USER_DRAGDATA, &CWizPageExchModel::OnDragData)
END_MESSAGE_MAP()

CWizPageExchModel::CWizPageExchModel(CWnd* sheet) : CWizPageExchBase(IDD_EXCH_MODEL, sheet, &m_record) {}

CWizPageExchModel::~CWizPageExchModel() { FreeGroup(); }

// The groups are copies made by OnCompileData and belong to this page, so they are deleted here.
// The stocks in m_ayShown are only pointers and are not freed by the page.
void CWizPageExchModel::FreeGroup() {
  for (INT_PTR i = 0; i < m_ayGroup.GetSize(); ++i) delete m_ayGroup[i];
  m_ayGroup.RemoveAll();
}

// Copied only after the type tag has been checked; 1 tells the caller that this page took the
// record.
int CWizPageExchModel::SetRecord(const TExchHead* record) {
  if (!record || record->m_cType != kExchModel) return 0;
  m_record.Copy(*static_cast<const TExchModel*>(record));
  return 1;
}

BOOL CWizPageExchModel::OnInitDialog() {
  CWizPageExchBase::OnInitDialog();
  // The page edits a list of its own, so adding and deleting stocks does not touch the record
  // until SaveAndCheck.
  m_ayShown.Copy(m_record.m_ayStocks);
  if (m_ayShown.GetSize() == 0) {
    CodeInfo first{};
    first.m_marketType = 0x1201;
    std::memcpy(first.m_code, "000001", 6);
    auto* stock = reinterpret_cast<StockUserInfo*>(SendHost(kHostStock, reinterpret_cast<LPARAM>(&first)));
    // The host's answer is used only if it carries the code asked for; otherwise the list simply
    // starts empty.
    if (stock && stock->m_stockCode.GetCode() == "000001") m_ayShown.Add(stock);
  }
  m_wndList.SubclassDlgItem(IDC_EXCH_STOCKS, this);
  m_wndList.SetExtendedStyle(m_wndList.GetExtendedStyle() | LVS_EX_FULLROWSELECT);
  m_wndList.InsertColumn(0, "股票代码", LVCFMT_CENTER, 70);
  m_wndList.InsertColumn(1, "股票名称", LVCFMT_CENTER, 70);
  // Each pair by itself: the ids of a pair do not bound a range of their own.
  CheckPair(this, IDC_EXCH_SINGLE, IDC_EXCH_MARKET, m_record.m_bSingle != 0);
  CheckPair(this, IDC_EXCH_BUY_ALL, IDC_EXCH_BUY_SOME, m_record.m_bBuyAll != 0);
  CheckPair(this, IDC_EXCH_RANDOM, IDC_EXCH_BY_INDICATOR, m_record.m_bRandom != 0);
  CheckPair(this, IDC_EXCH_DESCENDING, IDC_EXCH_ASCENDING, m_record.m_bDescending != 0);
  SetDlgItemInt(IDC_EXCH_MAX_HOLD, m_record.m_nMaxHold);
  SetDlgItemInt(IDC_EXCH_MAX_BUY, m_record.m_nMaxBuy);
  SetText(this, IDC_EXCH_MONEY, "%.f", m_record.m_dMoney);
  SetText(this, IDC_EXCH_POUNDAGE, "%.4f", m_record.m_dPoundage);
  CString names;
  for (INT_PTR i = 0; i < m_ayGroup.GetSize(); ++i) names += m_ayGroup[i]->m_strText + ",";
  SetDlgItemText(IDC_EXCH_GROUP_TEXT, names);
  SetDlgItemText(IDC_EXCH_INDICATOR_LABEL, "");
  FillList();
  ShowMarketControls(!m_record.m_bSingle);
  Enable(this, IDC_EXCH_ADD_STOCK, true);
  // Deleting stays off until a row is clicked or a stock is added.
  Enable(this, IDC_EXCH_DELETE_STOCK, false);
  return TRUE;
}

// The rows follow the order of m_ayShown, and OnDeleteStock uses the row number as an index into
// it, so list and array must change together.
void CWizPageExchModel::FillList() {
  if (!m_wndList.GetSafeHwnd()) return;
  m_wndList.DeleteAllItems();
  for (INT_PTR i = 0; i < m_ayShown.GetSize(); ++i) {
    StockUserInfo* s = m_ayShown[i];
    if (!s) continue;
    // Eight bytes go into a zeroed buffer of nine, so the name ends with a zero even when it fills
    // its whole field.
    char name[9] = {};
    std::memcpy(name, s->m_stockName, 8);
    const int row = m_wndList.InsertItem(m_wndList.GetItemCount(), s->m_stockCode.GetCode());
    m_wndList.SetItemText(row, 1, name);
  }
}

// Holding and buying limits make sense only when many stocks share one account. The money label
// changes along with them, from a sum for each stock to a sum for all of them together.
void CWizPageExchModel::ShowMarketControls(bool market) {
  for (UINT id : {IDC_EXCH_MAX_HOLD, IDC_EXCH_MARKET_ONLY1, IDC_EXCH_MARKET_ONLY2, IDC_EXCH_MARKET_ONLY3,
                  IDC_EXCH_BUY_ALL, IDC_EXCH_BUY_SOME, IDC_EXCH_MAX_BUY, IDC_EXCH_MARKET_ONLY4})
    Show(this, id, market);
  SetDlgItemText(IDC_EXCH_MONEY_TEXT, market ? "全部股票共投入资金:" : "每只股票投入资金:");
}

void CWizPageExchModel::OnSingle() { ShowMarketControls(false); }
void CWizPageExchModel::OnMarket() { ShowMarketControls(true); }

void CWizPageExchModel::OnRandom() {
  for (UINT id : {IDC_EXCH_DESCENDING, IDC_EXCH_ASCENDING, IDC_EXCH_INDICATOR_LABEL}) Show(this, id, false);
  SetDlgItemText(IDC_EXCH_INDICATOR_LABEL, "");
}

void CWizPageExchModel::OnByIndicator() {
  // Ordering by an indicator travels with the record but the engine does not order by it.
  for (UINT id : {IDC_EXCH_DESCENDING, IDC_EXCH_ASCENDING, IDC_EXCH_INDICATOR_LABEL}) Show(this, id, true);
}

void CWizPageExchModel::OnAddStock() {
  Enable(this, IDC_EXCH_DELETE_STOCK, false);
  // Opens the host's type-ahead finder by handing it a made-up key press, as if the user had typed
  // 6. The chosen stock goes to the window passed along: the wizard, or this page without one.
  MSG key{};
  key.hwnd = m_pWizard ? m_pWizard->GetSafeHwnd() : GetSafeHwnd();
  key.message = WM_CHAR;
  key.wParam = '6';
  HandKey(&key, m_pWizard ? static_cast<CWnd*>(m_pWizard) : this);
}

void CWizPageExchModel::OnDeleteStock() {
  if (m_nRow < 0 || m_nRow >= m_ayShown.GetSize()) return;
  m_ayShown.RemoveAt(m_nRow);
  FillList();
  m_wndList.SetFocus();
  // The selection stays at the same position or falls back to the last row. Deleting row 2 of rows
  // 0 to 2 leaves two rows, so row 1 is selected; deleting the only row gives -1 and nothing is
  // selected.
  m_nRow = std::min<int>(m_nRow, static_cast<int>(m_ayShown.GetSize()) - 1);
  if (m_nRow >= 0) m_wndList.SetItemState(m_nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  Enable(this, IDC_EXCH_DELETE_STOCK, false);
}

void CWizPageExchModel::OnGroup() {
  // Passes the window that is to get the answer. The groups are not in the return value;
  // OnCompileData takes them in under code 1.
  SendHost(kHostPickGroup, reinterpret_cast<LPARAM>(m_pWizard ? m_pWizard->GetSafeHwnd() : GetSafeHwnd()));
}

void CWizPageExchModel::OnListClick(NMHDR*, LRESULT* result) {
  // A click on empty space leaves no row selected and gives -1, which OnDeleteStock ignores.
  m_nRow = m_wndList.GetNextItem(-1, LVNI_SELECTED);
  if (m_nRow >= 0 && GetDlgItem(IDC_EXCH_ADD_STOCK)->IsWindowEnabled()) Enable(this, IDC_EXCH_DELETE_STOCK, true);
  *result = 0;
}

// Stocks count as equal when both market and code agree, so the same code from two markets can be
// listed twice. A duplicate brings a message and false; null gives false silently.
bool CWizPageExchModel::AddStock(StockUserInfo* stock) {
  if (!stock) return false;
  for (INT_PTR i = 0; i < m_ayShown.GetSize(); ++i) {
    StockUserInfo* s = m_ayShown[i];
    if (s && s->m_stockCode.m_marketType == stock->m_stockCode.m_marketType &&
        s->m_stockCode.GetCode() == stock->m_stockCode.GetCode()) {
      MessageBox("已包含股票" + stock->m_stockCode.GetCode() + ".", "提示...", MB_OK | MB_ICONWARNING);
      return false;
    }
  }
  m_ayShown.Add(stock);
  FillList();
  if (m_wndList.GetSafeHwnd()) {
    m_wndList.SetFocus();
    // FillList adds rows in array order, so the stock just added is in the last row.
    m_nRow = m_wndList.GetItemCount() - 1;
    m_wndList.SetItemState(m_nRow, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  }
  Enable(this, IDC_EXCH_DELETE_STOCK, true);
  return true;
}

LRESULT CWizPageExchModel::OnCompileData(WPARAM code, LPARAM value) {
  if (code == 1) {
    // The old groups go first: a new pick replaces them, and a null value just clears the choice.
    FreeGroup();
    CString names;
    if (const auto* blocks = reinterpret_cast<const CArray<StockArea*, StockArea*>*>(value))
      for (INT_PTR i = 0; i < blocks->GetSize(); ++i) {
        const StockArea* b = (*blocks)[i];
        if (!b) continue;
        // The page keeps copies of its own, so it does not depend on how long the sender keeps its
        // array. FreeGroup deletes them.
        auto* copy = new StockArea;
        *copy = *b;
        m_ayGroup.Add(copy);
        names += copy->m_strText + ",";
      }
    SetDlgItemText(IDC_EXCH_GROUP_TEXT, names);
    return 0;
  }
  // This gives out the address of the member itself, so the receiver sees later changes and must
  // not use it once the page is gone.
  if (code == 3) return reinterpret_cast<LRESULT>(&m_ayGroup);
  return 0;
}

// The dragged record only names a market and a code; the host supplies the stock itself. The
// answer is -1 if the stock cannot be found, and 0 once it was found, even if AddStock then turns
// it down as a duplicate.
LRESULT CWizPageExchModel::OnDragData(WPARAM, LPARAM value) {
  const auto* key = reinterpret_cast<const KqCurKeyInfo*>(value);
  if (!key) return -1;
  CodeInfo code{};
  code.m_marketType = key->m_nMarket;
  std::memcpy(code.m_code, key->m_szCode, 6);
  auto* stock = reinterpret_cast<StockUserInfo*>(SendHost(kHostStock, reinterpret_cast<LPARAM>(&code)));
  if (!stock || stock->m_stockCode.GetCode() != code.GetCode()) return -1;
  AddStock(stock);
  return 0;
}

// Typing anywhere on the page starts the host's stock search, except in the four number fields,
// which need their digits. Enter is left to the base class, and a key the host does not want
// continues on its normal way.
BOOL CWizPageExchModel::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN || msg->message == WM_CHAR) && msg->wParam != VK_RETURN) {
    const HWND focus = msg->hwnd;
    const bool inEdit = focus == ::GetDlgItem(m_hWnd, IDC_EXCH_MONEY) || focus == ::GetDlgItem(m_hWnd, IDC_EXCH_MAX_BUY) ||
                        focus == ::GetDlgItem(m_hWnd, IDC_EXCH_MAX_HOLD) || focus == ::GetDlgItem(m_hWnd, IDC_EXCH_POUNDAGE);
    if (!inEdit && HandKey(msg, m_pWizard ? static_cast<CWnd*>(m_pWizard) : this)) return TRUE;
  }
  return CWizPageExchBase::PreTranslateMessage(msg);
}

int CWizPageExchModel::SaveAndCheck() {
  // The record starts from the listed stocks at every save, so group members added by an earlier
  // save do not pile up.
  m_record.m_ayStocks.Copy(m_ayShown);
  m_record.m_bSingle = Checked(this, IDC_EXCH_SINGLE) ? 1 : 0;
  m_record.m_bBuyAll = Checked(this, IDC_EXCH_BUY_ALL) ? 1 : 0;
  m_record.m_bRandom = Checked(this, IDC_EXCH_RANDOM) ? 1 : 0;
  m_record.m_bDescending = Checked(this, IDC_EXCH_DESCENDING) ? 1 : 0;
  m_record.m_nMaxHold = static_cast<short>(std::atoi(Text(this, IDC_EXCH_MAX_HOLD)));
  m_record.m_nMaxBuy = static_cast<short>(std::atoi(Text(this, IDC_EXCH_MAX_BUY)));
  m_record.m_dMoney = std::atoi(Text(this, IDC_EXCH_MONEY));
  // The fee rate goes with the record and takes effect when a run starts.
  m_record.m_dPoundage = std::atof(Text(this, IDC_EXCH_POUNDAGE));
  if (m_ayGroup.GetSize() > 0) {
    // The host delivers the group members through this static array, so it has to be emptied
    // before the request or leftovers would be added too.
    StockArea::ayStock.RemoveAll();
    SendHost(kHostGroupMembers, reinterpret_cast<LPARAM>(&m_ayGroup));
    for (INT_PTR i = 0; i < StockArea::ayStock.GetSize(); ++i) {
      StockUserInfo* s = StockArea::ayStock[i];
      bool listed = false;
      // Stocks are compared by pointer here, not by code as in AddStock. The search stops at the
      // first match, but it walks the whole list for every new member, so the time grows with the
      // product of the two sizes.
      for (INT_PTR k = 0; k < m_record.m_ayStocks.GetSize() && !listed; ++k) listed = m_record.m_ayStocks[k] == s;
      if (s && !listed) m_record.m_ayStocks.Add(s);
    }
  }
  // Tested after the groups were added, so a group alone is enough and the visible list may be
  // empty.
  if (m_record.m_ayStocks.GetSize() == 0) {
    Warn("股票不能为空");
    return 0;
  }
  ApplyToEngine();
  return 1;
}

// Only a move forward saves and checks; going back keeps the record as it was.
BOOL CWizPageExchModel::OnKillActive(int direction) {
  if (direction < 1) return TRUE;
  return SaveAndCheck() != 0;
}

// ---- ⑤ settings report --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizPageExchResult, CWizPageExchBase)
  ON_BN_CLICKED(IDC_EXCH_OPTIMIZE, &CWizPageExchResult::OnOptimize)
END_MESSAGE_MAP()

CWizPageExchResult::CWizPageExchResult(CWnd* sheet) : CWizPageExchBase(IDD_EXCH_RESULT, sheet, &m_record) {}

BOOL CWizPageExchResult::OnInitDialog() {
  CWizPageExchBase::OnInitDialog();
  CExchCalcMain* e = Engine();
  // The page works on a copy of the engine's optimisation settings and hands it back through
  // ApplyToEngine.
  if (e) m_record = e->Setting().m_optimize;
  CRect place;
  if (CWnd* holder = GetDlgItem(IDC_EXCH_REPORT_HOLDER)) {
    holder->GetWindowRect(&place);
    ScreenToClient(&place);
    holder->ShowWindow(SW_HIDE);  // it only gives the report its place
  } else {
    GetWindowRect(&place);
    ScreenToClient(&place);
    place.OffsetRect(-2, -2);
  }
  m_wndReport.Create(this, IDC_EXCH_REPORT);
  m_wndReport.MoveWindow(&place);
  m_wndReport.ShowWindow(SW_SHOW);
  m_wndReport.EnableTip();
  m_wndReport.WriteSettings(e, &m_record);
  return TRUE;
}

void CWizPageExchResult::OnSetActive(CZetNewWizPage* previous, int direction) {
  CExchCalcMain* e = Engine();
  // The copy is taken again at each showing, because choosing another formula on the first page
  // also passes through the engine's optimisation settings. An old copy would overwrite them on
  // leaving.
  if (e) m_record = e->Setting().m_optimize;
  CWizPageExchBase::OnSetActive(previous, direction);
  if (m_wndReport.GetSafeHwnd()) m_wndReport.WriteSettings(e, &m_record);
}

void CWizPageExchResult::OnOptimize() {
  CExchCalcMain* e = Engine();
  if (!e) {
    Warn("内部数据设置错误!");
    return;
  }
  CDlgExchParamSet dialog(&m_record, this);
  // Only OK passes the edited ranges to the engine, and the report is then written anew to show
  // them.
  if (dialog.DoModal() == IDOK) {
    ApplyToEngine();
    m_wndReport.WriteSettings(e, &m_record);
  }
}

BOOL CWizPageExchResult::OnKillActive(int direction) {
  // A step back does not apply the copy; the next showing reads the engine's settings again.
  if (direction >= 0) ApplyToEngine();
  return TRUE;
}

// ---- the optimisation page ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWizPageUnionExchCaclResult, CWizPageExchBase)
  ON_NOTIFY(LVN_COLUMNCLICK, IDC_EXCH_UNION_LIST, &CWizPageUnionExchCaclResult::OnColumnClick)
  ON_NOTIFY(NM_DBLCLK, IDC_EXCH_UNION_LIST, &CWizPageUnionExchCaclResult::OnDoubleClick)
  ON_BN_CLICKED(IDC_EXCH_REOPTIMIZE, &CWizPageUnionExchCaclResult::OnReoptimize)
END_MESSAGE_MAP()

CWizPageUnionExchCaclResult::CWizPageUnionExchCaclResult(CWnd* sheet)
    : CWizPageExchBase(IDD_EXCH_UNION_RESULT, sheet, nullptr) {}

BOOL CWizPageUnionExchCaclResult::OnInitDialog() {
  CWizPageExchBase::OnInitDialog();
  m_wndList.SubclassDlgItem(IDC_EXCH_UNION_LIST, this);
  if (CExchCalcMain* e = Engine()) {
    // The columns must exist before the rows are filled in, because the further texts of a row go
    // into them.
    e->InitResultList(&m_wndList);
    e->FillResultList(&m_wndList);
  }
  return TRUE;
}

void CWizPageUnionExchCaclResult::OnSetActive(CZetNewWizPage* previous, int direction) {
  CWizPageExchBase::OnSetActive(previous, direction);
  if (CExchCalcMain* e = Engine(); e && m_wndList.GetSafeHwnd()) {
    // A run may have replaced the results since the last showing. While one is not idle,
    // FillResultList adds nothing and the list stays empty.
    m_wndList.DeleteAllItems();
    e->FillResultList(&m_wndList);
  }
}

namespace {
// Carries the engine and the column to CompareRows, which is a plain function without access to
// the page.
struct SortBy {
  CExchCalcMain* engine;
  int statistic;
};
// The two values are the result ids stored as item data. The minus sign sorts in descending order:
// for 12 against 8 CompareResult gives 1, this gives -1, and the row with 12 comes first.
int CALLBACK CompareRows(LPARAM a, LPARAM b, LPARAM data) {
  const auto* by = reinterpret_cast<const SortBy*>(data);
  return -by->engine->CompareResult(static_cast<int>(a), static_cast<int>(b), by->statistic);
}
}  // namespace

void CWizPageUnionExchCaclResult::OnColumnClick(NMHDR* header, LRESULT* result) {
  const auto* view = reinterpret_cast<const NMLISTVIEW*>(header);
  if (CExchCalcMain* e = Engine()) {
    // The clicked column's index serves as the statistic, so it relies on the column order set in
    // InitResultList. The record can live on the stack because SortItems returns only when the
    // sorting is done.
    SortBy by{e, view->iSubItem};
    m_wndList.SortItems(&CompareRows, reinterpret_cast<DWORD_PTR>(&by));
  }
  *result = 0;
}

void CWizPageUnionExchCaclResult::OnDoubleClick(NMHDR*, LRESULT* result) {
  ShowSelectedDetails();
  *result = 0;
}

void CWizPageUnionExchCaclResult::ShowSelectedDetails() {
  CExchCalcMain* e = Engine();
  if (!e || !IsWindowVisible()) return;
  // The mark is -1 when no row has been picked.
  const int row = m_wndList.GetSelectionMark();
  if (row < 0 || row >= e->GetResultCount()) return;
  if (!Sheet()) {
    Warn("没有统计结果!");
    return;
  }
  // The result is named by the id stored in the row, not by the row number, because sorting moves
  // the rows.
  Sheet()->ShowSingleResult(static_cast<int>(m_wndList.GetItemData(row)));
}

void CWizPageUnionExchCaclResult::OnReoptimize() {
  CExchCalcMain* e = Engine();
  if (!e) {
    Warn("内部数据设置错误!");
    return;
  }
  // The dialog gets the engine's own optimisation settings rather than a copy, so no ApplyToEngine
  // is needed before the restart.
  CDlgExchParamSet dialog(&e->Setting().m_optimize, this);
  // A new run is started only when the dialog was confirmed and reports a change.
  if (dialog.DoModal() != IDOK || !dialog.m_bChanged) return;
  if (!Sheet()) {
    Warn("重新优化错误!");
    return;
  }
  if (Sheet()->Restart() != 0) {
    Warn("重新开始交易评测计算失败!");
    return;
  }
  // The old rows refer to results of the former run and are removed. FillResultList adds new ones
  // only in the idle state, so a run still going leaves the list empty until a later fill.
  m_wndList.DeleteAllItems();
  e->FillResultList(&m_wndList);
}

BOOL CWizPageUnionExchCaclResult::OnKillActive(int direction) {
  // The button belongs to the wizard's window, not to this page, so its text is set through
  // m_pWizard. Going back leaves the text alone.
  if (direction >= 0 && m_pWizard) m_pWizard->SetDlgItemText(IDC_EXCH_EXECUTE, "执行");
  return TRUE;
}
