// CPMOJyDrawRTable: the five-level panel of a trading screen: a title with the stock's
// name and code, then eleven rows that pair the five sell and five buy levels (price, a
// bar of the level's volume against the largest level, volume in hands) with the day's
// figures. A table for its stock, request and answers; it draws itself without cells.
#pragma once

#include "DrawRTable.h"

struct KqStockRealTime;
struct StockOtherData;

class CPMOJyDrawRTable : public CDrawRTable {
 public:
  static constexpr int kOtherAt = 8;
  static constexpr int kRecordAt = 32;
  static constexpr int kBufferSize = 145;
  // One drawn row: left caption, price, bar text, volume, right caption, right value.
  struct Row {
    CString caption, price, bar, volume, rightCaption, rightValue;
  };

  explicit CPMOJyDrawRTable(const CRect& rect);
  ~CPMOJyDrawRTable() override;

  void Serialize(CArchive&) override {}
  int MoveTo(const CRect& rect, CKqView* view) override;
  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;

  // The eleven rows for the record held.
  void BuildRows(Row rows[11]);
  // One row: its captions, values and the bar of a level's share.
  void DrawPmoItem(CKqBaseDC* dc, CRect& rect, CSize character, const CString& caption1, const CString& value1,
                   const CString& bar, const CString& value2, const CString& caption2, const CString& value3,
                   CFont* captionFont, CFont* valueFont, int spare, int n, int m);
  // A rule under (1024) or beside (256) the rectangle's edge in the table pen.
  void DrawPmoBorder(CKqBaseDC* dc, const CRect& rect, int kind);
  // Not called here: two caption/value pairs centred in the rectangle.
  void DrawItem(CKqBaseDC* dc, CRect& rect, CSize character, CString caption1, CString value1, CString caption2,
                CString value2, CFont* captionFont, CFont* valueFont, int gap, int n, int m);

  const KqStockRealTime* Quote() const;
  const StockOtherData* Other() const;
  // Where the bars of the last paint ran: sell levels 0-4 (sell 5 first), buy 5-9.
  CRect GetBarRect(int level) const { return level >= 0 && level < 10 ? m_bars[level] : CRect(); }

 private:
  char* m_pQuoteData = nullptr;
  FontProperty* m_pTitleFont = nullptr;
  FontProperty* m_pCaptionFont = nullptr;
  FontProperty* m_pValueFont = nullptr;
  CRect m_bars[10];
  int m_nBarRow = -1;
};
