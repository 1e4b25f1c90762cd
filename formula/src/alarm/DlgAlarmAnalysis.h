// CDlgAlarmAnalysis (374 "预警分析"): the manager's fired alerts filtered by alert name,
// stock and a span of days, and the listed rows written to a tab-separated text file.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>

#include <string>
#include <vector>

#include "alarm/AlarmData.h"

class CDlgAlarmAnalysis : public CZetBaseDialog {
 public:
  CDlgAlarmAnalysis(formulary::alarm::ResultList* results, CWnd* parent, const char* condition);

  // The list and row map rebuilt from the fired alerts that pass the filter (-1: no bound).
  void Filter(const CString& condition, const CString& stock, int begin, int end);
  // The file's bytes for the listed rows.
  std::string OutputText() const;
  // Writes them to path; false when the file cannot be written.
  bool WriteOutput(const CString& path) const;
  // A day as bounds: that day at 00:00 and at 23:59, MMDDHHMM.
  static int StartBound(const SYSTEMTIME& day);
  static int EndBound(const SYSTEMTIME& day);

  CString m_strCondition;
  CString m_strStock = "所有股票";
  int m_nBegin = -1;
  int m_nEnd = -1;
  std::vector<int> m_rows;
  CListCtrl m_wndList;
  CComboBox m_wndCondition, m_wndStock;
  CDateTimeCtrl m_wndBegin, m_wndEnd;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  afx_msg void OnConditionChange();
  afx_msg void OnStockChange();
  afx_msg void OnBeginChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnOutput();
  DECLARE_MESSAGE_MAP()

 private:
  void DateChanged(bool startPicker);
  void PutBack();
  formulary::alarm::ResultList* m_pResults;
};
