// CMemoInfoDataBrowseDlg: "备忘录浏览器", the memos of one instrument: the list of their
// subjects and dates, one memo's subject, date and text, new, save, delete. One window
// for the program (ShowMemoInfoDataBrowseDlg); closing saves what was typed and writes
// the instrument's index file.
#pragma once

#include <ZetBaseDialog.h>
#include <afxcmn.h>
#include <afxwin.h>

#include <memory>
#include <vector>

#include "MarketRecords.h"
#include "ZetInfoIndex.h"

class CMemoInfoDataBrowseDlg : public CZetBaseDialog {
  DECLARE_DYNAMIC(CMemoInfoDataBrowseDlg)

 public:
  explicit CMemoInfoDataBrowseDlg(CWnd* pParent = nullptr);
  ~CMemoInfoDataBrowseDlg() override;

  void SetStock(const CodeInfo& code);
  const CodeInfo& GetStock() const { return m_code; }
  // A new memo of the current instrument from a text (the user saves it).
  void AddMemoFromText(const CString& subject, const CString& text);
  void NewMemo();
  void SaveCurrentMemo(BOOL bKeepDate);
  void DeleteMemo();
  void LoadMemoList();
  void SaveIndexFile();
  // The record of a row, null for none.
  ZetInfoIndex* RecordOf(int row) const;

  CListCtrl m_list;
  CDateTimeCtrl m_date;
  CComboBox m_codes;

  static CMemoInfoDataBrowseDlg* s_pInstance;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnNew() { NewMemo(); }
  afx_msg void OnSave() { SaveCurrentMemo(FALSE); }
  afx_msg void OnDelete() { DeleteMemo(); }
  afx_msg void OnChanged() { CheckModified(); }
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void ShowMemo(ZetInfoIndex* record);
  void CheckModified();
  void UpdateButtons(const ZetInfoIndex* record);
  int PutRow(ZetInfoIndex* record, int row);
  void SelectRow(int row);
  uint32_t DateOfControl();
  CString Text(int id);
  ZetInfoIndex* NewRecord(const CString& subject, uint32_t date);

  CodeInfo m_code{};
  std::vector<std::unique_ptr<ZetInfoIndex>> m_records;
  CString m_strLoaded;
  bool m_bLoading = false;
};

// Makes (once) and fills the program's memo browser for the instrument; shows it (restored
// when minimised) when bShow is set.
CMemoInfoDataBrowseDlg* ShowMemoInfoDataBrowseDlg(CWnd* pParent, const CodeInfo* pCode, BOOL bShow);
