/*
 * Back-tests the ticked trading systems one after another and shows each one's best figures in its
 * list row. The dialog's OnOK sets target, period and dates, collects the ticks and calls
 * StartRanking; RunNext then prepares one formula and starts the engine. The engine's
 * notifications come back as window messages to OnCompileData, which deals with the end of the
 * ranking itself and passes the rest to OnExchMsg. A finished or failed run posts kRankNext, which
 * leads to RunNext again. The chain depends on m_nCurrent, the index into m_ayChecked, on
 * s_nRanking, and on class-wide dates and money that other runs share.
 */
#include "exch/ranking/DlgExchOptimize.h"

#include <MarketRecords.h>
#include <SysbenchMessages.h>

#include <algorithm>

#include "app/ModuleState.h"
#include "dialogs/DlgStockList.h"
#include "exch/exch_res.h"
#include "manager/DlgFormulaMan.h"
#include "store/CategoryNames.h"
#include "tree/TreeCtrlFormula.h"
#include "tree/TreeGroup.h"

// Static, so all instances share one state. StopRanking acts on 1 alone, which makes a stop before
// the first ranking harmless.
int CExchOptimizeMain::s_nRanking = -1;

namespace {
constexpr WPARAM kHostActiveStock = 71;
// The next formula's run starts once the finished run's last send has returned: the
// worker that sent it is still in the send, and a start waits for the worker before it.
constexpr int kRankNext = 7777;
// Columns 2 to 6 take result ids 1 to 5, so the order here has to match GetIDData.
const char* const kColumns[] = {"交易名称", "参数", "利润率", "年回报", "胜率", "交易数", "成功率"};
// The entry at index i ranks by id i + 1; the order is that of the last five columns.
const char* const kTargets[] = {"利润率", "年回报", "胜率", "交易数", "成功率"};

// Sends rather than posts, because the host's reply is the result. Without a live host window the
// reply is 0, which UseDefaultStock turns into a null stock.
LRESULT SendHost(WPARAM code, LPARAM value) {
  if (!formulary::g_hHostWnd || !::IsWindow(formulary::g_hHostWnd)) return 0;
  return ::SendMessage(formulary::g_hHostWnd, JW_USER_COMPILEDATA, code, value);
}

// Every formula of a tree's branch, depth first.
void CollectFormulas(CTreeCtrlFormula* tree, HTREEITEM item, CArray<CExpression*, CExpression*>& out) {
  // A null item means the tree's root level. The recursion below passes a real item each time, so
  // it cannot start over from the root.
  for (HTREEITEM i = item ? tree->GetChildItem(item) : tree->GetRootItem(); i; i = tree->GetNextSiblingItem(i)) {
    const CTreeGroup* node = tree->GetNode(i);
    // Other nodes add nothing themselves but are still searched for children.
    if (node && node->m_cType == CTreeGroup::kFormula)
      if (CExpression* exp = node->GetExp()) out.Add(exp);
    CollectFormulas(tree, i, out);
  }
}
}  // namespace

// The 10 is the block size by which the map allocates its entries, not a limit on the number of
// results.
CExchOptimizeMain::CExchOptimizeMain() : m_mapBest(10) {}

CExchOptimizeMain::~CExchOptimizeMain() {
  StopRanking();
  POSITION pos = m_mapBest.GetStartPosition();
  while (pos) {
    CString name;
    void* value = nullptr;
    m_mapBest.GetNextAssoc(pos, name, value);
    // The map stores void pointers, so the cast back to the real type is needed for the destructor
    // to run.
    delete static_cast<TExchCaclResult*>(value);
  }
}

// The opener is used when it is the formula manager; otherwise, or when it is null, the cast gives
// null and the manager is looked up. With no trading page the list stays empty. The formulas
// belong to the tree and are not deleted here.
void CExchOptimizeMain::LoadFormulas(CWnd* manager) {
  m_ayAll.RemoveAll();
  auto* man = dynamic_cast<CDlgFormulaMan*>(manager);
  if (!man) man = GetFormulaManDlg();
  CTreeCtrlFormula* page = man ? man->FindPageByType(formulary::kCategoryTrading) : nullptr;
  if (page) CollectFormulas(page, nullptr, m_ayAll);
}

