// The axis tip and its delayed showing.
#include "DrawTip.h"

CDrawTip::~CDrawTip() { KillTimers(); }
int CDrawTip::MoveTo(const CRect& rect, CKqView* view) { return CKqDrawObj::MoveTo(rect, view); }
void CDrawTip::Draw(CKqBaseDC*, CRect&) {}
void CDrawTip::KillTimers() {}
void CDrawTip::OnShowTimer(HWND) {}
void CDrawTip::OnHideTimer(HWND) {}
void CALLBACK CDrawTip::ShowTimerProc(HWND, UINT, UINT_PTR, DWORD) {}
void CALLBACK CDrawTip::HideTimerProc(HWND, UINT, UINT_PTR, DWORD) {}
