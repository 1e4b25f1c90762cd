/*
 * Runs the buy and the sell order form, one class whose m_bBuy flag picks the side. A chosen or
 * broadcast contract goes through ChooseContract, which sets the input rules and asks for a quote;
 * the quote then fills the price, and on the buy side the price determines the largest quantity.
 * Submit checks the inputs, asks for confirmation and hands the order to TradeRequests. Open forms
 * register in a shared set, through which the OrderFormsOn functions pass on quotes, account and
 * position changes. Prices are in thousandths outside the controls and in whole currency units
 * inside them.
 */
#include "views/FormViewOrder.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <set>

#include "app/AppContext.h"
#include "dealboard/core/desk_host.h"
#include "dealboard/core/profile_db.h"
#include "dealboard/core/trade_requests.h"
#include "dialogs/ConfirmDialog.h"
#include "text/DisplayNames.h"
#include "views/TradeOptions.h"
#include "views/form_ids.h"

using dealboard::CTradeDataCache;
using dealboard::TradeRequests;

namespace order_form {

// Decimals needed to type a multiple of the tick, which is in thousandths: 1000 needs none, 200
// (0.2) needs one, 10 (0.01) needs two. No tick counts as whole prices.
int PriceDecimals(int tick) {
  if (tick == 0 || tick % 1000 == 0) return 0;
  if (tick % 100 == 0) return 1;
  return 2;
}

void AnnounceContract(const exchg::Contract& c, const void* sender) {
  dealboard::ContractSelection s;
  s.code = c.code();
  s.flags |= dealboard::kSelectRequestQuote | dealboard::kSelectLinkSymbol;
  // The sender lets OnContractSelected recognise the form's own broadcast and ignore it; otherwise
  // the choice would come back to the form that made it.
  s.sender = sender;
  CTradeDataCache::Instance().SelectContract(s);
}

// Each icon is loaded once and shared by all forms, so a caller must not destroy the handle. A
// failed load is remembered as null and not tried again.
HICON FormIcon(UINT id) {
  static std::map<UINT, HICON> icons;
  auto it = icons.find(id);
  if (it != icons.end()) return it->second;
  HICON h = (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(id), IMAGE_ICON, 16, 16, 0);
  icons[id] = h;
  return h;
}

namespace {
// The tooltip control finds a tool by the pair hwnd and uId, so Set and Get must both build it
// here. TTF_IDISHWND makes uId the control's window handle rather than its number.
TOOLINFO ToolOf(CWnd* form, UINT id, LPCSTR text) {
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND;
  ti.hwnd = form->GetSafeHwnd();
  CWnd* c = form->GetDlgItem(id);
  ti.uId = (UINT_PTR)(c ? c->GetSafeHwnd() : nullptr);
  ti.lpszText = const_cast<LPSTR>(text);
  return ti;
}
}  // namespace

FormTips::~FormTips() {
  // The tip window is owned by the form's window, and Windows destroys owned windows along with
  // their owner, so the handle may already be dead here.
  if (m_hTip && ::IsWindow(m_hTip)) ::DestroyWindow(m_hTip);
}

void FormTips::Set(CWnd* form, UINT id, LPCSTR text) {
  if (!form || !form->GetSafeHwnd() || !form->GetDlgItem(id)) return;
  if (!m_hTip) {
    m_hTip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                               0, 0, form->GetSafeHwnd(), nullptr, nullptr, nullptr);
    if (!m_hTip) return;
  }
  TOOLINFO ti = ToolOf(form, id, text);
  TOOLINFO probe = ToolOf(form, id, nullptr);
  char had[80] = {};  // a tip text is copied out up to 80 bytes
  probe.lpszText = had;
  // Asking for the tool first tells whether it is registered: a known one only gets its text
  // changed, a new one is added. The probe needs its own buffer because the query writes the
  // current text into it.
  if (::SendMessage(m_hTip, TTM_GETTOOLINFOA, 0, (LPARAM)&probe)) ::SendMessage(m_hTip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&ti);
  else ::SendMessage(m_hTip, TTM_ADDTOOLA, 0, (LPARAM)&ti);
}

CString FormTips::Get(CWnd* form, UINT id) const {
  if (!m_hTip || !form) return CString();
  char buf[256] = {};
  TOOLINFO ti = ToolOf(form, id, nullptr);
  ti.lpszText = buf;
  ::SendMessage(m_hTip, TTM_GETTEXTA, sizeof buf, (LPARAM)&ti);
  return CString(buf);
}

