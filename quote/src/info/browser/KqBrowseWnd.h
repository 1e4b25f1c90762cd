// The window the HTML views and the start-up page window create their web browser in: it
// takes the browser's BeforeNavigate2 and passes every navigation after the process's
// first one on, to the start-up page thread when there is one, else to the owning view.
#pragma once

#include <afxdisp.h>
#include <afxwin.h>

#include <string>
#include <vector>

// What an HTML view gives its browser window: its own before-navigate handling.
class IKqBrowseOwner {
 public:
  virtual void OnBrowseBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                       const std::vector<BYTE>& baPostedData, LPCTSTR lpszHeaders,
                                       BOOL* pbCancel) = 0;
  // A document of the browser is in.
  virtual void OnBrowseDocumentComplete(LPCTSTR lpszURL) { (void)lpszURL; }

 protected:
  ~IKqBrowseOwner() = default;
};

class CKqBrowseWnd : public CWnd {
 public:
  CKqBrowseWnd() = default;
  // The control's id inside the window (the first pane id).
  static constexpr UINT kBrowserId = 0xE900;

  // Makes the browser control, filling the owner's client area.
  BOOL CreateBrowser(CWnd* pOwner, const RECT& rect);

  void OnBeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                         VARIANT* PostData, VARIANT* Headers, BOOL* Cancel);
  void OnDocumentComplete(LPDISPATCH pDisp, VARIANT* URL);

  // The start-up page thread, 0 when there is none. It gets g_nGetZetMain with wParam the
  // message itself and lParam a `new std::string` holding the address, which it deletes.
  static void SetStartPageThread(DWORD threadId);
  // The last navigation address and whether one was seen (for the start-up page window).
  static std::string LastNavigation();
  static bool SeenNavigation();
  static void ResetForTests();

  CWnd m_wndBrowser;  // the control

  DECLARE_DYNCREATE(CKqBrowseWnd)
  DECLARE_EVENTSINK_MAP()
};
