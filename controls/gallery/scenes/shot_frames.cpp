// A shot shows what the user sees: the children's frames (their scroll bars) too, under a
// parent that does not clip its children and so erases over them when it repaints.
#include "gallery.h"
#include "kr/test/pump.h"

GALLERY_SCENE(ShotsKeepTheChildrensScrollBars) {
  gallery::Host host(200, 120);
  ASSERT_FALSE(host.GetStyle() & WS_CLIPCHILDREN);
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, 10, 10, 120, 80,
                             host.m_hWnd, nullptr));
  kr::test::PumpPending();
  gallery::Shot(host.m_hWnd, "shot_child_scroll_bar");

  // The bar's arrows: glyphs of the button text colour in the bar's column of the picture.
  gallery::Picture pic = gallery::ReadPng(gallery::Folder() + "/shot_child_scroll_bar.png");
  ASSERT_GT(pic.width, 0);
  CRect bar, frame;
  child.GetWindowRect(&bar);
  host.GetWindowRect(&frame);
  bar.OffsetRect(-frame.left, -frame.top);
  bar.left = bar.right - 1 - ::GetSystemMetrics(SM_CXVSCROLL);
  const COLORREF c = ::GetSysColor(COLOR_BTNTEXT);
  const uint32_t glyph = (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
  int dark = 0;
  for (int y = bar.top; y < bar.bottom; ++y)
    for (int x = bar.left; x < bar.right; ++x) dark += pic.rgb[(size_t)y * pic.width + x] == glyph;
  EXPECT_GT(dark, 4) << "the child's scroll bar arrows are in the picture";
}
