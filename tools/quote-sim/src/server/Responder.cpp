/*
 * Turns client requests into answers from the simulated market, and changes since the last round
 * into pushes. Handle inflates a packed payload, deals with keep-alives and splits composite
 * requests; HandleOne then switches on the type word at 0 and appends what it builds to the
 * caller's list, or just logs. WriteQuote is the shared record builder behind quote lists, sorted
 * lists, trends and quote pushes. What a connection has registered and was last sent lives in
 * ClientState, which HandleOne and Pushes both change, so a code has to be registered through
 * HandleOne before Pushes sends its quotes, books or trades.
 */
#include "server/Responder.h"
#include "server/DownloadAnswers.h"
#include "info/NewsPushes.h"
#include "server/StatusAnswers.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <strings.h>

#include "market/Calendar.h"
#include "market/Conditions.h"
#include "market/HkListing.h"
#include "info/FolderFiles.h"
#include "info/FeatureInfo.h"
#include "info/InfoTrees.h"
#include "server/DetailAnswers.h"
#include "server/FinanceAnswers.h"
#include "server/RankingAnswers.h"
#include "server/CommentaryPushes.h"
#include "server/HkAnswers.h"
#include "server/IndexAnswers.h"
#include "server/InfoAnswers.h"
#include "server/PanelAnswers.h"
#include "server/ReportAnswers.h"
#include "server/TrendAnswers.h"
#include "wire/Frame.h"

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kRecordHead = 32;
// Sizes of the part after the 32-byte record head. A list of quotes has no fixed stride: a stock
// takes 144 bytes, an index 112, futures and gold 128, forex 56.
constexpr size_t kStockPart = 112;
constexpr size_t kIndexPart = 80;
constexpr size_t kFuturesPart = 96;  // futures and gold
constexpr size_t kForexPart = 24;
constexpr size_t kLevelsEntry = 88;  // code and five bid then five ask levels
// The name field of 192 bytes at 224 and the i32 length at 416 fill the head up to 420, where the
// content begins.
constexpr size_t kFileHead = 420;
// 24 bytes, a name field of 256 and a u32 length make 284, the offset of the content in the
// formula answer.
constexpr size_t kFormulaHead = 284;
constexpr size_t kFormulaName = 36;  // in a formula download: after the 20-byte head, at 16

// An answer starts with the request's own 16 bytes: type, index, operator, key and the
// instrument key, which is how the client recognises its answers.
Writer Answer(const Reader& request, size_t size) {
  Writer w(size);
  // A request shorter than 16 bytes gives what it has; copying a fixed 16 would read past its end.
  w.raw(0, request.data(), std::min<size_t>(kHead, request.size()));
  return w;
}

// A push answers no request, so there is no head to echo and just the type is set. The callers
// fill in the count or the fields themselves.
Writer PushHead(uint16_t type, size_t size) {
  Writer w(size);
  w.u16(0, type);
  return w;
}

int32_t Amount32(const Instrument& in, double amount) {
  // Index amounts would overflow 32 bits in yuan; the index bars count thousands.
  const double v = in.index ? amount / 1000.0 : amount;
  // The cap comes before the cast, because converting a double beyond the int32 range is
  // undefined. A stock amount of 3,000,000,000 is sent as 2147483647, while the same amount for an
  // index becomes 3,000,000.
  return (int32_t)std::min(v, 2147483647.0);
}

void WriteBar(Writer& w, size_t at, const Instrument& in, const Bar& b) {
  w.u32(at, b.date).i32(at + 4, b.open).i32(at + 8, b.high).i32(at + 12, b.low).i32(at + 16, b.close);
  // The fields end at 28; the rest of the 40 bytes is padding that keeps the fixed stride the
  // callers multiply by.
  w.i32(at + 20, Amount32(in, b.amount)).u32(at + 24, b.volume).grow(at + 40);
}

// Maps the hhmm in the last four digits of a stamp to the trading minute, counted by minute ends
// and without the lunch break: 0931 gives 571 - 571 = 0, 1130 gives 119, 1301 gives 120 and 1500
// gives 239.
int MinuteIndexOfStamp(uint32_t stamp) {
  const int clock = stamp % 10000 / 100 * 60 + stamp % 100;
  return clock <= 11 * 60 + 30 ? clock - (9 * 60 + 31) : 120 + clock - (13 * 60 + 1);
}

// Folds minute bars into five-minute bars in one pass. It compares with the last key only, so the
// minutes must come in time order; a group returning later would open a second bar.
std::vector<Bar> FiveMinuteBars(const std::vector<Bar>& minutes) {
  std::vector<Bar> out;
  uint64_t lastKey = UINT64_MAX;
  for (const Bar& m : minutes) {
    const int idx = MinuteIndexOfStamp(m.date);
    // The day times 100 plus the group number keeps days apart, since groups run from 0 to 47. A
    // minute ending 0937 has index 6 and falls into group 1.
    const uint64_t key = (uint64_t)(m.date / 10000) * 100 + (uint64_t)(idx / 5);
    if (key != lastKey) {
      Bar b = m;
      b.date = m.date - m.date % 10000;
      // The bar is stamped with the end of its last minute, even while that minute has yet to
      // trade: for index 6 the clock is asked for minute 5 + 4 = 9.
      const int clock = ClockMinuteEnd(idx / 5 * 5 + 4);
      b.date += clock / 60 * 100 + clock % 60;
      out.push_back(b);
      lastKey = key;
      continue;
    }
    Bar& b = out.back();
    // Open stays that of the group's first minute and close follows the newest one; volume and
    // amount add up.
    b.high = std::max(b.high, m.high);
    b.low = std::min(b.low, m.low);
    b.close = m.close;
    b.volume += m.volume;
    b.amount += m.amount;
  }
  return out;
}

std::string WelcomePage(int32_t day) {
  char date[32];
  std::snprintf(date, sizeof date, "%04d年%02d月%02d日", (int)(day / 10000), (int)(day / 100 % 100), (int)(day % 100));
  return std::string("<html><head><meta charset=gbk><title>系统公告</title></head><body>") +
         "<h3>欢迎使用本地模拟行情</h3><p>交易日：" + date + "</p>" +
         "<p>本地模拟资讯提供个股资料与专家在线问答，问题提交后稍候即有专家回答。</p></body></html>";
}

// Cuts at either kind of slash, since clients send paths with backslashes. A path ending in a
// slash gives an empty name.
std::string BaseName(const std::string& path) {
  const size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string Hex(uint16_t v) {
  char text[8];
  snprintf(text, sizeof text, "0x%04X", v);
  return text;
}

}  // namespace

// Reads an 8-byte code entry, a u16 type and six characters. The result is an index into
// Instruments(), or negative for an unknown code, which callers must test before using it.
int Responder::Lookup(const Reader& r, size_t at) const { return m_market.Find(r.u16(at), r.text(at + 2, 6)); }

// Unknown codes are dropped and repeated ones kept, in the order asked. The result can be shorter
// than count, so answers must state the number of records written and not the number requested.
std::vector<size_t> Responder::Codes(const Reader& r, size_t codesAt, size_t count) const {
  std::vector<size_t> out;
  for (size_t k = 0; k < count; ++k) {
    const int i = Lookup(r, codesAt + 8 * k);
    if (i >= 0) out.push_back((size_t)i);
  }
  return out;
}

