// CDlgAlarmSet (290 "预警条件设定"): one alert's name, condition (a formula or a saved
// combined condition from the formula tree), stocks (typed through the host's keyboard
// finder, or a block's members) and options. It works on copies and writes the record
// only on OK.
#pragma once

#include <EditEidolon.h>
#include <ZetBaseDialog.h>
#include <afxcmn.h>

#include "alarm/AlarmData.h"
#include "dialogs/ExpTabCtrl.h"
#include "select/UnionFile.h"
#include "tree/TreeGroup.h"

class CDlgAlarmSet : public CZetBaseDialog {
 public:
  CDlgAlarmSet(CWnd* parent, CAdvancedAlarmData* alarm, StockUserInfo* stock, HWND manager);
  ~CDlgAlarmSet() override;

  CTreeCtrlFormula* GetTree() { return m_wndTab.GetFormulaTree(); }
  // Adds a stock unless one of its code is listed; false when refused.
  bool AddStock(StockUserInfo* stock);
  void LoadBlockStocks(const CString& block);
  void OnSelectFormula(WPARAM kind, LPARAM object);

  bool m_bNewMode = false;
  CAdvancedAlarmData* m_pAlarm;
  StockUserInfo* m_pEntered;
  HWND m_hManager;
  int m_nKind;
  SingleSelCondition* m_pSingle = nullptr;
  UnionSelCondition* m_pUnion = nullptr;
  CArray<StockUserInfo*, StockUserInfo*> m_ayStock;
  CString m_strBlock;
  CString m_strCombo;
  int m_nEnteredRow = -1;
  int m_nCurStock = -1;
  formulary::select::UnionList m_saved;
  CExpTabCtrl m_wndTab;
  CListCtrl m_wndStocks;
  CComboBox m_wndPeriod, m_wndBlocks;
  CEditEidolon* m_pPanel = nullptr;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  afx_msg void OnDestroy();
  afx_msg void OnAdd();
  afx_msg void OnRemove();
  afx_msg void OnBlockMode();
  afx_msg void OnBlockChange();
  afx_msg void OnBlockFocus();
  afx_msg void OnNotes();
  afx_msg void OnAdvanced();
  afx_msg void OnNameChange();
  afx_msg void OnStockClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnTreeNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void FillStocks();
  void UpdateOk();
  void EnableRemove(bool on);
  void Release();
  LRESULT HandKeyToHost(MSG* msg);
  CString ConditionText() const;

  CImageList m_images;
  CTreeGroup m_unionNode;
  CStringArray m_ayDefaultLines;
};
