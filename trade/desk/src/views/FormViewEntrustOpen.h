// The quick open-order form: a contract, a price type, price and quantity, and two buttons
// that open a long or a short position; the best prices, the limits and the largest
// affordable quantity beside them, each copied into the form by a click.
#pragma once

#include <cstdint>

#include "controls/InputControls.h"
#include "dealboard/core/trade_data_cache.h"
#include "views/BaseFormView.h"
#include "views/FormViewOrder.h"

namespace entrust_open {
// The largest opening in hands: margin by price (k × A / (u × r × P / 10000)) or fixed
// (k × A × 1000 / r), k = 0 counting as 1; capped at the largest order. -1: a margin by
// price with a zero price (the display stays).
int64_t MaxHands(const exchg::Contract& c, const exchg::Account& a, double price);
// The price of an order: a market order outside "mm" mode goes at the limit it may reach.
uint32_t OrderPrice(const exchg::Contract& c, bool market, bool buy, bool mmMode, uint32_t price);
// The price inside a value button's markup (">digits"), empty for none.
CString MarkupPrice(const CString& markup);
// A typed price in thousandths, rounded to the cent as the quick forms send it.
uint32_t QuickPrice(double yuan);
}  // namespace entrust_open

class CFormViewEntrustOpen : public CBaseFormView, public dealboard::IBroadcastReceiver,
                             public dealboard::IQuoteWaiter {
  DECLARE_DYNCREATE(CFormViewEntrustOpen)

 public:
  CFormViewEntrustOpen();
  ~CFormViewEntrustOpen() override;
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The tip of one of the form's controls.
  CString TipOf(UINT id) { return m_tips.Get(this, id); }
  void OnContractSelected(const dealboard::ContractSelection& s) override;
  bool HasWindow() const override { return ::IsWindow(m_hWnd) != FALSE; }
  void OnQuote(const exchg::SymbolHq& quote) override;
  void OnQuotes(const exchg::SymbolHqColl& quotes);
  void ChooseContract(const exchg::Contract& c, bool quiet);
  void UpdateMaxQuantity();
  // Buy (true) opens long, sell opens short.
  void Submit(bool buy);
  CString Text(int id) const;
  bool IsMarket() const;
  // The clock of the gap between two buys (milliseconds); the client's clock by default.
  static int64_t (*s_now)();

 protected:
  afx_msg LRESULT OnContractChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteForWindow(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBuy();
  afx_msg void OnSell();
  afx_msg void OnValueButton(UINT nID);
  afx_msg void OnMaxQuantity();
  afx_msg void OnTypeChange();
  afx_msg void OnPriceChange();
  DECLARE_MESSAGE_MAP()

  void FillTypes(bool market);
  void EnablePrice();
  void ShowBest(const exchg::SymbolHq& q);
  void SetPriceFrom(const exchg::SymbolHq& q);

  CKrSearchEdit m_editCode;
  CKrPatternEdit m_editPrice, m_editQty;
  CDSpinButtonCtrl m_spinPrice, m_spinQty;
  CXTPButton m_btnName, m_btnBid, m_btnAsk, m_btnUpper, m_btnLower, m_btnMax, m_btnBuy, m_btnSell;
  order_form::FormTips m_tips;
  void SetValueTips(const exchg::Contract* c);
  exchg::SymbolHq m_lastQuote;
  int64_t m_lastBuy = 0;
  bool m_bPricePending = false;
  bool m_bInited = false;
};

void EntrustOpenFormsOnQuotes(const exchg::SymbolHqColl& quotes);
void EntrustOpenFormsOnAccount();
