/*
 * Fills three grids of the trading desk and sends cancels. The two order views rebuild from one
 * list in the trade data cache, one filtered by check boxes, the other keeping the waiting orders
 * as children of a single group row; the trade view is handed its records by the caller. A rebuild
 * clears the grid, adds records and ends with Populate, which makes them visible. Cancels and
 * refreshes are requests and leave the rows as they are until the next rebuild. Cancelling reads
 * its order ids back from the row keys, so a row without a key is passed over.
 */
#include "views/FormViewOrders.h"

#include <ctime>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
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

// The cells of an order row; an order of an unknown contract shows no name.
void FillOrderCells(CKrReportRecord* r, const exchg::Order& o) {
  // The contract is looked up for its name and code. When the lookup fails the row is still made,
  // with the order's own contract code, so the order can be seen and cancelled.
  exchg::Contract c;
  const bool known = CTradeDataCache::Instance().GetContract(o.contract_code(), c);
  r->SetText("column_name", known ? CString(c.name().c_str()) : CString());
  r->SetText("column_code", known ? CString(c.code().c_str()) : CString(o.contract_code().c_str()));
  // Wire prices and amounts are in thousandths: a price of 5230 is shown as 5.23.
  r->SetText("column_orderpx", FormatNumber(o.price() / 1000.0, 2));
  r->SetInt64("column_orderhand", o.quantity());
  r->SetInt64("column_lefthand", o.left_quantity());
  r->SetText("column_dkfx", DirectionName(o.direction()), o.direction() != 0 ? kBlue : kRed);
  r->SetText("column_pricetype", PriceTypeName(o.price_type()));
  r->SetText("column_kpfx", ActionKindName(o.offset()));
  r->SetText("column_orderstatus", OrderStateName(o.state()));
  r->SetDouble("column_margin", o.margin() / 1000.0);
  r->SetText("column_ordertime", FormatTimestamp(o.order_time()));
  r->SetText("column_orderid", o.order_id().c_str());
}

// Both order views read this list by reference, so the open orders are the waiting part of the
// same data and not a list of their own.
const exchg::OrderColl& OrderList() { return CTradeDataCache::Instance().historicOrders; }

// FALSE sorts descending, which puts the latest time on top. A column group without the column, or
// with one that can't be sorted, keeps its order. Call it before Populate so that the rows are
// built in the new order.
void SortNewestFirst(CKrReportCtrl& g, LPCSTR key) {
  if (CKrReportColumn* col = g.FindColumn(key); col && col->IsSortable()) g.GetColumns()->SetSortColumn(col, FALSE);
}

// The one test of an order that can still be cancelled. Both views use it, so the waiting box and
// the open orders agree on states 1, 2 and 5.
bool IsWaiting(int state) { return state == 1 || state == 2 || state == 5; }

}  // namespace

// ---- all orders ---------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFormViewAllOrder, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewAllOrder, CBaseFormView)
  ON_BN_CLICKED(IDC_ALLORDER_WAITING, &CFormViewAllOrder::OnBox)
  ON_BN_CLICKED(IDC_ALLORDER_TRADED, &CFormViewAllOrder::OnBox)
  ON_BN_CLICKED(IDC_ALLORDER_CANCELLED, &CFormViewAllOrder::OnBox)
END_MESSAGE_MAP()

CFormViewAllOrder::CFormViewAllOrder() : CBaseFormView(IDD_FORMVIEW_ALLORDER) {}
CFormViewAllOrder::~CFormViewAllOrder() = default;

void CFormViewAllOrder::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_ALLORDER_LIST, "group_orders");
  const UINT ids[] = {IDC_ALLORDER_WAITING, IDC_ALLORDER_TRADED, IDC_ALLORDER_CANCELLED};
  for (int i = 0; i < 3; ++i) {
    // A control the dialog template lacks can't be subclassed; it is left out and the rest still
    // get set up.
    if (!m_boxes[i].SubclassDlgItem(ids[i], this)) continue;
    m_boxes[i].SetTheme(GetTradeOptions().m_nControlTheme);
    // The boxes start checked so that the first ShowOrders hides nothing.
    m_boxes[i].SetCheck(BST_CHECKED);
    SetResize(ids[i], XTP_ANCHOR_BOTTOMLEFT, XTP_ANCHOR_BOTTOMLEFT);
  }
}

// Clears the rows but neither the cached orders nor the boxes; a later ShowOrders brings back what
// the cache then holds.
void CFormViewAllOrder::ResetView() { m_grid.RemoveAllRows(); }

