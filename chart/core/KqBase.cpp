// The chart element: identity, geometry, style, archive form and the default drag.
#include "KqBase.h"

#include <afxwin.h>

#include <algorithm>
#include <set>

#include "KqBaseMainFrame.h"
#include "KqDrawObj.h"
#include "KqFilePath.h"
#include "KqTools.h"
#include "KqView.h"
#include "kr/handle_table.h"
#include "kr/uiscript.h"

namespace {

// Elements live on the user-interface thread; the counter and the given ids need no lock.
DWORD g_idCounter = 0;
// Ids that SetID handed out above the counter; Default steps over them.
std::set<DWORD>& GivenIDs() {
  // Built on the first call, so an element constructed during static initialisation in another
  // file finds the set ready.
  static std::set<DWORD> ids;
  return ids;
}

// The table of request keys. It holds no ownership: an element removes its key when it
// goes, so a late answer with that key finds nothing.
kr::HandleTable<CKqBase>& AskKeys() {
  static kr::HandleTable<CKqBase> table(0x1000);
  return table;
}

void ReadExactly(CArchive& ar, void* buf, UINT n) {
  // CArchive::Read reports a short read only by its count; here that becomes an exception, so
  // callers never use half-filled buffers.
  if (ar.Read(buf, n) != n) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

// A rectangle from a file lies on the virtual screen: a page whose element claims a width
// of millions of pixels would otherwise be laid out cell by cell over all of them.
void ReadRect(CArchive& ar, CRect& r) {
  int32_t v[4];
  ReadExactly(ar, v, sizeof v);
  const int x0 = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y0 = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
  const int x1 = x0 + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y1 = y0 + ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // Each edge is clamped by itself. On a desktop 1920 wide starting at 0, a left of -50 becomes 0
  // and a right of 5000000 becomes 1920. The edges are not put in order.
  r.SetRect(std::clamp<int>(v[0], x0, x1), std::clamp<int>(v[1], y0, y1), std::clamp<int>(v[2], x0, x1),
            std::clamp<int>(v[3], y0, y1));
}

// Left, top, right, bottom as 32-bit values, the order ReadRect takes them in.
void WriteRect(CArchive& ar, const CRect& r) {
  const int32_t v[4] = {r.left, r.top, r.right, r.bottom};
  ar.Write(v, sizeof v);
}

}  // namespace


CKqBase::CKqBase() {
  m_rect.SetRectEmpty();
  m_rcInvalid.SetRectEmpty();
  Default();
  CKqBaseMainFrame* frame = ::GetMainWnd(nullptr);
  m_pParentView = frame != nullptr ? frame->GetView() : nullptr;
  TakeAskKey();
}

// Unlike the default constructor it looks up no view; GetView falls back to the main frame's.
// Default leaves m_rect alone, so the given rectangle survives.
CKqBase::CKqBase(const CRect& rect) : m_rect(rect) {
  m_rcInvalid.SetRectEmpty();
  Default();
  TakeAskKey();
}

CKqBase::~CKqBase() {
  if (m_nAskKey != 0) AskKeys().Remove(m_nAskKey);
}

// The shared pointer shares ownership with an empty one, so it points at this element without
// counting or ever deleting it.
void CKqBase::TakeAskKey() { m_nAskKey = AskKeys().Add(std::shared_ptr<CKqBase>(std::shared_ptr<CKqBase>(), this)); }

// The pointer does not keep the element alive, so it must not be held past the element's
// destruction.
CKqBase* CKqBase::FromAskKey(uint32_t key) { return AskKeys().Get(key).get(); }

DWORD CKqBase::GetIDCounter() { return g_idCounter; }

// Each call gives the element a new id, so calling it again renumbers it. With the counter at 7
// and 8 and 9 given out by SetID, the next id is 10.
void CKqBase::Default() {
  do {
    ++g_idCounter;
  } while (GivenIDs().count(g_idCounter) != 0);
  m_dwID = g_idCounter;
  m_cSplitterType = SplitterNone;
  m_cObjType = 0;
  m_rcInvalid.SetRectEmpty();
  m_nMinWidth = m_nMinHeight = 0;
  m_dwStyle = 0;
  m_cShow = 1;
  m_cStatus = 0;
  EmptyKqHelpID();
}

// Ids up to the counter may already belong to an element and are refused with 0, changing nothing.
// With the counter at 10, 10 is refused and 15 is taken, and Default later steps over 15.
int CKqBase::SetID(DWORD id, SplitterType type) {
  if (id <= g_idCounter) return 0;
  m_dwID = id;
  m_cSplitterType = type;
  GivenIDs().insert(id);
  return 1;
}

// The record is 49 bytes: id 4, two rectangles 32, minimum sizes 8, style 4, shown flag 1.
// Splitter type, object type and status are not stored.
void CKqBase::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << (uint32_t)m_dwID;
    WriteRect(ar, m_rect);
    WriteRect(ar, m_rcInvalid);
    ar << (int32_t)m_nMinWidth << (int32_t)m_nMinHeight;
    ar << (uint32_t)m_dwStyle;
    ar << (BYTE)m_cShow;
    return;
  }
  // Everything is read into locals first, so a file that ends early throws before any member has
  // changed.
  uint32_t id = 0, style = 0;
  int32_t sizes[2];
  BYTE show = 0;
  ar >> id;
  CRect rect, invalid;
  ReadRect(ar, rect);
  ReadRect(ar, invalid);
  ReadExactly(ar, sizes, sizeof sizes);
  ar >> style >> show;
  m_dwID = id;
  m_rect = rect;
  m_rcInvalid = invalid;
  // Minimum sizes from a file are held between 0 and the size of the virtual screen.
  m_nMinWidth = std::clamp<int>(sizes[0], 0, ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
  m_nMinHeight = std::clamp<int>(sizes[1], 0, ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  m_dwStyle = style;
  m_cShow = (char)show;
}

CKqView* CKqBase::GetView() {
  if (m_pParentView != nullptr) return m_pParentView;
  CKqBaseMainFrame* frame = ::GetMainWnd(nullptr);
  return frame != nullptr ? frame->GetView() : nullptr;
}

BOOL CKqBase::IsKindOfThis() { return IsKindOf(RUNTIME_CLASS(CKqBase)); }
// Returns the matching bits, not 1. The cast to unsigned stops sign extension: a type of 0x80
// would otherwise become 0xFF80 and match bits it does not have.
short CKqBase::IsObjType(short bits) { return (short)((unsigned char)m_cObjType & bits); }
// Only adds bits, and only the low eight; Default is what clears them.
void CKqBase::SetObjType(short bits) { m_cObjType = (char)(m_cObjType | (char)(bits & 0xFF)); }
void CKqBase::SetParent(CKqView* view) { m_pParentView = view; }
void CKqBase::SetParentObj(CKqBase* obj) { m_pParentObj = obj; }
int CKqBase::SaveData(CString) { return 0; }
void CKqBase::Delete() {}
void CKqBase::SetSize(CRect rect) {
  if (m_pParentView != nullptr) MoveTo(rect, m_pParentView);
}
CRect CKqBase::GetRect() { return GetPosition(); }
int CKqBase::MoveTo(const CRect&, CKqView*) { return 0; }
int CKqBase::MouseWheel(UINT, short, CPoint) { return 0; }

// An unchanged state returns at once, without a repaint. The new state is kept even when there is
// no view, but only elements derived from CKqDrawObj ask for repainting.
void CKqBase::ShowObject(int show, CKqView* view) {
  if (show == m_cShow) return;
  if (view == nullptr) view = m_pParentView;
  m_cShow = (char)show;
  if (view != nullptr && IsKindOf(RUNTIME_CLASS(CKqDrawObj))) {
    m_rcInvalid = m_rect;
    view->InvalObject(this);
  }
}

CRect CKqBase::GetPosition() { return m_rect; }
CRect CKqBase::GetMinPosition() { return m_rect; }
CRect CKqBase::GetInvalidRect() { return m_rcInvalid; }
DWORD CKqBase::GetObjectStyle() { return m_dwStyle; }
void CKqBase::Unbind() {}
int CKqBase::AttachAsLeftPane(DWORD) { return 0; }
int CKqBase::AttachAsRightPane(DWORD) { return 0; }
int CKqBase::AttachAsAbovePane(DWORD) { return 0; }
int CKqBase::AttachAsBelowPane(DWORD) { return 0; }
int CKqBase::SetParame() { return 0; }
void CKqBase::SetMinWidth(int width, int height) {
  m_nMinWidth = width;
  m_nMinHeight = height;
}

// Gives the view's window in screen coordinates, 10 pixels in at the sides and 15 at top and
// bottom: 0,0 to 800,600 becomes 10,15 to 790,585. Without a window it returns 0 and leaves the
// rectangle untouched.
int CKqBase::GetMouseClipRect(RECT* rect, CPoint) {
  HWND hwnd = m_pParentView != nullptr ? m_pParentView->GethWnd() : nullptr;
  if (rect == nullptr || hwnd == nullptr) return 0;
  ::GetWindowRect(hwnd, rect);
  rect->left += 10;
  rect->right -= 10;
  rect->top += 15;
  rect->bottom -= 15;
  return 1;
}

void CKqBase::RecalcLayout() {}
void CKqBase::Refresh(CKqView*, UINT, LPARAM) {}
void CKqBase::SplitterUp(void*) {}
void CKqBase::DrawTrace() {}
void CKqBase::UnDrawTrace() {
  if (IsShow()) (void)IsObjType(1);
}

// Lends m_rcInvalid to the view for this one call, then restores it, so an area already noted
// there is not lost.
void CKqBase::InvalObject(CRect rect) {
  if (m_pParentView == nullptr) return;
  const CRect saved = m_rcInvalid;
  m_rcInvalid = rect;
  m_pParentView->InvalObject(this);
  m_rcInvalid = saved;
}

void CKqBase::InvalObject(CKqView* view) {
  if (view == nullptr) view = m_pParentView;
  if (view != nullptr) view->InvalObject(this);
}

// Only a failed write gives -1. An unsupported mode shows its message and returns 0, the same as
// success.
int CKqBase::OutPutToFile(CString path, int mode, CWnd* wnd) {
  // Elements export only as a picture of their window.
  if (mode != 2) {
    ::AfxMessageBox("对不起，此页面仅支持图形方式的导出！");
    return 0;
  }
  if (!CKqTools::WriteWindowToDIB(path, wnd)) {
    ::AfxMessageBox("保存失败");
    return -1;
  }
  return 0;
}

int CKqBase::SameUpdate(ZetSameParam*, int) { return 0; }
void CKqBase::DrawMultiTitle(void*, CArray<CToptextType<double>*, CToptextType<double>*>*) {}
void CKqBase::Draw(CKqBaseDC*) {}

// The default press: drag the element's rectangle (as an inverted block) until the button
// goes up, Escape or the right button ends it, then move the element there.
int CKqBase::MouseDown(UINT, CPoint point, jwRefMouseMsg*) {
  CRect clip;
  if (!IsShow() || !GetMouseClipRect(&clip, point)) return 0;
  HWND hwnd = m_pParentView != nullptr ? m_pParentView->GethWnd() : nullptr;
  if (hwnd == nullptr) return 0;

  ::ClipCursor(&clip);
  ::SetCapture(hwnd);
  CDC* dc = CDC::FromHandle(::GetDC(hwnd));
  const CRect start = m_rect;
  CRect last = start;
  const CSize thick(start.Width(), start.Height());
  // The border is as thick as the element itself, so the frame becomes a solid block. There is no
  // previous block to undo yet.
  dc->DrawDragRect(&last, thick, nullptr, thick);
  CPoint at = point;

  bool done = false;
  // Losing the capture to another window also ends the drag.
  while (!done && ::GetCapture() == hwnd) {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // Headless, an empty queue is the end of the user's input: take it as a release.
      if (kr::UiScript::Headless()) break;
      ::WaitMessage();
      continue;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        // The casts keep the sign: with the mouse captured, a pointer left of the window sends
        // 0xFFF6, which means -10 and not 65526.
        at = CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        // Measured from the press point and applied to the start rectangle, so steps do not add up
        // rounding or missed moves. A SplitterHor element then keeps only the horizontal part, a
        // SplitterVer one only the vertical.
        CSize off = at - point;
        if (m_cSplitterType == SplitterHor) off.cy = 0;
        if (m_cSplitterType == SplitterVer) off.cx = 0;
        CRect next = start;
        next.OffsetRect(off);
        // Passing the last block along takes the old inversion off as the new one goes on.
        dc->DrawDragRect(&next, thick, &last, thick);
        last = next;
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) done = true;
        break;
      case WM_KEYUP:
      case WM_CHAR:
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
        done = true;
        break;
      // Other messages are still dispatched, so painting and timers go on during the drag and
      // their handlers can run inside this loop.
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
        break;
    }
  }

  // The last block must be taken off before the layout changes, or its inverted pixels would stay
  // on the screen.
  dc->DrawDragRect(nullptr, CSize(0, 0), &last, thick);
  ::ReleaseDC(hwnd, dc->m_hDC);
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  ::ClipCursor(nullptr);

  // A press without movement changes nothing and returns 0.
  if (last == start) return 0;
  // The element moves first, then its own layout follows, and only then is the parent told, so
  // SplitterUp sees the finished state.
  SetSize(last);
  RecalcLayout();
  if (m_pParentObj != nullptr) m_pParentObj->SplitterUp(this);
  return 1;
}

