// CBlockBatch: the instruments the active page's table shows, to tick and add to a block
// chosen in the block manager ("批量操作").
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"

class CBlockBatch : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10081;
  enum : int { kList = 10192, kTickAll = 5, kTickNone = 4, kAdd = 10191, kRemove = 3 };

  explicit CBlockBatch(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;

  void OnTickAll();
  void OnTickNone();
  void OnAddToBlock();
  void UpdateAdd();

  CZetListCtrlBase m_list;

 protected:
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void SetAllTicks(int image);
  int TickOf(int row) const;
};
