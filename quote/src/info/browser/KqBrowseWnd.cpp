/*
 * Wraps the web browser control and unpacks its event arguments into plain strings and bytes. A
 * navigation is first recorded in state shared by all these windows, then goes either to the
 * start-up thread as a posted message or to a parent that implements IKqBrowseOwner. Document
 * completion goes to the parent alone.
 */
#include "info/browser/KqBrowseWnd.h"

#include <afxdisp.h>
#include <exdisp.h>

#include <mutex>

#include "ChartMessages.h"
#include "kr/html_view.h"

namespace {

// Guards g_lastUrl and g_seen.
std::mutex g_lastMu;
std::string g_lastUrl;
bool g_seen = false;
DWORD g_startThread = 0;

// Follows one level of by-reference variant; a null or anything that is not a string gives an
// empty string.
std::string Text(const VARIANT* v) {
  if (!v) return std::string();
  const VARIANT* p = v->vt == (VT_BYREF | VT_VARIANT) ? v->pvarVal : v;
  if (!p || p->vt != VT_BSTR || !p->bstrVal) return std::string();
  return std::string(kr::afx::TextFromBstr(p->bstrVal));
}

}  // namespace

IMPLEMENT_DYNCREATE(CKqBrowseWnd, CWnd)

BEGIN_EVENTSINK_MAP(CKqBrowseWnd, CWnd)
  ON_EVENT(CKqBrowseWnd, CKqBrowseWnd::kBrowserId, DISPID_BEFORENAVIGATE2, OnBeforeNavigate2,
           VTS_DISPATCH VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PVARIANT VTS_PBOOL)
  ON_EVENT(CKqBrowseWnd, CKqBrowseWnd::kBrowserId, DISPID_DOCUMENTCOMPLETE, OnDocumentComplete,
           VTS_DISPATCH VTS_PVARIANT)
END_EVENTSINK_MAP()

BOOL CKqBrowseWnd::CreateBrowser(CWnd* pOwner, const RECT& rect) {
  if (!CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, pOwner, 0)) return FALSE;
  CRect rc;
  GetClientRect(&rc);
  kr::web::InstallHtmlView();  // real pages, not the window layer's readable text
  return m_wndBrowser.CreateControl(CLSID_WebBrowser, nullptr, WS_CHILD | WS_VISIBLE, rc, this, kBrowserId);
}

void CKqBrowseWnd::OnBeforeNavigate2(LPDISPATCH, VARIANT* URL, VARIANT* Flags, VARIANT* TargetFrameName,
                                     VARIANT* PostData, VARIANT* Headers, BOOL* Cancel) {
  std::vector<BYTE> post;
  const VARIANT* pd = PostData && PostData->vt == (VT_BYREF | VT_VARIANT) ? PostData->pvarVal : PostData;
  if (pd && (pd->vt & VT_ARRAY) && pd->parray && pd->parray->pvData) {
    const auto* bytes = static_cast<const BYTE*>(pd->parray->pvData);
    // The first dimension's element count is taken as the number of bytes, so 20 elements give a
    // vector of 20.
    post.assign(bytes, bytes + pd->parray->rgsabound[0].cElements);
  }
  std::string target = Text(TargetFrameName);
  std::string url = Text(URL);
  std::string headers = Text(Headers);
  DWORD flags = 0;
  if (Flags) {
    const VARIANT* f = Flags->vt == (VT_BYREF | VT_VARIANT) ? Flags->pvarVal : Flags;
    if (f && f->vt == VT_I4) flags = (DWORD)f->lVal;
  }
  bool seen;
  {
    // Reading and setting g_seen under one lock lets just one navigation count as the first. The
    // lock ends with this block because the owner's handler may call LastNavigation, and the mutex
    // cannot be taken twice by a thread.
    std::lock_guard<std::mutex> lock(g_lastMu);
    g_lastUrl = url;
    seen = g_seen;
    g_seen = true;
  }
  // The address has been recorded by now, so LastNavigation returns even this one.
  if (!seen) return;  // the process's first navigation is nobody's
  if (g_startThread) {
    // The thread reads its own copy: a later navigation may replace the shared one first.
    auto* copy = new std::string(url);
    // A successful post hands the string to the thread; a failed one leaves it here to be freed.
    if (!::PostThreadMessageA(g_startThread, g_nGetZetMain, g_nGetZetMain, (LPARAM)copy)) delete copy;
    return;
  }
  CWnd* parent = GetParent();
  // A parent without the interface is skipped, and Cancel keeps the value it came with.
  if (auto* owner = dynamic_cast<IKqBrowseOwner*>(parent))
    owner->OnBrowseBeforeNavigate2(url.c_str(), flags, target.c_str(), post, headers.c_str(), Cancel);
}

void CKqBrowseWnd::OnDocumentComplete(LPDISPATCH, VARIANT* URL) {
  if (auto* owner = dynamic_cast<IKqBrowseOwner*>(GetParent())) owner->OnBrowseDocumentComplete(Text(URL).c_str());
}

void CKqBrowseWnd::SetStartPageThread(DWORD threadId) { g_startThread = threadId; }

std::string CKqBrowseWnd::LastNavigation() {
  std::lock_guard<std::mutex> lock(g_lastMu);
  return g_lastUrl;
}

bool CKqBrowseWnd::SeenNavigation() {
  std::lock_guard<std::mutex> lock(g_lastMu);
  return g_seen;
}

void CKqBrowseWnd::ResetForTests() {
  std::lock_guard<std::mutex> lock(g_lastMu);
  g_lastUrl.clear();
  g_seen = false;
  g_startThread = 0;
}
