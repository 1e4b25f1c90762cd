// Pages for the HTML view: the charset found and converted, the page parsed, laid out at a
// width the input picks and drawn into a memory bitmap, its text and links read back, all
// of it selected and copied, its node tree made, walked and changed, then edited from keys
// in design mode.
#include <string>

#include <afxdisp.h>
#include <afxwin.h>
#include <exdisp.h>
#include <mshtml.h>

#include "dom/html_objects.h"
#include "fuzz_support.h"
#include "kr/html_view.h"
#include "kr/web_document.h"
#include "kr/webpage.h"

namespace {

// Every node's box, and a change to the first element met, which lays the page out again.
void Walk(kr::web::Node n, int depth, bool* changed) {
  if (!n || depth > 200) return;
  (void)n.Box();
  (void)n.Attributes();
  if (!n.IsText() && !*changed && n.Tag() == "td") {
    n.SetAttribute("bgcolor", "#FF0000");
    *changed = true;
    return;
  }
  for (int i = 0; i < n.ChildCount() && !*changed; ++i) Walk(n.Child(i), depth + 1, changed);
}

// The first text with something in it under the body, or an empty node.
kr::web::Node FirstText(kr::web::Node n, int depth) {
  if (!n || depth > 200) return kr::web::Node();
  if (n.IsText()) return n.Text().empty() ? kr::web::Node() : n;
  if (n.Tag() == "head") return kr::web::Node();
  for (int i = 0; i < n.ChildCount(); ++i)
    if (kr::web::Node t = FirstText(n.Child(i), depth + 1)) return t;
  return kr::web::Node();
}

}  // namespace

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
      // The page comes in from a worker: its message wakes this loop.
      for (VARIANT_BOOL busy = VARIANT_TRUE; wb->get_Busy(&busy) == S_OK && busy;) {
        MSG m;
        if (::GetMessageA(&m, nullptr, 0, 0) <= 0) break;
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
      }
      browser.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      for (int y = 0; y < 200; y += 37) browser.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(width / 2, y));
      browser.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 1));
      browser.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(width - 1, 150));
      browser.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(width - 1, 150));
      wb->ExecWB(OLECMDID_COPY, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
      wb->ExecWB(OLECMDID_SELECTALL, OLECMDEXECOPT_DODEFAULT, nullptr, nullptr);
      (void)kr::web::ShownText(browser.m_hWnd);
      IDispatch* d = nullptr;
      if (wb->get_Document(&d) == S_OK && d) {
        if (kr::web::WebDocument* doc = kr::web::DocumentOf(d)) {
          (void)doc->ElementAt(width / 2, 20);
          (void)doc->Selection();
          bool changed = false;
          Walk(doc->Root(), 0, &changed);
          browser.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
          // Edited as a trader edits: keys at a caret in the first text, each laid out
          // again where it changed the page, then every box asked again.
          IHTMLDocument2* html = nullptr;
          if (d->QueryInterface(IID_IHTMLDocument2, (void**)&html) == S_OK && html) {
            BSTR on = kr::afx::BstrFromText("On");
            html->put_designMode(on);
            SysFreeString(on);
            kr::web::Node text = FirstText(doc->Root(), 0);
            if (text) {
              int at = (int)(data[1] >> 1) % 8;
              doc->SetEditSelection(text, at, text, at);
              for (kr::web::KeyEdit k : {kr::web::KeyEdit::kEnter, kr::web::KeyEdit::kText, kr::web::KeyEdit::kLineBreak,
                                         kr::web::KeyEdit::kBackspace, kr::web::KeyEdit::kBackspace,
                                         kr::web::KeyEdit::kDelete}) {
                kr::web::EditFromKey(html, k, " ");
                browser.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
              }
              changed = true;
              Walk(doc->Root(), 0, &changed);
            }
            html->Release();
          }
        }
        d->Release();
      }
      wb->Release();
    }
    SysFreeString(b);
    browser.DestroyWindow();
    kr::fuzz::Remove("fuzz_page.htm");
  }
  return 0;
}
