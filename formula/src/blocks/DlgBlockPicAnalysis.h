// CDlgBlockPicAnalysis (7009): how one statistics column is distributed over one block's
// stocks against the whole group — the block's stocks with their values in a list, and a
// sideways histogram of 100 buckets (green the group, red the block). A double click on a
// stock hands it to the host and marks its bucket. Reads the host's group record, which
// lives until the statistics dialog goes.
#pragma once

#include <ZetBaseDialog.h>

#include "blocks/BlockChart.h"

class BlockTypeInfo;

namespace formulary::blocks {

class TabStockSortData;

class CDlgBlockPicAnalysis : public CZetBaseDialog {
 public:
  CDlgBlockPicAnalysis(CWnd* parent, BlockTypeInfo* group, const TabStockSortData* index, int block, int column);

  const BlockChartData& Data() const { return m_data; }
  const BlockChartFrame& Frame() const { return m_frame; }
  int Marker() const { return m_nMarker; }
  // What a double click on list item `item` does.
  void ChooseItem(int item);

 protected:
  // Its templates, menus and the dialogs it opens are the library's, whoever sends.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void OnCancel() override { DestroyWindow(); }
  void OnOK() override {}
  void PostNcDestroy() override { delete this; }
  afx_msg void OnPaint();
  afx_msg void OnStockDoubleClick();
  DECLARE_MESSAGE_MAP()

 private:
  BlockTypeInfo* m_pGroup;
  const TabStockSortData* m_pIndex;
  int m_nBlock;
  int m_nColumn;
  CString m_strName;
  COLORREF m_background = static_cast<COLORREF>(-1);
  BlockChartData m_data;
  BlockChartFrame m_frame{CRect()};
  int m_nMarker = 0;
};

}  // namespace formulary::blocks
