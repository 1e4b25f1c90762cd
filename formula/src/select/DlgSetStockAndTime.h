// CDlgSetStockAndTime (7007 "设置"): the stock range, the history period and the options of
// a selection request. Every way of closing it validates and stores, as its one button
// carries the cancel id.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>

#include "select/SelectRequest.h"

struct SelStockCondition;

class CDlgSetStockAndTime : public CZetBaseDialog {
 public:
  CDlgSetStockAndTime(CWnd* parent, formulary::select::StockRange* range, SelStockCondition* request);

  CDateTimeCtrl m_wndBegin;
  CDateTimeCtrl m_wndEnd;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnHistory();
  afx_msg void OnMark();
  afx_msg void OnExRights();
  afx_msg void OnChangeRange();
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowRange();
  formulary::select::StockRange* m_pRange;
  SelStockCondition* m_pRequest;
};
