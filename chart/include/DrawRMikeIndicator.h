// CDrawRMikeIndicator: the MIKE support and resistance table: three levels each of
// resistance (压力) and support (支撑), the chosen side framed.
#pragma once

#include "DrawRTable.h"

class CDrawRMikeIndicator : public CDrawRTable {
 public:
  explicit CDrawRMikeIndicator(const CRect& rect);
  ~CDrawRMikeIndicator() override;

  using CDrawRTable::Create;
  int Create(CKqView* view);
  // values: the three resistance levels, then the three support levels.
  void SetData(long* values, long reference, int supportSelected, long divisor, int decimals, CDC* dc);
};
