// Pictures of the panel forms as a trader sees them, in the default colours: a stock, a
// fund and an index, written to build/captures/Chartcraft/. Facts of each picture are
// checked: the rise and fall colours where the prices are, the separators' colour.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <filesystem>
#include <string>

#include "DrawRIndexForm.h"
#include "DrawRStockForm.h"
#include "DrawRStockTitle.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "../../graphics/drawing_test_support.h"
#include "../panel_test_support.h"
#include "kr/display.h"
#include "kr_test_support.h"

namespace {

// A raster of the form's size written under build/captures/Chartcraft.
bool Capture(const charttest::Raster& r, CDrawRTable& table, const std::string& name) {
  (void)table;
  namespace fs = std::filesystem;
  // Two parent_path calls drop the executable's name and the folder it runs from, so captures is
  // placed beside that folder, not inside it.
  const fs::path dir = fs::path(::kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "Chartcraft";
  // The error_code overloads report a failure through ec instead of throwing. A folder that
  // already exists is not an error, so repeated runs pass.
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return false;
  // The raster keeps its own capture folder; write there and move the file here.
  if (!r.Capture("panels_" + name)) return false;
  const fs::path from = fs::path(::kr::test::SelfExecutable()).parent_path().parent_path() / "captures" / "chart" /
                        ("panels_" + name + ".png");
  // Both folders lie under the same captures directory, so the move is a plain rename. A picture
  // from an earlier run is replaced.
  fs::rename(from, dir / (name + ".png"), ec);
  return !ec;
}

class FormCaptures : public paneltest::PanelMarket {
 protected:
  // Pixels of a colour inside a rectangle.
  static int Count(const charttest::Raster& r, const CRect& band, COLORREF colour) {
    // Only exact matches count, and the right and bottom edges are excluded. Blended edge pixels
    // of a glyph are missed, which is why the callers ask for just a few pixels.
    int n = 0;
    for (int y = band.top; y < band.bottom; ++y)
      for (int x = band.left; x < band.right; ++x) n += r.Pixel(x, y) == colour;
    return n;
  }
  static COLORREF Colour(short id) { return *GetTableColour(id); }
  // The rectangle of a cell's text.
  static CRect Text(CDrawRTable& t, charttest::Raster& r, int row) {
    CRect box;
    const int index = t.PointToIndex(CPoint(0, row));
    t.GetCellRect(index, box);
    // The caption font has to be in the raster's DC before CalcInsideCellRect gets that DC,
    // because text measured on a DC uses the selected font. The font stays selected after the
    // return.
    r.mem().SelectObject(t.GetCaptionFont()->GetFont());
    t.CalcInsideCellRect(box, index, &r.mem());
    return box;
  }
  // Prices are in hundredths, so 1032 is 10.32. The buy volumes add up to 12300 x 20 = 246000 and
  // the sell volumes to 9800 x 15 = 147000, so the order difference is positive and is expected in
  // the rise colour.
  static KqStockRealTime Quote() {
    KqStockRealTime q{};
    q.m_lOpen = 998;
    q.m_lMaxPrice = 1068;
    q.m_lMinPrice = 975;
    q.m_lNewPrice = 1032;
    q.m_lTotal = 48765400;
    q.m_fAvgPrice = 4.98e8f;
    const int buy[] = {1031, 1030, 1029, 1028, 1027}, sell[] = {1032, 1033, 1034, 1035, 1036};
    for (int i = 0; i < 5; ++i) {
      q.m_buy[i] = {buy[i], 12300 * (i + 2)};
      q.m_sell[i] = {sell[i], 9800 * (i + 1)};
    }
    q.m_nHand = 100;
    q.m_lValue = 10860;
    return q;
  }
};

TEST_F(FormCaptures, StockAndFundForms) {
  for (int mode : {(int)CDrawRStockForm::Stock, (int)CDrawRStockForm::Fund}) {
    const bool fund = mode == CDrawRStockForm::Fund;
    StockUserInfo stock = fund ? Listed(0x1104, "500001") : Listed(0x1101, "600000");
    // The quote's prices lie around 1000, so the fund gets that previous close too: 1032 is then a
    // rise and 998 a fall, and both modes can share the checks below.
    if (fund) stock.m_prevClose = 1000;
    CDrawRStockTitle title(CRect(0, 0, 240, 24));
    title.Create(nullptr);
    title.SetStockInfo(&stock, 1, nullptr);
    const char marks[] = {'.', 'R', '.', '.'};
    uint32_t status = 0;
    std::memcpy(&status, marks, 4);
    title.SetStatus(status);
    CDrawRStockForm form(CRect(0, 24, 240, 24 + 17 * 20), mode);
    form.Create(nullptr);
    form.SetStockInfo(&stock, 1, nullptr);
    KqStockRealTime q = Quote();
    StockOtherData o{};
    o.m_lTime = 200;
    // Outside and inside volume add up to the quote's total: 26000000 + 22765400 = 48765400. Keep
    // the three in step when changing one.
    o.m_lOutside = 26000000;
    o.m_lInside = 22765400;
    o.m_lCount = 31250;
    form.HandleMainStock(&q, &o, nullptr, 0);

    const CRect whole(0, 0, 240, form.GetRect().bottom + 2);
    charttest::Raster raster(whole.Width(), whole.Height(), Colour(4));
    CRect clip = whole;
    // The title must be drawn before GetStatusRect is used below, since drawing is what places the
    // marks.
    title.Draw(raster.dc(), clip);
    form.Draw(raster.dc(), clip);
    const std::string name = fund ? "side_panel_fund_form" : "side_panel_stock_form";
    EXPECT_TRUE(Capture(raster, form, name));

    // Sell one at 10.32 is up (red), the open at 9.98 down (green), volumes in 现手, the
    // order difference by its sign.
    const int right = form.GetRowCount();
    // Cells are numbered down the left group and then down the right, so right + n is row n of the
    // right group. The offset comes from GetRowCount because a fund has 18 rows a group and a
    // stock 17.
    EXPECT_GT(Count(raster, Text(form, raster, 5), Colour(9)), 5) << name;
    EXPECT_GT(Count(raster, Text(form, raster, right + 12), Colour(10)), 5) << name;
    EXPECT_GT(Count(raster, Text(form, raster, right), Colour(9)), 5) << name;
    EXPECT_GT(Count(raster, Text(form, raster, form.GetRowCount() + 1), Colour(13)), 5) << name;
    // The line under 委比 in the horizontal line colour.
    CRect first;
    form.GetCellRect(0, first);
    EXPECT_EQ(raster.Pixel(first.left + 5, first.bottom - 2), Colour(17)) << name;
    EXPECT_GT(Count(raster, title.GetStatusRect(), RGB(0, 0, 255)), 5) << "the blue status mark";
    const CRect nameArea(60, 0, title.GetStatusRect().left, 24);
    EXPECT_GT(Count(raster, nameArea, Colour(6)), 10) << "the name in the name colour";
  }
}

TEST_F(FormCaptures, IndexForm) {
  StockUserInfo index = Listed(0x1100, "000001");
  CDrawRIndexForm form(CRect(0, 0, 240, 11 * 20));
  form.Create(nullptr);
  form.SetStockInfo(&index, 1, nullptr);
  KqIndexRealTime r{};
  r.m_lOpen = 300500;
  // Against a previous close of 300000 the last value 297800 is 22.00 points down, so row 0 is
  // expected in the fall colour although the open, 300500, was above the close.
  r.m_lMaxPrice = 306000;
  r.m_lMinPrice = 297000;
  r.m_lNewPrice = 297800;
  r.m_lTotal = 250000000;
  r.m_fAvgPrice = 2.6e6f;
  r.m_nRiseCount = 312;
  r.m_nFallCount = 520;
  r.m_nTotalStock = 900;
  r.m_lBuyCount = 1500000;
  r.m_lSellCount = 1800000;
  form.HandleMainIndex(&r, nullptr, 0);
  const CRect whole(0, 0, 240, form.GetRect().bottom + 2);
  charttest::Raster raster(whole.Width(), whole.Height(), Colour(4));
  CRect clip = whole;
  form.Draw(raster.dc(), clip);
  EXPECT_TRUE(Capture(raster, form, "side_panel_index_form"));
  EXPECT_GT(Count(raster, Text(form, raster, 0), Colour(10)), 5) << "the index below its close";
  EXPECT_GT(Count(raster, Text(form, raster, 11 + 8), Colour(9)), 5) << "the rising count in red";
  CString diff;
  // Row 5 of the right group is bought less sold: 1500000 - 1800000 = -300000. The sign is part of
  // the text and goes with the fall colour checked next.
  form.GetCellText(CPoint(0, 11 + 5), diff);
  EXPECT_EQ(diff, "-300000");
  EXPECT_GT(Count(raster, Text(form, raster, 11 + 5), Colour(10)), 5) << "more sold than bought";
  EXPECT_GT(Count(raster, Text(form, raster, 11 + 10), Colour(10)), 5) << "the falling count in green";
}

}  // namespace
