// CCutBase: construction, the children, registration with the view, maximising, the box.
#include "CutBase.h"

#include "DrawTechKLine.h"
#include "KqView.h"

CCutBase::CCutBase() = default;

CCutBase::CCutBase(const CRect& rect, const StockUserInfo*, CKqView* view, DWORD) : CKqDrawObj(rect) {
  m_pParentView = view;
}

CCutBase::~CCutBase() { CCutBase::Delete(); }

void CCutBase::Serialize(CArchive& ar) { CKqDrawObj::Serialize(ar); }
BOOL CCutBase::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CCutBase)); }
void CCutBase::Delete() { CKqDrawObj::Delete(); }
void CCutBase::RecalcLayout() {}
void CCutBase::Refresh(CKqView*, UINT, LPARAM) {}
int CCutBase::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CCutBase::MouseDBDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CCutBase::OnCursor(UINT, CPoint) { return 0; }
int CCutBase::AddObjToView(CKqView*, int) { return 0; }
int CCutBase::OnBack() { return 0; }
int CCutBase::IsShowTitle() { return m_nShowTitle; }
void CCutBase::ShowTitle(int) {}
void CCutBase::ShowBox(int, CRect) {}
void CCutBase::Active(int active) { m_nActive = active; }
CString CCutBase::GetTimeByPos(int, CString& text, int) {
  text.Empty();
  return text;
}
void CCutBase::OnUpdateData(void*, CKqView*) {}
void CCutBase::OnHttpUpdateData(void*, CKqView*) {}
int CCutBase::ReSize(const CRect&, CKqView*, int) { return 0; }
int CCutBase::IsMax() { return m_pMaxObj != nullptr ? 1 : 0; }
void CCutBase::SetMax(CKqDrawObj*) {}
void CCutBase::OnOpen(CKqDrawObj*, int, CKqView*) {}
int CCutBase::AddObjToView(CKqDrawObj*) { return 0; }
void CCutBase::RemoveObjFromView(CKqDrawObj*, int) {}
void CCutBase::RemoveSelectedStyle() {}
void CCutBase::AddGraphicAxesStyle(DWORD, DWORD, DWORD) {}
int CCutBase::OnRButtonUp(UINT, CPoint) { return 0; }
void CCutBase::SetCursorPos(int, int, CPoint&, CKqView*) {}
void CCutBase::SetCursorPos(int, int, CKqView*) {}
void CCutBase::AddStockBufToWnd() {}
void CCutBase::AddStockWndToBuf(const StockUserInfo*) {}
int CCutBase::IsHaveAddStockInBuf() { return m_pAddStockBuf != nullptr ? 1 : 0; }
int CCutBase::IsHaveAddStock() { return 0; }
void CCutBase::SetBoxData(CStringArray&, StockUserInfo*, int, CKqView*, CPoint*) {}
int CCutBase::GetHorzCursorPos() { return -1; }
CDrawTechKLine* CCutBase::GetTopFigure() { return nullptr; }
CDrawTechKLine* CCutBase::GetBottomFigure() { return nullptr; }
CDrawTechKLine* CCutBase::GetCurrentFigure() { return nullptr; }
int CCutBase::PointFromCursor(int, CPoint&, CDrawTechKLine*) { return 0; }
int CCutBase::GetInterzoneData(InterzoneData*) { return 0; }
void CCutBase::CreateTip(CKqView*) {}
void CCutBase::CreateBox(int, CDrawBox*&) {}
CDrawTechKLine* CCutBase::GetNeighbor(int, CKqBase*) { return nullptr; }
CDrawTechKLine* CCutBase::FigureFromPoint(const CPoint&) { return nullptr; }
void CCutBase::DrawCursorLine(CDC*, CPoint&, int) {}
CKqBase* CCutBase::ChildFromPoint(CPoint, short) { return nullptr; }
