/*
 * Runs the quick form that closes a position. A contract arrives through ChooseContract or a
 * selection broadcast, which sets the price and quantity limits; quotes then fill in the price,
 * and position changes update the largest quantity. Submit checks the inputs, asks for
 * confirmation and hands the order to TradeRequests. Live forms are kept in a set, through which
 * the two free functions reach them. Prices are integers in thousandths outside the inputs, and
 * quantities are hands in the inputs but units in the order.
 */
#include "views/FormViewEntrustClose.h"

#include <cstdlib>
#include <set>

#include "app/AppContext.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_requests.h"
#include "dialogs/ConfirmDialog.h"
#include "text/DisplayNames.h"
#include "views/FormViewEntrustOpen.h"
#include "views/FormViewOrder.h"
#include "views/form_ids.h"

using dealboard::CTradeDataCache;

namespace entrust_close {

// The division drops a part hand: 250 available units at 100 per hand give 2. No position, or a
// contract without a usable unit count, gives 0.
int PositionHands(const exchg::Contract& c, const exchg::ChiChang* pos) {
  if (!pos || c.volume_multiple() <= 0) return 0;
  return (int)(pos->available_quantity() / c.volume_multiple());
}

// Closing a short position is a buy and closing a long one is a sell, so the market case takes the
// end of the day's price range that is least likely to stop the order from matching.
uint32_t ClosePrice(const exchg::Contract& c, bool market, int side, bool mmMode, uint32_t price) {
  if (market && !mmMode) return side == 1 ? c.upper_limit_price() : c.lower_limit_price();
  return price;
}

}  // namespace entrust_close

namespace {
// Forms enter the set in OnInitialUpdate and leave it in the destructor. The static sits inside
// the function so that it is built at first use.
std::set<CFormViewEntrustClose*>& Forms() {
  static std::set<CFormViewEntrustClose*> f;
  return f;
}
const char kRedRun[] = "<TextBlock><Run Foreground='#FF0000'>%s</Run></TextBlock>";
const char kGreenRun[] = "<TextBlock><Run Foreground='#008000'>%s</Run></TextBlock>";
}  // namespace

// The clock is reached through a pointer so that it can be replaced; Submit uses it for its
// one-second limit.
int64_t (*CFormViewEntrustClose::s_now)() = &dealboard::CurrentTimeMillis;

void EntrustCloseFormsOnQuotes(const exchg::SymbolHqColl& quotes) {
  // The loop runs over a copy, so a form that joins or leaves the set while quotes are handled
  // does not invalidate the iterator.
  for (CFormViewEntrustClose* f : std::set<CFormViewEntrustClose*>(Forms())) f->OnQuotes(quotes);
}
void EntrustCloseFormsOnPositions() {
  for (CFormViewEntrustClose* f : std::set<CFormViewEntrustClose*>(Forms())) f->UpdateMaxQuantity();
}

IMPLEMENT_DYNCREATE(CFormViewEntrustClose, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewEntrustClose, CQuickFormView)
  ON_MESSAGE(kMsgQuoteForWindow, &CFormViewEntrustClose::OnQuoteForWindow)
  ON_BN_CLICKED(IDC_CLOSE_SUBMIT, &CFormViewEntrustClose::OnSubmit)
  ON_BN_CLICKED(IDC_CLOSE_LONG, &CFormViewEntrustClose::OnSide)
  ON_BN_CLICKED(IDC_CLOSE_SHORT, &CFormViewEntrustClose::OnSide)
END_MESSAGE_MAP()

CFormViewEntrustClose::CFormViewEntrustClose() : CQuickFormView(IDD_FORMVIEW_ENTRUST_CLOSE) {}

// Both registrations must go, or the next broadcast would call into a destroyed form.
CFormViewEntrustClose::~CFormViewEntrustClose() {
  Forms().erase(this);
  dealboard::BroadcastReceivers().erase(this);
}

