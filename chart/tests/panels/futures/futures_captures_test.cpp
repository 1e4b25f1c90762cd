// Pictures of the futures, gold and currency forms as a trader sees them, in the default
// colours, written to build/captures/Chartcraft/: a five-level contract with its book, the
// position totals, gold, and a currency pair as a one-line strip. Facts of each picture
// are checked: rises red and falls green where the prices are.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <filesystem>
#include <string>

#include "DrawRFuturesForm.h"
#include "DrawRGoldForm.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "QuoteRecords.h"
#include "../../graphics/drawing_test_support.h"
#include "../panel_test_support.h"
#include "kr/display.h"
#include "kr_test_support.h"

namespace {

// Hand-filled quote and book records go straight into the tables here, bypassing the packets that
// would carry them, and the result is painted into a raster. Each picture follows one order: bind
// a listed stock, size the table with MoveTo, hand over the records, then create the raster, whose
// height comes from the table's rectangle. The raster is saved and also searched for pixels of one
// table colour inside a cell, so the checks concern painted direction and not cell text. The
// fixture registers the instruments first, because their previous closes and price scales come
// from there.
const std::vector<std::pair<short, short>> kDay = {{540, 690}, {810, 900}};

// The raster saves itself under captures/chart with a "panels_" prefix, and the rename then moves
// it to its final folder and name. The error code is tested rather than the result of
// create_directories, which is also false when the folder already exists. A failure at any of the
// three steps gives false.
bool Capture(const charttest::Raster& r, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::kr::test::SelfExecutable()).parent_path().parent_path() / "captures";
  std::error_code ec;
  fs::create_directories(root / "Chartcraft", ec);
  if (ec || !r.Capture("panels_" + name)) return false;
  fs::rename(root / "chart" / ("panels_" + name + ".png"), root / "Chartcraft" / (name + ".png"), ec);
  return !ec;
}

class FuturesCaptures : public paneltest::PanelMarket {
 protected:
  void SetUp() override {
    PanelMarket::SetUp();
    using sysbench_test::AddMarket;
    // The price scale of 10 and one decimal make the previous close 41100 read 4110.0. A fatal
    // failure in SetUp keeps the test body from running.
    ASSERT_NE(AddMarket(0x4500, 20260105, {{0x4501, "股指", 10, kDay, 1}}, {{0x4501, "IF2601", "股指2601", 41100}}),
              nullptr);
    ASSERT_NE(AddMarket(0x5200, 20260105, {{0x5201, "黄金", 100, kDay, 2}}, {{0x5201, "AU9999", "黄金9999", 45000}}),
              nullptr);
    ASSERT_NE(AddMarket(0x8100, 20260105, {{0x8101, "外汇", 100, kDay, 2}}, {{0x8101, "USDJPY", "美元日元", 15000}}),
              nullptr);
    CStockManager::InitMarketInfo();
  }
  // Right and bottom are exclusive, and only the top and left are clamped to the raster. The
  // colour must match exactly, so blended edge pixels of a glyph do not count; callers therefore
  // ask for a handful of pixels.
  static int Count(const charttest::Raster& r, const CRect& band, COLORREF colour) {
    int n = 0;
    for (int y = std::max(0, (int)band.top); y < band.bottom; ++y)
      for (int x = std::max(0, (int)band.left); x < band.right; ++x) n += r.Pixel(x, y) == colour;
    return n;
  }
  static COLORREF Colour(short id) { return *GetTableColour(id); }
  // Narrows a cell to its inside, leaving the borders out of the count. The caption font is
  // selected first because the calculation works on this device context, and it stays selected
  // afterwards.
  static CRect Text(CDrawRTable& t, charttest::Raster& r, int index) {
    CRect box;
    t.GetCellRect(index, box);
    r.mem().SelectObject(t.GetCaptionFont()->GetFont());
    t.CalcInsideCellRect(box, index, &r.mem());
    return box;
  }
  // The clip is larger than the rasters used here, so no part of a table is cut off.
  static void Paint(CDrawRTable& t, charttest::Raster& r) {
    CRect clip(0, 0, 2000, 2000);
    t.Draw(r.dc(), clip);
  }
};

