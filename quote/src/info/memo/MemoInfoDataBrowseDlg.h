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
#include "info/memo/MailInfo.h"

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
  // The instrument of a code-list entry (its first six characters), when it is a known one
  // with another code; switches to it. FALSE when the entry names nothing to switch to.
  BOOL SwitchToEntry(const CString& entry);
  // Switches to the instrument: the current memo kept, the old index file written.
  void SwitchStock(const CodeInfo& code);
  // The code-list entry of a code: found by its first six characters, else added (with the
  // name of a known instrument).
  int AddCodeToList(const CString& code);
  // The list below the buttons shown or not; the window grows or shrinks to it.
  void ToggleRecordList();
  void RecalcLayout();
  BOOL IsCollapsed() const { return m_bCollapsed; }
  // Enter and Ctrl+Enter, Delete in the list, typing in the code list, a press on the list.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The record of a row, null for none.
  ZetInfoIndex* RecordOf(int row) const;

  // The editors: rich-edit views made over the template's placeholders (they delete
  // themselves with their windows).
  CRichEditViewExt* m_pTextEditor = nullptr;
  CRichEditViewExt* m_pSubjectEditor = nullptr;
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
  void CreateEditors();
  // The subject in its editor and in the placeholder.
  void ShowSubject(const CString& subject);
  afx_msg void OnNew() { NewMemo(); }
  afx_msg void OnSave() { SaveCurrentMemo(FALSE); }
  afx_msg void OnDelete() { DeleteMemo(); }
  afx_msg void OnChanged() { CheckModified(); }
  afx_msg void OnItemChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnDateChanged(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    CheckModified();
  }
  afx_msg void OnMore() { ToggleRecordList(); }
  afx_msg void OnPrev() { StepRow(-1); }
  afx_msg void OnNext() { StepRow(1); }
  afx_msg void OnCodeChosen();
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg LRESULT OnDragData(WPARAM wParam, LPARAM lParam);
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
  void StepRow(int delta);
  // The entry text of an instrument: its code and, when known, its name.
  static CString EntryText(const CodeInfo& code);

  CodeInfo m_code{};
  std::vector<std::unique_ptr<ZetInfoIndex>> m_records;
  CString m_strLoaded;
  bool m_bLoading = false;
  BOOL m_bCollapsed = FALSE;
};

// Makes (once) and fills the program's memo browser for the instrument; shows it (restored
// when minimised) when bShow is set.
CMemoInfoDataBrowseDlg* ShowMemoInfoDataBrowseDlg(CWnd* pParent, const CodeInfo* pCode, BOOL bShow);