void CFormViewEntrustClose::OnInitialUpdate() {
  // The setup below may run only once, since a control cannot be subclassed twice.
  if (!FirstUpdate()) return;
  Forms().insert(this);
  m_editCode.SubclassDlgItem(IDC_ORDER_CODE, this);
  m_editCode.m_bSearch = 1;
  m_editCode.m_bAuto = 1;
  const int d = dealboard::ConfigStore().GetInt(dealboard::PROFILE_CFG, "UI", "pricedecimal", 2);
  struct {
    CKrPatternEdit* e;
    UINT eid;
    CDSpinButtonCtrl* s;
    UINT sid;
  } pairs[] = {{&m_editPrice, IDC_ORDER_PRICE, &m_spinPrice, IDC_ORDER_PRICE_SPIN},
               {&m_editStop, IDC_CLOSE_STOP, &m_spinStop, IDC_CLOSE_STOP_SPIN},
               {&m_editProfit, IDC_CLOSE_PROFIT, &m_spinProfit, IDC_CLOSE_PROFIT_SPIN}};
  // The price, stop and profit inputs are set up alike. These wide bounds hold only until a
  // contract is chosen, when BoundPrice is applied to each pair. A negative configured number of
  // decimals counts as 0 in the spin.
  for (auto& p : pairs) {
    p.e->SubclassDlgItem(p.eid, this);
    p.s->SubclassDlgItem(p.sid, this);
    p.s->SetBuddy(p.e);
    p.e->SetSpin(p.s);
    p.e->SetPattern(order_form::PricePattern(d));
    p.s->m_dMaximum = 99999.0;
    p.s->m_dMinimum = 0;
    p.s->m_nDecimals = d < 0 ? 0 : d;
    p.s->m_dStep = 1.0;
    p.s->SetValue(0);
  }
  m_editQty.SubclassDlgItem(IDC_ORDER_QTY, this);
  m_spinQty.SubclassDlgItem(IDC_ORDER_QTY_SPIN, this);
  m_spinQty.SetBuddy(&m_editQty);
  m_editQty.SetSpin(&m_spinQty);
  m_editQty.SetPattern("\\d+(\\.\\d)?");
  m_spinQty.m_dMaximum = 9999999999.0;
  m_spinQty.m_dMinimum = 0;
  m_spinQty.m_nDecimals = 1;
  m_spinQty.m_dStep = 0.1;
  // The value is written after the bounds, because the spin holds a value within them.
  m_spinQty.SetValue(1.0);
  struct {
    CXTPButton* b;
    UINT id;
  } buttons[] = {{&m_btnName, IDC_ORDER_NAME},   {&m_btnUpper, IDC_ENTRUST_UPPER}, {&m_btnLower, IDC_ENTRUST_LOWER},
                 {&m_btnMax, IDC_ORDER_MAX},     {&m_btnClose, IDC_CLOSE_SUBMIT},  {&m_btnStopPl, IDC_CLOSE_STOPPL}};
  for (auto& b : buttons) {
    b.b->SubclassDlgItem(b.id, this);
    b.b->EnableMarkup();
  }
  m_btnName.SetTextAlignment(BS_LEFT);
  InitValueButtons();
  m_tips.Set(this, IDC_ORDER_PRE, "预埋到本地，可以一次性批量发出");
  m_btnUpper.SetWindowText(Run(kRedRun, "-"));
  m_btnLower.SetWindowText(Run(kGreenRun, "-"));
  m_btnMax.SetWindowText(Run(kRedRun, "-"));
  m_btnClose.SetWindowText(Run("<TextBlock><Run FontSize='14' Foreground='#FF0000'>%s</Run></TextBlock>",
                               GetDisplayKeyword("button_close", "平仓")));
  m_btnStopPl.SetWindowText(Run("<TextBlock><Run FontSize='14' Foreground='#008000'>%s</Run></TextBlock>",
                                GetDisplayKeyword("button_stoppl", "止盈止损")));
  if (CWnd* pre = GetDlgItem(IDC_ORDER_PRE))
    if (dealboard::ConfigStore().GetInt(dealboard::PROFILE_CFG, "Env", "preentrust", 1) == 0) pre->ShowWindow(SW_HIDE);
  FillTypes(true);
  SetSide(0);
}