// Also runs on a click of any box, so a filter change is a full rebuild from the cache with no
// request to the server.
void CFormViewAllOrder::ShowOrders() {
  m_grid.ResetContent();
  for (const exchg::Order& o : OrderList().orders()) {
    const int s = o.state();
    // An order falls under exactly one box: state 0 under traded, 1, 2 and 5 under waiting, and
    // anything else, such as 3, under cancelled.
    const UINT box = s == 0 ? IDC_ALLORDER_TRADED : (IsWaiting(s) ? IDC_ALLORDER_WAITING : IDC_ALLORDER_CANCELLED);
    if (IsDlgButtonChecked(box) != BST_CHECKED) continue;
    FillOrderCells(m_grid.AddRecord(o.order_id().c_str()), o);
  }
  m_grid.Populate();
}

// ---- open orders --------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFormViewUndone, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewUndone, CBaseFormView)
  ON_BN_CLICKED(IDC_UNDONE_CANCEL, &CFormViewUndone::OnCancelSelected)
  ON_BN_CLICKED(IDC_UNDONE_CANCELALL, &CFormViewUndone::OnCancelAll)
  ON_BN_CLICKED(IDC_UNDONE_CANCELOPEN, &CFormViewUndone::OnCancelOpen)
  ON_BN_CLICKED(IDC_UNDONE_CANCELCLOSE, &CFormViewUndone::OnCancelClose)
  ON_NOTIFY(NM_DBLCLK, IDC_UNDONE_LIST, &CFormViewUndone::OnDblClick)
END_MESSAGE_MAP()

CFormViewUndone::CFormViewUndone() : CBaseFormView(IDD_FORMVIEW_UNDONE) {}
CFormViewUndone::~CFormViewUndone() = default;

void CFormViewUndone::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_UNDONE_LIST, "group_orders");
  // OnCancelSelected takes the whole selection, so several orders can be cancelled with one
  // confirmation.
  m_grid.SetMultipleSelection(TRUE);
  // The orders are children of the group row; the tree column is where they are indented and
  // folded.
  if (CXTPReportColumn* first = m_grid.GetColumns()->GetAt(0)) m_grid.GetColumns()->SetTreeColumn(first);
  // The order matters: the texts set below go to indexes 2 and 3, the cancels of opening and
  // closing orders.
  const UINT ids[] = {IDC_UNDONE_CANCEL, IDC_UNDONE_CANCELALL, IDC_UNDONE_CANCELOPEN, IDC_UNDONE_CANCELCLOSE};
  for (int i = 0; i < 4; ++i) {
    if (!m_buttons[i].SubclassDlgItem(ids[i], this)) continue;
    m_buttons[i].SetTheme(GetTradeOptions().m_nControlTheme);
    SetResize(ids[i], XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
  }
  m_buttons[2].SetWindowText(GetDisplayKeyword("button_cancelb", "撤开"));
  m_buttons[3].SetWindowText(GetDisplayKeyword("button_cancels", "撤平"));
}

void CFormViewUndone::ResetView() { m_grid.RemoveAllRows(); }

// ShowOrders adds one top-level record, the group, so index 0 is that row whatever the sort order
// of its children.
CKrReportRecord* CFormViewUndone::GroupRow() const { return m_grid.GetRecordAt(0); }

// The group row is added even when no order is waiting, and then shows a frozen margin of 0.00.
void CFormViewUndone::ShowOrders() {
  m_grid.ResetContent();
  // The group row is no order: no key, one text cell in the first column.
  auto* group = new CKrReportRecord;
  // The record takes ownership of the cell; the pointer is kept because the text is known only
  // after the loop has summed the margins.
  auto* text = new CXTPReportRecordItemText("");
  group->CXTPReportRecord::AddItem(text);
  // Summed in whole thousandths and divided once at the end: 1500 and 2250 make 3750, shown as
  // 3.75.
  int64_t frozen = 0;
  for (const exchg::Order& o : OrderList().orders()) {
    if (!IsWaiting(o.state())) continue;
    frozen += o.frozen_amount();
    // The key is the order id, which the cancel handlers later send.
    FillOrderCells(m_grid.AddChildRecord(group, o.order_id().c_str()), o);
  }
  CString s;
  s.Format("冻结保证金：%.2f", frozen / 1000.0);
  text->SetValue(s);
  group->SetExpanded(TRUE);
  m_grid.CXTPReportControl::AddRecord(group);
  SortNewestFirst(m_grid, "column_ordertime");
  m_grid.Populate();
}

