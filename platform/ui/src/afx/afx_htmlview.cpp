// The HTML view: the browser control as the view's one pane, its events turned into the
// view's virtuals.
#include "afx/htmlview.h"

#include <cstdio>
#include <cstring>

#include <afxwin.h>
#include "afx/coll.h"

// Puts a WebBrowser control inside a view and carries traffic both ways. Create makes the view
// window, then the control, then fetches the IWebBrowser2 pointer in m_pBrowserApp, on which the
// navigation and query methods depend; while it is null they do nothing or return empty values. In
// the other direction, the sink map hands the control's events to the ...Event methods, which
// unpack VARIANT arguments where there are some and call the matching On... method for a derived
// class to override. OnDestroy unhooks the host and drops the pointer before the base class
// finishes.
IMPLEMENT_DYNCREATE(CHtmlView, CFormView)

BEGIN_MESSAGE_MAP(CHtmlView, CFormView)
  ON_WM_SIZE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_COMMAND(ID_EDIT_COPY, &CHtmlView::OnEditCopy)
  ON_COMMAND(ID_EDIT_SELECT_ALL, &CHtmlView::OnEditSelectAll)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CHtmlView, CFormView)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_BEFORENAVIGATE2, BeforeNavigate2Event, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NAVIGATECOMPLETE2, NavigateComplete2Event, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_DOCUMENTCOMPLETE, DocumentCompleteEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NAVIGATEERROR, NavigateErrorEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_DOWNLOADBEGIN, DownloadBeginEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_DOWNLOADCOMPLETE, DownloadCompleteEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_TITLECHANGE, TitleChangeEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_STATUSTEXTCHANGE, StatusTextChangeEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_COMMANDSTATECHANGE, CommandStateChangeEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_PROPERTYCHANGE, PropertyChangeEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_ONVISIBLE, VisibleEvent, VTS_NONE)
  ON_EVENT(CHtmlView, AFX_IDW_PANE_FIRST, DISPID_NEWWINDOW2, NewWindow2Event, VTS_NONE)
END_EVENTSINK_MAP()

namespace {
// A null pointer or any type but VT_BSTR gives an empty string, so a missing event argument needs
// no check in the callers. The result is a temporary that lives for the handler call; an override
// that keeps the text must copy it.
CString Text(const VARIANT* v) {
  return v && v->vt == VT_BSTR ? kr::afx::TextFromBstr(v->bstrVal) : CString();
}
}  // namespace

// No dialog template: the view's window is made as a plain view's.
CHtmlView::CHtmlView() : CFormView((LPCTSTR) nullptr) {}

// Matters only if OnDestroy has not run: that handler nulls the pointer after its own Release, so
// the reference is not dropped twice.
CHtmlView::~CHtmlView() {
  if (m_pBrowserApp) m_pBrowserApp->Release();
}

BOOL CHtmlView::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
  if (m_hWnd || !pParentWnd) return FALSE;
  // CView's Create is named directly because the constructor gave the form view no dialog template
  // to build from. WS_CLIPCHILDREN keeps the view's own drawing off the control.
  if (!CView::Create(lpszClassName, lpszWindowName, dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID,
                     pContext))
    return FALSE;
  CRect client;
  GetClientRect(&client);
  // The id has to be AFX_IDW_PANE_FIRST: the sink map entries are keyed on it, and under another
  // id the events would find no handler.
  if (!m_wndBrowser.CreateControl(CLSID_WebBrowser, lpszWindowName, WS_VISIBLE | WS_CHILD, client, this,
                                  AFX_IDW_PANE_FIRST)) {
    DestroyWindow();
    return FALSE;
  }
  IUnknown* control = m_wndBrowser.GetControlUnknown();
  // A successful QueryInterface adds a reference, which the view owns until OnDestroy or the
  // destructor releases it.
  if (!control || control->QueryInterface(IID_IWebBrowser2, (void**)&m_pBrowserApp) != S_OK) {
    // Nulled before DestroyWindow, because that runs OnDestroy, which releases whatever the
    // pointer holds.
    m_pBrowserApp = nullptr;
    DestroyWindow();
    return FALSE;
  }
  kr::web::SetBrowserHost(m_wndBrowser.m_hWnd, this);
  // The control asks what it may download as it starts, as a site's control does.
  VARIANT v;
  ::VariantInit(&v);
  // The answer counts only if an override returns TRUE and supplies a VT_I4. The default returns
  // FALSE, so m_lDownloadControl keeps the value it had.
  if (OnAmbientProperty(nullptr, DISPID_AMBIENT_DLCONTROL, &v) && v.vt == VT_I4)
    m_lDownloadControl = v.lVal;
  ::VariantClear(&v);
  return TRUE;
}