// Call once per control: a second call would insert the seven columns again.
void CExchOptimizeMain::InitFormulaList(CListCtrl* list) {
  if (!list) return;
  list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  for (int c = 0; c < 7; ++c) list->InsertColumn(c, kColumns[c], LVCFMT_CENTER, 80);
}

void CExchOptimizeMain::ShowFormulas(CListCtrl* list) {
  if (!list) return;
  list->DeleteAllItems();
  for (INT_PTR i = 0; i < m_ayAll.GetSize(); ++i) UpdateFormulaRow(list, m_ayAll[i], -1);
}

// A negative row appends a new one, any other row is refreshed in place. A formula without a
// stored result gets empty cells, which also wipes what the row showed before.
void CExchOptimizeMain::UpdateFormulaRow(CListCtrl* list, CExpression* exp, int row) {
  CListCtrl* l = list ? list : m_pList;
  if (!l || !exp) return;
  if (row < 0) {
    row = l->InsertItem(l->GetItemCount(), exp->GetName());
    // The formula's address travels with the row; CollectChecked and FindFormulaRow cast it back.
    l->SetItemData(row, reinterpret_cast<DWORD_PTR>(exp));
    // A new row starts unticked (an item without a state picture reads as ticked).
    l->SetCheck(row, FALSE);
  }
  const TExchCaclResult* best = GetFormulaResult(exp);
  l->SetItemText(row, 1, best ? best->m_param.ToStr() : CString());
  // Id n goes to column n + 1: id 3, the win rate, lands in column 4.
  for (int id = 1; id <= 5; ++id) {
    CString v;
    if (best) v.Format("%.02f", best->GetIDData(id));
    l->SetItemText(row, id + 1, v);
  }
}

// Looks for the same object first and falls back to the name, ignoring case, so a row is still
// found when its formula is held under another address. Gives -1 when neither matches.
int CExchOptimizeMain::FindFormulaRow(CExpression* exp) const {
  if (!m_pList || !exp) return -1;
  for (int i = 0; i < m_pList->GetItemCount(); ++i)
    if (reinterpret_cast<CExpression*>(m_pList->GetItemData(i)) == exp) return i;
  for (int i = 0; i < m_pList->GetItemCount(); ++i)
    if (m_pList->GetItemText(i, 0).CompareNoCase(exp->GetName()) == 0) return i;
  return -1;
}

// Rebuilds the list from scratch in row order, which is the order the formulas are run in.
void CExchOptimizeMain::CollectChecked(CListCtrl* list) {
  CListCtrl* l = list ? list : m_pList;
  m_ayChecked.RemoveAll();
  if (!l) return;
  for (int i = 0; i < l->GetItemCount(); ++i)
    if (l->GetCheck(i)) m_ayChecked.Add(reinterpret_cast<CExpression*>(l->GetItemData(i)));
}

void CExchOptimizeMain::SetAllChecks(CListCtrl* list, BOOL state) {
  CListCtrl* l = list ? list : m_pList;
  for (int i = 0; l && i < l->GetItemCount(); ++i) l->SetCheck(i, state);
}

// Picks the default once: the first chosen stock, or else the host's active one. Later calls keep
// it and just empty the chosen list, after which RunNext tests the default alone.
void CExchOptimizeMain::UseDefaultStock() {
  if (!m_pDefaultStock)
    m_pDefaultStock = m_ayStocks.GetSize() ? m_ayStocks[0]
                                            : reinterpret_cast<StockUserInfo*>(SendHost(kHostActiveStock, 0));
  m_ayStocks.RemoveAll();
}

void CExchOptimizeMain::ChooseStocks(CWnd* parent) {
  CDlgStockList dialog(parent);
  dialog.SetStocks(m_pDefaultStock, &m_ayStocks);
  // The chosen list is replaced on OK only; cancelling leaves it as it was.
  if (dialog.DoModal() == IDOK) dialog.GetStocks(&m_ayStocks);
}

// Ends a ranking still under way first, then sets the state to 1, without which RunNext would stop
// before the first formula.
void CExchOptimizeMain::StartRanking() {
  StopRanking();
  s_nRanking = 1;
  // Each formula's part of the progress bar: 4 ticked give 25 each. The minimum of 1 avoids
  // dividing by zero when nothing is ticked.
  m_dShare = 100.0 / std::max<INT_PTR>(1, m_ayChecked.GetSize());
  RunNext(-1);
}