void FormTips::Relay(MSG* msg) {
  // The tooltip sees the mouse only through relayed messages, since they go to the child controls.
  // PreTranslateMessage has to call this for tips to appear.
  if (m_hTip && msg && msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST)
    ::SendMessage(m_hTip, TTM_RELAYEVENT, 0, (LPARAM)msg);
}

void AttachInputs(CWnd* form, CKrSearchEdit& code, CKrPatternEdit& price, CKrPatternEdit& qty,
                  CDSpinButtonCtrl& priceSpin, CDSpinButtonCtrl& qtySpin) {
  code.SubclassDlgItem(IDC_ORDER_CODE, form);
  code.m_bSearch = 1;
  code.m_bAuto = 1;
  price.SubclassDlgItem(IDC_ORDER_PRICE, form);
  qty.SubclassDlgItem(IDC_ORDER_QTY, form);
  priceSpin.SubclassDlgItem(IDC_ORDER_PRICE_SPIN, form);
  qtySpin.SubclassDlgItem(IDC_ORDER_QTY_SPIN, form);
  // Edit and spin are linked both ways, after all four have been attached to their dialog
  // controls.
  priceSpin.SetBuddy(&price);
  qtySpin.SetBuddy(&qty);
  price.SetSpin(&priceSpin);
  qty.SetSpin(&qtySpin);
}

// Two decimals give \d+(\.\d{1,2})?, which takes 50, 50.2 and 50.25; the point is optional but
// needs a digit after it.
CString PricePattern(int decimals) {
  if (decimals < 1) return "\\d+";
  CString p;
  p.Format("\\d+(\\.\\d{1,%d})?", decimals);
  return p;
}

// Result in hands, from 0 to the largest order. By price: 10 units at 50.00 (p = 50000) with
// margin plus fee of 1000 cost 10 × 50000 × 1000 / 10000 = 50000 a hand, so funds of 1000000 open
// 20. A funds multiple of 0 counts as 1. A zero price gives -1, meaning no answer yet, and
// UpdateMaxQuantity then keeps the old display.
int64_t BuyMaxHands(const exchg::Contract& c, const exchg::Account& a, double price) {
  const int64_t units = c.volume_multiple();
  if (units <= 0) return 0;
  const int64_t funds = a.available();
  const int64_t k = a.funds_multiple();
  // The order limit is in units, not hands: 1000 units at 10 a hand cap the result at 100.
  const int64_t cap = c.max_order_quantity() / (int32_t)units;
  const exchg::sxfl& r = c.fee_rates();
  int64_t n;
  if (c.margin_mode() == 2) {
    const double p = price * 1000;
    if (p == 0) return -1;
    const double perHand = (double)units * p * (r.long_margin() + r.fee_rate()) / 10000;
    // A contract charging nothing per hand is held back by its largest order alone.
    if (perHand <= 0) n = cap;
    else n = (int64_t)((k != 0 ? (double)(k * funds) : (double)funds) / perHand);
  } else {
    // A zero margin would divide by zero, so the cap alone decides. Otherwise the margin is a
    // fixed sum per hand, and the price plays no part.
    if (r.long_margin() == 0) n = cap;
    else n = (k != 0 ? k * funds : funds) * 1000 / r.long_margin();
  }
  if (n < 0) n = 0;
  if (n > cap) n = cap;
  return n;
}

int SellMaxHands(const exchg::Contract& c, const exchg::ChiChang* longPos) {
  if (!longPos || c.volume_multiple() <= 0) return 0;
  // Integer division drops a part hand: 25 available units at 10 a hand allow 2.
  return (int)(longPos->available_quantity() / c.volume_multiple());
}

