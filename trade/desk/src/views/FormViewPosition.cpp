/*
 * Shows the held positions in two grids and reprices them as quotes arrive. ShowPositions builds
 * the rows from a reply, keyed by contract code, or in the detail view's market-maker mode by code
 * and direction with the single trades as children. UpdateQuote then finds rows by code and works
 * from the shown cells: quantity, cost and side are read back from the grid, so those cells must
 * be filled first. Both views add to one floating profit total in the cache, which the position
 * view's rebuild sets to zero. A double click broadcasts the row as a contract selection through
 * the cache.
 */
#include "views/FormViewPosition.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/AppContext.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_data_cache.h"
#include "dealboard/core/trade_requests.h"
#include "dialogs/ConfirmDialog.h"
#include "exchgproto.pb.h"
#include "text/DisplayNames.h"
#include "text/TextFormat.h"
#include "views/ListViewIds.h"
#include "views/ListViewSupport.h"
#include "views/TradeOptions.h"

using dealboard::CTradeDataCache;
using namespace dealboard::views;

namespace {

// The side is recovered from the cell's text, which was written with the same DirectionName; a
// text from elsewhere would turn shorts into longs and flip their profit.
bool IsShortName(const CString& text) { return text == DirectionName(1); }

// Long or short by the wire's direction: the colour of a position's side.
COLORREF SideColour(int direction) { return direction != 0 ? kBlue : kRed; }

// The position cells both views show.
void FillPositionCells(CKrReportCtrl& g, int row, const exchg::ChiChang& p, const exchg::Contract& c) {
  const COLORREF k = SideColour(p.direction());
  g.SetItemText(row, "column_name", c.name().c_str());
  g.SetItemText(row, "column_code", c.code().c_str());
  g.SetItemText(row, "column_dkfx", DirectionName(p.direction()), k);
  g.SetItemInt64(row, "column_totalhold", Hands(p.total_quantity(), c), k);
  g.SetItemInt64(row, "column_availhold", Hands(p.available_quantity(), c), k);
  // An empty position would divide by zero. Otherwise the average is per unit, not per hand: a
  // cost of 10400000 thousandths over 2000 units is 5.20.
  if (p.total_quantity() == 0)
    g.SetItemText(row, "column_avgholdpx", "0.00");
  else
    g.SetItemDouble(row, "column_avgholdpx", p.position_cost() / 1000.0 / p.total_quantity());
}

// The index of the record just added at the end. Use it straight after AddRecord, before another
// is added.
int CurrentRow(CKrReportCtrl& g) { return g.GetRecords()->GetCount() - 1; }

// The floating profit of a shown row at a closing price P (thousandths).
double ProfitAt(CKrReportRecord* r, double P, const exchg::Contract& c, bool isShort) {
  // Hands back to units; a multiple of 0 or less counts as 1 so that the profit doesn't vanish or
  // change sign.
  const double units = r->GetDouble("column_totalhold") * (c.volume_multiple() > 0 ? c.volume_multiple() : 1);
  // Two hands of 1000 bought at 5.20 and closed at P = 5300 give (5.30 - 5.20) * 2000 = 200; the
  // same short position gives -200.
  double p = (P / 1000.0 - r->GetDouble("column_avgholdpx")) * units;
  return isShort ? -p : p;
}

void SetQuotePrices(CKrReportRecord* r, const exchg::SymbolHq& q, const exchg::Contract& c, COLORREF k) {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  r->SetDouble("column_buypx", cache.GetBuyPrice(q, c) / 1000.0, k);
  r->SetDouble("column_sellpx", cache.GetSellPrice(q, c) / 1000.0, k);
}

}  // namespace

// ---- positions ----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFormViewPosition, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewPosition, CBaseFormView)
  ON_BN_CLICKED(IDC_LIST_REFRESH, &CFormViewPosition::OnRefresh)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST_HOLD, &CFormViewPosition::OnDblClick)
END_MESSAGE_MAP()

CFormViewPosition::CFormViewPosition() : CBaseFormView(IDD_FORMVIEW_POSITION) {}
CFormViewPosition::~CFormViewPosition() = default;

void CFormViewPosition::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_LIST_HOLD, "group_hold");
  SetUpRefreshButton(this, m_btnRefresh);
  SetResize(IDC_LIST_HINT, XTP_ANCHOR_BOTTOMLEFT, XTP_ANCHOR_BOTTOMLEFT);
}

void CFormViewPosition::ResetView() { m_grid.RemoveAllRows(); }

