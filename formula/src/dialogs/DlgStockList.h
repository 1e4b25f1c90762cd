// CDlgStockList (7125): the stocks a formula is tested on. The fixed stock comes first and
// stays; 加入 and typing open the host's keyboard finder, whose choice arrives as drag data.
// CDlgInputUnionName (223): the name a combined condition is saved under.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetListCtrlBase.h>
#include <afxtempl.h>

class StockUserInfo;

class CDlgStockList : public CZetBaseDialog {
 public:
  explicit CDlgStockList(CWnd* parent = nullptr);
  void SetStocks(StockUserInfo* fixed, CArray<StockUserInfo*, StockUserInfo*>* stocks);
  void GetStocks(CArray<StockUserInfo*, StockUserInfo*>* out) const;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  CArray<StockUserInfo*, StockUserInfo*> m_ayStocks;
  StockUserInfo* m_pFixed = nullptr;
  CZetListCtrlBase m_wndList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnCancel() override;  // id 2 is 加入 here
  afx_msg void OnRemove();
  afx_msg void OnQuit();
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  LRESULT HandToHost(MSG* msg);
};

class CDlgInputUnionName : public CZetBaseDialog {
 public:
  explicit CDlgInputUnionName(CWnd* parent = nullptr);
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};
