// CPhaseSortItem ("阶段排序"): the dates, sort type, stock range and ex-rights flag of an
// interval ranking, handed to the page frame (host code 70) which runs it in the interval
// report. The dialog computes nothing.
#pragma once

#include <afxcmn.h>
#include <afxtempl.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"

class CExpression;
class StockArea;

using StockAreaList = CArray<StockArea*, StockArea*>;

class CPhaseSortItem : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 398;
  enum : int { kStart = 1781, kEnd = 1782, kRangeText = 1364, kFormulaText = 10299, kChooseRange = 1654,
               kExRights = 10300 };
  static constexpr int kTypes = 6;
  static const int kTypeIds[kTypes];
  static const int kReportCodes[kTypes];

  explicit CPhaseSortItem(CWnd* parent = nullptr);
  ~CPhaseSortItem() override;

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;
  void OnCancel() override;

  // The shared range list: made on first use, freed with the dialog.
  static StockAreaList* Ranges(bool make = true);
  // The list takes copies of the items (copy) and the range text shows their names.
  void SetRanges(const StockAreaList* items, bool copy);
  static void ClearRanges();
  static void FreeRanges();

  CDateTimeCtrl m_start, m_end;
  int m_nType = 0;
  int m_nPrevType = 0;
  CTime m_tmStart, m_tmEnd;
  CExpression* m_pExpression = nullptr;

 protected:
  afx_msg void OnTypeClicked(UINT id);
  afx_msg void OnChooseRange();
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyType();
  void CheckType();
  void DefaultRange();
};
