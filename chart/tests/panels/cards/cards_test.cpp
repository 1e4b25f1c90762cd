// The large quote card and the five-level trading panel: the record of their own
// instrument out of a many-instrument answer and a push, the card's change sentence, the
// panel's rows and level bars, and the pictures of both.
#include <filesystem>
#include <string>
#include <vector>

#include "../panel_fixture.h"
#include "KqBaseDC.h"
#include "PMOJyDrawRTable.h"
#include "PublicData.h"
#include "QZNDrawRTable.h"
#include "../../graphics/drawing_test_support.h"
#include "kr_test_support.h"

namespace {

// Raster::Capture writes into the chart folder, so the picture is saved there under a "panels_"
// prefix and then moved to its own folder without it: panels_side_panel_card.png becomes
// side_panel_card.png. The error_code overloads turn a failed folder or move into false instead of
// an exception.
bool Capture(const charttest::Raster& r, const std::string& name) {
  namespace fs = std::filesystem;
  // Two levels up from the executable: build/bin/test.exe gives build/captures.
  const fs::path root = fs::path(::kr::test::SelfExecutable()).parent_path().parent_path() / "captures";
  std::error_code ec;
  fs::create_directories(root / "Chartcraft", ec);
  if (ec || !r.Capture("panels_" + name)) return false;
  fs::rename(root / "chart" / ("panels_" + name + ".png"), root / "Chartcraft" / (name + ".png"), ec);
  return !ec;
}

// Counts exact colour matches only, so blended edge pixels do not add to it. Right and bottom are
// exclusive and are not clipped to the raster; the band passed must end inside it.
int Count(const charttest::Raster& r, const CRect& band, COLORREF colour) {
  int n = 0;
  for (int y = std::max(0, (int)band.top); y < band.bottom; ++y)
    for (int x = std::max(0, (int)band.left); x < band.right; ++x) n += r.Pixel(x, y) == colour;
  return n;
}

class Cards : public paneltest::PanelFixture {
 protected:
  void SetUp() override {
    PanelFixture::SetUp();
    GetZetPublicData()->Init();
    stock_ = Listed(0x1101, "600000");  // previous close 10.00
    other_ = Listed(0x1101, "600001");
  }
  // A 0x0201 answer of two instruments, this one second.
  std::string Answer(const KqStockRealTime& mine, const StockOtherData& o, uint32_t key) {
    // The foreign record goes first with a price of 5555, so a card that simply took the first
    // entry would show that value instead of its own.
    KqStockRealTime theirs{};
    theirs.m_lNewPrice = 5555;
    return paneltest::Quotes(0x0201, GetPacketIndex(0), key, stock_.m_stockCode,
                             {paneltest::Entry(other_.m_stockCode, StockOtherData{}, &theirs, sizeof theirs),
                              paneltest::Entry(stock_.m_stockCode, o, &mine, sizeof mine)});
  }
  StockUserInfo stock_, other_;
};

TEST_F(Cards, TheCardTakesItsOwnRecordAndSaysTheDaysChange) {
  CQZNDrawRTable card(CRect(0, 0, 420, 260));
  card.SetParent(&view_);
  charttest::Raster empty(420, 260);
  CRect all(0, 0, 420, 260);
  card.Draw(empty.dc(), all);
  EXPECT_TRUE(empty.Ink().IsRectEmpty()) << "no stock, nothing drawn";
  EXPECT_EQ(card.MouseDown(0, CPoint(10, 10), nullptr), 0);

  card.SetStockInfo(&stock_, 1, &view_);
  StockUserInfo* s = nullptr;
  short length = 0;
  // The length comes back through the reference, and the returned buffer belongs to the caller,
  // who frees it with delete[].
  char* ask = card.GetRequestData(s, 3, length, 0, nullptr, nullptr, nullptr);
  ASSERT_EQ(length, 28);
  EXPECT_EQ(reinterpret_cast<AskData*>(ask)->m_type, 0x0201);
  delete[] ask;

  // The currency layout: open, high, low, newest, bid, ask.
  KqStockRealTime q{};
  const int32_t fields[6] = {10010, 10200, 9950, 10000, 9990, 10010};
  // Six 32-bit values overlay the start of the stock record. The newest price is fourth in both
  // layouts, which is why the push further down can set it through m_lNewPrice.
  std::memcpy(&q, fields, sizeof fields);
  Deliver(&card, &view_, Answer(q, StockOtherData{}, card.GetAskKey()));
  // 12 is the byte offset of the fourth 32-bit value, the newest price; prices are in thousandths,
  // so 10000 is 10.00.
  EXPECT_EQ(card.Field(12), 10000) << "its own entry, not the first";
  bool up = true;
  // The newest price equals the previous close of 10.00, and a change of zero does not count as a
  // rise. Only the start of the sentence is compared.
  EXPECT_EQ(std::string(card.ChangeText(&up)).find("Down"), 0u) << "unchanged is Down";
  EXPECT_FALSE(up);

  // A push moves it: 10.12 is up 0.12.
  q.m_lNewPrice = 10120;
  // The push has key 0 and an empty code in its head, so nothing but the code inside the entry
  // ties it to this card. The change is 10120 - 10000 = 120 thousandths.
  Deliver(&card, &view_,
          paneltest::Quotes(0x0A01, 0, 0, CodeInfo{}, {paneltest::Entry(stock_.m_stockCode, StockOtherData{}, &q, sizeof q)}));
  EXPECT_EQ(std::string(card.ChangeText(&up)), "Up 0.12 On The Day");
  EXPECT_TRUE(up);
  charttest::Raster r(420, 260);
  card.Draw(r.dc(), all);
  EXPECT_TRUE(Capture(r, "side_panel_card"));
  EXPECT_GT(Count(r, all, RGB(255, 0, 0)), 50) << "the sentence in red";
  EXPECT_GT(Count(r, all, RGB(0, 0, 0)), 200) << "bid, ask and values in black";
  // In a view of no main frame only the title is drawn.
  CKqView orphan;
  // The card keeps its stock and quote when its parent changes, so the missing black text is due
  // to the view and not to missing data.
  card.SetParent(&orphan);
  charttest::Raster bare(420, 260);
  card.Draw(bare.dc(), all);
  EXPECT_EQ(Count(bare, all, RGB(0, 0, 0)), 0);
  EXPECT_GT(Count(bare, all, RGB(150, 150, 150)), 50) << "the title";
}

TEST_F(Cards, TheFiveLevelPanelRowsAndBars) {
  CPMOJyDrawRTable panel(CRect(0, 0, 460, 400));
  panel.SetParent(&view_);
  panel.SetStockInfo(&stock_, 1, &view_);
  // Rows 0 to 4 are the sell levels from fifth to first, row 5 stands between the sides, and rows
  // 6 to 10 are the buy levels from first to fifth.
  CPMOJyDrawRTable::Row rows[11];
  panel.BuildRows(rows);
  const CString empty = CPublicData::ZetGetszEmptyText();
  for (const auto& row : rows) {
    EXPECT_TRUE(row.price == empty) << (LPCSTR)row.caption << " before any answer";
    EXPECT_TRUE(row.bar == empty || row.bar == "卖出");
  }
  EXPECT_EQ(std::string(rows[0].caption), "卖五");
  EXPECT_EQ(std::string(rows[5].bar), "卖出");
  EXPECT_EQ(std::string(rows[10].caption), "买五");

  KqStockRealTime q{};
  q.m_lOpen = 10010;
  q.m_lMaxPrice = 10200;
  q.m_lMinPrice = 9950;
  q.m_lNewPrice = 10050;
  q.m_lTotal = 123456;
  // Sells run from 10.05 up to 10.09 with 800 to 2000 shares, buys from 10.04 down to 10.00 with
  // 1000 to 3000. The fifth buy level thus reaches 3000 by itself, and only the third sell level
  // is raised, from 1400.
  for (int k = 0; k < 5; ++k) {
    q.m_buy[k] = {10040 - 10 * k, 1000 + 500 * k};
    q.m_sell[k] = {10050 + 10 * k, 800 + 300 * k};
  }
  q.m_sell[2].m_lVolume = 3000;  // the largest level, once on each side
  q.m_buy[4].m_lVolume = 3000;
  q.m_nHand = 100;
  StockOtherData o{};
  o.m_lCurrent = 700;
  Deliver(&panel, &view_, Answer(q, o, panel.GetAskKey()));
  panel.BuildRows(rows);
  // A bar is the level's share in percent of the largest volume on both sides together, cut to a
  // whole number: 800 * 100 / 3000 = 26.67 gives 26. Sell levels carry a plus and buy levels a
  // minus.
  EXPECT_EQ(std::string(rows[2].bar), "+100") << "卖三 is the largest";
  EXPECT_EQ(std::string(rows[10].bar), "-100");
  EXPECT_EQ(std::string(rows[4].bar), "+26") << "卖一 800 of 3000";
  EXPECT_EQ(std::string(rows[4].volume), "+8") << "in hands";
  EXPECT_EQ(std::string(rows[3].rightValue), "+7") << "现手 in hands";
  // Last price less previous close: 10050 - 10000 = 50 thousandths, shown as 0.05.
  EXPECT_EQ(std::string(rows[5].rightValue), "+0.05") << "涨跌";
  EXPECT_EQ(std::string(rows[4].rightValue), "+10.05");

  // Drawn over the chart's background, as a view paints it first.
  charttest::Raster r(460, 400, *GetTableColour(4));
  CRect all(0, 0, 460, 400);
  panel.Draw(r.dc(), all);
  EXPECT_TRUE(Capture(r, "side_panel_five_levels"));
  // Full-length bars: the largest sell level and the buy level of the same volume.
  const CRect sell = panel.GetBarRect(2), buy = panel.GetBarRect(9), half = panel.GetBarRect(4);
  ASSERT_FALSE(sell.IsRectEmpty());
  EXPECT_EQ(sell.Width(), buy.Width()) << sell.left << "," << sell.top << " " << buy.left << "," << buy.top;
  // 100 against 26 is about 3.8 times the width, so a factor of 3 leaves room for rounding to
  // pixels.
  EXPECT_GT(sell.Width(), 3 * half.Width()) << "26 against 100";
  // Sampled just inside the left edge at mid-height; sell bars take colour entry 9 and buy bars
  // entry 10.
  EXPECT_EQ(r.Pixel(sell.left + 1, sell.CenterPoint().y), *GetTableColour(9));
  EXPECT_EQ(r.Pixel(buy.left + 1, buy.CenterPoint().y), *GetTableColour(10));
}

}  // namespace
