// The finance bar figure: value texts, the unit rule, hits and tips, what its painting
// puts where, and its archive; plus the picture of eight years of profit and loss.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "KqGraphicFinanceFigure.h"
#include "../chart_test_support.h"
#include "../graphics/drawing_test_support.h"

using charttest::Raster;

namespace {

// Dates are yyyymmdd integers. Values are whole numbers here because the array form of UpdateData
// is fed int arrays; fractions go in through records or the one-item form.
struct Item {
  int date;
  int value;
};

// A figure over the items, in the given unit, titled after the items are in (the unit
// rule looks at them).
void Fill(CKqGraphicFinanceFigure& f, const std::vector<Item>& items, int unitKind, const char* unitName,
          const char* title, CRect rect = CRect(0, 0, 480, 240)) {
  // Two parallel arrays: the date and the value at one index make one item.
  std::vector<int> dates, values;
  for (const Item& i : items) {
    dates.push_back(i.date);
    values.push_back(i.value);
  }
  f.UpdateData(dates.data(), values.data(), (int)items.size());
  tagUnitItem unit;
  unit.m_nUnit = unitKind;
  std::strcpy(unit.m_szName, unitName);
  f.SetUnitInfo(&unit);
  // The unit has to be set by now too, since the title takes its parenthesis from the unit's name
  // and the values: 5000 in 千元 turns 总股本 into 总股本(百万元).
  f.SetTitle(title);
  f.MoveTo(rect, nullptr);
}

// Copies into a std::string so that EXPECT_EQ compares the contents and can print both sides.
std::string Text(const CString& s) { return std::string((const char*)s); }

// The value is divided by the unit before it is written. A result below 1 in size gets five
// decimals whatever was asked for (50 / 100 gives 0.50000), and surplus digits are cut, not
// rounded: 1999 / 100 with no decimals gives 19. Zero gives the __ mark, which the painter also
// shows.
TEST(FinanceFigure, ValueTexts) {
  struct Case {
    double value;
    int decimals, unit, percent;
    const char* text;
  } cases[] = {
      {0, 2, 100, 0, "__"},          {500, 2, 100, 0, "5.00"},   {-1234, 2, 100, 0, "-12.34"},
      {50, 2, 100, 0, "0.50000"},    {12.5, 2, 1, 1, "12.50%"},  {1999, 0, 100, 0, "19"},
      {-1999, 0, 100, 0, "-19"},     {-0.25, 2, 1, 0, "-0.25000"},
  };
  for (const Case& c : cases) {
    CString s;
    EXPECT_EQ(CKqGraphicFinanceFigure::StringFromDWord(s, c.value, c.decimals, c.unit, c.percent), 1);
    EXPECT_EQ(Text(s), c.text) << c.value << " / " << c.unit;
  }
}

// The side keeps the colour given and the top is four fifths of it: 55 becomes 44. The inverse is
// 255 less each channel, so 0x80 gives 127.
TEST(FinanceFigure, BarColours) {
  COLORREF side = 0, top = 0;
  CKqGraphicFinanceFigure::AdjustBarColors(RGB(100, 200, 55), side, top);
  EXPECT_EQ(side, RGB(100, 200, 55));
  EXPECT_EQ(top, RGB(80, 160, 44));
  EXPECT_EQ(CKqGraphicFinanceFigure::InverseColor(RGB(0, 0x80, 0x80)), RGB(255, 127, 127));
}

// Zeros are skipped when the smallest value is sought, so {0, 500} scales like {500, 20000}. The
// divisor alone does not tell which title was chosen: 5000 and 500 in 千元 both give 1000, under 百万元
// and under 千元.
TEST(FinanceFigure, UnitRuleTakesTheSmallestNonZeroValue) {
  struct Case {
    int kind;
    const char* name;
    std::vector<Item> items;
    const char* title;
    int divisor;
  } cases[] = {
      {10000, "万股", {{20221231, 500}, {20231231, 20000}}, "总股本(百万股)", 100},
      {10000, "万股", {{20221231, 0}, {20231231, 500}}, "总股本(百万股)", 100},
      {10000, "万股", {{20221231, 20000}, {20231231, 50000}}, "总股本(亿股)", 10000},
      {10000, "万股", {{20231231, 50}}, "总股本(万股)", 10000},
      {1000, "千元", {{20221231, 200000}, {20231231, 150000}}, "总股本(亿元)", 100000},
      {1000, "千元", {{20231231, 5000}}, "总股本(百万元)", 1000},
      {1000, "千元", {{20231231, 500}}, "总股本(千元)", 1000},
      {1, "%", {{20231231, 125000}}, "总股本(%)", 1},
  };
  for (const Case& c : cases) {
    CKqGraphicFinanceFigure f;
    Fill(f, c.items, c.kind, c.name, "总股本");
    CString title;
    EXPECT_EQ(f.GetTitle(title), 1);
    EXPECT_EQ(Text(title), c.title);
    int divisor = 0;
    EXPECT_EQ(f.AutoUnit(divisor), 1);
    EXPECT_EQ(divisor, c.divisor) << c.title;
  }
  // With no items there is nothing to derive a unit from, which the return value 0 reports. An
  // empty title stays empty and gains no parenthesis.
  CKqGraphicFinanceFigure empty;
  int divisor = 7;
  EXPECT_EQ(empty.AutoUnit(divisor), 0);
  empty.SetTitle("");
  CString title;
  empty.GetTitle(title);
  EXPECT_TRUE(title.IsEmpty());
}

TEST(FinanceFigure, HitsAndTips) {
  CKqGraphicFinanceFigure f;
  Fill(f, {{20211231, 3000}, {20221231, 0}, {20230630, -1500}}, 1000, "千元", "营业收入");
  // The title hit below is taken at y = 2, so it needs a strip of real height; stop here if the
  // font gave none.
  ASSERT_GT(f.GetTitleHeight(), 8);
  // Three items share the width of 480, 160 each, and start under the title strip.
  const CRect first = f.GetItemRect(0);
  EXPECT_EQ(first, CRect(0, f.GetTitleHeight(), 160, 240));

  CString tip;
  // x = 500 is right of the figure. Outside is -2 and the title is -1, so that 0 and up stay free
  // for item indices.
  EXPECT_EQ(f.ItemFromPoint(CPoint(500, 10)), -2);
  EXPECT_EQ(f.TipTextFromPoint(tip, CPoint(500, 10)), 0);
  EXPECT_TRUE(tip.IsEmpty());

  // The title's tip is the full title with its scaled unit: the smallest non-zero size is 1500,
  // and 1500 千元 is 1.5 百万元.
  EXPECT_EQ(f.ItemFromPoint(CPoint(240, 2)), -1);
  EXPECT_EQ(f.TipTextFromPoint(tip, CPoint(240, 2)), 1);
  EXPECT_EQ(Text(tip), "营业收入(百万元)");

  // x = 400 falls in the third item, 320 to 480. An item's tip drops the title's parenthesis and
  // gives the undivided value in the unit's own name, so 千元 here against 百万元 in the title.
  EXPECT_EQ(f.ItemFromPoint(CPoint(400, 200)), 2);
  EXPECT_EQ(f.TipTextFromPoint(tip, CPoint(400, 200)), 1);
  EXPECT_EQ(Text(tip), "营业收入  日期：20230630  数据：-1500.000000 (千元)");

  // A title that opens with its parenthesis keeps it whole in the tip.
  CKqGraphicFinanceFigure g;
  Fill(g, {{20231231, 10}}, 7, "元", "(调整后)");
  g.TipTextFromPoint(tip, CPoint(10, 200));
  // rfind from position 0 can match only at the start, which makes this a prefix check; the value
  // after the date is left open.
  EXPECT_EQ(Text(tip).rfind("(调整后)(元)  日期：20231231", 0), 0u) << Text(tip);
}

TEST(FinanceFigure, ItemsFromRecordsAndUpdates) {
  // date, then float columns; data index 1 takes the third field.
  struct Record {
    // The column is found by its place in the record, so the order and the four-byte size of these
    // fields matter.
    int date;
    float c0, c1;
  } r1{20221231, 1.5f, 250.0f}, r2{20231231, 2.5f, -75.0f}, r3{20241231, 9.0f, 9.0f};
  CPtrArray records;
  records.Add(&r1);
  records.Add(&r2);
  // A null entry ends the reading: r3 behind it is not taken, which leaves two items.
  records.Add(nullptr);
  records.Add(&r3);
  CKqGraphicFinanceFigure f(1, nullptr);
  f.SetHisFinanceData(&records);
  auto* items = f.GetItemArray();
  ASSERT_EQ(items->GetSize(), 2);
  EXPECT_EQ(items->GetAt(1)->m_nDate, 20231231);
  EXPECT_EQ(items->GetAt(1)->m_dValue, -75.0);
  EXPECT_EQ(Text(f.GetKqHelpID()), "[财务图示]");

  // A known date has its value replaced, here 250 by 0; a new date is appended. The items pointer
  // fetched earlier sees both changes.
  f.UpdateData(20221231, 0.0);
  f.UpdateData(20251231, 4.0);
  ASSERT_EQ(items->GetSize(), 3);
  EXPECT_EQ(items->GetAt(0)->m_dValue, 0.0);
  EXPECT_EQ(items->GetAt(2)->m_nDate, 20251231);
  EXPECT_EQ(f.IsValidData(), 1);
  // Sizes are compared without their sign, so -75 is the largest. Unlike in the unit rule, zero
  // counts as the smallest.
  double largest = 0, smallest = 0;
  f.GetMinMaxValue(largest, smallest);
  EXPECT_EQ(largest, 75.0);
  EXPECT_EQ(smallest, 0.0);
}

TEST(FinanceFigure, ArchiveKeepsItemsAndAShortOneLosesNothing) {
  CKqGraphicFinanceFigure f;
  Fill(f, {{20221231, 300}, {20231231, -40}}, 1000, "千元", "利润");
  // Writing through the CObject pointer stores the class along with the contents, so that reading
  // can create the object itself.
  const std::string bytes = charttest::Stored([&](CArchive& ar) { ar << static_cast<CObject*>(&f); });

  CObject* read = nullptr;
  EXPECT_EQ(charttest::Loaded(bytes, [&](CArchive& ar) { ar >> read; }), -1);
  auto* back = dynamic_cast<CKqGraphicFinanceFigure*>(read);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetItemArray()->GetSize(), 2);
  EXPECT_EQ(back->GetItemArray()->GetAt(1)->m_dValue, -40.0);
  EXPECT_EQ(back->GetItemArray()->GetAt(1)->m_nDate, 20231231);
  // The archive created this object on the heap, and the reader owns it.
  delete back;

