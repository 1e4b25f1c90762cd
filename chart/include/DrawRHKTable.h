// The Hong Kong tables beside a chart: the text quote (stock and warrant rows), the order
// book with its queues and bid-share bar, the static data page, the value table, and the
// quote form whose levels are derived from the best bid and ask; then the paged tables:
// the broker queues of one side, by number or by name, and the related securities with
// the finance text. Bodies in panels/hk/.
#pragma once

#include "DrawRStockForm.h"
#include "DrawRTable.h"
#include "QuoteRecords.h"

struct AnsHKBrokerAutoPushData;
struct KqHKStaticData;

// Data rows of a page of every broker table: 10 with window style 132, else 7.
extern int g_nHKBrokerPageRows;

class CDrawRHKTableQuote : public CDrawRTable {
 public:
  CDrawRHKTableQuote(const CRect& rect, int bStock);

  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;
  int Create(CKqView* view);
  void HandleMainStock(KqHKStockRealTime* quote, StockOtherData* other, CDC* dc, long prevClose);
  int IsStock() const { return m_bStock; }

 private:
  int m_bStock;
};

class CDrawRHKTableOrder : public CDrawRTable {
 public:
  explicit CDrawRHKTableOrder(const CRect& rect);

  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  // None of its own: its record comes with the quote another table asks for.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  void OnUpdateData(void* data, CKqView* view) override;
  int Create(CKqView* view);
  void HandleMainStock(KqHKStockRealTime* quote, StockOtherData* other, CDC* dc, long prevClose);

  // " 2.50K (012)": 0 (nothing written) for no buffer, no volume or no orders.
  static int FormatOrder(char* buffer, long volume, long count);
  static void FormatOrder(CString& volumeText, CString& countText, long volume, long count);
  // The bid share of all queued volume; a half without queues.
  double BidShare() const;
  const KqHKStockRealTime& GetRecord() const { return m_hkRealTime; }
  const CString& GetBidText() const { return m_strBid; }
  const CString& GetAskText() const { return m_strAsk; }

 private:
  KqHKStockRealTime m_hkRealTime{};
  CString m_strBid, m_strAsk;
};

class CDrawRHKTableStatic : public CDrawRTable {
 public:
  CDrawRHKTableStatic(const CRect& rect, int variant);

  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  // One 0x0609 request; the stock also goes into the caller's list.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void OnUpdateData(void* data, CKqView* view) override;
  int Create(CKqView* view);
  void HandleMainStock(KqHKStockRealTime* quote, StockOtherData* other, CDC* dc);
  void HandleMainStock(AnsHKValueData* value, CDC* dc);

 private:
  int m_nVariant;  // kept as made; nothing reads it
};

class CDrawRHKValue : public CDrawRTable {
 public:
  explicit CDrawRHKValue(const CRect& rect);

  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  int OnChar(UINT key, UINT repeat, UINT flags, CKqView* view) override;
  int MouseWheel(UINT flags, short delta, CPoint pt) override;
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void OnUpdateData(void* data, CKqView* view) override;
  using CDrawRTable::Create;
  int Create(CKqView* view, int bStock);
  void HandleMainStock(AnsHKValueData* value, CDC* dc);
  void HandleMainStock(KqHKStockRealTime* quote, StockOtherData* other, CDC* dc);
  int IsStock() const { return m_bStock; }

 private:
  int m_bStock = 1;
};

// The quote form for Hong Kong: five levels a side derived from the best bid and ask by
// the price-step table, the queued volume and order count of each beside them.
class CDrawRHKForm : public CDrawRStockForm {
 public:
  explicit CDrawRHKForm(const CRect& rect);

