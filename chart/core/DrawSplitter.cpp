// The dividers of a page region: pane layout, the drag with its inverting guide line, and
// the class cursors from the library's own resources.
#include "DrawSplitter.h"

#include <algorithm>

#include "KqBaseDC.h"
#include "KqView.h"
#include "kr/uiscript.h"

namespace {
// Lets the user drag the divider between panes and fits the panes on both sides to its new place.
// A press computes how far the pointer may go, runs a message loop of its own until the drag ends,
// then moves the splitter and has RecalcLayout resize the panes. Panes are held as ids and looked
// up in the parent object, so detaching them destroys nothing. The two classes mirror each other,
// one for horizontal travel and one for vertical, but differ in how panes meet the splitter and
// how the drag is bounded.
constexpr int kPaneMinimum = 10;  // what a drag leaves of the nearest pane
constexpr UINT kXCursorId = 28549;
constexpr UINT kYCursorId = 28551;

// Null when no loaded module has the cursor. SizingCursor then falls back to a system cursor, and
// the next splitter constructed tries the load again.
HCURSOR LoadClassCursor(UINT id) {
  LPCSTR name = MAKEINTRESOURCE(id);
  HINSTANCE module = ::AfxFindResourceHandle(name, RT_GROUP_CURSOR);
  return module != nullptr ? ::LoadCursor(module, name) : nullptr;
}

CKqBase* Pane(CKqBase* parent, DWORD id) { return parent != nullptr ? parent->GetObj(id) : nullptr; }

int Contains(const CArray<DWORD, DWORD>& ids, DWORD id) {
  for (INT_PTR i = 0; i < ids.GetSize(); ++i)
    if (ids[i] == id) return 1;
  return 0;
}

// A document rectangle in screen pixels of the view's window; 0 without a window.
int DocToScreen(CKqView* view, CRect& rect) {
  // On failure the rectangle is left in document units, so the caller must test the result before
  // using it.
  HWND hwnd = view != nullptr ? view->GethWnd() : nullptr;
  if (hwnd == nullptr) return 0;
  view->DocToClient(rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ::ClientToScreen(hwnd, &corners[0]);
  ::ClientToScreen(hwnd, &corners[1]);
  rect.SetRect(corners[0].x, corners[0].y, corners[1].x, corners[1].y);
  return 1;
}

// The modal drag shared by both splitters: the pointer's travel along one axis, with a
// guide line drawn in the inverting mode so that drawing it again erases it.
int DragTravel(CKqView* view, const CRect& splitter, CPoint press, const RECT& clip, bool vertical) {
  HWND hwnd = view->GethWnd();
  CRect client = splitter;
  // Both are converted because mouse messages carry client coordinates; the travel below is
  // measured against the converted press point.
  view->DocToClient(client);
  view->DocToClient(press);
  ::SetCapture(hwnd);
  ::ClipCursor(&clip);
  HDC hdc = ::GetDC(hwnd);
  HPEN pen = ::CreatePen(PS_SOLID, 1, view->GetBKColor() ^ 0xFFFFFF);
  HGDIOBJ oldPen = hdc != nullptr ? ::SelectObject(hdc, pen) : nullptr;
  // R2_NOT inverts whatever is on the screen, so the pen's colour has no influence and drawing the
  // same line twice restores the pixels.
  const int oldRop = hdc != nullptr ? ::SetROP2(hdc, R2_NOT) : R2_COPYPEN;

  bool lineShown = false;
  int line = 0;
  auto toggle = [&](int at) {
    if (hdc == nullptr) return;
    if (vertical) {
      ::MoveToEx(hdc, at, client.top, nullptr);
      ::LineTo(hdc, at, client.bottom);
    } else {
      ::MoveToEx(hdc, client.left, at, nullptr);
      ::LineTo(hdc, client.right, at);
    }
  };

  int travel = 0;
  bool done = false;
  MSG m;
  // Losing the capture, for instance to another window, ends the drag as well; without this test
  // the loop could wait for a button release that goes elsewhere.
  while (!done && ::GetCapture() == hwnd) {
    if (!::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      // Headless, an empty queue is the end of the user's input: take it as a release.
      if (kr::UiScript::Headless()) break;
      ::WaitMessage();
      continue;
    }
    switch (m.message) {
      // The quit message was taken from the queue here, so it is posted again for the
      // application's main loop, which would otherwise keep running.
      case WM_QUIT:
        ::PostQuitMessage(static_cast<int>(m.wParam));
        done = true;
        break;
      case WM_MOUSEMOVE: {
        const CPoint at(GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam));
        // Measured from the press point each time and not summed up: with a press at 200, the
        // pointer at 260 gives 60, and at 190 it gives -10.
        travel = vertical ? at.x - press.x : at.y - press.y;
        // The old line has to be erased at its old place before line changes, or it would stay on
        // the screen.
        if (lineShown) toggle(line);
        line = vertical ? at.x : at.y;
        toggle(line);
        lineShown = true;
        break;
      }
      case WM_KEYDOWN:
        if (m.wParam == VK_ESCAPE) done = true;
        break;
      case WM_LBUTTONUP:
      case WM_RBUTTONDOWN:
        done = true;
        break;
      // Swallowed, so that typing during a drag doesn't reach a window.
      case WM_KEYUP:
      case WM_CHAR:
        break;
      // Other messages are still dispatched, so painting and timers go on while this loop holds
      // control. Their handlers can therefore run in the middle of a drag.
      default:
        ::TranslateMessage(&m);
        ::DispatchMessage(&m);
    }
  }
  if (lineShown) toggle(line);
  // Released only if still held, so a capture that another window has taken is not cancelled.
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  ::ClipCursor(nullptr);
  // The old pen goes back into the context first, because GDI does not delete a pen that is still
  // selected.
  if (hdc != nullptr) {
    ::SetROP2(hdc, oldRop);
    ::SelectObject(hdc, oldPen);
    ::ReleaseDC(hwnd, hdc);
  }
  ::DeleteObject(pen);
  return travel;
}

// Returns 1 when it has set the cursor. A hidden splitter or non-zero flags gives 0, leaving the
// cursor to others.
int SizingCursor(int shown, UINT flags, HCURSOR own, LPCSTR fallback, CKqBase* self) {
  if (!shown || flags != 0) return 0;
  ::SetCursor(own != nullptr ? own : ::LoadCursor(nullptr, fallback));
  self->DrawTrace();
  return 1;
}
}  // namespace