// Returns the first objection as text to show, or an empty string when the order may go on. The
// format checks come first because the numbers mean little if the typed text did not match.
CString CheckOrder(const exchg::Contract& c, const exchg::ContractExt& ext, bool priceMatches, bool quantityMatches,
                   uint32_t price, double hands, bool buy, bool checkCrossing) {
  if (!priceMatches) return "您输入的价格格式不正确";
  if (!quantityMatches) return "您输入的数量格式不正确";
  if (c.volume_multiple() <= 0) return "合约参数不正确";
  const int tick = ext.price_tick();
  // A contract without a tick takes any price.
  if (tick != 0 && ((int64_t)price - (int64_t)c.last_settle_price()) % tick != 0)
    return "您输入的价格不合法，必须是最小报价单位的整数倍";
  // Hands are turned into units and rounded to the nearest, so a fraction held inexactly still
  // counts in full: 0.3 hands of 10 units is 3, not 2.
  if ((int64_t)(c.volume_multiple() * hands + 0.5) < c.min_order_quantity())
    return "您输入的数量不合法，不能小于最小交易数量";
  if (checkCrossing && CTradeDataCache::Instance().HasCrossingOrder(c.code(), price, buy))
    return buy ? "您有可能成交的卖单，不能下单" : "您有可能成交的买单，不能下单";
  return "";
}

CString ConfirmText(bool buy, const exchg::Contract& c, uint32_t price, double hands) {
  CString t;
  t.Format(buy ? "确定要提交商品[%s]的买入委托单吗，价格：%.2f，数量：%.0f？"
               : "确定要提交商品[%s]的卖出委托单吗，价格：%.2f，数量：%.0f？",
           c.name().c_str(), price / 1000.0, hands);
  return t;
}

uint32_t PriceToWire(double yuan) {
  // Negative and absurdly large values become 0 before llround, whose result is undefined when it
  // does not fit. Rounding, not truncation, keeps a product that lands just under a whole
  // thousandth from losing one.
  if (yuan >= 1e300 || yuan < 0) return 0;
  return (uint32_t)std::llround(yuan * 1000);
}

}  // namespace order_form

namespace {
// Holds raw pointers: OnInitialUpdate adds a form and its destructor removes it. The OrderFormsOn
// functions loop over a copy, so a change to the set during a handler does not invalidate their
// iterator.
std::set<CFormViewOrder*>& Forms() {
  static std::set<CFormViewOrder*> forms;
  return forms;
}
const char kNameRun[] = "<TextBlock><Run FontWeight='Bold' FontSize='12' Foreground='#FF0000'>%s</Run></TextBlock>";
}  // namespace

void OrderFormsOnQuotes(const exchg::SymbolHqColl& quotes) {
  for (CFormViewOrder* f : std::set<CFormViewOrder*>(Forms())) f->OnQuotes(quotes);
}
void OrderFormsOnAccount() {
  // Funds limit only buying, and holdings only selling, so each event refreshes one side.
  for (CFormViewOrder* f : std::set<CFormViewOrder*>(Forms()))
    if (f->IsBuy()) f->UpdateMaxQuantity();
}
void OrderFormsOnPositions() {
  // False leaves the quantity the user has typed; only the limit follows the new holdings.
  for (CFormViewOrder* f : std::set<CFormViewOrder*>(Forms()))
    if (!f->IsBuy()) f->UpdateMaxQuantity(false);
}
void OrderFormsOnOrderSent() {
  for (CFormViewOrder* f : std::set<CFormViewOrder*>(Forms())) f->RefreshQuote();
}

IMPLEMENT_DYNAMIC(CFormViewOrder, CBaseFormView)
IMPLEMENT_DYNCREATE(CFormViewBuy, CFormViewOrder)
IMPLEMENT_DYNCREATE(CFormViewSell, CFormViewOrder)

BEGIN_MESSAGE_MAP(CFormViewOrder, CBaseFormView)
  ON_MESSAGE(WM_CONTRACT_CHOSEN, &CFormViewOrder::OnContractChosen)
  ON_MESSAGE(kMsgQuoteForWindow, &CFormViewOrder::OnQuoteForWindow)
  ON_BN_CLICKED(IDC_ORDER_BUY, &CFormViewOrder::OnSubmit)
  ON_BN_CLICKED(IDC_ORDER_SELL, &CFormViewOrder::OnSubmit)
  ON_BN_CLICKED(IDC_ORDER_PRICE_LOCK, &CFormViewOrder::OnPriceLock)
  ON_COMMAND_RANGE(IDC_ORDER_HALF, IDC_ORDER_THIRD, &CFormViewOrder::OnShortcut)
  ON_BN_CLICKED(IDC_ORDER_MAX, &CFormViewOrder::OnMaxQuantity)
  ON_EN_CHANGE(IDC_ORDER_PRICE, &CFormViewOrder::OnPriceChange)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CFormViewOrder::CFormViewOrder(UINT nTemplate, bool buy) : CBaseFormView(nTemplate), m_bBuy(buy) {}