// Writes one quote record at the given offset and returns its length, by which callers move on to
// the next. The head is common to the kinds below; the part from p on depends on the type, and
// Hong Kong instruments have a writer of their own.
size_t Responder::WriteQuote(Writer& w, size_t at, size_t i) const {
  const Instrument& in = m_market.Instruments()[i];
  if (IsHkType(in.type)) return WriteHkQuote(w, at, m_market, i);
  const Quote& q = in.quote;
  const int second = m_market.SessionSecond();
  w.u16(at, in.type).text(at + 2, in.code, 6);
  // Seconds count from 1, so one is taken off first: second 60 is still minute 0, second 61 is
  // minute 1. Before the open both fields are 0, and the minute is held to the last of the day.
  w.u16(at + 8, (uint16_t)std::min(second > 0 ? (second - 1) / 60 : 0, kDayMinutes - 1));
  w.u8(at + 10, (uint8_t)(second > 0 ? (second - 1) % 60 : 0));
  w.u32(at + 12, q.current).u32(at + 16, q.outer).u32(at + 20, q.inner);
  const size_t p = at + kRecordHead;
  w.i32(p, q.open).i32(p + 4, q.high).i32(p + 8, q.low).i32(p + 12, q.last).u32(p + 16, q.volume);
  w.f32(p + 20, (float)q.amount);
  if (in.index) {
    uint32_t buy = 0, sell = 0;
    // An index has no orders of its own here; its buy and sell figures are the five levels of the
    // market's members added up. Each level is divided by 100 before adding, so remainders below
    // 100 are lost level by level.
    for (size_t m : m_market.Markets()[in.exchange].members) {
      const Quote& s = m_market.Instruments()[m].quote;
      for (int k = 0; k < 5; ++k) buy += s.bidVolume[k] / 100, sell += s.askVolume[k] / 100;
    }
    w.u16(p + 24, (uint16_t)q.rising).u16(p + 26, (uint16_t)q.falling).u32(p + 32, buy).u32(p + 36, sell);
    WriteIndexBreadth(w, at, in);
    w.grow(p + kIndexPart);
    // The count passed leaves out one member, because the index stands in its market's own member
    // list.
    WritePanelFields(w, at, p, in, i, m_market.Markets()[in.exchange].members.size() - 1);
    return kRecordHead + kIndexPart;
  }
  if (IsForexType(in.type)) {
    // Forex reuses two common slots: bid and ask replace the volume at p + 16 and the amount at p
    // + 20 written above, so this has to come after them.
    w.i32(p + 16, q.bid[0]).i32(p + 20, q.ask[0]).grow(p + kForexPart);
    WritePanelFields(w, at, p, in, i, 0);
    return kRecordHead + kForexPart;
  }
  if (IsFuturesType(in.type) || IsSpotType(in.type)) {
    // Positions opened and closed today stand in the other data where stocks keep their
    // trade count and status marks.
    WritePanelFields(w, at, p, in, i, 0);
    // From here the futures layout overrides what was written before: the open interest replaces
    // the amount at p + 20, which moves to p + 52. The panel fields are written first so that
    // these values stand wherever both touch the same bytes.
    w.u32(p + 20, q.interest).i32(p + 24, q.bid[0]).u32(p + 28, q.bidVolume[0]);
    w.i32(p + 32, q.ask[0]).u32(p + 36, q.askVolume[0]).i32(p + 40, in.reference);
    w.f32(p + 52, (float)q.amount).i32(p + 60, in.limitUp).i32(p + 64, in.limitDown).i16(p + 68, 1);
    w.u32(p + 72, in.prevInterest).u32(p + 76, q.longOpen).u32(p + 80, q.longClose).u32(p + 84, q.shortOpen);
    // Amount over volume in price units, with 0 before the first trade to avoid dividing by zero.
    // Spot instruments send 0 in this field.
    const int32_t average = q.volume > 0 ? (int32_t)std::lround(q.amount * kPriceUnit / q.volume) : 0;
    w.i32(p + 88, IsFuturesType(in.type) ? average : 0).grow(p + kFuturesPart);
    // Sums of both sides: positions opened at 24 from the record's start, positions closed at 28,
    // the last two words of the other data.
    if (IsFuturesType(in.type)) w.u32(at + 8 + 16, q.longOpen + q.shortOpen).u32(at + 8 + 20, q.longClose + q.shortClose);
    return kRecordHead + kFuturesPart;
  }
  for (int k = 0; k < 5; ++k) {
    // Bids fill 24 to 63 of the part and asks 64 to 103, each level a price and a volume of 4
    // bytes, so the value at 104 follows the last ask volume directly.
    w.i32(p + 24 + 8 * k, q.bid[k]).u32(p + 28 + 8 * k, q.bidVolume[k]);
    w.i32(p + 64 + 8 * k, q.ask[k]).u32(p + 68 + 8 * k, q.askVolume[k]);
  }
  w.i32(p + 104, 100).grow(p + kStockPart);
  WritePanelFields(w, at, p, in, i, 0);
  return kRecordHead + kStockPart;
}

// Writes code and levels without the rest of the quote: 8 bytes of code, 40 of bids, 40 of asks.
// Returns the length as WriteQuote does, and serves both the order book answer and the book
// pushes.
size_t Responder::WriteLevels(Writer& w, size_t at, size_t i) const {
  const Instrument& in = m_market.Instruments()[i];
  const Quote& q = in.quote;
  w.u16(at, in.type).text(at + 2, in.code, 6);
  for (int k = 0; k < 5; ++k) {
    w.i32(at + 8 + 8 * k, q.bid[k]).u32(at + 12 + 8 * k, q.bidVolume[k]);
    w.i32(at + 48 + 8 * k, q.ask[k]).u32(at + 52 + 8 * k, q.askVolume[k]);
  }
  w.grow(at + kLevelsEntry);
  return kLevelsEntry;
}

Bytes Responder::OrderBooks(const Reader& r) const {
  Writer w = Answer(r, 20);
  w.u16(0, 0x0209);
  size_t at = 20, n = 0;
  for (size_t i : Codes(r, 20, r.u16(16))) {
    // Codes without futures levels are skipped silently, so n counts entries written; asking for
    // three codes of which one is a stock gives at most two.
    if (!HasFuturesLevels(m_market.Instruments()[i].type)) continue;
    at += WriteLevels(w, at, i);
    ++n;
  }
  w.i32(16, (int32_t)n);
  return w.take();
}

Bytes Responder::FuturesValues(const Reader& r) const {
  Writer w = Answer(r, 80);
  int i = Lookup(r, 20);
  // The explicit code comes first, then the instrument key in the request's head. If neither is
  // known, the 80-byte answer goes out with just the echoed head filled.
  if (i < 0) i = Lookup(r, 8);
  if (i < 0) return w.take();
  const Instrument& in = m_market.Instruments()[(size_t)i];
  const std::vector<Bar> days = m_market.DayBars((size_t)i);
  // Mean close of the last n days, or of as many as there are: with 7 days and n = 10 the sum is
  // divided by 7. No history gives 0.
  auto average = [&](size_t n) -> int32_t {
    if (days.empty()) return 0;
    const size_t from = days.size() > n ? days.size() - n : 0;
    double sum = 0;
    for (size_t k = from; k < days.size(); ++k) sum += days[k].close;
    return (int32_t)std::lround(sum / (double)(days.size() - from));
  };
  // Highest high or lowest low of the last n days, with the same shortening as the average. It
  // starts from a real bar, so a minimum is not pulled down to 0.
  auto extreme = [&](size_t n, bool high) -> int32_t {
    if (days.empty()) return 0;
    const size_t from = days.size() > n ? days.size() - n : 0;
    int32_t v = high ? days[from].high : days[from].low;
    for (size_t k = from; k < days.size(); ++k) v = high ? std::max(v, days[k].high) : std::min(v, days[k].low);
    return v;
  };
  w.i32(28, in.reference);
  w.i32(52, average(10)).i32(56, average(20)).i32(60, average(50));
  w.i32(64, extreme(22, true)).i32(68, extreme(22, false)).i32(72, extreme(250, true)).i32(76, extreme(250, false));
  return w.take();
}

// Shared by the plain, sorted and alert answers. The type is written over the echoed one, since
// the callers choose which answer kind the client sees.
Bytes Responder::Quotes(const Reader& r, uint16_t type, const std::vector<size_t>& list) const {
  Writer w = Answer(r, 20);
  w.u16(0, type);
  // An i32 count below 32,768 reads the same to readers of an i16 count.
  const size_t n = std::min<size_t>(list.size(), 32767);
  size_t at = 20;
  for (size_t k = 0; k < n; ++k) at += WriteQuote(w, at, list[k]);
  w.i32(16, (int32_t)n);
  return w.take();
}

