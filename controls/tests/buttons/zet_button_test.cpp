// CZetButton: the rings of each border style in each state, the press that leaves and comes
// back, where the image goes, the size it asks for, image ownership, colours by address,
// the tool tip and the hand cursor.
#include <gtest/gtest.h>

#include "GlobalData.h"
#include "ZetButton.h"
#include "button_fixture.h"
#include "kr/ui_testinput.h"

namespace {

using buttons_test::Host;

// Ring colours no system colour has, so each ring is told apart from the face and the
// others; globalData is put back afterwards.
struct RingColours {
  // Slot i keeps the value found at the i-th address of the pointer list. The constructor and the
  // destructor each spell that list out, so a colour added to one must go at the same place in the
  // other, or the values go back to the wrong members.
  COLORREF saved[6];
  RingColours() {
    COLORREF* c[] = {&globalData.m_clrBtnFace,   &globalData.m_clrBtnHilite, &globalData.m_clrBtnLight,
                     &globalData.m_clrBtnShadow, &globalData.m_clrBtnDkShadow, &globalData.m_clrBtnText};
    const COLORREF test[] = {kFace, kHilite, kLight, kShadow, kDark, RGB(0, 0, 0)};
    // The old value is saved before the test one is written, within the same pass. The globals are
    // the process's, so a test holds one of these objects for its whole body and later tests find
    // the former colours.
    for (int i = 0; i < 6; ++i) saved[i] = *c[i], *c[i] = test[i];
  }
  ~RingColours() {
    COLORREF* c[] = {&globalData.m_clrBtnFace,   &globalData.m_clrBtnHilite, &globalData.m_clrBtnLight,
                     &globalData.m_clrBtnShadow, &globalData.m_clrBtnDkShadow, &globalData.m_clrBtnText};
    for (int i = 0; i < 6; ++i) *c[i] = saved[i];
  }
  static constexpr COLORREF kFace = RGB(200, 200, 200), kHilite = RGB(250, 250, 250), kLight = RGB(230, 230, 100),
                            kShadow = RGB(120, 120, 200), kDark = RGB(10, 60, 10);
};

// 60 x 24 pixels. The right and bottom edges are exclusive, so the last pixel that belongs to the
// button is (69, 33).
const CRect kPlace(10, 10, 70, 34);  // the button on the host
// Mouse points in the button's client coordinates, not the host's: (20, 10) lies within its 60 x
// 24 pixels, (100, 50) lies beyond both its right and its bottom edge.
constexpr LPARAM kInside = MAKELPARAM(20, 10);
constexpr LPARAM kOutside = MAKELPARAM(100, 50);

struct Rings {
  COLORREF outerTopLeft, outerBottomRight, innerTopLeft, innerBottomRight;
};

// Samples the two opposite corners of the outer ring, (10, 10) and (69, 33), and of the ring one
// pixel further in, (11, 11) and (68, 32). Host::Pixel repaints the window before it reads, so a
// state set just before the call is already drawn.
Rings ReadRings(Host& host) {
  return {host.Pixel(kPlace.left, kPlace.top), host.Pixel(kPlace.right - 1, kPlace.bottom - 1),
          host.Pixel(kPlace.left + 1, kPlace.top + 1), host.Pixel(kPlace.right - 2, kPlace.bottom - 2)};
}

// The order gives the number shown in the trace of a failure: 0 normal, 1 hot, 2 pushed, 3
// disabled.
enum class State { Normal, Hot, Pushed, Disabled };

TEST(ZetButton, EachBorderStyleDrawsItsRingsInEachState) {
  RingColours colours;
  constexpr COLORREF F = RingColours::kFace, H = RingColours::kHilite, L = RingColours::kLight,
                     S = RingColours::kShadow, D = RingColours::kDark;
  // Values in the order of Rings: outer top-left, outer bottom-right, then the same two for the
  // inner ring. Sunken is raised with the two colours of each ring swapped, and F in a place means
  // that no ring is seen there, just the face.
  const Rings raised{H, D, L, S}, sunken{D, H, S, L}, outerOnly{H, D, F, F}, outerSunken{D, H, F, F}, none{F, F, F, F};
  struct Case {
    int style;
    State state;
    Rings want;
  } const cases[] = {
      // A 3-D button has no hot look: the mouse over it changes nothing.
      {0, State::Normal, raised},   {0, State::Hot, raised},      {0, State::Pushed, sunken},
      {0, State::Disabled, raised}, {1, State::Normal, none},     {1, State::Hot, outerOnly},
      {1, State::Pushed, outerSunken}, {1, State::Disabled, none}, {2, State::Normal, outerOnly},
      {2, State::Hot, raised},      {2, State::Pushed, sunken},   {2, State::Disabled, outerOnly},
      {3, State::Normal, none},     {3, State::Hot, none},        {3, State::Pushed, none},
      {3, State::Disabled, none},
  };
  // A new host and button for each row, so no hot, pushed or disabled state carries over. The
  // button is declared after the host and so is destroyed before it.
  for (const Case& c : cases) {
    Host host;
    CZetButton button;
    ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE, kPlace, &host, 100));
    button.m_nFlatStyle = c.style;
    switch (c.state) {
      case State::Normal: break;
      // The message is sent straight to the button, so its state has changed by the time
      // SendMessage returns and the real pointer need not move.
      case State::Hot: button.SendMessage(WM_MOUSEMOVE, 0, kInside); break;
      case State::Pushed: button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, kInside); break;
      case State::Disabled: button.EnableWindow(FALSE); break;
    }
    Rings got = ReadRings(host);
    SCOPED_TRACE(testing::Message() << "style " << c.style << " state " << (int)c.state);
    EXPECT_EQ(got.outerTopLeft, c.want.outerTopLeft);
    EXPECT_EQ(got.outerBottomRight, c.want.outerBottomRight);
    EXPECT_EQ(got.innerTopLeft, c.want.innerTopLeft);
    EXPECT_EQ(got.innerBottomRight, c.want.innerBottomRight);
    // Ends the press before the window goes. A pressed button holds the mouse capture, which
    // should not last into the next row.
    if (c.state == State::Pushed) button.SendMessage(WM_LBUTTONUP, 0, kInside);
  }
}

