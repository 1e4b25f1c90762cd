// WM_ACTIVATETOPLEVEL reaches a frame and its children when activation moves between
// top-level windows, and not when it stays inside one.
#include <gtest/gtest.h>

#include <vector>

#include "afxwin.h"

namespace {

struct Note {
  HWND to;
  BOOL active;
};
std::vector<Note>* g_notes = nullptr;

class CNotedFrame : public CFrameWnd {
 public:
  afx_msg LRESULT OnActivateTopLevel(WPARAM, LPARAM lParam) {
    if (g_notes) g_notes->push_back({m_hWnd, (BOOL)reinterpret_cast<DWORD*>(lParam)[0]});
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNotedFrame, CFrameWnd)
  ON_MESSAGE(WM_ACTIVATETOPLEVEL, &CNotedFrame::OnActivateTopLevel)
END_MESSAGE_MAP()

TEST(ActivateTopLevel, SentToTheFramesWhoseActivationChanged) {
  std::vector<Note> notes;
  g_notes = &notes;
  auto* a = new CNotedFrame;
  auto* b = new CNotedFrame;
  ASSERT_TRUE(a->Create(nullptr, "A", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 200, 100)));
  ASSERT_TRUE(b->Create(nullptr, "B", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 250, 150)));
  ::SetActiveWindow(a->m_hWnd);
  notes.clear();
  ::SetActiveWindow(b->m_hWnd);
  ASSERT_EQ(notes.size(), 2u);
  EXPECT_EQ(notes[0].to, a->m_hWnd);
  EXPECT_FALSE(notes[0].active);
  EXPECT_EQ(notes[1].to, b->m_hWnd);
  EXPECT_TRUE(notes[1].active);

  // A child window's focus inside the frame is no change of top-level activation.
  CWnd child;
  ASSERT_TRUE(child.Create(nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), b, 5));
  notes.clear();
  child.SetFocus();
  EXPECT_TRUE(notes.empty());
  g_notes = nullptr;
  a->DestroyWindow();
  b->DestroyWindow();
}

}  // namespace
