// The figure's drawn lines: creation by the view's tool, selection, handles, copies,
// deletion, and the per-stock drawn-line file.
#include "KqMinuteFigure.h"

CDrawLine* CKqMinuteFigure::GetDrawLineObj(int, const CRect&) { return nullptr; }
int CKqMinuteFigure::GetDrawLineSize(int) { return 0; }
BOOL CKqMinuteFigure::IsSelected(UINT, CPoint, jwRefMouseMsg*) { return FALSE; }
void CKqMinuteFigure::CancelSelected(UINT, CPoint, jwRefMouseMsg*) {}
CDrawLine* CKqMinuteFigure::LineObjAt(CPoint, CKqView*) { return nullptr; }
void CKqMinuteFigure::InvalLineObject(CDrawLine*, CKqView*) {}
int CKqMinuteFigure::DeleteSelectedLine(CKqView*) { return 0; }
int CKqMinuteFigure::DeleteAllLines(CKqView*) { return 0; }
int CKqMinuteFigure::SaveDrawLine(StockUserInfo*, int) { return 0; }
CString CKqMinuteFigure::GetDrawLineFile(const StockUserInfo*) { return CString(); }

void CKqMinuteFigure::Serialize(CArchive& ar) { (void)ar; }
int CKqMinuteFigure::HitTest(CPoint, CKqView*, int, UINT) { return 0; }
HCURSOR CKqMinuteFigure::GetHandleCursor(int) { return nullptr; }
void CKqMinuteFigure::MoveHandleTo(int, CPoint, CKqView*, UINT) {}
void CKqMinuteFigure::OnOpen(int, CKqView*) {}
int CKqMinuteFigure::OnChar(UINT, UINT, UINT, CKqView*) { return 0; }
int CKqMinuteFigure::DrawObjOperate(CKqView*, DrawOperate, int) { return 0; }
int CKqMinuteFigure::DrawObjOperate(CDrawLine*, CKqView*, DrawOperate, int) { return 0; }
int CKqMinuteFigure::CopyObj(CDrawLine*, CKqView*) { return 0; }
void CKqMinuteFigure::DrawUserLine(CKqBaseDC*, CRect&) {}