// Builds the code table, one block per market with its kinds and its instruments. As an answer it
// leaves out markets the client already holds for today; as a push it contains every market.
Bytes Responder::CodeTable(const Reader& r, bool push) const {
  std::map<uint16_t, uint32_t> stamps;
  const int n = r.u16(20);
  // The request lists the client's copies as 8-byte entries from 24, a market type and the date of
  // the copy at + 4. The low four bits are masked off so that a kind such as 0x1101 counts for its
  // market 0x1100.
  for (int k = 0; k < n; ++k) stamps[(uint16_t)(r.u16(24 + 8 * k) & 0xFFF0)] = r.u32(28 + 8 * k);
  Writer w = push ? PushHead(0x0101, 20) : Answer(r, 20);
  size_t at = 20;
  int16_t blocks = 0;
  for (const MarketInfo& mi : m_market.Markets()) {
    auto it = stamps.find(mi.type);
    if (!push && it != stamps.end() && it->second == (uint32_t)m_market.Today()) continue;
    const auto& all = m_market.Instruments();
    const size_t count = mi.members.size();
    // A stock exchange announces its index and its A-shares; other markets their kinds.
    std::vector<KindInfo> kinds = mi.kinds;
    if (kinds.empty()) kinds = {{mi.type, "指数", kPriceUnit, 2}, {(uint16_t)(mi.type | 1), "A股", kPriceUnit, 2}};
    const size_t types = kinds.size();
    // The block is a 32-byte market head, 80 bytes per kind and 4 bytes starting with the
    // instrument count; for two kinds the instruments begin 32 + 160 + 4 = 196 bytes in.
    const size_t records = at + 32 + 80 * types + 4;
    w.text(at, mi.name, 20).u16(at + 20, mi.type).u16(at + 22, (uint16_t)types).u32(at + 24, (uint32_t)m_market.Today());
    size_t first = 0;
    for (size_t t = 0; t < types; ++t) {
      size_t n = 0;
      // Without listed kinds the first of the two made ones counts indexes and the second
      // everything else; otherwise the type must match.
      for (size_t m : mi.members) n += all[m].type == kinds[t].type || (mi.kinds.empty() && (t == 0) == all[m].index);
      const size_t s = at + 32 + 80 * t;
      w.text(s, kinds[t].name, 20).u16(s + 20, kinds[t].type);
      // Each kind is given by its number of instruments and the position of its first one. With
      // one index and 50 shares the shares start at 1. This holds only if the market's members
      // stand grouped in the order of its kinds.
      w.i16(s + 22, (int16_t)n).i16(s + 24, (int16_t)first);
      w.i16(s + 26, kinds[t].unit).i16(s + 28, kDayMinutes - 1).i16(s + 30, 0);
      if (IsHkType(kinds[t].type))  // the same four hours, half an hour and an hour later
        w.i16(s + 32, 10 * 60).i16(s + 34, 12 * 60).i16(s + 36, 14 * 60).i16(s + 38, 16 * 60);
      else
        w.i16(s + 32, 9 * 60 + 30).i16(s + 34, 11 * 60 + 30).i16(s + 36, 13 * 60).i16(s + 38, 15 * 60);
      w.i16(s + 78, kinds[t].decimals);
      first += n;
    }
    w.i16(records - 4, (int16_t)count);
    for (size_t k = 0; k < count; ++k) {
      const Instrument& in = all[mi.members[k]];
      const size_t s = records + 32 * k;
      w.text(s, in.name, 16).u16(s + 16, in.type).text(s + 18, in.code, 6);
      w.i32(s + 24, in.reference).u32(s + 28, m_market.FiveDayVolume(mi.members[k]));
    }
    const size_t end = records + 32 * count;
    w.grow(end);
    // The checksum covers the instrument records alone, not the heads, and so has to wait until
    // the last record is written and the buffer grown to its end.
    w.u32(at + 28, (uint32_t)crc32(0, w.bytes().data() + records, (uInt)(end - records)));
    at = end;
    ++blocks;
  }
  w.i16(16, blocks).i16(18, push ? 1 : 0);
  return w.take();
}

// With an empty request there are no stamps to compare, and the push flag switches the date check
// off as well.
Bytes Responder::NewDayPush() const { return CodeTable(Reader(nullptr, 0), true); }

Bytes Responder::ServerTime(const Reader& r) const {
  Writer w = Answer(r, 64);
  int64_t t = std::time(nullptr);
  if (m_settings.clock != ClockMode::kReal) {
    // The simulated exchange clock (UTC+8) of the current trading second.
    const int s = m_market.SessionSecond();
    // The first 7200 trading seconds are the morning from 9:30, the rest the afternoon from 13:00,
    // so second 7200 is 11:30:00 and second 7201 is 13:00:01.
    const int clock = s <= 7200 ? 9 * 3600 + 1800 + s : 13 * 3600 + (s - 7200);
    // Exchange time is eight hours ahead of UTC, which the answer counts in: 10:30 on the exchange
    // is sent as 02:30 UTC of that day.
    t = DaysFromDate(m_market.Today()) * 86400 + clock - 8 * 3600;
  }
  w.i32(60, (int32_t)t);
  return w.take();
}

// Collects a list by codes, sector or type, orders it by the asked column and sends just the
// window from first with at most rows entries, as 0x0203 quotes. Sorting comes before cutting, so
// that consecutive pages of an unchanged market fit together.
Bytes Responder::Sorted(const Reader& r) const {
  const uint16_t kind = r.u16(20), first = r.u16(22), rows = r.u16(24);
  const bool descending = r.u8(26) == 1;
  const int32_t column = r.i32(28);
  const auto& all = m_market.Instruments();
  std::vector<size_t> list;
  if (kind == 0x800) {
    list = Codes(r, 36, r.u16(32));
  } else if (kind == 0x400) {
    const std::string name = r.text(40, 32);
    for (const auto& [sector, members] : m_market.Sectors())
      if (sector == name) list = members;
  } else {
    // A kind with a low nibble of 0 stands for a whole market without its indexes: 0x1100 takes
    // 0x1101 and other types from 0x1100 to 0x110F. With another low nibble the type must be
    // equal.
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i].type == kind || ((kind & 0xF) == 0 && (all[i].type & 0xFFF0) == kind && !all[i].index)) list.push_back(i);
  }
  auto change = [&](size_t i) {
    const Instrument& in = all[i];
    return in.quote.last > 0 ? (double)(in.quote.last - in.reference) / in.reference : 0.0;
  };
  // The ranking columns as the client computes them; a stock without trades ranks at 0.
  auto amplitude = [&](size_t i) {
    const Instrument& in = all[i];
    return in.quote.last > 0 && in.reference > 0 ? (double)(in.quote.high - in.quote.low) / in.reference : 0.0;
  };
  // Today's volume per minute against the five-day mean per minute: every stock has traded
  // the same minutes, so the minutes drop out of the order.
  auto volumeRatio = [&](size_t i) {
    const uint32_t fiveDay = m_market.FiveDayVolume(i);  // lots
    return fiveDay > 0 ? (double)all[i].quote.volume / 100.0 / fiveDay : 0.0;
  };
  // The five bid levels against the five ask levels.
  auto orderRatio = [&](size_t i) {
    double bid = 0, ask = 0;
    for (int k = 0; k < 5; ++k) {
      bid += all[i].quote.bidVolume[k];
      ask += all[i].quote.askVolume[k];
    }
    // Runs from -1 to 1: 300 bid against 100 asked gives 200 / 400 = 0.5. An empty book ranks at
    // 0, in the middle.
    return bid + ask > 0 ? (bid - ask) / (bid + ask) : 0.0;
  };
  auto key = [&](size_t i) -> double {
    switch (column) {
      case 10057: return change(i);
      case 10049: return all[i].quote.last;
      case 10051: return all[i].quote.volume;
      case 10053: return all[i].quote.high;
      case 10060: return volumeRatio(i);
      case 10067: return all[i].quote.amount;
      case 10070: return amplitude(i);
      case 10071: return orderRatio(i);
      // An unknown column makes all keys equal, and the stable sort then leaves the list in its
      // collected order.
      default: return 0;
    }
  };
  std::stable_sort(list.begin(), list.end(), [&](size_t a, size_t b) {
    // The code column (10058) sorts by the codes' text.
    if (column == 10058) return descending ? all[a].code > all[b].code : all[a].code < all[b].code;
    const double ka = key(a), kb = key(b);
    // Both directions use a strict comparison, as the sort requires. Equal keys keep their order
    // either way, so descending is not the exact reverse of ascending.
    return descending ? ka > kb : ka < kb;
  });
  std::vector<size_t> window;
  // A start beyond the list gives an empty window and thus an answer with count 0.
  for (size_t k = first; k < list.size() && window.size() < rows; ++k) window.push_back(list[k]);
  return Quotes(r, 0x0203, window);
}

