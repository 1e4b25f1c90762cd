// A page's batch of requests as it goes out with the panel beside it: what the right view
// adds to the page's own requests, the stocks' data, then one composite send.
#pragma once

#include <afxwin.h>

class CKqView;
class StockUserInfo;

namespace kqpages {

// Takes every buffer of requests.
void SendWithPanelRequests(CKqView* view, int index, CArray<char*, char*>& requests, CArray<short, short>& lengths,
                           CArray<StockUserInfo*, StockUserInfo*>& stocks);

}  // namespace kqpages