  CKqGraphicFinanceFigure kept;
  Fill(kept, {{20201231, 1}}, 1000, "千元", "利润");
  // Serialize alone writes the contents without the class, to be read into a figure that exists.
  // With the last 6 bytes missing the read must fail, and the figure must still hold its own item
  // of 2020 and none of the archive's.
  const std::string shorter = charttest::Stored([&](CArchive& ar) { f.Serialize(ar); });
  EXPECT_NE(charttest::Loaded(shorter.substr(0, shorter.size() - 6), [&](CArchive& ar) { kept.Serialize(ar); }), -1);
  ASSERT_EQ(kept.GetItemArray()->GetSize(), 1);
  EXPECT_EQ(kept.GetItemArray()->GetAt(0)->m_nDate, 20201231);
}

TEST(FinanceFigure, ARepaintInvalidatesTheFigureInItsParentWindow) {
  // A class name can be registered only once in a process, so the static keeps a repeated run of
  // this test from failing here.
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "FinanceFigureParent";
    return RegisterClass(&wc) != 0;
  }();
  ASSERT_TRUE(registered);
  // A popup without a frame has a client area as large as the window. It is visible because a
  // hidden window collects no update region.
  HWND h = ::CreateWindow("FinanceFigureParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  CWnd parent;
  parent.Attach(h);
  ::ValidateRect(h, nullptr);

  CKqGraphicFinanceFigure f(&parent);
  Fill(f, {{20231231, 5}}, 1000, "千元", "利润", CRect(20, 10, 220, 110));
  RECT update{};
  // The last argument 0 asks for no repaint: the colour is stored and the window stays valid. As
  // the window was validated before Fill, this covers the filling as well.
  f.SetBarColors(-1, RGB(1, 2, 3), (COLORREF)-1, (COLORREF)-1, 0);
  EXPECT_FALSE(::GetUpdateRect(h, &update, FALSE));
  EXPECT_EQ(f.GetItemArray()->GetAt(0)->m_clSide, RGB(1, 2, 3));
  // With 1 as the last argument the figure's own rectangle is invalidated, not the whole window.
  f.SetDrawMode(3, 1);
  ASSERT_TRUE(::GetUpdateRect(h, &update, FALSE));
  EXPECT_EQ(CRect(update), CRect(20, 10, 220, 110));
  EXPECT_EQ(f.GetDrawMode(), 3);

  // A CWnd still attached would destroy the window in its destructor, so the handle is taken back
  // before it is destroyed here.
  parent.Detach();
  ::DestroyWindow(h);
}

