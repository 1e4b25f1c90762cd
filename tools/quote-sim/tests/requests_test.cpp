// Requests over a raw socket after the login: composites split into members, each answer
// under its request's head, and the records of every request type the simulator serves.
#include <string>
#include <unistd.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "market/Calendar.h"
#include "market/HkListing.h"
#include "server/Responder.h"
#include "server/InfoAnswers.h"
#include "logged_in_test.h"
#include "market/Conditions.h"

namespace qsim::testing {
namespace {

// Tests reach the server through client and compare its answers with mirror. Ticks comes before
// any value is taken from mirror, and each test's expected times count from its own Ticks call.
class Requests : public LoggedInTest {};

TEST_F(Requests, CompositeMembersAnsweredInOrderUnderTheirOwnHeads) {
  Ticks(600);
  const Instrument& stock = mirror.Instruments()[1];
  const Instrument& index = mirror.Instruments()[0];
  Bytes quotes = Ask(0x0201, {{stock.type, stock.code.c_str()}, {index.type, index.code.c_str()}}, 9, 0xCAFE);
  // A type the server does not serve, placed in the middle to show that it does not stop the
  // members after it.
  Writer unknown(28);
  unknown.u16(0, 0x7777);
  Writer time(28);
  time.u16(0, 0x0103).u8(2, 3);
  client.SendFrame(Composite({quotes, unknown.take(), time.take()}));

  Bytes a;
  ASSERT_TRUE(client.Next(a));
  Reader r(a);
  // The first 16 bytes come back unchanged, including the 9 and 0xCAFE set above, which lets a
  // client match an answer to its request.
  EXPECT_EQ(Bytes(a.begin(), a.begin() + 16), Bytes(quotes.begin(), quotes.begin() + 16));
  EXPECT_EQ(r.i32(16), 2);
  ASSERT_EQ(a.size(), 20u + (32 + 112) + (32 + 80)) << "112 bytes for a stock, 80 for an index";
  EXPECT_EQ(r.text(22, 6), stock.code);
  // Each record is a 32-byte head followed by the quote, so offsets count from 20 + 32: last at
  // 12, volume at 16, best bid at 24, best ask at 64.
  EXPECT_EQ(r.i32(20 + 32 + 12), stock.quote.last);
  EXPECT_EQ(r.u32(20 + 32 + 16), stock.quote.volume);
  EXPECT_EQ(r.i32(20 + 32 + 24), stock.quote.bid[0]);
  EXPECT_EQ(r.i32(20 + 32 + 64), stock.quote.ask[0]);
  // Minutes count from 0 and a full minute still belongs to the one it ends: second 600 gives 599
  // / 60 = 9, not 10.
  EXPECT_EQ(r.u16(20 + 8), (600 - 1) / 60) << "minutes since the open";
  // The index record starts behind the stock's 144 bytes, at 164.
  EXPECT_EQ(r.text(20 + 144 + 2, 6), index.code);
  EXPECT_EQ(r.i32(20 + 144 + 32 + 12), index.quote.last);

  ASSERT_TRUE(client.Next(a)) << "the unknown member gets nothing, the next one its answer";
  EXPECT_EQ(Reader(a).u16(0), 0x0103);
  EXPECT_EQ(Reader(a).u8(2), 3);
  // The answer carries UTC seconds. Eight hours are added before dividing into days, because 07:00
  // in China is still 23:00 of the previous day in UTC.
  const int64_t t = Reader(a).i32(60);
  EXPECT_EQ(DateFromDays((t + 8 * 3600) / 86400), kTestDay);
}

TEST_F(Requests, PackedRequestsAreInflated) {
  const Instrument& in = mirror.Instruments()[1];
  std::vector<Bytes> members;
  // The members differ only in byte 2, so its echo shows that all twelve were unpacked and
  // answered in order.
  for (int k = 0; k < 12; ++k) members.push_back(Ask(0x0201, {{in.type, in.code.c_str()}}, (uint8_t)k));
  const Bytes packed = Pack(Composite(members));
  ASSERT_FALSE(packed.empty());
  client.SendFrame(packed);
  for (int k = 0; k < 12; ++k) {
    Bytes a;
    ASSERT_TRUE(client.Next(a));
    EXPECT_EQ(Reader(a).u16(0), 0x0201);
    EXPECT_EQ(Reader(a).u8(2), k);
  }
}

TEST_F(Requests, CodeTableOfEveryMarketWhoseStampDiffers) {
  // The request carries no stamps, so no market counts as known and both are sent.
  Writer all(28);
  all.u16(0, 0x0101);
  Bytes a = Ask1(all.take());
  Reader r(a);
  ASSERT_EQ(r.i16(16), 2);
  EXPECT_EQ(r.i16(18), 0);
  // Start of the current market's block: a 32-byte head, 80 bytes per kind, a 4-byte count, then
  // 32 bytes per instrument.
  size_t at = 20;
  const uint16_t types[] = {0x1100, 0x1200};
  for (int b = 0; b < 2; ++b) {
    const MarketInfo& mi = mirror.Markets()[b];
    EXPECT_EQ(r.u16(at + 20), types[b]);
    const int k = r.u16(at + 22);
    // The second exchange has its sector indexes as a third kind.
    ASSERT_EQ(k, b == 0 ? 2 : 3);
    EXPECT_EQ(r.u32(at + 24), (uint32_t)kTestDay);
    EXPECT_EQ(r.i16(at + 32 + 80 + 26), 1000) << "price unit of the A-share kind";
    // The last kind's first position plus its count gives the number of instruments in the whole
    // market, which the count behind the kinds repeats.
    const size_t last = at + 32 + 80 * (k - 1);
    const int n = r.i16(last + 22) + r.i16(last + 24);
    EXPECT_EQ(n, (int)mi.members.size());
    EXPECT_EQ(r.i16(at + 32 + 80 * k), n);
    // With two kinds and a block at 20, the records start at 20 + 36 + 160 = 216.
    const size_t records = at + 36 + 80 * k;
    // The checksum covers just this market's instrument records, not the head or the kinds.
    EXPECT_EQ(r.u32(at + 28), (uint32_t)crc32(0, a.data() + records, 32 * n));
    EXPECT_EQ(r.text(records + 18, 6), b == 0 ? "1A0001" : "2A01") << "the index comes first";
    // Member 0 is the index, so member 1 is the second record, 32 bytes on. Its name is at 0 and
    // its reference price at 24.
    const Instrument& first = mirror.Instruments()[mi.members[1]];
    EXPECT_EQ(r.text(records + 32, 16), first.name);
    EXPECT_EQ(r.i32(records + 32 + 24), first.reference);
    at = records + 32 * n;
  }
  // The blocks follow one another without gaps, so the walk must end exactly at the packet's end.
  EXPECT_EQ(at, a.size());

  Writer one(36);
  // One stamp, for market 0x1100 with the current day. That market is up to date and left out, so
  // 0x1200 comes alone.
  one.u16(0, 0x0101).u16(16, 4).u16(20, 1).u16(22, 10773).u16(24, 0x1100).u32(28, kTestDay);
  a = Ask1(one.take());
  ASSERT_EQ(Reader(a).i16(16), 1);
  EXPECT_EQ(Reader(a).u16(20 + 20), 0x1200);
}

// Builds a request for count bars of the given unit. begin counts back from the newest bar, so 0
// ends at the latest one. The instrument is named in the head and again in the body.
Bytes BarAsk(const Instrument& in, int16_t unit, int32_t begin, uint16_t count) {
  Writer w(44);
  w.u16(0, 0x0414).u32(4, 77).u16(8, in.type).text(10, in.code, 6).u16(16, 3);
  w.i16(20, 1).i32(24, begin).u16(28, count).i16(30, unit).u16(32, in.type).text(34, in.code, 6);
  return w.take();
}

TEST_F(Requests, BarsFromTheirBeginPosition) {
  Ticks(1800);
  const Instrument& in = mirror.Instruments()[2];
  // Read after the ticks, so that both lists hold the same bars of today as the server's.
  const std::vector<Bar> days = mirror.DayBars(2), minutes = mirror.MinuteBars(2);
  // The third case asks for five bars with only two left and gets two; the fourth begins past the
  // oldest and gets none. Forty minute bars are more than today's thirty minutes can supply. A
  // null list means there is no mirror list to compare with.
  const struct {
    int16_t unit;
    int32_t begin;
    uint16_t count;
    size_t expect;
    const std::vector<Bar>* bars;
  } cases[] = {
      {16, 0, 5, 5, &days},
      {16, 3, 5, 5, &days},
      {16, (int32_t)days.size() - 2, 5, 2, &days},
      {16, (int32_t)days.size(), 5, 0, &days},
      {192, 0, 40, 40, &minutes},
      {48, 0, 7, 7, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.unit << " from " << c.begin);
    Bytes a = Ask1(BarAsk(in, c.unit, c.begin, c.count));
    Reader r(a);
    EXPECT_EQ(r.u16(0), 0x0414);
    EXPECT_EQ(r.u32(4), 77u);
    ASSERT_EQ(r.i32(16), (int32_t)c.expect);
    ASSERT_EQ(a.size(), 24 + 40 * c.expect);
    // An empty answer has no last record, and expect - 1 would wrap around.
    if (c.expect == 0) continue;
    if (c.bars) {
      // Bars run from oldest to newest. With 100 days and begin 3, end is 97 and the answer's last
      // record must be bar 96.
      const size_t end = c.bars->size() - (size_t)c.begin;
      const Bar& lastBar = (*c.bars)[end - 1];
      const size_t at = 24 + 40 * (c.expect - 1);
      EXPECT_EQ(r.u32(at), lastBar.date);
      EXPECT_EQ(r.i32(at + 16), lastBar.close);
      EXPECT_EQ(r.u32(at + 24), lastBar.volume);
    } else {
      // Five-minute bars end on five-minute marks; the newest ends where today's has got to.
      for (size_t k = 0; k < c.expect; ++k) EXPECT_EQ(r.u32(24 + 40 * k) % 5, 0u);
      // The five-minute bar still forming closes at the current price.
      EXPECT_EQ(r.i32(24 + 40 * (c.expect - 1) + 16), in.quote.last);
    }
  }
}

TEST_F(Requests, TrendAndTicksOfToday) {
  Ticks(1250);
  const Instrument& in = mirror.Instruments()[3];
  Bytes a = Ask1(Ask(0x0301, {{in.type, in.code.c_str()}}));
  Reader r(a);
  // One point per minute begun: 1249 / 60 + 1 = 21, which makes the answer 156 + 168 = 324 bytes.
  const int points = (1250 - 1) / 60 + 1;
  ASSERT_EQ(r.i16(16), points);
  ASSERT_EQ(a.size(), 156u + 8 * points);
  EXPECT_EQ(r.i32(44), in.quote.open);
  // The last point is still moving, so its price and volume equal the current quote.
  EXPECT_EQ(r.i32(156 + 8 * (points - 1)), in.quote.last);
  EXPECT_EQ(r.u32(160 + 8 * (points - 1)), in.quote.volume);

  a = Ask1(Ask(0x0601, {{in.type, in.code.c_str()}}));
  Reader t(a);
  ASSERT_EQ(t.i32(16), (int32_t)in.ticks.size());
  // Ticks are 24 bytes each from offset 20. The last one carries the day's volume so far, not only
  // its own trade.
  const size_t last = 20 + 24 * (in.ticks.size() - 1);
  EXPECT_EQ(t.i32(last + 4), in.quote.last);
  EXPECT_EQ(t.u32(last + 8), in.quote.volume);
  EXPECT_EQ(t.i16(last), in.ticks.back().minute);
}

TEST_F(Requests, SortedWindowOfAMarket) {
  Ticks(900);
  Writer w(44);
  // Asks for four stocks from position 2 of type 0x1101, descending in column 10057, which the
  // loop below checks as the change from the reference price.
  w.u16(0, 0x0203).u16(16, 3).u16(20, 0x1101).u16(22, 2).u16(24, 4).u8(26, 1).i32(28, 10057);
  Bytes a = Ask1(w.take());
  Reader r(a);
  ASSERT_EQ(r.i32(16), 4);
  // Larger than any real change, so the first comparison passes.
  double previous = 1e9;
  for (int k = 0; k < 4; ++k) {
    const size_t at = 20 + 144 * k;
    const int i = mirror.Find(r.u16(at), r.text(at + 2, 6));
    ASSERT_GE(i, 0);
    EXPECT_EQ(r.u16(at), 0x1101);
    const Instrument& in = mirror.Instruments()[(size_t)i];
    const double change = (double)(in.quote.last - in.reference) / in.reference;
    EXPECT_LE(change, previous);
    previous = change;
  }
}

// Every ranking column, both ways, over the whole market: the window follows the key the
// client shows in that column.
TEST_F(Requests, SortedWindowByEveryRankingColumn) {
  Ticks(900);
  // Bid surplus over the five levels as a share of all their volume, between -1 and 1: 300 against
  // 100 gives 200 / 400 = 0.5. An empty book gives 0 instead of dividing by zero.
  auto fiveLevels = [](const Instrument& in) {
    double bid = 0, ask = 0;
    for (int k = 0; k < 5; ++k) bid += in.quote.bidVolume[k], ask += in.quote.askVolume[k];
    return bid + ask > 0 ? (bid - ask) / (bid + ask) : 0.0;
  };
  // Each key is worked out from the mirror's quotes, so the order is checked without using the
  // server's own sorting.
  const struct {
    int32_t column;
    std::function<double(size_t)> key;
  } cases[] = {
      {10070, [&](size_t i) { const auto& in = mirror.Instruments()[i];
                              return (double)(in.quote.high - in.quote.low) / in.reference; }},
      {10051, [&](size_t i) { return (double)mirror.Instruments()[i].quote.volume; }},
      {10060, [&](size_t i) { const uint32_t five = mirror.FiveDayVolume(i);
                              return five ? mirror.Instruments()[i].quote.volume / 100.0 / five : 0.0; }},
      {10067, [&](size_t i) { return mirror.Instruments()[i].quote.amount; }},
      {10071, [&](size_t i) { return fiveLevels(mirror.Instruments()[i]); }},
      {10049, [&](size_t i) { return (double)mirror.Instruments()[i].quote.last; }},
      {10053, [&](size_t i) { return (double)mirror.Instruments()[i].quote.high; }},
  };
  for (const auto& c : cases) {
    for (const uint8_t descending : {1, 0}) {
      Writer w(44);
      // Starts at position 0 and asks for 200, and only the number returned is walked.
      w.u16(0, 0x0203).u16(16, 3).u16(20, 0x1101).u16(22, 0).u16(24, 200).u8(26, descending).i32(28, c.column);
      Bytes a = Ask1(w.take());
      Reader r(a);
      const int n = r.i32(16);
      ASSERT_GT(n, 2) << c.column;
      std::vector<double> keys;
      for (int k = 0; k < n; ++k) {
        const int i = mirror.Find(r.u16(20 + 144 * k), r.text(20 + 144 * k + 2, 6));
        ASSERT_GE(i, 0);
        keys.push_back(c.key((size_t)i));
      }
      // Turning a descending answer round lets one ascending check serve both directions. Equal
      // neighbours are allowed.
      if (descending) std::reverse(keys.begin(), keys.end());
      EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << c.column << (descending ? " descending" : " ascending");
      // If all keys were equal, any order would pass the check above, so the smallest must be
      // below the largest.
      EXPECT_LT(keys.front(), keys.back()) << c.column << ": the key tells the stocks apart";
    }
  }
}

TEST_F(Requests, FinanceExRightsAndBlockFiles) {
  Writer fin(28);
  fin.u16(0, 0x0801);
  Bytes a = Ask1(fin.take());
  Reader f(a);
  size_t stocks = 0;
  // Indexes have no finance record, so only the others are counted.
  for (const Instrument& in : mirror.Instruments()) stocks += !in.index;
  ASSERT_EQ(f.i16(16), (int16_t)stocks);
  // A record is 12 bytes of type, code and date followed by 39 four-byte figures: 12 + 156 = 168.
  ASSERT_EQ(a.size(), 20u + 168 * (size_t)f.i16(16));
  EXPECT_EQ(f.text(22, 6), mirror.Instruments()[1].code);
  EXPECT_EQ(f.i32(28), 20240331);
  // The first record starts at 20 and its figures at 32, so figure 2 is at 40 and figure 34 at
  // 168.
  EXPECT_FLOAT_EQ(f.f32(32 + 8), mirror.Instruments()[1].capital);
  EXPECT_FLOAT_EQ(f.f32(32 + 4 * 34), mirror.Instruments()[1].earnings) << "earnings per share at figure 11195";
  // A stock listed in Hong Kong too: half of its shares outside the A market are H shares;
  // no other stock has any.
  size_t paired = 0;
  for (int k = 0; k < f.i16(16); ++k) {
    const size_t at = 20 + 168 * (size_t)k;
    const std::string code = f.text(at + 2, 6);
    const int i = mirror.Find(f.u16(at), code);
    ASSERT_GE(i, 0) << code;
    const qsim::Instrument& in = mirror.Instruments()[(size_t)i];
    bool listed = false;
    // The code must match and the type must be 0x1xxx, since a code alone does not settle which
    // instrument is meant.
    for (const qsim::hk::AhPair& p : qsim::hk::kAhPairs) listed = listed || (code == p.a && (in.type & 0xF000) == 0x1000);
    paired += listed;
    // Figure 7 is rounded to whole units: a capital of 1000 with 600 circulating gives 200.
    EXPECT_FLOAT_EQ(f.f32(at + 12 + 4 * 7), listed ? std::round((in.capital - in.circulating) / 2) : 0.0f) << code;
  }
  // Every pair in the table must have turned up among the answered stocks, or the check above
  // would have tested too few.
  EXPECT_EQ(paired, std::size(qsim::hk::kAhPairs));

  Writer ex(28);
  ex.u16(0, 0x0803);
  a = Ask1(ex.take());
  Reader e(a);
  EXPECT_EQ((size_t)e.i32(16), a.size() - 20);
  // Walk the list as its readers do: heads, 20-byte records, an end mark per instrument.
  size_t at = 20, events = 0;
  // An instrument with two records takes 16 + 40 + 4 = 60 bytes. An end mark where the next head
  // would be closes the whole list.
  while (e.u32(at) != 0xFFFFFFFFu) {
    ASSERT_GE(mirror.Find(e.u16(at), e.text(at + 2, 6)), 0);
    for (at += 16; e.u32(at) != 0xFFFFFFFFu; at += 20) {
      EXPECT_LE(e.i32(at), kTestDay);
      ++events;
    }
    at += 4;
  }
  // The closing mark is the last four bytes, so nothing may follow it.
  EXPECT_EQ(at + 4, a.size());
  EXPECT_GT(events, 0u);

  Writer blocks(28);
  blocks.u16(0, 0x0806);
  a = Ask1(blocks.take());
  Reader b(a);
  EXPECT_EQ(b.text(224, 192), "sysblock");
  ASSERT_EQ((size_t)b.i32(416), a.size() - 420);
  const Reader zip = b.sub(420, a.size() - 420);
  EXPECT_EQ(zip.u32(0), 0x04034b50u);
  // A zip's end record is 22 bytes when it has no comment, so it is found by counting back from
  // the end. Its entry total is 10 bytes in.
  EXPECT_EQ(zip.u32(zip.size() - 22), 0x06054b50u);
  EXPECT_EQ(zip.u16(zip.size() - 22 + 10), 5) << "four sector files and the catalogue";
  // A zip entry gives its name's length at 26 and the name at 30. Reading content straight behind
  // the name requires an entry stored uncompressed with no extra field.
  const std::string first = zip.text(30, zip.u16(26));
  EXPECT_EQ(first, "模拟科技.blk");
  EXPECT_EQ(zip.i32(30 + first.size()), 888);
}

TEST_F(Requests, SystemStockPoolAnsweredAndOtherBlocksNot) {
  auto ask = [](const char* name) {
    Writer w(64);
    w.u16(0, 0x0408).u32(4, 27205).u16(16, 64).text(24, name, 32);
    return w.take();
  };
  // Sent without waiting for an answer. The time request behind it is then the first thing
  // answered, and a reply to the block would show up in its place.
  client.SendFrame(ask("自选股"));
  Writer time(20);
  time.u16(0, 0x0103);
  const Bytes first = Ask1(time.take());
  EXPECT_EQ(Reader(first).u16(0), 0x0103) << "no answer for a block the server does not keep";

  const Bytes a = Ask1(ask("系统股票池"));
  Reader b(a);
  EXPECT_EQ(b.u16(0), 0x0408);
  EXPECT_EQ(b.u32(4), 0x6A45u);
  EXPECT_EQ(b.text(16, 32), "系统股票池");
  const std::vector<size_t> members = StockPoolMembers(mirror);
  ASSERT_EQ(members.size(), 10u);
  // The length covers the leading word and 8 bytes per stock: 4 + 80 = 84 for ten, in a packet of
  // 136.
  ASSERT_EQ((size_t)b.u32(48), 4 + 8 * members.size());
  ASSERT_EQ(a.size(), 52 + 4 + 8 * members.size());
  EXPECT_EQ(b.i32(52), 888);
  for (size_t k = 0; k < members.size(); ++k) {
    const Instrument& in = mirror.Instruments()[members[k]];
    EXPECT_FALSE(in.index);
    EXPECT_EQ(b.u16(56 + 8 * k), in.type);
    EXPECT_EQ(b.text(58 + 8 * k, 6), in.code);
    // Stocks come by falling capital, and equal ones may stand side by side.
    if (k) { EXPECT_GE(mirror.Instruments()[members[k - 1]].capital, in.capital); }
  }
}

TEST_F(Requests, SelectionConditionsAnsweredFromTheMarketAsItStands) {
  auto ask = [](const std::string& name) {
    Writer w(64);
    // Copies at most 32 bytes, so a longer name reaches the server cut off, possibly inside a
    // character.
    w.u16(0, 0x0408).u32(4, 0x1234).u16(16, 64).raw(24, name.data(), std::min<size_t>(name.size(), 32));
    return w.take();
  };
  Ticks(900);
  // Every condition of the file, each against the mirror's own reading of the same market.
  for (const Condition& c : Conditions()) {
    SCOPED_TRACE(c.name);
    const Bytes a = Ask1(ask(c.name));
    Reader b(a);
    EXPECT_EQ(b.u16(0), 0x0408);
    EXPECT_EQ(b.u32(4), 0x1234u) << "the head echoed";
    std::vector<size_t> want;
    // The expected members are read from the mirror at the same moment of market time, and both
    // their number and order must match.
    ASSERT_TRUE(ConditionMembers(mirror, c.name, want));
    ASSERT_EQ((size_t)b.u32(48), 4 + 8 * want.size());
    ASSERT_EQ(a.size(), 56 + 8 * want.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(b.text(58 + 8 * k, 6), mirror.Instruments()[want[k]].code);
    // Other conditions rely on ConditionMembers for the expected list; this one is also calculated
    // here. From 1000 to 1031 is 3.1 and belongs, while 1030 is exactly 3 and does not.
    if (std::string(c.name) == "今日涨幅大于3%")
      for (size_t i : want) {
        const Instrument& in = mirror.Instruments()[i];
        EXPECT_GT((in.quote.last - in.reference) * 100.0 / in.reference, 3.0);
      }
  }
  // An unknown name, and a known one cut by the 32-byte field, get no answer.
  client.SendFrame(ask("今日涨幅大于3%以及另外一些很长的条件文字"));
  client.SendFrame(ask("没有这个条件"));
  // Both refused requests are ahead of this one, so a time answer coming first proves that neither
  // was answered.
  Writer time(20);
  time.u16(0, 0x0103);
  EXPECT_EQ(Reader(Ask1(time.take())).u16(0), 0x0103);
  // The file the client reads: categories in order, the note section last.
  EXPECT_EQ(ConditionFile().rfind("[涨跌选股]\r\n今日涨幅大于3%=", 0), 0u);
  EXPECT_NE(ConditionFile().find("[说明]"), std::string::npos);
}

TEST(FileRequests, AnsweredFromTheFolderAndMissingOnesNot) {
  // The process id keeps runs at the same time out of each other's folder.
  const std::string folder = ::testing::TempDir() + "/qsim_files_" + std::to_string(::getpid());
  (void)!system(("mkdir -p " + folder).c_str());
  std::ofstream(folder + "/welcome.htm") << "<p>hello</p>";
  Settings s = TestSettings();
  s.filesFolder = folder;
  Simulator sim(s);
  RawClient client(sim.port());
  client.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes a;
  ASSERT_TRUE(client.Next(a));
  ASSERT_TRUE(client.NextOf(0x0D04, a));
  auto fileAsk = [](const char* name) {
    Writer w(436);
    // The request holds the name at 228, while the answer holds it at 224, with the length at 416
    // and the content from 420.
    w.u16(0, 0x0505).u16(16, 51).text(228, name, 192);
    return w.take();
  };
  Writer time(28);
  time.u16(0, 0x0103);
  // The second name has a folder part, which is dropped: the file is looked up by its last part
  // and answered as welcome.htm.
  client.SendFrame(Composite({fileAsk("missing.ini"), fileAsk("../welcome.htm"), time.take()}));
  ASSERT_TRUE(client.Next(a));
  Reader r(a);
  ASSERT_EQ(r.u16(0), 0x0505) << "the missing file gets no answer";
  EXPECT_EQ(r.text(224, 192), "welcome.htm");
  EXPECT_EQ(r.i32(416), 12);
  EXPECT_EQ(r.text(420, 12), "<p>hello</p>");
  // The time answer comes directly after the single file, so the missing one was not answered late
  // either.
  ASSERT_TRUE(client.Next(a));
  EXPECT_EQ(Reader(a).u16(0), 0x0103);
}

TEST(FileRequests, FormulaDownloadAnswersOnlyTheFolder_sFormulaFiles) {
  const std::string folder = ::testing::TempDir() + "/qsim_formulas_" + std::to_string(::getpid());
  (void)!system(("mkdir -p " + folder).c_str());
  // The length is given because the text contains a zero byte, where a plain string literal would
  // stop after three.
  std::ofstream(folder + "/MINE.fun", std::ios::binary) << std::string("fun\0bytes", 9);
  std::ofstream(folder + "/plain.ini") << "[a]";
  Settings s = TestSettings();
  s.filesFolder = folder;
  Simulator sim(s);
  RawClient client(sim.port());
  client.SendFrame(LongLogin(258, "demo", "demo"));
  Bytes a;
  ASSERT_TRUE(client.Next(a));
  ASSERT_TRUE(client.NextOf(0x0D04, a));
  auto formulaAsk = [](const char* name) {
    Writer w(292);
    w.u16(0, 0x0708).u16(16, 272).u16(20, 13).text(36, name, 256);
    return w.take();
  };
  Writer time(28);
  time.u16(0, 0x0103);
  // Five requests bring three answers: the two spellings of MINE.fun, then the time. plain.ini
  // exists in the folder but is not a formula file.
  client.SendFrame(Composite({formulaAsk("plain.ini"), formulaAsk("missing.fun"), formulaAsk("../MINE.fun"),
                              formulaAsk("MINE.fun"), time.take()}));
  ASSERT_TRUE(client.Next(a));
  Reader r(a);
  // Neither a file of another kind nor a missing one is answered; a folder part is cut off.
  ASSERT_EQ(r.u16(0), 0x0708);
  EXPECT_EQ(r.text(24, 256), "MINE.fun");
  ASSERT_EQ(r.u32(280), 9u);
  // Compared over all nine bytes, so content cut at the zero byte would fail.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(a.data()) + 284, 9), std::string("fun\0bytes", 9));
  ASSERT_TRUE(client.Next(a));
  EXPECT_EQ(Reader(a).text(24, 256), "MINE.fun");
  ASSERT_TRUE(client.Next(a));
  EXPECT_EQ(Reader(a).u16(0), 0x0103);
}

TEST_F(Requests, F10IndexOfAStockListsItsCategoriesWithTheirTextLengths) {
  const Instrument& in = mirror.Instruments()[3];
  Writer w(420);
  w.u16(0, 0x0502).u8(2, 5).u32(4, 0x77).u16(8, in.type).text(10, in.code, 6).u16(16, 50);
  // The path is sent at 36 and comes back unchanged at 32.
  w.text(36, "%sF10资讯路径;模拟资讯", 128);
  Bytes a = Ask1(w.take());
  Reader r(a);
  EXPECT_EQ(r.u16(0), 0x0502);
  EXPECT_EQ(r.u32(4), 0x77u);
  EXPECT_EQ(r.text(32, 128), "%sF10资讯路径;模拟资讯");
  const auto& cats = F10Categories();
  // The length word counts only the 256-byte records, not the 420 bytes before them.
  ASSERT_EQ(r.i32(416), (int32_t)(256 * cats.size()));
  ASSERT_EQ(a.size(), 420 + 256 * cats.size());
  for (size_t k = 0; k < cats.size(); ++k) {
    const size_t at = 420 + 256 * k;
    std::string title = r.text(at + 11, 64);
    // Removes zero padding from the 64-byte title. If nothing else is there, npos + 1 wraps to 0
    // and the title becomes empty.
    title.erase(title.find_last_not_of('\0') + 1);
    EXPECT_EQ(title, cats[k]);
    // The index announces each text's length in bytes, which must agree with the text generated
    // for this same stock.
    EXPECT_EQ(r.i32(at + 159), (int32_t)F10Text(in, cats[k], WebSiteAddress(TestSettings())).size());
    // Extended items with click statistics, a click count and one star level each.
    EXPECT_EQ(r.u8(at), 0x7F);
    EXPECT_EQ(r.i32(at + 203), 1);
    // The level bit moves up one place per category and starts again after five: 0x800000 for k =
    // 0, 0x8000000 for k = 4, 0x800000 for k = 5.
    EXPECT_EQ(r.i32(at + 207), 0x800000 << (k % 5));
    EXPECT_EQ(r.i32(at + 231), 0);
    EXPECT_GT(r.i32(at + 239), 0);
    const bool notice = cats[k] == "最新公告";
    // Both words are set for the notice, the category with attachments, and at least one is zero
    // for the others.
    EXPECT_EQ(r.i32(at + 211) != 0 && r.i32(at + 215) != 0, notice) << cats[k];
    EXPECT_EQ(r.i32(at + 219), 0);
  }
  // The notice's text is followed by a block for each of its two attachments: the name in
  // 80 bytes and CR LF.
  Writer t(420);
  t.u16(0, 0x0503).u16(8, in.type).text(10, in.code, 6).text(36, "%sF10资讯路径", 128).text(164, "最新公告", 63);
  Bytes text = Ask1(t.take());
  Reader tr(text);
  const int32_t n = tr.i32(416);
  ASSERT_EQ(text.size(), 420 + (size_t)n);
  // Two attachment blocks of 82 bytes and the CR LF before them take 166, so the notice itself
  // needs more than that.
  ASSERT_GT(n, 166);
  // Counted from the end, as the notice's length varies: the blocks start 164 and 82 bytes before
  // it.
  EXPECT_EQ(tr.text(420 + (size_t)n - 164, 80), "公告全文.txt");
  EXPECT_EQ(tr.text(420 + (size_t)n - 82, 80), "公告附表.txt");
  EXPECT_EQ(tr.text(420 + (size_t)n - 2, 2), "\r\n");
  EXPECT_EQ(tr.text(420 + (size_t)n - 166, 2), "\r\n");
  // An unknown stock: the head and no records.
  Writer u(420);
  u.u16(0, 0x0501).u16(8, 0x1101).text(10, "999999", 6).text(36, "%sF10资讯路径", 128);
  Bytes none = Ask1(u.take());
  ASSERT_EQ(none.size(), 420u);
  EXPECT_EQ(Reader(none).i32(416), 0);
}

}  // namespace
}  // namespace qsim::testing
