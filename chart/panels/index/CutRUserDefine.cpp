// The cost-distribution panel: one move-cost figure over the whole panel.
#include "CutRUserDefine.h"

#include "AnalisysObjData.h"
#include "DrawTechKLine.h"
#include "Graphics.h"
#include "KqLinear.h"
#include "KqView.h"

CCutRUserDefine::CCutRUserDefine(const CRect& rect, const StockUserInfo* stock, CKqView* view)
    : CCutBase(rect, stock, view, 0) {
  SetStock(const_cast<StockUserInfo*>(stock));
}

CCutRUserDefine::~CCutRUserDefine() {
  // The figure leaves the view before it goes, once.
  if (m_pFigure != nullptr) {
    if (m_pParentView != nullptr) m_pParentView->RemoveObject(m_pFigure);
    m_pFigure->Delete();
    delete m_pFigure;
    m_pFigure = nullptr;
  }
}

CDrawTechKLine* CCutRUserDefine::AddChart(int figureId) {
  auto* figure = new CDrawTechKLine(figureId);
  figure->SetID((DWORD)figureId, SplitterNone);
  if (CGraphics* axes = figure->GetLinear()) {
    axes->SetAxesStyle((axes->GetAxesStyle() & ~(DWORD)0x40040) | 0x20100);
    axes->SetRelating(nullptr, nullptr);
  }
  figure->SetParent(m_pParentView);
  m_pFigure = figure;
  AddObj(figure);
  return figure;
}

CDrawTechKLine* CCutRUserDefine::Add(int figureId, CArray<CKqDrawObj*, CKqDrawObj*>* objects, CKqBase* area) {
  CDrawTechKLine* figure = m_pFigure != nullptr ? m_pFigure : AddChart(figureId);
  if (objects != nullptr) objects->Add(figure);
  if (area != nullptr) area->AddObj(figure);
  return figure;
}

CKqDrawObj* CCutRUserDefine::GetChart(int id) {
  if (id == 0) return this;
  return m_pFigure;
}

int CCutRUserDefine::AddObjToView(CKqView* view, int self) {
  if (view == nullptr) return 0;
  SetParent(view);
  if (m_pFigure != nullptr) {
    m_pFigure->SetParent(view);
    view->AddObject(m_pFigure);
  }
  if (self) view->AddObject(this);
  return 1;
}

void CCutRUserDefine::RemoveObjFromView(CKqDrawObj* obj, int self) {
  if (m_pParentView == nullptr || obj != nullptr) return;
  if (m_pFigure != nullptr) m_pParentView->RemoveObject(m_pFigure);
  if (self) m_pParentView->RemoveObject(this);
}

int CCutRUserDefine::MoveTo(const CRect& rect, CKqView* view) {
  CKqDrawObj::MoveTo(rect, view);
  ReSize(rect, view, 1);
  return 1;
}

int CCutRUserDefine::ReSize(const CRect& rect, CKqView*, int) {
  if (m_pFigure == nullptr) return 0;
  // The chips stand level with the prices they were bought at: the figure spans the price
  // pane of the K-line whose bars it reads, as that K-line keeps it when it draws. Laid out
  // here, the first picture after the tab is chosen is already level, before the K-line
  // beside it draws again.
  CRect at = rect;
  const AnalisysObjData* bars = m_pFigure->GetAnalisysData();
  if (CDrawTechKLine* kline = bars != nullptr ? bars->GetPKLine() : nullptr) {
    const CRect price = kline->GetRect();
    if (price.Height() > 0) {
      at.top = price.top;
      at.bottom = price.bottom;
    }
  }
  m_pFigure->SetSize(at);
  return 0;
}

void CCutRUserDefine::Refresh(CKqView* view, UINT, LPARAM) {
  CGraphics::SetMoveCostParam();
  InvalObject(view != nullptr ? view : m_pParentView);
}
