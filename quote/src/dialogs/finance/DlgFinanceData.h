// CDlgFinanceData: the ex-rights records of one instrument ("财务/除权数据"), to add, change,
// delete and tick, with the imports of ex-rights (*.PWR) and finance (*.FIN) files. The
// records are the stock manager's; after every change the active page frame is told so that
// its charts adjust their prices again. Mode 0 is the one modeless "高级复权" window, mode 1
// the modal dialog with the instrument list, mode 2 the record list alone inside a parent.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "ZetListCtrlBase.h"

struct ChuQuanData;
class StockUserInfo;

class CDlgFinanceData : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 229;
  static constexpr UINT kEmbeddedTemplate = 30847;
  enum : int {
    kRecords = 1205,
    kStocks = 1037,
    kName = 10082,
    kAdd = 1014,
    kChange = 1015,
    kDelete = 1016,
    kImportExRights = 1083,
    kImportFinance = 1562,
    kExportExRights = 1084,
    kExportFinance = 1561,
    kImportF10 = 1611,
  };
  enum : int { kModeless = 0, kModal = 1, kEmbedded = 2 };

  CDlgFinanceData(CWnd* parent, int mode, StockUserInfo* stock);

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;
  void OnCancel() override;

  // Shows the records of stock (null: an empty list).
  void LoadStock(StockUserInfo* stock);
  // What the buttons do.
  void AddRecord();
  void ChangeRecord();
  void DeleteRecord();
  void ImportExRights();
  void ImportFinance();

  StockUserInfo* GetStock() const { return m_pStock; }
  int GetMode() const { return m_nMode; }

  CZetListCtrlBase m_listRecords;
  CListCtrl m_listStocks;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnStockChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg void OnNoAction() {}
  DECLARE_MESSAGE_MAP()

 private:
  void FillStocks();
  void InsertRow(int row, ChuQuanData* record);
  ChuQuanData* SelectedRecord(int* row) const;
  // JW_USER_UPDATEDATA to the active page frame with a record or the record array.
  static void TellFrame(const void* what);

  int m_nMode;
  StockUserInfo* m_pStock;
  bool m_bFilling = false;
};

// The open or save dialog of the data imports and exports ("引入数据", "输出数据"); the filter
// is "text|patterns||". The chosen path comes back in file; the dialog's result.
INT_PTR PromptDataFile(BOOL open, CString& file, LPCTSTR filter, LPCTSTR defaultExtension);

// Mode 1: the modal dialog over the main window for stock; any other mode: the one modeless
// "高级复权" window, made on first use, given stock and shown.
void OpenFinanceDataDialog(int mode, StockUserInfo* stock);
// The modeless window, null while there is none.
CDlgFinanceData* GetFinanceDataDialog();
// Closes the modeless window when there is one (a page view going takes it with it).
void CloseFinanceDataDialog();

// The instruments holding ex-rights records, and those holding finance data.
int CountExRightStocks();
int CountFinanceStocks();
