// CInfoModify: the window "资讯维护" in which reviewers of the information service list the
// items of a category (or of all), narrow them with local filters, read one in the editor
// with its attachments fetched one after another, and audit, withdraw, return, star, delete
// or restore the chosen ones; audit and return publish a new copy of the open item. One
// window per process, hidden when closed and shown again by the next command.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetListCtrlBase.h>
#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>
#include <vector>

#include "infoservice/grade/GradeFunctions.h"
#include "infoservice/items/InfoAttachments.h"
#include "infoservice/protocol/InfoServicePacket.h"

class CHtmlEditor;
class CHyperToolBar;
struct CNI_ReceiveData;

class CInfoModify : public CZetBaseDialog {
 public:
  CInfoModify(CWnd* parent, void* owner);
  ~CInfoModify() override;

  // The window of this process, or null before the first command.
  static CInfoModify* Instance() { return s_pInstance; }

  LRESULT OnInfoAnswer(const CNI_ReceiveData* record);
  int ShowMessage(const CString& text, UINT style = MB_OK, CWnd* owner = nullptr, const CString& caption = "");
  void EnableControls(BOOL enable);
  void SetEditorContent(const CString& text);
  void ToggleToolBar();
  void OnRefresh();
  bool RequestIndexList(int category);
  bool OnIndexListData(const char* data, int32_t length);
  bool PassesFilter(const InfoIndex& record);
  void SortInfoIndexListData(int column, int descending);
  LRESULT OnListDataSelMsg(WPARAM code, LPARAM value);
  void OnContentData(const char* data, int32_t length);
  void StartAttachmentDownload();
  void SaveSelectedAttachments();
  void DoOperation(UINT id);
  bool CanAudit(const InfoIndex* record, uint32_t rights);
  bool CanWithdraw(const InfoIndex* record, uint32_t rights);
  bool CanDelete(const InfoIndex* record, uint32_t rights);
  bool CanRestore(const InfoIndex* record, uint32_t rights);
  // The row text colour of a status word.
  static COLORREF StatusColor(int32_t status);
  // The index list's text of a record in a column.
  CString ColumnText(const InfoIndex& record, int column) const;
  // The local clock the window reads (dates, times, ids); tests set their own.
  using Clock = int64_t (*)();
  static void SetClock(Clock clock);
  static int64_t Now();

  CZetListCtrlBase& TitleList() { return m_titles; }
  CZetListCtrlBase& AttachmentList() { return m_attachList; }
  CInfoAttachmentList& Attachments() { return m_attachments; }
  const CZiXunInfoIndexArray& Nodes() const { return m_nodes; }
  CHtmlEditor* Editor() const { return m_pEditor; }
  CHyperToolBar* ToolBar() const { return m_pToolBar; }
  bool ToolBarShown() const;
  uint32_t Key() const { return m_key.Get(); }
  uint8_t IndexPacket() const { return m_cIndexPacket; }
  // The index answers of the last request that have come in.
  int IndexAnswers() const { return m_nIndexAnswers; }
  // The column of the user's name: 5 with the star column, else 4.
  int UserColumn() const;

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

  afx_msg void OnNothing() {}
  afx_msg void OnExit() { OnCancel(); }
  afx_msg void OnCategoryChanged() { OnRefresh(); }
  afx_msg void OnOperation(UINT id);
  afx_msg void OnOperationCommand(UINT id);
  afx_msg void OnDateClicked();
  afx_msg void OnKeywordClicked();
  afx_msg void OnEditorToolCommand(UINT id);
  afx_msg void OnColumnClickTitles(NMHDR* notify, LRESULT* result);
  afx_msg void OnCustomDrawTitles(NMHDR* notify, LRESULT* result);
  afx_msg LRESULT OnListNotify(WPARAM code, LPARAM value) { return OnListDataSelMsg(code, value); }
  afx_msg void OnDestroy();

 private:
  friend void ShowInfoModifyWindow(CWnd* parent);
  void RequestBaseData();
  // The logged-in user's caption, numbers and rights, and the controls they allow.
  void TakeUser();
  void OnTextAnswer(const char* payload, long length);
  void ResetSignatures();
  void ShowSecondSignature();
  void ClearOpenItem();
  bool Connected() const;
  void AuditSelected();
  void ReturnMarked();
  void Republish(const InfoIndex& listed, int32_t status);
  void SaveContent();
  void UpdateRow(int row);
  bool RowSelected(int row) const;
  bool ComboData(int id, DWORD_PTR& data);

  static CInfoModify* s_pInstance;

  CZXServiceGradeMap m_serviceGradeMap{10};
  CZXSrvInfoMap m_categoryMap{10};
  CZXSrvInfoMap m_serviceGrades{10};
  CZXSrvInfoMap m_gradeMap{10};
  CGradeStringTable m_rangeTable;
  CGradeStringTable m_feeTable;
  CZXSrvInfoMap m_operatorMap{10};
  CZXSrvInfoMap m_departMap{10};
  CZXSrvInfoMap m_starMap{10};
  int32_t m_nOperator = 0;
  int32_t m_nDepartment = 0;
  uint32_t m_nRights = 0;
  void* m_pOwnerSlot = nullptr;
  CZiXunInfoIndexArray m_nodes;
  CZetListCtrlBase m_titles;
  CZetListCtrlBase m_attachList;
  CByteArray m_sortDirections;
  InfoIndex* m_pCurrent = nullptr;
  CInfoAttachmentList m_attachments;
  InfoSignRecord m_firstSign{};
  InfoSignRecord m_secondSign{};
  CHyperToolBar* m_pToolBar = nullptr;
  CStatic m_placeholder;
  CRect m_barRect;
  CRect m_editorRect;
  CHtmlEditor* m_pEditor = nullptr;
  int m_nLetterWidth = 8;
  uint8_t m_cIndexPacket = 0;
  uint8_t m_cContentPacket = 0;
  int m_nIndexAnswers = 0;
  InfoWindowKey m_key;
};

// The slot the publishing window's "审核界面" fills: the one window of the process over
// parent for an operator user, shown again with its base data asked again.
void ShowInfoModifyWindow(CWnd* parent);

// The re-publication of an audited or returned item: the listed record's title and its
// 48 bytes from the item id after its change, the status given, the first five
// attachments with ids and the stamp of the local clock at now (a second further per
// attachment), the content as given.
std::vector<uint8_t> BuildRepublishPayload(const InfoIndex& listed, int32_t status, const CString& content,
                                           const CInfoAttachmentList& attachments, int64_t now);

// The records of an index answer (a 16-byte head, whole 256-byte records) with an id that
// pass keep, appended to nodes with their place in the answer; -1 (nothing added) for an
// answer of another size, else the records added.
int AppendIndexRecords(const char* data, int32_t length, bool (*keep)(const InfoIndex&, void*), void* context,
                       CZiXunInfoIndexArray& nodes);

// A name a server gives an attachment as a plain file name: cut after the last separator;
// empty, ".", "..", a drive or a control character give "附件<n>".
CString PlainAttachmentName(const CString& name, int n);
