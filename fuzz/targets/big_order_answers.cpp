// The big-order panel's readers on any bytes cut at any length: the 0x0901 answer (24-byte
// trades after the count at 144) and the big-order push (u16 count at 16, 20-byte trades
// from 18, known by its key word), each counted only whole inside the bytes received, every
// trade read and put to the class filter; and the option report's 83-byte records with the
// months they make.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "BigOrderPush.h"
#include "dialogs/option/OptionRecords.h"
#include "fuzz_support.h"
#include "tables/right/MassDataRecords.h"

using namespace kr::quote::right;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: how much of the packet was received (a fraction of it); byte 1: bits 0-1 the
  // packet's type (answer, push, a quote push under another key, option records), bits 2-7
  // the class range's lower bound.
  const size_t body = size - 2;
  const size_t received = body * data[0] / 255;
  std::vector<char> packet(data + 2, data + 2 + received);
  const int kind = data[1] & 3;
  const int lower = data[1] >> 2, upper = lower + 4;
  if (packet.size() >= 8 && kind < 3) {
    const uint16_t type = kind == 0 ? 0x0901 : 0x0A01;
    const uint32_t key = kind == 1 ? 0x0A01 : 0;
    std::memcpy(packet.data(), &type, 2);
    std::memcpy(packet.data() + 4, &key, 4);
  }
  const char* p = packet.data();
  const int n = (int)received;
  const int answered = MassAnswerRecords(p, n);
  if (answered < 0 || (answered > 0 && kMassRecordsAt + (long)answered * kMassRecordSize > n)) std::abort();
  long listed = 0;
  for (int i = 0; i < answered; ++i) listed += PassesMassClass(lower, upper, MassAnswerTrade(p, i).lVolume);
  const int pushed = MassPushRecords(p, n);
  if (pushed < 0 || (pushed > 0 && kMassPushRecordsAt + (long)pushed * kMassPushRecordSize > n)) std::abort();
  if (pushed > 0 && (!IsMassPush(p, n) || !IsBigOrderPush(p))) std::abort();
  for (int i = 0; i < pushed; ++i) listed += PassesMassClass(lower, upper, MassPushTrade(p, i).lVolume / 100);
  if (listed > answered + pushed) std::abort();
  if (n >= 8) {
    MassRequestBlock block;
    std::memcpy(&block, p, std::min<size_t>(sizeof block, received));
    char request[kMassRequestLength];
    CodeInfo code{};
    std::memcpy(&code, p, sizeof code);
    BuildMassRequest(request, 1, 2, code, block);
    for (int at = 24; at < 152; ++at)
      if (request[at] != 0) std::abort();
  }

  std::vector<kr::quote::option::OptionRecord> records;
  std::vector<kr::quote::option::MonthEntry> months;
  kr::quote::option::ReadOptionRecords(p, n, records, months);
  if ((int)records.size() != n / kr::quote::option::kRecordSize) std::abort();
  int covered = 0;
  for (const auto& m : months) {
    if (m.nFirst != covered || m.nLast < m.nFirst) std::abort();
    covered = m.nLast + 1;
  }
  if (covered != (int)records.size()) std::abort();
  return 0;
}
