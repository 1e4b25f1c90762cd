#include "controls/HtmlViewCtrl.h"

#include <string>

#include "kr/webpage.h"
#include "win/wininet_api.h"

namespace {
constexpr size_t kMaxPage = 4 << 20;
}

bool FetchWebPage(const std::string& url, std::string* body) {
  body->clear();
  HINTERNET net = ::InternetOpen("Vantrell", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!net) return false;
  DWORD timeout = 10000;
  ::InternetSetOption(net, INTERNET_OPTION_CONNECT_TIMEOUT, &timeout, sizeof timeout);
  HINTERNET file =
      ::InternetOpenUrl(net, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
  bool ok = file != nullptr;
  char buf[4096];
  DWORD n = 0;
  while (ok && (ok = ::InternetReadFile(file, buf, sizeof buf, &n) != FALSE) && n > 0) {
    if (body->size() + n > kMaxPage) ok = false;
    else body->append(buf, n);
  }
  if (file) ::InternetCloseHandle(file);
  ::InternetCloseHandle(net);
  return ok;
}

BOOL CHtmlViewCtrl::CreateInPlace(CWnd* pParent) {
  CWnd* placeholder = pParent ? pParent->GetDlgItem(IDC_HTML_PLACEHOLDER) : nullptr;
  if (!placeholder) return FALSE;
  static const bool fetcher = [] {
    kr::web::SetHttpFetcher(FetchWebPage);
    return true;
  }();
  (void)fetcher;
  CRect rc;
  placeholder->GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  placeholder->DestroyWindow();
  return Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rc, pParent, IDC_HTML_PLACEHOLDER);
}

// The browser's own context menu has nothing for a statement page.
BOOL CHtmlViewCtrl::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_RBUTTONDOWN || pMsg->message == WM_RBUTTONUP) return TRUE;
  return CHtmlView::PreTranslateMessage(pMsg);
}
