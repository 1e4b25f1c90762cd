// CVerInfoDlg: the about box that lists the programs and libraries of the program folder
// with their versions (host template 26106), or, with the splash template 7108, the splash
// picture "Splash.bmp" of the interface folder.
#pragma once

#include <afxcmn.h>

#include "ZetBaseDialog.h"

class CVerInfoDlg : public CZetBaseDialog {
  DECLARE_DYNAMIC(CVerInfoDlg)

 public:
  enum { IDD_SPLASH = 7108, IDD_ABOUT = 26106, IDC_VERLIST = 26107 };

  explicit CVerInfoDlg(int nIDTemplate = 0, CWnd* pParent = nullptr);
  ~CVerInfoDlg() override;

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  void OnEmail();
  void OnAddress();

  // The lines of the about list: the folder's programs, then its libraries, each
  // "description(file)\tversion".
  static void ListModules(const CString& folder, CStringArray& lines);

 protected:
  void OnOK() override { CZetBaseDialog::OnOK(); }
  void DoDataExchange(CDataExchange*) override {}

  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg void OnItemchangedVerlist(NMHDR* pNMHDR, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void InitAbout();

  CBitmap m_bmpSplash;
  int m_nIDTemplate;
  CFont m_linkFont;
};
