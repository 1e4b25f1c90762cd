/*
 * Runs the quick form that opens a position by buying or selling. Choosing a contract sets the
 * input limits, quotes update the best prices and, where allowed, the price input, and account or
 * price changes recompute the largest quantity the funds permit. Submit checks the inputs, asks
 * for confirmation and hands the order to TradeRequests. The functions in entrust_open hold the
 * arithmetic and touch no window; QuickPrice also serves the close form. Live forms are kept in a
 * set that the two broadcast functions walk through.
 */
#include "views/FormViewEntrustOpen.h"

#include <boost/regex.hpp>

#include <cstdlib>
#include <set>

#include "app/AppContext.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/tcp_client.h"
#include "dealboard/core/trade_requests.h"
#include "dialogs/ConfirmDialog.h"
#include "text/DisplayNames.h"
#include "views/FormViewOrder.h"
#include "views/form_ids.h"

using dealboard::CTradeDataCache;

namespace entrust_open {

// Returns how many hands the available funds can carry, between 0 and the largest single order.
// The result -1 means that the price needed for the answer is still missing; it is not a quantity.
int64_t MaxHands(const exchg::Contract& c, const exchg::Account& a, double price) {
  const int64_t u = c.volume_multiple();
  if (u <= 0) return 0;
  const int64_t cap = c.max_order_quantity() / (int32_t)u;
  // A funds multiple of 0 counts as 1, or the result would always be 0.
  const int64_t k = a.funds_multiple() ? a.funds_multiple() : 1;
  const int64_t r = c.fee_rates().long_margin();
  int64_t n;
  if (c.margin_mode() == 2) {
    const int64_t p = (int64_t)(price * 1000);
    if (p == 0) return -1;
    // In this mode the margin per hand follows the price, with the rate in ten-thousandths. For
    // 100 units, a rate of 1000 and a price of 5.00, w is 100 * 1000 * 5000 / 10000 = 50000;
    // available funds of 1000000 then carry 20 hands. A margin that rounds down to 0 gives the cap
    // instead of a division by zero.
    const int64_t w = u * r * p / 10000;
    n = w > 0 ? k * a.available() / w : cap;
  } else {
    // Here the margin is a fixed amount per hand and the price plays no part: available funds of
    // 1000000 and a margin of 50000000 give 20 hands.
    n = r > 0 ? k * a.available() * 1000 / r : cap;
  }
  // Negative available funds would give a negative count, which must not be mistaken for the -1
  // above.
  if (n < 0) n = 0;
  if (n > cap) n = cap;
  return n;
}

uint32_t QuickPrice(double yuan) { return (uint32_t)(int64_t)(yuan * 100 + 0.5) * 10; }

// A market order is sent as a limit order at the edge of the day's range: the upper limit for a
// buy, the lower one for a sell. In "mm" mode, and for limit orders, the given price goes through
// unchanged.
uint32_t OrderPrice(const exchg::Contract& c, bool market, bool buy, bool mmMode, uint32_t price) {
  if (market && !mmMode) return buy ? c.upper_limit_price() : c.lower_limit_price();
  return price;
}

// Takes the first number that directly follows a '>', so digits inside attributes such as the
// colour are passed over: a run holding 12.50 gives "12.50". The dash of an unfilled button gives
// an empty string.
CString MarkupPrice(const CString& markup) {
  static const boost::regex re(">(\\d+(\\.\\d+)?)");
  boost::cmatch m;
  if (!boost::regex_search((LPCSTR)markup, m, re)) return "";
  return m[1].str().c_str();
}

}  // namespace entrust_open

namespace {
std::set<CFormViewEntrustOpen*>& Forms() {
  static std::set<CFormViewEntrustOpen*> f;
  return f;
}
const char kRedRun[] = "<TextBlock><Run FontWeight='Bold' Foreground='#FF0000'>%s</Run></TextBlock>";
const char kGreenRun[] = "<TextBlock><Run FontWeight='Bold' Foreground='#008000'>%s</Run></TextBlock>";
}  // namespace

