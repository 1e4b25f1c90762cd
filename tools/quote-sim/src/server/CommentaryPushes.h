// The real-time commentary the simulator pushes (0x0A08): every [Push] CommentarySeconds of
// market time, one packet of kind 1 with two items on the first exchange's index, one carrying only its
// title (the more flag) and one its whole text.
#pragma once

#include <vector>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

struct ClientState;

constexpr uint16_t kCommentaryKind = 1;

// The packet of the market's present moment.
Bytes CommentaryPacket(const Market& market);
// The period of the market's present moment (of seconds each, above 0); a login notes it.
int CommentaryPeriod(const Market& market, int seconds);
// One packet when a new period began since the client's last (or its login).
void CommentaryPushes(const Market& market, int seconds, ClientState& client, std::vector<Bytes>& out);

}  // namespace qsim
