// The big-order panel's wire records: the 164-byte 0x0901 request, its answer (the market's
// big trades of today: 24-byte records after a 128-byte state block and the count at 144)
// and the big-order push (type and key word 0x0A01, u16 count at 16, 20-byte records from
// 18; no other 0x0A01 has that key, nor that layout). Every reader takes the bytes received
// and answers only records that lie whole inside them, whatever count the packet claims.
#pragma once

#include <cstdint>

#include "MarketRecords.h"

namespace kr::quote::right {

constexpr uint16_t kMassAsk = 0x0901;
constexpr int kMassRequestLength = 164;
constexpr int kMassStateSize = 128;
constexpr int kMassStateAt = 16;
constexpr int kMassCountAt = 144;
constexpr int kMassRecordsAt = 148;
constexpr int kMassRecordSize = 24;
constexpr int kMassPushRecordsAt = 18;
constexpr int kMassPushRecordSize = 20;

#pragma pack(push, 1)
// The tail of every 0x0901 request: the class range in hundreds of lots, the server's state
// of the last answer, whether a request was built and the market it was for.
struct MassRequestBlock {
  int16_t nClassBegin = 0;
  int16_t nClassEnd = 0;
  char state[kMassStateSize] = {};
  uint32_t nRequested = 0;
  int16_t nMarketType = -1;
};
#pragma pack(pop)
static_assert(sizeof(MassRequestBlock) == 138);

// One big trade, from an answer (volume in lots) or a push (volume in shares).
struct MassTrade {
  CodeInfo code{};
  int nMinute = 0;
  int32_t lPrice = 0;
  int32_t lVolume = 0;
  int32_t lCount = 0;
};

// lower × 100 ≤ lots < upper × 100.
inline bool PassesMassClass(int nLower, int nUpper, long lLots) { return lLots >= nLower * 100L && lLots < nUpper * 100L; }

// The 164-byte request for the market of `code` (the requester key and the private key the
// code itself); the block's state is sent cleared, and a market kind of 0, 3 or 4 goes as 1.
void BuildMassRequest(char* out, uint8_t nIndex, uint32_t nKey, const CodeInfo& code, const MassRequestBlock& block);

// The answer's records that lie whole in the bytes received; 0 for another type, a short
// answer or a count below 1.
int MassAnswerRecords(const char* data, int received);
MassTrade MassAnswerTrade(const char* data, int i);
// Whether the packet is the big-order push (type and key word 0x0A01).
bool IsMassPush(const char* data, int received);
// The push's records that lie whole in the bytes received; 0 when it is no big-order push.
int MassPushRecords(const char* data, int received);
MassTrade MassPushTrade(const char* data, int i);

}  // namespace kr::quote::right