int64_t (*CFormViewEntrustOpen::s_now)() = &dealboard::CurrentTimeMillis;

void EntrustOpenFormsOnQuotes(const exchg::SymbolHqColl& quotes) {
  // Walks a copy, as handling a quote may change the set.
  for (CFormViewEntrustOpen* f : std::set<CFormViewEntrustOpen*>(Forms())) f->OnQuotes(quotes);
}
// A change of the account alters the available funds, and with them the largest quantity of every
// open form.
void EntrustOpenFormsOnAccount() {
  for (CFormViewEntrustOpen* f : std::set<CFormViewEntrustOpen*>(Forms())) f->UpdateMaxQuantity();
}

IMPLEMENT_DYNCREATE(CFormViewEntrustOpen, CBaseFormView)

BEGIN_MESSAGE_MAP(CFormViewEntrustOpen, CQuickFormView)
  ON_MESSAGE(kMsgQuoteForWindow, &CFormViewEntrustOpen::OnQuoteForWindow)
  ON_BN_CLICKED(IDC_ORDER_BUY, &CFormViewEntrustOpen::OnBuy)
  ON_BN_CLICKED(IDC_ORDER_SELL, &CFormViewEntrustOpen::OnSell)
  ON_COMMAND_RANGE(IDC_ENTRUST_BID, IDC_ENTRUST_ASK, &CFormViewEntrustOpen::OnValueButton)
  ON_EN_CHANGE(IDC_ORDER_PRICE, &CFormViewEntrustOpen::OnPriceChange)
END_MESSAGE_MAP()

CFormViewEntrustOpen::CFormViewEntrustOpen() : CQuickFormView(IDD_FORMVIEW_ENTRUST_OPEN) {}

// Removes the form from both sets before its memory goes, as they hold plain pointers.
CFormViewEntrustOpen::~CFormViewEntrustOpen() {
  Forms().erase(this);
  dealboard::BroadcastReceivers().erase(this);
}

void CFormViewEntrustOpen::OnInitialUpdate() {
  if (!FirstUpdate()) return;
  Forms().insert(this);
  order_form::AttachInputs(this, m_editCode, m_editPrice, m_editQty, m_spinPrice, m_spinQty);
  struct {
    CXTPButton* b;
    UINT id;
    const char* run;
  } values[] = {{&m_btnBid, IDC_ENTRUST_BID, kRedRun},     {&m_btnAsk, IDC_ENTRUST_ASK, kGreenRun},
                {&m_btnUpper, IDC_ENTRUST_UPPER, kRedRun}, {&m_btnLower, IDC_ENTRUST_LOWER, kGreenRun},
                {&m_btnMax, IDC_ORDER_MAX, kRedRun}};
  for (auto& v : values) {
    v.b->SubclassDlgItem(v.id, this);
    v.b->EnableMarkup();
    // A dash stands in each button until a contract or a quote supplies its figure.
    v.b->SetWindowText(Run(v.run, "-"));
  }
  InitValueButtons();
  m_tips.Set(this, IDC_ENTRUST_BID, "买入价");
  m_tips.Set(this, IDC_ENTRUST_ASK, "卖出价");
  m_tips.Set(this, IDC_ORDER_PRE, "预埋到本地，可以一次性批量发出");
  m_btnName.SubclassDlgItem(IDC_ORDER_NAME, this);
  m_btnName.EnableMarkup();
  m_btnName.SetTextAlignment(BS_LEFT);
  m_btnBuy.SubclassDlgItem(IDC_ORDER_BUY, this);
  m_btnBuy.EnableMarkup();
  m_btnBuy.SetWindowText(Run("<TextBlock><Run FontSize='14' Foreground='#FF0000'>%s</Run></TextBlock>",
                             GetDisplayKeyword("button_long", "买（做多）")));
  m_btnSell.SubclassDlgItem(IDC_ORDER_SELL, this);
  m_btnSell.EnableMarkup();
  m_btnSell.SetWindowText(Run("<TextBlock><Run FontSize='14' Foreground='#008000'>%s</Run></TextBlock>",
                              GetDisplayKeyword("button_short", "卖（做空）")));
  if (CWnd* pre = GetDlgItem(IDC_ORDER_PRE))
    if (dealboard::ConfigStore().GetInt(dealboard::PROFILE_CFG, "Env", "preentrust", 1) == 0) pre->ShowWindow(SW_HIDE);
  const int d = dealboard::ConfigStore().GetInt(dealboard::PROFILE_CFG, "UI", "pricedecimal", 2);
  m_editPrice.SetPattern(order_form::PricePattern(d));
  m_editQty.SetPattern("\\d+(\\.\\d)?");
  m_spinPrice.m_dMaximum = 99999.0;
  m_spinPrice.m_dMinimum = 0;
  m_spinPrice.m_nDecimals = d < 0 ? 0 : d;
  m_spinPrice.m_dStep = 1.0;
  m_spinPrice.SetValue(0);
  m_spinQty.m_dMaximum = 9999999999.0;
  m_spinQty.m_dMinimum = 0;
  m_spinQty.m_nDecimals = 1;
  m_spinQty.m_dStep = 0.1;
  m_spinQty.SetValue(1.0);
  FillTypes(true);
  // OrderPrice does not use the limit prices in this mode, so their buttons are hidden.
  if (GetAppContext().m_bMmMode) {
    m_btnUpper.ShowWindow(SW_HIDE);
    m_btnLower.ShowWindow(SW_HIDE);
  }
  if (dealboard::ConfigStore().GetInt(dealboard::PROFILE_CFG, "Env", "disppx", 1) == 0) {
    m_btnBid.ShowWindow(SW_HIDE);
    m_btnAsk.ShowWindow(SW_HIDE);
  }
}

