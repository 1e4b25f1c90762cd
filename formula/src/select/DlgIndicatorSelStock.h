// CDlgIndicatorSelStock (7081 "指标选股"): one indicator's condition, or a combined
// condition built in the panel laid over it (CDlgUnionList), run over a range by the host
// with its own progress window (code 29859); the dialog closes as the run starts.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <evalcore/records.h>

#include "dialogs/ExpTabCtrl.h"
#include "select/SelectRequest.h"

class CDlgUnionList;

class CDlgIndicatorSelStock : public CZetBaseDialog {
 public:
  static constexpr int kNothing = static_cast<int>(0x80000000u);
  static constexpr int kKindUnion = 17;
  // The four tabs' masks over the technical indicators.
  static const int kTabFlags[CExpTabCtrl::kTabs];

  explicit CDlgIndicatorSelStock(CWnd* parent);
  ~CDlgIndicatorSelStock() override;

  CTreeCtrlFormula* GetTree() { return m_wndTab.GetFormulaTree(); }
  CDlgUnionList* GetPanel() { return m_pPanel; }

  SelStockCondition m_request;
  SingleSelCondition m_single;
  UnionSelCondition m_union;
  formulary::select::StockRange m_range;
  CString m_strRunName;

  CExpTabCtrl m_wndTab;
  CComboBox m_wndLine, m_wndCompare, m_wndValue1, m_wndValue2;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnRange();
  afx_msg void OnToBlock();
  afx_msg void OnCompareChange();
  afx_msg LRESULT OnTreeNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void ChooseFormula(CExpression* exp);
  void ReadControls(SingleSelCondition& into);
  // 执行 empties the run name first; a host's code 2 runs under the name it brings.
  void Run();
  void ShowSummary();
  void CleanUp();

  CDlgUnionList* m_pPanel = nullptr;
  CExpression* m_pChosen = nullptr;
  UnionSelCondition* m_pChosenUnion = nullptr;
  bool m_bCleaned = false;
};