void CFormViewPosition::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBaseFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (ActivatedFromTradeView(bActivate, pDeactiveView)) OnRefresh();
}

// Sends a request without a body; the rows stay until ShowPositions is called.
void CFormViewPosition::OnRefresh() { dealboard::TcpClient::Instance().SendEmpty(64); }

void CFormViewPosition::ShowPositions(const exchg::RspItemHoldColl& positions) {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  m_grid.ResetContent();
  // The rows that made up the old total are gone; UpdateQuote builds it up again from the new
  // ones.
  cache.totalFloatingProfit = 0;
  // Populate is still needed here, or the old rows would stay on screen. There is nothing to
  // subscribe to or to ask quotes for.
  if (positions.positions_size() == 0) {
    m_grid.Populate();
    return;
  }
  dealboard::QuoteSubscriptions& subs = dealboard::QuoteSubscriptions::Instance();
  for (const exchg::ChiChang& p : positions.positions()) {
    exchg::Contract c;
    // A position whose contract is unknown gets no row and no subscription.
    if (!cache.GetContract(p.contract_code(), c)) continue;
    // The key is the contract code, by which UpdateQuote finds the row and OnDblClick fills the
    // selection.
    m_grid.AddRecord(c.code().c_str());
    const int row = CurrentRow(m_grid);
    const COLORREF k = SideColour(p.direction());
    FillPositionCells(m_grid, row, p, c);
    m_grid.SetItemDouble(row, "column_positioncost", p.position_cost() / 1000.0);
    m_grid.SetItemDouble(row, "column_dynprofit", p.floating_profit() / 1000.0, k);
    // Cost plus profit, the figure UpdateQuote later recomputes: 10400000 and 200000 thousandths
    // show as 10600.
    m_grid.SetItemDouble(row, "column_dyncost", (p.floating_profit() + p.position_cost()) / 1000.0, k);
    // No ratio exists for a zero cost. Otherwise 200000 * 100.0 / 10400000 is about 1.92 percent;
    // the 100.0 keeps the division from being done in integers.
    if (p.position_cost() == 0)
      m_grid.SetItemText(row, "column_dynprofratio", "+∞", k);
    else
      m_grid.SetItemDouble(row, "column_dynprofratio", p.floating_profit() * 100.0 / p.position_cost(), k);
    // Repricing depends on quotes coming in for the held contracts.
    subs.Subscribe(c.code());
    subs.AddLinked(c.code());
  }
  if (CKrReportColumn* col = m_grid.FindColumn("column_code"); col && col->IsSortable())
    m_grid.GetColumns()->SetSortColumn(col, TRUE);
  m_grid.Populate();
  // Comes last so that the rows already stand in the grid when the quotes arrive.
  dealboard::TradeRequests::Instance().RequestQuotes("");
}

void CFormViewPosition::UpdateQuote(const exchg::SymbolHq& q) {
  // Most quotes are of codes not held: the rows are looked up before the contract, and
  // neither is copied. The grid files rows under their key cut at a "-": so is a code.
  const std::string_view whole = q.code();
  // With no "-" in the code, find gives npos and substr keeps the whole of it. The cut can bring
  // in rows of other codes with the same first part; the loop below sorts them out.
  const std::vector<CKrReportRecord*>& rows = m_grid.FindCodeRecords(whole.substr(0, whole.find('-')));
  if (rows.empty()) return;
  CTradeDataCache& cache = CTradeDataCache::Instance();
  // The contract is looked up by the uncut code.
  const auto it = cache.ContractsByCode().find(q.code());
  if (it == cache.ContractsByCode().end()) return;
  const exchg::Contract& c = it->second;
  const char* code = q.code().c_str();
  for (CKrReportRecord* r : rows) {
    // A row's key is its code: the cheap test first, then the shown code itself.
    if (std::strcmp(r->m_strKey, code) != 0 || r->GetText("column_code") != code) continue;
    const bool isShort = IsShortName(r->GetText("column_dkfx"));
    const int L = q.last_price();
    // A last price of 0 is no price. The row keeps its figures, and its latest known profit still
    // counts in the total.
    if (L == 0) {
      cache.totalFloatingProfit += r->GetDouble("column_dynprofit");
      continue;
    }
    // The cell holds hands, the price is per unit; a missing multiple counts as 1.
    const double units = r->GetDouble("column_totalhold") * (c.volume_multiple() > 0 ? c.volume_multiple() : 1);
    const double cost = r->GetDouble("column_positioncost");
    // Market value less cost, in yuan: 2000 units at 5300 are 10600, less a cost of 10400 is 200.
    // A short position earns the opposite, -200.
    double p = units * L / 1000.0 - cost;
    if (isShort) p = -p;
    const COLORREF k = ProfitColour(p);
    r->SetDouble("column_newpx", L / 1000.0, k);
    SetQuotePrices(r, q, c, k);
    // Follows the sign of the profit, so a losing position shows less than its cost, short ones
    // included.
    r->SetDouble("column_dyncost", cost + p, k);
    r->SetDouble("column_dynprofit", p, k);
    if (cost == 0)
      r->SetText("column_dynprofratio", "+∞", k);
    else
      r->SetDouble("column_dynprofratio", p * 100 / cost, k);
    // Adds this row's profit to the shared total; rows without a last price have already added
    // theirs above.
    cache.totalFloatingProfit += p;
  }
}

