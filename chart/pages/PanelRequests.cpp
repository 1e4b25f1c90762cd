#include "PanelRequests.h"

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"

namespace kqpages {

void SendWithPanelRequests(CKqView* view, int index, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                           CArray<StockUserInfo*, StockUserInfo*>& stocks) {
  if (view != nullptr)
    if (CKqView* right = view->GetRightView()) {
      StockUserInfo* none = nullptr;
      short len = 0;
      if (char* extra = right->GetRequestData_Union(none, index, len, 0, &stocks, &requests, &lengths)) {
        requests.Add(extra);
        lengths.Add(len);
      }
    }
  if (CKqBaseMainFrame* frame = GetMainWnd(view)) frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  CKqBase::SendCompData(index, requests, lengths, stocks, 1);
}

}  // namespace kqpages
