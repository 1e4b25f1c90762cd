// CDrawTechKLine: menu commands, refresh, the active flag, the title and the type.
#include "DrawTechKLine.h"

#include "DrawTechKLine_indicator.h"
#include "KqView.h"

long CDrawTechKLine::MenuMsg(UINT, LPARAM) { return 0; }
void CDrawTechKLine::Refresh(CKqView* view, UINT msg, LPARAM lParam) { CKqMinuteFigure::Refresh(view, msg, lParam); }
void CDrawTechKLine::SetActive(int) {}
int CDrawTechKLine::GetActive() { return 0; }
void CDrawTechKLine::SetMainTitle(CString name) { CKqMinuteFigure::SetMainTitle(name); }
void CDrawTechKLine::SetType(int) {}
BOOL CDrawTechKLine::IsType(int) { return FALSE; }
DWORD CDrawTechKLine::IsViewStyle(DWORD) { return 0; }
