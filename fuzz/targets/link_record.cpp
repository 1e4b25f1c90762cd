// The record the market-data client sends the trading client in WM_COPYDATA: read at any
// size (only the exact size is a record), then written and read again to the same fields (a
// text that fills its field unterminated is written one character short, terminated).
#include <cstdlib>

#include "frame/LinkRecord.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  LinkRecord r;
  if (!LinkRecord::FromBytes(data, size, &r)) {
    if (size == LinkRecord::kSize) abort();
    return 0;
  }
  if (r.code.size() > 6 || r.text.size() > 255) abort();
  LinkRecord::Bytes bytes = r.ToBytes();
  LinkRecord back;
  if (!LinkRecord::FromBytes(bytes.data(), bytes.size(), &back)) abort();
  if (back.hTradeWnd != r.hTradeWnd || back.hQuoteWnd != r.hQuoteWnd || back.code != r.code ||
      back.side != r.side || back.value != r.value || back.text != r.text.substr(0, 254))
    abort();
  return 0;
}
