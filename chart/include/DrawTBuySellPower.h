// The buy/sell power pane: the summed bid volume, the summed ask volume and bars of their
// difference about the middle of the pane.
//
// Body: figures/intraday/DrawTBuySellPower.cpp.
#pragma once

#include "DrawTechKLine.h"
#include "FenShiUpdateData.h"

class CDrawTBuySellPower : public CDrawTechKLine {
 public:
  CDrawTBuySellPower(const CRect& rect, const CRect& margin);
  ~CDrawTBuySellPower() override;

  void SetHoriPoints(int points) override;
  virtual void OnUpdate(void* data, CKqView* view);
  using CDrawTechKLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void RecalAxisScalePos() override;
  void SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc);
  void DrawCurrentPoint(CKqBaseDC* dc);
  // The point whose value the title row shows, -1 before the first.
  int m_nDrawnPoint = -1;
  // The texts of the current value at a point: buy, sell and difference, each an integer
  // division by the divisor.
  void CurrentTexts(int point, CString& buy, CString& sell, CString& difference) const;

  int32_t m_nCount = 0;
  int32_t* m_pBuy = nullptr;   // not owned
  int32_t* m_pSell = nullptr;  // not owned
  // A moveable global block of one int32 a horizontal point; owned.
  HGLOBAL m_hDiff = nullptr;
  int32_t* m_pDiff = nullptr;
  int m_nDiffPoints = 0;

 private:
  void SizeBuffer(int points);
};
