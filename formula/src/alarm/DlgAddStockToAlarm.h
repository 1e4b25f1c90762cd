// CDlgAddStockToAlarm (7110): the first stock of the host's active view added to one of the
// alerts that watch no block, optionally starting the run, or a new alert made for it.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>

#include <vector>

class CDlgAlarmMan;
class StockUserInfo;

class CDlgAddStockToAlarm : public CZetBaseDialog {
 public:
  CDlgAddStockToAlarm(CDlgAlarmMan* manager, CWnd* parent);

  // 0 added, 1 the alert already has it, 2 no stock or not resolved.
  int AddFirstStock();

  CArray<StockUserInfo*, StockUserInfo*> m_ayStock;  // offered by the host
  std::vector<int> m_rows;                           // the alert of each row
  CListCtrl m_wndList;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnAddAndStart();
  afx_msg void OnNew();
  afx_msg void OnClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDblClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListFocus(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnCompileData(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateButtons();
  void AddAndClose(bool askCurrent);
  LRESULT AskManager(WPARAM code, LPARAM lParam);
  CString FirstCode() const;

  CDlgAlarmMan* m_pManager;
  CImageList m_images;
};
