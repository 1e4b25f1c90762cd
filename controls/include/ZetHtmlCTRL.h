// CZetHtmlCTRL: a web browser child window with an optional toolbar (Home, Back, Forward,
// Print, Close) that also opens topics of a compiled HTML help file, by topic name or by
// a context id of the file's context table, and finds a help file that is not where it
// was said to be. The browser's events reach the virtual handlers below.
#pragma once

#include <afxcmn.h>
#include <afxdisp.h>
#include <exdisp.h>

class CZetHtmlCTRL : public CWnd {
  DECLARE_DYNAMIC(CZetHtmlCTRL)

 public:
  enum { ID_BROWSER = 0xE900, ID_TOOLBAR = 1, CMD_FIRST = 0xFF00, CMD_HOME = 0xFF00, CMD_BACK, CMD_FORWARD,
         CMD_PRINT, CMD_CLOSE };

  CZetHtmlCTRL();
  ~CZetHtmlCTRL() override;

  // Bit i of dwButtons asks for button i (Home needs a home). lpszHome is a text, or a
  // context id of the help file given in its place (MAKEINTRESOURCE-style, below 0x10000).
  virtual BOOL Create(CWnd* pParent, const RECT& rect, DWORD dwButtons, LPCTSTR lpszHome = NULL,
                      BOOL bShowText = FALSE);
  virtual BOOL ReplaceControl(CWnd* pParent, UINT nID, DWORD dwButtons, LPCTSTR lpszHome = NULL,
                              BOOL bShowText = FALSE);
  virtual void OnDraw(CDC*) {}

  // The toolbar goes at the rectangle's top and the rectangle is moved down below it.
  void MoveWindow(LPRECT lpRect, BOOL bRepaint = TRUE);
  IWebBrowser2* GetBrowser() const { return m_pBrowser; }
  CToolBarCtrl* GetToolBarCtrl() const { return m_pToolBar; }

  // ---- compiled help ----
  BOOL SetChmFile(LPCTSTR lpszFile);
  CString GetChmFile() const { return m_strChmFile; }
  void SetHomeFile(LPCTSTR lpszHome) { m_strHome = lpszHome ? lpszHome : ""; }
  // lpszOut holds MAX_PATH characters; FALSE when the file is nowhere (or its path does not fit).
  static BOOL FindChmFile(LPCTSTR lpszFile, LPTSTR lpszOut);
  HRESULT NavigateChm(LPCTSTR lpszTopic, LPCTSTR lpszTargetFrame = NULL);
  HRESULT NavigateChm(UINT nContextId, LPCTSTR lpszTargetFrame = NULL);

