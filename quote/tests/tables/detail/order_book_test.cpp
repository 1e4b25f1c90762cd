// The order-book detail: the request for today and for a date, one request for one date,
// the date commands, today's pushes (two alike make one row, an empty one is reported), the
// four-line rows and the cell painter on a recording device.
#include <gtest/gtest.h>

#include "kr/recording_dc.h"
#include "detail_test_support.h"
#include "tables/detail/BookCellPainter.h"
#include "tables/detail/GridHisBuySellOrder.h"

using namespace detailtest;
using kr::quote::detail::BookSnapshot;

namespace {

// The date chooser is a static hook, so a replacement left in place would reach the tests that run
// later; the fixture saves it before the test body and puts it back afterwards.
class OrderBook : public DetailTest {
 protected:
  // Answers in place of a dialog: 1 December 2026 with IDOK, so the choose command goes on to ask
  // for that day without a user.
  static int ChooseDate(CWnd*, CTime& date) {
    date = CTime(2026, 12, 1, 0, 0, 0);
    return IDOK;
  }
  void TearDown() override {
    CGridHisBuySellOrder::s_chooseDate = saved;
    DetailTest::TearDown();
  }
  // The date fills bytes 32 to 35, the end of a 36-byte request; the caller must pass at least
  // that many. A copy avoids relying on the buffer's alignment.
  static uint32_t DateOf(const std::vector<char>& request) {
    uint32_t d;
    std::memcpy(&d, request.data() + 32, 4);
    return d;
  }
  decltype(CGridHisBuySellOrder::s_chooseDate) saved = CGridHisBuySellOrder::s_chooseDate;
};

// Builds five levels a side, ten apart. With bid1 10000 the buy prices run from 10000 down to 9960
// with volumes 100 to 500, the sell prices from 10010 up to 10050 with 200 to 1000.
BookSnapshot Snapshot(int16_t minute, uint32_t total, int32_t price, int32_t bid1) {
  BookSnapshot s{};
  s.nTime = minute;
  s.lTotal = total;
  s.lPrice = price;
  s.lPrevClose = kPrevClose;
  for (int k = 0; k < 5; ++k) {
    s.buy[k] = {bid1 - 10 * k, (uint32_t)(100 * (k + 1))};
    s.sell[k] = {bid1 + 10 * (k + 1), (uint32_t)(200 * (k + 1))};
  }
  return s;
}

TEST_F(OrderBook, TodayAndADateAreAskedOnceEachAndTheCommandsMoveTheDay) {
  CGridHisBuySellOrder table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x68, 0x1101, "600000")));
  EXPECT_EQ(table.m_nDate, kToday);
  table.RequestData(0, 0, 0, 0);
  table.RequestData(0, 0, 0, 0);
  ASSERT_EQ(host.direct.size(), 1u) << "the same day is asked once, and straight through the frame";
  EXPECT_TRUE(sent.empty());
  const std::vector<char>& r = host.direct[0];
  ASSERT_EQ(r.size(), 36u);
  const auto* ask = reinterpret_cast<const AskData*>(r.data());
  EXPECT_EQ(ask->m_type, 0x0602);
  EXPECT_EQ(ask->m_key, table.GetAskKey());
  EXPECT_EQ(ask->m_count, 0xFFF0);
  EXPECT_EQ(ask->m_option, 0);
  EXPECT_EQ(ask->m_codes[0].GetCode(), "600000");
  EXPECT_EQ((uint8_t)r[28], 0xFF);
  EXPECT_EQ((uint8_t)r[29], 0xFF);
  EXPECT_EQ(DateOf(r), 0u) << "today is asked as 0";
  EXPECT_EQ(table.m_strCaption, "今日买卖盘明细");

  table.OnHostCommand(CGridHisBuySellOrder::kNextDay);
  EXPECT_EQ(host.direct.size(), 1u) << "no day after today";
  table.OnHostCommand(CGridHisBuySellOrder::kPreviousDay);
  ASSERT_EQ(host.direct.size(), 2u);
  EXPECT_EQ(DateOf(host.direct[1]), 20261216u);
  EXPECT_EQ(table.m_strCaption, "2026年12月16日买卖盘明细");
  // The command has already asked for the 16th, so a request for the day shown adds nothing.
  table.RequestData(0, 0, 0, 0);
  EXPECT_EQ(host.direct.size(), 2u);
  CGridHisBuySellOrder::s_chooseDate = &ChooseDate;
  table.OnHostCommand(CGridHisBuySellOrder::kChooseDate);
  ASSERT_EQ(host.direct.size(), 3u);
  EXPECT_EQ(DateOf(host.direct[2]), 20261201u);
  // Both steps count from the chosen 1 December, through the 2nd to the 3rd. The dates in this
  // test are weekdays, so it settles nothing about weekends.
  table.OnHostCommand(CGridHisBuySellOrder::kNextDay);
  table.OnHostCommand(CGridHisBuySellOrder::kNextDay);
  EXPECT_EQ(DateOf(host.direct.back()), 20261203u);
}

