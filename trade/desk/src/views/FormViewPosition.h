// The position views: one row per contract and direction (positions), and the positions
// with their details under them in "mm" mode (position details). Both keep floating
// profits current from the quotes and add them into the cache's floating-profit total.
#pragma once

#include "grid/KrReportCtrl.h"
#include "toolkit/XTPButton.h"
#include "views/BaseFormView.h"

namespace exchg {
class Contract;
class RspItemHoldColl;
class RspItemHoldColl2;
class SymbolHq;
}  // namespace exchg

class CFormViewPosition : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewPosition)

 public:
  CFormViewPosition();
  ~CFormViewPosition() override;

  void OnInitialUpdate() override;
  void ResetView() override;
  void ShowPositions(const exchg::RspItemHoldColl& positions);
  void UpdateQuote(const exchg::SymbolHq& quote);
  CKrReportCtrl& Grid() { return m_grid; }

 protected:
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  afx_msg void OnRefresh();
  afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  CKrReportCtrl m_grid;
  CXTPButton m_btnRefresh;
};

class CFormViewPosdetail : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewPosdetail)

 public:
  CFormViewPosdetail();
  ~CFormViewPosdetail() override;

  void OnInitialUpdate() override;
  void ResetView() override;
  void ShowPositions(const exchg::RspItemHoldColl2& positions);
  void UpdateQuote(const exchg::SymbolHq& quote);
  CKrReportCtrl& Grid() { return m_grid; }

 protected:
  afx_msg void OnRefresh() {}
  afx_msg void OnCloseAll();
  afx_msg void OnRevertAll();
  afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  // Closing by detail needs a request no frame type carries: say so, send nothing.
  void CloseNotAvailable(LPCSTR title);
  void UpdateRow(CKrReportRecord* row, const exchg::SymbolHq& q, const exchg::Contract& c, bool top);

  CKrReportCtrl m_grid;
  CXTPButton m_btnRefresh, m_btnCloseAll, m_btnRevertAll, m_chkDblClose;
};