// Leaves the state at 0, so a kRankNext still in the queue finds it in RunNext and does not start
// another formula.
void CExchOptimizeMain::StopRanking() {
  if (s_nRanking != 1) return;
  StopCacl();
  s_nRanking = 0;
}

// Takes the index of the formula just finished, or -1 to begin. With 3 ticked, -1 starts 0, 0
// starts 1, 1 starts 2, and 2 gives next = 3, which ends the ranking.
void CExchOptimizeMain::RunNext(int finished) {
  const int next = finished + 1;
  if (finished == -1) {
    if (m_ayChecked.GetSize() == 0) {
      m_msg.SendMsg(kExchRankEnd, 0);
      return;
    }
    m_msg.SendMsg(kExchRankStart, 0);
  } else if (next >= m_ayChecked.GetSize()) {
    m_msg.SendMsg(kExchRankEnd, 0);
    return;
  }
  // Reached after a stop while formulas were left: the 0 becomes -1 and the chain reports itself
  // stopped, on which OnExchMsg clears the data.
  if (s_nRanking != 1) {
    s_nRanking = -1;
    m_msg.SendMsg(kExchRankStopped, 0);
    return;
  }
  m_nCurrent = next;
  CExpression* exp = m_ayChecked[next];
  SetExpression(exp);
  // A trading system buys and sells on its own lines, whatever indicator rule the saved
  // settings hold from the last wizard run (its line names would find nothing here).
  TExchBuy& buy = Setting().m_buy;
  // The report's BuyConditionText describes compare kinds 8 to 10 as the condition defined in the
  // formula.
  buy.m_cCompare = 9;
  buy.m_strLine = "ENTERLONG";
  buy.m_strValue1 = "EXITLONG";
  buy.m_strValue2.Empty();
  // The money and the closing rule are the saved settings', not those of whichever run
  // set the class-wide values last.
  TDealFlowStock::m_dAllMoney = TDealFlowStock::s_dLastMonery = Setting().m_model.m_dMoney;
  // The two flags are opposites: with m_bForceClose set, m_bLastSell is 0 and ExchFigures leaves
  // closings of type 8 out of the trades.
  TDealFlowStock::m_bLastSell = buy.m_bForceClose ? 0 : 1;
  ConvertOptimizeFromExpress(exp, 1);
  // A working copy, so that adding the default stock does not lengthen m_ayStocks with each
  // formula.
  CArray<StockUserInfo*, StockUserInfo*> stocks;
  stocks.Copy(m_ayStocks);
  if (m_pDefaultStock) stocks.Add(m_pDefaultStock);
  SetStockList(stocks);
  if (Start() != 0) {
    // A run that does not start counts as failed: the chain goes on.
    ClearData();
    // A direct call is possible here because no worker is running. Each start that fails in a row
    // nests one call deeper, at most as many as there are ticked formulas.
    RunNext(m_nCurrent);
  }
}

void CExchOptimizeMain::OnExchMsg(int code, LPARAM value) {
  switch (code) {
    case kExchProgress:
      // Finished formulas plus the part of the current one: with 4 ticked, the second (index 1) at
      // 40 percent gives 25 + 10 = 35.
      if (m_pProgress && m_pProgress->GetSafeHwnd())
        m_pProgress->SetPos(static_cast<int>(m_nCurrent * m_dShare + value * m_dShare / 100));
      break;
    case kExchRankStopped:
      ClearData();
      break;
    // The posted value is the index of the formula that ended.
    case kRankNext:
      RunNext(static_cast<int>(value));
      break;
    case kExchFailed:
      ClearData();
      ::PostMessage(m_msg.m_hWnd, m_msg.m_nMsg, kRankNext, m_nCurrent);
      break;
    case kExchDone: {
      CExpression* exp = GetExpression();
      if (exp) {
        // The copy has to be made before ClearData; the row is then filled from the copy, not from
        // the run's data.
        StoreBestResult(exp, GetBestResult(m_nStatistic));
        ClearData();
        const int row = FindFormulaRow(exp);
        if (row < 0) return;
        UpdateFormulaRow(nullptr, exp, row);
      }
      ::PostMessage(m_msg.m_hWnd, m_msg.m_nMsg, kRankNext, m_nCurrent);
      break;
    }
  }
}

