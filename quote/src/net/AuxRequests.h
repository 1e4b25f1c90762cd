// Push requests of the windows outside the pages, and a page's stock updates.
#pragma once

#include <afxwin.h>
#include <afxtempl.h>

#include <cstdint>
#include <functional>

class StockUserInfo;
class CKqChildFrame;
struct PageViewInfo;

namespace kr::quote::net {

using StockArray = CArray<StockUserInfo*, StockUserInfo*>;

// Builds the real-time request of the stocks of one group (1..6); new[] or nullptr.
using GroupRequestBuilder = char* (*)(const StockArray& stocks, int group, short& length);
// The chart library's real-time request (packet index 0, option 0).
char* BuildGroupRealTimeRequest(const StockArray& stocks, int group, short& length);

// The requester key of those packets: a 32-bit id of the process's handle table.
uint32_t AuxRequesterKey();

// Appends, per group 1..6, the 2563 packet and, when it has stocks, a 513 copy of the same
// length. The packets become the caller's (delete[]).
int CollectAuxiliaryRequests(const StockArray& stocks, CArray<char*, char*>& packets, CArray<short, short>& lengths,
                             GroupRequestBuilder build = BuildGroupRealTimeRequest);

// The windows whose stocks keep flowing outside the pages; any may be null.
struct AuxiliaryWindows {
  CWnd* alertList = nullptr;  // the price-alert list: answers code 7 with its codes
  CWnd* ticker = nullptr;     // the scrolling news ticker: the same
  CWnd* orderBar = nullptr;   // bar 4103 of the main frame
  // The order-entry bar's own stocks (its collection in mode 0).
  std::function<void(CWnd* bar, StockArray& stocks)> orderBarStocks;
  // The formula alerts' calculation list while their run is on (an AlarmCalcList), or null.
  const void* formulaAlarms = nullptr;
};
// The stocks of the alert list, then the ticker (each code resolved, unknown ones skipped),
// then the order-entry bar when it is shown, then those of the formula alerts switched on.
// A stock may come more than once.
void CollectAuxiliaryStocks(const AuxiliaryWindows& windows, StockArray& stocks);
// Both steps: the frame's CollectAuxiliaryRequests; 0.
int CollectAuxiliaryRequests(const AuxiliaryWindows& windows, CArray<char*, char*>& packets,
                             CArray<short, short>& lengths, GroupRequestBuilder build = BuildGroupRealTimeRequest);

// The changed stock to every view of the frame's top page; 0 without a page or document.
int UpdatePageStock(CKqChildFrame* frame, StockUserInfo* stock);
// The page description of the frame's active cut page view; null without one.
PageViewInfo* GetCurPageInfo(CKqChildFrame* frame);

}  // namespace kr::quote::net
