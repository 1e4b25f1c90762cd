// The owner-drawn button in each border style and state, and the shaded button's faces.
#include "ZetButton.h"
#include "ZetShadeButton.h"
#include "gallery.h"
#include "kr/test/pump.h"
#include "kr/ui_testinput.h"

namespace {

enum class State { Normal, Hot, Pushed, Focused, Disabled };

struct StateName {
  State state;
  const char* name;
} const kStates[] = {
    {State::Normal, "normal"}, {State::Hot, "hot"},           {State::Pushed, "pushed"},
    {State::Focused, "focused"}, {State::Disabled, "disabled"},
};

// By real input, so the buttons that ask where the pointer is see it over them.
void Bring(CWnd& button, State state) {
  const POINT inside = kr::ui::testinput::ClientPoint(button.m_hWnd, 12, 8);
  switch (state) {
    case State::Normal: break;
    case State::Hot:
      kr::ui::testinput::MoveTo(inside);
      kr::test::PumpPending();
      break;
    case State::Pushed:
      kr::ui::testinput::MoveTo(inside);
      kr::ui::testinput::ButtonDown(inside);
      kr::test::PumpPending();
      break;
    case State::Focused: button.SetFocus(); break;
    case State::Disabled: button.EnableWindow(FALSE); break;
  }
}

// Brings the button into the state, takes the picture, and lets go of the mouse again so
// the next picture starts with the button up and the pointer away.
void Take(CWnd& host, CWnd& button, State state, const std::string& name) {
  Bring(button, state);
  gallery::Shot(host, name);
  const POINT away{0, 0};
  if (state == State::Pushed) kr::ui::testinput::ButtonUp(away);
  kr::ui::testinput::MoveTo(away);
  kr::test::PumpPending();
}

// A 16 x 16 picture of a rising price line, as the programs' tool buttons carry.
HBITMAP ChartBitmap() {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 16, 16);
  ::ReleaseDC(nullptr, screen);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 16, 16};
  ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  HPEN pen = ::CreatePen(PS_SOLID, 2, RGB(200, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  POINT line[] = {{1, 13}, {5, 8}, {9, 10}, {14, 2}};
  ::Polyline(dc, line, 4);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  RECT frame{0, 0, 16, 16};
  ::FrameRect(dc, &frame, (HBRUSH)::GetStockObject(GRAY_BRUSH));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  return bitmap;
}

}  // namespace

GALLERY_SCENE(ZetButtonStyles) {
  static const char* const kStyles[] = {"3d", "flat", "semiflat", "noborder"};
  for (int style = 0; style < 4; ++style) {
    for (const StateName& s : kStates) {
      gallery::Host host(110, 40);
      CZetButton button;
      ASSERT_TRUE(button.Create("买入", WS_CHILD | WS_VISIBLE, CRect(6, 6, 104, 34), &host, 100));
      button.m_nFlatStyle = style;
      button.SetImage(ChartBitmap(), TRUE);
      Take(host, button, s.state, std::string("zetbutton_") + kStyles[style] + "_" + s.name);
    }
  }
}

GALLERY_SCENE(ZetButtonImages) {
  // The three kinds of image, alone and on either side of the text.
  gallery::Host host(330, 40);
  CZetButton glyph, left, right;
  ASSERT_TRUE(glyph.Create("", WS_CHILD | WS_VISIBLE, CRect(6, 6, 34, 34), &host, 101));
  glyph.SetStdImage(CZetMenuImages::IdClose);
  ASSERT_TRUE(left.Create("走势", WS_CHILD | WS_VISIBLE, CRect(40, 6, 180, 34), &host, 102));
  left.SetImage(ChartBitmap(), TRUE);
  ASSERT_TRUE(right.Create("下一页", WS_CHILD | WS_VISIBLE, CRect(186, 6, 324, 34), &host, 103));
  right.m_bRightImage = TRUE;
  right.SetStdImage(CZetMenuImages::IdArrowRight);
  gallery::Shot(host, "zetbutton_images");
}

GALLERY_SCENE(ShadeButtonFaces) {
  for (const StateName& s : kStates) {
    for (BOOL edges : {FALSE, TRUE}) {
      gallery::Host host(110, 40);
      CZetShadeButton button;
      button.m_bDrawEdges = edges;
      ASSERT_TRUE(button.Create("问专家", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(6, 6, 104, 34), &host, 100));
      Take(host, button, s.state, std::string("shadebutton_") + (edges ? "edges_" : "") + s.name);
    }
  }
}
