// Pictures of the Hong Kong tables as a trader sees them, in the default colours, written
// to build/captures/Chartcraft/: the Hong Kong form, the order book with its bid-share
// bar, a broker queue by numbers and by names, and the related securities. Facts of each
// picture are checked where the colours tell them.
#include <gtest/gtest.h>

#include <evalcore/expression.h>

#include <filesystem>
#include <string>

#include "DrawRHKTable.h"
#include "KqBaseDC.h"
#include "PublicData.h"
#include "../../graphics/drawing_test_support.h"
#include "hk_fixture.h"
#include "kr/display.h"
#include "kr_test_support.h"

namespace {

// Fills Hong Kong tables with made-up records, draws them into off-screen pictures, saves each as
// a PNG and checks some by counting pixels of exact palette colours. A table goes through Create,
// SetStockInfo and MoveTo first, and quote or broker data follows before painting. The related
// securities get no answer at all: their content comes from the static file that the fixture
// writes. Pictures are sized, or tables stacked, by the rectangle a table reports once it is laid
// out.
bool Capture(const charttest::Raster& r, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(::kr::test::SelfExecutable()).parent_path().parent_path() / "captures";
  std::error_code ec;
  fs::create_directories(root / "Chartcraft", ec);
  if (ec || !r.Capture("panels_" + name)) return false;
  // The raster has saved under chart/ with a prefix, and this move gives the picture its final
  // name, replacing one left by an earlier run. Failures come back as false through ec, so the
  // caller's EXPECT reports them and no exception is thrown.
  fs::rename(root / "chart" / ("panels_" + name + ".png"), root / "Chartcraft" / (name + ".png"), ec);
  return !ec;
}

class HKCaptures : public hktest::HKMarket {
 protected:
  // Right and bottom are exclusive, and a negative left or top starts at 0. Only exact matches
  // count, so pixels blended at the edge of a glyph are left out.
  static int Count(const charttest::Raster& r, const CRect& band, COLORREF colour) {
    int n = 0;
    for (int y = std::max(0, (int)band.top); y < band.bottom; ++y)
      for (int x = std::max(0, (int)band.left); x < band.right; ++x) n += r.Pixel(x, y) == colour;
    return n;
  }
  static COLORREF Colour(short id) { return *GetTableColour(id); }
  static void Paint(CDrawRTable& t, charttest::Raster& r) {
    CRect clip(0, 0, 2000, 2000);
    t.Draw(r.dc(), clip);
  }
  // Builds a 152-byte body: item count at 0, stock code at 4, entry count at 20, then 16 entries
  // of 8 bytes from 24, each a four-character seat without terminator, a side and a level. Entry
  // 10 sits at 104 with seat 3300, side 0, level 1. Seat 9999 matches no broker the fixture
  // writes.
  static std::vector<char> Brokers(const CodeInfo& code) {
    const char* seats[] = {"1100", "2200", "3300", "1101", "3301", "2200", "1102", "9999"};
    const int16_t levels[] = {0, 0, 1, 1, 1, 2, 2, 3};
    std::vector<char> body(4 + 20 + 8 * 16, 0);
    const int32_t items = 1, n = 16;
    std::memcpy(body.data(), &items, 4);
    std::memcpy(body.data() + 4, &code, 8);
    std::memcpy(body.data() + 20, &n, 4);
    for (int i = 0; i < 16; ++i) {
      char* e = body.data() + 24 + 8 * i;
      std::memcpy(e, seats[i % 8], 4);
      const int16_t side = i < 8 ? 1 : 0, level = levels[i % 8];
      std::memcpy(e + 4, &side, 2);
      std::memcpy(e + 6, &level, 2);
    }
    // The header carries an empty code, so only the body says which stock the queue belongs to.
    return paneltest::Answer(0x0A05, 0, 0, CodeInfo{}, body);
  }
};

TEST_F(HKCaptures, TheFormAndTheOrderBook) {
  StockUserInfo s = Listed(0x2101, "00700");
  CDrawRHKForm f(CRect(0, 0, 240, 17 * 20));
  f.Create(nullptr);
  f.SetStockInfo(&s, 1, nullptr);
  f.MoveTo(CRect(0, 0, 240, 17 * 20), nullptr);
  KqHKStockRealTime r = Record();
  StockOtherData o = Other(95, 1820);
  f.HandleMainStock(reinterpret_cast<KqStockRealTime*>(&r), &o, nullptr, 0);
  charttest::Raster form(240, f.GetRect().bottom + 2, Colour(4));
  Paint(f, form);
  EXPECT_TRUE(Capture(form, "side_panel_hk_form"));
  CRect bid1;
  f.GetCellRect(6, bid1);
  EXPECT_GT(Count(form, bid1, Colour(9)), 5) << "买① 381.200 over the close is red";
  CRect cell;
  f.GetCellRect(16, cell);
  // The IEP of 379.000 is below the 380.000 close and still expects the rise colour, so this
  // colour does not follow from a comparison with the close.
  EXPECT_GT(Count(form, cell, Colour(9)), 5) << "IEP in the rise colour";
  // The form has 17 rows, and the cell paired with index i is i + 17: 33 belongs to 16, as 22
  // belongs to ask 1 at 5.
  f.GetCellRect(33, cell);
  EXPECT_GT(Count(form, cell, Colour(10)), 5) << "IEV in the fall colour";
  f.GetCellRect(22, cell);
  EXPECT_GT(Count(form, cell, Colour(13)), 5) << "queues in 现手";

  CDrawRHKTableOrder book(CRect(0, 0, 240, 22 * 20));
  book.Create(nullptr);
  book.SetStockInfo(&s, 1, nullptr);
  book.MoveTo(CRect(0, 0, 240, 11 * 20 + 10), nullptr);
  book.HandleMainStock(&r, &o, nullptr, 0);
  charttest::Raster picture(240, book.GetRect().bottom + 2, Colour(4));
  Paint(book, picture);
  EXPECT_TRUE(Capture(picture, "side_panel_hk_order"));
  CRect bar;
  ASSERT_TRUE(book.GetCellRect(CPoint(0, 10), bar));
  // The queues are 15000 bid and 7500 ask, a share of two thirds, so a book 240 wide splits near
  // 160. Column split itself is in neither band below, which leaves room for rounding at the
  // border.
  const int split = book.GetRect().left + (int)(book.GetRect().Width() * book.BidShare()) - 1;
  EXPECT_GT(Count(picture, CRect(book.GetRect().left, bar.top, split, bar.bottom), Colour(129)), 20);
  EXPECT_GT(Count(picture, CRect(split + 1, bar.top, book.GetRect().right, bar.bottom), Colour(130)), 20);
}

TEST_F(HKCaptures, BrokerQueuesAndRelatedSecurities) {
  StockUserInfo s = Listed(0x2101, "00700");
  int y = 0;
  charttest::Raster picture(250, 3 * 190 + 140, Colour(4));
  for (short mode : {(short)0, (short)1}) {
    for (int side : {1, 0}) {
      // Three tables result: both sides in mode 0, then side 1 alone in mode 1.
      if (mode == 1 && side == 0) continue;
      CDrawRHKTableBorker t(CRect(0, y, 250, y + 180), side);
      t.Create(nullptr, mode);
      t.SetStockInfo(&s, 1, nullptr);
      t.MoveTo(CRect(0, y, 250, y + 180), nullptr);
      Deliver(t, Brokers(s.m_stockCode));
      Paint(t, picture);
      y = t.GetRect().bottom + 6;
    }
  }
  EXPECT_TRUE(Capture(picture, "side_panel_hk_brokers"));
  charttest::Raster related(250, 140, Colour(4));
  y = 0;
  CDrawRHKTableLine line(CRect(0, y, 250, y + 130));
  line.Create(nullptr, 3);
  StockUserInfo w = Listed(0x2103, "17001");
  // This replaces the whole static store, so the fixture's own records are gone from here on. It
  // has to run before the table is given its stock and painted.
  WriteStatic({{"17001", hktest::StaticRecord("认购证，行使价 400.00，到期 2026-06-29", 5000, 400, 32500,
                                               {{"00700"}, {"17002", "17004"}, {"17003"}})}});
  line.SetStockInfo(&w, 1, nullptr);
  line.MoveTo(CRect(0, y, 250, y + 130), nullptr);
  Paint(line, related);
  EXPECT_TRUE(Capture(related, "side_panel_hk_related"));
  CRect title;
  ASSERT_TRUE(line.GetCellRect(CPoint(0, 0), title));
  EXPECT_GT(Count(related, CRect(line.GetRect().left, title.top, line.GetRect().right, title.bottom), Colour(131)),
            100)
      << "the title row in its background";
}

}  // namespace
