// CDlgFormulaBrowser: dialog 7003, one formula picked from the formula trees. In browse
// mode a caller asks for a formula of some categories and gets it back in its request or
// as a message to the host window; in condition mode ("选择条件") a selection condition is
// edited: a formula with its period, line, comparison and values, or a finance item.
#pragma once

#include <ZetBaseDialog.h>
#include <evalcore/records.h>

#include <climits>

#include "dialogs/ExpTabCtrl.h"

class CEditEidolon;
class CExpression;
struct CTreeGroup;

class CDlgFormulaBrowser : public CZetBaseDialog {
 public:
  enum : int { kModeBrowse = 0, kModeCondition = 1 };
  static constexpr int kNoType = INT_MIN;  // no formula shown yet
  static constexpr int kFinanceType = 18;  // the finance item root
  CDlgFormulaBrowser(CWnd* parent, KqOpenExpressUseData* request);
  ~CDlgFormulaBrowser() override;

  // What a tree's notice shows: 2 opens the formula in the editor, 0x800000 a formula
  // (lParam), 7 a node without formula (the finance root in condition mode).
  void ShowChoice(int notice, LPARAM data);
  // The second operand's controls by the comparison, and the other lines as operands.
  void UpdateValueLists();
  CTreeCtrlFormula* GetCurrentTree() { return m_wndTab.GetFormulaTree(); }
  // A formula handed over (4098): selected in the tree and shown; 1 when taken.
  virtual LRESULT OnDragData(WPARAM wParam, LPARAM lParam);

  int m_nMode = kModeBrowse;
  SingleSelCondition m_condition;
  int m_nShownType = kNoType;

  CExpTabCtrl m_wndTab;
  CComboBox m_wndPeriod;
  CComboBox m_wndLine;
  CComboBox m_wndCompare;
  CComboBox m_wndValue1;
  CComboBox m_wndValue2;
  CEditEidolon* m_pPanel = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg LRESULT OnTreeNotice(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDragDataMsg(WPARAM wParam, LPARAM lParam);
  afx_msg void OnFind();
  afx_msg void OnNotes();
  afx_msg void OnListChanged();
  DECLARE_MESSAGE_MAP()

 private:
  void InitCondition(CTreeCtrlFormula* tree);
  void InitBrowse(CTreeCtrlFormula* tree);
  void ShowFormula(CExpression* exp);
  void ShowFinanceRoot();
  void ShowItem(UINT id, BOOL show, const char* text = nullptr);
  void SelectDay();
  CExpression* SelectedFormula();
  BOOL IsFinanceRootSelected();
  void AskForFormula();

  KqOpenExpressUseData* m_pRequest = nullptr;
  HWND m_hHost = nullptr;
  CTreeGroup* m_pFinanceNode = nullptr;  // the finance root's node, ours to free
  CStringArray m_ayDefaultLines;         // the panel lays out from them again on every resize
};
