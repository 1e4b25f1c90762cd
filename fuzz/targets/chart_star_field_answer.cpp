// The star-field page's reads of outside input: the walk over a dynamic-report answer (the
// masks and the declared length from the answer itself, the received length from the
// input's size), the answer made into stars, and a real-time push into stars that exist.
#include <afx.h>

#include <AnalisysObjData.h>
#include <CutStarField.h>
#include <MarketRecords.h>
#include <QuoteRecords.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Three listed stocks with a star each.
class Page : public CCutStarField {
 public:
  Page() {
    for (int i = 0; i < 3; ++i) {
      m_own[i].m_stockCode.m_marketType = 0x1101;
      std::memcpy(m_own[i].m_stockCode.m_code, i == 0 ? "600000" : i == 1 ? "600001" : "600002", 6);
      m_own[i].m_prevClose = 10000;
      m_stocks.Add(&m_own[i]);
    }
    HandleAnsDynamicData(nullptr, 0, 0, 0, 0);
  }
  StockUserInfo m_own[3];
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 28) return 0;
  uint32_t mask1 = 0, mask2 = 0, length = 0;
  std::memcpy(&mask1, data + 16, 4);
  std::memcpy(&mask2, data + 20, 4);
  std::memcpy(&length, data + 24, 4);
  // A copy of exactly the bytes after the head, so a read past them is caught.
  std::vector<uint8_t> area(data + 28, data + size);
  const long received = (long)area.size();
  long seen = 0;
  const int n = CCutStarField::WalkDynReport(area.empty() ? nullptr : area.data(), (long)(length & 0x7FFFFFFF),
                                             received, mask1, mask2, 1 + data[2] * 16,
                                             [&](const CodeInfo&, const KqStockRealTime&, const StockOtherData&) {
                                               ++seen;
                                             });
  if (n != seen || n < 0) __builtin_trap();

  Page page;
  page.HandleAnsDynamicData(area.empty() ? nullptr : area.data(), (long)(length & 0x7FFFFFFF), received, mask1,
                            mask2);
  int stars = 0;
  page.GetStarFieldItem(stars);
  if (stars < 0 || stars > 3) __builtin_trap();
  // The whole input as a push into the page's three stars.
  Page pushed;
  std::vector<uint8_t> whole(data, data + size);
  pushed.HandlePush(whole.data(), (int)whole.size());
  StarFieldItem* s = pushed.GetStarFieldItem(stars);
  if (stars != 3) __builtin_trap();
  for (int i = 1; i < stars; ++i)
    if (s[i - 1].X() > s[i].X()) __builtin_trap();
  return 0;
}