// A short status record of 32 bytes per known code. For an index the spare room holds the breadth
// of its market; for others those bytes are left as grown.
Bytes Responder::Status(const Reader& r) const {
  const auto list = Codes(r, 20, r.u16(16));
  Writer w = Answer(r, 20);
  size_t at = 20;
  const auto& all = m_market.Instruments();
  for (size_t i : list) {
    const Instrument& in = all[i];
    w.u16(at, in.type).text(at + 2, in.code, 6).u32(at + 8, (uint32_t)in.quote.last).u32(at + 12, in.quote.volume);
    w.f32(at + 16, (float)in.quote.amount);
    if (in.index) {
      int up = 0, down = 0, flat = 0, atUp = 0, atDown = 0;
      for (size_t m : m_market.Markets()[in.exchange].members) {
        const Instrument& s = all[m];
        if (s.index) continue;
        const int32_t p = s.quote.last;
        // A stock that has not traded has no price and counts as unchanged, so up, down and flat
        // add up to the market's stocks.
        if (p <= 0 || p == s.reference) ++flat;
        else if (p > s.reference) ++up;
        else ++down;
        // Stocks at a limit are counted in addition to up or down. The test for a price keeps
        // untraded stocks out, should a limit be 0.
        atUp += p > 0 && p == s.limitUp;
        atDown += p > 0 && p == s.limitDown;
      }
      w.u16(at + 20, (uint16_t)up).u16(at + 22, (uint16_t)down).u16(at + 24, (uint16_t)flat);
      w.u16(at + 26, (uint16_t)atUp).u16(at + 28, (uint16_t)atDown);
    }
    w.grow(at + 32);
    at += 32;
  }
  w.i32(16, (int32_t)list.size());
  return w.take();
}

// Plain 40-byte bars without any head, oldest first. Units are 192 for minutes, 48 for five
// minutes and 16 for days; another unit gives empty bytes, so a caller cannot tell it from an
// instrument without bars.
Bytes Responder::BarRecords(const Market& market, size_t i, int unit) {
  std::vector<Bar> bars;
  if (unit == 192) bars = market.MinuteBars(i);
  else if (unit == 48) bars = FiveMinuteBars(market.MinuteBars(i));
  else if (unit == 16) bars = market.DayBars(i);
  Writer w(bars.size() * 40);
  for (size_t k = 0; k < bars.size(); ++k) WriteBar(w, 40 * k, market.Instruments()[i], bars[k]);
  return w.take();
}

// Takes the days stored with the instrument and does not go through DayBars as the day unit of
// BarRecords does.
Bytes Responder::ClosedDayRecords(const Market& market, size_t i) {
  const Instrument& in = market.Instruments()[i];
  Writer w(in.days.size() * 40);
  for (size_t k = 0; k < in.days.size(); ++k) WriteBar(w, 40 * k, in, in.days[k]);
  return w.take();
}

Bytes Responder::Bars(const Reader& r) const {
  Writer w = Answer(r, 24);
  int i = Lookup(r, 32);
  if (i < 0) i = Lookup(r, 8);
  const int32_t begin = r.i32(24);
  const uint16_t count = r.u16(28);
  const int16_t unit = r.i16(30);
  std::vector<Bar> bars;
  if (i >= 0) {
    if (unit == 192) bars = m_market.MinuteBars((size_t)i);
    else if (unit == 48) bars = FiveMinuteBars(m_market.MinuteBars((size_t)i));
    else if (unit == 16) bars = m_market.DayBars((size_t)i);
    else m_log("bars of unit " + std::to_string(unit) + " not served");
  }
  size_t from = 0, to = 0;
  // The begin position counts back from the newest bar and the window ends there: with 500 bars,
  // begin 100 and count 200, to is 400 and from 200, so bars 200 to 399 go out, oldest first. A
  // negative begin or one past the history gives none, which also covers an unknown instrument,
  // whose bars are empty.
  if (begin >= 0 && (size_t)begin < bars.size()) {
    to = bars.size() - (size_t)begin;
    from = to > count ? to - count : 0;
  }
  for (size_t k = from; k < to; ++k) WriteBar(w, 24 + 40 * (k - from), m_market.Instruments()[(size_t)i], bars[k]);
  w.i32(16, (int32_t)(to - from)).i32(20, 0);
  return w.take();
}

Bytes Responder::Trend(const Reader& r) const {
  Writer w = Answer(r, 156);
  int i = Lookup(r, 20);
  if (i < 0) i = Lookup(r, 8);
  if (i < 0) return w.take();
  const Instrument& in = m_market.Instruments()[(size_t)i];
  Writer record;
  WriteQuote(record, 0, (size_t)i);
  // The quote record is taken apart: its code is dropped, the 24 bytes of other data go to 20 and
  // the quote part to 44. A stock's part of 112 bytes ends exactly at 156, where the minutes
  // start.
  w.raw(20, record.bytes().data() + 8, 24).raw(44, record.bytes().data() + 32, record.size() - 32);
  const int second = m_market.SessionSecond();
  // A minute gets its point as soon as its first second begins: second 60 gives 1 point, second 61
  // gives 2.
  const int points = second > 0 ? std::min((second - 1) / 60 + 1, kDayMinutes) : 0;
  // Price and volume carry over: a minute without trades repeats the last close, or the reference
  // before the first trade, and the volume is the day's running total. The line thus has no gaps.
  int32_t price = in.reference;
  uint32_t total = 0;
  for (int m = 0; m < points; ++m) {
    if (m < (int)in.minutes.size() && in.minutes[m].open > 0) {
      price = in.minutes[m].close;
      total += in.minutes[m].volume;
    }
    w.i32(156 + 8 * m, price).u32(160 + 8 * m, total);
  }
  w.grow(156 + 8 * (size_t)points);
  w.i16(16, (int16_t)points);
  return w.take();
}

Bytes Responder::Ticks(const Reader& r) const {
  Writer w = Answer(r, 20);
  int i = Lookup(r, 20);
  if (i < 0) i = Lookup(r, 8);
  size_t n = 0;
  if (i >= 0) {
    const Instrument& in = m_market.Instruments()[(size_t)i];
    // Trades take 24 bytes each, and n moves on with every one, so the count at 16 matches what
    // was written.
    for (size_t k = 0; k < in.ticks.size(); ++k) WriteTick(w, 20 + 24 * n++, in, k);
  }
  w.i32(16, (int32_t)n);
  return w.take();
}

// The latest report period whose publication deadline has passed, judged by month and day. The
// tests run from the latest deadline down: 20241101 gives 20240930, 20240501 gives 20240331, and
// 20240430 still gives 20231231.
int32_t Responder::ReportDate() const {
  const int32_t today = m_market.Today(), y = today / 10000, md = today % 10000;
  if (md > 1031) return y * 10000 + 930;
  if (md > 831) return y * 10000 + 630;
  if (md > 430) return y * 10000 + 331;
  return (y - 1) * 10000 + 1231;
}

