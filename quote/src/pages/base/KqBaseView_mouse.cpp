// CKqBaseView mouse: hover selection, pressing, dragging objects and their handles, and the
// rubber band. The state between events lives in m_mouse (ViewMouseState.h).
#include "KqDrawObj.h"
#include "PublicData.h"
#include "pages/base/KqBaseView.h"

namespace {

// The chart settings' pan cursors: for a released and for a held button.
constexpr int kPanCursorUp = 3;
constexpr int kPanCursorDown = 4;

// A slot with no cursor leaves the current pointer shape as it is.
void SetPanCursor(int slot) {
  if (HCURSOR cursor = GetZetPublicData()->GetCursor(slot)) ::SetCursor(cursor);
}

}  // namespace

// An empty or multiple selection gives 0, so a caller that gets a nonzero handle may take the head
// of m_selection without checking it.
int CKqBaseView::SingleSelectionHandle(CPoint docPoint, UINT nFlags) {
  if (m_selection.GetCount() != 1) return 0;
  auto* only = static_cast<CKqDrawObj*>(m_selection.GetHead());
  return only->HitTest(docPoint, this, 1, nFlags);
}

// All sizable objects get the same m_mouse.hitCode, so an earlier hit test must have set it.
void CKqBaseView::MoveSelectedHandles(CPoint docPoint, UINT nFlags) {
  for (POSITION pos = m_selection.GetHeadPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(m_selection.GetNext(pos));
    if (obj->GetObjectStyle() & KQ_OBJECT_SIZABLE) obj->MoveHandleTo(m_mouse.hitCode, docPoint, this, nFlags);
  }
}

void CKqBaseView::OnLButtonDown(UINT nFlags, CPoint point) {
  SetMouseStatus(WM_LBUTTONDOWN);
  if (!m_bActive) return;
  CPoint doc = point;
  ClientToDoc(doc);
  // Pan mode takes no capture, which is why OnMouseMove and OnLButtonUp leave their pan branches
  // before looking at the capture.
  if (IsPanMode())
    SetPanCursor(kPanCursorDown);
  else
    SetCapture();
  m_mouse.Press(nFlags, point, doc);

  CKqDrawObj* hit = HitTest(doc);
  // The sole selected object is tested for a handle first. A press on its body gives 0 here, so
  // the next block marks it DragPressed and later moves shift the object whole.
  if (hit != nullptr && m_selection.GetCount() == 1 && m_selection.GetHead() == hit) {
    m_mouse.hitCode = hit->HitTest(doc, this, 1, nFlags);
    if (m_mouse.hitCode != 0) m_mouse.dragMode = KqViewMouseState::DragHandle;
    if (m_mouse.hitCode == kHitClipCursor) {
      if (IsViewStyle(KQ_VIEW_CLIP_TOGGLE))
        RemoveViewStyle(KQ_VIEW_CLIP_TOGGLE, 0);
      else
        AddViewStyle(KQ_VIEW_CLIP_TOGGLE, 0);
    }
  }
  if (m_mouse.dragMode == KqViewMouseState::DragNone && hit != nullptr && hit->IsShow()) {
    m_mouse.dragMode = KqViewMouseState::DragPressed;
    // An object already selected is not selected again, so pressing one of several selected
    // objects keeps the group together for the drag.
    if (!IsSelected(hit)) Select(hit, (nFlags & MK_SHIFT) != 0);
    m_mouse.hitCode = hit->HitTest(doc, this, 1, nFlags);
    if (m_mouse.hitCode != 0) m_mouse.dragMode = KqViewMouseState::DragHandle;
  }
  if (m_mouse.dragMode == KqViewMouseState::DragNone && IsUserDrawObj() == 0) {
    // Shift keeps the old selection for the band to add to; otherwise it is emptied now, since
    // OnLButtonUp adds the band's objects with bKeep TRUE in both cases.
    if (!(nFlags & MK_SHIFT)) Select(nullptr, FALSE);
    m_mouse.dragMode = KqViewMouseState::DragBand;
    CClientDC dc(this);
    CRect band(point, point);
    dc.DrawFocusRect(&band);
  }
}

