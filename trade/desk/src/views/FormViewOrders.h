// The day's orders (all, filtered by state), the open orders with their cancels, and the
// day's trades.
#pragma once

#include "grid/KrReportCtrl.h"
#include "toolkit/XTPButton.h"
#include "views/BaseFormView.h"

namespace exchg {
class TradeRecordColl;
}

class CFormViewAllOrder : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewAllOrder)

 public:
  CFormViewAllOrder();
  ~CFormViewAllOrder() override;
  void OnInitialUpdate() override;
  void ResetView() override;
  // Rebuilds from the cache's order list.
  void ShowOrders();
  CKrReportCtrl& Grid() { return m_grid; }

 protected:
  afx_msg void OnBox() { ShowOrders(); }
  DECLARE_MESSAGE_MAP()

 private:
  CKrReportCtrl m_grid;
  CXTPButton m_boxes[3];
};

class CFormViewUndone : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewUndone)

 public:
  CFormViewUndone();
  ~CFormViewUndone() override;
  void OnInitialUpdate() override;
  void ResetView() override;
  void ShowOrders();
  CKrReportCtrl& Grid() { return m_grid; }
  // The group row over the open orders, null before the first rebuild.
  CKrReportRecord* GroupRow() const;

 protected:
  afx_msg void OnCancelSelected();
  afx_msg void OnCancelAll();
  afx_msg void OnCancelOpen() { CancelByKind(true); }
  afx_msg void OnCancelClose() { CancelByKind(false); }
  afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void CancelByKind(bool opening);
  void Cancel(const CString& id, LPCSTR logFormat);

  CKrReportCtrl m_grid;
  CXTPButton m_buttons[4];
};

class CFormViewTrade : public CBaseFormView {
  DECLARE_DYNCREATE(CFormViewTrade)

 public:
  CFormViewTrade();
  ~CFormViewTrade() override;
  void OnInitialUpdate() override;
  void ResetView() override;
  void ShowTrades(const exchg::TradeRecordColl& trades);
  CKrReportCtrl& Grid() { return m_grid; }

 protected:
  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  afx_msg void OnRefresh();
  DECLARE_MESSAGE_MAP()

 private:
  CKrReportCtrl m_grid;
  CXTPButton m_btnRefresh;
};

// The text of a trade type: 0 to 6 by name, anything else "未知类型".
CString TradeTypeName(int type);
