// What both notice windows do alike: their browser page, their close, and the texts posted
// to them that they never showed.
#pragma once

#include <afxwin.h>

class CKqHtmlManView;

namespace kr::quote::notice {

// A browser page filling no space yet, its address bar hidden; null when it cannot be made.
CKqHtmlManView* MakeNoticeBrowser(CWnd* pParent, UINT nId);
// A window with an owner slot is destroyed, any other ends its dialog.
void CloseNoticeWindow(CDialog* pWindow, bool bModeless);
// The copies of texts posted as message msg that are still queued for the window, freed.
void FreePostedTexts(HWND hWnd, UINT msg);

}  // namespace kr::quote::notice
