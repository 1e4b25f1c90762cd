// The finance tables of the company-information window.
#include "info/finance/InfoModuleTables.h"

#include <evalcore/expression.h>

#include "KqTools.h"
#include "StockManager.h"
#include "PublicData.h"
#include "SysbenchMessages.h"
#include "info/finance/ViewFinancialTable.h"
#include "tables/columns/jwTableColume.h"
#include "tables/quote/QuoteColumns.h"

// Fills the finance tables of the company-information window: a plain table, the industry peers of
// a stock and the blocks that hold it. LoadForPage keeps a copy of the page description, finds the
// stock through PageCode and builds the rows, for the two lists inside Loading. A dropped formula
// arrives as a window message and goes through OnDragData to ApplyFormula. The tables share one
// formula name, held in LastFinFormula and kept in the profile between sessions. The two list
// loads calculate only when that name is set and the table has lines.
IMPLEMENT_DYNCREATE(CInfoModuleBaseTable, CKqGridTable)
IMPLEMENT_DYNCREATE(CTableFinanceAnalyse, CInfoModuleBaseTable)
IMPLEMENT_DYNCREATE(CTableSameVocation, CInfoModuleBaseTable)
IMPLEMENT_DYNCREATE(CTableFinancialBlocks, CInfoModuleBaseTable)

namespace {
using namespace kq::quote;

constexpr const char* kSection = "UserData";
constexpr const char* kFormulaKey = "LastFinFormula";
constexpr WORD kColTime = 11000;
// Equal to VK_F5. It also serves as the flags value that marks a double click sent by
// F5OnlyKeyDown.
constexpr UINT kKeyF5 = 116;
constexpr UINT kBlockMenu = 467;
constexpr const char* kIndustryGroup = "行业";

// The instrument of a page description: a description that carries only the code (as the
// window's module table makes them) is looked up by it.
CodeInfo PageCode(const PageViewInfo& page) {
  // Reads the description's memory from m_nMarket on as a CodeInfo, so the fields there must keep
  // the layout of that type. A market type of 0 means that only the code is filled in; if the
  // lookup finds nothing, the result keeps type 0.
  CodeInfo code = *reinterpret_cast<const CodeInfo*>(&page.m_nMarket);
  if (code.m_marketType == 0)
    if (const StockUserInfo* s = CStockManager::GetStockUserInfoOnly(CString(page.m_szCode, (int)strnlen(page.m_szCode, sizeof page.m_szCode))))
      code = s->m_stockCode;
  return code;
}

// The rows a list table shows: its stocks' names and codes and their numbers.
void FillStockRows(CKqGridTable& t) {
  const int fixed = t.GetFixedRowCount();
  // The first entries of m_ayStock stand for the fixed rows, so one index serves both array and
  // grid. With 1 fixed row and 4 entries there are 3 stocks, and grid row 1 shows number 1. A null
  // entry leaves name and code blank.
  const int n = (int)t.m_ayStock.GetSize() - fixed;
  t.SetRowCount(fixed + (n > 0 ? n : 0));
  for (int r = fixed; r < t.GetRowCount(); ++r) {
    StockUserInfo* s = t.m_ayStock[r];
    for (int c = 0; c < t.GetColumnCount(); ++c) {
      jwTableColume* col = t.GetColumnObject(c);
      if (!col) continue;
      CString text;
      if (col->m_nColumnID == kColName && s) text = s->GetName();
      if (col->m_nColumnID == kColCode && s) text = s->GetCode();
      if (col->m_nColumnID == kColSequence) text.Format("%d", r - fixed + 1);
      t.SetItemText(r, c, text);
    }
  }
}
}  // namespace

CString& LastFinFormula() {
  // One string for all tables, so a formula dropped on one is seen by the others at their next
  // load.
  static CString name;
  return name;
}

const CString& ReadLastFinFormula() {
  CString& name = LastFinFormula();
  // The profile is read only while the name is empty; after that the value in memory counts,
  // including a newly dropped formula that is not saved yet.
  if (name.IsEmpty())
    if (CWinApp* app = AfxGetApp()) name = app->GetProfileString(kSection, kFormulaKey, "");
  return name;
}

namespace kr::quote::finance {
bool IsFinanceFormula(const CExpression* pFormula) {
  // Only the top byte of the style takes part in the test, and one bit shared with
  // kFinanceFormulaStyle is enough.
  return pFormula && (pFormula->GetStyle() & 0xFF000000u) & kFinanceFormulaStyle;
}
bool CarriesFormula(WPARAM nCode) { return nCode == 4098 || nCode == 4099 || nCode == 4100; }
}  // namespace kr::quote::finance

// ---- the plain table ---------------------------------------------------------------------

CInfoModuleBaseTable::~CInfoModuleBaseTable() {
  CString& name = LastFinFormula();
  // Emptying the name after the write marks it as saved: the next table destroyed finds nothing to
  // write, and ReadLastFinFormula fetches it from the profile again.
  if (!name.IsEmpty()) {
    if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, kFormulaKey, name);
    name.Empty();
  }
  delete m_pOwnPage;
}