// Shared by all splitters of the class and loaded by the first constructor that finds it null.
HCURSOR CDrawXSplitter::m_hCursor = nullptr;
HCURSOR CDrawYSplitter::m_hCursor = nullptr;

// ---- CDrawXSplitter ----------------------------------------------------------------------

CDrawXSplitter::CDrawXSplitter() {
  SetSplitterType(SplitterHor);
  if (m_hCursor == nullptr) m_hCursor = LoadClassCursor(kXCursorId);
}

CDrawXSplitter::CDrawXSplitter(const CRect& rect, CKqView* view, CKqBase* parent) : CKqDrawObj(rect) {
  SetSplitterType(SplitterHor);
  SetParent(view);
  SetParentObj(parent);
  if (m_hCursor == nullptr) m_hCursor = LoadClassCursor(kXCursorId);
}

CDrawXSplitter::~CDrawXSplitter() { DetachAllPanes(); }

void CDrawXSplitter::Delete() { DetachAllPanes(); }

void CDrawXSplitter::Unbind() {
  DetachAllPanes();
  m_rect.SetRectEmpty();
}

int CDrawXSplitter::AttachAsLeftPane(DWORD id) {
  m_ayLeftID.Add(id);
  return 1;
}

int CDrawXSplitter::AttachAsRightPane(DWORD id) {
  m_ayRightID.Add(id);
  return 1;
}

// Screen limits for the pointer, starting from the splitter itself and widened to within 10 units
// of the panes' far edges. A splitter at 200 to 204 between panes spanning 0 to 500 yields 10 to
// 490. Returns 0, with out untouched, if no width is left or there is no window.
int CDrawXSplitter::GetMouseClipRect(RECT* out, CPoint) {
  CRect clip = m_rect;
  for (INT_PTR i = 0; i < m_ayLeftID.GetSize(); ++i)
    if (CKqBase* pane = Pane(m_pParentObj, m_ayLeftID[i])) clip.left = std::min<int>(clip.left, pane->GetRect().left + kPaneMinimum);
  for (INT_PTR i = 0; i < m_ayRightID.GetSize(); ++i)
    if (CKqBase* pane = Pane(m_pParentObj, m_ayRightID[i]))
      clip.right = std::max<int>(clip.right, pane->GetRect().right - kPaneMinimum);
  if (clip.left >= clip.right || !DocToScreen(m_pParentView, clip)) return 0;
  if (out != nullptr) *out = clip;
  return 1;
}

