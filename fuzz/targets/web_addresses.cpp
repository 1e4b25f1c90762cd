// Addresses that web pages hand the client: the in-page command key, the scheme's action,
// whether the page is trusted, the placeholders filled and the menu page's link text. Each
// answer must be made of the address's own characters where it says so.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "html/ietab/UrlScheme.h"
#include "html/view/KqHtmlView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t mode = data[0];
  // A NUL ends the text as the browser's would.
  std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  text = text.c_str();
  const CString address(text.c_str());
  switch (mode % 4) {
    case 0: {
      const CString key = CKqHtmlView::GetCommandKey(address);
      if (!key.IsEmpty() && address.Find(key) < 0) std::abort();
      break;
    }
    case 1: {
      CString lower = address;
      lower.MakeLower();
      const kr::quote::html::SchemeAction a = kr::quote::html::ParseSchemeUrl(lower, "/opt/pelion/bin/");
      if (a.kind == kr::quote::html::SchemeAction::kOuterBrowser && a.text.Find("http") != 0) std::abort();
      if (a.kind == kr::quote::html::SchemeAction::kNone && !a.text.IsEmpty()) std::abort();
      break;
    }
    case 2: {
      const CString sites[] = {"127.0.0.1:17710", "info.example.cn"};
      (void)kr::quote::html::IsTrustedPage(address, sites, 2, "/opt/pelion/bin/");
      (void)kr::quote::html::UrlAuthority(address);
      kr::quote::html::UrlIdentity id;
      id.user = "$USER$";  // a value that names a placeholder is put in once, not again
      const CString filled = kr::quote::html::FillPlaceholders(address, id);
      if (kr::quote::html::HasPlaceholder(filled) && !kr::quote::html::HasPlaceholder(address) && filled.Find("$USER$") < 0)
        std::abort();
      break;
    }
    default: {
      int type = 0, param = 0;
      bool has = false;
      (void)kr::quote::html::SplitLinkedPageText(address, &type, &param, &has);
      break;
    }
  }
  return 0;
}
