// What the quote table tests share: stocks made from a code, a table of the given columns
// in a window of a known height, quote records laid out by offset, and the host frame and
// page frame the table's requests and keys go to, and the delivery of an answer's bytes.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "KqBaseMainFrame.h"
#include "MarketRecords.h"
#include "SysbenchMessages.h"
#include "net/CommDispatch.h"
#include "tables/quote/KqGridTable.h"
#include "../tables_test_support.h"
#include "table_delivery.h"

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


// A host frame whose page has no stocks of its own.
class NoStocksHost : public CKqBaseMainFrame {
 public:
  int GetEveryStockData(CArray<StockUserInfo*, StockUserInfo*>&, int, CArray<char*, char*>*,
                        CArray<short, short>*) override {
    return 0;
  }
};

// The table's requests go out through `host` and are counted in `sends`, not sent.
inline void CountSends(NoStocksHost& host, int& sends) {
  TableServices().activeHostFrame = [&host](CKqGridTable*) -> CKqBaseMainFrame* { return &host; };
  TableServices().sendCompData = [&sends](int, CArray<char*, char*>& requests, CArray<short, short>&,
                                          QuoteTableServices::StockList&, int) {
    for (INT_PTR i = 0; i < requests.GetSize(); ++i) delete[] requests[i];
    ++sends;
    return 1;
  };
}

// A bare window of a class of its own, made the active page frame: what the table sends
// that frame reaches `proc`. The test destroys it.
inline HWND MakeActiveFrame(const char* className, WNDPROC proc) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  HWND frame = CreateWindowExA(0, className, "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  TableServices().activeFrameWnd = [frame] { return frame; };
  return frame;
}

class QuoteTableTest : public tablestest::GridTest {
 protected:
  void TearDown() override {
    ResetTableServices();
    tablestest::GridTest::TearDown();
  }
  // A table of these columns with one heading row; the window's height shows
  // `visibleRows` data rows whole. In the test's window unless another parent is named.
  void Build(CKqGridTable& table, std::initializer_list<WORD> columns, int visibleRows = 20, int width = 900,
             CWnd* parent = nullptr) {
    table.m_bAutoDelete = 0;
    for (WORD id : columns) table.AddColumn(id);
    CreateWithHeading(table, CRect(0, 0, width, 27 + 20 * visibleRows + 2), parent);
  }
  // The table's window, and its columns set up with one heading row.
  void CreateWithHeading(CKqGridTable& table, const CRect& rect, CWnd* parent = nullptr) {
    ASSERT_NE(table.Create(rect, parent ? parent : CWnd::FromHandle(parent_), 0), 0);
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