// The panes stop one unit short of the splitter on both sides: with it at 200 to 204, the left
// ones end at 199 and the right ones start at 205. NormalizeRect swaps the edges should the
// splitter lie beyond a pane's far edge.
void CDrawXSplitter::RecalcLayout() {
  CRect r = m_rect;
  r.NormalizeRect();
  for (INT_PTR i = 0; i < m_ayLeftID.GetSize(); ++i) {
    if (CKqBase* pane = Pane(m_pParentObj, m_ayLeftID[i])) {
      CRect p = pane->GetRect();
      p.right = r.left - 1;
      p.NormalizeRect();
      pane->SetSize(p);
    }
  }
  for (INT_PTR i = 0; i < m_ayRightID.GetSize(); ++i) {
    if (CKqBase* pane = Pane(m_pParentObj, m_ayRightID[i])) {
      CRect p = pane->GetRect();
      p.left = r.right + 1;
      p.NormalizeRect();
      pane->SetSize(p);
    }
  }
}

void CDrawXSplitter::Draw(CKqBaseDC* dc) {
  if (dc != nullptr) dc->FillSolidRect(&m_rect, RGB(255, 255, 255));
}

// Doesn't return until the drag is over. Without panes, without room to move or with no net travel
// it answers 0 and leaves the layout alone.
int CDrawXSplitter::MouseDown(UINT, CPoint pt, jwRefMouseMsg*) {
  CRect clip;
  if (!IsNULL() || !GetMouseClipRect(&clip, pt)) return 0;
  const int travel = DragTravel(m_pParentView, m_rect, pt, clip, true);
  if (travel == 0) return 0;
  CRect moved = m_rect;
  moved.OffsetRect(travel, 0);
  SetSize(moved);
  RecalcLayout();
  return 1;
}

int CDrawXSplitter::OnCursor(UINT flags, CPoint) { return SizingCursor(IsShow(), flags, m_hCursor, IDC_SIZEWE, this); }

void CDrawXSplitter::Serialize(CArchive&) {}

short CDrawXSplitter::IsObjType(char) { return (short)IsNULL(); }

// Answers 1 when at least one pane is attached on either side, so a caller's !IsNULL() means there
// is nothing to resize.
int CDrawXSplitter::IsNULL() { return m_ayLeftID.GetSize() > 0 || m_ayRightID.GetSize() > 0 ? 1 : 0; }

// A non-zero left searches the left panes, 0 the right ones.
int CDrawXSplitter::Include(DWORD id, int left) { return Contains(left != 0 ? m_ayLeftID : m_ayRightID, id); }

int CDrawXSplitter::DetachAllPanes() {
  m_ayLeftID.RemoveAll();
  m_ayRightID.RemoveAll();
  return 1;
}

// ---- CDrawYSplitter ----------------------------------------------------------------------

CDrawYSplitter::CDrawYSplitter() {
  SetSplitterType(SplitterVer);
  if (m_hCursor == nullptr) m_hCursor = LoadClassCursor(kYCursorId);
}

CDrawYSplitter::CDrawYSplitter(const CRect& rect, CKqView* view, CKqBase* parent) : CKqDrawObj(rect) {
  SetSplitterType(SplitterVer);
  SetParent(view);
  SetParentObj(parent);
  if (m_hCursor == nullptr) m_hCursor = LoadClassCursor(kYCursorId);
}

CDrawYSplitter::~CDrawYSplitter() { DetachAllPanes(); }

void CDrawYSplitter::Delete() { DetachAllPanes(); }

void CDrawYSplitter::Unbind() {
  DetachAllPanes();
  m_rect.SetRectEmpty();
}

int CDrawYSplitter::AttachAsAbovePane(DWORD id) {
  m_ayAboveID.Add(id);
  return 1;
}