TEST_F(FuturesCaptures, AFiveLevelContractWithItsBookAndTotals) {
  StockUserInfo s = Listed(0x4501, "IF2601");
  CDrawRFuturesForm f(CRect(0, 0, 260, 21 * 20));
  f.Create(nullptr, &s);
  f.SetStockInfo(&s, 1, nullptr);
  f.MoveTo(CRect(0, 0, 260, 21 * 20), nullptr);
  KqQHRealTime r{};
  r.m_lOpen = 41010;
  r.m_lMaxPrice = 41300;
  r.m_lMinPrice = 40900;
  r.m_lNewPrice = 41234;
  r.m_lTotal = 12000;
  r.m_lChiCangLiang = 50000;
  r.m_buy1 = {41232, 7};
  r.m_sell1 = {41236, 9};
  // A settlement above the last price makes this a fall: 4123.4 against 4130.0.
  r.m_lPreJieSuanPrice = 41300;
  r.m_fAmount = 123456789.0f;
  r.m_nHand = 1;
  r.m_lPreCloseChiCang = 49000;
  r.m_lAvgPrice = 41150;
  StockOtherData o{};
  o.m_lCurrent = 3;
  o.m_lOutside = 6500;
  o.m_lInside = 5500;
  f.HandleMainStock(&r, &o, nullptr);
  QHMaiMaiRealTime m{};
  for (int k = 0; k < 5; ++k) {
    // Bids step down and asks step up by 0.2, so ask 5 is 41236 + 8 = 41244, shown as 4124.4.
    m.m_buy[k] = {41232 - 2 * k, 10 + 3 * k};
    m.m_sell[k] = {41236 + 2 * k, 20 + k};
  }
  f.HandleMainStock(&m, nullptr);
  charttest::Raster raster(260, f.GetRect().bottom + 2, Colour(4));
  Paint(f, raster);
  EXPECT_TRUE(Capture(raster, "side_panel_futures_form"));
  // The last price under the settlement 4130.0 is green; ask 5 over the previous close 4110.0 red.
  EXPECT_GT(Count(raster, Text(f, raster, 1), Colour(10)), 5);
  EXPECT_GT(Count(raster, Text(f, raster, 11), Colour(9)), 5);
  // Indexes run down the left group and on into the right one, so adding the row count gives the
  // volume beside ask 5.
  EXPECT_GT(Count(raster, Text(f, raster, f.GetRowCount() + 11), Colour(13)), 5) << "level volumes in 现手";

  CDrawRFuturesTotalTable t(CRect(0, 0, 260, 7 * 20));
  t.Create(nullptr);
  t.SetStockInfo(&s, 1, nullptr);
  t.MoveTo(CRect(0, 0, 260, 7 * 20), nullptr);
  r.m_lLongOpen = 300;
  r.m_lLongClose = 120;
  r.m_lShortOpen = 280;
  r.m_lJieSuanPrice = 41200;
  // The first quote only sets the open interest to compare with; the second, 35 lower, gives the
  // cell its fall.
  t.HandleMainStock(&r, &o, nullptr);
  r.m_lChiCangLiang -= 35;
  t.HandleMainStock(&r, &o, nullptr);
  charttest::Raster totals(260, t.GetRect().bottom + 2, Colour(4));
  Paint(t, totals);
  EXPECT_TRUE(Capture(totals, "side_panel_futures_totals"));
  EXPECT_GT(Count(totals, Text(t, totals, 8), Colour(10)), 3) << "增仓 down in green";
}

TEST_F(FuturesCaptures, GoldAndACurrencyStrip) {
  StockUserInfo s = Listed(0x5201, "AU9999");
  CDrawRGoldForm g(CRect(0, 0, 260, 6 * 20));
  g.Create(nullptr, nullptr);
  g.SetStockInfo(&s, 1, nullptr);
  g.MoveTo(CRect(0, 0, 260, 6 * 20), nullptr);
  KqQHRealTime r{};
  r.m_lOpen = 45010;
  r.m_lMaxPrice = 45500;
  r.m_lMinPrice = 44800;
  r.m_lNewPrice = 45200;
  r.m_lTotal = 800;
  r.m_buy1 = {45190, 1};
  r.m_sell1 = {45210, 2};
  // The amount is the volume times the raw price, 800 x 45200.
  r.m_fAmount = 36160000.0f;
  StockOtherData o{};
  g.HandleMainStock(&r, &o, nullptr);
  charttest::Raster gold(260, g.GetRect().bottom + 2, Colour(4));
  Paint(g, gold);
  EXPECT_TRUE(Capture(gold, "side_panel_gold_form"));
  EXPECT_GT(Count(gold, Text(g, gold, 0), Colour(9)), 5) << "成交 above the close";

  // 0x8101 does not fit a positive short, hence the cast.
  StockUserInfo pair = Listed((short)0x8101, "USDJPY");
  CDrawRForeignForm x(CRect(0, 0, 640, 44));
  x.Create(nullptr, (short)1);
  x.SetStockInfo(&pair, 1, nullptr);
  x.MoveTo(CRect(0, 0, 640, 44), nullptr);
  KqStockRealTime q{};
  const KqForexRealTime fx{15010, 15120, 14950, 14980, 14979, 14981};
  // The handler takes a stock record, so the shorter currency record is laid over its start and
  // the rest stays zero. The last price 149.80 lies under the close of 150.00.
  std::memcpy(&q, &fx, sizeof fx);
  x.HandleMainStock(&q, &o, nullptr, 0);
  charttest::Raster strip(640, x.GetRect().bottom + 2, Colour(4));
  Paint(x, strip);
  EXPECT_TRUE(Capture(strip, "side_panel_forex_strip"));
  EXPECT_GT(Count(strip, Text(x, strip, 0), Colour(10)), 5) << "现价 under the close";
}

}  // namespace
