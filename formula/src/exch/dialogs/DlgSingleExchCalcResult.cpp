/*
 * Shows one evaluation result in a window that closing hides rather than destroys, so it can be
 * filled again. Initialize attaches the controls and keeps the engine, without which ShowResult
 * does nothing. ShowResult picks a result id and fills the stock list; ShowTab then combines the
 * current tab, the selected stock row and m_nID to fill the upper area, and ends in Layout. Clicks
 * on tabs and stocks go through ShowTab again, while resizing needs just Layout.
 */
#include "exch/dialogs/DlgSingleExchCalcResult.h"

#include "exch/engine/ExchCalcMain.h"
#include "exch/exch_res.h"

namespace {
const char* const kTabs[] = {"摘要", "详细", "明细", "设定", "提示"};
// These values are tab positions in the order of kTabs. ShowTab compares GetCurSel with them, so
// both lists must change together.
enum { kSummary, kDetails, kDeals, kSettings, kNotice };
const char* const kDealColumns[] = {"股票", "类型", "日期", "价格", "股数", "盈亏", "周期"};
const char* const kStockColumns[] = {"股票", "利润率", "年回报", "胜率", "交易数", "成功率"};

void AddRow(CListCtrl& list, const std::vector<CString>& texts, DWORD_PTR data) {
  const int row = list.InsertItem(list.GetItemCount(), texts.empty() ? "" : texts[0]);
  for (size_t c = 1; c < texts.size(); ++c) list.SetItemText(row, static_cast<int>(c), texts[c]);
  list.SetItemData(row, data);
}
}  // namespace

BEGIN_MESSAGE_MAP(CDlgSingleExchCalcResult, CZetBaseDialog)
  ON_WM_SIZE()
  ON_NOTIFY(TCN_SELCHANGE, IDC_EXCH_RESULT_TABS, &CDlgSingleExchCalcResult::OnTabChange)
  ON_NOTIFY(NM_CLICK, IDC_EXCH_STOCK_RESULTS, &CDlgSingleExchCalcResult::OnStockClick)
  ON_BN_CLICKED(IDC_EXCH_CLOSE_RESULT, &CDlgSingleExchCalcResult::OnClose)
  ON_BN_CLICKED(IDC_EXCH_SAVE_RESULT, &CDlgSingleExchCalcResult::OnSave)
END_MESSAGE_MAP()

CDlgSingleExchCalcResult::CDlgSingleExchCalcResult(CWnd* parent) : CZetBaseDialog(IDD_EXCH_SINGLE_RESULT, parent) {
  // Creating the window can send WM_SIZE before Initialize has attached any control, which is why
  // Layout checks its handles first.
  Create(IDD_EXCH_SINGLE_RESULT, parent);
}

BOOL CDlgSingleExchCalcResult::Initialize(CExchCalcMain* engine, int id) {
  m_wndTabs.SubclassDlgItem(IDC_EXCH_RESULT_TABS, this);
  for (int i = 0; i < 5; ++i) m_wndTabs.InsertItem(i, kTabs[i]);
  // The pointer is kept for later calls, so the engine has to outlive the window's use of it.
  // Without an engine the report window is not made, and ShowTab and Layout return early.
  m_pEngine = engine ? engine : g_pCurExchCalc;
  if (!m_pEngine) return FALSE;
  m_nID = id;
  m_wndDeals.SubclassDlgItem(IDC_EXCH_DEALS, this);
  m_wndStocks.SubclassDlgItem(IDC_EXCH_STOCK_RESULTS, this);
  for (CListCtrl* list : {&m_wndDeals, &m_wndStocks}) {
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (m_pEngine->GetImageList()) list->SetImageList(m_pEngine->GetImageList(), LVSIL_SMALL);
  }
  // The literal counts must match the lengths of kDealColumns and kStockColumns.
  for (int c = 0; c < 7; ++c) m_wndDeals.InsertColumn(c, kDealColumns[c], LVCFMT_CENTER, c == 0 ? 80 : 64);
  for (int c = 0; c < 6; ++c) m_wndStocks.InsertColumn(c, kStockColumns[c], LVCFMT_CENTER, c == 0 ? 90 : 64);
  m_wndReport.Create(this, IDC_EXCH_REPORT);
  m_wndReport.EnableTip();
  Layout();
  ShowTab();
  return TRUE;
}

