/*
 * Sends a client a short commentary on the first market's index each time the session enters a new
 * period of the given number of seconds. CommentaryPushes compares the number from
 * CommentaryPeriod with the one kept in the client's state and, on a change, appends a packet.
 * CommentaryPacket builds it from the market as it stands, writing two items through Item.
 */
#include "server/CommentaryPushes.h"

#include <cstdio>
#include <string>

#include "market/Calendar.h"
#include "server/Responder.h"

namespace qsim {

namespace {

constexpr size_t kHead = 20, kItemHead = 76;

// Writes one item at at and moves at past it, so calls in a row pack items without gaps; a
// 100-byte text moves it by 176.
void Item(Writer& w, size_t& at, uint32_t date, uint32_t time, const std::string& title, bool more,
          const std::string& text) {
  w.u32(at, date).u32(at + 4, time).text(at + 8, title, 63).u16(at + 72, more ? 1 : 0);
  w.u16(at + 74, (uint16_t)text.size());
  // A text of no bytes still takes one.
  const size_t bytes = text.empty() ? 1 : text.size();
  w.text(at + kItemHead, text, bytes);
  at += kItemHead + bytes;
}

}  // namespace

Bytes CommentaryPacket(const Market& market) {
  const int s = market.SessionSecond();
  const int minute = s >= kDaySeconds ? kDayMinutes - 1 : s / 60;
  const int clock = (ClockMinuteEnd(minute) - 1) * 60 + (s >= kDaySeconds ? 59 : s % 60);
  // Packs the clock as HHMMSS: 34215 seconds, 09:30:15, give 93015.
  const uint32_t time = (uint32_t)(clock / 3600 * 10000 + clock / 60 % 60 * 100 + clock % 60);
  const uint32_t date = (uint32_t)market.Today();

  std::string name = "指数";
  double last = 0, change = 0;
  if (!market.Markets().empty() && !market.Markets()[0].members.empty()) {
    const Instrument& idx = market.Instruments()[market.Markets()[0].members[0]];
    name = idx.name;
    last = idx.quote.last / 1000.0;
    change = idx.reference > 0 && idx.quote.last > 0 ? (idx.quote.last - idx.reference) * 100.0 / idx.reference : 0;
  }
  char title[64], text[256];
  snprintf(title, sizeof title, "%s盘中点评", name.c_str());
  snprintf(text, sizeof text, "%s报%.2f点，%s%.2f%%，量能平稳，短线以震荡看待。", name.c_str(), last,
           change >= 0 ? "涨" : "跌", change >= 0 ? change : -change);

  Writer w(kHead);
  w.u16(0, 0x0A08).u16(16, kCommentaryKind).i16(18, 2);
  size_t at = kHead;
  Item(w, at, date, time, title, true, text);
  Item(w, at, date, time, std::string("资金流向: ") + name, false, text);
  return w.take();
}

int CommentaryPeriod(const Market& market, int seconds) {
  // A day's quotients run from 0 to kDaySeconds / seconds, so adding one more than that per day
  // keeps numbers of different days apart.
  return seconds > 0 ? market.SessionSecond() / seconds + market.NewDays() * (kDaySeconds / seconds + 1) : 0;
}

void CommentaryPushes(const Market& market, int seconds, ClientState& client, std::vector<Bytes>& out) {
  if (seconds <= 0) return;
  const int period = CommentaryPeriod(market, seconds);
  // The first call only records the period; later, several periods passed at once still give one
  // packet.
  if (client.commentaryPeriod < 0) {
    client.commentaryPeriod = period;
    return;
  }
  if (period == client.commentaryPeriod) return;
  client.commentaryPeriod = period;
  out.push_back(CommentaryPacket(market));
}

}  // namespace qsim
