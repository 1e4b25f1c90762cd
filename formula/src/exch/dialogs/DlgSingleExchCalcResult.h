// 评测结果: one parameter combination's result in five views (summary, details, deals,
// settings, notice) with the per-stock list below.
#pragma once

#include <afxcmn.h>

#include <ZetBaseDialog.h>

#include "exch/reports/RichEditCtrlResult.h"

class CExchCalcMain;

class CDlgSingleExchCalcResult : public CZetBaseDialog {
 public:
  // Creates the window (hidden).
  explicit CDlgSingleExchCalcResult(CWnd* parent);
  // The engine (null: the current one); false without one.
  BOOL Initialize(CExchCalcMain* engine, int id);
  void ShowResult(int id);
  void ShowTab();
  void Layout();
  CExchCalcMain* m_pEngine = nullptr;
  int m_nID = 0;
  CRichEditCtrlResult m_wndReport;
  CTabCtrl m_wndTabs;
  CListCtrl m_wndDeals, m_wndStocks;

 protected:
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  afx_msg void OnStockClick(NMHDR* header, LRESULT* result);
  afx_msg void OnClose();
  afx_msg void OnSave();
  void OnCancel() override;
  DECLARE_MESSAGE_MAP()
};
