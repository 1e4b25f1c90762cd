// CZetDrawTabCtrl: what its paint draws, in order, on a recording device; and where the
// up-down child of an overflowing row goes after a resize.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ZetDrawTabCtrl.h"
#include "kr/recording_dc.h"
#include "kr/test/pump.h"

namespace {

// Paints an owner-drawn tab control into a recording device and reads back the calls, so drawing
// order and colours are checked without looking at pixels. A derived class supplies distinct
// colours, a grid pen and an arrow offset through the virtual getters, which lets each recorded
// call be traced to the colour it used. The resize test works on real windows instead, comparing
// the drawn control with a plain one of the same size and labels.
const COLORREF kText = RGB(10, 10, 10), kFace = RGB(200, 200, 200), kPage = RGB(250, 250, 250);
const COLORREF kActiveText = RGB(0, 0, 200), kActiveFace = RGB(255, 255, 255), kGrid = RGB(90, 90, 90);

class Tabs : public CZetDrawTabCtrl {
 public:
  // The getters return addresses of members, so the colours live as long as the control that reads
  // them.
  COLORREF* GetTextFgColor() override { return &text; }
  COLORREF* GetTextBkColor() override { return &face; }
  COLORREF* GetPageBkColor() override { return &page; }
  COLORREF* GetActiveTextFgColor() override { return &activeText; }
  COLORREF* GetActiveTextBkColor() override { return &activeFace; }
  void GetGridPen(CPen* pPen) override { pPen->CreatePen(PS_SOLID, 1, kGrid); }
  CSize GetSpinOffSize() override { return spinOffset; }
  // Paints on a device directly: a printing DC passes through the memory DC.
  void PaintOn(HDC hdc) {
    CDC dc;
    dc.Attach(hdc);
    dc.m_bPrinting = TRUE;
    PaintTo(&dc);
    // The CDC only borrows the handle; without Detach its destructor would delete the caller's
    // device.
    dc.Detach();
  }
  COLORREF text = kText, face = kFace, page = kPage, activeText = kActiveText, activeFace = kActiveFace;
  CSize spinOffset{0, 0};
};

class Host : public CWnd {
 public:
  Host() { CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 120, nullptr, nullptr); }
  ~Host() override {
    if (m_hWnd) DestroyWindow();
  }
};

void Fill(CTabCtrl& tabs, const std::vector<std::string>& labels) {
  for (size_t i = 0; i < labels.size(); ++i) tabs.InsertItem((int)i, labels[i].c_str());
}

TEST(ZetDrawTabCtrl, ThePressedItemIsDrawnLastAndTheLeftEdgeLineOnlyWhenItIsNotTheFirst) {
  Host host;
  Tabs tabs;
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 60), &host, 5));
  EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED) << "made owner-drawn at creation";
  Fill(tabs, {"日线", "周线", "月线"});
  CRect first;
  tabs.GetItemRect(0, &first);
  // Integer arithmetic: an item bottom of 24 gives 24 * 7 / 12 = 14.
  const int edge = first.bottom * 7 / 12;  // the client's top is 0

  // Unselected tabs are drawn in index order and the selected one after them: selecting 1 of 0, 1,
  // 2 gives 0, 2, 1.
  struct Case {
    int selected;
    std::vector<std::string> order;
    bool edgeLine;
  } const cases[] = {
      {1, {"日线", "月线", "周线"}, true},
      {0, {"周线", "月线", "日线"}, false},
      {2, {"日线", "周线", "月线"}, true},
  };
  for (const Case& c : cases) {
    tabs.SetCurSel(c.selected);
    // A new device for each case, so calls of the previous paint are not counted.
    kr::gdi::RecordingDC rec(300, 60);
    tabs.PaintOn(rec);
    std::vector<std::string> drawn;
    for (const auto& call : rec.CallsNamed("DrawText")) drawn.push_back(call.text);
    EXPECT_EQ(drawn, c.order) << "selected " << c.selected;
    // The last label in the expected order is the selected one, the only one in the active text
    // colour.
    for (const auto& call : rec.CallsNamed("DrawText"))
      EXPECT_EQ(call.textColor, call.text == c.order.back() ? kActiveText : kText) << call.text;
    bool line = false;
    // Matches a line ending at x 0, the client's left edge, at the height worked out above.
    for (const auto& call : rec.CallsNamed("LineTo")) line |= call.ints == std::vector<long long>{0, edge};
    EXPECT_EQ(line, c.edgeLine) << "selected " << c.selected;
    // The page first, in its colour, under everything.
    ASSERT_FALSE(rec.Calls().empty());
    auto pages = rec.CallsNamed("Rectangle");
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].brushColor, kPage);
  }
}

TEST(ZetDrawTabCtrl, AfterAResizeTheSpinSitsNarrowedAndShiftedByTheOffset) {
  Host host;
  // The plain control shows where the row puts its arrows; the drawn one moves them.
  CZetTabCtrl plain;
  Tabs tabs;
  tabs.spinOffset = CSize(-10, 0);
  ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 60), &host, 4));
  ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 60, 150, 120), &host, 5));
  const std::vector<std::string> labels{"上证指数", "深证成指", "创业板指", "沪深300", "中小板指"};
  Fill(plain, labels);
  Fill(tabs, labels);
  // The width must really change, from 150 to 180, for a resize to be handled; the row is still
  // too narrow for the labels.
  for (CWnd* w : {(CWnd*)&plain, (CWnd*)&tabs}) w->SetWindowPos(nullptr, 0, 0, 180, 60, SWP_NOMOVE | SWP_NOZORDER);
  kr::test::PumpPending();

  // Finds the arrows by window class and maps them to the control's own client area, so two
  // controls at different heights compare directly. Without a child the rectangle stays empty.
  auto spin = [](CWnd& w) {
    HWND child = ::FindWindowExA(w.m_hWnd, nullptr, "msctls_updown32", nullptr);
    EXPECT_NE(child, nullptr);
    CRect r(0, 0, 0, 0);
    if (child) {
      ::GetWindowRect(child, &r);
      ::MapWindowPoints(nullptr, w.m_hWnd, (POINT*)&r, 2);
    }
    return r;
  };
  const CRect row = spin(plain);
  const CRect moved = spin(tabs);
  ASSERT_FALSE(row.IsRectEmpty());
  EXPECT_EQ(row.right, 180) << "the row's arrows end at its right edge";
  // With the offset of -10 the right edge goes from 180 to 170. The width shrinks by 16, so the
  // left edge ends up 6 pixels further right.
  EXPECT_EQ(moved.right, row.right - 10) << "moved by the offset";
  EXPECT_EQ(moved.Width(), row.Width() - 16);
  EXPECT_EQ(moved.top, row.top + 2);
  EXPECT_EQ(moved.bottom, row.bottom - 2);
}

}  // namespace
