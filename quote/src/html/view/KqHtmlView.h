// CKqHtmlView: the client's general HTML view. Without an owner it is the menu page
// (主菜单: the configured home page or SelfMenu/webmenu.htm, whose links open the client's
// chart and report pages); inside a dialog it opens the owner's start address and tells
// the owner of each navigation and completed document ("HTML_MSG_CLICKURL"). Pages send
// two in-page commands by link: "ZetHttpConnectCommand" and "ZetDownIndexCommand".
#pragma once

#include <afxhtml.h>

#include <evalcore/records.h>

#include "info/browser/KqBrowseWnd.h"

class CDlgSelStock;

class CKqHtmlView : public CHtmlView, public IKqBrowseOwner {
  DECLARE_DYNCREATE(CKqHtmlView)

 public:
  static constexpr UINT kConnectInfoCommand = 30027;
  static constexpr UINT kBackCommand = 30002;
  static constexpr UINT kFirstForwarded = 29787, kLastForwarded = 30287;
  static constexpr long kDownloadControl = 0x40000150;
  static constexpr DWORD kSelectOne = 0x800, kSelectClass = 0x1000;

  CKqHtmlView();
  ~CKqHtmlView() override;

  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;

  // A text "type;parameter" of the menu page: opens that client page; 1 when one opened.
  int OpenLinkedPage(CString text);
  void SetMainMenuTitle();
  void FocusBrowser();
  // The in-page command key of an address ("...?NameX&..." gives "Name"), else empty.
  static CString GetCommandKey(const CString& address);
  // Commands 29787 to 30287: to the active workspace frame's router.
  afx_msg void ForwardCommand(UINT nID);

  void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                         LPCTSTR lpszHeaders, BOOL* pbCancel) override;
  void OnDocumentComplete(LPCTSTR lpszURL) override;
  void OnInitialUpdate() override;
  BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnDraw(CDC*) override {}
  void OnUpdate(CView*, LPARAM, CObject*) override {}

  // The browser window's events.
  void OnBrowseBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                               const std::vector<BYTE>& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel) override;
  void OnBrowseDocumentComplete(LPCTSTR lpszURL) override;

  // The modal stock selection (mode word and page descriptor set): IDOK when chosen. Tests
  // put their own answer in.
  static inline INT_PTR (*RunStockSelection)(CWnd* pParent, WORD wMode, PageViewInfo* pInfo) = nullptr;
  // The registered message towards the owner.
  static UINT ClickUrlMessage();
  // The home address last computed and the most recent control host.
  static CString s_strHomeUrl;
  static CKqBrowseWnd* s_pLastBrowseWnd;

  int32_t m_bHomeShown = 0;
  PageViewInfo m_pageInfo;
  CKqBrowseWnd* m_pBrowseWnd = nullptr;  // owned
  CWnd* m_pOwnerWnd = nullptr;
  CString m_strStartUrl;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return 0; }
  afx_msg void OnPaint();
  afx_msg void OnContextMenu(CWnd*, CPoint) {}
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};

namespace kr::quote::html {
// The menu page's link hook: a clicked address with a "." and a "?" goes to the
// OpenLinkedPage of the menu page frame's view with the text after the last "?"; 1 when
// a page opened.
int OpenMenuPageLink(const CString& address);
// The answer of every browser of the client to the download-control ambient: images and
// background sounds, no applets, silent (scripts and controls allowed; nothing runs them).
// TRUE with *pvar set for that property, FALSE for any other.
BOOL AnswerDownloadControl(DISPID dispid, VARIANT* pvar);
// The page type and parameter of a linked-page text; false when it has no field.
bool SplitLinkedPageText(const CString& text, int* pType, int* pParam, bool* pHasParam);
}  // namespace kr::quote::html