CFormViewBuy::CFormViewBuy() : CFormViewOrder(IDD_FORMVIEW_BUY, true) {}
CFormViewSell::CFormViewSell() : CFormViewOrder(IDD_FORMVIEW_SELL, false) {}

CFormViewOrder::~CFormViewOrder() {
  Forms().erase(this);
  dealboard::BroadcastReceivers().erase(this);
}

void CFormViewOrder::OnInitialUpdate() {
  CBaseFormView::OnInitialUpdate();
  // A second call would attach controls that are already attached, which MFC does not allow.
  if (m_bInited) return;
  m_bInited = true;
  dealboard::BroadcastReceivers().insert(this);
  Forms().insert(this);
  order_form::AttachInputs(this, m_editCode, m_editPrice, m_editQty, m_spinPrice, m_spinQty);
  m_btnName.SubclassDlgItem(IDC_ORDER_NAME, this);
  m_btnName.EnableMarkup();
  m_btnName.SetTextAlignment(BS_LEFT);
  m_btnMax.SubclassDlgItem(IDC_ORDER_MAX, this);
  m_btnMax.EnableMarkup();
  m_btnMax.SetTextAlignment(BS_LEFT);
  m_btnMax.SetWindowText("0");
  struct {
    CXTPButton* b;
    UINT id, icon;
  } icons[] = {{&m_btnHalf, IDC_ORDER_HALF, IDI_ORDER_HALF},
               {&m_btnQuarter, IDC_ORDER_QUARTER, IDI_ORDER_QUARTER},
               {&m_btnThird, IDC_ORDER_THIRD, IDI_ORDER_THIRD},
               {&m_btnLock, IDC_ORDER_PRICE_LOCK, IDI_PRICE_LOCK},
               {&m_btnMax, IDC_ORDER_MAX, IDI_ORDER_MAX}};
  for (auto& i : icons) {
    // m_btnMax was attached above for its markup, so here it only gets its icon.
    if (!i.b->GetSafeHwnd()) i.b->SubclassDlgItem(i.id, this);
    i.b->SetIcon(CSize(16, 16), order_form::FormIcon(i.icon));
  }
  m_tips.Set(this, IDC_ORDER_MAX, "最大下单数量");
  m_tips.Set(this, IDC_ORDER_PRE, "预埋到本地，可以一次性批量发出");
  m_btnSubmit.SubclassDlgItem(m_bBuy ? IDC_ORDER_BUY : IDC_ORDER_SELL, this);
  m_btnSubmit.EnableMarkup();
  CString caption;
  caption.Format(m_bBuy ? "<TextBlock><Run FontSize='18' FontWeight='Bold' Foreground='#FF0000'>%s</Run></TextBlock>"
                        : "<TextBlock><Run FontSize='18' FontWeight='Bold' Foreground='#0000FF'>%s</Run></TextBlock>",
                 (LPCSTR)GetDisplayKeyword(m_bBuy ? "button_buy" : "button_sell", m_bBuy ? "买入" : "卖出"));
  m_btnSubmit.SetWindowText(caption);
  if (CWnd* pre = GetDlgItem(IDC_ORDER_PRE))
    if (!dealboard::ConfigStore().GetEnvFlag(dealboard::PROFILE_CFG, "preentrust", true)) pre->ShowWindow(SW_HIDE);

  // Provisional price rules until a contract is chosen; ApplyTick then replaces them with the
  // contract's own.
  const int d = dealboard::ConfigStore().GetInt(dealboard::PROFILE_CFG, "UI", "pricedecimal", 2);
  m_editPrice.SetPattern(order_form::PricePattern(d));
  m_spinPrice.m_nDecimals = d < 0 ? 0 : d;
  m_spinPrice.m_dMinimum = 0;
  m_spinPrice.m_dMaximum = 99999.0;
  m_spinPrice.m_dStep = 1.0;
  m_spinPrice.SetValue(0);
  m_editQty.SetPattern("\\d+(\\.\\d)?");
  m_spinQty.m_nDecimals = 1;
  m_spinQty.m_dMinimum = 0;
  m_spinQty.m_dMaximum = 9999999999.0;
  m_spinQty.m_dStep = 0.1;
  m_spinQty.SetValue(0);
}

CString CFormViewOrder::Text(int id) const {
  CString t;
  if (CWnd* w = GetDlgItem(id)) w->GetWindowText(t);
  return t;
}