void CDlgSingleExchCalcResult::ShowResult(int id) {
  if (!m_pEngine) return;
  TExchParam* param = m_pEngine->GetResultParam(id);
  // An id without parameters leaves the window's contents and m_nID as they were.
  if (!param) return;
  m_nID = id;
  const TExchSetting& s = m_pEngine->Setting();
  CString params;
  m_pEngine->GetResultParamStr(params, FALSE, id);
  SetWindowText(s.GetExpTypeName() + "-" + (s.m_pExp ? s.m_pExp->GetName() : CString()) + params + "-" + "评测结果");
  m_wndTabs.SetCurSel(0);
  m_wndStocks.DeleteAllItems();
  std::vector<CString> texts;
  if (TExchCaclResult* r = m_pEngine->FindResult(id)) {
    r->m_result.GetRowTexts("全部", texts);
    // The total takes row 0, so stock i of the flow sits in row i + 1. ShowTab relies on this
    // order.
    AddRow(m_wndStocks, texts, static_cast<DWORD_PTR>(-1));
    for (size_t i = 0; i < r->m_flow.GetCount(); ++i) {
      const TDealFlowStock* stock = r->m_flow.GetAt(i);
      TCaclResult one = stock->TotalTo(nullptr, TRUE);
      one.Total(TRUE);
      one.GetRowTexts(stock->m_strName.IsEmpty() ? stock->m_strCode : stock->m_strName, texts);
      AddRow(m_wndStocks, texts, i);
    }
  }
  // Selected before ShowTab, which reads the selection. SetCurSel sends no TCN_SELCHANGE, so
  // ShowTab has to be called directly.
  m_wndStocks.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ShowTab();
  ShowWindow(SW_SHOW);
  BringWindowToTop();
}

void CDlgSingleExchCalcResult::ShowTab() {
  if (!m_pEngine || !m_wndReport.GetSafeHwnd()) return;
  // Row 0 gives -1 and no selection gives -2; in the deals tab a negative k lists the deals of all
  // stocks. Row 3 gives 2, the flow's third stock.
  const int k = m_wndStocks.GetNextItem(-1, LVNI_SELECTED) - 1;
  switch (m_wndTabs.GetCurSel()) {
    case kSummary: m_wndReport.ShowResult(m_pEngine, k, m_nID, TRUE); break;
    case kDetails: m_wndReport.ShowResult(m_pEngine, k, m_nID, FALSE); break;
    case kSettings: m_wndReport.WriteSettings(m_pEngine); break;
    case kNotice: m_wndReport.WriteBanner(); break;
    case kDeals: {
      m_wndDeals.DeleteAllItems();
      TDealFlow* flow = m_pEngine->GetDealFlow(m_nID);
      std::vector<CString> texts;
      for (size_t i = 0; flow && i < flow->GetCount(); ++i) {
        if (k >= 0 && static_cast<size_t>(k) != i) continue;
        const TDealFlowStock* stock = flow->GetAt(i);
        for (const TDealFlowItem& deal : stock->m_ayDeals) {
          TDealFlow::GetDealRowTexts(*stock, deal, texts);
          AddRow(m_wndDeals, texts, i);
        }
      }
      break;
    }
  }
  Layout();
}

void CDlgSingleExchCalcResult::Layout() {
  if (!m_wndTabs.GetSafeHwnd() || !m_wndReport.GetSafeHwnd() || !m_wndDeals.GetSafeHwnd()) return;
  CRect client, tabs;
  GetClientRect(&client);
  m_wndTabs.GetWindowRect(&tabs);
  ScreenToClient(&tabs);
  const bool deals = m_wndTabs.GetCurSel() == kDeals;
  CWnd& upper = deals ? static_cast<CWnd&>(m_wndDeals) : static_cast<CWnd&>(m_wndReport);
  CWnd& other = deals ? static_cast<CWnd&>(m_wndReport) : static_cast<CWnd&>(m_wndDeals);
  other.ShowWindow(SW_HIDE);
  CRect top(tabs.left, tabs.bottom + 4, client.right - 6, client.bottom - 5);
  const bool perStock = m_pEngine && m_pEngine->Setting().m_model.m_ayStocks.GetSize() >= 2;
  if (perStock) {
    CRect list;
    m_wndStocks.GetWindowRect(&list);
    ScreenToClient(&list);
    // The list keeps its height and sticks to the bottom edge: with a client height of 400 and a
    // list of 100, it spans 295 to 395 and the upper pane ends at 290.
    const int height = list.Height();
    list = CRect(tabs.left, client.bottom - 5 - height, client.right - 6, client.bottom - 5);
    m_wndStocks.MoveWindow(&list);
    m_wndStocks.ShowWindow(SW_SHOW);
    top.bottom = list.top - 5;
  } else {
    m_wndStocks.ShowWindow(SW_HIDE);
  }
  upper.MoveWindow(&top);
  upper.ShowWindow(SW_SHOW);
}

void CDlgSingleExchCalcResult::OnSize(UINT type, int cx, int cy) {
  CZetBaseDialog::OnSize(type, cx, cy);
  Layout();
}

void CDlgSingleExchCalcResult::OnTabChange(NMHDR*, LRESULT* result) {
  ShowTab();
  *result = 0;
}

void CDlgSingleExchCalcResult::OnStockClick(NMHDR*, LRESULT* result) {
  ShowTab();
  *result = 0;
}

void CDlgSingleExchCalcResult::OnClose() {
  ShowWindow(SW_HIDE);
  if (CWnd* parent = GetParent()) parent->SetFocus();
}

void CDlgSingleExchCalcResult::OnSave() {
  if (m_pEngine) m_pEngine->Save(this);
}

// CDialog's own OnCancel calls EndDialog, which is meant for modal dialogs. This window was made
// with Create, so Escape merely hides it.
void CDlgSingleExchCalcResult::OnCancel() { OnClose(); }
