#include "dialogs/option/OptionRecords.h"

namespace kr::quote::option {

namespace {
template <class T>
T At(const char* p, int offset) {
  T v;
  std::memcpy(&v, p + offset, sizeof v);
  return v;
}
}  // namespace

OptionRecord ReadOptionRecord(const char* p) {
  OptionRecord r;
  r.nKey = At<int32_t>(p, 0);
  r.bPut = p[14] == 'P';
  r.fStrike = At<float>(p, 15);
  r.fOpen = At<float>(p, 23);
  r.fHigh = At<float>(p, 27);
  r.fLatest = At<float>(p, 39);
  r.fBid = At<float>(p, 43);
  r.fAsk = At<float>(p, 47);
  r.fBidVolume = At<float>(p, 51);
  r.fAskVolume = At<float>(p, 55);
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
    if (i == 0 || r.nKey / 100 != records.back().nKey / 100) months.push_back({r.nKey, i, i});
    else months.back().nLast = i;
    records.push_back(r);
  }
}

}  // namespace kr::quote::option
