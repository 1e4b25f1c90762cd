// "指标组合设置": the named indicator combinations of the favourites section, each an ordered
// list of technical indicators; "缺省" (VOL;MACD at first) always exists and stays as it is.
// A stored indicator's parameter texts (",p1,p2" after its name) are kept as they were and
// written back with it.
#pragma once

#include <vector>

#include "settings/sheet/KqPropertyPageBase.h"

class CExpression;

class CTechUnionDlg : public CKqPropertyPageBase {
 public:
  explicit CTechUnionDlg(CWnd* pParent = nullptr);
  ~CTechUnionDlg() override;

  // A list row's record: the indicator and its stored parameter texts (with their commas).
  struct Item {
    CExpression* pExpression = nullptr;
    CString strParams;
  };

  void LoadCombination();
  void SaveCombination(BOOL bAsk);
  void UpdateCombinationButtons();
  void OnAdd();
  void OnRemove();
  void OnRemoveAll();
  void OnUp();
  void OnDown();
  void OnDeleteCombination();
  void OnSaveAs();

  // The value the list stands for: "VOL;MACD,12,26,9".
  CString ListValue() const;
  static CString TextOf(CExpression* e);

  CListBox m_wndList;
  CComboBox m_wndCombos;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnSaveClicked() { SaveCombination(TRUE); }
  // The rows' records go with the list's window, before the sheet deletes the page.
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  bool IsLocked() const;
  void AddItem(CExpression* e, const CString& params);
  void FreeItems();
  void Swap(int a, int b);
  void ShowInFavoritesTree(const CString& name);
  void ComboNames(CStringArray& names) const;
};

// The favourite combinations' store writes "缺省" when it is missing.
constexpr char kDefaultCombination[] = "缺省";
