// Index trend answers and real-time pushes as the index pages merge them: the trend and
// lead page, the breadth pages, the six-index page and the two exchange indices.
#include <afx.h>

#include <AnalisysObjData.h>
#include <CutMajorIndexADLBBI.h>
#include <CutMajorIndexTrend.h>
#include <CutMulIndex.h>
#include <CutSHSZIndex.h>
#include <DrawTMajorIndex.h>
#include <KqBase.h>
#include <KqBourseInfo.h>
#include <KqView.h>
#include <StockManager.h>

#include <cstring>
#include <vector>

#include "fuzz_support.h"

namespace {

// Lays out a market image in one buffer: a description with a single type, then one record per
// code, with the code doubling as the name. The buffer size, m_total and the fill loop all follow
// codes.size(), so they must stay in step.
void AddIndexMarket(short type, const std::vector<const char*>& codes) {
  std::vector<char> buf(CStockManager::MarketDataSize(1, (int)codes.size()));
  auto* desc = reinterpret_cast<CommBourseInfo*>(buf.data());
  StoreFixedText(desc->m_name, "fuzz", 20);
  desc->m_marketType = (uint16_t)type;
  desc->m_typeCount = 1;
  desc->m_date = 20260105;
  StockType& kind = desc->m_types[0];
  StoreFixedText(kind.m_typeName, "index", 20);
  kind.m_typeCode = type;
  kind.m_total = (int16_t)codes.size();
  kind.m_priceUnit = 1000;
  kind.m_decimals = 2;
  kind.m_periods[0] = {570, 690};
  kind.m_periods[1] = {780, 900};
  // The last zero-based minute of the two periods: 690 - 570 and 900 - 780 give 120 each, 240
  // together, so 239.
  kind.m_lastPos = 239;
  auto* recs = reinterpret_cast<StockInitInfo*>(buf.data() + 32 + 80 + 4);
  for (size_t i = 0; i < codes.size(); ++i) {
    StoreFixedText(recs[i].m_name, codes[i], 16);
    recs[i].m_code.m_marketType = type;
    StoreFixedText(recs[i].m_code.m_code, codes[i], 6);
    recs[i].m_prevClose = 3000000;
  }
  CKqBourseInfo* market = nullptr;
  CStockManager::AddMarketData(reinterpret_cast<OneMarketData*>(buf.data()), 100000, &market, nullptr, 1);
}

void Markets() {
  // The static initialiser runs once per process, so later inputs reuse these markets instead of
  // adding them again.
  static const bool made = [] {
    AddIndexMarket(0x1100, {"1A0001", "1A0002", "1A0003", "1B0001", "1B0002", "1B0003", "1B0004", "1B0005", "1B0006"});
    AddIndexMarket(0x1200, {"2A01", "2A02", "2A03"});
    CStockManager::InitMarketInfo();
    return true;
  }();
  (void)made;
}

struct Arrived {
  DWORD size = 36, handle = 1, event = 32, server = 258, subKind = 4, extra = 0, total = 0, done = 0;
  const void* data = nullptr;
};

// Addresses the answer to the element about the stock under the latest packet index.
void Address(std::vector<char>& answer, uint32_t key, const StockUserInfo& stock) {
  // The last write below covers bytes 8 to 15, so a shorter answer is left as it came.
  if (answer.size() < 16) return;
  answer[2] = (char)GetPacketIndex(0);
  std::memcpy(answer.data() + 4, &key, 4);
  std::memcpy(answer.data() + 8, &stock.m_stockCode, 8);
}

template <class Page>
void Feed(Page& page, std::vector<char> answer, bool address, uint32_t key, const StockUserInfo* stock) {
  // The answer is taken by value, so the patch stays in this copy and a second Feed starts from
  // the input's raw bytes.
  if (address && stock != nullptr) Address(answer, key, *stock);
  Arrived rec;
  rec.total = (DWORD)answer.size();
  rec.data = answer.data();
  page.OnUpdateData(&rec, nullptr);
}

}  // namespace

// Byte 0 picks the page in bits 0-2 and addressing in bit 7, byte 1 picks a variant or an index
// within the page, and the rest is the answer, which may be empty.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Markets();
  const uint8_t mode = data[0];
  const bool address = (mode & 0x80) != 0;
  // The answer in a buffer of its own size, so a read past its end is seen.
  std::vector<char> answer(data + 2, data + size);
  CKqView view;
  const StockUserInfo* sh = CStockManager::GetStockUserInfo("1A0001", 0x1100, 1, 0);
  if (sh == nullptr) return 0;
  switch (mode & 0x7) {
    case 0:
    case 1: {
      view.GetPageInfo()->m_nPageType = (mode & 1) ? 18 : 16;
      CCutMajorIndexTrend page(CRect(0, 0, 400, 300), sh, &view);
      Feed(page, answer, address, page.GetAskKey(), sh);
      // The same page gets the unpatched bytes next, on top of whatever state the first answer
      // left.
      Feed(page, answer, false, 0, nullptr);
      break;
    }
    case 2: {
      // The last argument stays within 21 to 23: a data[1] of 5 gives 21 + 2 = 23.
      CCutMajorIndexADLBBI page(CRect(0, 0, 400, 300), &view, sh, 21 + data[1] % 3);
      Feed(page, answer, address, page.GetAskKey(), sh);
      Feed(page, answer, false, 0, nullptr);
      break;
    }
    case 3: {
      CCutMulIndex page(CRect(0, 0, 600, 400), sh, &view);
      const int i = data[1] % CCutMulIndex::kIndices;
      // Key and stock come from the same i, so an addressed answer matches one figure.
      Feed(page, answer, address, page.GetIndexFigure(i)->GetAskKey(), &page.GetIndexStock(i));
      break;
    }
    // Values 3 bits can hold beyond the cases above, 4 to 7, all land here.
    default: {
      CCutSHSZIndex page(CRect(0, 0, 600, 400), nullptr, &view);
      const int i = data[1] % CCutSHSZIndex::kIndices;
      if (page.IsLoaded()) Feed(page, answer, address, page.GetIndexFigure(i)->GetAskKey(), &page.GetIndexStock(i));
      break;
    }
  }
  return 0;
}