Bytes Responder::Finance(const Reader& r) const {
  Writer w = Answer(r, 20);
  const int32_t report = ReportDate();
  size_t n = 0;
  // The client sends the date of the figures it holds. When that is not older than the current
  // period, the answer has count 0 and no records.
  if (r.u32(20) < (uint32_t)report) {
    for (const Instrument& in : m_market.Instruments()) {
      if (in.index) continue;
      // A record is 168 bytes: 8 of code, 4 of date and 39 floats. Figures that are not set below
      // stay as the record's grown bytes.
      const size_t at = 20 + 168 * n++;
      w.u16(at, in.type).text(at + 2, in.code, 6).i32(at + 8, report);
      // Figures by position in the 39 values: 2 total capital, 8 circulating A shares
      // (both 10^4 shares), 34 earnings per share (the client's figure 11195).
      w.f32(at + 12 + 4 * 2, in.capital).f32(at + 12 + 4 * 8, in.circulating).f32(at + 12 + 4 * 34, in.earnings);
      // A stock listed in Hong Kong too holds half of its shares outside the A market there
      // (7, H shares).
      for (const hk::AhPair& pair : hk::kAhPairs)
        if (in.code == pair.a && !IsHkType(in.type))
          w.f32(at + 12 + 4 * 7, (float)std::round((in.capital - in.circulating) / 2));
      w.grow(at + 168);
    }
  }
  w.i16(16, (int16_t)n);
  return w.take();
}

// Sends, per instrument, the ex-rights events after the date the client names. Groups vary in
// length and carry no count; end marks separate them.
Bytes Responder::ExRights(const Reader& r) const {
  Writer w = Answer(r, 20);
  const uint32_t since = r.u32(20);
  size_t at = 20;
  const auto& all = m_market.Instruments();
  for (size_t i = 0; i < all.size(); ++i) {
    std::vector<ExRight> events;
    for (const ExRight& e : m_market.ExRightsToDate(i))
      if ((uint32_t)e.date > since) events.push_back(e);
    // An instrument without new events is left out entirely, without even a group head.
    if (events.empty()) continue;
    w.u16(at, all[i].type).text(at + 2, all[i].code, 6).grow(at + 16);
    at += 16;
    for (const ExRight& e : events) {
      w.i32(at, e.date).f32(at + 4, e.bonus).f32(at + 8, e.rights).f32(at + 12, e.rightsPrice).f32(at + 16, e.cash);
      at += 20;
    }
    // The mark stands where the next event's date would be, so a reader ends the group on it. A
    // second one after the last group ends the list.
    w.u32(at, 0xFFFFFFFFu);
    at += 4;
  }
  w.u32(at, 0xFFFFFFFFu);
  at += 4;
  // A byte length, not a count, and it includes the marks: one instrument with two events takes 16
  // + 40 + 4 + 4 = 64, and an answer without events 4.
  w.i32(16, (int32_t)(at - 20));
  return w.take();
}

// A block file is the number 888 followed by 8-byte codes. It holds no count, so the reader has to
// work that out from the length: 84 bytes are 10 codes.
Bytes BlockFile(const Market& market, const std::vector<size_t>& members) {
  Writer w(4);
  w.i32(0, 888);
  for (size_t k = 0; k < members.size(); ++k) {
    const Instrument& in = market.Instruments()[members[k]];
    w.u16(4 + 8 * k, in.type).text(6 + 8 * k, in.code, 6);
  }
  return w.take();
}

std::vector<size_t> StockPoolMembers(const Market& market) {
  std::vector<size_t> stocks;
  const auto& all = market.Instruments();
  for (size_t i = 0; i < all.size(); ++i)
    if (!all[i].index) stocks.push_back(i);
  // The ten largest by capital. The stable sort keeps equal capitals in market order, so the pool
  // is the same on each call.
  std::stable_sort(stocks.begin(), stocks.end(), [&](size_t a, size_t b) { return all[a].capital > all[b].capital; });
  if (stocks.size() > 10) stocks.resize(10);
  return stocks;
}

// One file per sector and a catalogue naming them. Each catalogue line must carry the same name as
// its file without the ending, as both are made from the sector's name.
std::vector<std::pair<std::string, Bytes>> BlockFiles(const Market& market) {
  std::vector<std::pair<std::string, Bytes>> files;
  // The sectors are the industry blocks: 同业对比 lists a stock's peers from the group "行业".
  std::string catalogue = "[行业]\r\n";
  for (const auto& [name, members] : market.Sectors()) {
    files.push_back({name + ".blk", BlockFile(market, members)});
    catalogue += name + "=\r\n";
  }
  files.push_back({"block.def", Bytes(catalogue.begin(), catalogue.end())});
  return files;
}

// Builds a ZIP archive without compression: for each file a local header, the name and the data,
// then the central directory and its end record. Stored data has equal packed and unpacked sizes,
// which is why the size is written twice.
Bytes ZipStored(const std::vector<std::pair<std::string, Bytes>>& files, int32_t date) {
  // The DOS date counts years from 1980 in the upper seven bits, then four bits of month and five
  // of day: 20240315 gives 44 * 512 + 3 * 32 + 15 = 22639. Dates before 1980 cannot be expressed.
  const uint16_t dosDate = (uint16_t)(((date / 10000 - 1980) << 9) | ((date / 100 % 100) << 5) | (date % 100));
  Writer zip, central;
  for (const auto& [name, data] : files) {
    const uint32_t crc = (uint32_t)crc32(0, data.data(), (uInt)data.size());
    // The offset is taken before the local header is appended, as the directory entry must point
    // to that header's start.
    const size_t at = zip.size();
    Writer local(30);
    local.u32(0, 0x04034b50).u16(4, 20).u16(10, 0).u16(12, dosDate).u32(14, crc);
    local.u32(18, (uint32_t)data.size()).u32(22, (uint32_t)data.size()).u16(26, (uint16_t)name.size());
    zip.append(local.bytes()).append(name.data(), name.size()).append(data);
    Writer entry(46);
    entry.u32(0, 0x02014b50).u16(4, 20).u16(6, 20).u16(14, dosDate).u32(16, crc);
    entry.u32(20, (uint32_t)data.size()).u32(24, (uint32_t)data.size()).u16(28, (uint16_t)name.size());
    entry.u32(42, (uint32_t)at);
    central.append(entry.bytes()).append(name.data(), name.size());
  }
  // The directory is collected apart and added after the last file, so its offset is the archive's
  // size at this moment and has to be read first.
  const size_t centralAt = zip.size();
  zip.append(central.bytes());
  Writer end(22);
  end.u32(0, 0x06054b50).u16(8, (uint16_t)files.size()).u16(10, (uint16_t)files.size());
  end.u32(12, (uint32_t)central.size()).u32(16, (uint32_t)centralAt);
  zip.append(end.bytes());
  return zip.take();
}

Bytes Responder::BlockArchive(const Reader& r) const {
  // The archive carries the market's own date, the same one that HandleOne compares with the
  // client's before it sends the file.
  const Bytes zip = ZipStored(BlockFiles(m_market), m_market.Today());
  Writer w = Answer(r, kFileHead);
  w.text(224, "sysblock", 192).i32(416, (int32_t)zip.size()).raw(kFileHead, zip.data(), zip.size());
  return w.take();
}

bool Responder::StockPool(const Reader& r, Bytes& out) const {
  // The one block the server keeps itself, or a selection condition evaluated now; the name
  // is read as the client pads it (32 bytes, perhaps without a terminating zero).
  if (!r.has(24, 32)) return false;
  const std::string name = r.text(24, 32);
  std::vector<size_t> members;
  if (name == "系统股票池")
    members = StockPoolMembers(m_market);
  else if (!ConditionMembers(m_market, name, members))
    return false;
  const Bytes block = BlockFile(m_market, members);
  Writer w = Answer(r, 52);
  // The name field is filled for the server's own pool alone. Answers to a condition leave it
  // unset, and the block follows from 52 in both cases.
  if (name == "系统股票池") w.text(16, name, 32);
  w.u32(48, (uint32_t)block.size()).raw(52, block.data(), block.size());
  out = w.take();
  return true;
}