// Uses style 2, whose outer top-left pixel tells the looks apart: dark while sunken, highlight
// otherwise. The capture has to stay with the button while the pointer is away, or it would not
// hear of the return or of the release outside.
TEST(ZetButton, APressThatLeavesIsDrawnRaisedKeepsTheCaptureAndPushesAgainOnReturn) {
  RingColours colours;
  Host host;
  CZetButton button;
  ASSERT_TRUE(button.Create("OK", WS_CHILD | WS_VISIBLE, kPlace, &host, 100));
  button.m_nFlatStyle = 2;
  button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, kInside);
  EXPECT_EQ(ReadRings(host).outerTopLeft, RingColours::kDark);

  // MK_LBUTTON in the flags says that the mouse button is still held, so this is a drag out of the
  // button and not a plain move.
  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, kOutside);
  EXPECT_EQ(ReadRings(host).outerTopLeft, RingColours::kHilite);
  EXPECT_EQ(::GetCapture(), button.m_hWnd);

  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, kInside);
  EXPECT_EQ(ReadRings(host).outerTopLeft, RingColours::kDark);

  // Released away from the button: no click, and the hot look goes with the capture.
  button.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, kOutside);
  button.SendMessage(WM_LBUTTONUP, 0, kOutside);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_TRUE(host.commands.empty());
  // The raised hot look of style 2 has the light colour here and its normal look has the bare
  // face, so this pixel shows that the hot state has ended too.
  EXPECT_EQ(ReadRings(host).innerTopLeft, RingColours::kFace);
}

// A red square of the given size, owned by the caller.
HBITMAP RedSquare(int cx, int cy) {
  HDC screen = ::GetDC(nullptr);
  // Made compatible with the screen and not with the memory DC: a new memory DC holds a monochrome
  // bitmap, and a bitmap compatible with it would have no red.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, cx, cy);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  // The bitmap is selected out again before the DC is deleted. While it is selected into a DC it
  // can be neither deleted nor selected into another one for drawing.
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, cx, cy};
  HBRUSH red = ::CreateSolidBrush(RGB(255, 0, 0));
  ::FillRect(dc, &all, red);
  ::DeleteObject(red);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return bitmap;
}