// Anything but a checked short button reads as long, including the state with neither checked.
int CFormViewEntrustClose::Side() const { return IsDlgButtonChecked(IDC_CLOSE_SHORT) == BST_CHECKED ? 1 : 0; }

// Both buttons are written because CheckDlgButton changes only the one it is given. It sends no
// click, so OnSide does not run from here.
void CFormViewEntrustClose::SetSide(int side) {
  CheckDlgButton(IDC_CLOSE_LONG, side == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_CLOSE_SHORT, side == 1 ? BST_CHECKED : BST_UNCHECKED);
}

void CFormViewEntrustClose::Enable() {
  // The list offers no stop-loss/take-profit type: those inputs stay off.
  m_btnClose.EnableWindow(TRUE);
  for (CWnd* w : {(CWnd*)&m_btnStopPl, (CWnd*)&m_editStop, (CWnd*)&m_spinStop, (CWnd*)&m_editProfit,
                  (CWnd*)&m_spinProfit})
    w->EnableWindow(FALSE);
  m_editPrice.EnableWindow(!IsMarket());
  m_spinPrice.EnableWindow(!IsMarket());
}

void CFormViewEntrustClose::ChooseContract(const exchg::Contract& c, bool quiet) {
  const CString before = ShowContract(c);
  BoundQuantity(c);
  exchg::ContractExt ext;
  // The result is not tested: without extended data the tick stays 0, and Submit then skips the
  // tick check.
  CTradeDataCache::Instance().GetContractExt(c.code(), ext);
  const int t = ext.price_tick(), dec = order_form::PriceDecimals(t);
  for (auto [e, s] : {std::pair{&m_editPrice, &m_spinPrice}, std::pair{&m_editStop, &m_spinStop},
                      std::pair{&m_editProfit, &m_spinProfit}})
    BoundPrice(*e, *s, c, t, dec);
  ShowLimits(c, dec, kRedRun, kGreenRun);
  // This follows BoundQuantity because both touch the quantity input, and the hands held in the
  // position must be the final maximum.
  UpdateMaxQuantity();
  FollowContract(c, quiet, before);
}

void CFormViewEntrustClose::OnContractSelected(const dealboard::ContractSelection& s) {
  // A form ignores its own broadcast, which would otherwise make it choose the same contract
  // again.
  if (s.sender == this) return;
  exchg::Contract c;
  if (!CTradeDataCache::Instance().GetContract(s.code, c)) return;
  ChooseContract(c, true);
  if (s.flags & dealboard::kSelectPrice) m_spinPrice.SetValue(s.price);
  // The position's quantity bounds the spin before the value is written, which the spin
  // holds within its bounds.
  if (s.quantity != 0) {
    const double q = s.quantity;
    // The smallest order in hands: 50 units at 100 per hand give 0.5. It becomes both the minimum
    // and the step, and the step falls back to 1 when it would be 0, as the spin could not move
    // then.
    const double m = c.volume_multiple() > 0 ? (double)c.min_order_quantity() / c.volume_multiple() : 1.0;
    m_spinQty.m_dMaximum = q;
    m_spinQty.m_dMinimum = m;
    m_spinQty.m_dStep = m > 0 ? m : 1.0;
    // The decimals must be able to show the smallest order: 0.05 needs two, 0.5 needs one, and 1
    // or more needs none.
    const int dec = m < 0.1 ? 2 : m < 1 ? 1 : 0;
    m_spinQty.SetDecimals(dec);
    m_editQty.SetPattern(order_form::PricePattern(dec));
    CString t;
    t.Format("%.0f", q);
    m_btnMax.SetWindowText(t);
    t.Format("最大数量：%.0f", q);
    m_tips.Set(this, IDC_ORDER_MAX, t);
  }
  // A position of less than one hand is offered whole, such as 0.5; a larger one starts at 1 hand,
  // not at the full position.
  if (s.flags & dealboard::kSelectQuantity) m_spinQty.SetValue(s.quantity < 1 ? s.quantity : 1.0);
  if (s.quantity == 0) m_spinQty.SetValue(1.0);
  SetSide(s.holdDirection == 1 ? 1 : 0);
  Enable();
}

