// What the simulator answers for its Hong Kong instruments: the 108-byte quote record with
// its other data, the value answer 0x0609, and the broker queues of 0x0A05 with their
// pushes.
#pragma once

#include <cstddef>
#include <vector>

#include "market/Market.h"
#include "wire/Bytes.h"

namespace qsim {

struct ClientState;

// One quote entry of a Hong Kong instrument at the offset: the code, the other data and
// the 108-byte record; its length.
size_t WriteHkQuote(Writer& w, size_t at, const Market& market, size_t instrument);
// 0x0609: the request's head, the day so far, the reference and the value figures.
Bytes HkValues(const Market& market, const Reader& request);
// 0x0A05: the queues of the Hong Kong instruments among the request's codes, which the
// client is then sent again whenever they change.
Bytes HkBrokerAnswer(const Market& market, const Reader& request, ClientState& client);
// The 0x0A05 pushes of the registered queues that changed.
void HkBrokerPushes(const Market& market, ClientState& client, std::vector<Bytes>& out);

}  // namespace qsim
