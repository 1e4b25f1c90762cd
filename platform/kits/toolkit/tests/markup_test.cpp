// The caption markup: what reads as runs and what is refused, and a check box whose
// hyperlink tells its parent instead of toggling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kr/display.h"
#include "kr/test/captures.h"
#include "kr/test/pump.h"
#include "toolkit/Toolkit.h"

namespace {

// Tests the caption markup first as a parser and then on real buttons. The parser tests feed
// strings to XTPParseMarkup and compare the runs it returns, or check that a refused string leaves
// none. The button test puts a check box and a push button in an owner window that logs
// notification codes, takes click points from the layout the buttons report, and reads the painted
// pixels back to confirm the colours. Its steps build on each other: check state, layout and the
// code log carry over from one to the next.
TEST(Markup, RunsTakeTheirElementsSizeWeightColourAndLink) {
  std::vector<XTPMarkupRun> runs;
  ASSERT_TRUE(XTPParseMarkup("<TextBlock>我已阅读并同意《<Hyperlink Foreground='#0000FF'>风险告知书</Hyperlink>》</TextBlock>", runs));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].text, "我已阅读并同意《");
  EXPECT_EQ(runs[1].text, "风险告知书");
  // Links are numbered from 0 in the order they appear, and text outside a link carries -1.
  EXPECT_EQ(runs[1].nHyperlink, 0);
  EXPECT_TRUE(runs[1].bColor);
  EXPECT_EQ(runs[1].clrText, 0xFF0000u) << "#0000FF is blue: 0x00BBGGRR";
  EXPECT_EQ(runs[2].nHyperlink, -1);

  // Covers both quote styles, a named and a numeric entity (33 is the code of "!"), and a newline
  // after the closing tag, which is accepted although other trailing text is not.
  ASSERT_TRUE(XTPParseMarkup("<TextBlock><Run FontSize=\"18\" FontWeight='Bold' Foreground='#FFFF0000'>a &amp; b&#33;</Run>"
                             "<Run>x</Run><Hyperlink><Run FontWeight='Bold'>l1</Run></Hyperlink><Hyperlink>l2</Hyperlink>"
                             "</TextBlock>\n",
                             runs));
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_EQ(runs[0].text, "a & b!");
  EXPECT_EQ(runs[0].nFontSize, 18);
  EXPECT_TRUE(runs[0].bBold);
  // Of the eight digits FFFF0000 the first two are alpha; the remaining FF0000 is red, which a
  // COLORREF keeps in its lowest byte.
  EXPECT_EQ(runs[0].clrText, 0x0000FFu) << "alpha dropped, red";
  EXPECT_EQ(runs[1].text, "x");
  EXPECT_FALSE(runs[1].bBold);
  // The inner Run adds its weight and keeps the link number of the Hyperlink around it.
  EXPECT_EQ(runs[2].nHyperlink, 0);
  EXPECT_TRUE(runs[2].bBold);
  EXPECT_EQ(runs[3].nHyperlink, 1);
  // The vector still holds the four runs from above, so finding it empty shows that a parse
  // replaces its contents.
  EXPECT_TRUE(XTPParseMarkup("<TextBlock/>", runs));
  EXPECT_TRUE(runs.empty());
}

TEST(Markup, AnythingButAWellFormedBlockIsRefusedWhole) {
  // The cases cover plain text, missing or mismatched closing tags, trailing text, unknown
  // elements, bad attribute values, forbidden nesting, bad entities and broken quoting.
  const char* bad[] = {"刷新",
                       "",
                       "<TextBlock>open",
                       "<TextBlock><Run>a</TextBlock>",
                       "<TextBlock><Run>a</Run></TextBlock>tail",
                       "<TextBlock><Span>a</Span></TextBlock>",
                       "<TextBlock><Run FontSize='0'>a</Run></TextBlock>",
                       "<TextBlock><Run FontSize='x'>a</Run></TextBlock>",
                       "<TextBlock><Run FontWeight='Heavy'>a</Run></TextBlock>",
                       "<TextBlock><Run Foreground='red'>a</Run></TextBlock>",
                       "<TextBlock><Run Foreground='#12345'>a</Run></TextBlock>",
                       "<TextBlock><Hyperlink><Hyperlink>a</Hyperlink></Hyperlink></TextBlock>",
                       "<TextBlock><TextBlock>a</TextBlock></TextBlock>",
                       "<TextBlock>a &bogus; b</TextBlock>",
                       "<TextBlock>&#200;</TextBlock>",
                       "<TextBlock><Run FontSize='12>a</Run></TextBlock>",
                       "<TextBlock><Run FontSize>a</Run></TextBlock>",
                       "<TextBlock"};
  for (const char* text : bad) {
    // Starting with one run in the vector proves that a refusal clears it, not merely that nothing
    // was added.
    std::vector<XTPMarkupRun> runs{XTPMarkupRun{}};
    EXPECT_FALSE(XTPParseMarkup(text, runs)) << text;
    EXPECT_TRUE(runs.empty()) << text;
  }
  std::string deep = "<TextBlock>";
  for (int i = 0; i < 40; ++i) deep += "<Run>";
  std::vector<XTPMarkupRun> runs;
  EXPECT_FALSE(XTPParseMarkup(deep.c_str(), runs)) << "nesting is bounded";
}

class Owner : public CWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The high word of wParam is the notification code, which is what tells a link press or
    // drop-down press from a plain click.
    codes.push_back(HIWORD(wParam));
    return CWnd::OnCommand(wParam, lParam);
  }
  std::vector<UINT> codes;
};