void CFormViewPosition::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  CKrReportRecord* r = NotifiedRecord(pNMHDR);
  // A double click off the rows gives no record.
  if (!r || r->m_strKey.IsEmpty()) return;
  dealboard::ContractSelection s;
  s.code = static_cast<LPCSTR>(r->m_strKey);
  s.quantity = r->GetDouble("column_availhold");
  // The side held goes in holdDirection, 1 for short; direction is 1 for both sides.
  s.holdDirection = IsShortName(r->GetText("column_dkfx")) ? 1 : 0;
  s.direction = 1;
  // Added to the flags the selection starts with, not put in their place.
  s.flags |= dealboard::kSelectLinkSymbol | dealboard::kSelectRequestQuote | dealboard::kSelectHoldSide |
             dealboard::kSelectShowSide | dealboard::kSelectQuantity;
  // Lets receivers tell which view made the choice.
  s.sender = this;
  CTradeDataCache::Instance().SelectContract(s);
}

// ---- position details ---------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFormViewPosdetail, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewPosdetail, CBaseFormView)
  ON_BN_CLICKED(IDC_LIST_REFRESH, &CFormViewPosdetail::OnRefresh)
  ON_BN_CLICKED(IDC_LIST_CLOSEALL, &CFormViewPosdetail::OnCloseAll)
  ON_BN_CLICKED(IDC_LIST_REVERTALL, &CFormViewPosdetail::OnRevertAll)
  ON_NOTIFY(NM_DBLCLK, IDC_LIST_POSDETAIL, &CFormViewPosdetail::OnDblClick)
END_MESSAGE_MAP()

CFormViewPosdetail::CFormViewPosdetail() : CBaseFormView(IDD_FORMVIEW_POSDETAIL) {}
CFormViewPosdetail::~CFormViewPosdetail() = default;

void CFormViewPosdetail::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  // The same mode is tested again in ShowPositions, where it decides the keys, the extra cells and
  // the child rows, so columns and data must agree on it.
  const bool mm = GetAppContext().m_bMmMode != 0;
  SetUpGrid(this, m_grid, IDC_LIST_POSDETAIL, mm ? "group_posdetail" : "group_hold");
  // Trades hang under their position as children and need a tree column to fold in.
  if (CXTPReportColumn* first = m_grid.GetColumns()->GetAt(0)) m_grid.GetColumns()->SetTreeColumn(first);
  SetUpRefreshButton(this, m_btnRefresh);
  const int theme = GetTradeOptions().m_nControlTheme;
  // The reference member ties each entry to the view's own button. A null flag marks the check
  // box, which is shown without a setting.
  struct {
    CXTPButton& b;
    UINT id;
    const char* text;
    const char* flag;
  } buttons[] = {
      {m_btnCloseAll, IDC_LIST_CLOSEALL, "<TextBlock><Run FontWeight='Bold' Foreground='#000000'>全部平仓</Run></TextBlock>", "FastClose"},
      {m_btnRevertAll, IDC_LIST_REVERTALL, "<TextBlock><Run FontWeight='Bold' Foreground='#000000'>全部反手</Run></TextBlock>", "FastRevert"},
      {m_chkDblClose, IDC_LIST_DBLCLOSE, "<TextBlock><Run FontWeight='Bold' Foreground='#000000'>双击平仓</Run></TextBlock>", nullptr},
  };
  for (auto& b : buttons) {
    if (!b.b.SubclassDlgItem(b.id, this)) continue;
    b.b.SetTheme(theme);
    // The texts are XAML-like markup; without this the tags themselves would show on the buttons.
    b.b.EnableMarkup(TRUE);
    b.b.SetWindowText(b.text);
    if (b.flag) {
      SetResize(b.id, XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
      // The two bulk buttons stay hidden unless their setting is on.
      const bool on = dealboard::ConfigStore().GetEnvFlag(dealboard::PROFILE_CFG, b.flag, false);
      b.b.ShowWindow(on ? SW_SHOW : SW_HIDE);
    } else {
      SetResize(b.id, XTP_ANCHOR_BOTTOMLEFT, XTP_ANCHOR_BOTTOMLEFT);
    }
  }
  m_btnRefresh.SetTheme(theme);
}

