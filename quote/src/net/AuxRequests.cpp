// Push requests of the alert list, the news ticker and the order-entry bar, which live
// outside the pages but still need their quotes; and a changed stock handed to a page.
#include "net/AuxRequests.h"

#include <CommunicationDllConnect.h>
#include <KqBase.h>
#include <KqView.h>
#include <MarketRecords.h>
#include <StockManager.h>
#include <SysbenchMessages.h>
#include <evalcore/records.h>

#include <cstring>

#include "frame/KqChildFrame.h"
#include "pages/ViewCutPage.h"

namespace kr::quote::net {

namespace {

constexpr uint16_t kAuxPush = 2563;
constexpr uint16_t kAuxCopy = 513;

using CodeList = CArray<CodeInfo*, CodeInfo*>;

void AskForCodes(CWnd* wnd, CodeList& codes) {
  if (wnd == nullptr || !::IsWindow(wnd->GetSafeHwnd())) return;
  wnd->SendMessage(JW_USER_COMPILEDATA, 7, (LPARAM)&codes);
}

void AddResolved(const CodeList& codes, StockArray& stocks) {
  for (INT_PTR i = 0; i < codes.GetSize(); ++i) {
    const CodeInfo* code = codes[i];
    if (code == nullptr) continue;
    const StockUserInfo* s = CStockManager::GetStockUserInfo(code->GetCode(), code->m_marketType, 1, 0);
    if (s != nullptr) stocks.Add(const_cast<StockUserInfo*>(s));
  }
}

}  // namespace

uint32_t AuxRequesterKey() {
  static char requester;
  static const uint32_t key = DqtAddressToId(&requester);
  return key;
}

char* BuildGroupRealTimeRequest(const StockArray& stocks, int group, short& length) {
  return CKqBase::GetEveryReqData(const_cast<StockArray&>(stocks), 0, length, 0, group);
}

int CollectAuxiliaryRequests(const StockArray& stocks, CArray<char*, char*>& packets, CArray<short, short>& lengths,
                             GroupRequestBuilder build) {
  for (int group = 1; group <= 6; ++group) {
    short length = 0;
    char* p = build(stocks, group, length);
    if (p == nullptr) continue;
    if (length < 20) {
      // Too short to carry a type, an operator byte and a count.
      delete[] p;
      continue;
    }
    std::memcpy(p, &kAuxPush, 2);
    p[3] = (char)((group << 2) | (p[3] & 3));
    // The windows outside the pages ask as a requester of their own: a page's refresh sent
    // within the batch delay replaces only its own requester's packets, and took these
    // with it while they carried no key.
    const uint32_t key = AuxRequesterKey();
    std::memcpy(p + 4, &key, 4);
    packets.Add(p);
    lengths.Add(length);
    uint16_t count = 0;
    std::memcpy(&count, p + 16, 2);
    if ((int16_t)count > 0) {
      char* copy = new char[length];
      std::memcpy(copy, p, (size_t)length);
      std::memcpy(copy, &kAuxCopy, 2);
      packets.Add(copy);
      lengths.Add(length);
    }
  }
  return 0;
}

void CollectAuxiliaryStocks(const AuxiliaryWindows& windows, StockArray& stocks) {
  CodeList alerts, ticker;
  AskForCodes(windows.alertList, alerts);
  AskForCodes(windows.ticker, ticker);
  StockArray bar;
  CWnd* b = windows.orderBar;
  if (b != nullptr && ::IsWindow(b->GetSafeHwnd()) && b->IsWindowVisible() && windows.orderBarStocks)
    windows.orderBarStocks(b, bar);
  AddResolved(alerts, stocks);
  AddResolved(ticker, stocks);
  for (INT_PTR i = 0; i < bar.GetSize(); ++i)
    if (bar[i] != nullptr) stocks.Add(bar[i]);
  if (const auto* alarms = static_cast<const AlarmCalcList*>(windows.formulaAlarms))
    for (INT_PTR i = 0; i < alarms->GetSize(); ++i)
      if (const AlarmCalcData* record = (*alarms)[i]; record && record->m_bActive)
        for (INT_PTR k = 0; k < record->m_ayStock.GetSize(); ++k)
          if (record->m_ayStock[k] != nullptr) stocks.Add(record->m_ayStock[k]);
}

int CollectAuxiliaryRequests(const AuxiliaryWindows& windows, CArray<char*, char*>& packets,
                             CArray<short, short>& lengths, GroupRequestBuilder build) {
  StockArray stocks;
  CollectAuxiliaryStocks(windows, stocks);
  // No window reported anything: nothing to keep flowing.
  if (stocks.GetSize() == 0) return 0;
  return CollectAuxiliaryRequests(stocks, packets, lengths, build);
}

int UpdatePageStock(CKqChildFrame* frame, StockUserInfo* stock) {
  if (frame == nullptr) return 0;
  CViewCutPage* top = frame->GetTopPageView();
  if (top == nullptr) return 0;
  CDocument* doc = top->GetDocument();
  if (doc == nullptr) return 0;
  POSITION pos = doc->GetFirstViewPosition();
  while (pos != nullptr) {
    CView* v = doc->GetNextView(pos);
    if (auto* chart = dynamic_cast<CKqView*>(v)) chart->UpdateStock(stock);
  }
  return 1;
}

PageViewInfo* GetCurPageInfo(CKqChildFrame* frame) {
  CViewCutPage* view = frame ? frame->GetActiveCutPageView() : nullptr;
  return view ? view->GetPageInfo() : nullptr;
}

}  // namespace kr::quote::net
