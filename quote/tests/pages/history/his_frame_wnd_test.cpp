// The history-replay main window's slot and its page frame's kind.
#include <gtest/gtest.h>

#include "pages/history/HisFrameWnd.h"

namespace {

// Deletes itself when its window goes, as the history main window does.
class SelfDeleting : public CWnd {
 public:
  explicit SelfDeleting(bool* gone) : m_gone(gone) {}
  void PostNcDestroy() override {
    *m_gone = true;
    delete this;
  }
  bool* m_gone;
};

TEST(HisMainWnd, DestroyClosesTheWindowAndForgetsItAndIsHarmlessWithout) {
  ASSERT_EQ(g_pHisMainWnd, nullptr);
  DestroyHisMainWnd();
  EXPECT_EQ(g_pHisMainWnd, nullptr);

  bool gone = false;
  auto* window = new SelfDeleting(&gone);
  ASSERT_TRUE(window->CreateEx(0, AfxRegisterWndClass(0), "history", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
  const HWND hwnd = window->m_hWnd;
  g_pHisMainWnd = window;
  DestroyHisMainWnd();
  EXPECT_TRUE(gone);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_EQ(g_pHisMainWnd, nullptr);
}

TEST(HisFrameWnd, IsMadeByNameAsAWorkspacePageFrame) {
  CRuntimeClass* cls = RUNTIME_CLASS(CHisFrameWnd);
  EXPECT_STREQ(cls->m_lpszClassName, "CHisFrameWnd");
  CObject* made = cls->CreateObject();
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CKqChildFrame)));
  delete made;
}

}  // namespace