void CFormViewPosdetail::ResetView() { m_grid.RemoveAllRows(); }

// Builds the position rows first and, in market-maker mode, hangs the trades under them in a
// second pass. In the other mode the rows stay flat and the details are not shown.
void CFormViewPosdetail::ShowPositions(const exchg::RspItemHoldColl2& r) {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  m_grid.ResetContent();
  const bool mm = GetAppContext().m_bMmMode != 0;
  for (const exchg::ChiChang& p : r.positions()) {
    exchg::Contract c;
    if (!cache.GetContract(p.contract_code(), c)) continue;
    CString key = c.code().c_str();
    // The direction keeps the long and short rows of one contract apart: code A01 with direction 1
    // gets the key A01-1.
    if (mm) key.Format("%s-%d", c.code().c_str(), static_cast<int>(p.direction()));
    m_grid.AddRecord(key);
    const int row = CurrentRow(m_grid);
    FillPositionCells(m_grid, row, p, c);
    if (!mm) continue;
    const COLORREF k = SideColour(p.direction());
    m_grid.SetItemDouble(row, "column_margin", p.margin() / 1000.0);
    m_grid.SetItemDouble(row, "column_dynprofit", p.floating_profit() / 1000.0);
    // These columns belong to single trades; the position row shows a dash in them.
    for (const char* key2 : {"column_tradetime", "column_sxf", "column_gyf", "column_tradeid", "column_stoplosspx",
                             "column_stopprofitpx"})
      m_grid.SetItemText(row, key2, " - ", k);
  }
  if (mm) {
    // Runs after the positions because a child needs its parent in the grid.
    for (const exchg::ChiChangDetailItem& d : r.details()) {
      exchg::Contract c;
      if (!cache.GetContract(d.contract_code(), c)) continue;
      CString parentKey;
      // Must be formatted exactly as the position keys above; a detail that matches no row is
      // dropped.
      parentKey.Format("%s-%d", d.contract_code().c_str(), static_cast<int>(d.direction()));
      CKrReportRecord* parent = m_grid.FindRecord(parentKey);
      if (!parent) continue;
      parent->SetExpanded(TRUE);
      CString key;
      // The plain trade id, which OnDblClick turns back into a number. The padded form further
      // down is for display.
      key.Format("%d", d.trade_id());
      CKrReportRecord* ch = m_grid.AddChildRecord(parent, key);
      const COLORREF k = SideColour(d.direction());
      ch->SetText("column_name", c.name().c_str());
      ch->SetText("column_code", c.code().c_str());
      ch->SetText("column_dkfx", DirectionName(d.direction()), k);
      ch->SetInt64("column_totalhold", Hands(d.total_quantity(), c));
      ch->SetInt64("column_availhold", Hands(d.available_quantity(), c), k);
      // As with the positions, a zero quantity must not be divided by.
      if (d.total_quantity() == 0)
        ch->SetText("column_avgholdpx", "0.00");
      else
        ch->SetDouble("column_avgholdpx", d.position_cost() / 1000.0 / d.total_quantity());
      ch->SetText("column_tradetime", WireMoment(d.open_time()), k);
      ch->SetDouble("column_margin", d.margin() / 1000.0);
      ch->SetDouble("column_dynprofit", d.floating_profit() / 1000.0);
      ch->SetDouble("column_sxf", d.fee() / 1000.0);
      ch->SetDouble("column_gyf", d.overnight_fee() / 1000.0);
      CString id;
      id.Format("%010u", static_cast<unsigned>(d.trade_id()));
      ch->SetText("column_tradeid", id);
      // Shared by both stop prices. It may still hold the first text when the second price is 0,
      // which is why each SetText tests the price again. 4950 shows as 4.95, 0 as a dash.
      CString px;
      if (d.stop_loss_price()) px.Format("%.2f", d.stop_loss_price() / 1000.0);
      ch->SetText("column_stoplosspx", d.stop_loss_price() ? px : CString("-"));
      if (d.take_profit_price()) px.Format("%.2f", d.take_profit_price() / 1000.0);
      ch->SetText("column_stopprofitpx", d.take_profit_price() ? px : CString("-"));
    }
  }
  m_grid.Populate();
}

