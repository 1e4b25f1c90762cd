// CViewCutPage: the mouse. Presses make the page the frame's active cut view and the
// process's current cut page; positions reach the chart object in page units. The chart
// settings' help-pointer mode overrides everything: a press does nothing and the release
// shows the help text of the object under the pointer.
#include <cstdlib>

#include "KqDrawObj.h"
#include "PublicData.h"
#include "frame/KqChildFrame.h"
#include "pages/cutpage/ViewCutPage.h"
#include "pages/tables/TableBaseWnd.h"
#include "tables/grid/KqGridCtrl.h"

namespace {

// The chart settings' cursor slot of the pan mode with the button released.
constexpr int kPanCursorSlot = 3;
// Object style of a pan that ends at the next right release.
constexpr DWORD kPanEndsOnRelease = 0x20000;
// The framework's context-help command.
constexpr UINT kContextHelpCommand = 57669;
// The system's help cursor.
constexpr UINT kHelpCursor = 32651;

void SetPanCursor() {
  CPublicData* settings = GetZetPublicData();
  if (HCURSOR c = settings ? settings->GetCursor(kPanCursorSlot) : nullptr) ::SetCursor(c);
}

// A pressed page becomes its frame's active cut view and the process's current cut page.
void BecomeCurrent(CKqChildFrame* frame, CViewCutPage* page) {
  frame->SetActCutView(static_cast<CView*>(page), 1);
  CViewCutPage::g_pCurCutPage = page;
}

}  // namespace

bool CViewCutPage::HelpMode() const {
  CPublicData* settings = GetZetPublicData();
  return settings && settings->IsStyle(KQ_HELP_MODE_STYLE);
}

void CViewCutPage::OnLButtonDown(UINT nFlags, CPoint point) {
  CKqChildFrame* frame = GetChildFrame();
  if (!frame || HelpMode()) return;
  if (IsTableValid()) {
    if (CKqGridCtrl* grid = m_pTableWnd->GetGrid())
      grid->SendMessage(WM_LBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
    return;
  }
  CKqBaseView::OnLButtonDown(nFlags, point);
  if (!m_bActive) {
    // A press on a page that was not active only makes it so.
    m_bActive = 1;
    return;
  }
  CPoint doc = point;
  ClientToDoc(doc);
  CKqDrawObj* chart = Chart();
  if (IsRightView() || IsViewType(ViewSecond)) {
    if (IsSplit(2)) BecomeCurrent(frame, this);
    if (!chart || !chart->MouseDown(nFlags, doc, nullptr)) CWnd::Default();
    return;
  }
  BecomeCurrent(frame, this);
  int taken = 0;
  if (chart && !IsUserDrawObj()) taken = chart->MouseDown(nFlags, doc, nullptr);
  if (!taken) FocusActiveRootWindow();
}

void CViewCutPage::OnLButtonUp(UINT nFlags, CPoint point) {
  CPoint doc = point;
  ClientToDoc(doc);
  CKqDrawObj* chart = Chart();
  if (HelpMode()) {
    CPublicData* settings = GetZetPublicData();
    if (chart) {
      CString helpId = chart->GetKqHelpID(doc);
      CString text = settings->GetContentsByHelpID(std::atoi(helpId));
      if (!text.IsEmpty()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        CPublicData::OpenTip(screen, text, helpId, nullptr, 0x1000000);
      }
    }
    settings->RemoveStyle(KQ_HELP_MODE_STYLE);
    return;
  }
  CKqBaseView::OnLButtonUp(nFlags, point);
  if (chart) chart->MouseUp(nFlags, doc, nullptr);
  FocusActiveRootWindow();
}

void CViewCutPage::OnMouseMove(UINT nFlags, CPoint point) {
  if (point == m_mouse.lastMovePoint) return;
  m_bActive = 1;
  CKqBaseView::OnMouseMove(nFlags, point);
  CPoint doc = point;
  ClientToDoc(doc);
  CKqDrawObj* chart = Chart();
  if (nFlags != MK_LBUTTON) {
    if (HelpMode()) {
      ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCE(kHelpCursor)));
      return;
    }
    if (chart) {
      const int took = chart->OnCursor(0, doc);
      chart->MouseMove(nFlags, point, nullptr);
      if (took) return;
    }
  }
  if (GetObj()->GetCount() >= 1 && chart) {
    if (IsActive()) chart->MouseMove(nFlags, doc, nullptr);
    chart->UpdateTipText(nFlags, doc, nullptr, nullptr);
  }
}

