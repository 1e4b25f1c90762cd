/*
 * Shows the cache's pre-orders in a grid with tick boxes and sends or removes the ticked ones. The
 * pre-order number is the row key, and it ties a row, its entry in the cache's map and the reply
 * to its send together. The list is not patched but rebuilt from the cache, so a change to the map
 * shows only after RefreshPreOrders. A send goes out over the HTTP channel; its reply is read on
 * the channel's worker, posted to the window and completed on the window's thread. OnSend counts
 * the replies to wait for and CompleteSend counts them down.
 */
#include "views/FormViewPreOrder.h"

#include <json/json.h>

#include "dealboard/core/desk_host.h"
#include "dealboard/core/http_api.h"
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

// lParam carries a SendReply made with new; the handler takes ownership of it and frees it.
constexpr UINT kMsgSendReply = WM_APP + 0x231;

// The one view the core files pre-orders into; null while none stands.
CFormViewPreOrder* g_view = nullptr;

// True when both fields are zero or both are non-zero: direction 1 with offset 1 counts as a buy,
// direction 0 with offset 1 does not. Here it only picks the row's colour.
bool IsBuy(const exchg::ReqOrderInsert& o) { return (o.direction() == 0) == (o.offset() == 0); }

}  // namespace

CFormViewPreOrder::SendReply ReadPreOrderReply(int number, const Json::Value& reply) {
  CFormViewPreOrder::SendReply r;
  r.number = number;
  // JsonCpp takes a text key only on an object or a null value, so any other reply has to leave
  // before the lookups below.
  if (!reply.isObject()) {
    r.failed = true;
    return r;
  }
  const Json::Value& result = reply["Result"];
  const Json::Value& rets = reply["Ddrets"];
  const Json::Value& msgs = reply["Ddmsgs"];
  // The checks add up and none clears the flag: a "Result" of 0 with a first "Ddrets" of -1 still
  // counts as failed.
  if (result.isNumeric() && result.asDouble() < 0) r.failed = true;
  if (rets.isArray() && !rets.empty() && rets[0].isNumeric() && rets[0].asDouble() < 0) r.failed = true;
  // A transport failure carries no result at all: nothing says the order went in.
  if (!result.isNumeric() && !rets.isArray()) r.failed = true;
  // "Msg" is the fallback when "Ddmsgs" gives no text; with neither, the message stays empty.
  if (msgs.isArray() && !msgs.empty() && msgs[0].isString())
    r.message = msgs[0].asCString();
  else if (reply["Msg"].isString())
    r.message = reply["Msg"].asCString();
  return r;
}

IMPLEMENT_DYNCREATE(CFormViewPreOrder, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewPreOrder, CBaseFormView)
  ON_BN_CLICKED(IDC_PREORDER_SEND, &CFormViewPreOrder::OnSend)
  ON_BN_CLICKED(IDC_PREORDER_REMOVE, &CFormViewPreOrder::OnRemove)
  ON_BN_CLICKED(IDC_PREORDER_ALL, &CFormViewPreOrder::OnSelectAll)
  ON_MESSAGE(kMsgSendReply, &CFormViewPreOrder::OnSendReply)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CFormViewPreOrder::CFormViewPreOrder() : CBaseFormView(IDD_FORMVIEW_PREORDER) {}
CFormViewPreOrder::~CFormViewPreOrder() { Unhook(); }

// Runs from both OnDestroy and the destructor. The check makes the second call do nothing, and
// keeps an old view from cutting off a newer one that has since taken g_view.
void CFormViewPreOrder::Unhook() {
  if (g_view != this) return;
  g_view = nullptr;
  dealboard::TradeRequests::Instance().SetPreOrderView(nullptr, nullptr);
}

void CFormViewPreOrder::OnDestroy() {
  Unhook();
  CBaseFormView::OnDestroy();
}

void CFormViewPreOrder::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  // Must live until the anchors are set: both SetUpGrid and the SetResize calls below measure
  // against the template's size.
  TemplateLayout layout(this);
  SetUpGrid(this, m_grid, IDC_PREORDER_LIST, "group_preindent");
  const UINT ids[] = {IDC_PREORDER_SEND, IDC_PREORDER_REMOVE, IDC_PREORDER_ALL};
  for (int i = 0; i < 3; ++i) {
    if (!m_buttons[i].SubclassDlgItem(ids[i], this)) continue;
    m_buttons[i].SetTheme(GetTradeOptions().m_nControlTheme);
    SetResize(ids[i], XTP_ANCHOR_BOTTOMRIGHT, XTP_ANCHOR_BOTTOMRIGHT);
  }
  g_view = this;
  // The callbacks capture nothing and read g_view at each call, so they hold no pointer to a view
  // that may be gone.
  dealboard::TradeRequests::Instance().SetPreOrderView([] { return g_view != nullptr; },
                                                       [] {
                                                         if (g_view) g_view->RefreshPreOrders();
                                                       });
  RefreshPreOrders();
}

// Empties the grid only; the pre-orders stay in the cache and come back with the next refresh.
void CFormViewPreOrder::ResetView() { m_grid.RemoveAllRows(); }