void CFormViewEntrustOpen::Enable() {
  const bool on = !IsMarket();
  m_editPrice.EnableWindow(on);
  m_spinPrice.EnableWindow(on);
}

void CFormViewEntrustOpen::ChooseContract(const exchg::Contract& c, bool quiet) {
  const CString before = ShowContract(c);
  // Where this contract field is 0 the form offers only the buy button.
  m_btnSell.ShowWindow(c.colour_by_direction() != 0 ? SW_SHOW : SW_HIDE);
  // The stored quote belongs to the previous contract and must not be used with the new one.
  m_lastQuote.Clear();
  BoundQuantity(c);
  exchg::ContractExt ext;
  CTradeDataCache::Instance().GetContractExt(c.code(), ext);
  const int t = ext.price_tick(), dec = order_form::PriceDecimals(t);
  BoundPrice(m_editPrice, m_spinPrice, c, t, dec);
  ShowLimits(c, dec, kRedRun, kGreenRun);
  // The maximum comes after the price bounds, since it reads the price input when the margin
  // follows the price.
  UpdateMaxQuantity();
  FollowContract(c, quiet, before);
}

void CFormViewEntrustOpen::OnContractSelected(const dealboard::ContractSelection& s) {
  if (s.sender == this) return;
  exchg::Contract c;
  if (!CTradeDataCache::Instance().GetContract(s.code, c)) return;
  ChooseContract(c, true);
  // A selection without a price sets 0, so that the price of the previous contract does not linger
  // in the input.
  m_spinPrice.SetValue(s.flags & dealboard::kSelectPrice ? s.price : 0);
  Enable();
}

