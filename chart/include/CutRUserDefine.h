// CCutRUserDefine: the cost-distribution panel of the bottom tab area: one move-cost
// figure that follows the K-line page's cursor bar. The figure is the host frame's current
// chart object while the panel shows it.
//
// Body in panels/index/CutRUserDefine.cpp.
#pragma once

#include "CutBase.h"

class CDrawTechKLine;

class CCutRUserDefine : public CCutBase {
 public:
  CCutRUserDefine(const CRect& rect, const StockUserInfo* stock, CKqView* view);
  ~CCutRUserDefine() override;

  void Serialize(CArchive&) override {}
  // The figure goes with the panel's destruction, not before.
  void Delete() override {}
  int MoveTo(const CRect& rect, CKqView* view) override;
  // Recomputes the move-cost parameters and repaints.
  void Refresh(CKqView* view, UINT msg, LPARAM lParam) override;
  int MouseDBDown(UINT, CPoint, jwRefMouseMsg*) override { return 0; }
  int OnKey(UINT, UINT, UINT) override { return 0; }
  void RequestData() override {}
  using CCutBase::Draw;
  void Draw(CKqBaseDC*) override {}
  int SetStockInfo(const StockUserInfo*) override { return 0; }
  int ReSize(const CRect& rect, CKqView* view, int keep) override;
  int AddObjToView(CKqView* view, int self) override;
  using CCutBase::AddObjToView;
  void RemoveObjFromView(CKqDrawObj* obj, int self) override;
  void OnUpdateData(void*, CKqView*) override {}
  // The panel itself for 0, else its figure (none without one).
  virtual CKqDrawObj* GetChart(int id);

  // Makes the figure and lists it in the given object list and in the area's.
  CDrawTechKLine* Add(int figureId, CArray<CKqDrawObj*, CKqDrawObj*>* objects, CKqBase* area);
  CDrawTechKLine* GetFigure() const { return m_pFigure; }

 protected:
  CDrawTechKLine* AddChart(int figureId);

 private:
  CDrawTechKLine* m_pFigure = nullptr;
};
