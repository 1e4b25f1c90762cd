// CBlockIncludeDlg: the modeless list of the blocks that hold one instrument, each with its
// member count ("所属板块"); a double click opens the block's quote page. One per frame:
// closing only hides it.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"

class StockUserInfo;

class CBlockIncludeDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 10069;
  enum : int { kList = 7062, kRefresh = 3 };

  explicit CBlockIncludeDlg(CWnd* parent);
  CBlockIncludeDlg(StockUserInfo* stock, CWnd* parent);
  ~CBlockIncludeDlg() override;

  // A null instrument is refused (0) and the old one kept.
  int SetStock(StockUserInfo* stock);
  // Rebuilds the list; 0 without an instrument.
  int Refresh();

  BOOL OnInitDialog() override;
  void OnCancel() override;
  void OnOK() override {}

  CListCtrl m_list;
  CImageList* m_pImageList = nullptr;
  StockUserInfo* m_pStock = nullptr;

 protected:
  afx_msg void OnActivateItem(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnRefreshButton();
  void PostNcDestroy() override;
  DECLARE_MESSAGE_MAP()
};
