// Pages for the HTML view: the charset found and converted, the page parsed, laid out at a
// width the input picks and drawn into a memory bitmap, its text and links read back.
#include <string>

#include <afxdisp.h>
#include <afxwin.h>
#include <exdisp.h>

#include "fuzz_support.h"
#include "kr/html_view.h"
#include "kr/webpage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static bool installed = [] {
    kr::web::InstallHtmlView();
    return true;
  }();
  (void)installed;
  // A permanent wrapper: a temporary one from FromHandle is only freed by an idle loop.
  static CWnd* parent = [] {
    auto* wnd = new CWnd;
    wnd->Attach(::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1100, 200, nullptr, nullptr, nullptr, nullptr));
    return wnd;
  }();
  const int width = 40 + data[0] * 4;
  const bool big5 = data[1] & 1;
  std::string page(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string cs;
  kr::web::PageToUtf8(page, big5 ? "text/html; charset=big5" : "", &cs);
  kr::web::JoinUrl("http://127.0.0.1:1/a/b.htm", page.substr(0, 64));
  // The view as the browser control drives it, on an address that reads nothing.
  CWnd browser;
  if (browser.CreateControl(CLSID_WebBrowser, nullptr, WS_VISIBLE, CRect(0, 0, width, 200), parent, 7)) {
    std::string path = kr::fuzz::Put("fuzz_page.htm", page);
    BSTR b = kr::afx::BstrFromText(path.c_str());
    IWebBrowser2* wb = nullptr;
    if (browser.GetControlUnknown() &&
        browser.GetControlUnknown()->QueryInterface(IID_IWebBrowser2, (void**)&wb) == S_OK) {
      wb->Navigate(b, nullptr, nullptr, nullptr, nullptr);
      browser.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      for (int y = 0; y < 200; y += 37) browser.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(width / 2, y));
      (void)kr::web::ShownText(browser.m_hWnd);
      wb->Release();
    }
    SysFreeString(b);
    browser.DestroyWindow();
    kr::fuzz::Remove("fuzz_page.htm");
  }
  return 0;
}
