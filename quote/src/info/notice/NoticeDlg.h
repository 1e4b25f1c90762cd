// CNoticeDlg: the web notice window ("用户信息") on a user-interface thread of its own
// (COpenNoticeThread), so a slow page never blocks the main window. Its notice is an
// address template whose placeholders it fills; OpenNoticeAsync opens it or hands a new
// notice to the window that is up.
#pragma once

#include <afxwin.h>

#include "ZetBaseDialog.h"

class CKqHtmlManView;

class CNoticeDlg : public CZetBaseDialog {
  DECLARE_DYNAMIC(CNoticeDlg)

 public:
  enum { IDD = 10313 };
  static constexpr UINT kBrowserId = 10001;
  // Posted by another thread: lParam a new CString the window takes and deletes.
  static constexpr UINT kMsgShowNotice = WM_USER + 0x312;

  // The window is made at once; "$SERVERIP$" and "$MD5PWD$" are filled now.
  CNoticeDlg(CWnd* pParent, LPCSTR pszText, CNoticeDlg** pSlot, BYTE cFlag);

  // Fills the placeholders of every show and shows the address (or the HTML text through
  // Notice.cfg); plain text shows nothing.
  void ShowNotice(const CString& text);

  const CString& GetNoticeText() const { return m_strText; }
  // The address the browser was sent to last.
  const CString& GetAddress() const { return m_strAddress; }
  CKqHtmlManView* GetBrowser() const { return m_pBrowser; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override { OnCancel(); }
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnDestroy();
  afx_msg LRESULT OnShowNoticeMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

  CString m_strText;
  BYTE m_cFlag = 0;
  CNoticeDlg** m_pSlot = nullptr;
  CKqHtmlManView* m_pBrowser = nullptr;  // a view: its window's end deletes it
  CString m_strAddress;
};

class COpenNoticeThread : public CWinThread {
  DECLARE_DYNCREATE(COpenNoticeThread)

 public:
  COpenNoticeThread();
  ~COpenNoticeThread() override;
  BOOL InitInstance() override;
  int ExitInstance() override;

  CNoticeDlg* m_pNotice = nullptr;
  CString m_strText;
  BYTE m_cFlag = 0;
};

// Opens the web notice window for the text, or shows the text in the one that is up (on
// its own thread). The int is not read.
void OpenNoticeAsync(LPCSTR pszText, int nReserved);

// For tests and the program's end: the web notice window while one is up, and its close
// (waiting until its thread has ended).
HWND CurrentWebNoticeWindow();
void EndWebNoticeThread();