  // ---- navigation ----
  HRESULT Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL,
                   LPCTSTR lpszHeaders = NULL, LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
  HRESULT Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL,
                    LPCTSTR lpszHeaders = NULL, LPVOID lpvPostData = NULL, DWORD dwPostDataLen = 0);
  HRESULT Navigate2(LPCTSTR lpszURL, DWORD dwFlags, CByteArray& baPostedData, LPCTSTR lpszTargetFrameName = NULL,
                    LPCTSTR lpszHeaders = NULL);
  HRESULT Navigate2(LPCITEMIDLIST pIDL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = NULL);
  HRESULT Refresh2(int nLevel);

  // ---- the browser's members ----
  void GoBack() { m_pBrowser->GoBack(); }
  void GoForward() { m_pBrowser->GoForward(); }
  void GoHome() { m_pBrowser->GoHome(); }
  void GoSearch() { m_pBrowser->GoSearch(); }
  void Refresh() { m_pBrowser->Refresh(); }
  void Stop() { m_pBrowser->Stop(); }
  CString GetType() const;
  long GetLeft() const;
  void SetLeft(long nNewValue) { m_pBrowser->put_Left(nNewValue); }
  long GetTop() const;
  void SetTop(long nNewValue) { m_pBrowser->put_Top(nNewValue); }
  long GetHeight() const;
  void SetHeight(long nNewValue) { m_pBrowser->put_Height(nNewValue); }
  BOOL GetVisible() const;
  void SetVisible(BOOL bNewValue) { m_pBrowser->put_Visible(bNewValue ? VARIANT_TRUE : VARIANT_FALSE); }
  CString GetLocationName() const;
  CString GetLocationURL() const;
  CString GetFullName() const;
  BOOL GetBusy() const;
  BOOL GetTopLevelContainer() const;
  READYSTATE GetReadyState() const;
  BOOL GetOffline() const;
  void SetOffline(BOOL bNewValue) { m_pBrowser->put_Offline(bNewValue ? VARIANT_TRUE : VARIANT_FALSE); }
  BOOL GetSilent() const;
  void SetSilent(BOOL bNewValue) { m_pBrowser->put_Silent(bNewValue ? VARIANT_TRUE : VARIANT_FALSE); }
  BOOL GetRegisterAsDropTarget() const;
  void SetRegisterAsDropTarget(BOOL bNewValue) {
    m_pBrowser->put_RegisterAsDropTarget(bNewValue ? VARIANT_TRUE : VARIANT_FALSE);
  }
  LPDISPATCH GetApplication() const;
  LPDISPATCH GetParentBrowser() const;
  LPDISPATCH GetContainer() const;
  LPDISPATCH GetHtmlDocument() const;
  OLECMDF QueryStatusWB(OLECMDID cmdID) const;
  void ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut) {
    m_pBrowser->ExecWB(cmdID, cmdexecopt, pvaIn, pvaOut);
  }
  BOOL PutProperty(LPCTSTR lpszProperty, const VARIANT& vtValue);
  BOOL PutProperty(LPCTSTR lpszPropertyName, long lValue);
  BOOL PutProperty(LPCTSTR lpszPropertyName, short nValue);
  BOOL PutProperty(LPCTSTR lpszPropertyName, LPCTSTR lpszValue);
  BOOL PutProperty(LPCTSTR lpszPropertyName, double dValue);
  BOOL GetProperty(LPCTSTR lpszProperty, CString& strValue);
  VARIANT GetProperty(LPCTSTR lpszProperty);

  // ---- text helpers (the multibyte code page's characters are stepped over whole) ----
  static LPSTR StrChrA(LPCSTR lpszStart, WORD wMatch);
  static LPSTR StrRChrA(LPCSTR lpszStart, WORD wMatch);
  // Appends "\\" unless the path ends in "\\", "/" or ":" (lpszPath holds MAX_PATH).
  static void AddTrailingBackslash(LPTSTR lpszPath);
  static void GetRegWindowsDirectory(LPTSTR lpszBuffer);

  // ---- events ----
  virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName,
                                 CByteArray& baPostedData, LPCTSTR lpszHeaders, BOOL* pbCancel);
  virtual void OnNavigateComplete2(LPCTSTR) {}
  virtual void OnDownloadBegin() {}
  virtual void OnDownloadComplete() {}
  virtual void OnDocumentComplete(LPCTSTR) {}
  virtual void OnProgressChange(long, long) {}
  virtual void OnStatusTextChange(LPCTSTR) {}
  virtual void OnTitleChange(LPCTSTR) {}
  virtual void OnCommandStateChange(long nCommand, BOOL bEnable);
  virtual void OnPropertyChange(LPCTSTR) {}
  virtual void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* pbCancel);
  virtual void OnQuit() {}
  virtual void OnVisible(BOOL) {}
  using CWnd::OnCommand;
  // The toolbar's commands; its parent passes them here.
  virtual void OnCommand(UINT nID);
  virtual void NavigateComplete2(LPDISPATCH pDisp, VARIANT* URL);
  virtual void BeforeNavigate2(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                               VARIANT* PostData, VARIANT* Headers, BOOL* pbCancel);
  virtual void DocumentComplete(LPDISPATCH pDisp, VARIANT* URL);

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnPaint();
  afx_msg void OnDestroy();
  afx_msg void OnFilePrint();
  HRESULT ReadContextTable();

  IWebBrowser2* m_pBrowser = nullptr;
  CString m_strChmFile;
  DWORD* m_pContextTable = nullptr;  // pairs: context id, offset of the topic in "#STRINGS"
  int m_nContextCount = 0;
  int m_nLastCommand = CMD_CLOSE;
  CString m_strHome;
  UINT m_nHomeContextId = 0;
  CImageList* m_pNormalImages = nullptr;
  CImageList* m_pHotImages = nullptr;
  CToolBarCtrl* m_pToolBar = nullptr;
  CString m_strContextFile;  // the help file the context table was read from

  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()
};
