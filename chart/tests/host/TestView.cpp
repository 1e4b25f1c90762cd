/*
 * Gives tests a real window without a parent, counts repaint requests and passes communication
 * answers to the listed chart objects.
 */
#include "TestView.h"

#include "KqDrawObj.h"

CTestView::~CTestView() {
  // Destroyed here, while this class's WindowProc override still applies; in the CWnd destructor
  // it no longer would.
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CTestView::CreateHeadless(const CRect& screen) {
  return CreateEx(0, AfxRegisterWndClass(0), "ChartTestView", WS_POPUP | WS_VISIBLE, screen, nullptr, 0);
}

void CTestView::InvalObject(CKqBase*) { ++m_nInvalidations; }

LRESULT CTestView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONUP)
    m_rightReleases.emplace_back(wParam, CPoint((short)LOWORD(lParam), (short)HIWORD(lParam)));
  return CWnd::WindowProc(message, wParam, lParam);
}

void CTestView::DeliverAnswer(UINT message, LPARAM record) {
  // GetNext advances pos before the object is called.
  for (POSITION pos = GetObj()->GetHeadPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(GetObj()->GetNext(pos));
    obj->OnSupperAsk(message, record, this, 0);
  }
}
