// The data box's mouse and keys: collapsing at its corner, dragging by its body, staying
// inside the main frame's work area, the pin button, and keys handed on to the page.
#include <ZetButton.h>

#include "frame/KqChildFrame.h"
#include "frame/services/FrameServices.h"
#include "pages/ViewCutPage.h"
#include "pages/base/KqBaseView.h"
#include "pages/databox/BoxRows.h"
#include "pages/databox/CutPageBox.h"

using namespace kr::quote::databox;

namespace {
// Key data of a key handed on, so the page can tell it from its own.
constexpr LPARAM kForwardedKeyData = (LPARAM)0xFFFF0000u;
}  // namespace

CRect CCutPageBox::CornerRect() const {
  CRect rc;
  ::GetClientRect(m_hWnd, &rc);
  return CRect(rc.right - kCornerSize, rc.top, rc.right, rc.top + kCornerSize);
}

void CCutPageBox::PressAt(CPoint point) {
  if (!CornerRect().PtInRect(point)) {
    Default();
    // The whole body drags the box, as its caption would.
    CPoint screen = point;
    ClientToScreen(&screen);
    PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(screen.x, screen.y));
    return;
  }
  CRect rc;
  if (!(m_dwKind & kCollapsed)) {
    m_dwKind |= kCollapsed;
    GetWindowRect(&m_rcSaved);
    if (m_bChildMode) {
      if (CWnd* view = LiveOwnerView())
        view->ScreenToClient(&m_rcSaved);
      else
        GetClientRect(&m_rcSaved);
    }
    SetWindowPos(nullptr, 0, 0, kCollapsedWidth, kCollapsedHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    m_dwKind &= ~kCollapsed;
    SetWindowPos(nullptr, 0, 0, m_rcSaved.Width(), m_rcSaved.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Invalidate();
}

void CCutPageBox::OnLButtonDown(UINT, CPoint point) { PressAt(point); }

void CCutPageBox::OnRButtonDown(UINT, CPoint point) { PressAt(point); }

void CCutPageBox::OnLButtonUp(UINT, CPoint) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  if (CView* page = frame->GetActivePageView()) frame->SetActiveView(page, TRUE);
}

// A key goes to the active root window when there is one, else to the frame's cut page; a
// plain key also makes that page the active view, a system key leaves the activation alone.
void CCutPageBox::HandKeyOn(UINT nChar, bool bActivatePage) {
  CWnd* target = CKqBaseView::GetActiveRootWindow();
  if (!target) {
    CKqChildFrame* frame = GetActiveChildFrame();
    CViewCutPage* cut = frame ? frame->GetActiveCutPageView() : nullptr;
    if (!cut) return;
    if (bActivatePage) frame->SetActiveView(cut, TRUE);
    target = cut;
  }
  target->SetFocus();
  target->SendMessage(WM_KEYDOWN, nChar, kForwardedKeyData);
}

void CCutPageBox::OnKeyDown(UINT nChar, UINT, UINT) { HandKeyOn(nChar, true); }

void CCutPageBox::OnSysKeyDown(UINT nChar, UINT, UINT) { HandKeyOn(nChar, false); }

void CCutPageBox::OnChar(UINT nChar, UINT, UINT) {
  CKqChildFrame* frame = GetActiveChildFrame();
  if (!frame) return;
  MSG msg{};
  msg.hwnd = m_hWnd;
  msg.message = WM_CHAR;
  msg.wParam = nChar;
  OpenKeyboardWizardOnKey(frame, &msg);
}

void CCutPageBox::OnSysCommand(UINT nID, LPARAM) {
  if ((nID & 0xFFF0) == SC_RESTORE) {
    if (CKqChildFrame* frame = GetActiveChildFrame()) frame->MDIMaximize();
    return;
  }
  Default();
}

void CCutPageBox::OnPinButton() {
  if (!m_pPinButton) return;
  if (m_dwKind & kPinned) {
    m_pPinButton->SetImage(kUnpinnedImage);
    m_dwKind &= ~kPinned;
  } else {
    m_pPinButton->SetImage(kPinnedImage);
    m_dwKind |= kPinned;
  }
}

void CCutPageBox::OnMouseMove(UINT, CPoint point) {
  if (m_pPinButton) {
    if (CornerRect().PtInRect(point))
      ::SetCursor(::LoadCursorA(nullptr, IDC_ARROW));
    else
      ::SetCursor(::LoadCursorA(AfxGetResourceHandle(), MAKEINTRESOURCEA(kCursorId)));
  }
  Default();
}

LRESULT CCutPageBox::OnMoving(WPARAM, LPARAM lParam) {
  Default();
  if (m_bChildMode) {
    Invalidate();
    return TRUE;
  }
  auto* want = reinterpret_cast<RECT*>(lParam);
  if (!want) return TRUE;
  CRect work;
  GetFreeWorkArea(work);
  if (work.IsRectEmpty()) return TRUE;
  CRect rc(*want);
  // Shifted back to the edge it crossed, keeping its size.
  if (rc.left < work.left) rc.OffsetRect(work.left - rc.left, 0);
  if (rc.top < work.top) rc.OffsetRect(0, work.top - rc.top);
  if (rc.right > work.right) rc.OffsetRect(work.right - rc.right, 0);
  if (rc.bottom > work.bottom) rc.OffsetRect(0, work.bottom - rc.bottom);
  *want = rc;
  return TRUE;
}
