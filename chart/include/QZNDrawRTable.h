// CQZNDrawRTable: a one-instrument quote card in large type for the small information
// view: code and name, bid "/" ask, the day's change as a sentence in red or green, and
// two lines of high and low, open and previous close. A table by its place among the
// chart objects, its request and its stock, it draws itself and uses no cells.
#pragma once

#include "DrawRTable.h"

class CQZNDrawRTable : public CDrawRTable {
 public:
  // Where the instrument's real-time record sits in the card's buffer, and how much of it.
  static constexpr int kRecordAt = 32;
  static constexpr int kBufferSize = 145;

  explicit CQZNDrawRTable(const CRect& rect);
  ~CQZNDrawRTable() override;

  void Serialize(CArchive&) override {}
  int MoveTo(const CRect& rect, CKqView* view) override;
  int MouseDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;

  // Two caption/value pairs centred in the rectangle.
  void DrawItem(CKqBaseDC* dc, CRect& rect, CSize character, CString caption1, CString value1, CString caption2,
                CString value2, CFont* captionFont, CFont* valueFont, int gap, int captionWidth, int valueWidth);

  // The real-time fields as the card reads them (the currency layout).
  int32_t Field(int offset) const;
  // The change sentence the card shows for the current record.
  CString ChangeText(bool* up = nullptr);

 private:
  char* m_pData = nullptr;
  CFont* m_pTitleFont = nullptr;
  CFont* m_pBidFont = nullptr;
  CFont* m_pAskFont = nullptr;
  CFont* m_pChangeFont = nullptr;
  CFont* m_pCaptionFont = nullptr;
  CFont* m_pValueFont = nullptr;
};