// For each seat asked (n at 16, 4 characters each from 20) a group: the seat, the number of
// entries and, per Hong Kong instrument and side whose broker queue holds the seat, an
// entry of 12 bytes: the code, the side (1 buy, 0 sell), the nearest level (1 the best) and
// how often the seat stands on that side, one byte 0. The group count at 16.
Bytes Responder::BrokerSeatQueues(const Reader& r) const {
  const size_t n = r.u16(16);
  Writer w = Answer(r, 20);
  size_t at = 20;
  uint32_t groups = 0;
  // Stops at the first seat the request does not carry, and the group count moves with the loop,
  // so a count at 16 that is too large does no more than end the list early.
  for (size_t s = 0; s < n && r.has(20 + 4 * s, 4); ++s, ++groups) {
    const char* seat = reinterpret_cast<const char*>(r.data()) + 20 + 4 * s;
    w.raw(at, seat, 4);
    const size_t countAt = at + 4;
    at += 8;
    int32_t m = 0;
    for (const Instrument& in : m_market.Instruments()) {
      if (!IsHkType(in.type)) continue;
      for (int side = 1; side >= 0; --side) {
        // Levels are stored from 0, so -1 can mean none found yet; one is added when sending to
        // make the best level 1.
        int best = -1, count = 0;
        for (const HkBrokerSlot& b : in.hk.brokers) {
          if (b.side != side || std::memcmp(b.number, seat, 4) != 0) continue;
          ++count;
          if (best < 0 || b.level < best) best = b.level;
        }
        if (count == 0) continue;
        w.u16(at, in.type).text(at + 2, in.code, 6).u8(at + 8, (uint8_t)side);
        w.u8(at + 9, (uint8_t)std::min(best + 1, 127)).u8(at + 10, (uint8_t)std::min(count, 127)).u8(at + 11, 0);
        at += 12;
        ++m;
      }
    }
    // The number of entries is known after the instruments have been gone through, so its place
    // was kept back at countAt. A seat found nowhere still gets a group, with 0 entries.
    w.i32(countAt, m);
  }
  w.u32(16, groups);
  return w.take();
}

// Three independent timers driven by trading seconds, each switched off by an interval of 0. Each
// compares a number made from day and step with the last one sent to this client, so repeated
// calls within a step send nothing. Steps missed between calls are not made up; the current one
// goes out.
void Responder::NewsPushes(ClientState& client, std::vector<Bytes>& out) const {
  const int second = std::max(m_market.SessionSecond(), 0);
  const int day = m_market.NewDays();
  if (m_settings.newsSeconds > 0) {
    // The step goes in the last three digits: day 2, second 1250 and an interval of 600 give 2002.
    // Steps must stay below 1000 so as not to run into the next day, and version % 1000 below
    // gives the step back.
    const int version = day * 1000 + second / m_settings.newsSeconds;
    if (version != client.sentNews) {
      client.sentNews = version;
      std::string content;
      // A news file of the files folder wins over the made one.
      std::ifstream f(m_settings.filesFolder + "/dynnews.ini", std::ios::binary);
      if (!m_settings.filesFolder.empty() && f) {
        std::ostringstream all;
        all << f.rdbuf();
        content = all.str();
      } else {
        content = GeneratedDynNews(version % 1000, WebSiteAddress(m_settings));
      }
      out.push_back(FilePush("dynnews.ini", content));
      m_log("pushed dynnews.ini version " + std::to_string(version));
    }
  }
  // Unlike the news, nothing is sent in step 0; the first notice comes after one full interval.
  if (m_settings.promptSeconds > 0 && second / m_settings.promptSeconds > 0) {
    const int k = second / m_settings.promptSeconds;
    const int version = day * 10000 + k;
    if (version != client.sentPrompts) {
      client.sentPrompts = version;
      out.push_back(PromptNotice(m_market.Today(), k));
      m_log("pushed information notice " + std::to_string(k) + " \"" + PromptTitle(k) + "\"");
    }
  }
  if (m_settings.bulletinSeconds > 0) {
    // The added 1 sends a first bulletin at once. At second 1250 with an interval of 600 the count
    // is 2 + 1 = 3.
    const int count = second / m_settings.bulletinSeconds + 1;
    const int version = day * 100000 + count;
    if (version != client.sentBulletins) {
      client.sentBulletins = version;
      out.push_back(BulletinPush(m_market.Today(), count));
      m_log("pushed " + std::to_string(count) + " bulletins");
    }
  }
}

void Responder::ConfigFilePushes(std::vector<Bytes>& out) const {
  for (const std::string& name : m_settings.pushFiles) {
    std::ifstream f(m_settings.settingsFolder + "/" + name, std::ios::binary);
    // A missing file is logged and skipped, and the others are still sent.
    if (m_settings.settingsFolder.empty() || !f) {
      m_log("pushed file \"" + name + "\": not in the settings folder, not sent");
      continue;
    }
    std::ostringstream all;
    all << f.rdbuf();
    const std::string content = all.str();
    // The head is 280 bytes: 20 of message head, a path field of 256 and a length of 4.
    Writer w = PushHead(0x0405, 280 + content.size());
    w.text(20, "Setting\\" + name, 256).i32(276, (int32_t)content.size()).raw(280, content.data(), content.size());
    out.push_back(w.take());
    m_log("pushed file \"" + name + "\" (" + std::to_string(content.size()) + " bytes)");
  }
}

bool Responder::File(const Reader& r, Bytes& out) const {
  // Just the last part of the asked path is kept and looked up directly in the files folder:
  // "a\b\x.htm" means x.htm there. The two dot names denote folders and are refused.
  const std::string name = BaseName(r.text(228, 192));
  if (name.empty() || name == "." || name == "..") return false;
  std::string content;
  // With no folder set the stream opens an empty path, which fails, and the request goes on to the
  // made announcement. A real welcome.htm in the folder wins over that one.
  std::ifstream f(m_settings.filesFolder.empty() ? std::string() : m_settings.filesFolder + "/" + name, std::ios::binary);
  if (f) {
    std::ostringstream all;
    all << f.rdbuf();
    content = all.str();
  } else if (m_settings.welcomePage && strcasecmp(name.c_str(), "welcome.htm") == 0) {
    // The system announcement, made when the folder has none.
    content = WelcomePage(m_market.Today());
  } else {
    return false;
  }
  Writer w = Answer(r, kFileHead);
  w.text(224, name, 192).i32(416, (int32_t)content.size()).raw(kFileHead, content.data(), content.size());
  out = w.take();
  return true;
}

// A formula download names its file; only formula files
// (".fun") of the folder are answered, the way a server keeps its formulas apart.
bool Responder::FormulaFile(const Reader& r, Bytes& out) const {
  const std::string name = BaseName(r.text(kFormulaName, 256));
  // The name needs more than the four characters of the ending, so ".fun" alone is refused. The
  // ending is compared in lower case, while the file is opened by the name as asked.
  std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
  for (char& c : ext) c = (char)std::tolower((unsigned char)c);
  const bool formula = ext == ".fun";
  if (m_settings.filesFolder.empty() || !formula) return false;
  std::ifstream f(m_settings.filesFolder + "/" + name, std::ios::binary);
  if (!f) return false;
  std::ostringstream all;
  all << f.rdbuf();
  const std::string content = all.str();
  Writer w = Answer(r, kFormulaHead + content.size());
  w.text(24, name, 256).u32(280, (uint32_t)content.size()).raw(kFormulaHead, content.data(), content.size());
  out = w.take();
  return true;
}

namespace {
// The store of published items, seeded or loaded on its first use.
InfoItemStore* PreparedItems(const Settings& settings, ClientState& client, const Responder::Log& log) {
  // A client without an information ledger has no store, so each caller must be ready for null.
  if (!client.info) return nullptr;
  InfoItemStore& items = client.info->items;
  if (!items.Prepared()) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::string error;
    items.Prepare(settings.info, (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday,
                  local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec, error);
    // A failed preparation is reported and the store is still handed out.
    if (!error.empty()) log(error);
  }
  return &items;
}
}  // namespace

