// The star-field page region as the view builds it; its figures come with the chart pages.
#include "CutStarField.h"

#include <algorithm>
#include <cstring>

#include "AnalisysObjData.h"
#include "MarketRecords.h"
#include "PublicData.h"
#include "KqTools.h"
#include "QuoteRecords.h"

// A default-built region is given no stock here; the other constructor calls SetStock.
CCutStarField::CCutStarField() = default;

CCutStarField::CCutStarField(const CRect& rect, CKqView* view, const StockUserInfo* stock, unsigned long style)
    : CCutBase(rect, stock, view, style) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutStarField::~CCutStarField() { delete[] m_pStars; }

// Null keeps the earlier page settings, from which GetRequestData picks its request form.
void CCutStarField::SetPageInfo(const PageViewInfo* info) {
  if (info != nullptr) m_pageInfo = *info;
}

// Lends the region's own array, which the destructor frees, so callers must not delete it. The
// count and the pointer agree: no stars gives 0 and null.
StarFieldItem* CCutStarField::GetStarFieldItem(int& count) {
  count = m_pStars != nullptr ? m_nStars : 0;
  return count > 0 ? m_pStars : nullptr;
}

void CCutStarField::GetColumnID(long& xColumn, long& yColumn) const {
  xColumn = m_lXColumn;
  yColumn = m_lYColumn;
}

// Bit 0x100 of m_nMarketType marks the selected star. It is cleared on the whole array before it
// is set on the new one, so two stars are not marked together. Null keeps the current selection.
void CCutStarField::SetSelectedStar(StockUserInfo*, StarFieldItem* star) {
  if (star == nullptr) return;
  for (int i = 0; i < m_nStars; ++i) m_pStars[i].m_nMarketType &= ~0x100;
  star->m_nMarketType |= 0x100;
  Invalidate();
}

namespace {

constexpr uint16_t kDynReport = 0x0202;
constexpr uint16_t kCategoryList = 2048;
constexpr uint16_t kCategoryBlock = 1024;
constexpr int kBlockLength = 468;
constexpr int kMarketLength = 44;

}  // namespace

// Builds one request in one of three forms chosen by the page options: a stock list (0x300), a
// named block (0x200) or a market. The record comes from new[] and passes to the caller with its
// size in length. Null with length 0 means there is nothing to ask: no mask for the two columns,
// or an empty stock list.
char* CCutStarField::GetRequestData(StockUserInfo*& stock, int n, short& length, int,
                                    CArray<StockUserInfo*, StockUserInfo*>*, CArray<char*, char*>*,
                                    CArray<short, short>*) {
  if (stock == nullptr) stock = GetStock();
  length = 0;
  DWORD mask1 = 0, mask2 = 0;
  if (CPublicData::GetRequestMask(mask1, mask2, (int)m_lXColumn, (int)m_lYColumn, 0) == 0) return nullptr;
  mask1 |= 0x100;
  const int kind = m_pageInfo.m_nOptions & 0x0F00;
  const int count = (int)m_stocks.GetSize();
  int size = kMarketLength;
  if (kind == 0x300) {
    if (count == 0) return nullptr;
    // Three stocks give 8 * 3 + 44 = 68 bytes; their codes fill bytes 32 to 55.
    size = 8 * count + 44;
  } else if (kind == 0x200) {
    size = kBlockLength;
  }
  // The parentheses zero the record, so bytes that are not written below go out as 0.
  char* record = new char[size]();
  auto* head = reinterpret_cast<DataHead*>(record);
  head->m_type = kDynReport;
  head->m_index = (uint8_t)n;
  head->m_key = GetAskKey();
  if (stock != nullptr) head->m_privateKey = stock->m_stockCode;
  auto put16 = [&](int at, uint16_t v) { std::memcpy(record + at, &v, 2); };
  auto put32 = [&](int at, uint32_t v) { std::memcpy(record + at, &v, 4); };
  put32(20, mask1);
  put32(24, mask2);
  if (kind == 0x300) {
    put16(16, 1);
    put16(28, kCategoryList);
    put16(30, (uint16_t)count);
    for (int i = 0; i < count; ++i) {
      // A null entry keeps its eight zero bytes, so later codes stay at the place their index
      // gives.
      if (m_stocks[i] != nullptr) std::memcpy(record + 32 + 8 * i, &m_stocks[i]->m_stockCode, 8);
    }
  } else if (kind == 0x200) {
    put16(16, 56);
    put16(28, kCategoryBlock);
    put16(30, 44);
    std::strncpy(record + 36, m_pageInfo.m_szBlockName, 32);
  } else {
    put16(16, 3);
    // The mask drops bit 0x40 and the old high byte: 0x1142 becomes 0x02, then 0x1302. Only this
    // copy changes; the bytes put at offset 32 are the original ones.
    uint16_t market = (uint16_t)m_pageInfo.m_nMarket;
    // Bit 0x40 asks for that kind in every exchange.
    if (market & 0x40) market = (uint16_t)((market & 0xBF) | 0x1300);
    put16(28, market);
    std::memcpy(record + 32, &m_pageInfo.m_nMarket, 8);
  }
  length = (short)size;
  return record;
}

// Cuts the data into fixed-size records, decodes each and passes it to visit. The result is the
// number of records walked, even when visit is empty.
int CCutStarField::WalkDynReport(const void* data, long length, long received, DWORD mask1, DWORD mask2, int limit,
                                 const DynRecordVisit& visit) {
  if (data == nullptr || length <= 0 || received <= 0 || limit <= 0) return 0;
  // The decoder reads these bits only, so the record size follows from them alone.
  long size = (long)sizeof(CodeInfo);
  // Each set bit among these 28, and the 6 of mask2, adds four bytes: three set bits make a record
  // 12 bytes longer than CodeInfo.
  for (int i = 0; i < 28; ++i) size += (mask1 & (1UL << i)) ? 4 : 0;
  for (int i = 0; i < 6; ++i) size += (mask2 & (1UL << i)) ? 4 : 0;
  // Taking the smaller length keeps the walk inside what has arrived.
  const long end = std::min(length, received);
  const auto* p = static_cast<const char*>(data);
  int n = 0;
  // A cut-off last record is left out: 50 bytes with a record size of 20 give two records.
  for (long at = 0; n < limit && end - at >= size; at += size, ++n) {
    // Fresh zeroed structures keep one record's values from showing up in the next.
    KqStockRealTime quote{};
    StockOtherData other{};
    CodeInfo code{};
    CKqTools::FormatDynReport(p + at, (long)mask1, (long)mask2, &quote, &other, &code);
    if (visit) visit(code, quote, other);
  }
  return n;
}
