// Placeholder bodies of the scale's painters that other files take over. Each block names
// the file that replaces it; a block goes when that file lands.
#include "Graphics.h"

// ---- move-cost distribution: a later part ------------------------------------------------
int CGraphics::BvqMoveCostData::Save() { return 0; }
int CGraphics::BvqMoveCostData::Load() { return 0; }
void CGraphics::MoveCostParam::SetColor(int, int, int) {}
CGraphics::MoveCostParamArray::~MoveCostParamArray() {
  for (INT_PTR i = 0; i < m_ayParam.GetSize(); ++i) delete m_ayParam[i];
}
void CGraphics::MoveCostDetail::DeleteAll() { memset(static_cast<void*>(this), 0, sizeof(*this)); }
CGraphics::BvqMoveCostData* CGraphics::GetBvqMoveData() {
  static BvqMoveCostData data;
  return &data;
}
void CGraphics::SetMoveCostParam() {}
CGraphics::MoveCostParamArray* CGraphics::GetMoveCostParamArray() {
  static MoveCostParamArray params;
  return &params;
}
CGraphics::MoveCostDetail* CGraphics::GetMoveCostDetail() {
  static MoveCostDetail detail;
  return &detail;
}
int CGraphics::CalcMoveCost(AnalisysObjData*, MoveCostConfig& config, int, int, int) {
  config.m_bValid = 0;
  return 0;
}
int CGraphics::PaintMoveCost(MoveCostConfig&, MoveCostParamArray&, CRect&, AnalisysObjData*, int) { return 0; }