// Sends the request and logs it; the row stays until the order list is shown again. The format
// must hold exactly one %s, for the id.
void CFormViewUndone::Cancel(const CString& id, LPCSTR logFormat) {
  dealboard::TradeRequests::Instance().RequestOrderCancel(static_cast<LPCSTR>(id));
  dealboard::LogInfo(logFormat, static_cast<LPCSTR>(id));
}

// Copies the ids out before asking, so no record pointer is held while the confirmation is open
// and a rebuild in that time does no harm.
void CFormViewUndone::OnCancelSelected() {
  std::vector<CString> ids;
  for (CXTPReportRow* row : m_grid.GetSelectedRows())
    if (auto* r = dynamic_cast<CKrReportRecord*>(row->GetRecord()); r && !r->m_strKey.IsEmpty()) ids.push_back(r->m_strKey);
  // Also reached when just the group row is selected, since its key is empty.
  if (ids.empty()) {
    ShowAlert("请先选择要撤销的订单", "委托撤销", nullptr, this);
    return;
  }
  if (ConfirmAsk("确定要将勾选的委托单撤销吗？", "委托单撤销", "confirm_cancel", this) != IDOK) return;
  for (const CString& id : ids) Cancel(id, "订单%s的撤单命令已发出");
}

// The rows are read after the confirmation, so the cancels cover the orders listed at that moment,
// selected or not.
void CFormViewUndone::OnCancelAll() {
  if (ConfirmAsk("确定要将全部的委托单撤销吗？", "委托单撤销", "confirm_cancel", this) != IDOK) return;
  CKrReportRecord* group = GroupRow();
  // There is no group before the first rebuild or after the view was reset; nothing is sent then.
  if (!group) return;
  CXTPReportRecords* kids = group->GetChilds();
  for (int i = 0; i < kids->GetCount(); ++i)
    if (auto* r = static_cast<CKrReportRecord*>(kids->GetAt(i)); !r->m_strKey.IsEmpty())
      Cancel(r->m_strKey, "订单%s的撤单命令已发出");
}

void CFormViewUndone::CancelByKind(bool opening) {
  if (ConfirmAsk("确定要提交批量撤销命令吗？", "批量撤销", "confirm_cancel", this) != IDOK) return;
  CKrReportRecord* group = GroupRow();
  if (!group) return;
  // The kind is not kept in the record, so it is told by the shown text. FillOrderCells writes
  // that cell with the same ActionKindName, so the two must go on using one source.
  const CString openName = ActionKindName(0);
  CXTPReportRecords* kids = group->GetChilds();
  for (int i = 0; i < kids->GetCount(); ++i) {
    auto* r = static_cast<CKrReportRecord*>(kids->GetAt(i));
    if (r->m_strKey.IsEmpty()) continue;
    // Anything whose text differs from that of kind 0 counts as closing.
    const bool isOpen = r->GetText("column_kpfx") == openName;
    if (opening && isOpen) Cancel(r->m_strKey, "买单%s的撤单命令已发出");
    if (!opening && !isOpen) Cancel(r->m_strKey, "卖单%s的撤单命令已发出");
  }
}

void CFormViewUndone::OnDblClick(NMHDR*, LRESULT* pResult) {
  *pResult = 0;
  // Double-click cancelling is on unless the user's setting is 0. It goes through OnCancelSelected
  // and so acts on the selection, with the same confirmation.
  if (dealboard::UserStore().GetInt(dealboard::PROFILE_COMMON, "sec_trade_control", "dbclick_cancel", 1) == 0) return;
  OnCancelSelected();
}

// ---- trades -------------------------------------------------------------------------------

CString TradeTypeName(int type) {
  // Indexed by the wire's type number, so the order is fixed: type 3 gives "申购转移". A longer table
  // needs the bound below raised with it.
  static const char* const kNames[] = {"普通成交", "大宗交易", "开放申购", "申购转移", "托管入库", "持仓交割", "配售加仓"};
  return type >= 0 && type <= 6 ? CString(kNames[type]) : CString("未知类型");
}

IMPLEMENT_DYNCREATE(CFormViewTrade, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewTrade, CBaseFormView)
  ON_BN_CLICKED(IDC_LIST_REFRESH, &CFormViewTrade::OnRefresh)
END_MESSAGE_MAP()