// Colour classes of what the painter puts down: the bar's green, the negative bar's greys
// and white, text green.
bool IsGreen(COLORREF c) { return GetGValue(c) > 120 && GetRValue(c) < 60 && GetBValue(c) < 60; }
// Needs red above 200 where IsGreen needs it below 60, so no pixel counts as both. The darker
// greys count as neither.
bool IsWhite(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200; }

struct Count {
  int green = 0, white = 0, ink = 0;
};
// Right and bottom edges are excluded. Ink is whatever is not pure black, so this works only on a
// black raster.
Count CountIn(const Raster& r, CRect area) {
  Count n;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      const COLORREF c = r.Pixel(x, y);
      n.green += IsGreen(c);
      n.white += IsWhite(c);
      n.ink += c != RGB(0, 0, 0);
    }
  return n;
}

TEST(FinanceFigure, PaintsPositiveGreenNegativeWhiteAndZeroAsAMarkOnly) {
  Raster r(480, 240, RGB(0, 0, 0));
  CKqGraphicFinanceFigure f;
  Fill(f, {{20211231, 3000}, {20221231, 0}, {20231231, -1500}}, 1000, "千元", "营业收入");
  CRect all(0, 0, 480, 240);
  f.Draw(r.dc(), all);

  EXPECT_EQ(r.Pixel(20, 3), RGB(0x80, 0, 0)) << "title strip";
  const int titleBottom = f.GetTitleHeight();
  // Each item's upper half (over the tallest bar's top half) and its lower part.
  auto upper = [&](int i) {
    // The insets keep neighbouring items out: for item 1 this spans x from 162 to 316.
    CRect c = f.GetItemRect(i);
    return CRect(c.left + 2, titleBottom + 2, c.right - 4, titleBottom + c.Height() / 2);
  };
  auto lower = [&](int i) {
    CRect c = f.GetItemRect(i);
    // Leaves out the last 30 rows, where the zero item's mark is drawn.
    return CRect(c.left + 2, c.top + c.Height() / 2, c.right - 4, c.bottom - 30);
  };

  const Count posUp = CountIn(r, upper(0)), posLow = CountIn(r, lower(0));
  EXPECT_GT(posLow.green, 100) << "a green bar front";
  EXPECT_EQ(posLow.white, 0);
  EXPECT_GT(posUp.green, 0) << "its value text above";

  const Count zeroUp = CountIn(r, upper(1)), zeroLow = CountIn(r, lower(1));
  EXPECT_EQ(zeroUp.ink, 0);
  EXPECT_EQ(zeroLow.ink, 0) << "no bar for a missing value";
  const CRect zeroItem = f.GetItemRect(1);
  // The area above bottom - 30 was just found empty, so this green can only come from the ten rows
  // below it.
  EXPECT_GT(CountIn(r, CRect(zeroItem.left + 2, zeroItem.bottom - 60, zeroItem.right - 4, zeroItem.bottom - 20)).green, 0)
      << "the __ mark on the base line";

  // The negative value is told apart by colour alone: its white bar is looked for in the same
  // lower half as the green one.
  const Count negLow = CountIn(r, lower(2));
  EXPECT_GT(negLow.white, 100) << "a white bar";
  EXPECT_EQ(negLow.green, 0);
  EXPECT_EQ(CountIn(r, upper(2)).green, 0) << "its value text is white, not green";
}

TEST(FinanceCaptures, EightYearsOfProfitAndLoss) {
  Raster r(720, 360, RGB(0, 0, 0));
  CKqGraphicFinanceFigure f;
  Fill(f,
       {{20161231, 1250000},
        {20171231, 980000},
        {20181231, -420000},
        {20191231, 310000},
        {20201231, 1580000},
        {20211231, -150000},
        {20221231, 2230000},
        {20231231, 2710000}},
       1000, "千元", "净利润", CRect(10, 10, 710, 350));
  CRect all(0, 0, 720, 360);
  f.Draw(r.dc(), all);
  EXPECT_TRUE(r.Capture("finance_eight_years"));
  // The smallest size is the loss of 150000 千元, or 1.5 亿元, so the whole series is titled in 亿元.
  CString title;
  f.GetTitle(title);
  EXPECT_EQ(Text(title), "净利润(亿元)");
}

}  // namespace
