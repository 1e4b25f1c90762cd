// The finance comparison page of the company-information window.
#include "info/finance/ViewFinancialTable.h"

#include "frame/KqChildFrame.h"
#include "bars/title/SuperTitle.h"
#include "SysbenchMessages.h"
#include "info/InfoModule.h"
#include "info/finance/InfoModuleTables.h"
#include "pages/cutpage/CutPageStock.h"

// Fills the page with one comparison table, chosen by module id, and passes answers, refreshes,
// dropped formulas and resizes on to it. CreatePage makes the table when there is none and
// otherwise only reloads it, so ChangeStock can write the new stock into the page description and
// call it again. Without a table, sizing, requests and answers fall back to the base page. The
// title does not come from the table: it is built from the finance formula shared by the whole
// process.
IMPLEMENT_DYNCREATE(CViewFinancialTable, CViewCutPage)

namespace {
// An id outside the three modules gets the plain base table without a help id, so the caller has a
// table for every id.
CInfoModuleBaseTable* MakeTable(int nModule) {
  CInfoModuleBaseTable* table = nullptr;
  switch (nModule) {
    case CViewFinancialTable::kSameIndustry:
      table = new CTableSameVocation;
      table->SetKqHelpID("[同业对比]");
      break;
    case CViewFinancialTable::kBlocks:
      table = new CTableFinancialBlocks;
      table->SetKqHelpID("[板块对比]");
      break;
    case CViewFinancialTable::kChartAnalysis:
      table = new CTableFinanceAnalyse;
      table->SetKqHelpID("[图表分析]");
      break;
    default:
      table = new CInfoModuleBaseTable;
      break;
  }
  return table;
}
}  // namespace

CViewFinancialTable::~CViewFinancialTable() { delete m_pTable; }

// The window goes before its object, and the pointer is cleared so that the destructor's delete
// finds null.
void CViewFinancialTable::OnDestroy() {
  if (m_pTable) {
    if (::IsWindow(m_pTable->GetSafeHwnd())) m_pTable->DestroyWindow();
    delete m_pTable;
    m_pTable = nullptr;
  }
  CViewCutPage::OnDestroy();
}

int CViewFinancialTable::CreatePage(PageViewInfo* info, int build, int activate, void* toolbar, int trend) {
  CViewCutPage::CreatePage(info, build, activate, toolbar, trend);
  if (!m_pTable) {
    const int module = GetModule();
    m_pTable = MakeTable(module);
    // The page deletes the table itself, in OnDestroy, the destructor or the failure path below,
    // so the table must not delete itself as well.
    m_pTable->m_bAutoDelete = FALSE;
    if (!m_pTable->Create(CRect(), this, (UINT)module, kTableStyle)) {
      delete m_pTable;
      m_pTable = nullptr;
      return 0;
    }
    m_pTable->SetOwnerView(this);
  }
  // A null info keeps the description the table took earlier, and the load below then uses that
  // one.
  if (info) m_pTable->SetOwnPage(info);
  // Fewer than two columns means the table has not been laid out yet; reloads of a filled table
  // skip this.
  if (m_pTable->GetColumnCountOfTable() < 2) {
    DealInitDataParam columns;
    columns.dwFlags = TABLE_SETUP_COLUMNS;
    columns.nRows = 1;
    columns.nCols = 1;
    columns.nFixedRows = 1;
    columns.nFixedCols = 3;
    m_pTable->SetupTable(&columns);
  }
  const int loaded = m_pTable->LoadForPage(info ? info : m_pTable->GetOwnPage());
  if (loaded != 0 && loaded != 3) m_pTable->Refresh();
  SetSize(CRect(), -1);
  return 0;
}

// With a live table both arguments are ignored and the table covers the page's client area, which
// is why callers here pass an empty rectangle and -1.
void CViewFinancialTable::SetSize(CRect rect, int nFlag) {
  if (!m_pTable || !::IsWindow(m_pTable->GetSafeHwnd())) return CViewCutPage::SetSize(rect, nFlag);
  CRect client;
  GetPageClientRect(client);
  m_pTable->MoveWindow(&client, FALSE);
  m_pTable->ShowWindow(SW_SHOW);
  m_pTable->Invalidate(FALSE);
}

