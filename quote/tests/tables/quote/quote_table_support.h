// What the quote table tests share: stocks made from a code, a table of the given columns
// in a window of a known height, and quote records laid out by offset.
#pragma once

#include <cstring>
#include <initializer_list>
#include <vector>

#include "MarketRecords.h"
#include "tables/quote/KqGridTable.h"
#include "../tables_test_support.h"

namespace quotetest {

struct Stock : StockUserInfo {
  Stock(short type, const char* code, const char* name = "", int prevClose = 0, unsigned fiveDay = 0) {
    m_stockCode.m_marketType = type;
    std::memset(m_stockCode.m_code, 0, 6);
    std::memcpy(m_stockCode.m_code, code, std::min<size_t>(6, std::strlen(code)));
    StoreFixedText(m_stockName, name, 16);
    m_prevClose = prevClose;
    m_fiveDayVolume = fiveDay;
  }
};

// A quote record: code, the 24-byte other data, then the market part.
struct Record {
  std::vector<char> bytes;
  Record(const CodeInfo& code, int partSize) : bytes(32 + partSize, '\0') { std::memcpy(bytes.data(), &code, 8); }
  Record& I32(int partOffset, int32_t v) {
    std::memcpy(bytes.data() + 32 + partOffset, &v, 4);
    return *this;
  }
  Record& F32(int partOffset, float v) {
    std::memcpy(bytes.data() + 32 + partOffset, &v, 4);
    return *this;
  }
  Record& Other(int offset, uint32_t v) {
    std::memcpy(bytes.data() + 8 + offset, &v, 4);
    return *this;
  }
  const char* Part() const { return bytes.data() + 32; }
  const char* OtherData() const { return bytes.data() + 8; }
};

// An answer or push: the 16-byte head, a count at 16 and the records from 20.
inline std::vector<char> Answer(uint16_t type, uint8_t index, uint32_t key, int count, bool count32,
                                std::initializer_list<const Record*> records) {
  std::vector<char> a(20, '\0');
  std::memcpy(a.data(), &type, 2);
  a[2] = (char)index;
  std::memcpy(a.data() + 4, &key, 4);
  if (count32) {
    int32_t c = count;
    std::memcpy(a.data() + 16, &c, 4);
  } else {
    uint16_t c = (uint16_t)count;
    std::memcpy(a.data() + 16, &c, 2);
  }
  for (const Record* r : records) a.insert(a.end(), r->bytes.begin(), r->bytes.end());
  return a;
}

class QuoteTableTest : public tablestest::GridTest {
 protected:
  void TearDown() override {
    ResetTableServices();
    tablestest::GridTest::TearDown();
  }
  // A table of these columns with one heading row; the window's height shows
  // `visibleRows` data rows whole.
  void Build(CKqGridTable& table, std::initializer_list<WORD> columns, int visibleRows = 20, int width = 900) {
    table.m_bAutoDelete = 0;
    for (WORD id : columns) table.AddColumn(id);
    const int height = 27 + 20 * visibleRows + 2;
    ASSERT_NE(table.Create(CRect(0, 0, width, height), CWnd::FromHandle(parent_), 0), 0);
    DealInitDataParam setup;
    setup.dwFlags = TABLE_SETUP_COLUMNS;
    setup.nRows = 1;
    setup.nFixedRows = 1;
    table.SetupTable(&setup);
  }
  void Fill(CKqGridTable& table, std::vector<Stock>& stocks) {
    CArray<StockUserInfo*, StockUserInfo*> list;
    for (Stock& s : stocks) list.Add(&s);
    table.SetStocks(&list, (int)list.GetSize());
    DealInitDataParam rows;
    rows.dwFlags = TABLE_SETUP_STOCK_ROWS;
    table.SetupTable(&rows);
  }
};

}  // namespace quotetest
