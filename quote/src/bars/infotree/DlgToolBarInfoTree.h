// CDlgToolBarInfoTree: bar 0x1005 at the left of the main window. A tab strip switches
// between the information tree ("我的资讯" with the user's favourites and searches, and the
// information menu of InfoTree.ini filtered by the user's rights) and the formula library's
// indicator tree. Resting the pointer on an item shows its description after 1.5 seconds;
// the menu is read again when the information server announces a new one.
#pragma once

#include <afxtempl.h>
#include <afxcmn.h>

#include "bars/side/ExtControlBarZet.h"

class CDlgPrompt;
class CHtmlInfoDlg;
class CNewsTreeCtrl;
class CZetCoolTab;

class CDlgToolBarInfoTree : public CExtControlBarZet {
  DECLARE_DYNCREATE(CDlgToolBarInfoTree)

 public:
  static constexpr UINT kTreeId = 1001;
  static constexpr UINT_PTR kTipTimer = 11111;
  static constexpr UINT kTipDelay = 1500;
  static constexpr const char* kMyInfo = "我的资讯";

  CDlgToolBarInfoTree();
  ~CDlgToolBarInfoTree() override;

  // ---- own virtuals, in slot order
  int OnCreate(LPCREATESTRUCT lpcs) override;
  void RepositionChildren() override;
  virtual void GetDefaultSize(CSize& size) { size = CSize(200, 200); }
  virtual LRESULT ApplyDisplaySettings(WPARAM wParam, LPARAM lParam);
  virtual void OpenInformationView();

  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

  // (Re)reads the information menu from the settings folder's file; "我的资讯" stays.
  void LoadInfoTree(const CString& file);
  // The tree's own add; 0 without the tree.
  HTREEITEM AddTreeItem(const CString& parent, const CString& label, const CString& location, int kind, int expand);
  // Deletes the item under the folder (empty: "我的资讯"); 0.
  int FindMyInfoItem(const CString& folder, const CString& item);
  void ExpandPage(int index);
  // The formula library's tree as the second page, once the library is bound.
  void CreateIndicatorTreePage();
  void ShowPage(CWnd* page, BOOL bShow);

  CNewsTreeCtrl* m_pInfoTree = nullptr;  // owned
  CWnd* m_pIndicatorTree = nullptr;
  CHtmlInfoDlg* m_pInfoPanel = nullptr;  // the service page "leftInfo.htm"; its window deletes it
  CZetCoolTab* m_pTabStrip = nullptr;  // owned
  CWnd* m_pCurPage = nullptr;
  CArray<CWnd*, CWnd*> m_arrPages;
  CDlgPrompt* m_pPrompt = nullptr;  // the hover prompt; its window deletes it and clears this
  CString m_strTipText;
  CString m_strTipItem;
  UINT_PTR m_nTipTimer = (UINT_PTR)-1;
  HTREEITEM m_hTipItem = nullptr;

  // The prompt window while it is up (the user may close it), else null.
  CDlgPrompt* GetPrompt() const;
  // The prompt text of an item's description "w,h,text": "text;w;h;item"; empty: the item.
  static CString PromptText(const CString& description, const CString& item);

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  afx_msg void OnGetInfoTip(NMHDR* pNotify, LRESULT* pResult);
  afx_msg LRESULT OnChangeActiveTab(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnRightButtonTab(WPARAM wParam, LPARAM lParam);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  void CreateInfoTreePage();
  void CreateInfoPanelPage();
  void AddFileFolder(const CString& folder, const CString& title, HTREEITEM parent);
  void FreeBranch(HTREEITEM item);
  void CancelTip();
  void ClosePrompt();
  LRESULT OnCommNotify(WPARAM wParam, LPARAM lParam);
};

namespace kr::quote {
// The start-up has bound the formula library: the main frame's bar 0x1005 adds its page.
void AddIndicatorTreeToInfoBar();
}  // namespace kr::quote