TEST(ZetButton, TheImageIsCentredAloneAndFivePixelsInBesideText) {
  // Alone, the image starts at (40 - 8) / 2 = 16 whichever side is asked for. Beside text it
  // starts at 5, or at 40 - 5 - 8 = 27 when it goes on the right.
  struct Case {
    const char* text;
    BOOL right;
    int left;  // where the image starts in the button; it is 8 x 8, the button 40 x 30
  } const cases[] = {{"", FALSE, 16}, {"", TRUE, 16}, {"A", FALSE, 5}, {"A", TRUE, 40 - 5 - 8}};
  for (const Case& c : cases) {
    Host host;
    CZetButton button;
    ASSERT_TRUE(button.Create(c.text, WS_CHILD | WS_VISIBLE, CRect(0, 0, 40, 30), &host, 100));
    button.m_nFlatStyle = CZetButton::BorderNone;  // the whole face is the content
    button.m_bRightImage = c.right;
    HBITMAP square = RedSquare(8, 8);
    // TRUE hands the bitmap over to the button, so the test does not delete it.
    button.SetImage(square, TRUE);
    SCOPED_TRACE(testing::Message() << "text \"" << c.text << "\" right " << c.right);
    // Down the button the image is centred in each row: (30 - 8) / 2 = 11, so it covers rows 11 to
    // 18. Two opposite corners must be red and the pixels just outside the left and right edges
    // must not, which fixes both its place and its width.
    EXPECT_EQ(host.Pixel(c.left, 11), RGB(255, 0, 0));
    EXPECT_EQ(host.Pixel(c.left + 7, 18), RGB(255, 0, 0));
    EXPECT_NE(host.Pixel(c.left - 1, 11), RGB(255, 0, 0));
    EXPECT_NE(host.Pixel(c.left + 8, 18), RGB(255, 0, 0));
  }
}

TEST(ZetButton, SizeToContentAddsTheMarginsToTextAndImage) {
  CClientDC screen((CWnd*)nullptr);
  CFont* old = screen.SelectObject(&globalData.m_fontNormal);
  // The 4 counts bytes, two for each Chinese character. The text is measured in the global font,
  // because that is the font the button is expected to measure with.
  const CSize text = screen.GetTextExtent("买入", 4);
  screen.SelectObject(old);
  // Text alone adds 20 across and 10 down. An image alone adds 10 each way, so 16 x 12 asks for 26
  // x 22. With both, the widths add up with 20 more, and the taller part sets the height: 40 + 10
  // = 50.
  struct Case {
    const char* text;
    CSize image;
    CSize want;
  } const cases[] = {
      {"买入", CSize(0, 0), CSize(text.cx + 20, text.cy + 10)},
      {"", CSize(16, 12), CSize(26, 22)},
      {"买入", CSize(16, 40), CSize(16 + text.cx + 20, 50)},
  };
  for (const Case& c : cases) {
    Host host;
    CZetButton button;
    ASSERT_TRUE(button.Create(c.text, WS_CHILD | WS_VISIBLE, CRect(3, 4, 13, 14), &host, 100));
    if (c.image.cx) button.SetImage(RedSquare(c.image.cx, c.image.cy), TRUE);
    // The button's own font does not count.
    CFont big;
    // The size is in tenths of a point, so this is a 30-point font. A button that measured with
    // its own font would ask for far more than the wanted size.
    big.CreatePointFont(300, "宋体");
    button.SetFont(&big, FALSE);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(button.SizeToContent(TRUE), c.want);
    CRect r;
    button.GetWindowRect(r);
    EXPECT_EQ(r.Size(), CSize(10, 10)) << "measuring only";
    EXPECT_EQ(button.SizeToContent(), c.want);
    button.GetWindowRect(r);
    host.ScreenToClient(r);
    // The top left corner stays at (3, 4) and the size alone changes. The window rectangle comes
    // in screen coordinates and is brought to the host's for this comparison.
    EXPECT_EQ(r, CRect(CPoint(3, 4), c.want));
    // The local font is destroyed at the end of the pass, before the button is, so the button is
    // given a font that outlives it.
    button.SetFont(&globalData.m_fontNormal, FALSE);
  }
}

