#include "PanelRequests.h"

#include "KqBase.h"
#include "KqBaseMainFrame.h"
#include "KqView.h"

namespace kqpages {

void SendWithPanelRequests(CKqView* view, int index, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                           CArray<StockUserInfo*, StockUserInfo*>& stocks) {
  if (view != nullptr)
    if (CKqView* right = view->GetRightView()) {
      // The pane's own request under the page's packet index: its panels (the small trend,
      // ticks, forms) ask for the page's new stock together with the page.
      StockUserInfo* none = nullptr;
      short len = 0;
      char* extra = right->GetRequestData(none, index, len, 0, &stocks, &requests, &lengths);
      if (extra != nullptr && len > 0) {
        requests.Add(extra);
        lengths.Add(len);
      } else {
        delete[] extra;
      }
    }
  if (CKqBaseMainFrame* frame = GetMainWnd(view)) frame->GetEveryStockData(stocks, -1, nullptr, nullptr);
  CKqBase::SendCompData(index, requests, lengths, stocks, 1);
}

}  // namespace kqpages
