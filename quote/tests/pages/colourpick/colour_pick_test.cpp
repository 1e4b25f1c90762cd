// The colour pick overlay over a window of a known colour: a click hands the colour under it
// to the colour settings, whichever window shows it; a key ends picking without a colour.
#include <gtest/gtest.h>

#include <optional>

#include "kr/test/pump.h"
#include "pages/colourpick/KqTopWnd.h"

namespace {

// Fills its client area with one colour on each WM_PAINT, so the test knows what a pixel inside
// the window must be. BeginPaint and EndPaint enclose the fill because that pair ends the paint
// request; other messages go on to CWnd.
class Painted : public CWnd {
 public:
  explicit Painted(COLORREF colour) : m_colour(colour) {}
  COLORREF m_colour;

 protected:
  LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (msg == WM_PAINT) {
      PAINTSTRUCT ps;
      CDC* dc = CDC::FromHandle(::BeginPaint(m_hWnd, &ps));
      CRect rc;
      GetClientRect(&rc);
      dc->FillSolidRect(&rc, m_colour);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
  }
};

TEST(ColourPick, AClickPicksThePixelUnderItAndAKeyEndsPicking) {
  Painted red(RGB(200, 30, 40)), blue(RGB(20, 40, 210));
  const LPCTSTR cls = AfxRegisterWndClass(0);
  ASSERT_TRUE(red.CreateEx(0, cls, "red", WS_POPUP | WS_VISIBLE, CRect(50, 50, 250, 250), nullptr, 0));
  ASSERT_TRUE(blue.CreateEx(0, cls, "blue", WS_POPUP | WS_VISIBLE, CRect(150, 150, 350, 350), nullptr, 0));
  red.UpdateWindow();
  blue.UpdateWindow();
  kr::test::PumpPending();

  // An optional tells "nothing picked" from black, whose COLORREF is 0.
  std::optional<COLORREF> picked;
  ColourPickHost& host = GetColourPickHost();
  host.picking = true;
  host.onPick = [&](COLORREF c, CWnd* w) {
    EXPECT_EQ(w, nullptr);
    picked = c;
  };
  auto* overlay = new CKqTopWnd;
  ASSERT_TRUE(overlay->CreateOverlay(&red));
  overlay->ShowOverlay();
  kr::test::PumpPending();
  // The handle is copied because the last key destroys the window, and IsWindow is asked about it
  // afterwards.
  const HWND hwnd = overlay->m_hWnd;
  CRect whole;
  overlay->GetWindowRect(&whole);
  EXPECT_EQ(whole, CRect(0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)));

  // Red covers 50 to 250 and blue 150 to 350 in both directions. So (100, 100) is red alone, (300,
  // 300) blue alone, and (200, 200) lies in both, where blue, created later, is on top.
  struct Case {
    CPoint at;
    std::optional<COLORREF> colour;
  } cases[] = {{{100, 100}, RGB(200, 30, 40)}, {{200, 200}, RGB(20, 40, 210)}, {{300, 300}, RGB(20, 40, 210)}};
  for (const Case& c : cases) {
    picked.reset();
    ::SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.at.x, c.at.y));
    EXPECT_EQ(picked, c.colour) << c.at.x << "," << c.at.y;
  }

  picked.reset();
  ::SendMessageA(hwnd, WM_KEYDOWN, VK_ESCAPE, 1);
  EXPECT_FALSE(::IsWindow(hwnd));
  EXPECT_FALSE(host.picking);
  EXPECT_FALSE(picked.has_value());
  // The host outlives this test and its onPick holds a reference to the local picked, so it is put
  // back to its defaults here.
  host = ColourPickHost{};
  red.DestroyWindow();
  blue.DestroyWindow();
}

}  // namespace
