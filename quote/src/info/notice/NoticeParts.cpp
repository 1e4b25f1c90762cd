/*
 * Makes the browser page of a notice window, leads it to the notice, closes the window and frees
 * texts left in its queue. HTML is first written to Notice.cfg, so both kinds end as one address
 * on one path. The page is made at the first notice that passes the address check and used again
 * for later ones.
 */
#include "info/notice/NoticeParts.h"

#include "html/manview/KqHtmlManView.h"
#include "info/notice/NoticeText.h"

namespace kr::quote::notice {

CKqHtmlManView* MakeNoticeBrowser(CWnd* pParent, UINT nId) {
  auto* browser = new CKqHtmlManView;
  // A view that failed its window is deleted by the framework.
  if (!browser->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(), pParent, nId, nullptr)) return nullptr;
  browser->OnInitialUpdate();
  browser->ShowToolBar(0);
  return browser;
}

bool NavigateNoticePage(CWnd* pWindow, UINT nId, const CString& text, int kind, char sep, CKqHtmlManView** ppBrowser,
                        CString* address, NoticeFields* fields) {
  if (kind == kAddress) {
    *fields = SplitNoticeFields(text, sep);
  } else {
    if (!WriteNoticeCfg(text)) return false;
    *fields = NoticeFields{};
    fields->address = NoticeCfgPath();
  }
  // Normalised before the check, so the string that is checked is the one navigated to.
  fields->address = NormalNoticeAddress(fields->address);
  if (!IsAllowedNoticeAddress(fields->address)) return false;
  if (!*ppBrowser && !(*ppBrowser = MakeNoticeBrowser(pWindow, nId))) return false;
  *address = fields->address;
  (*ppBrowser)->Navigate(fields->address);
  return true;
}

void CloseNoticeWindow(CDialog* pWindow, bool bModeless) {
  if (bModeless)
    pWindow->DestroyWindow();
  else
    pWindow->EndDialog(IDCANCEL);
}

void FreePostedTexts(HWND hWnd, UINT msg) {
  // PM_REMOVE takes each message off the queue, so its CString is deleted once.
  MSG m;
  while (::PeekMessageA(&m, hWnd, msg, msg, PM_REMOVE)) delete reinterpret_cast<CString*>(m.lParam);
}

}  // namespace kr::quote::notice
