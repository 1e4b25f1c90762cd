// The lower panes of the intraday trend pages: volume bars (CDrawTVolume), the volume
// ratio line (CDrawTVolumeRatio) and the open-interest line of futures
// (CDrawTTotalHolding). They take their series in a FenShiUpdateData.
//
// Bodies: figures/intraday/DrawTVolume.cpp, DrawTVolumeRatio.cpp, DrawTTotalHolding.cpp.
#pragma once

#include "DrawTechKLine.h"
#include "FenShiUpdateData.h"

struct DrawFenShiData;

class CDrawTVolume : public CDrawTechKLine {
  DECLARE_SERIAL(CDrawTVolume)

 public:
  CDrawTVolume();
  CDrawTVolume(const CRect& rect, const CRect& margin, DWORD style);

  virtual void OnUpdate(void* data, CKqView* view);
  using CDrawTechKLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void RecalAxisScalePos() override;
  // set 0 exports the maximum (third field); set 1 imports it when given and redraws.
  int SameUpdate(ZetSameParam* param, int set) override;
  void Serialize(CArchive& ar) override { (void)ar; }

  int m_bVisible = 1;
  int32_t m_nCount = 0;
  int32_t* m_pVolume = nullptr;        // not owned
  DrawFenShiData* m_pPrice = nullptr;  // not owned; colours the bars
};

class CDrawTVolumeRatio : public CDrawTechKLine {
 public:
  CDrawTVolumeRatio(const CRect& rect, const CRect& margin);

  virtual void OnUpdate(void* data, CKqView* view);
  using CDrawTechKLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void RecalAxisScalePos() override;
  void SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc);
  void DrawCurrentPoint(CKqBaseDC* dc);
  // The point whose value the title row shows, -1 before the first.
  int m_nDrawnPoint = -1;

  int32_t m_nCount = 0;
  int32_t* m_pValues = nullptr;  // the ratio x 10000; not owned
};

class CDrawTTotalHolding : public CDrawTechKLine {
 public:
  CDrawTTotalHolding(const CRect& rect, const CRect& margin);
  ~CDrawTTotalHolding() override;

  void SetHoriPoints(int points) override;
  virtual void OnUpdate(void* data, CKqView* view);
  using CDrawTechKLine::Draw;
  void Draw(CKqBaseDC* dc, CRect& rect) override;
  void RecalAxisScalePos() override;
  void SetCurrentPoint(int point, CKqView* view, CKqBaseDC* dc);
  void DrawCurrentPoint(CKqBaseDC* dc);
  // The point whose value the title row shows, -1 before the first.
  int m_nDrawnPoint = -1;

  int32_t m_nCount = 0;
  // A moveable global block of one int32 a horizontal point, zero-filled; owned.
  HGLOBAL m_hValues = nullptr;
  int32_t* m_pValues = nullptr;
  int m_nBufferPoints = 0;

 private:
  void SizeBuffer(int points);
};
