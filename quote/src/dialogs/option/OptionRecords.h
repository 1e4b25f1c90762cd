// The Hong Kong option records the option report lists: fixed 83-byte records back to back,
// ordered by series key (its value / 100 is the contract month YYYYMM), and the months they
// fall into. Only whole records are read; a remainder is ignored.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace kr::quote::option {

constexpr int kRecordSize = 83;

struct OptionRecord {
  int32_t nKey = 0;
  bool bPut = false;
  float fStrike = 0, fOpen = 0, fHigh = 0, fLatest = 0, fBid = 0, fAsk = 0, fBidVolume = 0, fAskVolume = 0;
};

// A month: the key of its first record and the indexes of its first and last records.
struct MonthEntry {
  int32_t nKey = 0;
  int nFirst = 0;
  int nLast = 0;
};

OptionRecord ReadOptionRecord(const char* p);
// The whole records of the buffer and the months they make: a month starts at the first
// record and wherever key / 100 changes.
void ReadOptionRecords(const char* pBuffer, int nLength, std::vector<OptionRecord>& records,
                       std::vector<MonthEntry>& months);

}  // namespace kr::quote::option
