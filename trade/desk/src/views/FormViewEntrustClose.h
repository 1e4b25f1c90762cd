// The quick close-order form: closes the long or the short position of a contract, at a
// limit or the market, up to the quantity that position holds.
#pragma once

#include <cstdint>

#include "views/QuickFormView.h"

namespace entrust_close {
// The hands a position holds: its units (field 13) over the units per hand.
int PositionHands(const exchg::Contract& c, const exchg::ChiChang* pos);
// The price of a close: a market close outside "mm" mode goes at limit-up for a short
// position, at limit-down for a long one.
uint32_t ClosePrice(const exchg::Contract& c, bool market, int side, bool mmMode, uint32_t price);
}  // namespace entrust_close

class CFormViewEntrustClose : public CQuickFormView {
  DECLARE_DYNCREATE(CFormViewEntrustClose)

 public:
  CFormViewEntrustClose();
  ~CFormViewEntrustClose() override;
  void OnInitialUpdate() override;
  void OnContractSelected(const dealboard::ContractSelection& s) override;
  void OnQuotes(const exchg::SymbolHqColl& quotes);
  void ChooseContract(const exchg::Contract& c, bool quiet) override;
  void UpdateMaxQuantity();
  void Submit();
  // 0 long, 1 short.
  int Side() const;
  void SetSide(int side);
  const CDSpinButtonCtrl& QuantitySpin() const { return m_spinQty; }
  static int64_t (*s_now)();

 protected:
  afx_msg LRESULT OnQuoteForWindow(WPARAM wParam, LPARAM lParam);
  afx_msg void OnSubmit();
  afx_msg void OnSide();
  DECLARE_MESSAGE_MAP()

  void Enable() override;
  void SetPriceFrom(const exchg::SymbolHq& q, bool all);

  CKrPatternEdit m_editStop, m_editProfit;
  CDSpinButtonCtrl m_spinStop, m_spinProfit;
  CXTPButton m_btnClose, m_btnStopPl;
  int64_t m_lastClose = 0;
};

void EntrustCloseFormsOnQuotes(const exchg::SymbolHqColl& quotes);
void EntrustCloseFormsOnPositions();
