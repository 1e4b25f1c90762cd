// What both notice windows do alike: their browser page, their close, and the texts posted
// to them that they never showed.
#pragma once

#include <afxwin.h>

class CKqHtmlManView;

namespace kr::quote::notice {

struct NoticeFields;

// A browser page filling no space yet, its address bar hidden; null when it cannot be made.
CKqHtmlManView* MakeNoticeBrowser(CWnd* pParent, UINT nId);
// An address or HTML notice of the given kind shown in the window's browser page (made when
// missing): its fields split at sep, or HTML through Notice.cfg; the address normalised and
// only when allowed, then navigated to and kept in *address. False when nothing is shown.
bool NavigateNoticePage(CWnd* pWindow, UINT nId, const CString& text, int kind, char sep, CKqHtmlManView** ppBrowser,
                        CString* address, NoticeFields* fields);
// A window with an owner slot is destroyed, any other ends its dialog.
void CloseNoticeWindow(CDialog* pWindow, bool bModeless);
// The copies of texts posted as message msg that are still queued for the window, freed.
void FreePostedTexts(HWND hWnd, UINT msg);

}  // namespace kr::quote::notice
