// The K-line page's information marks: the information index of the instrument, from the
// packet path (the view's request for page type 105) or over HTTP (asked through the host
// frame, turned into items by the information plug-in), marked on the bars it dates. And
// the finance-indicator mode (bars made of the report dates) and the moving cost at a bar.
#include <cstring>

#include "CutTechAnalysis.h"
#include "DragObjManager.h"
#include "Graphics.h"
#include "KqLinear.h"
#include "DrawTechKLine.h"
#include "PublicData.h"
#include "TechAnalysisObj.h"
#include "../HttpInfoAnswer.h"
#include "InfoPlugin.h"
#include "InfoRequests.h"
#include "KqAnswer.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"
#include "MarketValue.h"
#include "SysbenchMessages.h"
#include "datavault/KqDisk.h"
#include "evalcore/expression.h"

namespace {

// The 30-byte information-index request of an instrument.
void BuildInfoIndexRequest(unsigned char out[30], uint8_t index, const CodeInfo& code) {
  std::memset(out, 0, 30);
  const uint16_t type = 0x1102, all = 0xFFFF, one = 1;
  std::memcpy(out, &type, 2);
  out[2] = index;
  std::memcpy(out + 18, &all, 2);
  std::memcpy(out + 20, &one, 2);
  std::memcpy(out + 22, &code, sizeof code);
}

}  // namespace

void CCutTechAnalysis::ApplyInfoItems(InfoDataRet* items, CKqView* view) {
  if (items == nullptr) return;
  if (items != m_pInfoData) delete m_pInfoData;
  m_pInfoData = items;
  m_nInfoState = 257;
  AnalisysObjData* data = m_pMainData;
  CKqDataSource* src = GetJwDataSource();
  if (data == nullptr || !data->IsSave() || src == nullptr) return;
  // The marks need the current bars afresh: they were made from the base bars, and the
  // ex-rights rule of the marks applies again to them.
  RemakeCurrentBars(data, items, view);
  if (m_cInverseRate) InverseBars(data);
  MainBarsToSource();
  src->RemoveStyle(1 | 2);
  src->AddStyle(m_nPeriod >= 6 && m_nPeriod <= 9 ? 1 : 2);
  OnUpdateRecord update{0, data->m_nDayCount, 0, data->m_pDay};
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f == nullptr || !f->IsStatus(0)) continue;
    f->OnUpdate(&update, view, 0);
  }
  // An inactive page shows the newest bar (InvalObject lets the titles follow it).
  if (!m_nActive && m_pKLine != nullptr && !m_pKLine->IsStyle(0x40000)) m_nCursor = -1;
  if (items->GetSize() > 0) InvalObject(view);
}

int CCutTechAnalysis::TakeInfoAnswer(void* record, const DataHead* head, CKqView* view) {
  StockUserInfo* stock = GetStock();
  if (stock == nullptr || head == nullptr || (head->m_type != kInfoIndexRequest && head->m_type != kInfoIndexRequest2))
    return 0;
  if (std::memcmp(&head->m_privateKey.m_code, &stock->m_stockCode, sizeof(CodeInfo)) != 0) return 0;
  auto* items = new InfoDataRet;
  if (!OnCommInfoData(105, (LPARAM)record, nullptr, items)) {
    delete items;
    return 0;
  }
  ApplyInfoItems(items, view);
  return 1;
}

void CCutTechAnalysis::RequestZiIndexData() {
  CKqView* view = GetView();
  StockUserInfo* stock = GetStock();
  if (view == nullptr || view->IsMultiView() || m_nInfoState != 0 || stock == nullptr) return;
  CKqBaseMainFrame* frame = GetMainWnd(view);
  HWND target = frame != nullptr ? frame->GethWnd() : nullptr;
  if (target == nullptr) return;
  unsigned char rec[30];
  BuildInfoIndexRequest(rec, (uint8_t)GetZetHttpDataReqIndex(1), stock->m_stockCode);
  ::SendMessage(target, EXPRESS_ZiXun_Data_Request, 30, (LPARAM)rec);
  m_nInfoState = 1;
}

void CCutTechAnalysis::OnHttpUpdateData(void* record, CKqView* view) {
  if (record == nullptr || view == nullptr || view->IsMultiView()) return;
  // The plug-in reads the whole answer and fills the page's new list of items.
  if (InfoDataRet* items = kqinfo::ReadHttpInfo(record, 2)) ApplyInfoItems(items, view);
}

kqmovecost::MoveCostConfig& CCutTechAnalysis::GetMoveCostConfig() {
  static kqmovecost::MoveCostConfig config;
  return config;
}

