// The quick open-order form: a contract, a price type, price and quantity, and two buttons
// that open a long or a short position; the best prices, the limits and the largest
// affordable quantity beside them, each copied into the form by a click.
#pragma once

#include <cstdint>

#include "views/QuickFormView.h"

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

class CFormViewEntrustOpen : public CQuickFormView {
  DECLARE_DYNCREATE(CFormViewEntrustOpen)

 public:
  CFormViewEntrustOpen();
  ~CFormViewEntrustOpen() override;
  void OnInitialUpdate() override;
  void OnContractSelected(const dealboard::ContractSelection& s) override;
  void OnQuotes(const exchg::SymbolHqColl& quotes);
  void ChooseContract(const exchg::Contract& c, bool quiet) override;
  void UpdateMaxQuantity();
  // Buy (true) opens long, sell opens short.
  void Submit(bool buy);
  // The clock of the gap between two buys (milliseconds); the client's clock by default.
  static int64_t (*s_now)();

 protected:
  afx_msg LRESULT OnQuoteForWindow(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBuy();
  afx_msg void OnSell();
  afx_msg void OnPriceChange();
  DECLARE_MESSAGE_MAP()

  void Enable() override;
  void ShowBest(const exchg::SymbolHq& q);
  void SetPriceFrom(const exchg::SymbolHq& q);

  CXTPButton m_btnBid, m_btnAsk, m_btnBuy, m_btnSell;
  int64_t m_lastBuy = 0;
};

void EntrustOpenFormsOnQuotes(const exchg::SymbolHqColl& quotes);
void EntrustOpenFormsOnAccount();