void CFormViewEntrustOpen::ShowBest(const exchg::SymbolHq& q) {
  exchg::Contract c;
  exchg::ContractExt ext;
  CTradeDataCache::Instance().GetContract(q.code(), c);
  CTradeDataCache::Instance().GetContractExt(q.code(), ext);
  const int dec = order_form::PriceDecimals(ext.price_tick());
  // The option exchanges which side of the book each button shows; the button colours stay where
  // they are.
  const bool swap = GetAppContext().m_nSwapPrice != 0;
  // An empty side of the book falls back to the last price and then to the last settlement: with
  // bid 0, last 0 and settlement 5230000 the button shows 5230.
  auto pick = [&](int p) -> double {
    if (p == 0) p = q.last_price();
    if (p == 0) p = (int)c.last_settle_price();
    return p / 1000.0;
  };
  m_btnBid.SetWindowText(Run(kRedRun, Fixed(pick(swap ? q.ask1_price() : q.bid1_price()), dec)));
  m_btnAsk.SetWindowText(Run(kGreenRun, Fixed(pick(swap ? q.bid1_price() : q.ask1_price()), dec)));
}

void CFormViewEntrustOpen::SetPriceFrom(const exchg::SymbolHq& q) {
  m_spinPrice.SetValue((q.last_price() ? q.last_price() : q.pre_close_price()) / 1000.0);
}

LRESULT CFormViewEntrustOpen::OnQuoteForWindow(WPARAM wParam, LPARAM) {
  const auto* q = reinterpret_cast<const exchg::SymbolHq*>(wParam);
  // The code is compared because the quote may belong to a contract the user has already left.
  if (!q || Text(IDC_ORDER_CODE) != q->code().c_str()) return 1;
  ShowBest(*q);
  SetPriceFrom(*q);
  exchg::Contract c;
  CTradeDataCache::Instance().GetContract(q->code(), c);
  // The price types are refilled for this contract, based on its own default type.
  FillTypes(c.default_price_type() == 2);
  m_bPricePending = false;
  return 0;
}

void CFormViewEntrustOpen::OnQuotes(const exchg::SymbolHqColl& quotes) {
  if (!GetSafeHwnd() || !CTradeDataCache::Instance().HasContract((LPCSTR)Text(IDC_ORDER_CODE))) return;
  for (const exchg::SymbolHq& q : quotes.quotes()) {
    if (Text(IDC_ORDER_CODE) != q.code().c_str()) continue;
    ShowBest(q);
    // The price input is disabled for a market order, so it may follow every quote. For a limit
    // order it is filled once, while pending, and then left to the user.
    if (IsMarket() || m_bPricePending) SetPriceFrom(q);
    m_lastQuote = q;
    m_bPricePending = false;
    return;
  }
}

void CFormViewEntrustOpen::UpdateMaxQuantity() {
  exchg::Contract c;
  if (!GetSafeHwnd() || !CTradeDataCache::Instance().GetContract((LPCSTR)Text(IDC_ORDER_CODE), c)) return;
  const int64_t n = entrust_open::MaxHands(c, CTradeDataCache::Instance().account, atof(Text(IDC_ORDER_PRICE)));
  // Without a price the maximum is unknown, so the last shown value and limits stay in place.
  if (n < 0) return;
  CString t;
  t.Format("%lld", (long long)n);
  m_btnMax.SetWindowText(t);
  t.Format("最大数量：%lld", (long long)n);
  m_tips.Set(this, IDC_ORDER_MAX, t);
  m_spinQty.m_dMaximum = (double)n;
  m_spinQty.m_dMinimum = 0;
  // If the smallest order is less than a hand, for example 50 units of 100, the quantity gets one
  // decimal; otherwise it is in whole hands.
  const bool half = c.volume_multiple() > 0 && (double)c.min_order_quantity() / c.volume_multiple() < 1;
  m_spinQty.SetDecimals(half ? 1 : 0);
}

void CFormViewEntrustOpen::OnPriceChange() {
  // Change notifications can arrive while the controls are still being set up, so they are ignored
  // until m_bInited is set.
  if (m_bInited) UpdateMaxQuantity();
}
void CFormViewEntrustOpen::OnBuy() { Submit(true); }
void CFormViewEntrustOpen::OnSell() { Submit(false); }

