// The side-panel table's painting: a cell's first character picks its colour and is not
// drawn (a minus stays under the keep-sign flag), the value colour overrides it, trend
// arrows go before or after the value, and the frame's separators take the pen colours.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <string>

#include "DrawRTable.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "../../graphics/drawing_test_support.h"
#include "kr/recording_dc.h"

using kr::gdi::RecordingDC;

namespace {

constexpr COLORREF kUp = RGB(220, 20, 20), kDown = RGB(20, 200, 20), kLevel = RGB(90, 90, 200);
constexpr COLORREF kCurrent = RGB(0, 190, 190), kBack = RGB(255, 255, 255);
constexpr COLORREF kBroker[] = {RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9)};

class TablePaint : public ::testing::Test {
 protected:
  void SetUp() override {
    CPublicData& pd = *GetZetPublicData();
    pd.Init();
    pd.GetColorProperty(4)->m_lColor = kBack;
    pd.GetColorProperty(9)->m_lColor = kUp;
    pd.GetColorProperty(10)->m_lColor = kDown;
    pd.GetColorProperty(11)->m_lColor = kLevel;
    pd.GetColorProperty(13)->m_lColor = kCurrent;
    for (int i = 0; i < 3; ++i) pd.GetColorProperty((short)(136 + i))->m_lColor = kBroker[i];
  }

  // One right-aligned cell 120 x 20 in the fixed-text font.
  static void OneCell(CDrawRTable& t, uint16_t flags, COLORREF* valueColour, const char* text) {
    CGridLineArray columns, rows;
    columns.Add(new GridLine(120, "", flags, DT_RIGHT, nullptr, valueColour));
    rows.Add(new GridLine(20, "", 0, DT_RIGHT, nullptr, nullptr));
    JwLOGPEN pen;
    t.Create(0, 1, 1, 1, GetZetPublicData()->GetFontEntry(2003), pen, columns, rows, nullptr);
    t.SetDataRows(1);
    t.SetCellText(CPoint(0, 0), text);
  }
};

TEST_F(TablePaint, TheFirstCharacterChoosesTheColourAndIsNotDrawn) {
  const CString empty = CPublicData::ZetGetszEmptyText();
  struct {
    const char* what;
    uint16_t flags;
    short valueColour;
    const char* stored;
    CString drawn;
    COLORREF colour;
  } cases[] = {
      {"down", GL_COLOURED, 0, "-12.5", "12.5", kDown},
      {"down, sign kept", GL_COLOURED | GL_KEEP_SIGN, 0, "-12.5", "-12.5", kDown},
      {"up", GL_COLOURED, 0, "+12.5", "12.5", kUp},
      {"up, sign kept", GL_COLOURED | GL_KEEP_SIGN, 0, "+12.5", "12.5", kUp},
      {"level", GL_COLOURED, 0, " 7", "7", kLevel},
      {"broker one", GL_COLOURED, 0, "~0123", "0123", kBroker[0]},
      {"broker two", GL_COLOURED, 0, "`0123", "0123", kBroker[1]},
      {"broker three", GL_COLOURED, 0, "^0123", "0123", kBroker[2]},
      {"value colour wins", GL_COLOURED, 13, "-3", "3", kCurrent},
      {"empty shows the marker", GL_COLOURED, 0, "", empty.Mid(1), kLevel},
  };
  for (const auto& c : cases) {
    CDrawRTable t(CRect(0, 0, 121, 20));
    OneCell(t, c.flags, c.valueColour != 0 ? GetTableColour(c.valueColour) : nullptr, c.stored);
    RecordingDC rec(200, 40);
    CKqBaseDC dc(CDC::FromHandle(rec));
    CRect clip(0, 0, 200, 40);
    t.Draw(&dc, clip);
    const auto texts = rec.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u) << c.what;
    EXPECT_EQ(texts[0].text, std::string(c.drawn)) << c.what;
    EXPECT_EQ(texts[0].textColor, c.colour) << c.what;
    EXPECT_EQ(texts[0].ints[2], 120) << c.what << ": right-aligned on the cell's right edge";
  }

  // A column without the coloured flag draws no values.
  CDrawRTable plain(CRect(0, 0, 121, 20));
  OneCell(plain, 0, nullptr, "+1");
  RecordingDC rec(200, 40);
  CKqBaseDC dc(CDC::FromHandle(rec));
  CRect clip(0, 0, 200, 40);
  plain.Draw(&dc, clip);
  EXPECT_EQ(rec.Count("DrawText"), 0u);
}

TEST_F(TablePaint, ALeftAlignedValueTooWideForItsCellDropsItsLeadingBlanks) {
  const struct {
    const char* stored;
    const char* drawn;
  } cases[] = {{"~ 17001", "17001"}, {"~ 170", " 170"}, {"~170012", "170012"}};
  for (const auto& c : cases) {
    // 44 pixels: five characters of the 8-pixel fixed-text font, not six.
    CDrawRTable t(CRect(0, 0, 45, 20));
    CGridLineArray columns, rows;
    columns.Add(new GridLine(44, "", GL_COLOURED, DT_LEFT, nullptr, nullptr));
    rows.Add(new GridLine(20, "", 0, DT_RIGHT, nullptr, nullptr));
    JwLOGPEN pen;
    t.Create(0, 1, 1, 1, GetZetPublicData()->GetFontEntry(2003), pen, columns, rows, nullptr);
    t.SetDataRows(1);
    t.SetCellText(CPoint(0, 0), c.stored);
    RecordingDC rec(200, 40);
    CKqBaseDC dc(CDC::FromHandle(rec));
    CRect clip(0, 0, 200, 40);
    t.Draw(&dc, clip);
    const auto texts = rec.CallsNamed("DrawText");
    ASSERT_EQ(texts.size(), 1u) << c.stored;
    EXPECT_EQ(texts[0].text, c.drawn) << c.stored;
  }
}

