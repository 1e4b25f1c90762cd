// Answers of the quote server as the forms beside a chart read them: the stock quote
// form in each of its modes, the title strip and the index form, live or in history
// mode, each handed the answer in the event record of its arrival.
#include <afx.h>

#include <DrawRFuturesForm.h>
#include <DrawRGoldForm.h>
#include <DrawRIndexForm.h>
#include <DrawRStockForm.h>
#include <DrawRStockTitle.h>
#include <StockManager.h>

#include <cstring>
#include <memory>
#include <vector>

#include "fuzz_support.h"

namespace {

// An event record of the communication library with 64-bit pointers: size, handle, event,
// server type, sub-kind, extra, total, done, data.
struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 10) return 0;
  // Byte 0: the table (0-4 the quote form's modes, 5 the title, 6 the index form, 7 and 8
  // the futures forms, 9 the futures totals, 10 the futures values, 11 gold, 12 and 13 the
  // currency form in rows and as a strip); byte 1
  // bit 0: history mode; bytes 2-9: the stock's code. An answer whose key names no listed
  // stock stands for the default record, which the table is given, so that answers get
  // past the stock test.
  CodeInfo code{};
  std::memcpy(&code, data + 2, 8);
  StockUserInfo stock;
  if (const StockUserInfo* known = CStockManager::GetStockUserInfo(&code, 1)) stock = *known;
  else stock.m_stockCode = code;
  std::unique_ptr<CDrawRTable> table;
  const int which = data[0] % 14;
  if (which == 7 || which == 8) {
    std::unique_ptr<CDrawRFuturesForm> t;
    if (which == 7) t = std::make_unique<CDrawRFuturesForm>(CRect(0, 0, 200, 400));
    else t = std::make_unique<CDrawRFuturesForm2>(CRect(0, 0, 200, 400));
    t->Create(nullptr, &stock);
    table = std::move(t);
  } else if (which == 9) {
    auto t = std::make_unique<CDrawRFuturesTotalTable>(CRect(0, 0, 200, 200));
    t->Create(nullptr);
    table = std::move(t);
  } else if (which == 10) {
    auto t = std::make_unique<CDrawRFuturesValue>(CRect(0, 0, 200, 200));
    t->Create(nullptr);
    table = std::move(t);
  } else if (which == 11) {
    auto t = std::make_unique<CDrawRGoldForm>(CRect(0, 0, 200, 200));
    t->Create(nullptr, nullptr);
    table = std::move(t);
  } else if (which >= 12) {
    auto t = std::make_unique<CDrawRForeignForm>(CRect(0, 0, 200, 200));
    t->Create(nullptr, (short)(which - 12));
    table = std::move(t);
  } else if (which == 5) {
    auto t = std::make_unique<CDrawRStockTitle>(CRect(0, 0, 200, 20));
    t->Create(nullptr);
    table = std::move(t);
  } else if (which == 6) {
    auto t = std::make_unique<CDrawRIndexForm>(CRect(0, 0, 200, 200));
    t->Create(nullptr);
    table = std::move(t);
  } else {
    auto t = std::make_unique<CDrawRStockForm>(CRect(0, 0, 200, 400), which);
    t->Create(nullptr);
    table = std::move(t);
  }
  table->SetStockInfo(&stock, 1, nullptr);
  if (data[1] & 1) table->AddStyle(RT_HISTORY);
  // The answer in a buffer of its own size, under the latest index, so a read past its end is seen.
  std::vector<char> answer(data + 10, data + size);
  if (answer.size() >= 4) answer[2] = (char)GetPacketIndex(0);
  Arrived rec;
  rec.total = (DWORD)answer.size();
  rec.data = answer.data();
  table->OnUpdateData(&rec, nullptr);
  return 0;
}