void CInfoModuleBaseTable::SetOwnPage(const PageViewInfo* pPage) {
  // A null page keeps the description from before, so a later load works with the previous stock.
  // Otherwise the table takes its own copy, which the destructor deletes.
  if (!pPage) return;
  if (!m_pOwnPage) m_pOwnPage = new PageViewInfo;
  *m_pOwnPage = *pPage;
}

// A null packet with length 0 tells the caller that this table has no request of its own; pLength
// may be null.
char* CInfoModuleBaseTable::GetRequestData(int*, char, short* pLength, int, StockList*, RequestList*, LengthList*) {
  if (pLength) *pLength = 0;
  return nullptr;
}

StockUserInfo* CInfoModuleBaseTable::GetCurrentStock() {
  return m_pOwner ? static_cast<CKqView*>(m_pOwner)->GetCurStock(nullptr) : nullptr;
}

int CInfoModuleBaseTable::LoadForPage(const PageViewInfo* pPage) {
  SetOwnPage(pPage);
  return SetPage(pPage, 0) ? 1 : 0;
}

// The plain table takes no formula; 0 reports that nothing was applied.
int CInfoModuleBaseTable::ApplyFormula(CExpression*) { return 0; }

LRESULT CInfoModuleBaseTable::OnDragData(WPARAM nCode, LPARAM lParam) {
  // The code is tested before lParam is used, since only the three formula codes carry a
  // CExpression there. Other codes return 1 untouched, a formula that is not a finance one returns
  // 0, and an accepted one returns 1 whatever ApplyFormula reports.
  if (!kr::quote::finance::CarriesFormula(nCode)) return 1;
  auto* formula = reinterpret_cast<CExpression*>(lParam);
  if (!kr::quote::finance::IsFinanceFormula(formula)) return 0;
  ApplyFormula(formula);
  return 1;
}

// Left empty, so a context-menu message opens nothing here; the block menu comes from OnRButtonUp.
void CInfoModuleBaseTable::OnContextMenu(CWnd*, CPoint) {}

void CInfoModuleBaseTable::OnRButtonUp(UINT nFlags, CPoint point) {
  CKqGridCtrl::OnRButtonUp(nFlags, point);
  if (!m_pOwner) return;
  // The point arrives in client coordinates and is converted, because the owner is given a screen
  // position.
  CPoint screen = point;
  ClientToScreen(&screen);
  m_pOwner->ShowBlockMenu(kBlockMenu, screen.x, screen.y);
}

LRESULT CInfoModuleBaseTable::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == JW_USER_DRAGDATA) return OnDragData(wParam, lParam);
  return CKqGridTable::WindowProc(message, wParam, lParam);
}

void CInfoModuleBaseTable::SetOwnColumns(const WORD* pIds, int nCount) {
  RemoveColumns(0, (int)m_ayColumn.GetSize() - 1);
  for (int i = 0; i < nCount; ++i) AddColumn(pIds[i]);
}

void CInfoModuleBaseTable::F5OnlyKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_RETURN) return;
  if (nChar == VK_F5) {
    // F5 is turned into a double click whose flags are 116, which F5OnlyDblClk lets through. A
    // real left double click has the bit MK_LBUTTON (1) set and 116 does not, so the mouse cannot
    // produce this value.
    SendMessage(WM_LBUTTONDBLCLK, kKeyF5, 0);
    return;
  }
  // The class is named on purpose: a plain OnKeyDown would reach the override that called this
  // method and recurse without end.
  CInfoModuleBaseTable::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CInfoModuleBaseTable::F5OnlyDblClk(UINT nFlags, CPoint point) {
  if (nFlags == kKeyF5) CInfoModuleBaseTable::OnLButtonDblClk(nFlags, point);
}

template <class Fn>
int CInfoModuleBaseTable::Loading(Fn fn) {
  // The state stays at kLoading while fn fills the stocks. The rows are written from m_ayStock
  // afterwards, so fn has to leave that array complete, and the redraw is skipped while there is
  // no window.
  m_nState = kLoading;
  const int result = fn();
  m_nState = kLoaded;
  FillStockRows(*this);
  if (m_hWnd) Refresh();
  return result;
}

// ---- 图表分析 -------------------------------------------------------------------------------

void CTableFinanceAnalyse::OnColumnsChanged(CString strColumnSet) {
  static const WORD ids[] = {kColName, kColSequence};
  // The own columns are put in before the base class runs, so it already works with the new set.
  SetOwnColumns(ids, 2);
  CInfoModuleBaseTable::OnColumnsChanged(strColumnSet);
}

int CTableFinanceAnalyse::ApplyFormula(CExpression* pFormula) {
  if (!pFormula) return 0;
  // Just the name is kept, not the formula object, so nothing here depends on how long the
  // caller's pointer lives.
  LastFinFormula() = pFormula->GetName();
  if (auto* owner = dynamic_cast<CViewFinancialTable*>(m_pOwner)) owner->UpdateTitleBar(nullptr);
  return 1;
}

