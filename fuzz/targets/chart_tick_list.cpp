// Answers and pushes as the tick list beside a chart reads them: a listed stock (or the
// index, whose list holds its members) gets the answer in an event record of its own
// length, whatever its type: quote answers with ticks, the latest and the history ticks,
// member quotes, pushed quotes and pushed ticks. Every count it claims is bounded by the
// bytes that arrived.
#include <afx.h>

#include <DrawRStockTick.h>
#include <KqAnswer.h>
#include <KqBase.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "market_fixture.h"

namespace {

struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

bool Market() {
  static const bool ready = sysbench_test::AddMarket(
                                0x1100, 20260105, {{0x1100, "指数", 1000}, {0x1101, "A股", 1000}},
                                {{0x1100, "1A0001", "综合指数", 300000}, {0x1101, "600000", "浦发银行", 10000}}) !=
                            nullptr;
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || !Market()) return 0;
  // Byte 0: bits 0-2 the layout, bit 3 the index instead of the stock, bit 4 history mode,
  // bits 5-6 the tick filter; the rest is the answer in a buffer of its own size.
  const uint8_t mode = data[0];
  CodeInfo code{};
  code.m_marketType = (mode & 8) ? 0x1100 : 0x1101;
  std::memcpy(code.m_code, (mode & 8) ? "1A0001" : "600000", 6);
  const StockUserInfo* stock = CStockManager::GetStockUserInfo(&code, 0);
  if (stock == nullptr) return 0;
  CDrawRStockTick list(CRect(0, 0, 0, 0));
  list.Create(nullptr, mode & 7);
  list.SetStockInfo(stock, 1, nullptr);
  list.MoveTo(CRect(0, 0, 200, 300), nullptr);
  list.SetFilter((char)((mode >> 5) & 3));
  if (mode & 0x10) list.AddStyle(0x800000);
  std::vector<char> answer(data + 1, data + size);
  // The answer claims the stock's code and the latest packet index, so the list reads it.
  if (answer.size() >= 16) {
    std::memcpy(answer.data() + 8, &code, 8);
    answer[2] = (char)GetPacketIndex(0);
  }
  Arrived rec;
  rec.total = (DWORD)answer.size();
  rec.data = answer.data();
  list.OnUpdateData(&rec, nullptr);
  // The same bytes as trades of the list, one record at a time.
  for (size_t at = 0; at + sizeof(StockTick) <= answer.size(); at += sizeof(StockTick)) {
    StockTick t;
    std::memcpy(&t, answer.data() + at, sizeof t);
    list.HandleStockTrace(&t, -1, nullptr, 0, nullptr);
  }
  return 0;
}
