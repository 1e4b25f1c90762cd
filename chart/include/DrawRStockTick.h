// CDrawRStockTick: the trade-by-trade list of the panel beside a chart: one row a trade
// (time, price, volume with its buy/sell mark and, by layout, the change, the trade count,
// the position change and the open/close text of futures trades), new trades at the
// bottom. For an index it lists the index's member stocks with their latest values. It
// asks for nothing itself but the member list of an index: it reads every tick answer and
// push of its stock that reaches the view.
//
// Bodies in panels/ticks/: DrawRStockTick.cpp (layouts, binding, the member request,
// scrolling), DrawRStockTick_rows.cpp (one row of a trade or a member),
// DrawRStockTick_answers.cpp (answers and pushes).
#pragma once

#include <cstdint>

#include "DrawRTable.h"
#include "QuoteRecords.h"

class CKqBaseMainFrame;

#pragma pack(push, 1)
// A member of an index as its row reads it: the code, then the member's real-time record.
struct ZetBigTrace {
  CodeInfo m_ciStockCode;
  int32_t m_lOpen;
  int32_t m_lMaxPrice;
  int32_t m_lMinPrice;
  int32_t m_lNewPrice;
};
#pragma pack(pop)

class CDrawRStockTick : public CDrawRTable {
 public:
  // Layout kinds.
  enum : int { kLayoutNone = 0, kLayoutSZ = 1, kLayoutFutures = 2, kLayoutFuturesIndex = 3, kLayoutForeign = 4,
               kLayoutIndexMembers = 5 };
  // Tick filters set by the container.
  enum : char { kShowAll = 0, kHideKind3 = 1, kHideKind0 = 2 };

  explicit CDrawRStockTick(const CRect& rect);
  ~CDrawRStockTick() override;

  void Serialize(CArchive& ar) override;
  // The list keeps its last rows in view.
  int MoveTo(const CRect& rect, CKqView* view) override;
  // One up key per 120 units forward, one down key per 120 back, over the table.
  int MouseWheel(UINT flags, short delta, CPoint pt) override;
  // Only an index asks: the 0x0201 quotes of its member stocks.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void OnOpen(int open, CKqView* view) override;
  // Scrolls instead of moving the current cell.
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;

  // Builds the columns of a layout kind; 0 when the kind is the current one.
  using CDrawRTable::Create;
  virtual int Create(CKqView* view, long kind);

  void OnUpdateData(void* data, CKqView* view) override;

  // One row of a trade; row -1 appends. previousClose 0 takes the stock's own.
  void HandleStockTrace(StockTick* tick, int row, CDC* dc, long previousClose, DataHead* head);
  // The row of an index member, found by its name or appended.
  void HandleIndexTrace(ZetBigTrace* member, int row, CDC* dc, StockUserInfo* stock, CKqBaseMainFrame* frame);

  // The display tests on the layout kind.
  int IsDisplayNone() const { return m_nKind == kLayoutNone; }
  int IsDisplay4() const { return m_nKind == kLayoutSZ; }
  int IsDisplayQH() const { return m_nKind == kLayoutFutures; }
  int IsQHIndex() const { return m_nKind == kLayoutFuturesIndex; }
  int IsDisplayForeign() const { return m_nKind == kLayoutForeign; }
  int IsShSzIndex() const { return m_nKind == kLayoutIndexMembers; }

  long GetKind() const { return m_nKind; }
  void SetFilter(char filter) { m_cFilter = filter; }
  char GetFilter() const { return m_cFilter; }
  // The container builds the tick requests of this list under its key.
  using CDrawRTable::NoteRequestIndex;

 protected:
  // Clears the list for a new answer: no rows, no previous values, bid and ask of first.
  void ResetTrace(const StockTick* first);
  // Appends every tick of the answer (all of them, or those with a volume).
  void AppendTicks(const StockTick* ticks, int count, bool all, long previousClose, DataHead* head);
  // After an answer: the last rows in view, or a repaint.
  void ShowLastRows(CKqView* view, bool select);
  void Redraw(CKqView* view);
  bool TakesEveryTick() const;
  int KeepLastRows(CKqView* view);
  void ReadFamilies(short type);

  uint32_t m_lPrevVolume = 0;
  int32_t m_lPrevPrice = 0;
  long m_lPriceUnit = 1000;
  short m_nDecimals = 2;
  long m_nHand = 0;  // the lot a quote record gave; 0 lets the market decide
  uint32_t m_lPrevCount = 0;
  int32_t m_lPrevBuy = 0;
  int32_t m_lPrevSell = 0;
  long m_lLastTime = -1;
  long m_nKind = -1;
  char m_cFilter = kShowAll;
  int32_t m_lKind3Price = 0;
  // The wrapped futures families of the bound market type, read on a new type.
  short m_nFamilyType = 0;
  bool m_bWrappedFutures = false;
  bool m_bWrappedGold = false;
};
