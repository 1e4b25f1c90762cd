// The kit's push button: a click is a press and a release over the part pressed, with the
// mouse captured in between; the drop-down part is a part of its own; the face sinks while
// held over the button and comes up when the mouse leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controlbars/ExtButton.h"
#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace {

namespace ti = kr::ui::testinput;

// Records the WM_COMMANDs its children send.
class Parent : public CFrameWnd {
 public:
  // Returning TRUE without calling the base class ends the command here, so no message map or
  // default handling sees it.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // WM_COMMAND packs the id in the low word and the notification code in the high word; lParam
    // holds the control's window handle and is zero for a menu command.
    clicks.push_back({LOWORD(wParam), HIWORD(wParam), lParam != 0});
    return TRUE;
  }
  struct Click {
    UINT id, code;
    bool fromChild;
  };
  std::vector<Click> clicks;
};

// Reads back one painted pixel, with x and y counted from the child's top left corner. The pixels
// belong to the top window's surface, so the child's offset is added first: with the child 20 to
// the right, x 1 becomes 21. CLR_INVALID marks a missing surface or a point outside it; no RGB()
// value equals it.
COLORREF Pixel(HWND top, HWND child, int x, int y) {
  CRect a, b;
  ::GetWindowRect(top, &a);
  ::GetWindowRect(child, &b);
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  x += b.left - a.left, y += b.top - a.top;
  if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  // Rows are stride bytes apart and pixels four bytes, stored blue, green, red; hence the reversed
  // indexes below.
  const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
  return RGB(p[2], p[1], p[0]);
}

class ExtButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // On the heap because a CFrameWnd deletes itself once its window is destroyed; the fixture
    // must not delete it.
    parent = new Parent;
    ASSERT_TRUE(parent->Create(nullptr, "buttons", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 100)));
    ASSERT_TRUE(button.Create("工作空间", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(20, 20, 120, 44), parent, 1204));
    kr::test::PumpPending();
  }
  void TearDown() override {
    // Destroying the frame takes the button's window with it, while the CExtButton member is still
    // alive.
    if (::IsWindow(parent->m_hWnd)) parent->DestroyWindow();
    kr::test::PumpPending();
  }
  POINT At(int x, int y) { return ti::ClientPoint(button.m_hWnd, x, y); }
  void Paint() {
    // RDW_UPDATENOW paints before the call returns and RDW_ALLCHILDREN includes the button, so
    // Pixel sees the current state.
    parent->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    kr::test::PumpPending();
  }

  Parent* parent = nullptr;
  CExtButton button;
};

