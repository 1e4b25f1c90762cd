// "快捷键管理": the shortcut sets of ShortKeys.ini, one shown at a time; a function is bound
// again by pressing the combination in the value cell, and the set is saved or copied into
// a new set. Only the file changes: the loaded map takes it up at the next start.
#pragma once

#include <afxcmn.h>

#include "ZetBaseDialog.h"
#include "settings/keys/KeyEdit.h"

class CDlgShortKey : public CZetBaseDialog {
 public:
  explicit CDlgShortKey(CWnd* pParent = nullptr);

  // The set's rows: description, value and the function number as item data.
  void ShowSet(const CString& name);
  // Writes every listed row into the set the combo box names, unless the set is fixed.
  void SaveSet();
  void OnNewSet();
  void OnSetChanged();
  void OnCommitEdit();
  // Opens the capture edit over a value cell; nothing for a fixed set or the description.
  void BeginEdit(int nRow, int nColumn);

  static CString FilePath();

  CComboBox m_wndSets;
  CListCtrl m_wndList;
  CKeyEdit m_wndEdit;
  CFont m_font;
  int m_nEditRow = -1;
  int m_nEditColumn = -1;
  int m_nFixed = 0;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnDblClkList(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void WriteRows(const CString& section);
};
