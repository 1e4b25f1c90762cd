// The contract list: every cached contract in code order; a double click picks it for
// the buy side.
#pragma once

#include "grid/KrReportCtrl.h"
#include "views/BaseFormView.h"

class CFormViewContract : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewContract)

 public:
  CFormViewContract();
  ~CFormViewContract() override;
  void OnInitialUpdate() override;
  void ResetView() override;
  void ShowContracts();
  CKrReportCtrl& Grid() { return m_grid; }

 protected:
  afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CKrReportCtrl m_grid;
};
