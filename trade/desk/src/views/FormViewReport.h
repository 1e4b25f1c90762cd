// The watch list: contracts the user picked anywhere in the client, with live prices,
// kept per user.
#pragma once

#include "dealboard/core/trade_data_cache.h"
#include "grid/KrReportCtrl.h"
#include "views/BaseFormView.h"

namespace exchg {
class SymbolHq;
}

class CFormViewReport : public CBaseFormView, public dealboard::IBroadcastReceiver {
  DECLARE_DYNCREATE(CFormViewReport)

 public:
  CFormViewReport();
  ~CFormViewReport() override;
  void OnInitialUpdate() override;
  // Rebuilds from the stored codes; codes no longer contracts are dropped and the list
  // stored again without them.
  void LoadWatchList();
  // The quote's row, the first of its code, takes its prices.
  void UpdateQuote(const exchg::SymbolHq& quote);
  // Stores the row keys joined with ",".
  void SaveWatchList();
  // Takes the row of a code off the list, ends its subscription and stores the list.
  void RemoveCode(const CString& code);
  void OnContractSelected(const dealboard::ContractSelection& selection) override;
  CKrReportCtrl& Grid() { return m_grid; }

 protected:
  afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  CKrReportCtrl m_grid;
};
