// The status record totals and the feedback log line.
#include "server/StatusAnswers.h"

#include <algorithm>

namespace qsim {

// An index is recognised as the first member of a market's list, by both type and code. Markets
// that are empty or do not start with an index are passed over.
void AddStatusTotals(Bytes& answer, const Market& market) {
  const Reader r(answer);
  const int32_t count = r.i32(16);
  const auto& all = market.Instruments();
  for (int32_t k = 0; k < count; ++k) {
    const size_t at = 20 + 32 * (size_t)k;
    // The count comes from the answer itself, so a record that is cut short ends the walk.
    if (!r.has(at, 32)) return;
    const uint16_t type = r.u16(at);
    const std::string code = r.text(at + 2, 6);
    for (const MarketInfo& mi : market.Markets()) {
      if (mi.members.empty() || !all[mi.members[0]].index || all[mi.members[0]].type != type || all[mi.members[0]].code != code) continue;
      // The index itself is not counted: 301 members give 300, or 0x012C, stored as 2C 01.
      const size_t stocks = mi.members.size() - 1;
      const uint16_t n = (uint16_t)std::min<size_t>(stocks, 0xFFFF);
      answer[at + 30] = (uint8_t)(n & 0xFF);
      answer[at + 31] = (uint8_t)(n >> 8);
    }
  }
}

std::string FeedbackLine(const Reader& request, const std::string& user) {
  const size_t said = request.u32(4);
  // Avoids unsigned wrap-around: a 12-byte request has room 0.
  const size_t room = request.size() > 20 ? request.size() - 20 : 0;
  std::string text = request.text(20, std::min(said, room));
  const size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return "feedback from " + (user.empty() ? std::string("?") : user) + ": " + text;
}

}  // namespace qsim
