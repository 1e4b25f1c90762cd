// CDlgBlockManager: the block manager ("设置自选股" and the block choosers of other windows).
// Lists the categories, the blocks of the chosen category and the members of the chosen
// block; creates, renames, clears, deletes, moves and fills blocks. The caller's mode
// decides what shows, what double click and OK do, and whether the chosen block is
// reported to the window to notify (JW_USER_COMPILEDATA 2 with the name).
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"

class CDlgBlockManager : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 1098;
  enum : int {
    kCategories = 10129, kBlocks = 1038, kMembers = 1037, kInfo = 1309, kFieldGroup = 10178,
    kNewCategory = 1520, kDeleteCategory = 1519, kNewBlock = 1517, kRename = 259, kClear = 1291,
    kDelete = 1031, kMove = 10161, kAddCodes = 1011, kRemoveCodes = 1010, kColumns = 10179,
    kSaveOld = 10345, kWizard = 1012, kKeyboardNote = 10316
  };
  // Modes of the openers.
  enum : int { kAddSelection = 2, kSystem = 4, kUser = 8, kSave = 16, kChoose = 32, kNoMembers = 64 };
  static constexpr int kMaxBlocks = 20;
  static constexpr UINT kMoveDelete = 100, kMoveFirst = 101, kMoveLast = 200;

  CDlgBlockManager(int nMode, CWnd* pNotifyWnd);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;

  // The fills, by name (empty: the selected row).
  void FillCategoryList();
  void FillBlockList(CString category = CString());
  void FillMemberList(CString block = CString());
  void UpdateControls();

  // The commands, as the buttons run them.
  void OnNewBlock();
  void OnRenameBlock();
  void OnClearBlock();
  void OnDeleteBlock();
  void OnMoveBlock();
  // The move menu: "删除", then the user catalogue's sections and the system catalogue's, a
  // new column every 15 entries, the selected category greyed.
  void BuildMoveMenu(CMenu& menu);
  void OnMoveTo(UINT nID);
  void OnAddCodes();
  void OnRemoveCodes();
  void OnWizard();
  void OnColumns();
  void OnDeleteCategory();
  // A block the keyboard finder or a drop hands over: added to the marked block.
  void AddStockToMarked(StockUserInfo* stock);

  int m_nMode;
  BOOL m_bSelectStkMode;
  CWnd* m_pNotifyWnd;
  CString m_strEditBlock;
  CString m_strCurCategory;
  CStringArray m_ayCategory;
  CString m_strInfo;

  CZetListCtrlBase m_listCategory;
  CZetListCtrlBase m_listBlock;
  CZetListCtrlBase m_listMember;

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnFieldGroupChange();
  afx_msg void OnBeginEditBlock(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnEndEditBlock(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnBeginEditCategory(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CString MarkedBlock() const;
  CString SelectedCategory() const;
  // The selected rows of the block list, top first.
  void SelectedBlocks(CArray<int, int>& rows) const;
  void RemoveRows(const CArray<int, int>& rows);
  void ShowInfo(const CString& block, int count);
  void StoreFieldGroup(const CString& block, const CString& group);
  void SelectFieldGroupOf(const CString& block);
  void AddMemberRows(const CArray<StockUserInfo*, StockUserInfo*>& stocks);
  int CategoryRowAt(CPoint screen) const;
  bool m_bFilling = false;
};
