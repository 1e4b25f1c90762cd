// CDlgCondition (175 "综合选股"): one formula, a fundamentals field or a saved combined
// condition, tested over a range of stocks by the host's engine run (mode 0), or an
// indicator line the range is ranked by (mode 1). The run's progress and selected stocks
// come back as "Compile Data" codes 4 and 5; a completed run with results writes the
// block "条件" and closes on the host's quote page of it.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetProgressCtrl.h>
#include <afxcmn.h>
#include <evalcore/records.h>

#include "dialogs/ExpTabCtrl.h"
#include "select/SelectRequest.h"
#include "select/UnionFile.h"
#include "tree/TreeGroup.h"

struct KqOpenExpressUseData;

class CDlgCondition : public CZetBaseDialog {
 public:
  enum : int { kModeSelect = 0, kModeSort = 1 };
  // The kind when nothing is chosen.
  static constexpr int kNothing = static_cast<int>(0x80000000u);
  static constexpr int kKindUnion = 17;
  static constexpr int kKindField = 18;

  CDlgCondition(CWnd* parent, KqOpenExpressUseData* request, int mode, CDlgCondition** self = nullptr,
                UINT templateId = 175);
  ~CDlgCondition() override;

  CTreeCtrlFormula* GetTree() { return m_wndTab.GetFormulaTree(); }
  // What the dialog runs and shows, for the host and the tests.
  int m_nMode;
  SelStockCondition m_request;
  SingleSelCondition m_single;
  UnionSelCondition m_union;
  formulary::select::StockRange m_range;
  formulary::select::StockResults m_results;
  formulary::select::UnionList m_saved;  // the saved combined conditions, the items' data
  WORD m_nSelected = 0;
  CString m_strRunName;
  CString m_strFolder;
  CString m_strPreselect;
  HTREEITEM m_hUnionRoot = nullptr;
  HTREEITEM m_hFieldRoot = nullptr;

  CExpTabCtrl m_wndTab;
  CComboBox m_wndPeriod, m_wndLine, m_wndCompare, m_wndValue1, m_wndValue2;
  CZetProgressCtrl m_wndProgress;

  BOOL IsRunning() const;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void Delete() override;  // the clean-up every close runs first
  afx_msg void OnDestroy();
  afx_msg void OnSettings();
  afx_msg void OnToBlock();
  afx_msg void OnUpdateQuotes();
  afx_msg void OnFindFormula();
  afx_msg void OnEditFormula();
  afx_msg void OnParams();
  afx_msg void OnNotes();
  afx_msg void OnCompareChange();
  afx_msg void OnNewUnion();
  afx_msg void OnEditUnion();
  afx_msg LRESULT OnTreeNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void SetUpTree();
  // The data of the tree's two roots of the dialog, and the saved combined conditions
  // under "组合条件" (read from "Union.exp" the first time).
  void ListRoots(bool readFile);
  void ChooseFormula(CExpression* exp);
  void ChooseNode(int kind);
  void ChooseUnion(UnionSelCondition* condition);
  void ShowConditionControls(bool period, bool line, bool compare, bool values);
  void FillLines(CExpression* exp);
  void FillFieldLines();
  void Run();
  void Stop();
  void Progress(const SelectProgress* progress);
  void Completed();
  void EnableForRun(BOOL enable);
  void FreeUnionItems();
  CExpression* ChosenFormula();

  CDlgCondition** m_pSelf;
  CTreeGroup m_unionNode;
  CTreeGroup m_fieldNode;
  CExpression* m_pChosen = nullptr;
  bool m_bFreed = false;
};
