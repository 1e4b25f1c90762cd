// CVuwYKCalcDlg: the floating profit and loss calculator ("浮动盈亏计算器"). The user books
// purchases and sales of instruments, keeps total and remaining funds and a per-mille tax
// rate, has the floating profit of every position made from live quotes, and keeps it all
// in calculation history files (".ykh"). CTaxDlg edits the tax rate.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include <vector>

#include "ZetBaseDialog.h"
#include "dialogs/calculators/YkCalcModel.h"

class StockUserInfo;

class CTaxDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 129;
  enum : int { kRate = 1008 };
  explicit CTaxDlg(CWnd* parent = nullptr);
  float m_fTax = 10;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

class CVuwYKCalcDlg : public CZetBaseDialog {
 public:
  static constexpr UINT kTemplate = 30860;
  enum : int {
    kLoad = 1000,
    kSave = 1001,
    kSaveAs = 1002,
    kAmount = 1003,
    kAppend = 1004,
    kTotal = 1031,
    kRemaining = 1032,
    kTaxButton = 10349,
    kTaxLabel = 1033,
    kList = 10158,
    kSelect = 10003,
    kCodes = 1020,
    kPrice = 1027,
    kQuantity = 1034,
    kBuy = 1028,
    kSell = 10324,
    kCalc = 1012,
    kTotals = 1036,
    kAdd = 10009,
    kTakeBack = 1017,
    kClear = 1018,
    kExit = 10081,
  };
  static constexpr BYTE kPacketIndex = 0x67;

  explicit CVuwYKCalcDlg(CWnd* parent = nullptr);
  ~CVuwYKCalcDlg() override;

  // Asks the quote server of the active page frame for the current quotes of n codes.
  static void RequestHoldingQuotes(const CodeInfo* codes, int n);

  // Loads a history file (the current file becomes it); a file that does not read whole
  // is refused with "文件 %s 无法读取!" and everything held stays.
  bool LoadFile(const CString& path);
  // Writes the whole state over the file; a failure says "文件 %s 无法保存!".
  bool SaveFile(const CString& path);
  // The instrument becomes the current one (found or added to the code list).
  void ChooseStock(const CodeInfo& code);

  HICON m_hIcon = nullptr;
  // Data exchange.
  CString m_strAmount;
  double m_dTotalFunds = 0.0;
  double m_dRemainingFunds = 0.0;
  CString m_strTaxLabel;
  float m_fPrice = 0;
  int m_nQuantity = 0;
  int m_nSide = 0;
  CString m_strTotals;
  // State.
  float m_fTax = 10;
  std::vector<tagYkInfo> m_ayRecords;
  std::vector<StockUserInfo*> m_ayStocks;  // the code combo's entries
  std::vector<CodeInfo> m_ayCodes;         // their codes, same order
  CString m_strFile;
  CodeInfo m_curCode{};
  CComboBox m_codes;
  CListCtrl m_list;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnOK() override;

  afx_msg void OnPaint();
  afx_msg LRESULT OnQueryDragIcon(WPARAM, LPARAM);
  afx_msg void OnDestroy();
  afx_msg void OnAdd();
  afx_msg void OnTakeBack();
  afx_msg void OnTax();
  afx_msg void OnAppendFunds();
  afx_msg void OnCalc();
  afx_msg void OnClear();
  afx_msg void OnSave();
  afx_msg void OnLoad();
  afx_msg void OnSaveAs();
  afx_msg void OnExit();
  afx_msg void OnSelectStock();
  afx_msg void OnCodeChange();
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListKey(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnQuoteNotify(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  void BookEntry(bool add);
  void AfterBooking(int index, kr::quote::ykcalc::Booked what, bool recalc);
  void RefreshRemaining();
  void SetCaptionFor(int comboIndex);
  void SelectByKey(const CString& key);
  void FillRow(int row, const tagYkInfo& r);
  void RebuildList();
  void ShowTotals();
  CString AskFile(BOOL open);
};
