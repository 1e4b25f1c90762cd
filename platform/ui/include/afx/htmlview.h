// CHtmlView: a form view holding the web browser control as its one pane
// (AFX_IDW_PANE_FIRST). The control's events come to the view's virtuals through its event
// sink map; the view answers the control's right clicks and edit notices as its host.
#pragma once

#include "afxwin.h"
#include "afx/olectl.h"
#include "afx/views.h"
#include "kr/webpage.h"
#include "win/ole_ui.h"

class CByteArray;
class COleControlSite;

// The ambient property a browser control asks its container for when it is made: which
// parts of a page it may download and run.
#ifndef DISPID_AMBIENT_DLCONTROL
#define DISPID_AMBIENT_DLCONTROL (-5512)
#endif

class CHtmlView : public CFormView, protected kr::web::BrowserHost {
  DECLARE_DYNCREATE(CHtmlView)

 public:
  CHtmlView();
  ~CHtmlView() override;

  // The view's window with the control filling it; FALSE when the control cannot be made.
  BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
              UINT nID, CCreateContext* pContext = nullptr) override;

  void Navigate(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr,
                LPCTSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
  void Navigate2(LPCTSTR lpszURL, DWORD dwFlags = 0, LPCTSTR lpszTargetFrameName = nullptr,
                 LPCTSTR lpszHeaders = nullptr, LPVOID lpvPostData = nullptr, DWORD dwPostDataLen = 0);
  // An RT_HTML resource of the resource module, as "res://<module>/<name or number>".
  BOOL LoadFromResource(LPCTSTR lpszResource);
  BOOL LoadFromResource(UINT nRes);
  void GoBack();
  void GoForward();
  void GoHome();
  void Refresh();
  void Stop();
  void ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn = nullptr, VARIANT* pvaOut = nullptr);
  OLECMDF QueryStatusWB(OLECMDID cmdID) const;

  CString GetLocationURL() const;
  CString GetLocationName() const;
  BOOL GetBusy() const;
  BOOL GetOffline() const;
  void SetOffline(BOOL bNewValue);
  // The page's document (IDispatch, a new reference), or null before a page is in.
  LPDISPATCH GetHtmlDocument() const;
  // The control as an automation object (a new reference): what OnNewWindow2 hands back
  // to have a page open in this view.
  LPDISPATCH GetApplication() const;

  // The control's events, one virtual each; the defaults do nothing.
  virtual void OnBeforeNavigate2(LPCTSTR lpszURL, DWORD nFlags, LPCTSTR lpszTargetFrameName, CByteArray& baPostedData,
                                 LPCTSTR lpszHeaders, BOOL* pbCancel);
  virtual void OnNavigateComplete2(LPCTSTR strURL);
  virtual void OnDocumentComplete(LPCTSTR lpszURL);
  virtual void OnNavigateError(LPCTSTR lpszURL, LPCTSTR lpszFrame, DWORD dwError, BOOL* pbCancel);
  virtual void OnDownloadBegin();
  virtual void OnDownloadComplete();
  virtual void OnTitleChange(LPCTSTR lpszText);
  virtual void OnStatusTextChange(LPCTSTR lpszText);
  virtual void OnCommandStateChange(long nCommand, BOOL bEnable);
  virtual void OnPropertyChange(LPCTSTR lpszProperty);
  virtual void OnVisible(BOOL bVisible);
  // A link for another window: *ppDisp may take a browser (GetApplication of another view,
  // AddRef'd) to open it in; *Cancel stops it.
  virtual void OnNewWindow2(LPDISPATCH* ppDisp, BOOL* Cancel);
  // A right click on the page: S_OK when the view took it. The page has no menu of its own.
  virtual HRESULT OnShowContextMenu(DWORD dwID, LPPOINT ppt, IUnknown* pcmdtReserved, LPDISPATCH pdispReserved);
  // The page changed (an edit, a move of its selection): the view's tools may follow.
  virtual HRESULT OnUpdateUI();
  // A property the control asks of its container; TRUE with *pvar set when answered.
  virtual BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar);

  void OnDraw(CDC* pDC) override { (void)pDC; }
  // The page's keys stay the page's: no dialog navigation over the control.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  IWebBrowser2* m_pBrowserApp = nullptr;
  CWnd m_wndBrowser;
  // What OnAmbientProperty answered for DISPID_AMBIENT_DLCONTROL at creation, else 0.
  long m_lDownloadControl = 0;

 protected:
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnPaint();
  afx_msg void OnEditCopy();
  afx_msg void OnEditSelectAll();
  DECLARE_MESSAGE_MAP()
  DECLARE_EVENTSINK_MAP()

 protected:
  long ShowContextMenu(unsigned id, int screenX, int screenY) override;
  void UpdateUI() override;
  // Set by CHtmlEditView: each page, once in, is made editable before its DocumentComplete.
  virtual void OnPageLoaded() {}

 private:
  void BeforeNavigate2Event(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                            VARIANT* PostData, VARIANT* Headers, BOOL* Cancel);
  void NavigateComplete2Event(LPDISPATCH pDisp, VARIANT* URL);
  void DocumentCompleteEvent(LPDISPATCH pDisp, VARIANT* URL);
  void NavigateErrorEvent(LPDISPATCH pDisp, VARIANT* URL, VARIANT* Frame, VARIANT* StatusCode, BOOL* Cancel);
  void DownloadBeginEvent();
  void DownloadCompleteEvent();
  void TitleChangeEvent(LPCTSTR lpszText);
  void StatusTextChangeEvent(LPCTSTR lpszText);
  void CommandStateChangeEvent(long nCommand, BOOL bEnable);
  void PropertyChangeEvent(LPCTSTR lpszProperty);
  void VisibleEvent(BOOL bVisible);
  void NewWindow2Event(LPDISPATCH* ppDisp, BOOL* Cancel);
};