// Reprices one row, position or trade, from its own quantity, average price and side cells.
void CFormViewPosdetail::UpdateRow(CKrReportRecord* r, const exchg::SymbolHq& q, const exchg::Contract& c, bool top) {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  const bool isShort = IsShortName(r->GetText("column_dkfx"));
  // The price at which the row could be closed, which depends on its side. The profit is worked
  // out from it and not from the quote's last price.
  const int P = isShort ? cache.GetSellPrice(q, c) : cache.GetBuyPrice(q, c);
  r->SetDouble("column_newpx", P / 1000.0);
  const double p = ProfitAt(r, P, c, isShort);
  const COLORREF k = ProfitColour(p);
  SetQuotePrices(r, q, c, k);
  r->SetDouble("column_closepx", P / 1000.0, k);
  r->SetDouble("column_dynprofit", p, k);
  // A position already includes its trades. If children were added too, a row of 200 with trades
  // of 150 and 50 would count as 400.
  if (top) cache.totalFloatingProfit += p;
}

void CFormViewPosdetail::UpdateQuote(const exchg::SymbolHq& q) {
  // The rows whose key, cut at its first "-", is the code: looked up, then the contract.
  if (q.code().find('-') != std::string::npos) return;
  // In market-maker mode the keys A01-0 and A01-1 are both found under A01.
  const std::vector<CKrReportRecord*>& rows = m_grid.FindCodeRecords(q.code());
  if (rows.empty()) return;
  const auto& contracts = CTradeDataCache::Instance().ContractsByCode();
  // Looked up once and used by reference for the rows and their children.
  const auto it = contracts.find(q.code());
  if (it == contracts.end()) return;
  const exchg::Contract& c = it->second;
  int done = 0;
  for (CKrReportRecord* r : rows) {
    // At most two rows are repriced, enough for one long and one short row of the contract.
    if (done++ == 2) break;
    UpdateRow(r, q, c, true);
    CXTPReportRecords* kids = r->GetChilds();
    for (int k = 0; k < kids->GetCount(); ++k) UpdateRow(static_cast<CKrReportRecord*>(kids->GetAt(k)), q, c, false);
  }
}

// Logs the refusal and tells the user; no order is sent. The two bulk buttons and the double-click
// close end here.
void CFormViewPosdetail::CloseNotAvailable(LPCSTR title) {
  dealboard::LogError("%s：当前交易服务器不支持按持仓明细平仓，未提交任何委托", title);
  ShowAlert("当前交易服务器不支持按持仓明细平仓，未提交任何委托。", title, nullptr, this);
}

void CFormViewPosdetail::OnCloseAll() { CloseNotAvailable("全部平仓"); }
void CFormViewPosdetail::OnRevertAll() { CloseNotAvailable("全部反手"); }

void CFormViewPosdetail::OnDblClick(NMHDR* pNMHDR, LRESULT* pResult) {
  *pResult = 0;
  CKrReportRecord* r = NotifiedRecord(pNMHDR);
  // A position with trades under it is not a choice in itself; the user picks one of the trades. A
  // position without children can be picked.
  if (!r || r->HasChildren() || r->m_strKey.IsEmpty()) return;
  const int n = static_cast<int>(r->GetAvailHold());
  // With nothing available there is no quantity to offer.
  if (n == 0) return;
  // The check box has no window if it could not be subclassed, so the handle is tested before its
  // state is read.
  if (m_chkDblClose.GetSafeHwnd() && m_chkDblClose.GetCheck() == BST_CHECKED) {
    CloseNotAvailable("快速平仓");
    return;
  }
  dealboard::ContractSelection s;
  // Taken from the cell because the key may be A01-1 or a trade id, neither of which is a contract
  // code.
  s.code = static_cast<LPCSTR>(r->GetText("column_code"));
  s.quantity = n;
  s.holdDirection = IsShortName(r->GetText("column_dkfx")) ? 1 : 0;
  s.direction = 1;
  // A child's key is its trade id; a top-level row has no single trade behind it and sends 0.
  s.detailId = r->GetParentRecord() ? std::atoi(r->m_strKey) : 0;
  // Besides the flags the position view sets, this one marks the selection as carrying a detail.
  s.flags |= dealboard::kSelectLinkSymbol | dealboard::kSelectRequestQuote | dealboard::kSelectDetail |
             dealboard::kSelectHoldSide | dealboard::kSelectShowSide | dealboard::kSelectQuantity;
  s.sender = this;
  CTradeDataCache::Instance().SelectContract(s);
}