int CKqBase::MouseDBDown(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CKqBase::MouseUp(UINT, CPoint, jwRefMouseMsg*) { return IsShow() ? 1 : 0; }
int CKqBase::MouseMove(UINT, CPoint, jwRefMouseMsg*) { return 0; }
int CKqBase::RButtonDown(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CKqBase::RButtonUp(UINT, CPoint, CKqView*, jwRefMouseMsg*) { return 0; }
int CKqBase::OnCursor(UINT, CPoint) { return 0; }
int CKqBase::OnKey(UINT, UINT, UINT) { return 1; }
StockUserInfo* CKqBase::GetStock() { return nullptr; }
int CKqBase::AddObjToView(CKqView*, int) { return 0; }
void CKqBase::RequestData() {}
char* CKqBase::GetRequestData(StockUserInfo*&, int, short& length, int, CArray<StockUserInfo*, StockUserInfo*>*,
                              CArray<char*, char*>*, CArray<short, short>*) {
  // A zero length goes with the null result, so the caller's old length is not taken for data.
  length = 0;
  return nullptr;
}
long CKqBase::OnDragData(UINT, LPARAM) { return 0; }
long CKqBase::OnSetHotDivider(UINT, LPARAM) { return 0; }
int CKqBase::DrawObjOperate(CKqView*, DrawOperate, int) { return 0; }
int CKqBase::UpdateTipText(UINT, CPoint, CWnd*, void*) { return 0; }
int CKqBase::GetTipText(MouseTipTextInfo*, int, CPoint&) { return 0; }
int CKqBase::OnBack() { return 0; }
int CKqBase::IsShowTitle() { return 0; }
void CKqBase::ShowTitle(int) {}
void CKqBase::ShowTitleEx(int show) {
  // The style bit means no title, so showing the title clears it.
  if (show) m_dwStyle &= ~KQ_STYLE_NO_TITLE;
  else m_dwStyle |= KQ_STYLE_NO_TITLE;
}
void CKqBase::ShowBox(int, CRect) {}
CString CKqBase::GetPath() { return CKqFilePath::GetPath(1, 0); }
long CKqBase::MenuMsg(UINT, LPARAM) { return 0; }
int CKqBase::OnMenu(CMenu*) { return 0; }
UINT CKqBase::GetMenuID(UINT, CPoint) { return (UINT)-1; }
void CKqBase::Active(int) {}
void* CKqBase::GetDynNewsData() { return nullptr; }
int CKqBase::CalcMaxDownUpPercent() { return 0; }
double CKqBase::GetMaxPercent() { return 50.0; }
double CKqBase::GetMinPercent() { return -50.0; }
CString CKqBase::GetTimeByPos(int, CString& text, int) {
  text.Empty();
  return CString();
}
int CKqBase::UpdateStock(StockUserInfo*) { return 0; }

// Searches only the direct children, skips empty slots and returns the first match, or null.
CKqBase* CKqBase::GetObj(DWORD id) {
  for (INT_PTR i = 0; i < m_ayObj.GetSize(); ++i)
    if (m_ayObj[i] != nullptr && m_ayObj[i]->GetID() == id) return m_ayObj[i];
  return nullptr;
}

// An index out of range gives null, and so does an empty slot.
CKqBase* CKqBase::GetAtObj(short index) {
  if (index < 0 || index >= m_ayObj.GetSize()) return nullptr;
  return m_ayObj[index];
}

// Both comparisons are strict, so an element exactly at its minimum is not drawn, nor is an empty
// rectangle with the default minimum of 0.
int CKqBase::IsDraw() const { return (m_nMinWidth < m_rect.Width() && m_nMinHeight < m_rect.Height()) ? 1 : 0; }