  int Create(CKqView* view) override;
  // The record given is a KqHKStockRealTime.
  void HandleMainStock(KqStockRealTime* quote, StockOtherData* other, CDC* dc, long prevClose) override;
  using CDrawRStockForm::HandleMainStock;
  void OnUpdateData(void* data, CKqView* view) override;
  // "+%d(%3d)" with volume / divisor and the count; the buffer unchanged for divisor 0.
  static int FormatOrder(char* buffer, long volume, long count, long divisor);
};

// A table that shows a page of a longer list of items, with "<<<" and ">>>" in its
// title row. Item n of a writer lies at (n / rows, n % rows): pages fill column by column.
class CDrawRHKTableBase : public CDrawRTable {
 public:
  explicit CDrawRHKTableBase(const CRect& rect);

  int Create(unsigned short style, int columns, int rows, int groups, FontProperty* font, JwLOGPEN pen,
             CGridLineArray& columnLines, CGridLineArray& rowLines, CKqView* view) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  // -1 no cell, 0 a page arrow, else the 1-based cell index.
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;

  void AddRowEx(int n);
  void ClearEx();
  void SetCellTextEx(CPoint at, const char* text);
  // -1: the current page (the first when it no longer exists).
  void ShowPage(int page);
  void ShowNextPage();
  void ShowPrePage();

  int GetCurPage() const { return m_nCurPage; }
  int GetPageCount() const { return m_nPageCount; }
  int GetPageSize() const { return m_nPageSize; }
  const CStringArray& GetItems() const { return m_ayItem; }
  const CString& GetTitle() const { return m_strTitle; }

 protected:
  CStringArray m_ayItem;
  COLORREF* m_pTitleBkColor = nullptr;
  COLORREF* m_pTitleColor = nullptr;
  CString m_strTitle;
  int m_nCurPage = 0;
  int m_nPageCount = 0;
  int m_nPageSize = 0;
};

class CDrawRHKTableBorker : public CDrawRHKTableBase {
 public:
  CDrawRHKTableBorker(const CRect& rect, int buySell);
  ~CDrawRHKTableBorker() override;

  using CDrawRTable::Create;
  int Create(CKqView* view, short mode);
  void ChangeLanager(short mode) { m_nShowMode = mode; }
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  // One 0x0A05 request; the stock stays out of the caller's list.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  void OnUpdateData(void* data, CKqView* view) override;
  void HandleMainStock(AnsHKBrokerAutoPushData* answer, CDC* dc);
  void LocalHandMainStock();
  void ResetData(CDrawRHKTableBorker* source);
  static bool IsNotBroker(const CString& text);
  using CDrawRHKTableBase::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseDBDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  int MouseUp(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;

  int GetBuySell() const { return m_nBuySell; }
  int GetShowMode() const { return m_nShowMode; }
  const char* GetBrokerData() const { return m_pBrokerData; }
  // The tip of the broker under a cell text: its names and numbers.
  static CString TipText(const CString& cellText);
  using TipOpener = void (*)(CPoint point, const CString& text, const CString& title);
  static TipOpener s_pfnOpenTip;
  // How a broker's number (4109) or a related code (4096) reaches the main window.
  using HandOff = void (*)(UINT wParam, LPARAM lParam);
  static HandOff s_pfnHandOff;

 private:
  int DataLength() const;

  short m_nBuySell;
  short m_nShowMode = 0;
  char* m_pBrokerData = nullptr;
};

class CDrawRHKTableLine : public CDrawRHKTableBase {
 public:
  explicit CDrawRHKTableLine(const CRect& rect);

  using CDrawRTable::Create;
  int Create(CKqView* view, long rowsPerPage);
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  // length: the record's own, from the index of the static file; fields past it are absent.
  void HandleMainStock(KqHKStaticData* data, long length = -1);
  static CString GenFinanceStr(KqHKStaticData* data);
  using CDrawRHKTableBase::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  int MouseDown(UINT flags, CPoint pt, jwRefMouseMsg* msg) override;
  const CString& GetFinance() const { return m_strFinance; }

 private:
  CString m_strFinance;
};