CString CFormViewOrder::Code() const { return Text(IDC_ORDER_CODE); }

bool CFormViewOrder::PriceLocked() const { return IsDlgButtonChecked(IDC_ORDER_PRICE_LOCK) == BST_CHECKED; }

// Takes typing pattern, step, limits and decimals from the contract: a tick of 200 gives a step of
// 0.2 and one decimal. Runs before a quote's price is filled in, so that price meets the right
// rules.
void CFormViewOrder::ApplyTick(const exchg::ContractExt& ext, const exchg::Contract& c) {
  const int t = ext.price_tick();
  const int e = order_form::PriceDecimals(t);
  m_editPrice.SetPattern(order_form::PricePattern(e));
  m_spinPrice.m_dStep = t ? t / 1000.0 : 1.0;
  m_spinPrice.m_dMaximum = c.upper_limit_price() / 1000.0;
  m_spinPrice.m_dMinimum = c.lower_limit_price() / 1000.0;
  if (m_spinPrice.m_nDecimals != e) m_spinPrice.SetDecimals(e);
}

LRESULT CFormViewOrder::OnContractChosen(WPARAM wParam, LPARAM lParam) {
  if (const auto* c = reinterpret_cast<const exchg::Contract*>(wParam)) ChooseContract(*c, lParam == 1);
  return 0;
}

void CFormViewOrder::ChooseContract(const exchg::Contract& c, bool fromBroadcast) {
  // A broadcast of the contract already shown must not reset the inputs; a choice by the user does
  // start afresh.
  if (fromBroadcast && Code() == c.code().c_str()) return;
  m_editCode.SetWindowText(c.code().c_str());
  CString name;
  name.Format(kNameRun, c.name().c_str());
  m_btnName.SetWindowText(name);
  exchg::ContractExt ext;
  CTradeDataCache::Instance().GetContractExt(c.code(), ext);
  m_lastQuote.Clear();
  // The smallest order in hands: 1 unit of a 10-unit contract is 0.1, so the quantity takes one
  // decimal and steps by 0.1. At 1 hand or more only whole numbers are accepted.
  const double x = c.volume_multiple() > 0 ? (double)c.min_order_quantity() / c.volume_multiple() : 1.0;
  m_spinQty.m_dMaximum = 99999999.0;
  m_spinQty.m_dMinimum = x;
  m_spinQty.m_dStep = x > 0 ? x : 1.0;
  m_editQty.SetPattern(x < 1 ? "\\d+(\\.\\d)?" : "\\d+");
  m_spinQty.SetDecimals(x < 1 ? 1 : 0);
  ApplyTick(ext, c);
  UpdateMaxQuantity(!fromBroadcast);
  // Only the user's own choice is announced; passing on a received one would send it round the
  // forms again.
  if (!fromBroadcast) order_form::AnnounceContract(c, this);
  m_bFirstQuote = true;
  // The price follows the contract's next quote.
  CTradeDataCache::Instance().AddQuoteWaiter(c.code(), this);
  TradeRequests::Instance().RequestQuotes(c.code());
}

void CFormViewOrder::OnContractSelected(const dealboard::ContractSelection& s) {
  if (s.sender == this) return;
  exchg::Contract c;
  if (!CTradeDataCache::Instance().GetContract(s.code, c)) return;
  ChooseContract(c, true);
  if ((s.flags & dealboard::kSelectPrice) && !PriceLocked()) m_spinPrice.SetValue(s.price);
  // A selection never proposes selling more than one hand: 5 becomes 1, while 0.5 stays.
  if (!m_bBuy && (s.flags & dealboard::kSelectQuantity)) m_spinQty.SetValue(s.quantity > 1 ? 1 : s.quantity);
}

void CFormViewOrder::SetPriceFromQuote(const exchg::SymbolHq& q, bool counter) {
  if (PriceLocked()) return;
  int p = 0;
  // The counter price is the one the order would meet, the best ask for a buy and the best bid for
  // a sell. If it is zero, the last price is used, then the previous close.
  if (counter && GetTradeOptions().m_bFillCounterPrice == 1) p = m_bBuy ? q.ask1_price() : q.bid1_price();
  if (p == 0) p = q.last_price() ? q.last_price() : q.pre_close_price();
  m_spinPrice.SetValue(p / 1000.0);
}

