// The quick close-order form: closes the long or the short position of a contract, at a
// limit or the market, up to the quantity that position holds.
#pragma once

#include <cstdint>

#include "controls/InputControls.h"
#include "dealboard/core/trade_data_cache.h"
#include "views/BaseFormView.h"
#include "views/FormViewOrder.h"

namespace entrust_close {
// The hands a position holds: its units (field 13) over the units per hand.
int PositionHands(const exchg::Contract& c, const exchg::ChiChang* pos);
// The price of a close: a market close outside "mm" mode goes at limit-up for a short
// position, at limit-down for a long one.
uint32_t ClosePrice(const exchg::Contract& c, bool market, int side, bool mmMode, uint32_t price);
}  // namespace entrust_close

class CFormViewEntrustClose : public CBaseFormView, public dealboard::IBroadcastReceiver,
                              public dealboard::IQuoteWaiter {
  DECLARE_DYNCREATE(CFormViewEntrustClose)

 public:
  CFormViewEntrustClose();
  ~CFormViewEntrustClose() override;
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
  void Submit();
  CString Text(int id) const;
  bool IsMarket() const;
  // 0 long, 1 short.
  int Side() const;
  void SetSide(int side);
  const CDSpinButtonCtrl& QuantitySpin() const { return m_spinQty; }
  static int64_t (*s_now)();

 protected:
  afx_msg LRESULT OnContractChosen(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteForWindow(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSubmit();
  afx_msg void OnSide();
  afx_msg void OnValueButton(UINT nID);
  afx_msg void OnMaxQuantity();
  afx_msg void OnTypeChange();
  DECLARE_MESSAGE_MAP()

  void FillTypes(bool market);
  void Enable();
  void SetPriceFrom(const exchg::SymbolHq& q, bool all);

  CKrSearchEdit m_editCode;
  CKrPatternEdit m_editPrice, m_editQty, m_editStop, m_editProfit;
  CDSpinButtonCtrl m_spinPrice, m_spinQty, m_spinStop, m_spinProfit;
  CXTPButton m_btnName, m_btnUpper, m_btnLower, m_btnMax, m_btnClose, m_btnStopPl;
  order_form::FormTips m_tips;
  void SetValueTips(const exchg::Contract* c);
  exchg::SymbolHq m_lastQuote;
  int64_t m_lastClose = 0;
  bool m_bPricePending = false;
  bool m_bInited = false;
};

void EntrustCloseFormsOnQuotes(const exchg::SymbolHqColl& quotes);
void EntrustCloseFormsOnPositions();
