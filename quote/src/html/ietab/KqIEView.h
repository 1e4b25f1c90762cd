// CKqIEView: the browser of one tab of a browser page (and of other hosts). Before an
// address loads, the identity placeholders are filled (only for the configured
// information site) and "pelion://" addresses become client actions (only from the
// program's own pages and the information site's); the owner page hears of titles,
// addresses, back/forward state and new windows; a failed navigation shows the local
// start page; typing goes to the keyboard finder unless "屏蔽页面键盘精灵" is on.
#pragma once

#include <afxhtml.h>

#include "html/ietab/UrlScheme.h"

class CKqHtmlManView;

// The ambient answers every browser of the client gives: what a page may download.
class CMoreHtmlView : public CHtmlView {
  DECLARE_DYNCREATE(CMoreHtmlView)

 public:
  // The browser shows real pages: the HTML view is installed before the control is made.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;
  BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) override;
  void OnDocumentComplete(LPCTSTR lpszURL) override { CHtmlView::OnDocumentComplete(lpszURL); }
  void OnDownloadComplete() override { CHtmlView::OnDownloadComplete(); }
};

// The typing hand-off switch shared by every tab; on (blocked) at every start.
extern BOOL g_bBlockPageKeyboardWizard;

// The address with the placeholders filled; *pFlag becomes -1 only when it held one.
// Values go only to the configured information site (or $HTTPHOST$'s); elsewhere the
// placeholders are emptied.
CString ExpandUrlPlaceholders(const CString& address, long* pFlag);

class CKqIEView : public CMoreHtmlView {
  DECLARE_DYNCREATE(CKqIEView)

 public:
  static constexpr UINT kNewWindow = WM_USER + 20, kDocumentDone = WM_USER + 21;
  static constexpr UINT kBack = 16130, kForward = 16131, kStop = 16132, kRefresh = 16133;
  static constexpr UINT kBlockMenuItem = 16;

  // An address to go to instead (always empty); *pFlag -1 when it was a scheme address.
  CString HandleSchemeUrl(const CString& address, long* pFlag);
  CString GetTitleText() const { return m_strTitle; }
  CKqHtmlManView* GetOwnerPage() const;
  CWnd* GetOwnerPageParent() const;
  int ShowDefaultPage();
  // "Setting/DEFAULT.HTM" of the program folder, upper case, made once.
  static const CString& DefaultPagePath();
  // The field type of the form field the user types into ("text", "password"), else empty.
  CString InputTypeAtCaret() const;

  void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                         LPCTSTR lpszHeaders, BOOL* pbCancel) override;
  void OnNavigateComplete2(LPCTSTR strURL) override;
  void OnDocumentComplete(LPCTSTR lpszURL) override;
  void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel) override;
  void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel) override;
  void OnTitleChange(LPCTSTR lpszText) override;
  void OnStatusTextChange(LPCTSTR lpszText) override;
  void OnCommandStateChange(long nCommand, BOOL bEnable) override;
  void OnDownloadBegin() override { (void)GetOwnerPage(); }
  void OnDownloadComplete() override { (void)GetOwnerPage(); }
  HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, IUnknown* pcmdtReserved, LPDISPATCH pdispReserved) override;
  void OnInitialUpdate() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The page's tool bar asks the frame's active view, often this tab, for its buttons'
  // state: the page menu and the favourites panel are the owner page's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // What a scheme address asked for goes here instead of into the client when set (tests).
  static inline void (*SchemeActionHook)(const kr::quote::html::SchemeAction& action) = nullptr;
  // The information sites' addresses ("host:port") trusted for the scheme and the
  // placeholders; tests put their own in.
  static inline int (*TrustedSites)(CString* out, int max) = nullptr;
  static UINT TitleChangeMessage();

  CString m_strTitle;
  CString m_strStatus;
  BYTE m_bCanGoBack = 0;
  BYTE m_bCanGoForward = 0;

 protected:
  afx_msg void OnBrowserCommand(UINT nID);
  afx_msg void OnNoCommand(UINT) {}
  afx_msg void OnUpdateBackForward(CCmdUI* pCmdUI);
  afx_msg BOOL OnEraseBkgnd(CDC*) { return 1; }
  afx_msg void OnLButtonDblClk(UINT, CPoint) { Default(); }
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg LRESULT OnTitleChangeMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  CWnd* OwnerDialog() const;
  void RunSchemeAction(const kr::quote::html::SchemeAction& action);
};

namespace kr::quote::html {
// The identity as the client holds it now, $HTTPHOST$ the information site in use.
UrlIdentity CurrentIdentity();
// The trusted information sites (the entry in use of "资讯站点").
int TrustedInfoSites(CString* out, int max);
// The program folder with forward slashes.
CString ProgramFolderPath();
// One number per call from a generator seeded once.
unsigned NextRandom();
}  // namespace kr::quote::html