// The entry point for one payload. The reader works on either the payload or the inflated copy,
// which is declared at the top so that it outlives every use of the reader.
void Responder::Handle(const Bytes& payload, ClientState& client, std::vector<Bytes>& out) const {
  Bytes inflated;
  const Bytes* p = &payload;
  if (IsPacked(payload)) {
    if (!Unpack(payload, inflated)) {
      m_log("a packed request that does not inflate, dropped");
      return;
    }
    p = &inflated;
  }
  Reader r(*p);
  if (p->size() == 4) {
    // Keep-alives: the 0x0905 kind is answered in kind, four zero bytes need nothing.
    if (r.u16(0) == 0x0905 && client.keepAlive) out.push_back({0x05, 0x09, 0, 0});
    return;
  }
  if (r.u16(0) != 0x8FFE) {
    HandleOne(r, client, out);
    return;
  }
  const size_t m = r.u16(16);
  // The count is at 16 and the members' lengths follow from 18, two bytes each, with the members
  // packed behind them: for two members the first starts at 22.
  size_t at = 18 + 2 * m;
  // The members' types, so a test can tell what one packet asked.
  std::string types;
  for (size_t k = 0, member = at; k < m; ++k) {
    const size_t len = r.u16(18 + 2 * k);
    if (!r.has(member, len) || len < 2) break;
    types += " " + Hex(r.u16(member));
    member += len;
  }
  m_log("composite request of " + std::to_string(m) + ":" + types);
  // Members are answered in order, and those before a bad length keep their answers. They go to
  // HandleOne, so a member is neither inflated nor split again.
  for (size_t k = 0; k < m; ++k) {
    const size_t len = r.u16(18 + 2 * k);
    if (!r.has(at, len)) {
      m_log("a composite request whose members run past its end, rest dropped");
      return;
    }
    HandleOne(r.sub(at, len), client, out);
    at += len;
  }
}

void Responder::HandleOne(const Reader& r, ClientState& client, std::vector<Bytes>& out) const {
  const uint16_t type = r.u16(0);
  // Registrations add up over requests, and a count of 0 clears the set. Erasing the sent version
  // makes the next Pushes call send the quote even if it has not changed since.
  auto registerCodes = [&](std::set<size_t>& set, std::map<size_t, uint64_t>* sent) {
    const size_t n = r.u16(16);
    if (n == 0) set.clear();
    for (size_t i : Codes(r, 20, n)) {
      set.insert(i);
      if (sent) sent->erase(i);
    }
  };
  switch (type) {
    case 0x0101: {
      Bytes b = CodeTable(r, false);
      // When the client's tables are all of today there are no blocks, and no answer is sent at
      // all.
      if (Reader(b).i16(16) > 0) out.push_back(std::move(b));
      return;
    }
    case 0x0103: out.push_back(ServerTime(r)); return;
    case 0x0C0A: {
      Bytes b;
      // Stands in when the connection has no ledger of its own; what is noted in it is gone after
      // this request.
      InfoLedger spare;
      if (AnswerInfoRequest(m_settings.info, r, client.user, client.info ? *client.info : spare, b, m_log))
        out.push_back(std::move(b));
      return;
    }
    case 0x0201: out.push_back(Quotes(r, 0x0201, Codes(r, 20, r.u16(16)))); return;
    case 0x0202: out.push_back(DynamicReport(m_market, *this, r)); return;
    case 0x0209: out.push_back(OrderBooks(r)); return;
    case 0x060A: out.push_back(FuturesValues(r)); return;
    case 0x0609: out.push_back(HkValues(m_market, r)); return;
    case 0x0A05: out.push_back(HkBrokerAnswer(m_market, r, client)); return;
    case 0x0203: out.push_back(Sorted(r)); return;
    case 0x0205: out.push_back(CompositeRanking(m_market, r)); return;
    case 0x0301:
    case 0x0302: out.push_back(Trend(r)); return;
    case 0x0303: out.push_back(BuySellForce(m_market, r)); return;
    case 0x0304:
    case 0x0309: out.push_back(DayTrend(m_market, *this, r)); return;
    case 0x0305: out.push_back(TickChart(m_market, *this, r)); return;
    case 0x0413:
    case 0x0414: out.push_back(Bars(r)); return;
    case 0x0403: {
      Bytes b = DownloadListAnswer(r);
      if (!b.empty()) out.push_back(std::move(b));
      else m_log("download request of sub-kind " + std::to_string(r.size() >= 22 ? r.u16(20) : -1) + " not answered");
      return;
    }
    case 0x0501:
    case 0x0502:
    case 0x0503:
    case 0x0504:
      // The first source that fits answers: the information tree, the item store, the feature
      // information, the information folder and last the made texts. Moving a test changes which
      // source wins.
      if (IsInfoTreeRequest(r)) {
        if (type != 0x0503) m_log("information tree list \"" + r.text(228, 192) + "\" answered (" + Hex(type) + ")");
        out.push_back(InfoTreeAnswer(r));
        return;
      }
      // With a store the request ends in this branch, even if the item is not found; without one
      // it goes on to the sources below.
      if (type != 0x0504 && InfoItemStore::IsStoreRequest(r))
        if (InfoItemStore* items = PreparedItems(m_settings, client, m_log)) {
          Bytes b;
          if (type != 0x0503) {
            out.push_back(items->IndexAnswer(r));
            // The number logged is worked out from the finished answer: its length at 416 less 16,
            // at 256 bytes an item, so a length of 784 means 3.
            const Reader answer(out.back());
            m_log("information items of \"" + r.text(36, 128) + "\" listed (" +
                  std::to_string(answer.size() >= 420 ? (answer.i32(416) - 16) / 256 : 0) + ")");
          }
          else if (items->ContentAnswer(r, b)) out.push_back(std::move(b));
          else m_log("information item \"" + r.text(228, 192) + "\" not in the store, no answer");
          return;
        }
      if ((type == 0x0502 || type == 0x0503) && IsFeatureInfoRequest(r)) {
        if (type == 0x0502) m_log("special information list \"" + r.text(228, 192) + "\" answered (0x0502)");
        out.push_back(type == 0x0502 ? FeatureInfoIndex(r) : FeatureInfoText(r));
        return;
      }
      if (Bytes b; InfoFolderAnswer(m_settings.infoFolder, r, b)) {
        out.push_back(std::move(b));
        return;
      }
      if (type == 0x0503 || type == 0x0504) {
        out.push_back(InfoText(m_market, r, WebSiteAddress(m_settings)));
        return;
      }
      if (IsF10IndexRequest(r)) out.push_back(InfoIndexAnswer(m_market, r, WebSiteAddress(m_settings)));
      else m_log("request type " + Hex(type) + " not answered");
      return;
    case 0x0507:
      if (InfoItemStore::IsStoreRequest(r))
        if (InfoItemStore* items = PreparedItems(m_settings, client, m_log)) {
          Bytes b;
          if (items->AttachmentAnswer(r, b)) {
            m_log("information attachment \"" + r.text(228, 192) + "\" sent");
            out.push_back(std::move(b));
          } else m_log("information attachment \"" + r.text(228, 192) + "\" not in the store, no answer");
          return;
        }
      out.push_back(FeatureInfoAttachment(r));
      return;
    case 0x0C06: {
      InfoItemStore* items = PreparedItems(m_settings, client, m_log);
      const InfoAccount* account = m_settings.info.Account(client.user);
      Bytes b;
      // The refusal is prepared in advance and is what gets logged if Publish is not reached;
      // Publish is given the same line to report through.
      std::string line = "publication refused: " + client.user + " has no information account";
      if (items && account && items->Publish(r, *account, b, line)) out.push_back(std::move(b));
      m_log(line);
      return;
    }
    case 0x010C: {
      if (!client.info) return;
      auto changed = client.info->passwords.find(client.user);
      auto given = m_settings.accounts.find(client.user);
      // A password changed earlier wins over the one from the settings. The new digest is kept in
      // the ledger, so the next change has to be checked against it.
      const std::string digest = changed != client.info->passwords.end() ? changed->second
                                 : given != m_settings.accounts.end() ? given->second
                                                                      : std::string();
      std::string fresh, line;
      Bytes b;
      if (!digest.empty() && ChangePassword(r, client.user, digest, fresh, b, line)) {
        client.info->passwords[client.user] = fresh;
        out.push_back(std::move(b));
      }
      m_log(line.empty() ? "password change refused: " + client.user + " has no password" : line);
      return;
    }
    case 0x0C08: {
      // An update the store accepts ends here. Without an account or store, or when the store
      // declines, the request is taken as a read report and logged.
      if (const InfoAccount* account = m_settings.info.Account(client.user))
        if (InfoItemStore* items = PreparedItems(m_settings, client, m_log)) {
          std::string line;
          if (items->Update(r, *account, line)) {
            m_log(line);
            return;
          }
        }
      const std::string line = ReadReportLine(r);
      m_log(line.empty() ? std::string("read report too short") : line);
      return;
    }
    case 0x0505: {
      Bytes b;
      if (File(r, b) || StatusFileAnswer(r, b)) {
        out.push_back(std::move(b));
        if (strcasecmp(BaseName(r.text(228, 192)).c_str(), "welcome.htm") == 0) m_log("file request for \"welcome.htm\" answered");
      }
      else m_log("file request for \"" + r.text(228, 192) + "\": no such file, no answer");
      return;
    }
    case 0x0708: {
      Bytes b;
      if (FormulaFile(r, b)) {
        m_log("formula file \"" + r.text(kFormulaName, 256) + "\" sent (" + std::to_string(b.size()) + " bytes)");
        out.push_back(std::move(b));
      } else m_log("formula request for \"" + r.text(kFormulaName, 256) + "\": no such formula file, no answer");
      return;
    }
    case 0x0408: {
      Bytes b;
      if (StockPool(r, b)) out.push_back(std::move(b));
      else m_log("block request for \"" + r.text(24, 32) + "\": no such block, no answer");
      return;
    }
    case 0x0805: out.push_back(BrokerSeatQueues(r)); return;
    case 0x0601: out.push_back(Ticks(r)); return;
    case 0x0602: out.push_back(OrderBookSnapshots(m_market, r)); return;
    case 0x0607:
    case 0x0608: out.push_back(SideOrderBooks(m_market, r)); return;
    case 0x0605: out.push_back(IndexMinutes(m_market, r)); return;
    case 0x0207: out.push_back(LimitPrices(m_market, r)); return;
    case 0x0606: out.push_back(TradingSummary(m_market, r)); return;
    case 0x0901: out.push_back(MassAnswer(m_market, r, client.mass)); return;
    case 0x0603: out.push_back(LatestTicks(r, m_market, Lookup(r, 20) >= 0 ? Lookup(r, 20) : Lookup(r, 8))); return;
    case 0x0801: out.push_back(Finance(r)); return;
    case 0x0802:
      out.push_back(FinanceHistory(m_market, r));
      m_log("finance history of " + Hex(r.u16(20)) + " " + r.text(22, 6) + ": " + std::to_string(r.size()) +
            "-byte request, count " + std::to_string(r.u16(16)) + ", " + std::to_string(Reader(out.back()).i16(16)) +
            " reports");
      return;
    case 0x0803: out.push_back(ExRights(r)); return;
    case 0x0806:
      // A client whose block file is of today gets no answer.
      if (r.u32(20) != (uint32_t)m_market.Today()) out.push_back(BlockArchive(r));
      return;
    case 0x0A01:
      registerCodes(client.realtime, &client.sentVersion);
      ++client.registrations;
      m_log(r.u16(16) == 0 ? std::string("quote pushes cleared")
                           : "quote pushes of " + std::to_string(r.u16(16)) + " codes asked for, " +
                                 std::to_string(client.realtime.size()) + " held");
      return;
    case 0x0A0A:
      registerCodes(client.realtimeGz, &client.sentVersion);
      ++client.registrations;
      // Forgetting the book versions sends the books of all held codes again, not just of those
      // newly registered.
      client.sentGzVersion.clear();
      return;
    case 0x0A02: out.push_back(Status(r)); AddStatusTotals(out.back(), m_market); return;
    case 0x0C14: m_log(FeedbackLine(r, client.user)); return;
    case 0x0A03: {
      registerCodes(client.alerts, nullptr);
      const auto list = Codes(r, 20, r.u16(16));
      // The answer below already carries these quotes, so their versions are marked as sent and
      // the next push waits for a change.
      for (size_t i : list) client.sentAlertVersion[i] = m_market.Instruments()[i].version;
      out.push_back(Quotes(r, 0x0A03, list));
      return;
    }
    case 0x0A06: {
      const size_t n = r.u16(16);
      if (n == 0) client.ticks.clear();
      for (size_t i : Codes(r, 20, n)) {
        client.ticks.insert(i);
        // Starting from the current serial means that trades made before the registration are not
        // pushed.
        client.sentTicks[i] = m_market.Instruments()[i].tickSerial;
      }
      return;
    }
    default:
      if (IsIndexTrendRequest(type)) out.push_back(IndexTrend(m_market, r));
      else m_log("request type " + Hex(type) + " not answered");
      return;
  }
}