// A last price of 0 means there is none yet, so the previous close is used: 0 and 5230000 give
// 5230. With all set, the stop and profit inputs start from the same price.
void CFormViewEntrustClose::SetPriceFrom(const exchg::SymbolHq& q, bool all) {
  const double p = (q.last_price() ? q.last_price() : q.pre_close_price()) / 1000.0;
  m_spinPrice.SetValue(p);
  if (all) {
    m_spinStop.SetValue(p);
    m_spinProfit.SetValue(p);
  }
}

LRESULT CFormViewEntrustClose::OnQuoteForWindow(WPARAM wParam, LPARAM) {
  // The message carries a bare pointer, so the sender must keep the quote alive until this handler
  // returns.
  const auto* q = reinterpret_cast<const exchg::SymbolHq*>(wParam);
  // A quote for another code is refused, since the user may have changed the contract in the
  // meantime.
  if (!q || Text(IDC_ORDER_CODE) != q->code().c_str()) return 1;
  SetPriceFrom(*q, true);
  Enable();
  // The price is settled now; left pending, the next OnQuotes would write over it.
  m_bPricePending = false;
  return 0;
}

void CFormViewEntrustClose::OnQuotes(const exchg::SymbolHqColl& quotes) {
  if (!GetSafeHwnd() || !CTradeDataCache::Instance().HasContract((LPCSTR)Text(IDC_ORDER_CODE))) return;
  for (const exchg::SymbolHq& q : quotes.quotes()) {
    if (Text(IDC_ORDER_CODE) != q.code().c_str()) continue;
    // Only a pending price is filled in. Later quotes leave the input alone, so that they do not
    // replace what the user typed.
    if (m_bPricePending) SetPriceFrom(q, false);
    Enable();
    m_lastQuote = q;
    m_bPricePending = false;
    return;
  }
}

// Depends on the code box and the chosen side, so it runs again when the contract, the side or the
// positions change. Only the limits and the displayed maximum are set here, not the quantity
// itself.
void CFormViewEntrustClose::UpdateMaxQuantity() {
  exchg::Contract c;
  if (!GetSafeHwnd() || !CTradeDataCache::Instance().GetContract((LPCSTR)Text(IDC_ORDER_CODE), c)) return;
  exchg::ChiChang longPos, shortPos;
  CTradeDataCache::Instance().FindHoldings(c.code(), longPos, shortPos);
  const exchg::ChiChang& pos = Side() == 1 ? shortPos : longPos;
  // FindHoldings leaves an untouched position with an empty contract code, which is how a missing
  // position is recognised; the maximum is then 0.
  const bool has = !pos.contract_code().empty();
  const int n = entrust_close::PositionHands(c, has ? &pos : nullptr);
  CString t;
  t.Format("%d", n);
  m_btnMax.SetWindowText(t);
  t.Format("最大数量：%d", n);
  m_tips.Set(this, IDC_ORDER_MAX, t);
  m_spinQty.m_dMaximum = n;
  m_spinQty.m_dMinimum = 0;
  m_spinQty.SetDecimals(0);
}

void CFormViewEntrustClose::OnSide() { UpdateMaxQuantity(); }
void CFormViewEntrustClose::OnSubmit() { Submit(); }

