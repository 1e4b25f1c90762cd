// The K-line page's drops: pane lists, stocks to overlay and formulas, which open a pane,
// join one, or take the place of an indicator.
#include "CutTechAnalysis.h"
#include "DragObjManager.h"
#include "DrawTechKLine.h"
#include "KqLinear.h"
#include "KqView.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "evalcore/expression.h"

long CCutTechAnalysis::OnDragData(UINT kind, LPARAM record) {
  if (kind == 4096) return UnionChart(reinterpret_cast<CArray<PaneDescription*, PaneDescription*>*>(record), 0);
  if (record == 0) return 0;
  if (kind == (UINT)-1) return m_pKLine != nullptr ? m_pKLine->OnDragData(kind, record) : 0;
  const int32_t what = *reinterpret_cast<const int32_t*>(record);
  if (what == 13) {
    auto* stock = *reinterpret_cast<StockUserInfo* const*>(reinterpret_cast<const char*>(record) + 8);
    return AddObjByCode(stock, kKLineId, "KLINE", 0, nullptr);
  }
  if (what == 14) return DropFormula(kind, reinterpret_cast<const FormulaDrop*>(record)->m_pExpression);
  return CCutBase::OnDragData(kind, record);
}

// A formula dropped on the page: a pane of its own (Ctrl held, no indicator pane yet, or
// dropped on a pane edge), else it joins the pane of the indicator it was aimed at.
long CCutTechAnalysis::DropFormula(UINT kind, CExpression* expression) {
  if (expression == nullptr || m_pMainData == nullptr) return 0;
  CString name = expression->GetName();
  if (const int blank = name.Find(' '); blank > 0) name = name.Left(blank);
  // A replacement takes the place of the indicator it was dropped on.
  auto replace = [&](CDrawTechKLine* figure) -> long {
    CTechAnalysisObj* obj = CTechAnalysisObj::GetTechAnalysisObj(name, 0);
    if (obj == nullptr) return 0;
    obj->UpDate(expression);
    return SetAnaTechObj(obj, m_pParentView, figure);
  };
  if (kind == 12) {
    const long at = OnSetHotDivider(0, -1);
    auto* under = at > 0 ? GetObj((DWORD)at) : nullptr;
    CDrawTechKLine* target = dynamic_cast<CDrawTechKLine*>(under);
    if (under != nullptr && target == nullptr) return 0;  // a splitter holds no indicator
    if (target == nullptr) target = GetPKTechObj();
    return target != nullptr ? replace(target) : 0;
  }
  const BYTE type = expression->GetExpressType();
  const bool pricePane = type == 8 || type == 4 || type == 2 || expression->IsStyle(8);
  CDragObjManager* pricePaneGroup = GetFristDragObjManager(0);
  if (pricePane && pricePaneGroup != nullptr) {
    // One price-pane indicator of a kind: the same formula again takes it away, another
    // one of its kind takes its place.
    if (pricePaneGroup->GetCount() >= 2)
      for (int i = 0; i < pricePaneGroup->GetCount(); ++i) {
        auto* k = dynamic_cast<CDrawTechKLine*>(pricePaneGroup->GetObjByPos((short)i));
        // The hidden net-value line and the overlays are not the pane's indicators.
        CTechAnalysisObj* t =
            k != nullptr && k != m_pKLine && k->IsShow() && !k->IsStyle(0x40000) ? k->GetTechAnaObj() : nullptr;
        CExpression* e = t != nullptr ? t->GetExpress() : nullptr;
        if (e == nullptr) continue;
        const bool same = e == expression || e->GetName() == expression->GetName();
        if (!same && e->GetExpressType() != type) continue;
        if (same) return m_cFinance == 1 ? 0 : DeleteDrag((long)k->GetID(), 0);
        return replace(k);
      }
    if (::GetKeyState(VK_CONTROL) >= 0 && m_pKLine != nullptr) {
      CDrawTechKLine* f = AddKLine(name, m_pMainData, 0, 1, 1, 0, expression);
      if (f == nullptr) return 0;
      OnUpdateRecord load{0, m_pMainData->m_nDayCount, 0, m_pMainData->m_pDay};
      f->OnUpdate(&load, m_pParentView, 0);
      f->SetSingle(true);
      ResetArrange((long)f->GetID(), (long)m_pKLine->GetID(), 0);
      f->ScrollTo(m_pParentView, m_pKLine->GetFirstPoint());
      if (m_pParentView != nullptr) {
        m_pParentView->RemoveAllObj();
        AddObjToView(m_pParentView, 1);
      }
      ReSize(m_rect, m_pParentView, 0);
      return 1;
    }
  }
  CDrawTechKLine* target = nullptr;
  if (kind == 1) {
    target = dynamic_cast<CDrawTechKLine*>(GetObj((DWORD)OnSetHotDivider(0, -1)));
  } else {
    target = GetPKTechObj();
    if (kind != 4100 && target != nullptr && GetDragObjManager(target) == GetFristDragObjManager(0) && GetPaneCount() > 0)
      target = dynamic_cast<CDrawTechKLine*>(m_ayPane[m_ayPane.GetSize() - 1]->GetFirst());
  }
  if (::GetKeyState(VK_CONTROL) < 0 || (target != nullptr && target == m_pKLine)) target = nullptr;
  if (target != nullptr && target->GetTechAnaObj() != nullptr && target->GetTechAnaObj()->GetName() == "MIKE") return 0;
  CDrawTechKLine* f = AddKLine(name, m_pMainData, 0, 1, 1, 0, expression);
  if (f == nullptr) return 0;
  OnUpdateRecord load{0, m_pMainData->m_nDayCount, 0, m_pMainData->m_pDay};
  f->OnUpdate(&load, m_pParentView, 0);
  if (target != nullptr) {
    if (target->GetLinear()->IsAxesType(2)) f->GetLinear()->SetAxesType(2);
    f->SetSingle(true);
    ResetArrange((long)f->GetID(), (long)target->GetID(), 0);
  }
  if (m_pKLine != nullptr) f->ScrollTo(m_pParentView, m_pKLine->GetFirstPoint());
  if (m_pParentView != nullptr) {
    m_pParentView->RemoveAllObj();
    AddObjToView(m_pParentView, 1);
  }
  if (m_cFinance == 1) CalcFinance();
  ReSize(m_rect, m_pParentView, 0);
  return 1;
}
