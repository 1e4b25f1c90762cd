/*
 * Simulates a whole market from one seed: it invents instruments and their daily history, then
 * trades the current day second by second. The constructor builds the instruments first, then each
 * one's history, then opens the day. From there every step trades a random part of the non-index
 * instruments and recomputes the indexes from the resulting quotes. When a day ends, its quote
 * becomes a history bar and the next day's reference comes from that close. Instruments are
 * addressed by their position in m_instruments, which also feeds the seeds, so their order matters
 * as much as the seed itself.
 */
#include "market/Market.h"

#include <algorithm>
#include <cmath>

#include "market/Calendar.h"

namespace qsim {

// The SplitMix64 step: nearby inputs such as consecutive dates or indexes give unrelated outputs,
// which is what lets Seed chain plain numbers.
uint64_t Mix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

double Uniform(uint64_t& state) {
  state = Mix(state);
  // The top 53 bits fill a double's mantissa exactly, so the result is at least 0 and below 1;
  // callers rely on that when they scale it to an array index.
  return (double)(state >> 11) * (1.0 / 9007199254740992.0);
}

double Normal(uint64_t& state) {
  // Box-Muller transform. Taking 1 - Uniform moves the range to above 0 and up to 1, so the
  // logarithm never sees zero.
  const double u1 = 1.0 - Uniform(state), u2 = Uniform(state);
  return std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

namespace {

// Today's trades kept per stock: the whole day while the market is small enough for
// this many trades in all, else the latest of them.
constexpr size_t kTicksKept = 6000000;
constexpr size_t kTicksKeptPerStock = 2000;
constexpr double kTradeChance = 0.3;
// One stock-exchange trade in this many is a big one.
constexpr uint64_t kBigTradeOdds = 300;

// Hashes after each argument, so their order counts. Callers pass a distinguishing constant to
// keep streams for different purposes apart.
uint64_t Seed(uint64_t a, uint64_t b, uint64_t c = 0, uint64_t d = 0) {
  return Mix(Mix(Mix(Mix(a) ^ b) ^ c) ^ d);
}

// The book as it stands at the end of the minute (a minute without a change keeps zeros).
void KeepBook(Instrument& in, int minute, uint32_t bid, uint32_t ask) {
  // Stocks store shares here and indexes store lots, as their callers sum them.
  if ((int)in.book.size() <= minute) in.book.resize((size_t)minute + 1);
  in.book[(size_t)minute] = {bid, ask};
}

int32_t RoundPrice(double p) { return (int32_t)std::llround(p / kPriceStep) * kPriceStep; }

const char* const kFirst[] = {"华", "东", "南", "北", "中", "金", "恒", "安", "泰", "鑫",
                              "宏", "永", "康", "瑞", "海", "天", "新", "龙", "凯", "盛"};
const char* const kSecond[] = {"光", "达", "远", "信", "源", "丰", "宁", "和", "通", "明"};
const char* const kSuffix[4][3] = {
    {"科技", "电子", "软件"}, {"银行", "证券", "保险"}, {"能源", "电力", "矿业"}, {"食品", "药业", "百货"}};
const char* const kSectorNames[4] = {"模拟科技", "模拟金融", "模拟能源", "模拟消费"};

}  // namespace

uint32_t Market::MinuteStamp(int32_t date, int minute) {
  const int clock = ClockMinuteEnd(minute);
  // Packs years since 1990, month, day, hour and minute into decimal digits: minute 0 of 20240229
  // gives 3402290931. Years 1990 to 2032 fit 32 bits.
  return (uint32_t)(date / 10000 - 1990) * 100000000u + (uint32_t)(date % 10000 * 10000 + clock / 60 * 100 + clock % 60);
}

int32_t Market::AdjustedReference(int32_t close, const ExRight* e) {
  if (e == nullptr) return close;
  // The theoretical ex-rights price: a close of 10.00 with 0.50 cash and a 0.1 bonus gives 9.50 /
  // 1.1, about 8.636 before rounding. Rights add both their price and their shares. The floor
  // below keeps a large payout from producing a zero or negative reference.
  double p = ((double)close / kPriceUnit + e->rights * e->rightsPrice - e->cash) / (1.0 + e->bonus + e->rights);
  if (p < 0.1) p = 0.1;
  return RoundPrice(p * kPriceUnit);
}

// The sign is 1 for the upper limit and -1 for the lower.
int32_t Market::LimitOf(int32_t reference, int sign) const {
  return RoundPrice((double)reference * (100 + sign * m_settings.limitPercent) / 100.0);
}

// The order matters: the instruments' ex-rights events need both dates, the tick allowance needs
// the instrument count, and StartDay takes its references from the finished history.
Market::Market(const Settings& settings, int32_t firstDay) : m_settings(settings) {
  m_today = TradingDayOnOrAfter(firstDay);
  m_firstHistoryDay = TradingDayOnOrAfter(AddDays(m_today, -365 * settings.years));
  BuildInstruments();
  // An instrument trades at most once a second, so kDaySeconds ticks hold a full day. 1,000
  // instruments get 6,000 ticks each; 5,000 would get 1,200 and are raised to 2,000.
  m_tickKeep = std::min<size_t>(kDaySeconds, std::max<size_t>(kTicksKeptPerStock, kTicksKept / std::max<size_t>(m_instruments.size(), 1)));
  for (size_t i = 0; i < m_instruments.size(); ++i) BuildHistory(m_instruments[i], i);
  StartDay();
}

void Market::BuildInstruments() {
  const int stocks = m_settings.stocks;
  // An odd count gives the first exchange the extra stock.
  const int perExchange[2] = {(stocks + 1) / 2, stocks / 2};
  const uint16_t types[2] = {0x1100, 0x1200};
  const char* const marketNames[2] = {"模拟沪市", "模拟深市"};
  const char* const indexCodes[2] = {"1A0001", "2A01"};
  const char* const indexNames[2] = {"模拟综合指数", "模拟成份指数"};
  for (int x = 0; x < 2; ++x) {
    MarketInfo mi{types[x], marketNames[x], {}, {}};
    Instrument idx;
    idx.type = types[x];
    idx.code = indexCodes[x];
    idx.name = indexNames[x];
    idx.index = true;
    idx.exchange = x;
    // The index must stay the first member: UpdateIndexes looks for it there.
    mi.members.push_back(m_instruments.size());
    m_instruments.push_back(idx);
    m_basePrice.push_back(x == 0 ? 3000.0 : 9000.0);
    for (int k = 0; k < perExchange[x]; ++k) {
      // Each stock has its own stream, so its draws don't depend on how many stocks came before
      // it. Inserting a draw shifts all those after it.
      uint64_t r = Seed(m_settings.seed, 0x5354, x, k);
      Instrument in;
      in.type = (uint16_t)(types[x] | 1);
      char code[8];
      snprintf(code, sizeof code, x == 0 ? "6%05d" : "%06d", x == 0 ? k : k + 1);
      in.code = code;
      in.exchange = x;
      in.sector = (int)(Uniform(r) * 4);
      in.name = std::string(kFirst[(size_t)(Uniform(r) * 20)]) + kSecond[(size_t)(Uniform(r) * 10)] +
                kSuffix[in.sector][(size_t)(Uniform(r) * 3)];
      in.capital = (float)std::round(5000 + Uniform(r) * 200000);
      in.circulating = (float)std::round(in.capital * (0.4 + 0.6 * Uniform(r)));
      in.earnings = (float)(std::round((-0.2 + 1.5 * Uniform(r)) * 1000) / 1000);
      // Even on a logarithmic scale between 3 and 60 yuan, so cheap stocks are commoner than dear
      // ones: a draw of 0.5 gives about 13.4.
      const double base = std::exp(std::log(3.0) + Uniform(r) * (std::log(60.0) - std::log(3.0)));
      // Runs one year past today so that the simulation can cross a year end and still meet
      // events; ExRightsToDate holds back those still to come.
      for (int y = m_firstHistoryDay / 10000; y <= m_today / 10000 + 1; ++y) {
        // The current size is the position this stock is about to take. Each year's event has its
        // own stream, and about six years in ten have one.
        uint64_t e = Seed(m_settings.seed, 0x4552, m_instruments.size(), (uint64_t)y);
        if (Uniform(e) >= 0.6) continue;
        ExRight ev;
        // June 1 to 25, moved on to a trading day, because EventOn matches dates exactly and a
        // weekend date would never come up.
        ev.date = TradingDayOnOrAfter(y * 10000 + 600 + 1 + (int)(Uniform(e) * 25));
        ev.cash = (float)(std::round((0.05 + Uniform(e) * 0.45) * 100) / 100);
        if (Uniform(e) < 0.3) ev.bonus = (float)(0.1 * (1 + (int)(Uniform(e) * 5)));
        if (Uniform(e) < 0.1) {
          ev.rights = (float)(0.1 * (1 + (int)(Uniform(e) * 3)));
          ev.rightsPrice = (float)(std::round(base * 60) / 100);
        }
        // The first history day has no earlier close to adjust, so events must fall after it.
        if (ev.date > m_firstHistoryDay) in.exRights.push_back(ev);
      }
      mi.members.push_back(m_instruments.size());
      m_instruments.push_back(in);
      m_basePrice.push_back(base);
    }
    m_markets.push_back(mi);
  }
  // Comes after both exchanges exist, since it adds to the second one's members.
  BuildSectorIndexes();
  if (m_settings.otherMarkets) {
    BuildOtherMarkets();
    BuildHkMarket();
  }
  // Built last, once every instrument has its final position.
  for (size_t i = 0; i < m_instruments.size(); ++i) m_byCode[{m_instruments[i].type, m_instruments[i].code}] = i;
}

void Market::BuildSectorIndexes() {
  // One index per sector block, a kind of its own in the second exchange's table, named as
  // its block: a sector's row names the block whose members it stands for.
  MarketInfo& sz = m_markets[1];
  sz.kinds = {{sz.type, "指数", kPriceUnit, 2}, {(uint16_t)(sz.type | 1), "A股", kPriceUnit, 2},
              {kSectorIndexType, "板块指数", kPriceUnit, 2}};
  for (int s = 0; s < 4; ++s) {
    Instrument idx;
    idx.type = kSectorIndexType;
    char code[8];
    snprintf(code, sizeof code, "2B%04d", s + 1);
    idx.code = code;
    idx.name = kSectorNames[s];
    idx.index = true;
    idx.exchange = 1;
    idx.sector = -1;
    // Kept in the order of kSectorNames, because UpdateIndexes pairs these with Sectors() by
    // position.
    m_sectorIndexes.push_back(m_instruments.size());
    sz.members.push_back(m_instruments.size());
    m_instruments.push_back(idx);
    m_basePrice.push_back(1000.0);
  }
}

void Market::BuildOtherMarkets() {
  struct Member {
    uint16_t type;
    const char* code;
    const char* name;
    double base;  // yuan
  };
  struct Block {
    uint16_t type;
    const char* name;
    std::vector<KindInfo> kinds;
    std::vector<Member> members;
  };
  const Block blocks[] = {
      {0x4500, "模拟股指期货", {{0x4501, "股指期货", kPriceUnit, 2}},
       {{0x4501, "IF2601", "模拟股指2601", 4100.0}, {0x4501, "IF2602", "模拟股指2602", 4120.0}}},
      {0x4100, "模拟商品期货", {{0x4101, "商品期货", kPriceUnit, 2}}, {{0x4101, "CU2601", "模拟沪铜2601", 700.0}}},
      {0x5200, "模拟黄金", {{0x5201, "黄金现货", kPriceUnit, 2}}, {{0x5201, "AU9999", "模拟黄金9999", 450.0}}},
      {(uint16_t)0x8100, "模拟外汇", {{(uint16_t)0x8101, "外汇", kPriceUnit, 2}},
       {{(uint16_t)0x8101, "USDJPY", "美元日元", 150.0}}},
  };
  for (const Block& b : blocks) {
    MarketInfo mi{b.type, b.name, {}, b.kinds};
    for (const Member& m : b.members) {
      Instrument in;
      in.type = m.type;
      in.code = m.code;
      in.name = m.name;
      in.exchange = (int)m_markets.size();
      in.sector = -1;
      // Futures open with an interest to trade against: 50,000 for a block's first contract,
      // 51,000 for its second. StartDay copies it into the quote.
      in.prevInterest = IsFuturesType(m.type) ? 50000 + 1000 * (uint32_t)mi.members.size() : 0;
      mi.members.push_back(m_instruments.size());
      m_instruments.push_back(in);
      m_basePrice.push_back(m.base);
    }
    m_markets.push_back(mi);
  }
}

// The pointer refers into the instrument's own list, so it lasts only as long as that list is
// unchanged; null means no event that day.
const ExRight* Market::EventOn(const Instrument& in, int32_t date) const {
  for (const ExRight& e : in.exRights)
    if (e.date == date) return &e;
  return nullptr;
}

// The day-level walk: a day's bar depends only on the seed, the instrument, the date and
// the reference, so the minute bars of any day can be made again later from the same four.
void Market::BuildHistory(Instrument& in, size_t i) {
  const double base = m_basePrice[i] * kPriceUnit;
  const double sigma = m_settings.volatility * (in.index ? 0.6 : 1.0);
  uint64_t vr = Seed(m_settings.seed, i, 7);
  // Index volumes are in lots of 100 shares, as the live index sums them.
  const double baseVolume = in.index ? 2.0e6 : 1.0e6 * (1 + 4 * Uniform(vr));
  int32_t close = RoundPrice(base);
  bool first = true;
  for (int32_t d = m_firstHistoryDay; d < m_today; d = NextTradingDay(d)) {
    // The first day has no earlier close, so the base price serves as its reference.
    const int32_t ref = first ? close : AdjustedReference(close, EventOn(in, d));
    first = false;
    const int32_t up = LimitOf(ref, 1), down = LimitOf(ref, -1);
    // Rounds first and then holds the price within the day's limits, so every figure of the bar
    // respects them.
    auto clamp = [&](double p) { return std::clamp(RoundPrice(p), down, up); };
    // The final 1 marks the day's bar; MinutesOfDay uses 2 for the same day, so the two streams
    // differ.
    uint64_t r = Seed(m_settings.seed, i, (uint64_t)d, 1);
    // Draws the price back to its base over the years: at twice the base the daily drift is about
    // -1.4%, and below the base it turns positive.
    const double pull = -0.02 * std::log(ref / base);
    Bar b;
    b.date = d;
    b.close = clamp(ref * std::exp(sigma * Normal(r) + pull));
    b.open = clamp(ref * std::exp(0.3 * sigma * Normal(r)));
    // Starting from the larger of open and close, and moving only up, keeps the high at or above
    // both; the low mirrors this.
    b.high = clamp(std::max(b.open, b.close) * std::exp(std::fabs(0.4 * sigma * Normal(r))));
    b.low = clamp(std::min(b.open, b.close) * std::exp(-std::fabs(0.4 * sigma * Normal(r))));
    // Whole hundreds, with 100 added so that the volume is never zero: MinutesOfDay divides by it.
    b.volume = (uint32_t)std::llround(baseVolume * std::exp(0.4 * Normal(r)) / 100) * 100 + 100;
    b.amount = (double)b.volume * (b.open + b.high + b.low + b.close) / 4.0 / kPriceUnit;
    in.days.push_back(b);
    // Runs parallel to days, one reference a bar; EndDay keeps the two in step.
    in.references.push_back(ref);
    close = b.close;
  }
}

// Gives a day's minute bars, recorded or rebuilt from its day bar. The day is a position in the
// instrument's history and must exist.
std::vector<Bar> Market::MinutesOfDay(size_t i, size_t day) const {
  const Instrument& in = m_instruments[i];
  const Bar& d = in.days[day];
  auto live = in.liveMinutes.find(d.date);
  // A day that was really simulated returns its recorded minutes, which can be fewer than 240
  // because those before the first trade are dropped.
  if (live != in.liveMinutes.end()) return live->second;
  uint64_t r = Seed(m_settings.seed, i, (uint64_t)d.date, 2);
  // Both fall in minutes 0 to 238, which leaves 239 to the close. If they coincide the low moves
  // one on, wrapping from 238 to 0, so no two anchors share a minute and every segment has a
  // length.
  int iH = (int)(Uniform(r) * (kDayMinutes - 1)), iL = (int)(Uniform(r) * (kDayMinutes - 1));
  if (iL == iH) iL = (iH + 1) % (kDayMinutes - 1);
  // Anchors the path must pass: the open before the first minute, the high, the low and
  // the close; between them a noisy line kept inside the day's range.
  std::vector<std::pair<int, int32_t>> anchors = {{-1, d.open}, {iH, d.high}, {iL, d.low}, {kDayMinutes - 1, d.close}};
  std::sort(anchors.begin(), anchors.end());
  std::vector<int32_t> path(kDayMinutes);
  const double noise = (d.high - d.low) * 0.15;
  for (size_t a = 0; a + 1 < anchors.size(); ++a) {
    const auto [t0, p0] = anchors[a];
    const auto [t1, p1] = anchors[a + 1];
    for (int t = t0 + 1; t <= t1; ++t) {
      const double f = (double)(t - t0) / (t1 - t0);
      // Zero at both anchors and at most a half midway, so the noise fades out as the path nears a
      // price it must hit.
      const double edge = std::min(t - t0, t1 - t) / (double)std::max(1, t1 - t0);
      const double p = p0 + (p1 - p0) * f + noise * edge * Normal(r);
      path[t] = std::clamp(RoundPrice(p), d.low, d.high);
    }
  }
  // Pins the exact anchor prices whatever rounding did, so the minutes' extremes equal the day's
  // high and low. The open sits at -1, outside the path, and enters through the first bar.
  for (const auto& [t, p] : anchors)
    if (t >= 0) path[t] = p;
  std::vector<double> weight(kDayMinutes);
  double total = 0;
  for (int m = 0; m < kDayMinutes; ++m) total += weight[m] = 0.5 + Uniform(r);
  std::vector<Bar> out(kDayMinutes);
  uint32_t used = 0;
  for (int m = 0; m < kDayMinutes; ++m) {
    Bar& b = out[m];
    b.date = MinuteStamp(d.date, m);
    b.open = m == 0 ? d.open : path[m - 1];
    b.close = path[m];
    b.high = std::max(b.open, b.close);
    b.low = std::min(b.open, b.close);
    // Shares are cut down to whole hundreds (416 becomes 400) and the last minute takes what is
    // left, so the minutes add up to the day's volume exactly.
    b.volume = m + 1 == kDayMinutes ? d.volume - used : (uint32_t)(d.volume * weight[m] / total / 100) * 100;
    used += b.volume;
    b.amount = d.amount * b.volume / d.volume;
  }
  return out;
}

// Resets everything kept per day. After a finished day it must follow EndDay, which stores the old
// quote and moves m_today on; run alone, it would discard the day's trades.
void Market::StartDay() {
  m_second = 0;
  // The live stream restarts from the date, so a day's draws don't depend on where the previous
  // day's stream stopped.
  m_live = Seed(m_settings.seed, 0x4C49, (uint64_t)m_today);
  for (Instrument& in : m_instruments) {
    // Without any history the base price stands in for the last close; the pointer difference is
    // the instrument's position.
    const int32_t close = in.days.empty() ? RoundPrice(m_basePrice[&in - m_instruments.data()] * kPriceUnit)
                                          : in.days.back().close;
    in.reference = AdjustedReference(close, EventOn(in, m_today));
    in.limitUp = LimitOf(in.reference, 1);
    in.limitDown = LimitOf(in.reference, -1);
    in.quote = Quote();
    in.quote.interest = in.prevInterest;
    in.minutes.clear();
    in.book.clear();
    in.breadth.clear();
    in.ticks.clear();
    // Starting from zero matters: HkTradeType takes a serial of 0 as the opening auction's trade,
    // and the big-trade hash uses the serial too.
    in.tickSerial = 0;
    in.hk.iep = 0;
    in.hk.iev = 0;
    in.hk.brokers.clear();
    ++in.hk.brokerVersion;
    // Raised, not reset, so that a version seen yesterday can't match today's.
    ++in.version;
  }
}

void Market::EndDay() {
  for (Instrument& in : m_instruments) {
    // An instrument that never traded gets no bar, so its next reference still comes from its
    // older close.
    if (in.quote.open <= 0) continue;
    in.prevInterest = in.quote.interest;
    Bar b;
    b.date = m_today;
    b.open = in.quote.open;
    b.high = in.quote.high;
    b.low = in.quote.low;
    b.close = in.quote.last;
    b.volume = in.quote.volume;
    b.amount = in.quote.amount;
    in.days.push_back(b);
    in.references.push_back(in.reference);
    std::vector<Bar> minutes;
    // An open of 0 marks the minutes before the first trade; later quiet minutes carry the last
    // price and are kept.
    for (const Bar& m : in.minutes)
      if (m.open > 0) minutes.push_back(m);
    in.liveMinutes[m_today] = std::move(minutes);
    while (in.liveMinutes.size() > kHistoryMinuteDays) in.liveMinutes.erase(in.liveMinutes.begin());
  }
  m_today = NextTradingDay(m_today);
  ++m_newDays;
}

void Market::Tick(int n) {
  for (int k = 0; k < n; ++k) {
    // The day rolls over on the step after the last second, not on it, so the finished day stays
    // visible until time moves again.
    if (m_second >= kDaySeconds) {
      EndDay();
      StartDay();
    }
    Step();
  }
}

// Ends the day wherever it stands; the seconds left are not traded.
void Market::NextDay() {
  EndDay();
  StartDay();
}

// Goes forward only and stops at the close; unlike Tick it never starts another day.
void Market::RunTo(int sessionSecond) {
  while (m_second < sessionSecond && m_second < kDaySeconds) Step();
}

void Market::MinuteUpdate(Instrument& in, int32_t price, uint32_t volume, double amount) {
  // Step raises m_second before trading, so seconds 1 to 60 belong to minute 0 and 61 starts
  // minute 1.
  const int minute = std::min((m_second - 1) / 60, kDayMinutes - 1);
  if ((int)in.minutes.size() <= minute) {
    // Minutes without a trade repeat the last price with no volume.
    const int32_t flat = in.minutes.empty() ? 0 : in.minutes.back().close;
    while ((int)in.minutes.size() <= minute) {
      Bar b;
      b.date = MinuteStamp(m_today, (int)in.minutes.size());
      b.open = b.high = b.low = b.close = flat;
      in.minutes.push_back(b);
    }
  }
  Bar& b = in.minutes[minute];
  // Applies only to the first traded minute. Any later bar was created at the previous close, so
  // it opens there, not at its own first trade.
  if (b.open <= 0) b.open = b.high = b.low = price;
  b.high = std::max(b.high, price);
  b.low = std::min(b.low, price);
  b.close = price;
  b.volume += volume;
  b.amount += amount;
}

int32_t BookPrice(const Instrument& in, int32_t last, bool buyer, int level, bool ask) {
  // A buyer took the ask: what is left of it stays the best ask at the trade price and the
  // best bid is a step below; a seller hit the bid, which stays at the trade price.
  const int32_t best = ask ? (buyer ? last : last + kPriceStep) : (buyer ? last - kPriceStep : last);
  const int32_t price = ask ? best + level * kPriceStep : best - level * kPriceStep;
  // A level beyond the day's limit gets price 0: with a buyer's trade at the upper limit only the
  // first ask remains.
  return (ask ? price <= in.limitUp : price >= in.limitDown) ? price : 0;
}

void Market::SetBook(Instrument& in, bool buyer) {
  Quote& q = in.quote;
  for (int k = 0; k < 5; ++k) {
    q.bid[k] = BookPrice(in, q.last, buyer, k, false);
    q.ask[k] = BookPrice(in, q.last, buyer, k, true);
    // 1 to 300 lots. An absent level draws nothing, so the number of draws depends on the price.
    q.bidVolume[k] = q.bid[k] ? (uint32_t)(1 + Uniform(m_live) * 300) * 100 : 0;
    q.askVolume[k] = q.ask[k] ? (uint32_t)(1 + Uniform(m_live) * 300) * 100 : 0;
  }
}

// Makes one trade and updates all that follows from it: quote, book, minute bar and tick. Step
// passes m_live as r, so these draws and SetBook's come from the same stream.
void Market::TradeStock(Instrument& in, uint64_t& r) {
  // Spreads the daily volatility over the expected 4,320 trades (14,400 seconds at 0.3), as
  // variance adds up with their number.
  const double sigma = m_settings.volatility / std::sqrt(kDaySeconds * kTradeChance);
  Quote& q = in.quote;
  const int32_t before = q.last;
  // The first trade opens with a gap of its own from the reference; later ones move on from the
  // last price.
  const double from = before > 0 ? before : in.reference * std::exp(0.3 * m_settings.volatility * Normal(r));
  int32_t price = std::clamp(RoundPrice(from * std::exp(sigma * Normal(r))), in.limitDown, in.limitUp);
  const bool hk = IsHkType(in.type);
  if (hk) price = HkSnap(price);
  uint32_t volume = hk ? HkVolume(in, r) : (uint32_t)(1 + Uniform(r) * 30) * 100;
  // Now and then a stock exchange's trade is a big one (400 to 1,399 lots). Its own hash
  // decides, so the live stream and every other trade stay as they were.
  uint16_t deals = 0;
  if ((in.type & 0xF000) == 0x1000) {
    uint64_t h = Mix(((uint64_t)(uint32_t)m_today << 32) ^ (in.tickSerial + 1) ^ ((uint64_t)in.type << 20));
    for (char c : in.code) h = Mix(h ^ (uint8_t)c);
    if (h % kBigTradeOdds == 0) {
      volume = (uint32_t)(kBigTradeLots + (h >> 16) % 1000) * 100;
      deals = (uint16_t)(1 + (h >> 40) % 6);
    }
  }
  const double amount = (double)price * volume / kPriceUnit;
  if (q.open <= 0) q.open = q.high = q.low = price;
  q.high = std::max(q.high, price);
  q.low = std::min(q.low, price);
  // The first trade always counts as a buyer's, since the price before it is 0; an unchanged price
  // is decided by a coin toss.
  const bool buyer = price > before || (price == before && Uniform(r) < 0.5);
  q.last = price;
  q.volume += volume;
  q.amount += amount;
  q.current = volume;
  (buyer ? q.outer : q.inner) += volume;
  if (IsFuturesType(in.type)) {
    // Part of each trade opens positions and the rest closes them; the interest follows.
    const uint32_t opened = (uint32_t)(volume * (0.3 + 0.4 * Uniform(r)));
    // Capped by the interest there is, as the unsigned subtraction below would otherwise wrap
    // around.
    const uint32_t closed = std::min(volume - opened, q.interest);
    q.longOpen += opened / 2;
    q.shortOpen += opened - opened / 2;
    q.longClose += closed / 2;
    q.shortClose += closed - closed / 2;
    q.interest = q.interest + opened - closed;
  }
  // Comes before HkAfterTrade, which replaces the best bid and ask with prices on its own step
  // table; the tick below copies the result.
  SetBook(in, buyer);
  if (hk) HkAfterTrade(in, buyer, r);
  MinuteUpdate(in, price, volume, amount);
  uint32_t bidSum = 0, askSum = 0;
  for (int k = 0; k < 5; ++k) bidSum += q.bidVolume[k], askSum += q.askVolume[k];
  KeepBook(in, std::min((m_second - 1) / 60, kDayMinutes - 1), bidSum, askSum);
  // Qualified because inside the class the plain name means the method Tick.
  qsim::Tick t;
  t.minute = (int16_t)std::min((m_second - 1) / 60, kDayMinutes - 1);
  t.second = (int8_t)((m_second - 1) % 60);
  t.price = price;
  t.total = q.volume;
  t.volume = volume;
  t.buyer = buyer;
  t.bid = q.bid[0];
  t.ask = q.ask[0];
  t.interest = q.interest;
  // Must run before the serial is raised, or the opening trade would not be recognised.
  if (hk) t.type = HkTradeType(in, r);
  t.deals = deals;
  for (int k = 0; k < 5; ++k) {
    t.bookLots[k] = (uint16_t)(q.bidVolume[k] / 100);
    t.bookLots[5 + k] = (uint16_t)(q.askVolume[k] / 100);
  }
  in.ticks.push_back(t);
  // Keeps counting when old ticks are dropped, so the oldest one kept has the 0-based number
  // tickSerial minus ticks.size().
  ++in.tickSerial;
  if (in.ticks.size() > m_tickKeep) in.ticks.pop_front();
  ++in.version;
}

void Market::UpdateIndexes() {
  for (const MarketInfo& mi : m_markets) {
    // Markets that don't begin with an index, such as the futures and Hong Kong ones, are skipped.
    if (mi.members.empty() || !m_instruments[mi.members[0]].index) continue;
    std::vector<size_t> stocks;
    for (size_t k = 1; k < mi.members.size(); ++k)
      if (!m_instruments[mi.members[k]].index) stocks.push_back(mi.members[k]);
    UpdateIndex(mi.members[0], stocks);
  }
  // A sector's index follows its member stocks as an exchange's index follows its own.
  const auto sectors = Sectors();
  for (size_t s = 0; s < m_sectorIndexes.size() && s < sectors.size(); ++s)
    UpdateIndex(m_sectorIndexes[s], sectors[s].second);
}

void Market::UpdateIndex(size_t at, const std::vector<size_t>& stocks) {
  {
    Instrument& idx = m_instruments[at];
    // The index weights its stocks by their circulating shares; the lead is the plain mean
    // of their changes, so small stocks running ahead of the large ones show between them.
    double weighted = 0, weights = 0, plain = 0;
    int traded = 0, rising = 0, falling = 0;
    uint32_t volume = 0, buy = 0, sell = 0;
    double amount = 0;
    for (size_t member : stocks) {
      const Instrument& s = m_instruments[member];
      if (s.quote.last > 0) {
        ++traded;
        rising += s.quote.last > s.reference;
        falling += s.quote.last < s.reference;
      }
      // A stock without a trade today counts as unchanged, not as missing. With weights 3 and 1
      // and ratios 1.02 and 0.98 the index ratio is 1.01, while the plain mean is 1.00.
      const double ratio = s.quote.last > 0 ? (double)s.quote.last / s.reference : 1.0;
      weighted += ratio * s.circulating;
      weights += s.circulating;
      plain += ratio;
      volume += s.quote.volume / 100;
      amount += s.quote.amount;
      for (int b = 0; b < 5; ++b) buy += s.quote.bidVolume[b] / 100, sell += s.quote.askVolume[b] / 100;
    }
    // The index stays without a quote until a member trades; this also keeps an empty list from
    // dividing by zero below.
    if (traded == 0) return;
    const double ratio = weights > 0 ? weighted / weights : 1.0;
    plain /= (double)stocks.size();
    const int32_t value = std::clamp(RoundPrice(idx.reference * ratio), idx.limitDown, idx.limitUp);
    Quote& q = idx.quote;
    // The sums are day totals, so the difference from the last quote is what this second added.
    const uint32_t added = volume - q.volume;
    const double addedAmount = amount - q.amount;
    if (value == q.last && added == 0) return;
    if (q.open <= 0) q.open = q.high = q.low = value;
    q.high = std::max(q.high, value);
    q.low = std::min(q.low, value);
    q.last = value;
    q.volume = volume;
    q.amount = amount;
    q.current = added;
    q.rising = rising;
    q.falling = falling;
    // In hundredths of a percent: a mean rise of 1.23% gives 123.
    q.lead = (int16_t)std::clamp<long>(std::lround((plain - 1.0) * 10000), -32768, 32767);
    MinuteUpdate(idx, value, added, addedAmount);
    const int minute = std::min((m_second - 1) / 60, kDayMinutes - 1);
    while ((int)idx.breadth.size() <= minute) idx.breadth.push_back(BreadthAt(at, (int)idx.breadth.size()));
    IndexPoint& p = idx.breadth[(size_t)minute];
    p.lead = q.lead;
    p.rising = (uint16_t)rising;
    p.falling = (uint16_t)falling;
    // Built on the previous minute's value, so repeated updates within a minute replace its share
    // instead of adding it again.
    p.adl = (minute > 0 ? idx.breadth[(size_t)minute - 1].adl : 0) + rising - falling;
    p.buy = buy;
    p.sell = sell;
    q.adl = p.adl;
    KeepBook(idx, minute, buy, sell);
    ++idx.version;
  }
}

IndexPoint Market::BreadthAt(size_t i, int minute) const {
  const std::vector<IndexPoint>& b = m_instruments[i].breadth;
  if (minute < 0 || b.empty()) return {};
  if ((size_t)minute < b.size()) return b[(size_t)minute];
  IndexPoint p = b.back();
  // Past the last stored minute the balance goes on at its last rate: with five minutes stored,
  // adl 10, 3 rising and 1 falling, minute 6 gives 10 + 2 * 2 = 14.
  p.adl += (minute - (int)b.size() + 1) * ((int)p.rising - (int)p.falling);
  return p;
}

void Market::Step() {
  ++m_second;
  for (Instrument& in : m_instruments)
    if (!in.index && Uniform(m_live) < kTradeChance) TradeStock(in, m_live);
  // Last, so that the indexes include this second's trades.
  UpdateIndexes();
}

int Market::Find(uint16_t type, const std::string& code) const {
  auto it = m_byCode.find({type, code});
  return it == m_byCode.end() ? -1 : (int)it->second;
}

std::vector<Bar> Market::DayBars(size_t i) const {
  const Instrument& in = m_instruments[i];
  std::vector<Bar> out = in.days;
  // Today's unfinished bar joins the history once there is a trade; StartDay clears the quote, so
  // a finished day isn't listed twice.
  if (in.quote.open > 0) {
    Bar b;
    b.date = m_today;
    b.open = in.quote.open;
    b.high = in.quote.high;
    b.low = in.quote.low;
    b.close = in.quote.last;
    b.volume = in.quote.volume;
    b.amount = in.quote.amount;
    out.push_back(b);
  }
  return out;
}

std::vector<Bar> Market::MinuteBars(size_t i) const {
  const Instrument& in = m_instruments[i];
  std::vector<Bar> out;
  const size_t n = in.days.size();
  // Covers the latest kHistoryMinuteDays finished days, the same number EndDay keeps recorded
  // minutes for, then today's so far.
  for (size_t d = n > kHistoryMinuteDays ? n - kHistoryMinuteDays : 0; d < n; ++d) {
    std::vector<Bar> day = MinutesOfDay(i, d);
    out.insert(out.end(), day.begin(), day.end());
  }
  for (const Bar& b : in.minutes)
    if (b.open > 0) out.push_back(b);
  return out;
}

std::vector<ExRight> Market::ExRightsToDate(size_t i) const {
  std::vector<ExRight> out;
  for (const ExRight& e : m_instruments[i].exRights)
    if (e.date <= m_today) out.push_back(e);
  return out;
}

std::vector<std::pair<std::string, std::vector<size_t>>> Market::Sectors() const {
  std::vector<std::pair<std::string, std::vector<size_t>>> out;
  for (int s = 0; s < 4; ++s) {
    out.push_back({kSectorNames[s], {}});
    // Members come in instrument order; those with sector -1 match none.
    for (size_t i = 0; i < m_instruments.size(); ++i)
      if (!m_instruments[i].index && m_instruments[i].sector == s) out.back().second.push_back(i);
  }
  return out;
}

uint32_t Market::FiveDayVolume(size_t i) const {
  const auto& days = m_instruments[i].days;
  const size_t n = std::min<size_t>(5, days.size());
  if (n == 0) return 0;
  // Summed in 64 bits because five 32-bit volumes could overflow. A shorter history is averaged
  // over the days it has, and today is left out.
  uint64_t sum = 0;
  for (size_t k = days.size() - n; k < days.size(); ++k) sum += days[k].volume;
  return (uint32_t)(sum / n / 100);
}

}  // namespace qsim
