#include "TestView.h"

#include "KqDrawObj.h"

CTestView::~CTestView() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

BOOL CTestView::CreateHeadless(const CRect& screen) {
  return CreateEx(0, AfxRegisterWndClass(0), "ChartTestView", WS_POPUP | WS_VISIBLE, screen, nullptr, 0);
}

void CTestView::InvalObject(CKqBase*) { ++m_nInvalidations; }

void CTestView::DeliverAnswer(UINT message, LPARAM record) {
  for (POSITION pos = GetObj()->GetHeadPosition(); pos != nullptr;) {
    auto* obj = static_cast<CKqDrawObj*>(GetObj()->GetNext(pos));
    obj->OnSupperAsk(message, record, this, 0);
  }
}
