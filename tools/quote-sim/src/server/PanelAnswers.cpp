#include "server/PanelAnswers.h"

#include <algorithm>
#include <cctype>

namespace qsim {

namespace {

constexpr size_t kHead = 16;
constexpr size_t kFileHead = 420;
constexpr const char* kStatusFileName = "tvqwel.ini";

}  // namespace

uint32_t TickTradeCount(const Instrument& in, size_t k) {
  // tickSerial counts every trade of the day, those that left the kept list included.
  const uint64_t behind = in.ticks.size() - 1 - k;
  return (uint32_t)(in.tickSerial > behind ? in.tickSerial - behind : 0);
}

void WriteTick(Writer& w, size_t at, const Instrument& in, size_t k) {
  const Tick& t = in.ticks[k];
  w.i16(at, t.minute).u8(at + 3, (uint8_t)t.second).i32(at + 4, t.price).u32(at + 8, t.total);
  // Futures trades carry the open interest where stocks carry the trade count.
  w.i32(at + 12, t.bid).i32(at + 16, t.ask).u32(at + 20, (in.type & 0xF000) == 0x4000 ? t.interest : TickTradeCount(in, k));
  // Hong Kong trades carry their own volume and, where others keep the count, the type.
  if ((in.type & 0xF000) == 0x2000) w.u32(at + 8, t.volume).u32(at + 20, (uint8_t)t.type);
}

std::string StatusMarks(const Instrument& in, size_t instrument) {
  // A few stocks carry one mark, in the first position; the rest none.
  if (!in.index && instrument % 10 == 3) return "R...";
  return "....";
}

void WritePanelFields(Writer& w, size_t entry, size_t body, const Instrument& in, size_t instrument, size_t members) {
  w.u32(entry + 8 + 16, (uint32_t)std::min<uint64_t>(in.tickSerial, UINT32_MAX));
  w.text(entry + 8 + 20, StatusMarks(in, instrument), 4);
  if (!in.index) return;
  // The index form and the quote table read an index's amount in hundreds of yuan.
  w.f32(body + 20, (float)(in.quote.amount / 100.0));
  const uint16_t stocks = (uint16_t)std::min<size_t>(members, 65535);
  w.u16(body + 28, stocks).u16(body + 58, stocks);
}

Bytes LatestTicks(const Reader& request, const Market& market, int instrument) {
  Writer w(20);
  w.raw(0, request.data(), std::min<size_t>(kHead, request.size()));
  size_t n = 0;
  if (instrument >= 0) {
    const Instrument& in = market.Instruments()[(size_t)instrument];
    const int asked = request.i16(28);
    n = asked < 1 ? in.ticks.size() : std::min<size_t>((size_t)asked, in.ticks.size());
    const size_t first = in.ticks.size() - n;
    for (size_t k = 0; k < n; ++k) WriteTick(w, 20 + 24 * k, in, first + k);
  }
  w.i32(16, (int32_t)n);
  return w.take();
}

std::string StatusFile() {
  return "[第一位]\r\nR=融资融券标的\r\n[第二位]\r\nS=停牌\r\n[第三位]\r\nN=新股上市首日\r\n"
         "[第四位]\r\nD=除权除息日\r\n";
}

bool StatusFileAnswer(const Reader& request, Bytes& out) {
  std::string name = request.text(228, 192);
  const size_t cut = name.find_last_of("/\\");
  if (cut != std::string::npos) name = name.substr(cut + 1);
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return (char)std::tolower(c); });
  if (lower != kStatusFileName) return false;
  const std::string content = StatusFile();
  Writer w(kFileHead);
  w.raw(0, request.data(), std::min<size_t>(kHead, request.size()));
  w.text(224, name, 192).i32(416, (int32_t)content.size()).raw(kFileHead, content.data(), content.size());
  out = w.take();
  return true;
}

}  // namespace qsim
