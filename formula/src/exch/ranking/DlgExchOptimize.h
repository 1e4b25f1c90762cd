// 交易优选: every ticked trading system back-tested in turn with the saved settings, each
// row showing its best parameter set's figures.
#pragma once

#include <afxcmn.h>

#include <ZetBaseDialog.h>

#include "exch/engine/ExchCalcMain.h"

// The engine of the ranking: the formula list, the stocks, and one run per formula chained
// through the run's notifications.
class CExchOptimizeMain : public CExchCalcMain {
 public:
  CExchOptimizeMain();
  ~CExchOptimizeMain() override;
  void LoadFormulas(CWnd* manager);
  void InitFormulaList(CListCtrl* list);
  void ShowFormulas(CListCtrl* list);
  void UpdateFormulaRow(CListCtrl* list, CExpression* exp, int row);
  int FindFormulaRow(CExpression* exp) const;
  void CollectChecked(CListCtrl* list);
  void SetAllChecks(CListCtrl* list, BOOL state);
  void UseDefaultStock();
  void ChooseStocks(CWnd* parent);
  void StartRanking();
  void StopRanking();
  void RunNext(int finished);
  void OnExchMsg(int code, LPARAM value);
  void StoreBestResult(CExpression* exp, const TExchCaclResult* result);
  const TExchCaclResult* GetFormulaResult(CExpression* exp) const;

  CArray<CExpression*, CExpression*> m_ayAll, m_ayChecked;
  CMapStringToPtr m_mapBest;  // formula name -> owned TExchCaclResult copy
  CArray<StockUserInfo*, StockUserInfo*> m_ayStocks;
  StockUserInfo* m_pDefaultStock = nullptr;
  int m_nStatistic = 0;
  CListCtrl* m_pList = nullptr;
  CProgressCtrl* m_pProgress = nullptr;
  int m_nCurrent = -1;
  double m_dShare = 100;
  // 1 while a ranking runs, 0 after a stop, -1 once the chain ended on a stop.
  static int s_nRanking;
};

class CDlgExchOptimize : public CZetBaseDialog {
 public:
  explicit CDlgExchOptimize(CWnd* parent);
  CExchOptimizeMain m_engine;
  CListCtrl m_wndList;
  CProgressCtrl m_wndProgress;
  CDateTimeCtrl m_wndBegin, m_wndEnd;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg LRESULT OnCompileData(WPARAM code, LPARAM value);
  afx_msg void OnDefault();
  afx_msg void OnCustom();
  afx_msg void OnAll();
  afx_msg void OnLocal();
  DECLARE_MESSAGE_MAP()
};
