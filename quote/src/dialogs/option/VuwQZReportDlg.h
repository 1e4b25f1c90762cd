// CVuwQZReportDlg: the Hong Kong option report ("港股期权"): for the chosen contract month of
// an underlying, calls on the left, the strike in the middle and puts on the right, one row
// per series, in one of six data tables. It asks the server for nothing: it lists what
// LoadRecords is given. One at a time: the router's variable holds it and is cleared when
// it closes.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

#include "MarketRecords.h"
#include "ZetBaseDialog.h"
#include "dialogs/option/OptionRecords.h"
#include "dialogs/option/VuwListCtrl.h"

class CVuwQZReportDlg : public CZetBaseDialog {
  DECLARE_DYNAMIC(CVuwQZReportDlg)

 public:
  static constexpr int kColumns = 15;
  static constexpr int kStockUnderlyings = 20;
  static constexpr short kStockOptionMarket = 0x2200;
  static constexpr short kIndexOptionMarket = 0x2300;

  // Made without a parent; *ppOwner holds it until it closes.
  explicit CVuwQZReportDlg(CWnd** ppOwner);
  ~CVuwQZReportDlg() override;
  // Created from template 30859, centred and shown; null when the window failed.
  static CVuwQZReportDlg* Open(CWnd** ppOwner);

  // A new record buffer: the months it holds fill the month list (none: the list stays).
  void LoadRecords(const char* pBuffer, int nLength);
  // The fifteen columns of table 0 to 5 and the rows of the selected month.
  void SetDataTable(int nTable);
  void ToggleOptionKind();
  void AddUnderlying(StockUserInfo* pStock, short nMarketType);
  void SelectCode(const CodeInfo* pCode);
  // Labels, line and list placed for the client size.
  void LayOut();

  static const char* TableTitle(int nTable, int nColumn);

  CVuwListCtrl m_list;
  BYTE m_bStockOptions = 0;
  CodeInfo m_curCode{};
  CArray<StockUserInfo*, StockUserInfo*> m_ayStockUnderlyings;
  CArray<StockUserInfo*, StockUserInfo*> m_ayIndexUnderlyings;
  std::vector<kr::quote::option::OptionRecord> m_records;
  std::vector<kr::quote::option::MonthEntry> m_months;
  std::vector<char> m_buffer;
  CImageList m_images;

 protected:
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  void FillUnderlyingCombo();
  void AddComboItem(StockUserInfo* pStock);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg BOOL OnListNotify(UINT nId, NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg void OnKindButton();
  afx_msg void OnPickButton();
  afx_msg void OnQuoteButton();
  afx_msg void OnUnderlyingChange();
  DECLARE_MESSAGE_MAP()

 private:
  CWnd** m_ppOwner;
};
