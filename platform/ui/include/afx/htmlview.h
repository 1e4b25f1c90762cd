// CHtmlView: a child window showing pages through the web browser stand-in; addresses are
// loaded with Navigate2 and the one shown is read back with GetLocationURL.
#pragma once

#include "afx/olectl.h"
#include "afx/wnd.h"
#include "win/ole_ui.h"

class CHtmlView : public CWnd {
 public:
  virtual BOOL Create(LPCTSTR /*lpszClassName*/, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID) {
    return CreateControl(CLSID_WebBrowser, lpszWindowName, dwStyle, rect, pParentWnd, nID);
  }
  void Navigate2(LPCTSTR lpszURL) {
    IWebBrowser2* b = Browser();
    if (!b || !lpszURL) return;
    VARIANT url;
    ::VariantInit(&url);
    url.vt = VT_BSTR;
    url.bstrVal = kr::afx::BstrFromText(lpszURL);
    b->Navigate2(&url, nullptr, nullptr, nullptr, nullptr);
    ::VariantClear(&url);
  }
  CString GetLocationURL() {
    IWebBrowser2* b = Browser();
    BSTR s = nullptr;
    if (!b || FAILED(b->get_LocationURL(&s)) || !s) return CString();
    CString text = kr::afx::TextFromBstr(s);
    ::SysFreeString(s);
    return text;
  }

 protected:
  IWebBrowser2* Browser() { return m_hWnd ? static_cast<IWebBrowser2*>(GetControlUnknown()) : nullptr; }
};