// Every failed check shows its message and returns before anything is sent. The unit count of the
// contract is checked before the quantity is converted with it.
void CFormViewEntrustClose::Submit() {
  const char* title = "快速下单";
  const CString code = Text(IDC_ORDER_CODE);
  exchg::Contract c;
  if (code.IsEmpty() || !CTradeDataCache::Instance().GetContract((LPCSTR)code, c))
    return (void)ShowAlert("请输入正确的合约代码", title, nullptr, this);
  exchg::ContractExt ext;
  CTradeDataCache::Instance().GetContractExt(c.code(), ext);
  if (!m_editPrice.IsValid()) return (void)ShowAlert("您输入的价格格式不正确", title, nullptr, this);
  if (!m_editQty.IsValid()) return (void)ShowAlert("您输入的数量格式不正确", title, nullptr, this);
  if (c.volume_multiple() <= 0) return (void)ShowAlert("合约参数不正确", title, nullptr, this);
  const uint32_t p = entrust_open::QuickPrice(m_spinPrice.GetValue());
  const int t = ext.price_tick();
  // Valid prices lie whole ticks away from the last settlement price, not from zero. With a
  // settlement of 5230000 and a tick of 1000, 5232000 passes and 5231500 leaves 500 and is
  // refused. The difference is taken in 64 bits because it may be negative and the prices are
  // unsigned. A tick of 0 skips the check.
  if (t != 0 && ((int64_t)p - (int64_t)c.last_settle_price()) % t != 0)
    return (void)ShowAlert("您输入的价格不合法，必须是最小报价单位的整数倍", title, nullptr, this);
  const double hands = m_spinQty.GetValue();
  // The order is sent in units: 0.5 hands at 100 units give 50. The cast drops any fraction before
  // the comparison with the minimum.
  const int units = (int)(c.volume_multiple() * hands);
  if (units < c.min_order_quantity())
    return (void)ShowAlert("您输入的数量不合法，不能小于最小交易数量", title, nullptr, this);
  const int64_t now = s_now();
  // Zero means that this form has sent no close yet. Otherwise a second one within 1000
  // milliseconds is refused.
  if (m_lastClose != 0 && now - m_lastClose < 1000) return (void)ShowAlert("下单速度太快", title, nullptr, this);
  const int side = Side();
  const bool market = IsMarket();
  const CString action = ActionName(side, 1);
  CString text;
  if (market)
    text.Format("确定要提交商品[%s]的委托单吗，动作：%s，数量：%.2f？", c.name().c_str(), (LPCSTR)action, hands);
  else
    text.Format("确定要提交商品[%s]的委托单吗，动作：%s，价格：%.2f，数量：%.2f？", c.name().c_str(), (LPCSTR)action,
                p / 1000.0, hands);
  // Any answer but 1 cancels, and m_lastClose stays as it was, so a declined order does not delay
  // the next attempt.
  if (ConfirmAsk(text, "下单交易", "confirm_close", this) != 1) return;
  const uint32_t price = entrust_close::ClosePrice(c, market, side, GetAppContext().m_bMmMode != 0, p);
  const bool pre = IsDlgButtonChecked(IDC_ORDER_PRE) == BST_CHECKED;
  // The 1 after the side marks a close, where the open form passes 0. With pre set the order goes
  // to the local queue of prepared orders.
  dealboard::TradeRequests::Instance().SubmitOrder(c.code(), side, 1, (uint32_t)units, price, pre);
  dealboard::LogInfo(pre ? "商品[%s]的[平仓]委托单已提交到预埋单队列，动作：%s，数量：%.2f，价格：%d"
                         : "商品[%s]的[平仓]委托单已提交，动作：%s，数量：%.2f，价格：%d",
                     c.name().c_str(), (LPCSTR)action, hands, (int)price);
  // The clock is read again because the confirmation may have stayed open for a long time; the
  // limit counts from the sending.
  m_lastClose = s_now();
}