// Naming CWnd bypasses the CFormView and CView versions of this method.
BOOL CHtmlView::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CHtmlView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while CView::Create is still running, before the control exists, hence the
  // handle test. Create gives the control its first size from the client rectangle.
  if (m_wndBrowser.m_hWnd) m_wndBrowser.MoveWindow(0, 0, cx, cy, TRUE);
}

// The message goes to the default window procedure instead of the base class's paint handler, as
// the control covers the client area.
void CHtmlView::OnPaint() { Default(); }

void CHtmlView::OnDestroy() {
  // WM_DESTROY reaches a parent before its children are destroyed, so the control's handle is
  // still good for removing the host entry.
  if (m_wndBrowser.m_hWnd) kr::web::SetBrowserHost(m_wndBrowser.m_hWnd, nullptr);
  if (m_pBrowserApp) {
    m_pBrowserApp->Release();
    m_pBrowserApp = nullptr;
  }
  CView::OnDestroy();
}

void CHtmlView::OnEditCopy() { ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DONTPROMPTUSER); }
void CHtmlView::OnEditSelectAll() { ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_DONTPROMPTUSER); }

void CHtmlView::Navigate(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                         LPVOID lpvPostData, DWORD dwPostDataLen) {
  Navigate2(lpszURL, dwFlags, lpszTargetFrameName, lpszHeaders, lpvPostData, dwPostDataLen);
}

void CHtmlView::Navigate2(LPCTSTR lpszURL, DWORD dwFlags, LPCTSTR lpszTargetFrameName, LPCTSTR lpszHeaders,
                          LPVOID lpvPostData, DWORD dwPostDataLen) {
  // The control takes its arguments as VARIANTs. Those the caller left null stay VT_EMPTY, which
  // stands for an omitted argument.
  if (!m_pBrowserApp || !lpszURL) return;
  VARIANT url, flags, frame, post, headers;
  for (VARIANT* v : {&url, &flags, &frame, &post, &headers}) ::VariantInit(v);
  url.vt = VT_BSTR;
  url.bstrVal = kr::afx::BstrFromText(lpszURL);
  flags.vt = VT_I4;
  flags.lVal = (LONG)dwFlags;
  if (lpszTargetFrameName) {
    frame.vt = VT_BSTR;
    frame.bstrVal = kr::afx::BstrFromText(lpszTargetFrameName);
  }
  if (lpszHeaders) {
    headers.vt = VT_BSTR;
    headers.bstrVal = kr::afx::BstrFromText(lpszHeaders);
  }
  if (lpvPostData && dwPostDataLen) {
    post.vt = VT_ARRAY | VT_UI1;
    post.parray = ::SafeArrayCreateVector(VT_UI1, 0, dwPostDataLen);
    // The bytes are copied into a one-dimensional array with one element per byte, so 300 bytes of
    // post data give cElements 300. BeforeNavigate2Event reads the same layout.
    if (post.parray) std::memcpy(post.parray->pvData, lpvPostData, dwPostDataLen);
  }
  m_pBrowserApp->Navigate2(&url, &flags, &frame, &post, &headers);
  // The VARIANTs own their strings and the array, so clearing them frees all of it; clearing an
  // empty one does no harm.
  for (VARIANT* v : {&url, &flags, &frame, &post, &headers}) ::VariantClear(v);
}

// TRUE means the resource exists and the navigation was requested, not that the page has loaded.
BOOL CHtmlView::LoadFromResource(LPCTSTR lpszResource) {
  if (!m_pBrowserApp || !lpszResource) return FALSE;
  HINSTANCE module = AfxGetResourceHandle();
  if (!::FindResourceA(module, lpszResource, RT_HTML)) return FALSE;
  char path[MAX_PATH] = "";
  ::GetModuleFileNameA(module, path, sizeof path);
  CString url = CString("res://") + path + "/";
  if (IS_INTRESOURCE(lpszResource)) {
    char number[16];
    std::snprintf(number, sizeof number, "%u", (unsigned)(ULONG_PTR)lpszResource);
    url += number;
  } else {
    url += lpszResource;
  }
  Navigate2(url);
  return TRUE;
}

