// CKqHtmlManView: a page that is a small tabbed web browser: each tab a CKqIEView, over
// them a tool bar (page menu, back, forward, stop, refresh, 收藏, add to favourites, the
// address box, go). It keeps a relation string: an address in which "%s" stands for the
// code of the page's instrument, learnt from the addresses the page goes to.
#pragma once

#include <afxwin.h>

#include <afx/imagelist.h>
#include <controlbars/ExtToolControlBar.h>

#include "pages/tabs/KqTabManagerView.h"

class CKqIEView;

// The address box: an extended drop-down combo whose own notifications stay with it, so
// none reaches the tool bar. It has no list items.
class CZetComboBoxEx : public CComboBoxEx {
 protected:
  afx_msg void OnEditUpdate() {}
  afx_msg void OnSelEndOk() {}
  afx_msg void OnSelChange() {}
  afx_msg void OnDropDown() {}
  DECLARE_MESSAGE_MAP()
};

// The address of an Internet shortcut file: [DEFAULT] BASEURL, else [InternetShortcut] URL.
CString ReadShortcutUrl(const CString& path);

class CKqHtmlManView : public CKqTabManagerView {
  DECLARE_DYNCREATE(CKqHtmlManView)

 public:
  static constexpr UINT kToolBarId = 7111, kAddressImages = 10113, kAddressId = 33163;
  static constexpr UINT kCmdMenu = 33166, kCmdFavorites = 33161, kCmdAddFavorite = 33162, kCmdGo = 33165;
  static constexpr UINT kCmdFavoritesDialog = 4096;
  static constexpr int kToolBarHeight = 30;

  CKqHtmlManView();
  ~CKqHtmlManView() override;

  void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr, LPCTSTR lpszPostData = nullptr,
                LPCTSTR lpszHeaders = nullptr, int nOptions = 0);
  void OpenUrl(LPCTSTR lpszURL);
  void NavigateAddress(LPCTSTR lpszURL) { Navigate(lpszURL); }
  void ShowToolBar(int bShow);
  void ShowPage(int bShow) { ShowWindow(bShow ? SW_SHOW : SW_HIDE); }
  CKqIEView* GetActiveBrowser() const;
  CString GetRelationString() const { return m_strRelationString; }
  void OnUrlChanged(const CString& address);
  void CloseOrBlank();
  // The system dialogs of the shell's web browser: none on this system.
  void OrganizeFavorites() {}
  void OpenInternetOptions() {}
  // The favourites of a folder into a menu: its shortcuts sorted without case, its
  // subfolders with entries as popups before them; the index after the last entry.
  static int BuildFavoritesMenu(CString folder, int nFirst, CMenu* pMenu, CStringArray* pUrls);
  // The favourites folder (the program's own), made when missing.
  static CString FavoritesFolder();
  // "<title>.url" for the address in the favourites folder (a file-safe name, numbered
  // when taken); the file written, empty when it could not be.
  static CString AddFavorite(const CString& address, const CString& title);
  // The tab menu's entries: (caption, id); ids -1 separators, -2 the font size submenu.
  struct MenuEntry {
    const char* caption;
    int id;
  };
  static const MenuEntry* TabMenuEntries(int* count);
  static const MenuEntry* ZoomMenuEntries(int* count);
  // The tab menu as shown for the active tab: 15 entries with view style 16, else 13.
  BOOL BuildTabMenu(CMenu& menu, CMenu& zoom);
  void RunTabMenuCommand(UINT id);
  void LearnRelationString(const CString& address);
  // The association strings dialog over the page's pair; OK keeps the pair it shows.
  void EditRelationString();
  static constexpr UINT kRelationCommandId = 100;
  // The program's one favourites and history panel: made over this page the first time,
  // shown again after.
  afx_msg void OpenFavoritesDialog();

  int OnCreate(LPCREATESTRUCT lpcs) override;
  void OnInitialUpdate() override;
  void OnDraw(CDC* pDC) override;
  void SetSize(CRect rect, int nFlag) override;
  void SerializeEx(CArchive& ar) override;
  CString GetTitle() override;
  void ShowBlockMenu(UINT nMenu, int x, int y) override;
  LRESULT OnCoolTabRButtonUp(WPARAM wParam, LPARAM lParam) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnSize(UINT nType, int cx, int cy) override;
  // The menu at the cursor; the command chosen (tests answer it).
  static inline UINT (*TrackMenu)(CWnd* pOwner, CMenu* pMenu) = nullptr;

  CZetComboBoxEx m_wndAddress;
  CImageList m_imgAddress;  // the page picture beside the address
  CExtToolControlBar m_wndToolBar;
  int32_t m_bShowToolBar = 1;
  CString m_strRelationName;
  CString m_strRelationString;
  CString m_strHelpId;

 protected:
  afx_msg void OnBrowserCommand(UINT nID);
  afx_msg void OnUpdateBrowserCommand(CCmdUI* pCmdUI);
  afx_msg LRESULT OnNewBrowserWindow(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnTabDocumentDone(WPARAM, LPARAM) { return 0; }
  DECLARE_MESSAGE_MAP()

 private:
  CKqIEView* NewTab(int bActivate);
  void ShowFavoritesMenu();
  UINT Track(CMenu* pMenu);
};

namespace kr::quote::html {
// The information page's browser: a browser page made inside the information view.
void InstallInfoPageBrowser();
}  // namespace kr::quote::html