void CViewCutPage::OnLButtonDblClk(UINT nFlags, CPoint point) {
  CPoint doc = point;
  ClientToDoc(doc);
  if (CKqDrawObj* chart = Chart()) chart->MouseDBDown(nFlags, doc, nullptr);
}

void CViewCutPage::OnRButtonDown(UINT nFlags, CPoint point) {
  CKqChildFrame* frame = GetChildFrame();
  if (!frame || HelpMode() || IsViewStyle(KQ_VIEW_MOUSE_OWN)) return;
  CPoint doc = point;
  ClientToDoc(doc);
  CKqDrawObj* chart = Chart();
  if (!IsRightView() && !IsViewType(ViewSecond)) {
    BecomeCurrent(frame, this);
    if (chart && chart->RButtonDown(nFlags, doc, this, nullptr) && IsObjectStyle(KQ_OBJECT_PAN_MODE)) SetPanCursor();
  } else {
    if (IsSplit(2)) BecomeCurrent(frame, this);
    if (chart) chart->RButtonDown(nFlags, doc, this, nullptr);
  }
  FocusActiveRootWindow();
}

void CViewCutPage::OnRButtonUp(UINT nFlags, CPoint point) {
  if (HelpMode()) {
    auto* main = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    CMDIChildWnd* current = main ? main->MDIGetActive() : nullptr;
    if (current)
      current->SendMessage(WM_COMMAND, kContextHelpCommand, 0);
    else
      GetZetPublicData()->RemoveStyle(KQ_HELP_MODE_STYLE);
    return;
  }
  if (IsViewStyle(KQ_VIEW_MOUSE_OWN)) {
    FocusActiveRootWindow();
    return;
  }
  CPoint doc = point;
  ClientToDoc(doc);
  CKqDrawObj* chart = Chart();
  if (!IsRightView()) {
    if (IsEmptyPage()) {
      ShowBlockMenu(nFlags, point.x, point.y);
    } else if (IsObjectStyle(KQ_OBJECT_PAN_MODE)) {
      if (!IsObjectStyle(kPanEndsOnRelease))
        SetPanCursor();
      else
        RemoveObjectStyle(KQ_OBJECT_PAN_MODE | kPanEndsOnRelease, 1);
    } else if (!chart || !chart->RButtonUp(nFlags, doc, this, nullptr)) {
      CPoint cursor;
      ::GetCursorPos(&cursor);
      ScreenToClient(&cursor);
      ShowStockMenu(nFlags, cursor.x, cursor.y, 0);
    }
  } else {
    const int answer = chart ? chart->RButtonUp(nFlags, doc, nullptr, nullptr) : 0;
    if (IsEmptyPage())
      ShowBlockMenu(nFlags, point.x, point.y);
    else
      ShowStockMenu(nFlags, point.x, point.y, answer);
  }
  FocusActiveRootWindow();
}

void CViewCutPage::OnContextMenu(CWnd*, CPoint) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  OnRButtonUp(0, cursor);
}

int CViewCutPage::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  if (IsViewType(ViewSecond)) m_bActive = 1;
  // The flag is back at 1 however the activation ends.
  struct Activating {
    Activating() { g_bViewActivated = 0; }
    ~Activating() { g_bViewActivated = 1; }
  } activating;
  return CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}
