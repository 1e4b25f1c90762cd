// CInfoSend: the window "资讯录入" in which the information service's staff write an item
// (title, category, grade, the text in the HTML editor, a signature, attachments) and
// submit it for review, list what they published with its review state, load an item back
// for re-editing and void a new one. One window per process, hidden when closed and shown
// again by the next command; it polls the server every 30 seconds only while shown.
#pragma once

#include <ZetBaseDialog.h>
#include <ZetListCtrlBase.h>
#include <afxcmn.h>
#include <afxwin.h>

#include <cstdint>
#include <vector>

#include "controls/text/Text.h"
#include "infoservice/grade/GradeFunctions.h"
#include "infoservice/items/InfoAttachments.h"
#include "infoservice/protocol/InfoServicePacket.h"

class CHtmlEditor;
class CHyperToolBar;

// The title list: a list of the rows it holds itself (the control asks for their texts),
// each drawn in the colour of its item's review state.
class CInfoTitleList : public CZetListCtrlBase {
 public:
  // The nodes in row order; their texts are made when the control shows or asks for them.
  void SetNodes(std::vector<tagZiXunInfoIndexNode*>&& nodes, const CZXSrvInfoMap* departments);
  void Clear();
  tagZiXunInfoIndexNode* NodeAt(int row) const;
  int ImageAt(int row) const;
  // Column 0 the caption, 1 to 3 the state texts, 4 the department's name.
  CString CellText(int row, int column) const;
  static CString NodeText(const tagZiXunInfoIndexNode& node, int column, const CZXSrvInfoMap* departments);

 protected:
  afx_msg void OnCustomDrawRows(NMHDR* notify, LRESULT* result);
  afx_msg void OnGetDispInfo(NMHDR* notify, LRESULT* result);
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<tagZiXunInfoIndexNode*> m_rows;
  const CZXSrvInfoMap* m_pDepartments = nullptr;
};

class CInfoSend : public CZetBaseDialog {
 public:
  CInfoSend(CWnd* parent, void* owner);
  ~CInfoSend() override;

  // The window of this process, made on first use; null for a user without the operator
  // right (nothing opens then).
  static CInfoSend* Instance() { return s_pInstance; }
  // Shows the window again and starts its refresh when "自动刷新" is checked.
  void ShowAgain();

  // What an answer does to the window; the notification handler calls it. 1 when used.
  LRESULT OnInfoAnswer(const CNI_ReceiveData* record);

  // Parts the tests reach.
  CInfoTitleList& TitleList() { return m_titles; }
  CZetListCtrlBase& AttachmentList() { return m_attachList; }
  CInfoAttachmentList& Attachments() { return m_attachments; }
  CHtmlEditor* Editor() const { return m_pEditor; }
  CHyperToolBar* ToolBar() const { return m_pToolBar; }
  const CStringArray& SavedTitles() const { return m_savedTitles; }
  const CZiXunInfoIndexArray& Nodes() const { return m_nodes; }
  const CString& LastTitle() const { return m_strTitle; }
  uint32_t Key() const { return m_key.Get(); }
  bool AwaitingPublication() const { return m_bAwaitingPublish; }
  bool RefreshRunning() const { return m_nTimerId != (UINT_PTR)-1; }
  CZXSrvInfoMap& Departments() { return m_departMap; }
  CZXSrvInfoMap& Services() { return m_serviceMap; }
  void SortInfoIndexListData(int column, int descending);
  void SaveTitleList();
  void OnSubmit();
  void VoidSelectedItem();
  void OnRefresh();
  // Chooses an item as a click on its row does.
  void ChooseNode(const tagZiXunInfoIndexNode* node);
  // The status word's row colour.
  static COLORREF StatusColor(const tagZiXunInfoIndexNode* node);

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override;
  void PostNcDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

  afx_msg void OnClearContent();
  afx_msg void OnExportContent();
  afx_msg void OnNothing() {}
  afx_msg void OnOpenMaintenance();
  afx_msg void OnAddAttachment();
  afx_msg void OnDeleteAttachments();
  afx_msg void OnDeleteAllAttachments();
  afx_msg void ToggleToolBar();
  afx_msg void OnExit();
  afx_msg void OnAutoRefresh();
  afx_msg void OnTitleKillFocus();
  afx_msg void OnEditorToolCommand(UINT id);
  afx_msg void OnColumnClickTitles(NMHDR* notify, LRESULT* result);
  afx_msg void OnColumnClickAttachments(NMHDR* notify, LRESULT* result);
  afx_msg LRESULT OnListDataSelMsg(WPARAM code, LPARAM value);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnDestroy();

 private:
  void LoadSavedTitles();
  void ForgetNodes();
  void RequestIndexList();
  void OnTextAnswer(const char* payload, long length);
  void OnIndexListData(const char* data, int32_t length);
  void OnContentData(const char* data, int32_t length);
  void ShowReturnedCount();
  void ResetSignatures();
  void ShowSignature(const InfoSignRecord& sign);
  void StopTimer();
  void StartTimer();
  bool Connected() const;
  int Box(const CString& text, UINT style = MB_OK | MB_ICONINFORMATION);

  static CInfoSend* s_pInstance;

  void* m_pOwnerSlot = nullptr;
  CString m_strTitle;
  CZXSrvInfoMap m_gradeMap{10};
  CZXSrvInfoMap m_serviceMap{10};
  CZXServiceGradeMap m_serviceGradeMap{10};
  CGradeStringTable m_rangeTable;
  CGradeStringTable m_feeTable;
  CZXSrvInfoMap m_furtherMap{10};
  CZXSrvInfoMap m_departMap{10};
  CZXSrvInfoMap m_rankMap{10};
  CZXSrvInfoMap m_starMap{10};
  int32_t m_nSender = 0;
  int32_t m_nDepartment = 0;
  uint32_t m_nOperatorBits = 0;
  CStringArray m_savedTitles;
  CZiXunInfoIndexArray m_nodes;
  CZetListCtrlBase m_attachList;
  CInfoAttachmentList m_attachments;
  CInfoTitleList m_titles;
  CByteArray m_sortDirections;
  tagZiXunInfoIndexNode* m_pSelection = nullptr;
  InfoSignRecord m_publisherSign{};
  InfoSignRecord m_secondSign{};
  UINT_PTR m_nTimerId = (UINT_PTR)-1;
  CLabel m_returnedLabel;
  CText m_returnedText;
  CText m_secondText;
  CStatic m_placeholder;
  CHyperToolBar* m_pToolBar = nullptr;
  CHtmlEditor* m_pEditor = nullptr;
  CRect m_editorRect;
  int m_nBarBand = 28;
  int m_nLetterWidth = 8;
  uint8_t m_cIndexPacket = 0;
  uint8_t m_cContentPacket = 0;
  bool m_bAwaitingPublish = false;
  InfoWindowKey m_key;
};

// The slot of command 28694: the window over parent for an operator user, made once and
// shown again after that.
void ShowInfoSendDialog(CWnd* parent);
// The maintenance window "审核界面" opens; its slot is filled by that window's own code
// (until then nothing opens).
using ShowInfoModifyFn = void (*)(CWnd* parent);
ShowInfoModifyFn& InfoModifyDialogSlot();
void ShowInfoModifyDialog(CWnd* parent);