CFormViewTrade::CFormViewTrade() : CBaseFormView(IDD_FORMVIEW_TRADE) {}
CFormViewTrade::~CFormViewTrade() = default;

void CFormViewTrade::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  TemplateLayout layout(this);
  // The setting picks the column group; ShowTrades fills the same cells for both.
  const bool mm = dealboard::ConfigStore().GetInt(dealboard::PROFILE_CFG, "Env", "TradeUI", 0) == 1;
  SetUpGrid(this, m_grid, IDC_TRADE_LIST, mm ? "group_trademm" : "group_trade");
  SetUpRefreshButton(this, m_btnRefresh);
}

void CFormViewTrade::ResetView() { m_grid.RemoveAllRows(); }

void CFormViewTrade::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  CBaseFormView::OnActivateView(bActivate, pActivateView, pDeactiveView);
  if (ActivatedFromTradeView(bActivate, pDeactiveView)) OnRefresh();
}

// Only asks; the grid changes when ShowTrades is called with records.
void CFormViewTrade::OnRefresh() { dealboard::TradeRequests::Instance().RequestTodayTrades(); }

void CFormViewTrade::ShowTrades(const exchg::TradeRecordColl& trades) {
  m_grid.ResetContent();
  CTradeDataCache& cache = CTradeDataCache::Instance();
  for (const exchg::TradeRecord& t : trades.records()) {
    exchg::Contract c;
    // Without the contract neither the hands nor the colour can be worked out, so the trade is
    // left out.
    if (!cache.GetContract(t.contract_code(), c)) continue;
    // The contract decides what the colour tells. With its flag set, direction 1 is blue and
    // others red; without it, offset 0 is red and others blue.
    const COLORREF k = c.colour_by_direction() != 0 ? (t.direction() == 1 ? kBlue : kRed) : (t.offset() != 0 ? kBlue : kRed);
    // Keyed by contract code, so several trades may share a key; the trade id in its own column
    // tells them apart.
    CKrReportRecord* r = m_grid.AddRecord(c.code().c_str());
    r->SetText("column_name", c.name().c_str(), k);
    r->SetText("column_code", c.code().c_str(), k);
    r->SetInt64("column_tradehand", Hands(t.quantity(), c), k);
    r->SetDouble("column_tradepx", t.price() / 1000.0, k);
    r->SetDouble("column_trademoney", t.amount() / 1000.0, k);
    r->SetDouble("column_avgholdpx", t.avg_hold_price() / 1000.0, k);
    r->SetDouble("column_tradeprofit", t.trade_profit() / 1000.0, k);
    r->SetDouble("column_closeprofit", t.close_profit() / 1000.0, k);
    // What remains of the trade profit once the closing part is taken off: 5000 less 3200 is 1800,
    // shown as 1.8 yuan.
    r->SetDouble("column_settleprofit", (t.trade_profit() - t.close_profit()) / 1000.0, k);
    r->SetDouble("column_sxf", t.fee() / 1000.0, k);
    struct tm tmv {};
    // The date is packed as yyyymmdd and the time as hhmmss. 20240315 gives year 124 (counted from
    // 1900), month 2 (from 0) and day 15; 93005 gives 9:30:05.
    tmv.tm_year = static_cast<int>(t.trade_date() / 10000) - 1900;
    tmv.tm_mon = static_cast<int>(t.trade_date() / 100 % 100) - 1;
    tmv.tm_mday = static_cast<int>(t.trade_date() % 100);
    tmv.tm_hour = static_cast<int>(t.trade_time() / 10000);
    tmv.tm_min = static_cast<int>(t.trade_time() / 100 % 100);
    tmv.tm_sec = static_cast<int>(t.trade_time() % 100);
    // Lets mktime decide whether daylight saving applies; the packed time is taken as local time.
    tmv.tm_isdst = -1;
    r->SetText("column_tradetime", FormatTimestamp(static_cast<int64_t>(mktime(&tmv))), k);
    r->SetText("column_dkfx", DirectionName(t.direction()), k);
    r->SetText("column_kpfx", ActionKindName(t.offset()), k);
    CString id;
    // Padded to ten digits: 4211 becomes 0000004211.
    id.Format("%010u", static_cast<unsigned>(t.trade_id()));
    r->SetText("column_tradeid", id, k);
    r->SetText("column_tradetype", TradeTypeName(t.trade_type()), k);
  }
  SortNewestFirst(m_grid, "column_tradetime");
  m_grid.Populate();
}
