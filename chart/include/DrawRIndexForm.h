// CDrawRIndexForm: the quote summary of an index beside its chart: the index value and
// its day figures, the order volumes and the counts of rising, unchanged and falling
// stocks, in two groups of eleven rows.
#pragma once

#include "DrawRTable.h"

struct KqIndexRealTime;

class CDrawRIndexForm : public CDrawRTable {
 public:
  explicit CDrawRIndexForm(const CRect& rect);
  ~CDrawRIndexForm() override;

  void Serialize(CArchive& ar) override;
  using CDrawRTable::SetStockInfo;
  void SetStockInfo(const StockUserInfo* stocks, int count, CKqView* view) override;
  void OnUpdateData(void* data, CKqView* view) override;

  using CDrawRTable::Create;
  int Create(CKqView* view);
  // A previous close of 0 or less means the index's own.
  void HandleMainIndex(KqIndexRealTime* index, CDC* dc, long prevClose);
};