void CViewFinancialTable::RequestData() {
  if (!m_pTable) return CViewCutPage::RequestData();
  m_pTable->RequestData(-1, -1, 0, 0);
}

char* CViewFinancialTable::GetRequestData(StockUserInfo*& stock, int n, short& length, int kind, StockArray* stocks,
                                          CArray<char*, char*>* requests, CArray<short, short>* lengths) {
  // The tables ask for nothing themselves: the page adds nothing to the frame's request.
  if (m_pTable) {
    // The length and the returned pointer say "no request", but the caller still gets the page's
    // current stock.
    length = 0;
    stock = GetCurStock(nullptr);
    return nullptr;
  }
  return CViewCutPage::GetRequestData(stock, n, length, kind, stocks, requests, lengths);
}

int CViewFinancialTable::HasFinanceTable() {
  if (kr::quote::IsApplicationClosing()) return 0;
  return m_pTable && ::IsWindow(m_pTable->GetSafeHwnd()) ? 1 : 0;
}

LRESULT CViewFinancialTable::OnPageAnswer(WPARAM wParam, LPARAM lParam) {
  if (!m_pTable) return CViewCutPage::OnPageAnswer(wParam, lParam);
  m_pTable->OnUpdateData(reinterpret_cast<CNI_ReceiveData*>(lParam));
  return 0;
}

LRESULT CViewFinancialTable::RefreshPage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CViewCutPage::RefreshPage(wParam, lParam);
  if (m_pTable && ::IsWindow(m_pTable->GetSafeHwnd())) m_pTable->RefreshPage((int)wParam, (int)lParam);
  return result;
}

// The two halves of nFlags act separately: 1 stores the stock and requests data, 0 only stores it,
// 0x10000 does neither, and 0x10001 requests data without storing. The page is rebuilt in all four
// cases.
int CViewFinancialTable::ChangeStock(StockUserInfo* pStock, int nFlags, PageViewInfo*, StockArray* pList) {
  if (!pStock) return 0;
  PageViewInfo* own = CKqView::GetPageInfo();
  if (nFlags < 0x10000 && own) kr::quote::cutpage::PutStock(*own, pStock);
  CreatePage(own, 1, 1, nullptr, 0);
  SetSize(CRect(), -1);
  if (nFlags & 0xFFFF) RequestData();
  if (pList && own) AddPageStock(own, pList, -1);
  return 1;
}

CString CViewFinancialTable::TitleText() const {
  const CString& formula = LastFinFormula();
  CString text;
  if (!formula.IsEmpty()) text.Format(" 财务指标:%s", (LPCSTR)formula);
  return text;
}

void CViewFinancialTable::UpdateTitleBar(CWnd* pTitle) {
  // The search goes from the given window to this page's title bar, then up the parents until one
  // has a bar. A window that is not a CSuperTitle gets the text as its window text.
  if (!pTitle) pTitle = GetSuperTitleWnd();
  if (!pTitle)
    for (CWnd* p = GetParent(); p && !pTitle; p = p->GetParent())
      if (auto* page = dynamic_cast<CKqBaseView*>(p)) pTitle = page->GetSuperTitleWnd();
  if (auto* bar = dynamic_cast<CSuperTitle*>(pTitle)) {
    bar->SetTitle(TitleText(), nullptr);
    bar->Invalidate(FALSE);
  } else if (pTitle) {
    pTitle->SetWindowText(TitleText());
  }
}

int CViewFinancialTable::SaveAsText(LPCTSTR pszPath, int nMode) {
  if (m_pTable) m_pTable->SaveAsText(pszPath, nMode);
  return 1;
}

LRESULT CViewFinancialTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The test against 0 keeps WM_NULL from being answered with -1 while the message id is still 0.
  if (message == g_InfoModuleOperateMessage && message != 0) return -1;
  if (message == JW_USER_DRAGDATA)
    return m_pTable && ::IsWindow(m_pTable->GetSafeHwnd()) ? m_pTable->SendMessage(message, wParam, lParam) : 0;
  return CViewCutPage::WindowProc(message, wParam, lParam);
}
