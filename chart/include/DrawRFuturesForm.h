// The futures tables beside a chart: the quote form (price summary, order-book levels,
// volumes, open interest) and its variant with the levels first, the position totals,
// the value table of averages and period extremes, and the futures tick list. Prices
// of the futures group compare with the previous settlement.
#pragma once

#include "DrawRTable.h"

struct AnsFtValueData;
struct KqQHRealTime;
struct QHMaiMaiRealTime;
struct StockOtherData;

class CDrawRFuturesForm : public CDrawRTable {
 public:
  explicit CDrawRFuturesForm(const CRect& rect);
  ~CDrawRFuturesForm() override;

  void Serialize(CArchive& ar) override;
  // 0x0201 for the stock; for a market with levels a 0x0209 goes into the caller's lists.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  using CDrawRTable::SetStockInfo;
  // A stock of another level count rebuilds the rows first.
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;
  virtual void HandleMainStock(QHMaiMaiRealTime* levels, CDC* dc);
  virtual void HandleMainStock(KqQHRealTime* quote, StockOtherData* other, CDC* dc);

  using CDrawRTable::Create;
  virtual int Create(CKqView* view, StockUserInfo* stock);
  void* GetStockNowData() { return nullptr; }
  // The 28-byte 0x0209 order-book request of the stock; null without one.
  char* GetGZIndexData(int index, short& length, int kind);

  // 5, 3 or 0 order-book levels of a market type.
  static int LevelCount(short marketType);
  int GetLevels() const { return m_nLevels; }

 protected:
  // The form's level rows, caption and value: left group row of an ask (sell) or bid level.
  int AskRow(int level) const { return m_nLevelRow + (m_nLevels - level); }
  int BidRow(int level) const { return m_nLevelRow + m_nLevels + level - 1; }
  long LevelHand() const;

  int m_nLevels = 0;
  int m_nLevelRow = 11;  // the first level row of the left group
  int m_nRatioRow = 6;   // " 委比" in the right group, " 委差" after it
  long m_nHand = 0;      // the lot of the last quote record, 0 before one
};

// The same data with the five levels first and share-based rows.
class CDrawRFuturesForm2 : public CDrawRFuturesForm {
 public:
  explicit CDrawRFuturesForm2(const CRect& rect);

  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void HandleMainStock(QHMaiMaiRealTime* levels, CDC* dc) override;
  void HandleMainStock(KqQHRealTime* quote, StockOtherData* other, CDC* dc) override;
  int Create(CKqView* view, StockUserInfo* stock) override;
};

class CDrawRFuturesTotalTable : public CDrawRTable {
 public:
  explicit CDrawRFuturesTotalTable(const CRect& rect);

  void Serialize(CArchive& ar) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;
  int Create(CKqView* view);
  void* GetStockNowData() { return nullptr; }
  void HandleMainStock(KqQHRealTime* quote, StockOtherData* other, CDC* dc);

 private:
  uint32_t m_lPrevInterest = 0;
  bool m_bHasPrev = false;
};

class CDrawRFuturesValue : public CDrawRTable {
 public:
  explicit CDrawRFuturesValue(const CRect& rect);
  ~CDrawRFuturesValue() override;

  int MouseWheel(UINT flags, short delta, CPoint pt) override;
  // One 28-byte 0x060A request for the stock.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;
  int Create(CKqView* view);
  void HandleMainStock(AnsFtValueData* value, CDC* dc);
  // Real-time answers only repaint the table: none of its rows comes from a quote.
  void HandleMainStock(KqQHRealTime* quote, StockOtherData* other, CDC* dc);
};

struct StockTick;

// A futures tick list: time, price, volume with its buy/sell colour, and the positions
// opened and closed, one row a trade. Exported for hosts; nothing in the library feeds it.
class CDrawRFuturesTick : public CDrawRTable {
 public:
  explicit CDrawRFuturesTick(const CRect& rect);

  void Serialize(CArchive& ar) override;
  int MoveTo(const CRect& rect, CKqView* view) override;
  void OnOpen(int, CKqView*) override {}
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void*, CKqView*) override {}
  int Create(CKqView* view);
  // Writes the trade into the row; a trade of an unchanged total volume adds nothing.
  void HandleStockTrace(StockTick* tick, int row, CDC* dc);

 private:
  long m_nHand = 100;
  uint32_t m_lPrevTotal = 0, m_lPrevInterest = 0;
  int32_t m_lPrevBid = 0, m_lPrevAsk = 0;
};