void CTableFinanceAnalyse::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { F5OnlyKeyDown(nChar, nRepCnt, nFlags); }

void CTableFinanceAnalyse::OnLButtonDblClk(UINT nFlags, CPoint point) { F5OnlyDblClk(nFlags, point); }

// ---- 同业对比 -------------------------------------------------------------------------------

void CTableSameVocation::OnColumnsChanged(CString strColumnSet) {
  static const WORD ids[] = {kColTime, kColName, kColCode, kColSequence};
  SetOwnColumns(ids, 4);
  CInfoModuleBaseTable::OnColumnsChanged(strColumnSet);
}

StockUserInfo* CTableSameVocation::GetCurrentStock() {
  // With a cell chosen this is more than a query: the stock of that row is also set on the owner.
  // Without a cell, or on a row without a stock, the owner's own stock is returned.
  const bool hasRow = m_idCurrentCell.IsValid() || m_LeftClickDownCell.IsValid();
  if (!hasRow) return CInfoModuleBaseTable::GetCurrentStock();
  StockUserInfo* row = CKqGridTable::GetCurrentStock();
  if (row && m_pOwner) static_cast<CKqView*>(m_pOwner)->SetStock(row);
  return row ? row : CInfoModuleBaseTable::GetCurrentStock();
}

int CTableSameVocation::LoadForPage(const PageViewInfo* pPage) {
  SetOwnPage(pPage);
  return LoadIndustryPeers();
}

int CTableSameVocation::LoadIndustryPeers() {
  if (!m_pOwnPage) return 0;
  return Loading([&] {
    ClearStocks();
    // Reserves the entries of the fixed rows before the peers are added: with 1 fixed row and 5
    // peers the array has 6 entries and FillStockRows shows 5. Without a peer list the table is
    // left with its fixed rows and the result is still 1.
    m_ayStock.SetSize(GetFixedRowCount());
    CString group = kIndustryGroup;
    const CodeInfo code = PageCode(*m_pOwnPage);
    if (auto* peers = CKqTools::SomeBlockStock(group, &code)) {
      for (INT_PTR i = 0; i < peers->GetSize(); ++i) m_ayStock.Add(peers->GetAt(i));
      CalcItem item;
      item.m_code = code;
      if (!LastFinFormula().IsEmpty() && !GetLines().IsEmpty()) CalcStockList(peers, &item);
    }
    return 1;
  });
}

// ---- 板块对比 -------------------------------------------------------------------------------

void CTableFinancialBlocks::OnColumnsChanged(CString strColumnSet) {
  static const WORD ids[] = {kColTime, kColName, kColSequence};
  SetOwnColumns(ids, 3);
  CInfoModuleBaseTable::OnColumnsChanged(strColumnSet);
}

int CTableFinancialBlocks::LoadForPage(const PageViewInfo* pPage) {
  SetOwnPage(pPage);
  // The blocks that hold the page's stock are the ones compared.
  m_ayBlocks.RemoveAll();
  // Without a page from this or an earlier call the block list stays empty, and the table shows no
  // data rows.
  if (m_pOwnPage) {
    const CodeInfo code = PageCode(*m_pOwnPage);
    CKqTools::StockInBlockList(&code, &m_ayBlocks, nullptr);
  }
  return LoadBlockList();
}

int CTableFinancialBlocks::LoadBlockList() {
  Loading([&] {
    ClearStocks();
    // Only the fixed entries are reserved, since the rows here are blocks and not stocks.
    // FillStockRows at the end of Loading therefore cuts the grid back to its fixed rows.
    m_ayStock.SetSize(GetFixedRowCount());
    CalcItem item;
    if (m_pOwnPage) item.m_code = PageCode(*m_pOwnPage);
    if (!LastFinFormula().IsEmpty() && !GetLines().IsEmpty()) CalcNameList(&m_ayBlocks, &item);
    return 0;
  });
  // The rows are the blocks by name.
  const int fixed = GetFixedRowCount();
  // Has to follow Loading, which would remove these rows again. With 1 fixed row and 3 blocks the
  // grid gets 4 rows, and block 0 stands in row 1 with number 1.
  SetRowCount(fixed + (int)m_ayBlocks.GetSize());
  for (int r = 0; r < m_ayBlocks.GetSize(); ++r)
    for (int c = 0; c < GetColumnCount(); ++c)
      if (jwTableColume* col = GetColumnObject(c)) {
        CString text;
        if (col->m_nColumnID == kColName) text = m_ayBlocks[r];
        if (col->m_nColumnID == kColSequence) text.Format("%d", r + 1);
        SetItemText(fixed + r, c, text);
      }
  if (m_hWnd) {
    SetFocus();
    Refresh();
  }
  return 0;
}

void CTableFinancialBlocks::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) { F5OnlyKeyDown(nChar, nRepCnt, nFlags); }

void CTableFinancialBlocks::OnLButtonDblClk(UINT nFlags, CPoint point) { F5OnlyDblClk(nFlags, point); }