void CCutTechAnalysis::CalcFinance() {
  m_nZoom = 2;
  if (m_pMainData == nullptr) return;
  if (CKqDataSource* src = GetJwDataSource()) src->SetAsk(GetReqDayData(), m_nPeriod);
  // A finance indicator computes from the finance records alone; its first line's values
  // are the report dates, and they become the page's bars.
  CDrawTechKLine* figure = nullptr;
  for (INT_PTR i = 0; i < m_ayFigure.GetSize() && figure == nullptr; ++i) {
    CDrawTechKLine* f = m_ayFigure[i];
    if (f != m_pKLine && f->IsStatus(0) && f->GetTechAnaObj() != nullptr) figure = f;
  }
  if (figure != nullptr) {
    CTechAnalysisObj* t = figure->GetTechAnaObj();
    t->CalculateValue(nullptr, 0, 0);
    CLineProperty* line = t->GetSize() > 0 ? t->GetDataAt(0) : nullptr;
    const int n = line != nullptr && line->m_pData != nullptr ? line->GetSize() : 0;
    if (n > 0 && m_pMainData->AllocCur(n)) {
      for (int i = 0; i < n; ++i) {
        m_pMainData->m_pDay[i].m_lDate = (int32_t)line->m_pData[i].m_dData;
        m_pMainData->m_pDay[i].m_lClosePrice = 0x7FFFFFFF;
      }
      figure->SetSingle(false);
    }
  }
  OnUpdateRecord load{0, m_pMainData->m_nDayCount, 0, m_pMainData->m_pDay};
  for (INT_PTR i = 0; i < m_ayFigure.GetSize(); ++i)
    if (m_ayFigure[i]->IsStatus(0)) m_ayFigure[i]->OnUpdate(&load, m_pParentView, 0);
  if (m_pKLine != nullptr) m_pKLine->SetSingle(true);
  InvalObject(m_pParentView);
  ZoomInOut(1, m_pParentView, 0);
}

void CCutTechAnalysis::CalcInitFinance(CStringArray& names) {
  CDragObjManager* pricePane = GetFristDragObjManager(0);
  if (pricePane == nullptr || pricePane->GetCount() >= 2 || m_pMainData == nullptr) return;
  CDrawTechKLine* current = GetPKTechObj();
  CTechAnalysisObj* shown = current != nullptr ? current->GetTechAnaObj() : nullptr;
  for (INT_PTR n = 0; n < names.GetSize(); ++n) {
    const CString name = names[n];
    if (name.IsEmpty()) continue;
    bool already = false;
    for (int k = 0; shown != nullptr && k < shown->GetSize() && !already; ++k)
      already = shown->GetDataAt(k) != nullptr && shown->GetDataAt(k)->m_strName == name;
    if (already) continue;
    if (CDrawTechKLine* f = AddKLine(name, m_pMainData, 0, 1, 1, 0, nullptr))
      ResetArrange((long)f->GetID(), (long)kKLineId, 0);
  }
  if (m_pParentView != nullptr) {
    m_pParentView->RemoveAllObj();
    AddObjToView(m_pParentView, 1);
  }
}

void CCutTechAnalysis::UpdateCostData(AnalisysObjData* data, int bar) {
  CKqView* view = m_pParentView;
  if (view == nullptr) return;
  if (m_nPeriod != 6) {
    if (CKqDrawObj* chart = view->GetChart(0)) view->InvalObject(chart);
    return;
  }
  if (data == nullptr) data = m_pMainData;
  if (data == nullptr) return;
  if (bar == -1) bar = m_nCursor;
  if (bar < 0 || bar >= data->m_nDayCount) bar = data->m_nDayCount - 1;
  CGraphics::MoveCostConfig& config = GetMoveCostConfig();
  if (GetMainWnd(view) == nullptr || m_pKLine == nullptr || m_pKLine->GetLinear() == nullptr) {
    config.m_bValid = 0;
    return;
  }
  CKqDrawObj* target = view->IsSplitterView() || view->GetChart(0) == nullptr ? view->GetAtTimeObj() : view->GetChart(0);
  const double low = m_pKLine->GetVerBeginValue().m_dData;
  const double high = m_pKLine->GetVerEndValue().m_dData;
  CGraphics* axes = m_pKLine->GetLinear();
  if (!GetZetPublicData()->IsStyle(0x200000)) {
    // The distribution stands in its own panel, on the K-line's price range.
    auto* panel = dynamic_cast<CDrawTechKLine*>(view->GetChart(40008));
    if (panel == nullptr || panel->GetLinear() == nullptr) return;
    panel->SetAnalisysData(data);
    axes = panel->GetLinear();
  }
  axes->SetYRefParam(low, high);
  axes->CalcMoveCost(data, config, m_pKLine->GetFirstPoint(), m_pKLine->GetLastPoint(), bar);
  if (config.m_bValid && target != nullptr) view->InvalObject(target);
}