// Gathers what changed for one client since the last call and records it as sent, so the messages
// appended to out have to be delivered: a lost one is not repeated until the next change.
void Responder::Pushes(ClientState& client, std::vector<Bytes>& out) const {
  const auto& all = m_market.Instruments();
  auto realtime = [&](uint16_t type, const std::set<size_t>& set, std::map<size_t, uint64_t>& sent) {
    Writer w = PushHead(type, 20);
    size_t at = 20, n = 0;
    for (size_t i : set) {
      auto it = sent.find(i);
      // The version decides, not the content; a code that has no entry yet is sent in any case.
      if (it != sent.end() && it->second == all[i].version) continue;
      sent[i] = all[i].version;
      at += WriteQuote(w, at, i);
      ++n;
    }
    if (n == 0) return;
    w.i32(16, (int32_t)n);
    out.push_back(w.take());
  };
  // A code held through both registrations gets a single quote, as the two sets are merged and
  // share one map of sent versions.
  std::set<size_t> both = client.realtime;
  both.insert(client.realtimeGz.begin(), client.realtimeGz.end());
  realtime(0x0A01, both, client.sentVersion);
  realtime(0x0A03, client.alerts, client.sentAlertVersion);
  MassPushes(m_market, client.mass, out);
  NewsPushes(client, out);
  {
    // The order books of futures with levels go out beside their quotes.
    Writer books = PushHead(0x0A0A, 20);
    size_t at = 20, n = 0;
    for (size_t i : client.realtimeGz) {
      if (!HasFuturesLevels(all[i].type)) continue;
      auto it = client.sentGzVersion.find(i);
      // Books have their own map: the quote loop above has already marked these versions as sent,
      // and sharing it would hold every book back.
      if (it != client.sentGzVersion.end() && it->second == all[i].version) continue;
      client.sentGzVersion[i] = all[i].version;
      at += WriteLevels(books, at, i);
      ++n;
    }
    if (n > 0) {
      books.i32(16, (int32_t)n);
      out.push_back(books.take());
    }
  }
  HkBrokerPushes(m_market, client, out);
  CommentaryPushes(m_market, m_settings.commentarySeconds, client, out);
  Writer w = PushHead(0x0A06, 20);
  size_t at = 20, blocks = 0;
  for (size_t i : client.ticks) {
    const Instrument& in = all[i];
    uint64_t& sent = client.sentTicks[i];
    if (sent > in.tickSerial) sent = 0;  // a new day began
    // Held to the trades still kept: with 40 sent, a serial of 45 and 3 trades in the list, just
    // the last 3 go out. The serial is then taken over whole, so the two missing ones are not
    // tried again.
    const size_t fresh = (size_t)std::min<uint64_t>(in.tickSerial - sent, in.ticks.size());
    if (fresh == 0) continue;
    sent = in.tickSerial;
    w.u16(at, in.type).text(at + 2, in.code, 6).i32(at + 8, (int32_t)fresh);
    size_t t = at + 12;
    for (size_t k = in.ticks.size() - fresh; k < in.ticks.size(); ++k, t += 24) {
      WriteTick(w, t, in, k);
      // Pushed trades carry their own volume; the 0x0601 and 0x0603 answers keep the day's total.
      w.u32(t + 8, in.ticks[k].volume);
    }
    at = t;
    ++blocks;
  }
  // No message goes out when no held code has new trades.
  if (blocks) {
    w.i32(16, (int32_t)blocks);
    out.push_back(w.take());
  }
}

}  // namespace qsim
