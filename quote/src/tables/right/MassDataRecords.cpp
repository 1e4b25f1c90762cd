// The big-order records, read inside the bytes received.
#include "tables/right/MassDataRecords.h"

#include <algorithm>
#include <cstring>

#include "BigOrderPush.h"
#include "tables/right/BuySellOrderRecords.h"

namespace kr::quote::right {

// Builds the big-order request and turns the packed records of answers and pushes into MassTrade
// values. Callers first take the count from MassAnswerRecords or MassPushRecords, which check type
// and length, and read only indexes below it, since the trade readers do not check theirs.
void BuildMassRequest(char* out, uint8_t nIndex, uint32_t nKey, const CodeInfo& code, const MassRequestBlock& block) {
  std::memset(out, 0, kMassRequestLength);
  const uint16_t type = kMassAsk, units = 18;
  std::memcpy(out, &type, 2);
  out[2] = (char)nIndex;
  std::memcpy(out + 4, &nKey, 4);
  std::memcpy(out + 8, &code, sizeof code);
  std::memcpy(out + 16, &units, 2);
  MassRequestBlock sent = block;
  std::memset(sent.state, 0, sizeof sent.state);
  const int kind = sent.nMarketType & 0xF;
  // Only the low four bits change: 0x13 goes out as 0x11. The caller's block keeps its own market,
  // as this is a copy.
  if (kind == 0 || kind == 3 || kind == 4) sent.nMarketType = (int16_t)((sent.nMarketType & ~0xF) | 1);
  std::memcpy(out + 20, &sent, sizeof sent);
}

int MassAnswerRecords(const char* data, int received) {
  if (!data || received < kMassRecordsAt || FieldAt<uint16_t>(data, received, 0) != kMassAsk) return 0;
  const int32_t claimed = FieldAt<int32_t>(data, received, kMassCountAt);
  if (claimed < 1) return 0;
  // With 10 claimed and 225 bytes received, (225 - 148) / 24 gives 3 whole records.
  return std::min<int>(claimed, (received - kMassRecordsAt) / kMassRecordSize);
}

MassTrade MassAnswerTrade(const char* data, int i) {
  const char* r = data + kMassRecordsAt + (size_t)kMassRecordSize * i;
  MassTrade t;
  t.nMinute = FieldAt<int32_t>(r, kMassRecordSize, 0);
  std::memcpy(&t.code, r + 4, sizeof t.code);
  t.lPrice = FieldAt<int32_t>(r, kMassRecordSize, 12);
  t.lVolume = FieldAt<int32_t>(r, kMassRecordSize, 16);
  t.lCount = FieldAt<int32_t>(r, kMassRecordSize, 20);
  return t;
}

// The length is tested first, so IsBigOrderPush sees at least 18 bytes.
bool IsMassPush(const char* data, int received) { return received >= kMassPushRecordsAt && IsBigOrderPush(data); }

int MassPushRecords(const char* data, int received) {
  if (!IsMassPush(data, received)) return 0;
  const int claimed = FieldAt<uint16_t>(data, received, 16);
  return std::min<int>(claimed, (received - kMassPushRecordsAt) / kMassPushRecordSize);
}

MassTrade MassPushTrade(const char* data, int i) {
  const char* r = data + kMassPushRecordsAt + (size_t)kMassPushRecordSize * i;
  // lCount stays 0, as no count is read from a push.
  MassTrade t;
  std::memcpy(&t.code, r, sizeof t.code);
  t.nMinute = FieldAt<int16_t>(r, kMassPushRecordSize, 10);
  t.lPrice = FieldAt<int32_t>(r, kMassPushRecordSize, 12);
  t.lVolume = FieldAt<int32_t>(r, kMassPushRecordSize, 16);
  return t;
}

}  // namespace kr::quote::right