int CDrawYSplitter::AttachAsBelowPane(DWORD id) {
  m_ayBelowID.Add(id);
  return 1;
}

// Above, the pane reaching highest sets the limit; below, the first id that resolves does. For a
// splitter at 300 to 304, a pane above from 0 and panes below ending at 600 and 900, the range is
// 10 to 590.
int CDrawYSplitter::GetMouseClipRect(RECT* out, CPoint) {
  CRect clip = m_rect;
  for (INT_PTR i = 0; i < m_ayAboveID.GetSize(); ++i)
    if (CKqBase* pane = Pane(m_pParentObj, m_ayAboveID[i])) clip.top = std::min<int>(clip.top, pane->GetRect().top + kPaneMinimum);
  // Only the nearest pane below bounds the drag: the others lie further down.
  for (INT_PTR i = 0; i < m_ayBelowID.GetSize(); ++i) {
    if (CKqBase* pane = Pane(m_pParentObj, m_ayBelowID[i])) {
      clip.bottom = std::max<int>(clip.bottom, pane->GetRect().bottom - kPaneMinimum);
      break;
    }
  }
  if (clip.top >= clip.bottom || !DocToScreen(m_pParentView, clip)) return 0;
  if (out != nullptr) *out = clip;
  return 1;
}

// Both sides are placed from the splitter's top edge: at 300 to 304 the panes above end at 300 and
// those below start at 301, so its thickness takes no space from them.
void CDrawYSplitter::RecalcLayout() {
  CRect r = m_rect;
  r.NormalizeRect();
  for (INT_PTR i = 0; i < m_ayAboveID.GetSize(); ++i) {
    if (CKqBase* pane = Pane(m_pParentObj, m_ayAboveID[i])) {
      CRect p = pane->GetRect();
      p.bottom = r.top;
      p.NormalizeRect();
      pane->SetSize(p);
    }
  }
  for (INT_PTR i = 0; i < m_ayBelowID.GetSize(); ++i) {
    if (CKqBase* pane = Pane(m_pParentObj, m_ayBelowID[i])) {
      CRect p = pane->GetRect();
      p.top = r.top + 1;
      p.NormalizeRect();
      pane->SetSize(p);
    }
  }
}

void CDrawYSplitter::Draw(CKqBaseDC* dc) {
  if (dc != nullptr) dc->FillSolidRect(&m_rect, RGB(255, 255, 255));
}

// Same sequence as the horizontal drag: the splitter has to be moved before RecalcLayout, which
// reads its new rectangle.
int CDrawYSplitter::MouseDown(UINT, CPoint pt, jwRefMouseMsg*) {
  CRect clip;
  if (!IsNULL() || !GetMouseClipRect(&clip, pt)) return 0;
  const int travel = DragTravel(m_pParentView, m_rect, pt, clip, false);
  if (travel == 0) return 0;
  CRect moved = m_rect;
  moved.OffsetRect(0, travel);
  SetSize(moved);
  RecalcLayout();
  return 1;
}

int CDrawYSplitter::OnCursor(UINT flags, CPoint) { return SizingCursor(IsShow(), flags, m_hCursor, IDC_SIZENS, this); }

void CDrawYSplitter::Serialize(CArchive&) {}

// The type asked for is ignored; the answer depends only on whether a pane is attached.
short CDrawYSplitter::IsObjType(short) { return (short)IsNULL(); }

int CDrawYSplitter::IsNULL() { return m_ayAboveID.GetSize() > 0 || m_ayBelowID.GetSize() > 0 ? 1 : 0; }

int CDrawYSplitter::Include(DWORD id, int above) { return Contains(above != 0 ? m_ayAboveID : m_ayBelowID, id); }

int CDrawYSplitter::DetachAllPanes() {
  m_ayAboveID.RemoveAll();
  m_ayBelowID.RemoveAll();
  return 1;
}

// Despite the name it serves both sides, giving the first id attached above or, for 0, below. An
// empty side gives -1, which CCutBase::GetNeighbor takes as a sign to try the next splitter.
long CDrawYSplitter::GetAboveID(int above) {
  const CArray<DWORD, DWORD>& side = above != 0 ? m_ayAboveID : m_ayBelowID;
  return side.GetSize() > 0 ? (long)side[0] : -1;
}