void CKqBaseView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_mouse.TakeMove(point)) return;
  SetMouseStatus(WM_MOUSEMOVE);
  if (!m_bActive) {
    SetArrowCursor();
    return;
  }
  CRect client;
  CWnd::GetClientRect(&client);
  // Capture also delivers moves from outside the window; dropping them holds a drag at its last
  // point inside the full client area.
  if (!client.PtInRect(point)) return;
  CPoint doc = point;
  ClientToDoc(doc);

  // Passing over an object selects it, with no button needed.
  if (m_selection.IsEmpty()) {
    CKqDrawObj* hit = HitTest(doc);
    if (hit != nullptr && hit->IsShow()) {
      Select(hit, (nFlags & MK_SHIFT) != 0);
      m_mouse.hitCode = hit->HitTest(doc, this, 0, nFlags);
      if (m_mouse.hitCode != 0) m_mouse.dragMode = KqViewMouseState::DragHandle;
      return;
    }
  }

  if (IsPanMode()) {
    SetPanCursor(nFlags == MK_LBUTTON || nFlags == MK_RBUTTON ? kPanCursorDown : kPanCursorUp);
    if (SingleSelectionHandle(doc, nFlags) != 0) return;
    if (m_mouse.hitCode != 0) MoveSelectedHandles(doc, nFlags);
    return;
  }

  if (SetToolCursor(nFlags, point, 0) != 0) return;

  const bool tool = IsUserDrawObj() != 0;
  const bool captured = ::GetCapture() == GetSafeHwnd();
  // Capture stands for the held button here. With the clip-cursor code or an armed tool, a
  // captured move skips the handle test and goes straight to the drag below.
  if (m_mouse.hitCode != kHitClipCursor && !tool) {
    // Over a handle of the one selected object only the cursor changes: the handle moves
    // once the pointer has left it.
    if (int handle = SingleSelectionHandle(doc, nFlags)) {
      ::SetCursor(static_cast<CKqDrawObj*>(m_selection.GetHead())->GetHandleCursor(handle));
      return;
    }
    SetArrowCursor();
    if (!captured) return;
  } else if (!captured) {
    if (int handle = SingleSelectionHandle(doc, nFlags)) {
      ::SetCursor(static_cast<CKqDrawObj*>(m_selection.GetHead())->GetHandleCursor(handle));
      return;
    }
    m_mouse.currentPoint = point;
    if (!tool) SetArrowCursor();
    return;
  }

  if (m_mouse.dragMode == KqViewMouseState::DragBand) {
    CClientDC dc(this);
    CRect old = m_mouse.BandRect();
    // DrawFocusRect inverts pixels, so drawing the same rectangle twice erases it. currentPoint
    // may change only between the two calls, or the old band stays on the screen.
    dc.DrawFocusRect(&old);
    m_mouse.currentPoint = point;
    CRect band = m_mouse.BandRect();
    dc.DrawFocusRect(&band);
    if (!tool) SetArrowCursor();
    return;
  }

  // Taken once before the loop, so that the selected objects all shift by the same amount.
  const CSize offset = m_mouse.DragBy(doc);
  for (POSITION pos = m_selection.GetHeadPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(m_selection.GetNext(pos));
    const DWORD style = obj->GetObjectStyle();
    if (m_mouse.dragMode == KqViewMouseState::DragPressed) {
      if (style & KQ_OBJECT_MOVABLE) {
        // With an offset of (3, -2), a position of (10, 10, 50, 30) becomes (13, 8, 53, 28): the
        // size is kept.
        CRect moved = obj->GetPosition();
        moved.OffsetRect(offset);
        obj->MoveTo(moved, this);
      }
    } else if (m_mouse.hitCode != 0 && (style & KQ_OBJECT_SIZABLE)) {
      obj->MoveHandleTo(m_mouse.hitCode, doc, this, nFlags);
    }
  }
  m_mouse.currentPoint = point;
  if (m_mouse.dragMode == KqViewMouseState::DragHandle && !m_selection.IsEmpty())
    ::SetCursor(static_cast<CKqDrawObj*>(m_selection.GetHead())->GetHandleCursor(m_mouse.hitCode));
  else if (!tool)
    SetArrowCursor();
}

void CKqBaseView::OnLButtonUp(UINT, CPoint) {
  SetMouseStatus(WM_LBUTTONUP);
  if (!m_bActive) return;
  if (IsPanMode()) {
    SetPanCursor(kPanCursorUp);
    return;
  }
  const bool captured = ::GetCapture() == GetSafeHwnd();
  if (captured && IsUserDrawObj() == 0 && m_mouse.dragMode == KqViewMouseState::DragBand) {
    // The last band is inverted away before the selection changes, while m_mouse still describes
    // it.
    CClientDC dc(this);
    CRect band = m_mouse.BandRect();
    dc.DrawFocusRect(&band);
    SelectInRect(band, TRUE);
  }
  m_wUserDraw = 0;
  // Another window of the thread may hold the capture, so it is released only when it belongs to
  // this view.
  if (captured) ::ReleaseCapture();
  if (m_mouse.hitCode == kHitClipCursor) {
    ::ClipCursor(nullptr);
    RemoveViewStyle(KQ_VIEW_DRAGGING, 0);
    if (!m_selection.IsEmpty()) InvalObject(static_cast<CKqDrawObj*>(m_selection.GetHead()));
  }
}

void CKqBaseView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  m_mouse.ForgetMove();
  if (!m_bActive) return;
  if (m_selection.GetCount() != 1) {
    CWnd::Default();
    return;
  }
  CPoint doc = point;
  ClientToDoc(doc);
  auto* only = static_cast<CKqDrawObj*>(m_selection.GetHead());
  m_mouse.hitCode = only->HitTest(doc, this, 1, nFlags);
  // Called for hit code 0 too, so OnOpen must cope with a double click that met no handle.
  only->OnOpen(m_mouse.hitCode, this);
}
