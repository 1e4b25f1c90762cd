// The lists a menu's placeholder item is replaced with when the menu opens: the markets'
// stock classes for the rankings, the futures classes, the market groups, the open pages
// and the saved pages. Each keeps the update's index and limit in step, so that the menu's
// walk goes on after the items it inserted.
#pragma once

#include <afxwin.h>

class CKqChildFrame;

namespace kr::quote {
void FillShSzRankMenu(CCmdUI* pCmdUI);       // 30041
void FillHkRankMenu(CCmdUI* pCmdUI);         // 30042
void FillRankItemMenu(CCmdUI* pCmdUI, CWnd* pFrame);  // 30040
void FillFuturesClassMenu(CCmdUI* pCmdUI);   // 30029
void FillMarketGroupMenu(CCmdUI* pCmdUI);    // 30030
void FillWindowListMenu(CCmdUI* pCmdUI);     // 29150, 29151
void FillPageListMenu(CCmdUI* pCmdUI);       // 29108

// The live page frames of the main window's MDI client (the start page and every other
// page, named or not), each in the place it had when first listed, whatever was activated since.
void GetLiveOpenPages(CArray<CKqChildFrame*, CKqChildFrame*>& frames);
// A window list entry: "%i、[%s]%s" for a title "A-B", else "%i、%s" with the name.
CString WindowListText(int number, const CString& title, const CString& name);
}  // namespace kr::quote
