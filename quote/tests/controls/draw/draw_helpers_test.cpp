// The XP look's painting helpers: HLS tints as tables, the buffered DC's area and clipping
// by pixels, the selectors' restoring, and the hover state through a child.
#include <gtest/gtest.h>

#include <vector>

#include "controls/draw/DrawHelpers.h"
#include "kr/test/messages.h"
#include "kr/test/pump.h"

namespace {

// light and sat are percentages. A negative light takes that share off the lightness: white at -18
// gives 255 * 0.82 = 209.1, cut to 209.
struct HlsCase {
  COLORREF colour;
  int light, sat;
  COLORREF want;
};

TEST(HlsShift, KnownColoursAndTheEdges) {
  const HlsCase cases[] = {
      {RGB(255, 255, 255), -18, 0, RGB(209, 209, 209)},
      {RGB(255, 255, 255), 20, 0, RGB(255, 255, 255)},  // white stays white
      {RGB(255, 255, 255), -100, 0, RGB(0, 0, 0)},
      {RGB(12, 200, 90), -100, 0, RGB(0, 0, 0)},
      {RGB(128, 128, 128), 0, 0, RGB(128, 128, 128)},
  };
  for (const HlsCase& c : cases)
    EXPECT_EQ(HlsShift(c.colour, c.light, c.sat), c.want) << std::hex << c.colour << " " << c.light << "," << c.sat;
}

// The HLS form keeps each part in one byte, so a trip there and back loses fractions; three steps
// per channel are allowed for that.
TEST(HlsShift, NoShiftGivesTheColourBackUpToTruncation) {
  for (COLORREF c : {RGB(255, 0, 0), RGB(0, 255, 0), RGB(10, 36, 106), RGB(212, 208, 200), RGB(49, 106, 197)}) {
    COLORREF back = HlsShift(c, 0, 0);
    EXPECT_LE(std::abs((int)GetRValue(back) - (int)GetRValue(c)), 3) << std::hex << c;
    EXPECT_LE(std::abs((int)GetGValue(back) - (int)GetGValue(c)), 3) << std::hex << c;
    EXPECT_LE(std::abs((int)GetBValue(back) - (int)GetBValue(c)), 3) << std::hex << c;
  }
}

// The packed value has the hue in the low byte, the lightness in the next and the saturation in
// the third. Pure red has lightness (255 + 0) / 2 = 127.5, stored as 127.
TEST(HlsFromColor, RedIsHue255AndGreysHaveNoSaturation) {
  EXPECT_EQ(HlsFromColor(RGB(255, 0, 0)) & 0xFF, 255u);  // 360 degrees, not 0
  EXPECT_EQ(HlsFromColor(RGB(255, 0, 0)) >> 8 & 0xFF, 127u);
  EXPECT_EQ(HlsFromColor(RGB(255, 0, 0)) >> 16 & 0xFF, 255u);
  // Only the lightness byte is set, so hue and saturation are both 0 for a grey.
  EXPECT_EQ(HlsFromColor(RGB(100, 100, 100)), 100u << 8);
  // With no saturation the hue must not matter: 0x7F with lightness 77 is still RGB(77, 77, 77).
  for (BYTE l : {0, 1, 77, 200, 255}) EXPECT_EQ(ColorFromHls(0x7F | (DWORD)l << 8), RGB(l, l, l));
}

// Every tint the look uses, on the classic face (212, 208, 200) and highlight (10, 36, 106):
// each stays in the direction its pair asks and keeps its hue family.
TEST(HlsShift, TheLooksTintPairsMoveTheWayTheyShould) {
  // Fixed colours, not the system's, so that the exact results at the end hold under any theme.
  const COLORREF face = RGB(212, 208, 200), highlight = RGB(10, 36, 106);
  struct Pair {
    COLORREF base;
    int light, sat;
  };
  const Pair pairs[] = {{face, 20, 0},       {face, 75, 0},       {face, -18, 0},      {face, -15, 0},
                        {face, -27, 0},      {highlight, 70, -57}, {highlight, 50, -50}, {highlight, 80, -66},
                        {highlight, 70, -66}, {highlight, 50, -66}, {face, -20, 0},      {face, 73, 0}};
  for (const Pair& p : pairs) {
    // Lightness is compared in HLS form. The face starts at (212 + 200) / 2 = 206 and the
    // highlight at (10 + 106) / 2 = 58, so both have room to move either way and the comparisons
    // can be strict.
    const DWORD before = HlsFromColor(p.base), after = HlsFromColor(HlsShift(p.base, p.light, p.sat));
    const int l0 = before >> 8 & 0xFF, l1 = after >> 8 & 0xFF;
    if (p.light > 0) { EXPECT_GT(l1, l0) << p.light; }
    if (p.light < 0) { EXPECT_LT(l1, l0) << p.light; }
    const COLORREF tint = HlsShift(p.base, p.light, p.sat);
    // The highlight tints stay blue-most, the face tints keep the face's warm order.
    if (p.base == highlight) {
      EXPECT_GE(GetBValue(tint), GetRValue(tint));
    } else {
      EXPECT_GE(GetRValue(tint), GetGValue(tint)) << p.light;
      EXPECT_GE(GetGValue(tint), GetBValue(tint)) << p.light;
    }
  }
  EXPECT_EQ(HlsShift(face, 75, 0), RGB(243, 242, 240));
  // Lightness 58 rises by 70% of the 197 left to 255, to about 195. Saturation 96 / 116, about
  // 0.83, keeps 43% of itself, about 0.36, which leaves a spread of 43 between red 173 and blue
  // 216.
  EXPECT_EQ(HlsShift(highlight, 70, -57), RGB(173, 185, 216));
}

// A 40 x 30 destination filled with one colour.
struct Canvas {
  // Starts out blue, so a pixel that a test's drawing did not reach can be told by its colour.
  Canvas() {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    bitmap = ::CreateCompatibleBitmap(screen, 40, 30);
    ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 40, 30};
    HBRUSH b = ::CreateSolidBrush(RGB(0, 0, 255));
    ::FillRect(dc, &all, b);
    ::DeleteObject(b);
  }
  // The old bitmap goes back in first, because a bitmap cannot be deleted while it is selected
  // into a DC.
  ~Canvas() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST(BufferDC, OnlyTheRectangleReachesTheDestination) {
  Canvas canvas;
  {
    // The braces end the buffer's life before the pixels are read, as its content is expected on
    // the canvas once it is destroyed. Drawing uses the canvas's coordinates, not ones relative to
    // the rectangle.
    CBufferDC buffer(canvas.dc, CRect(10, 5, 30, 25));
    buffer.FillSolidRect(0, 0, 40, 30, RGB(255, 0, 0));  // all over, above and left too
  }
  EXPECT_EQ(::GetPixel(canvas.dc, 10, 5), RGB(255, 0, 0));
  // Right and bottom are exclusive, so (29, 24) is the last pixel inside. Of the points below, the
  // first four lie just past the left, top, right and bottom edges.
  EXPECT_EQ(::GetPixel(canvas.dc, 29, 24), RGB(255, 0, 0));
  for (POINT p : {POINT{9, 5}, POINT{10, 4}, POINT{30, 10}, POINT{15, 25}, POINT{0, 0}})
    EXPECT_EQ(::GetPixel(canvas.dc, p.x, p.y), RGB(0, 0, 255)) << p.x << "," << p.y;
}

TEST(BufferDC, AnEmptyRectangleTakesTheClipBox) {
  Canvas canvas;
  // Selecting a clip region copies it, so the handle can be deleted before the buffer is made.
  HRGN clip = ::CreateRectRgn(4, 6, 20, 16);
  ::SelectClipRgn(canvas.dc, clip);
  ::DeleteObject(clip);
  {
    CBufferDC buffer(canvas.dc);
    EXPECT_EQ(buffer.m_rcPaint, CRect(4, 6, 20, 16));
    buffer.FillSolidRect(0, 0, 40, 30, RGB(0, 255, 0));
  }
  ::SelectClipRgn(canvas.dc, nullptr);
  // The clip is off again by now: GetPixel returns CLR_INVALID outside the clip region, so the two
  // points beyond it could not be read otherwise.
  EXPECT_EQ(::GetPixel(canvas.dc, 4, 6), RGB(0, 255, 0));
  EXPECT_EQ(::GetPixel(canvas.dc, 3, 6), RGB(0, 0, 255));
  EXPECT_EQ(::GetPixel(canvas.dc, 4, 5), RGB(0, 0, 255));
}

TEST(Selectors, AHollowBrushLeavesTheInsideAndEverythingIsPutBack) {
  Canvas canvas;
  HGDIOBJ pen0 = ::GetCurrentObject(canvas.dc, OBJ_PEN), brush0 = ::GetCurrentObject(canvas.dc, OBJ_BRUSH);
  {
    CPenSelect pen(canvas.dc, RGB(255, 255, 0));
    // CLR_NONE stands for no filling: the rectangle's inside must keep the canvas's blue.
    CBrushSelect brush(canvas.dc, CLR_NONE);
    ::Rectangle(canvas.dc, 5, 5, 20, 20);
    EXPECT_EQ(pen.GetColor(), RGB(255, 255, 0));
    // Changed after the rectangle was drawn, so the outline stays yellow. The original pen must
    // come back even though the selector's pen was replaced in between.
    pen.SetColor(RGB(0, 255, 255));
    EXPECT_EQ(pen.GetColor(), RGB(0, 255, 255));
  }
  EXPECT_EQ(::GetPixel(canvas.dc, 5, 5), RGB(255, 255, 0));
  EXPECT_EQ(::GetPixel(canvas.dc, 12, 12), RGB(0, 0, 255));
  EXPECT_EQ(::GetCurrentObject(canvas.dc, OBJ_PEN), pen0);
  EXPECT_EQ(::GetCurrentObject(canvas.dc, OBJ_BRUSH), brush0);
}

TEST(Selectors, BoldOnABoldFontSelectsNothing) {
  Canvas canvas;
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  HFONT bold = ::CreateFontIndirectA(&lf);
  HGDIOBJ old = ::SelectObject(canvas.dc, bold);
  {
    CBoldFontSelect same(canvas.dc, TRUE);
    // A null previous font marks that nothing was selected, and so there is nothing to put back.
    EXPECT_EQ(same.m_hPrevFont, nullptr);
    EXPECT_EQ(::GetCurrentObject(canvas.dc, OBJ_FONT), bold);
    // Both selectors live in the same block and are destroyed in reverse order, so this one puts
    // the bold font back first and the idle one then leaves it alone.
    CBoldFontSelect normal(canvas.dc, FALSE);
    EXPECT_EQ(normal.m_hPrevFont, bold);
    LOGFONT now{};
    ::GetObject(::GetCurrentObject(canvas.dc, OBJ_FONT), sizeof now, &now);
    EXPECT_EQ(now.lfWeight, FW_NORMAL);
  }
  EXPECT_EQ(::GetCurrentObject(canvas.dc, OBJ_FONT), bold);
  {
    CStockFontSelect stock(canvas.dc, DEFAULT_GUI_FONT, RGB(1, 2, 3));
    EXPECT_EQ(::GetTextColor(canvas.dc), RGB(1, 2, 3));
  }
  EXPECT_EQ(::GetCurrentObject(canvas.dc, OBJ_FONT), bold);
  // Black is a new DC's text colour, so the selector restores the colour as well as the font.
  EXPECT_EQ(::GetTextColor(canvas.dc), RGB(0, 0, 0));
  ::SelectObject(canvas.dc, old);
  ::DeleteObject(bold);
}

// The owner's moves and leaves, then its child's, as the owner reports them.
TEST(HoverTracker, MovingIntoTheOwnersChildKeepsTheHover) {
  CWnd owner, child;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 40), nullptr, 0));
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, CRect(50, 0, 100, 40), &owner, 1));
  CHoverTracker hover;
  hover.Init(owner.m_hWnd, CHoverTracker::kRepaint);
  // from is the window that reported the event, null for a move over the owner itself. answer is
  // TRUE just in the steps where the hover begins or ends.
  struct Step {
    char what;  // 'm' move, 'l' leave
    HWND from;
    BOOL answer;
    BOOL over;
  };
  // The steps build on each other. Moving from owner to child changes nothing, the owner's own
  // leave is outlived, and only the child's leave ends the hover, after which a new move starts it
  // again.
  const Step steps[] = {
      {'m', nullptr, TRUE, TRUE},        {'m', nullptr, FALSE, TRUE},       {'m', child.m_hWnd, FALSE, TRUE},
      {'l', owner.m_hWnd, FALSE, TRUE},  // the owner's leave as the mouse enters the child
      {'m', child.m_hWnd, FALSE, TRUE},  {'l', child.m_hWnd, TRUE, FALSE},  {'m', nullptr, TRUE, TRUE},
  };
  for (const Step& s : steps) {
    BOOL got = s.what == 'm' ? hover.OnMouseMove(s.from) : hover.OnMouseLeave(s.from);
    EXPECT_EQ(got, s.answer) << s.what;
    EXPECT_EQ(hover.IsOver(), s.over) << s.what;
  }
  child.DestroyWindow();
  owner.DestroyWindow();
}

}  // namespace