// How many pixels of a colour lie in a band of the raster.
int Count(const charttest::Raster& r, CRect band, COLORREF colour) {
  int n = 0;
  for (int y = band.top; y < band.bottom; ++y)
    for (int x = band.left; x < band.right; ++x) n += r.Pixel(x, y) == colour;
  return n;
}

// Draws the table into the raster and takes the box the value of its first cell fills; false
// when the table has no such cell.
bool DrawnValueBox(CDrawRTable& t, charttest::Raster& raster, CRect& box) {
  CRect clip(0, 0, 140, 24);
  t.Draw(raster.dc(), clip);
  if (!t.GetCellRect(0, box)) return false;
  raster.mem().SelectObject(GetZetPublicData()->GetFontEntry(2003)->GetFont());
  t.CalcInsideCellRect(box, 0, &raster.mem());
  return true;
}

TEST_F(TablePaint, ArrowsAfterTheValueShowItsDirectionAndBeforeItTakeItsColour) {
  struct {
    const char* stored;
    uint16_t flags;
    COLORREF arrow;  // the colour expected beside the value
    bool after;
  } cases[] = {
      {"+1.00", GL_COLOURED | GL_ARROW_AFTER, kUp, true},
      {"-1.00", GL_COLOURED | GL_ARROW_AFTER, kDown, true},
      {"~1.00", GL_COLOURED | GL_ARROW_AFTER, kLevel, true},
      {"-1.00", GL_COLOURED | GL_ARROW_BEFORE, kDown, false},
      {"+1.00", GL_COLOURED | GL_ARROW_BEFORE, kUp, false},
  };
  for (const auto& c : cases) {
    CDrawRTable t(CRect(0, 0, 121, 20));
    OneCell(t, c.flags, nullptr, c.stored);
    charttest::Raster raster(140, 24, kBack);
    CRect box;
    ASSERT_TRUE(DrawnValueBox(t, raster, box));
    const CRect beside = c.after ? CRect(box.right + 1, 0, box.right + 13, 24) : CRect(box.left - 11, 0, box.left, 24);
    EXPECT_GT(Count(raster, beside, c.arrow), 3) << c.stored << (c.after ? " after" : " before");
    if (c.after) { EXPECT_EQ(box.right, 110) << "the value leaves 10 pixels for its arrow"; }
  }
  // The marker of an empty value gets no arrow before it; a blank value none after it.
  for (uint16_t flags : {GL_ARROW_BEFORE, GL_ARROW_AFTER}) {
    CDrawRTable t(CRect(0, 0, 121, 20));
    OneCell(t, GL_COLOURED | flags, nullptr, flags == GL_ARROW_BEFORE ? "" : " 5");
    charttest::Raster raster(140, 24, kBack);
    CRect box;
    ASSERT_TRUE(DrawnValueBox(t, raster, box));
    const CRect beside = flags == GL_ARROW_AFTER ? CRect(box.right + 1, 0, 140, 24) : CRect(0, 0, box.left, 24);
    EXPECT_EQ(Count(raster, beside, kLevel), 0) << flags;
  }
}

TEST_F(TablePaint, SeparatorsBordersAndTheCurrentCellFrame) {
  constexpr COLORREF kHor = RGB(200, 0, 200), kVer = RGB(0, 0, 200);
  CPublicData& pd = *GetZetPublicData();
  pd.GetColorProperty(17)->m_lColor = kHor;
  pd.GetColorProperty(18)->m_lColor = kVer;
  // Two columns and two rows with visible separators, left and top borders, selectable.
  CDrawRTable t(CRect(0, 0, 101, 41));
  CGridLineArray columns, rows;
  for (int i = 0; i < 2; ++i) {
    auto* c = columns.Add(new GridLine(50, "", GL_COLOURED, DT_RIGHT, nullptr, nullptr));
    c->SetSeparator(PS_SOLID, GetTableColour(17), GetTableColour(18));
    auto* r = rows.Add(new GridLine(20, "", GL_COLOURED, DT_RIGHT, nullptr, nullptr));
    r->SetSeparator(PS_SOLID, GetTableColour(17), GetTableColour(18));
  }
  t.AddStyle(RT_BORDER_LEFT | RT_BORDER_TOP | RT_SELECTABLE);
  JwLOGPEN pen;
  pen.lopnStyle = PS_SOLID;
  pen.lopnHorColor = GetTableColour(17);
  pen.lopnVerColor = GetTableColour(18);
  t.Create(0, 2, 2, 1, pd.GetFontEntry(2003), pen, columns, rows, nullptr);
  t.SetDataRows(2);
  for (int i = 0; i < 4; ++i) t.SetCellText(t.IndexToPoint(i), "+8");
  charttest::Raster raster(120, 60, RGB(10, 10, 10));
  CRect clip(0, 0, 120, 60);
  t.Draw(raster.dc(), clip);
  EXPECT_EQ(raster.Pixel(0, 30), kVer) << "left border";
  EXPECT_EQ(raster.Pixel(30, 0), kHor) << "top border";
  // The first column's separator on its right edge, the first row's 2 pixels above its bottom.
  EXPECT_EQ(raster.Pixel(50, 18), kVer);
  EXPECT_EQ(raster.Pixel(25, 19), kHor);
  CRect box;
  ASSERT_TRUE(t.GetCellRect(0, box));
  raster.mem().SelectObject(pd.GetFontEntry(2003)->GetFont());
  t.CalcInsideCellRect(box, 0, &raster.mem());
  EXPECT_EQ(raster.Pixel(box.left - 1, box.top - 1), RGB(255, 0, 0)) << "the current cell's frame";
}

}  // namespace
