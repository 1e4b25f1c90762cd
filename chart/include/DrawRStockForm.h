// CDrawRStockForm: the quote summary of one instrument beside a stock chart: the order
// ratio, five sell and five buy levels with their volumes, the last price and the day's
// figures. Two groups side by side: prices and main figures left, the volumes of the left
// rows and the remaining figures right. Bond, fund and ETF variants change some rows.
#pragma once

#include "DrawRTable.h"

struct AnsETFNowData;
struct KqStockRealTime;
struct StockOtherData;

class CDrawRStockForm : public CDrawRTable {
 public:
  enum Mode { Stock = 0, Bond = 2, Fund = 3, ETF = 4 };

  CDrawRStockForm(const CRect& rect, int mode);
  ~CDrawRStockForm() override;

  void Serialize(CArchive& ar) override;
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CDrawRTable::Create;
  virtual int Create(CKqView* view);
  // A previous close below 1 means the stock's own.
  virtual void HandleMainStock(AnsETFNowData* etf, CDC* dc, long prevClose);
  virtual void HandleMainStock(KqStockRealTime* quote, StockOtherData* other, CDC* dc, long prevClose);
  void OnUpdateData(void* data, CKqView* view) override;

  int IsExtend(int mode) const { return m_nMode == mode; }
  int GetMode() const { return m_nMode; }

  // The previous close of the history day the last accepted history answer carried.
  static long s_nHisPreClose;

 private:
  int m_nMode;
};

// Formats a count for a panel cell: up to 10000 as it is, up to 10^8 in 万 with two
// decimals, above in 亿 with two decimals.
CString FormatLargeCount(int64_t value);
