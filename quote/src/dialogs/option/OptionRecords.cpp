/*
 * Turns a buffer of fixed-size option records into structs and groups them by month in one pass.
 * ReadOptionRecords empties both outputs first and hands each whole record to ReadOptionRecord.
 * The groups hold indexes into the record list, so the two vectors belong together.
 */
#include "dialogs/option/OptionRecords.h"

#include "tables/right/BuySellOrderRecords.h"

namespace kr::quote::option {

namespace right = kr::quote::right;

// p must point at kRecordSize readable bytes.
OptionRecord ReadOptionRecord(const char* p) {
  OptionRecord r;
  r.nKey = right::FieldAt<int32_t>(p, kRecordSize, 0);
  r.bPut = p[14] == 'P';
  r.fStrike = right::FieldAt<float>(p, kRecordSize, 15);
  r.fOpen = right::FieldAt<float>(p, kRecordSize, 23);
  r.fHigh = right::FieldAt<float>(p, kRecordSize, 27);
  r.fLatest = right::FieldAt<float>(p, kRecordSize, 39);
  r.fBid = right::FieldAt<float>(p, kRecordSize, 43);
  r.fAsk = right::FieldAt<float>(p, kRecordSize, 47);
  r.fBidVolume = right::FieldAt<float>(p, kRecordSize, 51);
  r.fAskVolume = right::FieldAt<float>(p, kRecordSize, 55);
  return r;
}

void ReadOptionRecords(const char* pBuffer, int nLength, std::vector<OptionRecord>& records,
                       std::vector<MonthEntry>& months) {
  records.clear();
  months.clear();
  const int n = pBuffer && nLength > 0 ? nLength / kRecordSize : 0;
  records.reserve((size_t)n);
  for (int i = 0; i < n; ++i) {
    const OptionRecord r = ReadOptionRecord(pBuffer + (size_t)kRecordSize * i);
    // Keys 20240105, 20240119 and 20240202 give two months, records 0 to 1 and record 2 alone. The
    // i == 0 test comes first because back() needs a record already stored.
    if (i == 0 || r.nKey / 100 != records.back().nKey / 100) months.push_back({r.nKey, i, i});
    else months.back().nLast = i;
    records.push_back(r);
  }
}

}  // namespace kr::quote::option