void CFormViewOrder::OnQuote(const exchg::SymbolHq& quote) {
  // SendMessage returns only after the handler has run, so the quote's address stays valid; a
  // posted message could outlive it. It also moves the work to the window's thread.
  SendMessage(kMsgQuoteForWindow, (WPARAM)&quote, 0);
}

LRESULT CFormViewOrder::OnQuoteForWindow(WPARAM wParam, LPARAM) {
  const auto* q = reinterpret_cast<const exchg::SymbolHq*>(wParam);
  // The user may have picked another contract while the request was under way; a quote for the old
  // one is refused with 1.
  if (!q || Code() != q->code().c_str()) return 1;
  exchg::Contract c;
  exchg::ContractExt ext;
  CTradeDataCache::Instance().GetContract(q->code(), c);
  CTradeDataCache::Instance().GetContractExt(q->code(), ext);
  ApplyTick(ext, c);
  SetPriceFromQuote(*q, false);
  if (m_bBuy) UpdateMaxQuantity();
  m_lastQuote = *q;
  m_bFirstQuote = false;
  return 0;
}

void CFormViewOrder::OnQuotes(const exchg::SymbolHqColl& quotes) {
  exchg::Contract c;
  if (!GetSafeHwnd() || !CTradeDataCache::Instance().GetContract((LPCSTR)Code(), c)) return;
  const exchg::SymbolHq* q = nullptr;
  for (const exchg::SymbolHq& h : quotes.quotes())
    if (h.code() == c.code()) {
      q = &h;
      break;
    }
  if (!q) return;
  if (!m_bBuy) {
    exchg::ContractExt ext;
    CTradeDataCache::Instance().GetContractExt(c.code(), ext);
    ApplyTick(ext, c);
  }
  // Only the first quote after a choice writes the price; later ones would overwrite what the user
  // is typing. The price goes in before UpdateMaxQuantity, which reads it back from the edit
  // field.
  if (m_bFirstQuote) {
    SetPriceFromQuote(*q, true);
    if (m_bBuy) UpdateMaxQuantity();
    m_bFirstQuote = false;
  }
  m_lastQuote = *q;
}

void CFormViewOrder::UpdateMaxQuantity(bool setQuantity) {
  exchg::Contract c;
  if (!GetSafeHwnd() || !CTradeDataCache::Instance().GetContract((LPCSTR)Code(), c)) return;
  CString tip;
  if (m_bBuy) {
    const int64_t n = order_form::BuyMaxHands(c, CTradeDataCache::Instance().account, atof(Text(IDC_ORDER_PRICE)));
    if (n < 0) return;
    CString t;
    t.Format("%lld", (long long)n);
    // Plain digits, no markup: OnShortcut parses this text and OnMaxQuantity copies it into the
    // quantity field.
    m_btnMax.SetWindowText(t);
    tip.Format("最大数量：%lld", (long long)n);
    m_spinQty.m_dMaximum = (double)n;
    m_spinQty.m_dMinimum = 0;
    const bool half = c.volume_multiple() > 0 && (double)c.min_order_quantity() / c.volume_multiple() < 1;
    m_spinQty.SetDecimals(half ? 1 : 0);
  } else {
    exchg::ChiChang longPos, shortPos;
    CTradeDataCache::Instance().FindHoldings(c.code(), longPos, shortPos);
    // An empty contract code means no long position was found, which gives a limit of 0.
    const bool has = longPos.has_contract_code() && !longPos.contract_code().empty();
    const int n = order_form::SellMaxHands(c, has ? &longPos : nullptr);
    CString t;
    t.Format("%d", n);
    m_btnMax.SetWindowText(t);
    tip.Format("最大数量：%d", n);
    m_spinQty.m_dMaximum = n;
    m_spinQty.m_dMinimum = 0;
    m_spinQty.SetDecimals(0);
    if (setQuantity) m_spinQty.SetValue(n != 0 ? 1 : 0);
  }
  m_tips.Set(this, IDC_ORDER_MAX, tip);
}

void CFormViewOrder::RefreshQuote() {
  exchg::Contract c;
  // Registers no waiter and leaves m_bFirstQuote alone, so asking again does not by itself cause
  // the price to be refilled.
  if (GetSafeHwnd() && CTradeDataCache::Instance().GetContract((LPCSTR)Code(), c))
    TradeRequests::Instance().RequestQuotes(c.code());
}

