// The part painters: each (part, state) gives its drawing calls in order and the pixels
// that tell the states apart.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../src/ctl/parts.h"
#include "kr/recording_dc.h"

namespace {

using namespace kr::ui;

// One expected drawing call, matched by position with the recorded one. In ints the rectangle
// comes first and the flags or kinds follow it.
struct Call {
  std::string name;
  std::vector<long long> ints;    // empty: not checked
  COLORREF pen = CLR_INVALID;     // the pen's colour, when checked
};
// A pixel read back after the part is drawn, in coordinates of the DC and not of the box. Other
// values of sysColor are indexes for GetSysColor, so the expected colour follows the system's.
struct Probe {
  int x, y;
  int sysColor;  // kBack: the background, kBlack: black
};
// One row of the table. With more false the part must make exactly the listed calls, so one extra
// call fails. With more true the list is only a prefix, and an empty list then leaves the probes
// as the whole check.
struct PartCase {
  const char* what;
  std::function<void(HDC)> draw;
  std::vector<Call> calls;
  std::vector<Probe> probes;
  bool more = false;  // the calls listed start what is drawn (parts built on other drawing calls)
};

// Negative, so they cannot meet a COLOR_ index, which start at 0. The probe loop has to sort them
// out before it asks GetSysColor.
const int kBack = -1, kBlack = -2;

// A pixel still holding this colour shows that the part left it alone, as the header button does
// with its middle at (20, 10).
const COLORREF kBackground = RGB(1, 2, 3);
// Right and bottom are exclusive: the box's pixels run from 10 to 22.
const RECT kBox{10, 10, 23, 23};     // a 13 x 13 check or radio box
// Probes on row 10 cross the side borders: when pressed, column 0 is the outer frame, column 1 the
// inner one and column 2 the face. A default button uses column 0 for its black frame, so its
// raised edge moves in to 1, 1, 39, 19.
const RECT kButton{0, 0, 40, 20};    // a button or heading
// The centre is (9, 9). The minus is the bar 7, 9, 12, 10, five pixels wide and one high; the plus
// adds the upright 9, 7, 10, 12. Pixel (9, 7) therefore tells collapsed from expanded.
const RECT kTreeBox{5, 5, 14, 14};   // a 9 x 9 tree box
// A down arrow narrows over four rows, from pixels 5 to 11 on row 7 to the single pixel (8, 10).
// An up arrow has its tip at (8, 7); pressed moves it to (9, 8). Disabled adds a highlight copy
// one pixel right and down, which shows at (12, 11) beyond the shadow arrow's corner (11, 10).
const RECT kArrow{0, 0, 16, 16};     // centre (8, 8)

// Takes each row in two steps: the recorded calls are compared by index, then the probes read the
// finished picture. The calls catch a changed order or rectangle, the probes a wrong colour, which
// names and rectangles do not show.
TEST(Parts, EachStateDrawsItsCallsAndPixels) {
  const long long L = kBox.left, T = kBox.top, R = kBox.right, B = kBox.bottom;
  const std::vector<PartCase> cases = {
      {"check box", [](HDC dc) { parts::CheckBox(dc, kBox, 0); },
       {{"FillRect", {L, T, R, B}}, {"DrawEdge", {L, T, R, B, EDGE_SUNKEN, BF_RECT}}},
       {{16, 16, COLOR_WINDOW}}},
      {"check box pressed", [](HDC dc) { parts::CheckBox(dc, kBox, parts::kPressed); },
       {{"FillRect", {}}, {"DrawEdge", {}}}, {{16, 16, COLOR_BTNFACE}}},
      // The tick's left arm starts at row 6; the pixel beside its notch stays in the well.
      {"check box ticked", [](HDC dc) { parts::CheckBox(dc, kBox, parts::kChecked); }, {{"FillRect", {}}, {"DrawEdge", {}}},
       {{L + 3, T + 6, COLOR_WINDOWTEXT}, {L + 5, T + 6, COLOR_WINDOW}, {L + 9, T + 3, COLOR_WINDOWTEXT}}, true},
      {"check box mixed", [](HDC dc) { parts::CheckBox(dc, kBox, parts::kMixed); }, {{"FillRect", {}}, {"DrawEdge", {}}},
       {{L + 3, T + 6, COLOR_GRAYTEXT}, {L + 5, T + 6, COLOR_WINDOW}}, true},
      {"check box disabled", [](HDC dc) { parts::CheckBox(dc, kBox, parts::kChecked | parts::kDisabled); },
       {{"FillRect", {}}, {"DrawEdge", {}}}, {{L + 3, T + 6, COLOR_GRAYTEXT}, {L + 5, T + 6, COLOR_BTNFACE}}, true},
      // The ring: dark on the upper left, light on the lower right, nothing outside the circle.
      {"radio button", [](HDC dc) { parts::RadioButton(dc, kBox, 0); }, {},
       {{L + 4, T, COLOR_BTNSHADOW}, {L + 4, T + 1, COLOR_3DDKSHADOW}, {L + 7, T + 11, COLOR_BTNHIGHLIGHT},
        {L + 7, T + 10, COLOR_3DLIGHT}, {L, T, kBack}, {L + 11, T + 11, kBack}, {L + 6, T + 6, COLOR_WINDOW}}, true},
      {"radio button chosen", [](HDC dc) { parts::RadioButton(dc, kBox, parts::kChecked); }, {},
       {{L + 6, T + 6, COLOR_WINDOWTEXT}, {L + 4, T + 4, COLOR_WINDOW}, {L + 4, T + 5, COLOR_WINDOWTEXT}}, true},
      {"radio button disabled", [](HDC dc) { parts::RadioButton(dc, kBox, parts::kChecked | parts::kDisabled); }, {},
       {{L + 6, T + 6, COLOR_GRAYTEXT}, {L + 4, T + 4, COLOR_BTNFACE}}, true},
      {"push button", [](HDC dc) { parts::PushButton(dc, kButton, 0); },
       {{"FillRect", {0, 0, 40, 20}}, {"DrawEdge", {0, 0, 40, 20, EDGE_RAISED, BF_RECT | BF_SOFT}}},
       {{20, 10, COLOR_BTNFACE}, {0, 10, COLOR_BTNHIGHLIGHT}, {39, 10, COLOR_3DDKSHADOW}}},
      {"push button pressed", [](HDC dc) { parts::PushButton(dc, kButton, parts::kPressed); },
       {{"FillRect", {}}, {"FrameRect", {0, 0, 40, 20}}, {"FrameRect", {1, 1, 39, 19}}},
       {{0, 10, COLOR_3DDKSHADOW}, {1, 10, COLOR_BTNSHADOW}, {38, 10, COLOR_BTNSHADOW}, {2, 10, COLOR_BTNFACE}}},
      {"default push button pressed", [](HDC dc) { parts::PushButton(dc, kButton, parts::kPressed | parts::kDefault); },
       {{"FillRect", {}}, {"FrameRect", {0, 0, 40, 20}}, {"FrameRect", {1, 1, 39, 19}}},
       {{0, 10, kBlack}, {1, 10, COLOR_BTNSHADOW}, {2, 10, COLOR_BTNFACE}}},
      {"push-like toggle down", [](HDC dc) { parts::PushButton(dc, kButton, parts::kChecked); },
       {{"FillRect", {}}, {"DrawEdge", {0, 0, 40, 20, EDGE_SUNKEN, BF_RECT}}}, {}},
      {"default push button", [](HDC dc) { parts::PushButton(dc, kButton, parts::kDefault); },
       {{"FillRect", {}}, {"FrameRect", {0, 0, 40, 20}}, {"DrawEdge", {1, 1, 39, 19, EDGE_RAISED, BF_RECT | BF_SOFT}}},
       {{0, 10, kBlack}}},
      {"header button", [](HDC dc) { parts::HeaderButton(dc, kButton, 0); },
       {{"DrawEdge", {0, 0, 40, 20, EDGE_RAISED, BF_RECT}}}, {{20, 10, kBack}}},
      {"header button pressed", [](HDC dc) { parts::HeaderButton(dc, kButton, parts::kPressed); },
       {{"DrawEdge", {0, 0, 40, 20, EDGE_SUNKEN, BF_RECT}}}, {}},
      {"tree box collapsed", [](HDC dc) { parts::TreeBox(dc, kTreeBox, false); },
       {{"FillRect", {5, 5, 14, 14}}, {"FrameRect", {5, 5, 14, 14}}, {"FillRect", {7, 9, 12, 10}}, {"FillRect", {9, 7, 10, 12}}},
       {{9, 7, COLOR_WINDOWTEXT}, {7, 9, COLOR_WINDOWTEXT}, {6, 6, COLOR_WINDOW}}},
      {"tree box expanded", [](HDC dc) { parts::TreeBox(dc, kTreeBox, true); },
       {{"FillRect", {}}, {"FrameRect", {}}, {"FillRect", {7, 9, 12, 10}}},
       {{9, 7, COLOR_WINDOW}, {7, 9, COLOR_WINDOWTEXT}}},
      {"tree check box", [](HDC dc) { parts::TreeCheck(dc, kBox, 0); }, {{"FillRect", {}}, {"FrameRect", {L, T, R, B}}},
       {{L + 4, T + 6, COLOR_WINDOW}}},
      {"tree check box ticked", [](HDC dc) { parts::TreeCheck(dc, kBox, parts::kChecked); },
       {{"FillRect", {}}, {"FrameRect", {}}, {"FillRect", {}}, {"FillRect", {}}, {"FillRect", {}}, {"FillRect", {}},
        {"FillRect", {}}, {"FillRect", {}}, {"FillRect", {}}},
       {{L + 4, T + 6, COLOR_WINDOWTEXT}}},
      {"focus rectangle", [](HDC dc) { parts::FocusRect(dc, kButton); }, {{"DrawFocusRect", {0, 0, 40, 20}}}, {}},
      {"scroll arrow box", [](HDC dc) { parts::ScrollBox(dc, kArrow); },
       {{"FillRect", {0, 0, 16, 16}}, {"DrawEdge", {0, 0, 16, 16, EDGE_RAISED, BF_RECT}}}, {{8, 8, COLOR_BTNFACE}}},
      {"arrow down", [](HDC dc) { parts::ArrowHead(dc, kArrow, parts::Arrow::Down); },
       {{"FillRect", {5, 7, 12, 8}}, {"FillRect", {}}, {"FillRect", {}}, {"FillRect", {8, 10, 9, 11}}},
       {{8, 10, COLOR_BTNTEXT}, {7, 10, kBack}, {5, 7, COLOR_BTNTEXT}}},
      {"arrow left", [](HDC dc) { parts::ArrowHead(dc, kArrow, parts::Arrow::Left); },
       {{"FillRect", {6, 8, 7, 9}}, {"FillRect", {}}, {"FillRect", {}}, {"FillRect", {9, 5, 10, 12}}},
       {{6, 8, COLOR_BTNTEXT}, {6, 7, kBack}}},
      {"arrow right", [](HDC dc) { parts::ArrowHead(dc, kArrow, parts::Arrow::Right); },
       {{"FillRect", {9, 8, 10, 9}}, {"FillRect", {}}, {"FillRect", {}}, {"FillRect", {6, 5, 7, 12}}},
       {{9, 8, COLOR_BTNTEXT}, {9, 7, kBack}}},
      {"arrow button up", [](HDC dc) { parts::ArrowButton(dc, kArrow, parts::Arrow::Up, 0); }, {},
       {{8, 7, COLOR_BTNTEXT}, {5, 10, COLOR_BTNTEXT}, {5, 9, COLOR_BTNFACE}, {0, 0, COLOR_3DLIGHT}}, true},
      {"arrow button pressed", [](HDC dc) { parts::ArrowButton(dc, kArrow, parts::Arrow::Up, parts::kPressed); }, {},
       {{9, 8, COLOR_BTNTEXT}, {8, 7, COLOR_BTNFACE}, {0, 0, COLOR_BTNSHADOW}, {15, 15, COLOR_BTNSHADOW}}, true},
      {"arrow button disabled", [](HDC dc) { parts::ArrowButton(dc, kArrow, parts::Arrow::Up, parts::kDisabled); }, {},
       {{8, 7, COLOR_BTNSHADOW}, {5, 10, COLOR_BTNSHADOW}, {12, 11, COLOR_BTNHIGHLIGHT}}, true},
      {"arrow button small", [](HDC dc) { parts::ArrowButton(dc, RECT{0, 0, 16, 10}, parts::Arrow::Down, 0); }, {},
       {{6, 4, COLOR_BTNTEXT}, {8, 6, COLOR_BTNTEXT}, {5, 4, COLOR_BTNFACE}, {8, 7, COLOR_BTNFACE}}, true},
      {"grip", [](HDC dc) { parts::Grip(dc, RECT{2, 2, 5, 30}); }, {{"DrawEdge", {2, 2, 5, 30, BDR_RAISEDINNER, BF_RECT}}}, {}},
      {"sunken frame", [](HDC dc) { parts::Frame3D(dc, kButton, true); },
       {{"DrawEdge", {0, 0, 40, 20, EDGE_SUNKEN, BF_RECT}}}, {}},
      {"frame control", [](HDC dc) { parts::FrameControl(dc, kArrow, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED); },
       {{"DrawFrameControl", {0, 0, 16, 16, DFC_SCROLL, DFCS_SCROLLUP | DFCS_PUSHED}}}, {}, true},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A new DC for each row, so nothing drawn by the last case can satisfy a probe of this one. 48
    // x 32 holds the largest extents used, 40 across for the button and 30 down for the grip.
    kr::gdi::RecordingDC dc(48, 32);
    RECT all{0, 0, 48, 32};
    HBRUSH bg = CreateSolidBrush(kBackground);
    FillRect(dc, &all, bg);
    DeleteObject(bg);
    // Drops the record of the background's own FillRect, which would otherwise be call 0 and shift
    // the comparison. The pixels stay, as the kBack probes need.
    dc.Clear();
    c.draw(dc);
    const auto& got = dc.Calls();
    // These must be ASSERT and not EXPECT: the loop below indexes got by the expected count and
    // would read past its end if the part made fewer calls. A failure here ends the test, so the
    // rows after it are not run.
    if (c.more) ASSERT_GE(got.size(), c.calls.size());
    else ASSERT_EQ(got.size(), c.calls.size());
    for (size_t i = 0; i < c.calls.size(); ++i) {
      EXPECT_EQ(got[i].name, c.calls[i].name) << "call " << i;
      if (!c.calls[i].ints.empty()) {
        EXPECT_EQ(got[i].ints, c.calls[i].ints) << got[i].name << " " << i;
      }
      if (c.calls[i].pen != CLR_INVALID) {
        EXPECT_EQ(got[i].penColor, c.calls[i].pen) << got[i].name << " " << i;
      }
    }
    for (const Probe& p : c.probes) {
      COLORREF want = p.sysColor == kBack ? kBackground : p.sysColor == kBlack ? RGB(0, 0, 0) : GetSysColor(p.sysColor);
      EXPECT_EQ(GetPixel(dc, p.x, p.y), want) << "pixel " << p.x << "," << p.y;
    }
  }
}

// A part never leaves its own pens, brushes or colours in the DC it was given.
TEST(Parts, LeaveTheDCAsTheyFoundIt) {
  // The five parts share one DC and the check comes once at the end, so a failure tells that
  // something was left selected but not by which part.
  kr::gdi::RecordingDC dc(48, 32);
  // Handles are compared, so an equal pen or brush under another handle still counts as a change.
  HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN), brush = GetCurrentObject(dc, OBJ_BRUSH);
  parts::CheckBox(dc, kBox, parts::kChecked);
  parts::RadioButton(dc, kBox, parts::kChecked);
  parts::PushButton(dc, kButton, parts::kDefault);
  parts::TreeBox(dc, kTreeBox, false);
  parts::ArrowHead(dc, kArrow, parts::Arrow::Down);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush);
}

}  // namespace