// The map owns the copy and the destructor deletes it. Results are keyed by formula name, so two
// formulas of the same name share one entry.
void CExchOptimizeMain::StoreBestResult(CExpression* exp, const TExchCaclResult* result) {
  if (!exp || !result) return;
  void* held = nullptr;
  if (m_mapBest.Lookup(exp->GetName(), held)) return;
  auto* copy = new TExchCaclResult;
  copy->m_param = result->m_param;
  copy->m_result = result->m_result;
  m_mapBest.SetAt(exp->GetName(), copy);
}

// The result stays owned by the map; the caller must not delete it. Null when the formula is null
// or has no result yet.
const TExchCaclResult* CExchOptimizeMain::GetFormulaResult(CExpression* exp) const {
  void* held = nullptr;
  return exp && m_mapBest.Lookup(exp->GetName(), held) ? static_cast<const TExchCaclResult*>(held) : nullptr;
}

// ---- the dialog ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgExchOptimize, CZetBaseDialog)
  ON_REGISTERED_MESSAGE(JW_USER_COMPILEDATA, &CDlgExchOptimize::OnCompileData)
  ON_BN_CLICKED(IDC_RANK_DEFAULT, &CDlgExchOptimize::OnDefault)
  ON_BN_CLICKED(IDC_RANK_CUSTOM, &CDlgExchOptimize::OnCustom)
  ON_BN_CLICKED(IDC_RANK_ALL, &CDlgExchOptimize::OnAll)
  ON_BN_CLICKED(IDC_RANK_LOCAL, &CDlgExchOptimize::OnLocal)
END_MESSAGE_MAP()

CDlgExchOptimize::CDlgExchOptimize(CWnd* parent) : CZetBaseDialog(IDD_EXCH_OPTIMIZE, parent) {}

// The list and progress controls are attached before the engine gets their addresses, and the
// message target is set before a run can start, since RunNext is driven by the messages that
// arrive here.
BOOL CDlgExchOptimize::OnInitDialog() {
  CZetBaseDialog::OnInitDialog();
  // The caption is also the dialog's state: OnOK compares it to decide between starting and
  // stopping, so both texts must stay the same there.
  SetDlgItemText(IDOK, "开始");
  m_wndList.SubclassDlgItem(IDC_RANK_LIST, this);
  m_wndProgress.SubclassDlgItem(IDC_RANK_PROGRESS, this);
  m_wndProgress.SetRange(0, 100);
  m_wndProgress.ShowWindow(SW_HIDE);
  m_engine.m_pList = &m_wndList;
  m_engine.m_pProgress = &m_wndProgress;
  // The dialog hears the runs.
  m_engine.Msg().m_hWnd = GetSafeHwnd();
  // The posted kRankNext uses this same message, so the message map entry above is what keeps the
  // chain going.
  m_engine.Msg().m_nMsg = JW_USER_COMPILEDATA;
  m_engine.InitFormulaList(&m_wndList);
  m_engine.LoadFormulas(GetParent());
  m_engine.ShowFormulas(&m_wndList);
  CheckDlgButton(IDC_RANK_LOCAL, BST_CHECKED);
  CheckRadioButton(IDC_RANK_DEFAULT, IDC_RANK_CUSTOM, IDC_RANK_DEFAULT);
  auto* period = static_cast<CComboBox*>(GetDlgItem(IDC_RANK_PERIOD));
  period->AddString("日线");
  period->SetCurSel(0);
  auto* target = static_cast<CComboBox*>(GetDlgItem(IDC_RANK_TARGET));
  for (const char* t : kTargets) target->AddString(t);
  target->SetCurSel(0);
  m_wndBegin.SubclassDlgItem(IDC_RANK_BEGIN, this);
  m_wndEnd.SubclassDlgItem(IDC_RANK_END, this);
  const CTime low(1978, 1, 1, 0, 0, 0), high(2038, 1, 1, 0, 0, 0), now = CTime::GetCurrentTime();
  // The day is capped at 28, which each month has: 29 February 2024 gives 28 February 2023 instead
  // of a date that does not exist.
  const CTime yearAgo(now.GetYear() - 1, now.GetMonth(), std::min(now.GetDay(), 28), 0, 0, 0);
  for (CDateTimeCtrl* p : {&m_wndBegin, &m_wndEnd}) {
    p->SetFormat("yyyy年MM月dd日 dddd");
    p->SetRange(&low, &high);
  }
  m_wndBegin.SetTime(&yearAgo);
  m_wndEnd.SetTime(&now);
  // Brings the date fields in line with the tick set above, which disables them.
  OnLocal();
  m_engine.UseDefaultStock();
  return TRUE;
}