BOOL CHtmlView::LoadFromResource(UINT nRes) { return LoadFromResource(MAKEINTRESOURCE(nRes)); }

void CHtmlView::GoBack() {
  if (m_pBrowserApp) m_pBrowserApp->GoBack();
}
void CHtmlView::GoForward() {
  if (m_pBrowserApp) m_pBrowserApp->GoForward();
}
void CHtmlView::GoHome() {
  if (m_pBrowserApp) m_pBrowserApp->GoHome();
}
void CHtmlView::Refresh() {
  if (m_pBrowserApp) m_pBrowserApp->Refresh();
}
void CHtmlView::Stop() {
  if (m_pBrowserApp) m_pBrowserApp->Stop();
}

void CHtmlView::ExecWB(OLECMDID cmdID, OLECMDEXECOPT cmdexecopt, VARIANT* pvaIn, VARIANT* pvaOut) {
  if (m_pBrowserApp) m_pBrowserApp->ExecWB(cmdID, cmdexecopt, pvaIn, pvaOut);
}

// Returns 0 without a browser, which reads as neither supported nor enabled. A usable command has
// both OLECMDF_SUPPORTED and OLECMDF_ENABLED set, 1 | 2 = 3.
OLECMDF CHtmlView::QueryStatusWB(OLECMDID cmdID) const {
  OLECMDF f = (OLECMDF)0;
  if (m_pBrowserApp) m_pBrowserApp->QueryStatusWB(cmdID, &f);
  return f;
}

CString CHtmlView::GetLocationURL() const {
  BSTR s = nullptr;
  // A successful call hands over a BSTR that this method must free after copying it. A null string
  // counts as empty and leaves nothing to free.
  if (!m_pBrowserApp || FAILED(m_pBrowserApp->get_LocationURL(&s)) || !s) return CString();
  CString text = kr::afx::TextFromBstr(s);
  ::SysFreeString(s);
  return text;
}

CString CHtmlView::GetLocationName() const {
  BSTR s = nullptr;
  if (!m_pBrowserApp || FAILED(m_pBrowserApp->get_LocationName(&s)) || !s) return CString();
  CString text = kr::afx::TextFromBstr(s);
  ::SysFreeString(s);
  return text;
}

BOOL CHtmlView::GetBusy() const {
  VARIANT_BOOL b = VARIANT_FALSE;
  if (m_pBrowserApp) m_pBrowserApp->get_Busy(&b);
  // VARIANT_TRUE is -1, so the comparison turns it into an ordinary BOOL of 1.
  return b != VARIANT_FALSE;
}

BOOL CHtmlView::GetOffline() const {
  VARIANT_BOOL b = VARIANT_FALSE;
  if (m_pBrowserApp) m_pBrowserApp->get_Offline(&b);
  return b != VARIANT_FALSE;
}

void CHtmlView::SetOffline(BOOL bNewValue) {
  if (m_pBrowserApp) m_pBrowserApp->put_Offline(bNewValue ? VARIANT_TRUE : VARIANT_FALSE);
}

// The document comes with a reference that the caller must release. Any result but S_OK gives
// null.
LPDISPATCH CHtmlView::GetHtmlDocument() const {
  IDispatch* d = nullptr;
  if (m_pBrowserApp && m_pBrowserApp->get_Document(&d) != S_OK) d = nullptr;
  return d;
}

LPDISPATCH CHtmlView::GetApplication() const {
  if (!m_pBrowserApp) return nullptr;
  // The caller gets a reference of its own to release, apart from the one the view holds.
  m_pBrowserApp->AddRef();
  return m_pBrowserApp;
}

