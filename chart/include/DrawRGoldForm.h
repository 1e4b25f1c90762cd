// The gold quote form (a two-group price summary of spot commodities, on the futures
// record) and the foreign-exchange form (ten rows of a currency pair, or a one-line strip
// of five caption and value pairs).
#pragma once

#include "DrawRStockForm.h"
#include "DrawRTable.h"

struct KqQHRealTime;
struct QHMaiMaiRealTime;
struct StockOtherData;

class CDrawRGoldForm : public CDrawRTable {
 public:
  explicit CDrawRGoldForm(const CRect& rect);

  void Serialize(CArchive& ar) override;
  // 0x0201; a 0x0209 joins the caller's lists only for the two futures level classes.
  char* GetRequestData(StockUserInfo*& stock, int index, short& length, int kind,
                       CArray<StockUserInfo*, StockUserInfo*>* stocks, CArray<char*, char*>* requests,
                       CArray<short, short>* lengths) override;
  using CDrawRTable::Draw;
  void Draw(CKqBaseDC* dc, CRect& clip) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;
  int Create(CKqView* view, StockUserInfo* stock);
  void HandleMainStock(KqQHRealTime* quote, StockOtherData* other, CDC* dc);
  // Order books change nothing on this form.
  void HandleMainStock(QHMaiMaiRealTime*, CDC*) {}
  void* GetStockNowData() { return nullptr; }
  char* GetGZIndexData(int index, short& length, int kind);
};

class CDrawRForeignForm : public CDrawRStockForm {
 public:
  explicit CDrawRForeignForm(const CRect& rect);

  // Reads each record of a currency pair as long as it is (24 bytes), never past it.
  void OnUpdateData(void* data, CKqView* view) override;
  // The record at 16 and 20 carries bid and ask.
  void HandleMainStock(KqStockRealTime* quote, StockOtherData* other, CDC* dc, long prevClose) override;
  using CDrawRStockForm::HandleMainStock;
  using CDrawRStockForm::Create;
  // strip: five groups of two rows in one line, else a column of ten.
  int Create(CKqView* view, short strip);
  int IsStrip() const { return m_nStrip; }

 private:
  short m_nStrip = 0;
};
