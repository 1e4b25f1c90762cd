// The small operations many windows of the client share: the chart title strip, the main
// window's page caption, a key handed to the active page view, the folder picker and a show
// that only acts on a change.
#pragma once

#include <afxwin.h>

// Style bits of the title strip: the maximise button wins over the restore button.
constexpr DWORD kTitleBarMaxButton = 0x2000;
constexpr DWORD kTitleBarRestoreButton = 0x1000;
// The button area at the strip's right end.
constexpr int kTitleBarButtonWidth = 32;

// 1 when drawn; 0 without a DC or while "title_Chart.bmp" of the setting folder is missing
// (the next call tries again).
int DrawChartTitleBar(CDC* pDC, const CRect& rect, DWORD dwStyle, const CString& strSecond,
                      const CString& strTitle);
// The whole bitmap (its size from bm) stretched onto (x, y, cx, cy) of pDC.
void DrawBitmapStretched(CDC* pDC, CDC* pMemDC, int x, int y, int cx, int cy, CBitmap* pBitmap,
                         const BITMAP& bm);

// The active page frame's caption from its page name and the page title; nFlag 0 with an
// empty title asks the active cut-page view for its title.
void UpdateMainWindowTitle(const CString& strPageTitle, int nFlag);
// 1 when the key went to the active page view, which then became the frame's active view.
int ForwardToActivePageView(UINT nChar, UINT nRepCnt);
// The chosen folder with one trailing backslash; empty when cancelled or unreadable.
CString BrowseForFolder(LPCSTR lpszTitle, UINT ulFlags);
// SW_HIDE only on a visible window, SW_SHOW only on a hidden one, anything else always;
// the show call's answer, or nCmdShow when no call was needed; 0 without a window.
BOOL ShowWindowIfChanged(CWnd* pWnd, int nCmdShow);

namespace kr::quote {
// "%s-%s" when both are present; the title alone without a page name; empty otherwise.
CString ComposePageCaption(const CString& strPageName, const CString& strPageTitle);
// Forgets the title strip's bitmaps so that the next strip loads them again.
void ResetTitleBarBitmaps();
}  // namespace kr::quote