TEST(ZetButton, OwnedImagesAreFreedByTheNextImageAndTheCallersAreKept) {
  Host host;
  CZetButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, kPlace, &host, 100));
  HBITMAP owned = RedSquare(4, 4), ownedHot = RedSquare(4, 4), kept = RedSquare(4, 4);
  // The ownership flag covers the hot image as well as the normal one: both handles must be dead
  // after the next SetImage.
  button.SetImage(owned, TRUE, ownedHot);
  button.SetImage(kept, FALSE);
  // GetObjectType answers 0 for a handle that no longer names a GDI object, which is how the test
  // sees that the bitmap was freed.
  EXPECT_EQ(::GetObjectType(owned), 0u);
  EXPECT_EQ(::GetObjectType(ownedHot), 0u);
  // The cast picks the overload that takes a bitmap handle; a bare null could also be meant for
  // another SetImage.
  button.SetImage((HBITMAP) nullptr, FALSE);
  EXPECT_EQ(::GetObjectType(kept), (DWORD)OBJ_BITMAP);
  ::DeleteObject(kept);

  // A resource that does not load hides the button instead of showing an empty face.
  button.SetImage(31999u);
  EXPECT_FALSE(button.IsWindowVisible());
}

TEST(ZetButton, ColoursAreReadThroughTheirAddressesAtEveryPaint) {
  Host host;
  CZetButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, kPlace, &host, 100));
  // The button keeps the address and not the value, so this variable has to live for as long as
  // the button may paint.
  COLORREF face = RGB(0, 0, 255);
  button.SetBKColor(&face);
  EXPECT_EQ(host.Pixel(kPlace.CenterPoint().x, kPlace.CenterPoint().y), face);
  face = RGB(0, 255, 0);
  // Writing the variable tells the button nothing, so a program that changes the colour has to ask
  // for the repaint itself.
  button.Invalidate();
  EXPECT_EQ(host.Pixel(kPlace.CenterPoint().x, kPlace.CenterPoint().y), RGB(0, 255, 0));
}

TEST(ZetButton, TheToolTipIsMadeOnceItsTextFollowsAndNullSwitchesItOff) {
  Host host;
  CZetButton button;
  ASSERT_TRUE(button.Create("", WS_CHILD | WS_VISIBLE, kPlace, &host, 100));
  // The tool tip window is not made along with the button; the first SetTooltip makes it, and the
  // second one below must keep the same handle and still have a single tool.
  EXPECT_EQ(button.GetToolTipCtrl().m_hWnd, nullptr);
  button.SetTooltip("买入");
  HWND tip = button.GetToolTipCtrl().m_hWnd;
  ASSERT_NE(tip, nullptr);
  button.SetTooltip("卖出");
  EXPECT_EQ(button.GetToolTipCtrl().m_hWnd, tip);
  EXPECT_EQ(button.GetToolTipCtrl().GetToolCount(), 1);
  char text[32] = {};
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  // The tool is found by the pair of the parent's handle and the button's own handle used as its
  // id. With another pair the query would find no tool and the buffer would stay empty.
  ti.hwnd = host.m_hWnd;
  ti.uId = (UINT_PTR)button.m_hWnd;
  ti.lpszText = text;
  ::SendMessageA(tip, TTM_GETTEXTA, sizeof text, (LPARAM)&ti);
  EXPECT_STREQ(text, "卖出");
}

TEST(ZetButton, TheHandCursorIsLoadedOnceSharedAndShownOverTheButton) {
  Host host;
  CZetButton a, b;
  ASSERT_TRUE(a.Create("", WS_CHILD | WS_VISIBLE, kPlace, &host, 100));
  ASSERT_TRUE(b.Create("", WS_CHILD | WS_VISIBLE, CRect(100, 10, 160, 34), &host, 101));
  a.SetMouseCursorHand();
  // The cursor lives in the global data, so the second button must find it there and leave the
  // handle as it is.
  HCURSOR hand = globalData.m_hcurHand;
  ASSERT_NE(hand, nullptr);
  b.SetMouseCursorHand();
  EXPECT_EQ(globalData.m_hcurHand, hand);

  kr::ui::testinput::MoveTo(kr::ui::testinput::ClientPoint(a.m_hWnd, 5, 5));
  // The cursor changes when the window handles the messages that the move brings, so they are
  // pumped before GetCursor is asked.
  kr::test::PumpPending();
  EXPECT_EQ(::GetCursor(), hand);
  // Host point (90, 80) is clear of both buttons: they cover x from 10 to 70 and from 100 to 160,
  // and end above y 34.
  kr::ui::testinput::MoveTo(kr::ui::testinput::ClientPoint(host.m_hWnd, 90, 80));
  kr::test::PumpPending();
  EXPECT_NE(::GetCursor(), hand);
}

}  // namespace
