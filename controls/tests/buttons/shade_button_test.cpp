// CZetShadeButton: the face under the mouse, after it leaves, with the focus and while
// pressed; grey text when disabled; the command a program's press sends; its own
// subclassing.
#include <gtest/gtest.h>

#include "ZetShadeButton.h"
#include "button_fixture.h"
#include "kr/ui_testinput.h"

namespace {

using buttons_test::Host;
namespace input = kr::ui::testinput;

const CRect kPlace(10, 10, 90, 34);

struct Fixture {
  Host host;
  CZetShadeButton button;
  Fixture() {
    input::MoveTo(input::ClientPoint(host.m_hWnd, 150, 80));
    kr::test::PumpPending();
    button.Create("问", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, kPlace, &host, 100);
  }
  ~Fixture() {
    input::MoveTo(POINT{0, 0});
    kr::test::PumpPending();
  }
  // A point of the face clear of the frame and the text.
  COLORREF Face() {
    kr::test::PumpPending();
    return host.Pixel(kPlace.left + 3, kPlace.top + 3);
  }
  POINT Over() const { return input::ClientPoint(button.m_hWnd, 5, 5); }
};

TEST(ZetShadeButton, TheFaceFollowsTheMouseTheFocusAndThePress) {
  Fixture f;
  EXPECT_EQ(f.host.Pixel(kPlace.left, kPlace.top), RGB(0, 0, 0)) << "the frame";
  EXPECT_EQ(f.Face(), ::GetSysColor(COLOR_BTNFACE));

  input::MoveTo(f.Over());
  EXPECT_EQ(f.Face(), ::GetSysColor(COLOR_WINDOW));
  input::MoveTo(input::ClientPoint(f.host.m_hWnd, 150, 80));
  EXPECT_EQ(f.Face(), ::GetSysColor(COLOR_BTNFACE)) << "left again";

  f.button.SetFocus();
  EXPECT_EQ(f.Face(), ::GetSysColor(COLOR_INFOBK));

  // The press takes the hover face away, and while the button is down the focus face is
  // not laid over it either; released, the focused face is back.
  input::MoveTo(f.Over());
  input::ButtonDown(f.Over());
  EXPECT_EQ(f.Face(), ::GetSysColor(COLOR_BTNFACE));
  input::ButtonUp(f.Over());
  EXPECT_EQ(f.Face(), ::GetSysColor(COLOR_INFOBK));
  ASSERT_EQ(f.host.commands.size(), 1u);
  EXPECT_EQ(HIWORD(f.host.commands[0].wParam), BN_CLICKED);
}

TEST(ZetShadeButton, ADisabledButtonHasGreyTextOnThePlainFace) {
  Fixture f;
  f.button.SetWindowText("■■■■■■■■");  // a wide text that fills the middle
  f.button.EnableWindow(FALSE);
  EXPECT_EQ(f.Face(), ::GetSysColor(COLOR_BTNFACE));
  bool grey = false, black = false;
  for (int x = kPlace.left + 2; x < kPlace.right - 2; ++x) {
    COLORREF c = f.host.Pixel(x, kPlace.CenterPoint().y);
    grey |= c == ::GetSysColor(COLOR_GRAYTEXT);
    black |= c == RGB(0, 0, 0);
  }
  EXPECT_TRUE(grey);
  EXPECT_FALSE(black);
}

TEST(ZetShadeButton, OnlyAProgramsBarePressTellsTheParentAtOnce) {
  struct Case {
    WPARAM flags;
    LPARAM point;
    bool command;
  } const cases[] = {{0, 0, true}, {MK_LBUTTON, 0, false}, {0, MAKELPARAM(3, 3), false}};
  for (const Case& c : cases) {
    Fixture f;
    f.button.SendMessage(WM_LBUTTONDOWN, c.flags, c.point);
    SCOPED_TRACE(testing::Message() << "flags " << c.flags << " point " << c.point);
    if (c.command) {
      ASSERT_EQ(f.host.commands.size(), 1u);
      EXPECT_EQ(f.host.commands[0].wParam, 100u);
      EXPECT_EQ(f.host.commands[0].lParam, 0);
    } else {
      EXPECT_TRUE(f.host.commands.empty());
    }
    f.button.OnClicked();
    EXPECT_EQ(::GetCapture(), nullptr);
  }
}

TEST(ZetShadeButton, SubclassingAPlainButtonMakesItOwnerDrawn) {
  Host host;
  HWND plain = ::CreateWindowExA(0, "Button", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, kPlace.left, kPlace.top,
                                 kPlace.Width(), kPlace.Height(), host.m_hWnd, (HMENU)100, nullptr, nullptr);
  CZetShadeButton button;
  ASSERT_TRUE(button.SubclassWindow(plain));
  EXPECT_EQ(::GetWindowLongA(plain, GWL_STYLE) & BS_TYPEMASK, (LONG)BS_OWNERDRAW);
  EXPECT_EQ(host.Pixel(kPlace.left, kPlace.top), RGB(0, 0, 0));
  EXPECT_EQ(host.Pixel(kPlace.left + 3, kPlace.top + 3), ::GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(button.SetTextColor(RGB(1, 2, 3)), ::GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(button.SetTextColor(0), RGB(1, 2, 3));
}

}  // namespace
