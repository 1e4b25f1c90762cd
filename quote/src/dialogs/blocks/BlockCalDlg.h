// CBlockCalDlg: combines the members of two blocks by union, difference or intersection
// ("板块组合计算"), lets the user drop rows and adds the result to a block. Operands and
// target are chosen in the block manager, which reports them back (JW_USER_COMPILEDATA 2).
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"

class StockUserInfo;

namespace kr::quote::blocks {
enum class BlockOperation { Union = 0, Difference = 1, Intersection = 2 };
using StockList = CArray<StockUserInfo*, StockUserInfo*>;
// The combination of two blocks' members into the first list. Block 1's order is kept,
// union appends block 2's new members and intersection follows block 2's order; the
// members of the block tested against are keyed once. The same name (without case): the
// difference is empty, union and intersection leave block 1.
void CombineMembers(StockList& first, const StockList& second, BlockOperation operation, bool sameBlock);
// Both blocks read and combined; the result's size.
int CombineBlocks(const CString& first, const CString& second, BlockOperation operation, StockList& out);
}  // namespace kr::quote::blocks

class CBlockCalDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 30843;
  enum : int {
    kChoose1 = 10194, kChoose2 = 10195, kName1 = 10200, kName2 = 10201, kOperation = 10196, kCompute = 10197,
    kResult = 10193, kCaption = 10202, kRemove = 10199, kAddTo = 10198
  };

  explicit CBlockCalDlg(CWnd* parent = nullptr);
  ~CBlockCalDlg() override;

  BOOL OnInitDialog() override;

  void OnChoose1();
  void OnChoose2();
  void OnCompute();
  void OnRemoveRows();
  void OnAddToBlock();

  BYTE m_nOperation = 0;
  int m_nRequest = 0;
  int m_bHaveBlock1 = 0;
  int m_bHaveBlock2 = 0;
  CImageList* m_pImageList = nullptr;
  CListCtrl m_list;

 protected:
  afx_msg void OnOperationChange();
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void EnableResultButtons(bool on);
};
