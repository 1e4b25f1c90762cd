// The buy and sell forms of the order panel: a contract, a price and a quantity in hands,
// the largest quantity the funds (buy) or the long position (sell) allow, submitted at
// once or into the pre-order queue. Both follow the contract selected anywhere and the
// quotes of their contract.
#pragma once

#include <cstdint>
#include <string>

#include "controls/InputControls.h"
#include "dealboard/core/trade_data_cache.h"
#include "views/BaseFormView.h"

// Sent to a form with the quote (exchg::SymbolHq*) it waited for; 0 when it was its own.
inline constexpr UINT kMsgQuoteForWindow = 2027;

// What the forms compute, apart from their windows.
namespace order_form {
// Price decimals of a tick in thousandths: 0 for 0 or whole units, 1 for tenths, else 2.
int PriceDecimals(int tick);
// The price pattern of so many decimals.
CString PricePattern(int decimals);
// The largest buy in hands; -1 when a margin by rate meets a zero price (the display stays).
int64_t BuyMaxHands(const exchg::Contract& c, const exchg::Account& a, double price);
// The largest sell in hands: the long position's available units in hands.
int SellMaxHands(const exchg::Contract& c, const exchg::ChiChang* longPos);
// Why an order may not go (the text the user sees), empty when it may. P in thousandths.
CString CheckOrder(const exchg::Contract& c, const exchg::ContractExt& ext, bool priceMatches, bool quantityMatches,
                   uint32_t price, double hands, bool buy, bool checkCrossing);
// The confirmation text of an order.
CString ConfirmText(bool buy, const exchg::Contract& c, uint32_t price, double hands);
// Price in yuan to thousandths, half away from zero.
uint32_t PriceToWire(double yuan);
// The code, price and quantity inputs of an order form bound to its items, each spin with its
// edit: the code edit searches the contracts as the user types.
void AttachInputs(CWnd* form, CKrSearchEdit& code, CKrPatternEdit& price, CKrPatternEdit& qty,
                  CDSpinButtonCtrl& priceSpin, CDSpinButtonCtrl& qtySpin);
// Tells the other views a form chose the contract: they link the quote client's symbol and
// ask for its quote.
void AnnounceContract(const exchg::Contract& c, const void* sender);
// A form button's 16 x 16 icon by resource number, loaded once and kept for the process
// (the buttons borrow it); null when there is none.
HICON FormIcon(UINT id);

// The tips of a form's controls in one tip window of the form's; a tip's text may change
// as the figure it explains does.
class FormTips {
 public:
  FormTips() = default;
  ~FormTips();
  FormTips(const FormTips&) = delete;
  FormTips& operator=(const FormTips&) = delete;
  // Adds the control's tip the first time, else changes its text.
  void Set(CWnd* form, UINT id, LPCSTR text);
  CString Get(CWnd* form, UINT id) const;
  // Mouse messages of the form's controls, so that a pause over one shows its tip.
  void Relay(MSG* msg);

 private:
  HWND m_hTip = nullptr;
};
}  // namespace order_form

class CFormViewOrder : public CBaseFormView, public dealboard::IBroadcastReceiver, public dealboard::IQuoteWaiter {
  DECLARE_DYNAMIC(CFormViewOrder)

 public:
  CFormViewOrder(UINT nTemplate, bool buy);
  ~CFormViewOrder() override;

  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnContractSelected(const dealboard::ContractSelection& s) override;
  bool HasWindow() const override { return ::IsWindow(m_hWnd) != FALSE; }
  void OnQuote(const exchg::SymbolHq& quote) override;

  void OnQuotes(const exchg::SymbolHqColl& quotes);
  // Buy: from the funds; sell: from the long position, setting the quantity when asked.
  void UpdateMaxQuantity(bool setQuantity = false);
  void RefreshQuote();
  // The contract chosen: fromBroadcast as a broadcast's choice.
  void ChooseContract(const exchg::Contract& c, bool fromBroadcast);
  void Submit();

  CString Code() const;
  CString Text(int id) const;
  bool IsBuy() const { return m_bBuy; }
  // The tip of one of the form's controls.
  CString TipOf(UINT id) { return m_tips.Get(this, id); }

 protected:
  afx_msg LRESULT OnContractChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteForWindow(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSubmit();
  afx_msg void OnPriceLock();
  afx_msg void OnShortcut(UINT nID);
  afx_msg void OnMaxQuantity();
  afx_msg void OnPriceChange();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  DECLARE_MESSAGE_MAP()

  bool PriceLocked() const;
  void ApplyTick(const exchg::ContractExt& ext, const exchg::Contract& c);
  void SetPriceFromQuote(const exchg::SymbolHq& q, bool counter);

  const bool m_bBuy;
  CKrSearchEdit m_editCode;
  CKrPatternEdit m_editPrice, m_editQty;
  CDSpinButtonCtrl m_spinPrice, m_spinQty;
  CXTPButton m_btnName, m_btnMax, m_btnSubmit, m_btnLock, m_btnHalf, m_btnQuarter, m_btnThird;
  order_form::FormTips m_tips;
  exchg::SymbolHq m_lastQuote;
  bool m_bFirstQuote = false;
  bool m_bInited = false;
};

class CFormViewBuy : public CFormViewOrder {
  DECLARE_DYNCREATE(CFormViewBuy)

 public:
  CFormViewBuy();
};

class CFormViewSell : public CFormViewOrder {
  DECLARE_DYNCREATE(CFormViewSell)

 public:
  CFormViewSell();
};

// The forms that exist, for the reply handling: quotes, funds, positions, an order sent.
void OrderFormsOnQuotes(const exchg::SymbolHqColl& quotes);
void OrderFormsOnAccount();
void OrderFormsOnPositions();
void OrderFormsOnOrderSent();
