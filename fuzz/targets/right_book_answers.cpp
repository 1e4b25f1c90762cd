// The order-book panel's readers on any bytes cut at any length: the history answers of
// stocks (0x0602), Hong Kong (0x0607) and futures (0x0608) counted only whole inside the
// bytes received, every record turned into a row and its six cell texts, and the bytes
// read as a pushed quote record of the received size.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "tables/right/BuySellOrderRecords.h"

namespace {

using namespace kr::quote::right;

void Texts(const BookRow& row, const BookFormat& f) {
  if (BookTradeText(row, f).IsEmpty()) std::abort();
  for (int k = 1; k <= 5; ++k)
    if (BookLevelText(row, f, k).IsEmpty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // Byte 0: how much of the answer was received (a fraction of it); byte 1: the answer's
  // type (bits 0-1), the Hong Kong market's kind (bits 2-3) and the hand size (bits 4-7).
  const size_t body = size - 2;
  const size_t received = body * data[0] / 255;
  std::vector<char> answer(data + 2, data + 2 + received);
  static const uint16_t kTypes[] = {kBookStock, kBookHK, kBookFutures, 0x0601};
  if (answer.size() >= 2) std::memcpy(answer.data(), &kTypes[data[1] & 3], 2);
  const char* p = answer.data();
  const int n = (int)received;
  const short market = (short)(0x2100 | ((data[1] >> 2) & 3));
  BookFormat f;
  f.lHand = data[1] >> 4;
  f.lPrevClose = 1000;

  int recordSize = 0;
  const int count = BookAnswerRecords(p, n, &recordSize);
  if (count < 0 || (count > 0 && kBookRecordsAt + (long)count * recordSize > n)) std::abort();
  int32_t holding = 0;
  for (int i = 0; i < count; ++i) {
    const char* rec = p + kBookRecordsAt + (size_t)recordSize * i;
    const char* prev = i > 0 ? rec - recordSize : nullptr;
    BookRow row;
    if (recordSize == kStockBookSize) row = StockBookRow(rec, prev);
    else if (recordSize == kHKBookSize) row = HKBookRow(rec, prev, 1000, market);
    else row = FuturesBookRow(rec, prev, holding);
    Texts(row, f);
  }
  Texts(StockPushRow(p, n), f);
  Texts(HKPushRow(p, n, 1000, market), f);
  Texts(FuturesPushRow(p, n, holding), f);
  return 0;
}
