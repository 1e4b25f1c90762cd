// "定义常用指标": the common indicators the chart pages offer first, chosen from every technical
// indicator of the formula store. The chosen list is the chart settings' default indicator
// list, and each chosen indicator carries the common style bit; both change at OK only.
#pragma once

#include <vector>

#include "settings/lists/KqDragListBox.h"
#include "settings/sheet/KqPropertyPageBase.h"

class CValue;

class CCommonTechSetDlg : public CKqPropertyPageBase, public IKqDragListOwner {
 public:
  explicit CCommonTechSetDlg(CWnd* pParent = nullptr);
  ~CCommonTechSetDlg() override;

  // A row: the drag list's record, then the holder of the indicator's formula.
  struct Row : KqDragListRow {
    CValue* pHolder = nullptr;
  };

  // Moves the selected row of pSource to the other list; only an empty text is taken.
  int MoveIndicator(CKqDragListBox* pSource, const CString& strText);
  void OnAddAll();
  void OnRemoveAll();
  void OnUp();
  void OnDown();
  void OnChosenChanged();
  void OnAllChanged();

  // The display text of a holder's formula: name, or "name-description".
  static CString TextOf(CValue* pHolder);
  static CString TextAt(CKqDragListBox& list, int nIndex);

  CKqDragListBox m_wndChosen;
  CKqDragListBox m_wndAll;
  int m_nChosenSel = -1;

  void OnLeaveRow(CKqDragListBox*, int) override {}
  void MoveRow(CKqDragListBox* pList, int, const CString& strText) override { MoveIndicator(pList, strText); }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnAddClicked() { MoveIndicator(&m_wndAll, CString()); }
  void OnRemoveClicked() { MoveIndicator(&m_wndChosen, CString()); }
  DECLARE_MESSAGE_MAP()

 private:
  Row* NewRow(CValue* pHolder, const CString& text);
  int AddRow(CKqDragListBox& list, CValue* pHolder, const CString& text);
  // Replaces a row's text in place, keeping its place, record and selection state.
  void SetRowText(CKqDragListBox& list, int nIndex, const CString& text);
  Row* RowAt(CKqDragListBox& list, int nIndex) const;
  void Swap(int a, int b);
  std::vector<Row*> m_rows;
};
