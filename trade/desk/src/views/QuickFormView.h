// The base of the quick open and close forms: the contract, price and quantity inputs, the
// limit and largest-quantity buttons with their tips, and the price type list both keep.
#pragma once

#include "controls/InputControls.h"
#include "dealboard/core/trade_data_cache.h"
#include "views/BaseFormView.h"
#include "views/FormViewOrder.h"

class CQuickFormView : public CBaseFormView, public dealboard::IBroadcastReceiver, public dealboard::IQuoteWaiter {
 public:
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The tip of one of the form's controls.
  CString TipOf(UINT id) { return m_tips.Get(this, id); }
  bool HasWindow() const override { return ::IsWindow(m_hWnd) != FALSE; }
  void OnQuote(const exchg::SymbolHq& quote) override;
  virtual void ChooseContract(const exchg::Contract& c, bool quiet) = 0;
  CString Text(int id) const;
  bool IsMarket() const;

 protected:
  explicit CQuickFormView(UINT nTemplate) : CBaseFormView(nTemplate) {}

  afx_msg LRESULT OnContractChosen(WPARAM wParam, LPARAM lParam);
  afx_msg void OnValueButton(UINT nID);
  afx_msg void OnMaxQuantity();
  afx_msg void OnTypeChange();
  DECLARE_MESSAGE_MAP()

 protected:
  // The base's initial update, and on the first one the form joins the broadcasts; false on
  // a later one.
  bool FirstUpdate();
  // The inputs turned on or off as the price type and the form's own state have them.
  virtual void Enable() = 0;
  void FillTypes(bool market);
  void SetValueTips(const exchg::Contract* c);
  // The icons of the limit and largest-quantity buttons and their first tips.
  void InitValueButtons();
  // The contract's code written without a search, its name and its price types; returns
  // the code shown before.
  CString ShowContract(const exchg::Contract& c);
  // The quantity spin stepping by the contract's smallest order.
  void BoundQuantity(const exchg::Contract& c);
  // The limit buttons in the given runs, with their tips.
  void ShowLimits(const exchg::Contract& c, int decimals, const char* upRun, const char* downRun);
  // Tells the other views of the choice unless quiet, and asks for the contract's quote.
  void FollowContract(const exchg::Contract& c, bool quiet, const CString& before);

  static CString Run(const char* run, const CString& text);
  static CString Fixed(double v, int decimals);
  // A price edit and its spin bounded by the contract's limits, stepping by its tick.
  static void BoundPrice(CKrPatternEdit& edit, CDSpinButtonCtrl& spin, const exchg::Contract& c, int tick,
                         int decimals);

  CKrSearchEdit m_editCode;
  CKrPatternEdit m_editPrice, m_editQty;
  CDSpinButtonCtrl m_spinPrice, m_spinQty;
  CXTPButton m_btnName, m_btnUpper, m_btnLower, m_btnMax;
  order_form::FormTips m_tips;
  exchg::SymbolHq m_lastQuote;
  bool m_bPricePending = false;
  bool m_bInited = false;
};