// The defaults leave the Cancel arguments untouched, so an override that wants to stop a
// navigation must set the flag itself.
void CHtmlView::OnBeforeNavigate2(LPCTSTR, DWORD, LPCTSTR, CByteArray&, LPCTSTR, BOOL*) {}
void CHtmlView::OnNavigateComplete2(LPCTSTR) {}
void CHtmlView::OnDocumentComplete(LPCTSTR) {}
void CHtmlView::OnNavigateError(LPCTSTR, LPCTSTR, DWORD, BOOL*) {}
void CHtmlView::OnDownloadBegin() {}
void CHtmlView::OnDownloadComplete() {}
void CHtmlView::OnTitleChange(LPCTSTR) {}
void CHtmlView::OnStatusTextChange(LPCTSTR) {}
void CHtmlView::OnCommandStateChange(long, BOOL) {}
void CHtmlView::OnPropertyChange(LPCTSTR) {}
void CHtmlView::OnVisible(BOOL) {}
void CHtmlView::OnNewWindow2(LPDISPATCH*, BOOL*) {}
// S_FALSE says that the host showed no menu of its own, which leaves the control to show its
// standard one.
HRESULT CHtmlView::OnShowContextMenu(DWORD, LPPOINT, IUnknown*, LPDISPATCH) { return S_FALSE; }
HRESULT CHtmlView::OnUpdateUI() { return S_OK; }
BOOL CHtmlView::OnAmbientProperty(COleControlSite*, DISPID, VARIANT*) { return FALSE; }

long CHtmlView::ShowContextMenu(unsigned id, int screenX, int screenY) {
  // The point lives on this stack frame, so an override must not keep its address. It also has to
  // accept null for the last two arguments.
  POINT pt{screenX, screenY};
  return OnShowContextMenu(id, &pt, nullptr, nullptr);
}
void CHtmlView::UpdateUI() { OnUpdateUI(); }

void CHtmlView::BeforeNavigate2Event(LPDISPATCH, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                                     VARIANT* PostData, VARIANT* Headers, BOOL* Cancel) {
  CByteArray post;
  if (PostData && PostData->vt == (VT_ARRAY | VT_UI1) && PostData->parray) {
    // With one byte per element, the element count of the first dimension is the size of the post
    // data. Without post data the handler gets an empty array, not a null.
    ULONG n = PostData->parray->rgsabound[0].cElements;
    post.SetSize((INT_PTR)n);
    if (n) std::memcpy(post.GetData(), PostData->parray->pvData, n);
  }
  DWORD flags = Flags && Flags->vt == VT_I4 ? (DWORD)Flags->lVal : 0;
  OnBeforeNavigate2(Text(URL), flags, Text(TargetFrameName), post, Text(Headers), Cancel);
}
void CHtmlView::NavigateComplete2Event(LPDISPATCH, VARIANT* URL) { OnNavigateComplete2(Text(URL)); }
void CHtmlView::DocumentCompleteEvent(LPDISPATCH, VARIANT* URL) {
  // Runs ahead of the virtual, so an OnDocumentComplete override sees whatever it has changed.
  OnPageLoaded();
  OnDocumentComplete(Text(URL));
}
void CHtmlView::NavigateErrorEvent(LPDISPATCH, VARIANT* URL, VARIANT* Frame, VARIANT* StatusCode, BOOL* Cancel) {
  // The cast keeps the bits: 404 stays 404, and an HRESULT such as 0x800C0005, negative as a long,
  // comes out as the same DWORD. Another type gives 0.
  DWORD status = StatusCode && StatusCode->vt == VT_I4 ? (DWORD)StatusCode->lVal : 0;
  OnNavigateError(Text(URL), Text(Frame), status, Cancel);
}
void CHtmlView::DownloadBeginEvent() { OnDownloadBegin(); }
void CHtmlView::DownloadCompleteEvent() { OnDownloadComplete(); }
void CHtmlView::TitleChangeEvent(LPCTSTR lpszText) { OnTitleChange(lpszText); }
void CHtmlView::StatusTextChangeEvent(LPCTSTR lpszText) { OnStatusTextChange(lpszText); }
void CHtmlView::CommandStateChangeEvent(long nCommand, BOOL bEnable) { OnCommandStateChange(nCommand, bEnable); }
void CHtmlView::PropertyChangeEvent(LPCTSTR lpszProperty) { OnPropertyChange(lpszProperty); }
void CHtmlView::VisibleEvent(BOOL bVisible) { OnVisible(bVisible); }
void CHtmlView::NewWindow2Event(LPDISPATCH* ppDisp, BOOL* Cancel) { OnNewWindow2(ppDisp, Cancel); }
