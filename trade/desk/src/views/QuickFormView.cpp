/*
 * Fills the quick order forms from a chosen contract and keeps their inputs within its bounds. A
 * choice comes in as a window message and goes on to the derived form's ChooseContract; the
 * helpers here write the code, name, price types, bounds and limit buttons. ShowContract returns
 * the code that stood there before, which FollowContract needs to tell a new contract from a
 * repeated one. Prices and ticks are held in thousandths and divided by 1000 for the screen.
 */
#include "views/QuickFormView.h"

#include "dealboard/core/trade_requests.h"
#include "text/DisplayNames.h"
#include "views/FormViewEntrustOpen.h"
#include "views/form_ids.h"

using dealboard::CTradeDataCache;

// The handlers of what both forms have; each form's map adds its own.
BEGIN_MESSAGE_MAP(CQuickFormView, CBaseFormView)
  ON_MESSAGE(WM_CONTRACT_CHOSEN, &CQuickFormView::OnContractChosen)
  ON_COMMAND_RANGE(IDC_ENTRUST_UPPER, IDC_ENTRUST_LOWER, &CQuickFormView::OnValueButton)
  ON_BN_CLICKED(IDC_ORDER_MAX, &CQuickFormView::OnMaxQuantity)
  ON_CBN_SELCHANGE(IDC_ENTRUST_TYPE, &CQuickFormView::OnTypeChange)
END_MESSAGE_MAP()

CString CQuickFormView::Run(const char* run, const CString& text) {
  CString s;
  s.Format(run, (LPCSTR)text);
  return s;
}

CString CQuickFormView::Fixed(double v, int decimals) {
  CString s;
  s.Format("%.*f", decimals, v);
  return s;
}

void CQuickFormView::BoundPrice(CKrPatternEdit& edit, CDSpinButtonCtrl& spin, const exchg::Contract& c, int tick,
                                int decimals) {
  edit.SetPattern(order_form::PricePattern(decimals));
  // A tick of 10 gives a step of 0.01; a tick of 0 falls back to 1.0, so the spin still moves.
  spin.m_dStep = tick ? tick / 1000.0 : 1.0;
  spin.m_dMaximum = c.upper_limit_price() / 1000.0;
  spin.m_dMinimum = c.lower_limit_price() / 1000.0;
  spin.SetDecimals(decimals);
}

CString CQuickFormView::Text(int id) const {
  CString t;
  if (CWnd* w = GetDlgItem(id)) w->GetWindowText(t);
  return t;
}

void CQuickFormView::FillTypes(bool market) {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ENTRUST_TYPE));
  if (!combo) return;
  combo->ResetContent();
  int i = combo->AddString(GetDisplayKeyword("pricetype_limit", "限价"));
  // The item data tells the types apart, 1 for limit and 2 for market, so IsMarket does not depend
  // on the displayed words.
  combo->SetItemData(i, 1);
  i = combo->AddString(GetDisplayKeyword("pricetype_market", "市价"));
  combo->SetItemData(i, 2);
  combo->SetCurSel(market ? 1 : 0);
  // SetCurSel sends no CBN_SELCHANGE, so OnTypeChange does not run and the inputs have to be
  // brought in line here.
  Enable();
}

bool CQuickFormView::IsMarket() const {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_ENTRUST_TYPE));
  return combo && combo->GetCurSel() >= 0 && combo->GetItemData(combo->GetCurSel()) == 2;
}

LRESULT CQuickFormView::OnContractChosen(WPARAM wParam, LPARAM lParam) {
  // wParam carries the contract's address and is ignored when null; lParam 1 makes the choice
  // quiet.
  if (const auto* c = reinterpret_cast<const exchg::Contract*>(wParam)) ChooseContract(*c, lParam == 1);
  return 0;
}

// SendMessage returns only after the message is handled, so the quote's address stays valid
// throughout.
void CQuickFormView::OnQuote(const exchg::SymbolHq& quote) { SendMessage(kMsgQuoteForWindow, (WPARAM)&quote, 0); }

bool CQuickFormView::FirstUpdate() {
  CBaseFormView::OnInitialUpdate();
  // The base update runs on each call, but the form joins the receivers just once.
  if (m_bInited) return false;
  m_bInited = true;
  dealboard::BroadcastReceivers().insert(this);
  return true;
}

