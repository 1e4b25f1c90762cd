// CDlgIncluedStock ("选择范围"): market classes and blocks ticked in one list. In range mode
// the ticks become the opener's stock range (asked for and handed over with
// JW_USER_COMPILEDATA 3 and 1); in common-blocks mode the ticked blocks become the
// "常用板块" list of the user's block definitions.
#pragma once

#include <afxtempl.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"

class StockArea;

class CDlgIncluedStock : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 342;
  enum : int { kList = 1038 };
  enum : unsigned char { kRangeMode = 0, kCommonBlocksMode = 2 };

  explicit CDlgIncluedStock(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  void OnOK() override;

  CZetListCtrlBase m_wndList;
  unsigned char m_nMode = kRangeMode;

 protected:
  afx_msg LRESULT OnDragData(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

 private:
  void AddRow(const CString& text, long data);
  void FillRangeChoices();
  void FillCommonBlocks();
};

// The section name of the common blocks (string 30659).
CString CommonBlocksSection();
// The common-blocks section of the user's block definitions replaced by these names in one
// write; false when the write failed (the old list stays).
bool WriteCommonBlocks(const CStringArray& names);