void CDlgExchOptimize::OnDefault() { m_engine.UseDefaultStock(); }
void CDlgExchOptimize::OnCustom() { m_engine.ChooseStocks(this); }
void CDlgExchOptimize::OnAll() { m_engine.SetAllChecks(&m_wndList, IsDlgButtonChecked(IDC_RANK_ALL) == BST_CHECKED); }

void CDlgExchOptimize::OnLocal() {
  const bool all = IsDlgButtonChecked(IDC_RANK_LOCAL) == BST_CHECKED;
  m_wndBegin.EnableWindow(!all);
  m_wndEnd.EnableWindow(!all);
}

// Does not call the base OnOK, which would close the dialog; the button switches between start and
// stop.
void CDlgExchOptimize::OnOK() {
  CString caption;
  GetDlgItemText(IDOK, caption);
  if (caption == "开始") {
    // Set before StartRanking: with nothing ticked the end is reported at once, and its handler
    // puts the start caption back.
    SetDlgItemText(IDOK, "停止");
    GetDlgItem(IDC_RANK_NOTE)->ShowWindow(SW_HIDE);
    m_wndProgress.SetPos(0);
    m_wndProgress.ShowWindow(SW_SHOW);
    // The chosen target ranks; the period and, unless all local data, the dates apply.
    const int target = static_cast<CComboBox*>(GetDlgItem(IDC_RANK_TARGET))->GetCurSel();
    // The list's index counts from 0 and the ids from 1, so index 2, the win rate, becomes id 3.
    // Without a selection, id 1 is used.
    m_engine.m_nStatistic = target >= 0 ? target + 1 : 1;
    CString period;
    GetDlgItemText(IDC_RANK_PERIOD, period);
    if (!period.IsEmpty()) m_engine.Setting().m_nPeriod = GetPeriodNumByName(period);
    if (IsDlgButtonChecked(IDC_RANK_LOCAL) == BST_CHECKED) {
      // Dates are numbers of the form yyyymmdd; this pair is wide enough to leave no stored data
      // out in practice.
      TExchBuy::m_lBeginDate = 19700102;
      TExchBuy::m_lEndDate = 21991231;
    } else {
      CTime b, e;
      m_wndBegin.GetTime(b);
      m_wndEnd.GetTime(e);
      // 5 March 2024 becomes 20240000 + 300 + 5 = 20240305.
      TExchBuy::m_lBeginDate = b.GetYear() * 10000 + b.GetMonth() * 100 + b.GetDay();
      TExchBuy::m_lEndDate = e.GetYear() * 10000 + e.GetMonth() * 100 + e.GetDay();
    }
    // The ticks are read here once, so changing them during a ranking has no effect on it.
    m_engine.CollectChecked(&m_wndList);
    m_engine.StartRanking();
  } else {
    SetDlgItemText(IDOK, "开始");
    m_wndProgress.ShowWindow(SW_HIDE);
    m_engine.StopRanking();
  }
}

void CDlgExchOptimize::OnCancel() {
  m_engine.StopRanking();
  // StopRanking does nothing unless a ranking is running, so the engine is also stopped directly
  // before the window that receives its messages closes.
  m_engine.StopCacl();
  CZetBaseDialog::OnCancel();
}

// The end of the ranking concerns the dialog's controls alone and does not reach OnExchMsg; other
// codes go to the engine unchanged.
LRESULT CDlgExchOptimize::OnCompileData(WPARAM code, LPARAM value) {
  if (static_cast<int>(code) == kExchRankEnd) {
    SetDlgItemText(IDC_RANK_NOTE, "完成优选!");
    GetDlgItem(IDC_RANK_NOTE)->ShowWindow(SW_SHOW);
    m_wndProgress.ShowWindow(SW_HIDE);
    SetDlgItemText(IDOK, "开始");
    return 0;
  }
  m_engine.OnExchMsg(static_cast<int>(code), value);
  return 0;
}
