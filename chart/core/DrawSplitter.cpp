// The dividers of a page region.
#include "DrawSplitter.h"

HCURSOR CDrawXSplitter::m_hCursor = nullptr;
HCURSOR CDrawYSplitter::m_hCursor = nullptr;

CDrawXSplitter::CDrawXSplitter() { SetSplitterType(SplitterHor); }
CDrawXSplitter::CDrawXSplitter(const CRect& rect, CKqView* view, CKqBase* parent) : CKqDrawObj(rect) {
  SetSplitterType(SplitterHor);
  SetParent(view);
  SetParentObj(parent);
}
CDrawXSplitter::~CDrawXSplitter() { DetachAllPanes(); }
void CDrawXSplitter::Delete() { DetachAllPanes(); }
void CDrawXSplitter::Unbind() { DetachAllPanes(); }
int CDrawXSplitter::AttachAsLeftPane(DWORD id) { m_ayLeftID.Add(id); return 1; }
int CDrawXSplitter::AttachAsRightPane(DWORD id) { m_ayRightID.Add(id); return 1; }
int CDrawXSplitter::GetMouseClipRect(RECT*, CPoint) { return 0; }
void CDrawXSplitter::RecalcLayout() {}
void CDrawXSplitter::Draw(CKqBaseDC*) {}
int CDrawXSplitter::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CDrawXSplitter::OnCursor(UINT, CPoint) { return 0; }
void CDrawXSplitter::Serialize(CArchive&) {}
short CDrawXSplitter::IsObjType(char) { return (short)IsNULL(); }
int CDrawXSplitter::IsNULL() { return m_ayLeftID.GetSize() > 0 || m_ayRightID.GetSize() > 0; }
int CDrawXSplitter::Include(DWORD, int) { return 0; }
int CDrawXSplitter::DetachAllPanes() { m_ayLeftID.RemoveAll(); m_ayRightID.RemoveAll(); return 1; }

CDrawYSplitter::CDrawYSplitter() { SetSplitterType(SplitterVer); }
CDrawYSplitter::CDrawYSplitter(const CRect& rect, CKqView* view, CKqBase* parent) : CKqDrawObj(rect) {
  SetSplitterType(SplitterVer);
  SetParent(view);
  SetParentObj(parent);
}
CDrawYSplitter::~CDrawYSplitter() { DetachAllPanes(); }
void CDrawYSplitter::Delete() { DetachAllPanes(); }
void CDrawYSplitter::Unbind() { DetachAllPanes(); }
int CDrawYSplitter::AttachAsAbovePane(DWORD id) { m_ayAboveID.Add(id); return 1; }
int CDrawYSplitter::AttachAsBelowPane(DWORD id) { m_ayBelowID.Add(id); return 1; }
int CDrawYSplitter::GetMouseClipRect(RECT*, CPoint) { return 0; }
void CDrawYSplitter::RecalcLayout() {}
void CDrawYSplitter::Draw(CKqBaseDC*) {}
int CDrawYSplitter::MouseDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CDrawYSplitter::OnCursor(UINT, CPoint) { return 0; }
void CDrawYSplitter::Serialize(CArchive&) {}
short CDrawYSplitter::IsObjType(short) { return (short)IsNULL(); }
int CDrawYSplitter::IsNULL() { return m_ayAboveID.GetSize() > 0 || m_ayBelowID.GetSize() > 0; }
int CDrawYSplitter::Include(DWORD, int) { return 0; }
int CDrawYSplitter::DetachAllPanes() { m_ayAboveID.RemoveAll(); m_ayBelowID.RemoveAll(); return 1; }
long CDrawYSplitter::GetAboveID(int) { return -1; }
