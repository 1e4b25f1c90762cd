// CCutTechAnalysis: keys, mouse, menus, the cross-hair and data box, zoom, the
// single-indicator view and the export of the visible bars.
#include "CutTechAnalysis.h"

#include "DrawTechKLine.h"

int CCutTechAnalysis::OnKey(UINT key, UINT a, UINT b) { return CCutBase::OnKey(key, a, b); }
int CCutTechAnalysis::OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) { return CCutBase::OnChar(key, repeat, flags, view); }
int CCutTechAnalysis::MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) { return CCutBase::MouseDown(flags, pt, msg); }
int CCutTechAnalysis::MouseMove(UINT flags, CPoint pt, jwRefMouseMsg* msg) { return CCutBase::MouseMove(flags, pt, msg); }
int CCutTechAnalysis::MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) { return CCutBase::MouseDBDown(flags, pt, msg); }
int CCutTechAnalysis::RButtonDown(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) { return CCutBase::RButtonDown(flags, pt, view, msg); }
int CCutTechAnalysis::RButtonUp(UINT flags, CPoint pt, CKqView* view, jwRefMouseMsg* msg) { return CCutBase::RButtonUp(flags, pt, view, msg); }
int CCutTechAnalysis::OnCursor(UINT flags, CPoint pt) { return CCutBase::OnCursor(flags, pt); }
long CCutTechAnalysis::OnSetHotDivider(UINT flags, LPARAM current) { return CCutBase::OnSetHotDivider(flags, current); }
int CCutTechAnalysis::HitTest(CPoint point, CKqView* view, int selected, UINT flags) { return CCutBase::HitTest(point, view, selected, flags); }
void CCutTechAnalysis::MoveHandleTo(int handle, CPoint point, CKqView* view, UINT flags) { CCutBase::MoveHandleTo(handle, point, view, flags); }
void CCutTechAnalysis::OnOpen(int handle, CKqView* view) { CCutBase::OnOpen(handle, view); }
HCURSOR CCutTechAnalysis::GetHandleCursor(int handle) { return CCutBase::GetHandleCursor(handle); }
int CCutTechAnalysis::UpdateTipText(UINT msg, CPoint pt, CWnd* wnd, void* data) { return CCutBase::UpdateTipText(msg, pt, wnd, data); }
int CCutTechAnalysis::OnMenu(CMenu* menu) { return CCutBase::OnMenu(menu); }
UINT CCutTechAnalysis::GetMenuID(UINT msg, CPoint pt) { return CCutBase::GetMenuID(msg, pt); }
long CCutTechAnalysis::MenuMsg(UINT msg, LPARAM lParam) { return CCutBase::MenuMsg(msg, lParam); }
long CCutTechAnalysis::OnDragData(UINT kind, LPARAM record) { return CCutBase::OnDragData(kind, record); }
int CCutTechAnalysis::OnBack() { return CCutBase::OnBack(); }
void CCutTechAnalysis::SetCursorPos(int bar, int y, CKqView* view) { CCutBase::SetCursorPos(bar, y, view); }
void CCutTechAnalysis::Draw(CKqBaseDC* dc) { CCutBase::Draw(dc); }
int CCutTechAnalysis::OutPutToFile(CString path, int mode, CWnd* wnd) { return CCutBase::OutPutToFile(path, mode, wnd); }
int CCutTechAnalysis::ZoomInOut(int, CKqView*, int) { return 0; }
void CCutTechAnalysis::DeleteZoomList() {
  for (INT_PTR i = 0; i < m_ayZoom.GetSize(); ++i) delete m_ayZoom[i];
  m_ayZoom.RemoveAll();
}
