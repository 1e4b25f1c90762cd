// PMOBlockPPageBlock: the wizard's first page, "选择板块": a category, and a block of it or
// a new block's name.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"

class PMOBlockPPageBlock : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10264;
  enum : int { kCategories = 10129, kBlocks = 1038, kName = 10370, kNew = 10371 };

  PMOBlockPPageBlock();

  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  void FillCategoryList();
  void FillBlockList(CString category = CString());
  // The fields as the user left them: a new block's name is the edit's text.
  void ReadFields();
  void OnNewBlock();

  CString m_strBlock;
  CString m_strCategory;
  BOOL m_bNewBlock = FALSE;
  CStringArray m_ayAllBlocks;
  CZetListCtrlBase m_listCategory;
  CZetListCtrlBase m_listBlock;

 protected:
  afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  afx_msg void OnBlockChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnHeaderClick(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  bool m_bFilling = false;
};