void CFormViewPreOrder::RefreshPreOrders() {
  m_grid.ResetContent();
  // The new rows come unticked: so does the box that ticks them all.
  if (::IsWindow(m_buttons[2].m_hWnd)) m_buttons[2].SetCheck(BST_UNCHECKED);
  CTradeDataCache& cache = CTradeDataCache::Instance();
  for (const auto& [number, o] : cache.PreOrders()) {
    CString key;
    key.Format("%u", static_cast<unsigned>(number));
    CKrReportRecord* r = m_grid.AddRecord(key);
    exchg::Contract c;
    const bool known = cache.GetContract(o.contract_code(), c);
    const COLORREF c2 = IsBuy(o) ? kRed : kBlue;
    const int type = o.price_type();
    const bool stops = type == 6;
    r->SetText("column_name", known ? CString(c.name().c_str()) : CString(), c2);
    r->SetText("column_code", known ? CString(c.code().c_str()) : CString(o.contract_code().c_str()), c2);
    // Prices are kept in thousandths, so 52340 shows as 52.34. Type 6 shows the two stop prices
    // instead of an order price, and type 2 shows "-" in all three columns.
    r->SetText("column_orderpx", type == 2 || stops ? CString("-") : FormatNumber(o.price() / 1000.0, 2), c2);
    r->SetText("column_stoplosspx", stops ? FormatNumber(o.stop_loss_price() / 1000.0, 2) : CString("-"), c2);
    r->SetText("column_stopprofitpx", stops ? FormatNumber(o.take_profit_price() / 1000.0, 2) : CString("-"), c2);
    // Converting to hands needs the contract, so an unknown one shows the quantity as it was
    // filed.
    r->SetInt64("column_orderhand", known ? Hands(o.quantity(), c) : o.quantity(), c2);
    r->SetText("column_dkfx", DirectionName(o.direction()), c2);
    r->SetText("column_pricetype", PriceTypeName(type), c2);
    r->SetText("column_kpfx", ActionKindName(o.offset()), c2);
  }
  m_grid.Populate();
}

void CFormViewPreOrder::AddPreOrder(const exchg::ReqOrderInsert& order) {
  CTradeDataCache::Instance().AddPreOrder(order);
  RefreshPreOrders();
}

// Works both ways: clearing the box unticks all rows.
void CFormViewPreOrder::OnSelectAll() {
  const BOOL on = IsDlgButtonChecked(IDC_PREORDER_ALL) == BST_CHECKED;
  for (int i = 0; i < m_grid.GetRecords()->GetCount(); ++i) m_grid.SetRowChecked(i, on);
  m_grid.Populate();
}

void CFormViewPreOrder::OnRemove() {
  CTradeDataCache& cache = CTradeDataCache::Instance();
  // Only the cache changes inside the loop; the grid is rebuilt afterwards, so the row indexes
  // stay valid throughout.
  for (int i = 0; i < m_grid.GetRecords()->GetCount(); ++i)
    if (m_grid.IsRowChecked(i)) cache.RemovePreOrder(atoi(m_grid.GetRecordKey(i)));
  RefreshPreOrders();
}

void CFormViewPreOrder::OnSend() {
  if (ConfirmAsk("确定要发送已选中的预埋单吗？", "下单交易", "confirm_batch", this) != IDOK) return;
  const std::map<int, exchg::ReqOrderInsert> copy = CTradeDataCache::Instance().PreOrders();
  m_nOutstanding = 0;
  // The callback captures the window handle and not the view, because the reply can come after the
  // view is destroyed.
  const HWND self = m_hWnd;
  int ticked = 0;
  for (int i = 0; i < m_grid.GetRecords()->GetCount(); ++i) {
    if (!m_grid.IsRowChecked(i)) continue;
    ++ticked;
    const int number = atoi(m_grid.GetRecordKey(i));
    auto it = copy.find(number);
    // A row can outlast its pre-order: an accepted one leaves the map at once, but the grid waits
    // for the last reply. Such a row is passed over and not sent again.
    if (it == copy.end()) continue;
    const exchg::ReqOrderInsert& o = it->second;
    // The reply is read on the channel's worker and handed to the window's thread; a view
    // gone meanwhile takes nothing.
    const bool queued = dealboard::HttpApi::Instance().OrderInsert(
        o.contract_code(), o.price(), o.quantity(), o.direction() != 0, o.offset() != 0,
        [self, number](Json::Value& reply) {
          // Ownership passes to OnSendReply once the message is posted; if posting fails, it is
          // freed here.
          auto* r = new CFormViewPreOrder::SendReply(ReadPreOrderReply(number, reply));
          if (!::PostMessage(self, kMsgSendReply, 0, reinterpret_cast<LPARAM>(r))) delete r;
        });
    // Only a send the channel took awaits a reply; counting the others would leave the
    // list never rebuilt.
    if (queued) ++m_nOutstanding;
  }
  // With no reply to wait for, nothing else would rebuild the list. The count of ticked rows tells
  // a failed send from an empty choice; with three ticked and two queued, no alert is shown.
  if (m_nOutstanding == 0) {
    ShowAlert(ticked ? "预埋单未能发送，请检查网络设置" : "请先勾选要发送的预埋单", "下单交易", nullptr, this);
    RefreshPreOrders();
  }
}

LRESULT CFormViewPreOrder::OnSendReply(WPARAM, LPARAM lParam) {
  std::unique_ptr<SendReply> r(reinterpret_cast<SendReply*>(lParam));
  if (r) CompleteSend(*r);
  return 0;
}

void CFormViewPreOrder::CompleteSend(const SendReply& reply) {
  if (reply.failed)
    dealboard::LogError("预埋单发送失败：%s，编号：%d", static_cast<LPCSTR>(reply.message), reply.number);
  else
    CTradeDataCache::Instance().RemovePreOrder(reply.number);
  // Failures count down too. After three queued sends the count goes 2, 1, 0, and only the last
  // step rebuilds, so the ticks of the other rows last until then.
  if (m_nOutstanding > 0 && --m_nOutstanding == 0) RefreshPreOrders();
}
