// The K-line page's information marks: the information index of the instrument, from the
// packet path (the view's request for page type 105) or over HTTP (asked through the host
// frame, turned into items by the information plug-in), marked on the bars it dates. And
// the page's operations that wait for their neighbours: the finance-indicator mode and
// the moving cost of the side panel (no side panels yet), which keep the page as it is.
#include <cstring>

#include "CutTechAnalysis.h"
#include "DrawTechKLine.h"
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
  src->SetDay(data->m_pDay, data->m_nDayCount, m_nPeriod, 0, 0, m_nPriceUnit, m_nPriceDecimal, 0, nullptr);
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
  int length = 0;
  const DataHead* head = GetAnswerData(record, &length);
  if (head == nullptr || length <= 0) return;
  if (head->m_index != (uint8_t)g_zetHttpDataReqIndex || (head->m_type & 0x000F) != 2 ||
      (head->m_type & 0x0F00) != 0x0100)
    return;
  // The plug-in reads the whole answer and fills the page's new list of items.
  KqDLLOutputData in(1, nullptr);
  in.Alloc(length);
  if (!in.IsValid()) return;
  std::memcpy(in.m_pData, head, (size_t)length);
  auto* items = new InfoDataRet;
  KqDLLOutputData out(0, nullptr);
  out.m_pData = reinterpret_cast<char*>(items);
  out.m_lLength = (long)sizeof(InfoDataRet);
  KqDLLOutputData* pOut = &out;
  if (GetTidingsApi()->GetOutData(&in, pOut, 257) == nullptr) {
    delete items;
    return;
  }
  ApplyInfoItems(items, view);
}

void CCutTechAnalysis::CalcFinance() {}
void CCutTechAnalysis::CalcInitFinance(CStringArray&) {}
void CCutTechAnalysis::UpdateCostData(AnalisysObjData*, int) {}
