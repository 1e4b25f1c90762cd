// The figures of the market-index pages: the index price line with its lead line and force
// bars on an axis in whole percents of the previous close (CDrawTMajorIndexTrend), the
// advance/decline line (CDrawTMajorIndexADL) and the long/short indicator (CDrawTBBI).
//
// Bodies: figures/intraday/DrawTMajorIndexTrend.cpp, DrawTMajorIndexADL.cpp.
#pragma once

#include "DrawTechKLine.h"
#include "FenShiUpdateData.h"

struct DrawFenShiData;

class CDrawTMajorIndexTrend : public CDrawTechKLine {
 public:
  CDrawTMajorIndexTrend(const CRect& rect, const CRect& margin, DWORD axisStyle);

  void SetReference(int32_t reference) { m_lReference = reference; }
  BOOL IsDrawTitle() override { return 0; }
  void SetMainTitle(CString) override {}
  void* GetAt(int) { return nullptr; }
  void SetAt(int, void*) {}
  virtual void OnUpdate(void* data, CKqView* view);
  using CDrawTechKLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void RecalAxisScalePos() override;
  void Serialize(CArchive& ar) override { (void)ar; }

  int32_t m_lHalfRange = 0;
  double m_dAxisHalfRange = 0;  // the half range rounded up to whole percents
  int32_t m_lReference = 0;
  int32_t m_nCount = 0;
  DrawFenShiData* m_pPrice = nullptr;  // none of the series is owned
  int32_t* m_pLead = nullptr;
  int32_t* m_pForce = nullptr;
  void* m_pLineProperties = nullptr;  // stays empty
};

// The advance/decline line; CDrawTBBI, the long/short indicator, shares its rules.
class CDrawTMajorIndexADL : public CDrawTechKLine {
 public:
  CDrawTMajorIndexADL(const CRect& rect, const CRect& margin);

  virtual void OnUpdate(void* data, CKqView* view);
  using CDrawTechKLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void RecalAxisScalePos() override;
  void SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc);
  void DrawCurrentPoint(CKqBaseDC* dc);
  // The point whose value the title row shows, -1 before the first.
  int m_nDrawnPoint = -1;

  int32_t m_nCount = 0;
  int32_t* m_pValues = nullptr;  // not owned

 protected:
  CDrawTMajorIndexADL(const CRect& rect, const CRect& margin, int longShort);
  bool IsLongShort() const { return m_bLongShort != 0; }

 private:
  int m_bLongShort = 0;
};

class CDrawTBBI : public CDrawTMajorIndexADL {
 public:
  CDrawTBBI(const CRect& rect, const CRect& margin);
};