void CFormViewOrder::OnShortcut(UINT nID) {
  const unsigned long n = strtoul(Text(IDC_ORDER_MAX), nullptr, 10);
  // Parts are rounded down: of 7 hands, half is 3, a quarter 1 and a third 2.
  const unsigned long q = nID == IDC_ORDER_HALF ? n >> 1 : nID == IDC_ORDER_QUARTER ? n >> 2 : n / 3;
  CString t;
  t.Format("%lu", q);
  m_editQty.SetWindowText(t);
}

void CFormViewOrder::OnMaxQuantity() { m_editQty.SetWindowText(Text(IDC_ORDER_MAX)); }

// Nothing to store: PriceLocked reads the check mark whenever a price is about to be filled in.
void CFormViewOrder::OnPriceLock() {}

void CFormViewOrder::OnPriceChange() {
  // Edit fields can report changes while the dialog is still being set up, hence the m_bInited
  // test. The sell limit does not depend on the price.
  if (m_bBuy && m_bInited) UpdateMaxQuantity();
}

void CFormViewOrder::OnSubmit() { Submit(); }

void CFormViewOrder::Submit() {
  const char* title = "快速下单";
  exchg::Contract c;
  const CString code = Code();
  if (code.IsEmpty() || !CTradeDataCache::Instance().HasContract((LPCSTR)code) ||
      !CTradeDataCache::Instance().GetContract((LPCSTR)code, c)) {
    ShowAlert("请输入正确的合约代码", title, nullptr, this);
    return;
  }
  exchg::ContractExt ext;
  CTradeDataCache::Instance().GetContractExt(c.code(), ext);
  // Values come from the spins, while the edits tell whether the typed text is well formed;
  // CheckOrder needs both.
  const uint32_t price = order_form::PriceToWire(m_spinPrice.GetValue());
  const double hands = m_spinQty.GetValue();
  const CString why = order_form::CheckOrder(c, ext, m_editPrice.IsValid() != FALSE, m_editQty.IsValid() != FALSE,
                                             price, hands, m_bBuy, GetAppContext().m_bCheckNegative != 0);
  if (!why.IsEmpty()) {
    ShowAlert(why, title, nullptr, this);
    return;
  }
  // Any answer but 1 drops the order with the inputs left as they are.
  if (ConfirmAsk(order_form::ConfirmText(m_bBuy, c, price, hands), "下单交易", "confirm_open", this) != 1) return;
  const bool pre = IsDlgButtonChecked(IDC_ORDER_PRE) == BST_CHECKED;
  TradeRequests& req = TradeRequests::Instance();
  if (m_bBuy) req.SubmitQuickBuy(c, price, pre, hands);
  else req.SubmitQuickSell(c, price, pre, hands);
  const char* fmt = m_bBuy ? (pre ? "商品[%s]的买入委托单已提交预埋单队列，数量：%.0f，价格：%.2f"
                                  : "商品[%s]的买入委托单已提交，数量：%.0f，价格：%.2f")
                           : (pre ? "商品[%s]的卖出委托单已提交预埋单队列，数量：%.0f，价格：%.2f"
                                  : "商品[%s]的卖出委托单已提交，数量：%.0f，价格：%.2f");
  dealboard::LogInfo(fmt, c.name().c_str(), hands, price / 1000.0);
  m_editPrice.SetFocus();
}

BOOL CFormViewOrder::PreTranslateMessage(MSG* pMsg) {
  // Comes first, as the branch below returns without reaching the base class.
  m_tips.Relay(pMsg);
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN) {
    CWnd* focus = GetFocus();
    if (focus && focus->m_hWnd == m_btnSubmit.m_hWnd) Submit();
    else if (CWnd* next = GetNextDlgTabItem(focus)) next->SetFocus();
    // Enter is consumed so that the dialog does not press its default button. It submits only with
    // the focus on the submit button, and elsewhere moves to the next field, so an order can be
    // filled in by keyboard.
    return TRUE;
  }
  return CBaseFormView::PreTranslateMessage(pMsg);
}

HBRUSH CFormViewOrder::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH b = CBaseFormView::OnCtlColor(pDC, pWnd, nCtlColor);
  // Only the text colour changes, red for buying and blue for selling; the background brush stays
  // the base class's.
  pDC->SetTextColor(m_bBuy ? RGB(255, 0, 0) : RGB(0, 0, 255));
  return b;
}