// Shared by both buttons. The first failed check shows its message and ends the call, so nothing
// is sent and m_lastBuy is not touched.
void CFormViewEntrustOpen::Submit(bool buy) {
  const char* title = "快速下单";
  const CString code = Text(IDC_ORDER_CODE);
  exchg::Contract c;
  if (code.IsEmpty() || !CTradeDataCache::Instance().GetContract((LPCSTR)code, c)) {
    ShowAlert("请输入正确的合约代码", title, nullptr, this);
    return;
  }
  exchg::ContractExt ext;
  CTradeDataCache::Instance().GetContractExt(c.code(), ext);
  const bool market = IsMarket();
  // The price input is disabled for a market order, so its text is not checked here, nor against
  // the tick below.
  if (!market && !m_editPrice.IsValid()) return (void)ShowAlert("您输入的价格格式不正确", title, nullptr, this);
  if (!m_editQty.IsValid()) return (void)ShowAlert("您输入的数量格式不正确", title, nullptr, this);
  if (c.volume_multiple() <= 0) return (void)ShowAlert("合约参数不正确", title, nullptr, this);
  const uint32_t p = entrust_open::QuickPrice(atof(Text(IDC_ORDER_PRICE)));
  const int t = ext.price_tick();
  // The distance from the last settlement price must be whole ticks: with 5230000 and a tick of
  // 1000, 5231500 is refused. The 64-bit casts keep a price below the settlement from wrapping
  // around.
  if (!market && t != 0 && ((int64_t)p - (int64_t)c.last_settle_price()) % t != 0)
    return (void)ShowAlert("您输入的价格不合法，必须是最小报价单位的整数倍", title, nullptr, this);
  const double hands = m_spinQty.GetValue();
  const int units = (int)(c.volume_multiple() * hands);
  if (units < c.min_order_quantity())
    return (void)ShowAlert("您输入的数量不合法，不能小于最小交易数量", title, nullptr, this);
  // The one-second limit applies to buys; a sell neither checks nor sets m_lastBuy.
  if (buy) {
    const int64_t now = s_now();
    if (m_lastBuy != 0 && now - m_lastBuy < 1000) return (void)ShowAlert("下单速度太快", title, nullptr, this);
  }
  const CString action = ActionName(buy ? 0 : 1, 0);
  CString text;
  if (market)
    text.Format("确定要提交商品[%s]的委托单吗，动作：%s，数量：%.2f？", c.name().c_str(), (LPCSTR)action, hands);
  else
    text.Format("确定要提交商品[%s]的委托单吗，动作：%s，价格：%.2f，数量：%.2f？", c.name().c_str(), (LPCSTR)action,
                p / 1000.0, hands);
  if (ConfirmAsk(text, "下单交易", "confirm_open", this) != 1) return;
  // The final price is worked out after the confirmation, whose text names no price for a market
  // order.
  const uint32_t price = entrust_open::OrderPrice(c, market, buy, GetAppContext().m_bMmMode != 0, p);
  const bool pre = IsDlgButtonChecked(IDC_ORDER_PRE) == BST_CHECKED;
  // The time is taken after the confirmation, so that the wait in the dialog does not use up the
  // second.
  if (buy) m_lastBuy = s_now();
  // The 0 after the side marks an opening order. The quantity goes out in units, not in the hands
  // shown to the user.
  dealboard::TradeRequests::Instance().SubmitOrder(c.code(), buy ? 0 : 1, 0, (uint32_t)units, price, pre);
  const char* fmt = !pre ? "商品[%s]的[开仓]委托单已提交，动作：%s，数量：%.2f，价格：%.2f"
                    : buy ? "商品[%s]的[开仓]委托单已提交预埋单队列，动作：%s，数量：%.2f，价格：%.2f"
                          : "商品[%s]的[开仓]委托单已提交到预埋单队列，动作：%s，数量：%.2f，价格：%.2f";
  // The log records the price actually sent, so a market order outside "mm" mode shows the limit
  // price here, not the one in the input.
  dealboard::LogInfo(fmt, c.name().c_str(), (LPCSTR)action, hands, price / 1000.0);
}
