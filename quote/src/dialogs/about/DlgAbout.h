// CDlgAbout: the about box of the application's about command: the banner "version.bmp",
// the rights line, the web address as a link, the notice and the registration number.
#pragma once

#include <ZetBaseDialog.h>
#include <afxwin.h>

class CDlgAbout : public CZetBaseDialog {
  DECLARE_DYNAMIC(CDlgAbout)

 public:
  explicit CDlgAbout(CWnd* pParent = nullptr);
  ~CDlgAbout() override;

  // Only a web address is opened from the link: the text comes from a file the server can
  // replace, so anything but http:// and https:// is refused.
  static bool IsWebAddress(const CString& text);
  // Opens an address the shell's way; tests put a recorder here.
  static void (*s_pOpenAddress)(HWND owner, LPCSTR address);

  HBITMAP m_hBitmap = nullptr;

 protected:
  BOOL OnInitDialog() override;
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnWebSite();
  afx_msg void OnCloseButton();
  DECLARE_MESSAGE_MAP()
};