COLORREF SurfacePixel(HWND top, int x, int y) {
  kr::display::Surface s = kr::display::Current().GetSurface(top);
  // CLR_INVALID cannot equal a colour made by RGB, so a point outside the surface simply never
  // matches.
  if (!s.bits || x < 0 || y < 0 || x >= s.width || y >= s.height) return CLR_INVALID;
  // Pixels take four bytes, blue first, and rows lie stride bytes apart: with a stride of 1280,
  // pixel (2, 3) starts at byte 3 * 1280 + 2 * 4 = 3848.
  const uint8_t* p = s.bits + (size_t)y * s.stride + (size_t)x * 4;
  return RGB(p[2], p[1], p[0]);
}

TEST(MarkupButton, AHyperlinkOrDropDownPressGoesToTheParentAndTheRestClicks) {
  Owner owner;
  ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), "owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 320, 80), nullptr, 0));
  CXTPButton box, push;
  ASSERT_TRUE(box.Create("<TextBlock>我已阅读并同意《<Hyperlink Foreground='#0000FF'>风险告知书</Hyperlink>》</TextBlock>",
                         WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, CRect(8, 8, 300, 30), &owner, 77));
  ASSERT_TRUE(push.Create("<TextBlock><Run FontSize='18' FontWeight='Bold' Foreground='#FF0000'>买入</Run></TextBlock>",
                          WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(8, 36, 120, 70), &owner, 78));
  box.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT));
  push.SendMessage(WM_SETFONT, (WPARAM)::GetStockObject(DEFAULT_GUI_FONT));
  EXPECT_EQ(box.HyperlinkFromPoint(CPoint(100, 11)), -1) << "markup off: plain text";
  box.EnableMarkup();
  push.EnableMarkup();

  std::vector<XTPMarkupRun> runs;
  std::vector<CRect> rects;
  ASSERT_TRUE(box.GetMarkupLayout(runs, rects));
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_GE(rects[0].left, 13) << "after the glyph";
  EXPECT_EQ(rects[1].left, rects[0].right);
  // Taking the point from the layout keeps the click on the link whatever width the font gives the
  // text.
  const CPoint link = rects[1].CenterPoint();
  EXPECT_EQ(box.HyperlinkFromPoint(link), 0);

  // SendMessage returns after the button has handled the message, so the results can be checked
  // without pumping.
  auto click = [](CWnd& w, CPoint p) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  };
  click(box, link);
  // A press on the link leaves the check state alone and sends the link code in place of
  // BN_CLICKED.
  EXPECT_EQ(box.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(owner.codes, (std::vector<UINT>{BN_XTP_HYPERLINK}));
  EXPECT_EQ(box.GetClickedHyperlink(), 0);
  owner.codes.clear();
  click(box, rects[0].CenterPoint());
  EXPECT_EQ(box.GetCheck(), BST_CHECKED);
  EXPECT_EQ(owner.codes, (std::vector<UINT>{BN_CLICKED}));

  ASSERT_TRUE(push.GetMarkupLayout(runs, rects));
  ASSERT_EQ(rects.size(), 1u);
  CRect client;
  push.GetClientRect(&client);
  // One pixel of slack covers the rounding when odd widths are halved.
  EXPECT_NEAR(rects[0].CenterPoint().x, client.CenterPoint().x, 1) << "centred";
  EXPECT_GE(rects[0].Height(), 18);

  ::RedrawWindow(owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  // Some pixel of each coloured run is its colour.
  auto hasColour = [&](CWnd& w, const CRect& r, COLORREF want) {
    // The run's rectangle is in the button's client coordinates while the surface belongs to the
    // top window. The box stands at x 8, so a run starting at 20 inside it is read at 28.
    CPoint o = r.TopLeft();
    w.ClientToScreen(&o);
    CRect top;
    owner.GetWindowRect(&top);
    // The colour must match exactly, so blended edge pixels do not count; one fully coloured pixel
    // is enough.
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x)
        if (SurfacePixel(owner.m_hWnd, o.x - top.left + x, o.y - top.top + y) == want) return true;
    return false;
  };
  EXPECT_TRUE(hasColour(push, rects[0], RGB(255, 0, 0)));
  // The rectangles currently held are the push button's, so the box's are fetched again.
  box.GetMarkupLayout(runs, rects);
  EXPECT_TRUE(hasColour(box, rects[1], RGB(0, 0, 255)));
  // The text before the link must not be blue, which shows that the colour stays within its own
  // run.
  EXPECT_FALSE(hasColour(box, rects[0], RGB(0, 0, 255)));
  // A drop-down part: its press goes to the parent, the rest still clicks.
  push.SetDropDown();
  const CRect arrow = push.GetDropDownRect();
  ASSERT_FALSE(arrow.IsRectEmpty());
  EXPECT_EQ(arrow.right, client.right);
  owner.codes.clear();
  click(push, arrow.CenterPoint());
  // A point 4 pixels from the left edge is clear of the arrow, so this press is an ordinary click
  // and its code comes second.
  click(push, CPoint(4, client.Height() / 2));
  EXPECT_EQ(owner.codes, (std::vector<UINT>{BN_XTP_DROPDOWN, BN_CLICKED}));
  // The layout is asked for again because the drop-down part narrows the room for the caption.
  ASSERT_TRUE(push.GetMarkupLayout(runs, rects));
  EXPECT_LE(rects[0].right, arrow.left) << "the caption keeps clear of the arrow";
  EXPECT_TRUE(box.GetDropDownRect().IsRectEmpty()) << "check boxes have no drop-down part";
  ::RedrawWindow(owner.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  kr::test::PumpPending();
  const std::string dir = kr::test::CaptureDir("toolkit");
  EXPECT_TRUE(kr::display::CaptureWindow(owner.m_hWnd, (dir + "/markup_buttons.png").c_str()));
  // Destroying the owner also destroys both button windows while their C++ objects still exist.
  owner.DestroyWindow();
}

}  // namespace
