// CKqDialogFavHis: the browser page's modeless side panel of the user's favourites (the
// shortcut files of the favourites folder as a folder tree) or of the browser's history;
// choosing an entry opens its address in the client's information page. Its place is kept
// in the profile's "Favorite".
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"
#include "info/browser/KqDirTreeCtrl.h"

class CKqDialogFavHis : public CZetBaseDialog {
  DECLARE_DYNAMIC(CKqDialogFavHis)

 public:
  enum { IDD = 145 };
  enum Mode { kRefilling = -1, kFavorites = 0, kHistory = 1 };
  static constexpr char kSection[] = "Favorite";

  // The creator is kept by its window, so that a page closed since is never reached.
  CKqDialogFavHis(CWnd* pCreator, LPCTSTR lpszFavoritesFolder);

  CString m_strFavPath;
  CKqDirTreeCtrl m_wndTree;
  int m_nMode = kFavorites;
  HWND m_hWndCreator = nullptr;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnTreeSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnClose();
  afx_msg void OnFavorites();
  afx_msg void OnHistory();
  afx_msg void OnOrganize();
  afx_msg void OnOptions();
  DECLARE_MESSAGE_MAP()
};

// The one panel of the program (made by the first browser page that asks for it).
extern CKqDialogFavHis* g_pDialogFavHis;

// Hands an address to the active workspace child frame, which opens it in its information
// page; nothing without a frame.
void OpenInfoAddress(const CString& address);