TEST_F(OrderBook, TheAnswerFillsFourLineRowsAndTodaysPushesGrowIt) {
  CGridHisBuySellOrder table;
  ASSERT_NO_FATAL_FAILURE(Open(table, Page(0x68, 0x1101, "600000"), 700, 27 + 70 * 5));
  table.RequestData(0, 0, 0, 0);
  const CodeInfo code = Code(0x1101, "600000");
  Bytes a = AnswerTo(table, 0x0602, code);
  a.Put<int32_t>(0).Put<uint32_t>(0).Put<int32_t>(2);
  // The first snapshot shows its whole total, 1000 shares or 10 lots; the second shows its growth,
  // 300 shares or 3 lots. A price at the first sell level, 10010, reads as bought, and one at the
  // first buy level, 10000, as sold.
  a.Put(Snapshot(1, 1000, 10010, 10000)).Put(Snapshot(2, 1300, 10000, 10000));
  quotetest::Deliver(table, a.b);
  ASSERT_EQ(table.GetTickCount(), 2);
  const std::string first = Text(table, 1, 11082);
  EXPECT_NE(first.find("+10.01\r\n?10\r\n+买"), std::string::npos) << first;
  const std::string second = Text(table, 2, 11082);
  EXPECT_NE(second.find(" 10.00\r\n?3\r\n-卖"), std::string::npos) << "the volume since the snapshot before";
  EXPECT_EQ(Text(table, 2, 11083), "+10.01\r\n?2\r\n 10.00\r\n?1");

  std::vector<char> push = StockPush(code, 3, 10020, 1500, 10010, 10020);
  quotetest::Deliver(table, push);
  quotetest::Deliver(table, push);
  EXPECT_EQ(table.GetTickCount(), 3) << "two identical pushes make one snapshot";
  std::vector<char> empty = StockPush(code, 3, 10020, 1500, 10010, 10020, 0);
  quotetest::Deliver(table, empty);
  EXPECT_EQ(table.GetTickCount(), 3) << "a push without a current volume is reported and dropped";

  table.OnHostCommand(CGridHisBuySellOrder::kPreviousDay);
  EXPECT_EQ(table.GetTickCount(), 0) << "another day starts empty";
  // Its minute and total are newer than those delivered before, so only the day shown can keep it
  // out.
  Send(table, StockPush(code, 4, 10030, 1700, 10020, 10030));
  EXPECT_EQ(table.GetTickCount(), 0) << "only today grows with pushes";
}

// The shape of a polygon, apart from where it stands.
std::vector<long long> ShapeOf(const kr::gdi::RecordedCall& c) {
  // Points are taken relative to the first one, so (10,20) (14,26) gives 0, 0, 4, 6 and equal
  // arrows in different bands compare equal.
  std::vector<long long> shape;
  for (size_t i = 0; i + 1 < c.ints.size(); i += 2) {
    shape.push_back(c.ints[i] - c.ints[0]);
    shape.push_back(c.ints[i + 1] - c.ints[1]);
  }
  return shape;
}

TEST(BookCell, LinesAreBandsColouredByTheirMarkers) {
  kr::quote::detail::BookCellLook look;
  look.rise = RGB(255, 0, 0);
  look.fall = RGB(0, 255, 0);
  look.volume = RGB(0, 0, 255);
  look.level = RGB(200, 200, 200);
  look.colFlags = 0x200;  // arrows
  kr::gdi::RecordingDC rec(200, 200);
  CDC dc;
  dc.Attach(rec.hdc());
  // Measured on the recorder itself, so the expected positions follow whatever font it has.
  const int band = dc.GetTextExtent("A").cy;
  EXPECT_EQ(kr::quote::detail::PaintBookCell(&dc, CRect(0, 0, 100, 4 * band + 4), "+10.01\r\n?12\r\n-9.99\r\n 7",
                                             look, nullptr),
            4);
  // A CDC deletes the handle it still holds when it is destroyed, and the recorder's handle is not
  // its own; it must also be free before the next Attach.
  dc.Detach();
  std::vector<kr::gdi::RecordedCall> texts = rec.CallsNamed("DrawText");
  ASSERT_EQ(texts.size(), 4u);
  const COLORREF colours[] = {look.rise, look.volume, look.fall, look.level};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(texts[i].textColor & 0xFFFFFF, colours[i]) << i;
    EXPECT_EQ(texts[i].ints[1], 2 + i * band) << "one band a line, from 2 below the top";
  }
  EXPECT_EQ(texts[0].text, "10.01") << "the marker is stripped where arrows stand for it";
  const std::vector<kr::gdi::RecordedCall> arrows = rec.CallsNamed("Polygon");
  ASSERT_EQ(arrows.size(), 4u);
  // The direction carries over: the volume line keeps the rising arrow of the line before it, and
  // the level line the falling one.
  EXPECT_EQ(ShapeOf(arrows[0]), ShapeOf(arrows[1]));
  EXPECT_NE(ShapeOf(arrows[1]), ShapeOf(arrows[2])) << "arrows turn down from the first falling line";
  EXPECT_EQ(ShapeOf(arrows[2]), ShapeOf(arrows[3]));

  // Lines that do not fit are left out.
  kr::gdi::RecordingDC small(200, 200);
  dc.Attach(small.hdc());
  // Two bands starting 2 below the top end at 2 * band + 2, just inside the cell; a third has no
  // room.
  EXPECT_EQ(kr::quote::detail::PaintBookCell(&dc, CRect(0, 0, 100, 2 * band + 3), "a\r\nb\r\nc\r\nd", look, nullptr),
            2);
  dc.Detach();
}

}  // namespace
