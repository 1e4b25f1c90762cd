// CDlgSelStock: the one picker of instruments, market classes and blocks ("选择股票"). The
// caller sets the selection fields before DoModal; what was chosen goes back through them,
// the caller's array, or to the active page, as the mode says.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"
#include "ZetTabCtrl.h"

struct PageViewInfo;
class StockUserInfo;

class CDlgSelStock : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 1099;
  enum : int { kTabs = 1100, kClasses = 1038, kTree = 10306, kStocks = 1037 };
  enum : WORD { kOverlay = 0x0100, kOpen = 0x0200, kPickOne = 0x0800, kClassOrBlock = 0x1000, kPickSeveral = 0x2000 };
  // The record handed with message 1125 to the page that overlays the instrument.
  struct OverlayRequest {
    int m_nCommand;
    CWnd* m_pView;
    StockUserInfo* m_pStock;
  };
  static constexpr UINT kPageMessage = WM_USER + 101;

  explicit CDlgSelStock(CWnd* parent = nullptr);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  // The dialog lives on its opener's stack: nothing to free.
  void Delete() override {}

  // The names of the blocks of kind 242 (bit 0 of the flags) and then of kind 241 (bit 1)
  // into the list and the array; always 1.
  static int LoadBlockNameLists(BYTE cFlags, int nUnused, CListCtrl* pList, CStringArray* pNames);
  // A market code's group (the sign kept, the low four bits cleared) and its sub-type.
  static int MarketGroupOf(short nMarket) { return (int)nMarket & ~0xF; }
  static int MarketSubtypeOf(short nMarket) { return nMarket & 0xF; }

  // What the user does, as the dialog's handlers run it.
  void OnTabChange();
  void Deliver(StockUserInfo* stock);
  void UpdateOk();

  WORD m_wSelectMode = 0;
  PageViewInfo* m_pPageInfo = nullptr;
  short m_nMarket = 0;
  CArray<StockUserInfo*, StockUserInfo*>* m_pResultArray = nullptr;
  CStringArray m_ayCategory;

  CZetTabCtrl m_tab;
  CZetListCtrlBase m_listClass;
  CTreeCtrl m_tree;
  CZetListCtrlBase m_listStock;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnListNotify(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg void OnCancelButton();
  DECLARE_MESSAGE_MAP()

 private:
  bool BlocksAllowed() const;
  void FillMarketClasses();
  void FillBlockNames(int kind);
  void ReadBlockIntoStocks(const CString& block);
  void ListClassStocks(short classCode);
  void SelectFirstClass();
  void ShowTree(bool show);
  void Layout(int cx, int cy);
  CImageList m_treeImages;
  bool m_bExcludeIndexes = false;
};