void CQuickFormView::InitValueButtons() {
  m_btnUpper.SetIcon(CSize(16, 16), order_form::FormIcon(IDI_LIMIT_UP));
  m_btnLower.SetIcon(CSize(16, 16), order_form::FormIcon(IDI_LIMIT_DOWN));
  m_btnMax.SetIcon(CSize(16, 16), order_form::FormIcon(IDI_ORDER_MAX));
  SetValueTips(nullptr);
  m_tips.Set(this, IDC_ORDER_MAX, "最大下单数量");
}

CString CQuickFormView::ShowContract(const exchg::Contract& c) {
  const CString before = Text(IDC_ORDER_CODE);
  const int autoSearch = m_editCode.m_bAuto;
  m_editCode.m_bAuto = 0;
  m_editCode.SetWindowText(c.code().c_str());
  // Puts back the setting as it was found, which need not have been on.
  m_editCode.m_bAuto = autoSearch;
  m_btnName.SetWindowText(Run("<TextBlock><Run Foreground='#FF0000'>%s</Run></TextBlock>", c.name().c_str()));
  FillTypes(c.default_price_type() == 2);
  return before;
}

void CQuickFormView::BoundQuantity(const exchg::Contract& c) {
  // A smallest order of 1 with a multiple of 10 gives 0.1: the spin steps by 0.1 and the edit
  // takes one decimal. A multiple of 0 gives 1.0 and whole numbers.
  const double m = c.volume_multiple() > 0 ? (double)c.min_order_quantity() / c.volume_multiple() : 1.0;
  m_spinQty.m_dMaximum = 99999999.0;
  m_spinQty.m_dMinimum = m;
  m_spinQty.m_dStep = m > 0 ? m : 1.0;
  m_spinQty.SetDecimals(m < 1 ? 1 : 0);
  m_editQty.SetPattern(m < 1 ? "\\d+(\\.\\d)?" : "\\d+");
}

void CQuickFormView::ShowLimits(const exchg::Contract& c, int decimals, const char* upRun, const char* downRun) {
  m_btnUpper.SetWindowText(Run(upRun, Fixed(c.upper_limit_price() / 1000.0, decimals)));
  m_btnLower.SetWindowText(Run(downRun, Fixed(c.lower_limit_price() / 1000.0, decimals)));
  SetValueTips(&c);
}

void CQuickFormView::FollowContract(const exchg::Contract& c, bool quiet, const CString& before) {
  if (!quiet) order_form::AnnounceContract(c, this);
  // Choosing the same code again leaves the flag as it is.
  if (before != c.code().c_str()) m_bPricePending = true;
  // Joined before the request goes out, so that the answer finds this form waiting.
  CTradeDataCache::Instance().AddQuoteWaiter(c.code(), this);
  dealboard::TradeRequests::Instance().RequestQuotes(c.code());
}

void CQuickFormView::SetValueTips(const exchg::Contract* c) {
  CString up("涨停价"), down("跌停价");
  // These bare words remain when there is no contract.
  if (c) {
    up.Format("涨停价：%.2f", c->upper_limit_price() / 1000.0);
    down.Format("跌停价：%.2f", c->lower_limit_price() / 1000.0);
  }
  m_tips.Set(this, IDC_ENTRUST_UPPER, up);
  m_tips.Set(this, IDC_ENTRUST_LOWER, down);
}

BOOL CQuickFormView::PreTranslateMessage(MSG* pMsg) {
  // The tips get the message first, since the base may consume it.
  m_tips.Relay(pMsg);
  return CBaseFormView::PreTranslateMessage(pMsg);
}

void CQuickFormView::OnValueButton(UINT nID) {
  // The caption is markup from Run, so the price has to be taken out of it; an empty result leaves
  // the edit alone.
  const CString price = entrust_open::MarkupPrice(Text(nID));
  if (!price.IsEmpty()) m_editPrice.SetWindowText(price);
}

void CQuickFormView::OnMaxQuantity() { m_editQty.SetWindowText(Text(IDC_ORDER_MAX)); }
void CQuickFormView::OnTypeChange() { Enable(); }