TEST_F(ExtButtonTest, AClickIsAPressAndAReleaseOverThePartPressed) {
  struct Case {
    const char* what;
    bool dropDown;
    POINT down, up;  // client points of the button (100 x 24; drop-down part from x 88)
    size_t clicks;
    bool onDropDown;
  } cases[] = {
      {"press and release over the button", false, {10, 10}, {50, 12}, 1, false},
      {"released outside", false, {10, 10}, {150, 12}, 0, false},
      {"drop-down part pressed and released on it", true, {94, 10}, {95, 12}, 1, true},
      {"main part pressed, released on the drop-down part", true, {10, 10}, {94, 12}, 0, false},
      {"main part of a split button", true, {10, 10}, {40, 12}, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    button.SetSeparatedDropDown(c.dropDown);
    // One parent serves all the cases, so clicks left from the previous one would upset the count
    // and clicks[0].
    parent->clicks.clear();
    ti::ButtonDown(At(c.down.x, c.down.y));
    // The press is handled on its own, so that capture and pushed state can be checked before the
    // release arrives.
    kr::test::PumpPending();
    EXPECT_EQ(::GetCapture(), button.m_hWnd) << "the press captures the mouse";
    EXPECT_TRUE(button.IsPushed());
    ti::MoveTo(At(c.up.x, c.up.y));
    ti::ButtonUp(At(c.up.x, c.up.y));
    kr::test::PumpPending();
    EXPECT_EQ(::GetCapture(), nullptr) << "the release frees it";
    EXPECT_FALSE(button.IsPushed());
    // An ASSERT, since clicks[0] below must not be read from an empty vector.
    ASSERT_EQ(parent->clicks.size(), c.clicks);
    if (c.clicks) {
      EXPECT_EQ(parent->clicks[0].id, 1204u);
      EXPECT_EQ(parent->clicks[0].code, (UINT)BN_CLICKED);
      EXPECT_TRUE(parent->clicks[0].fromChild);
      EXPECT_EQ(button.WasDropDownClicked(), c.onDropDown);
    }
  }
  // The last case left the split on: the part is the rightmost 12 of 100 pixels, at full height.
  EXPECT_EQ(button.GetDropDownRect(), CRect(88, 0, 100, 24));
  button.SetSeparatedDropDown(false);
  EXPECT_TRUE(button.GetDropDownRect().IsRectEmpty());
}

TEST_F(ExtButtonTest, TheClassicFaceSinksWhileHeldOverTheButtonAndShowsItsIcon) {
  button.SetSeparatedDropDown(true);
  Paint();
  const COLORREF light = ::GetSysColor(COLOR_3DHILIGHT), face = ::GetSysColor(COLOR_3DFACE);
  EXPECT_EQ(Pixel(parent->m_hWnd, button.m_hWnd, 1, 1), light) << "raised: the light edge at the top left";
  EXPECT_EQ(Pixel(parent->m_hWnd, button.m_hWnd, 40, 3), face);

  ti::ButtonDown(At(10, 10));
  kr::test::PumpPending();
  Paint();
  EXPECT_NE(Pixel(parent->m_hWnd, button.m_hWnd, 1, 1), light) << "sunk while held";
  // 100 pixels past the right edge; the move still reaches the button because it holds the
  // capture.
  ti::MoveTo(At(200, 10));
  kr::test::PumpPending();
  Paint();
  EXPECT_EQ(Pixel(parent->m_hWnd, button.m_hWnd, 1, 1), light) << "up again off the button, still captured";
  EXPECT_EQ(::GetCapture(), button.m_hWnd);
  // Ends the press, so the icon is painted on a raised button.
  ti::ButtonUp(At(200, 10));
  kr::test::PumpPending();

  // An icon: 8 x 8 of pure red, drawn left of the caption.
  CDC screen;
  screen.CreateCompatibleDC(nullptr);
  CBitmap colour, mask;
  colour.CreateBitmap(8, 8, 1, 32, nullptr);
  {
    CBitmap* old = screen.SelectObject(&colour);
    screen.FillSolidRect(0, 0, 8, 8, RGB(255, 0, 0));
    // Selected out again, as the bitmap must not stay in a DC when the icon is made from it.
    screen.SelectObject(old);
  }
  mask.CreateBitmap(8, 8, 1, 1, nullptr);
  {
    CBitmap* old = screen.SelectObject(&mask);
    // Zero mask bits make every pixel of the icon opaque.
    screen.FillSolidRect(0, 0, 8, 8, RGB(0, 0, 0));
    screen.SelectObject(old);
  }
  // CreateIconIndirect copies both bitmaps, so the local ones may go while the icon lives on.
  ICONINFO info{TRUE, 0, 0, (HBITMAP)mask.GetSafeHandle(), (HBITMAP)colour.GetSafeHandle()};
  HICON icon = ::CreateIconIndirect(&info);
  ASSERT_NE(icon, nullptr);
  button.SetIcon(icon);
  EXPECT_EQ(button.GetIcon(), icon) << "the button keeps the icon it was given";
  Paint();
  int red = 0;
  // Only the main part, left of x 88, is scanned; 8 x 8 gives 64, so a clipped, stretched or
  // repeated icon changes the count.
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 88; ++x) red += Pixel(parent->m_hWnd, button.m_hWnd, x, y) == RGB(255, 0, 0);
  EXPECT_EQ(red, 64) << "the whole icon, once";
  std::string dir = kr::test::CaptureDir("controlbars");
  EXPECT_TRUE(kr::display::CaptureWindow(parent->m_hWnd, (dir + "/ext_button_split.png").c_str()));
}

}  // namespace
