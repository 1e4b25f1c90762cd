// Push requests of the windows outside the pages, and a page's stock updates.
#pragma once

#include <afx.h>
#include <afxtempl.h>

class StockUserInfo;
class CKqChildFrame;
struct PageViewInfo;

namespace kr::quote::net {

// Builds the real-time request of the stocks of one group (1..6); new[] or nullptr.
using GroupRequestBuilder = char* (*)(const CArray<StockUserInfo*, StockUserInfo*>& stocks, int group, short& length);

// Appends, per group 1..6, the 2563 packet and, when it has stocks, a 513 copy.
int CollectAuxiliaryRequests(const CArray<StockUserInfo*, StockUserInfo*>& stocks, CArray<char*, char*>& packets,
                             CArray<short, short>& lengths, GroupRequestBuilder build);
// The stocks of the alert list, the ticker and the order-entry bar, in that order.
void CollectAuxiliaryStocks(CArray<StockUserInfo*, StockUserInfo*>& stocks);
int UpdatePageStock(CKqChildFrame* frame, StockUserInfo* stock);
PageViewInfo* GetCurPageInfo(CKqChildFrame* frame);

}  // namespace kr::quote::net
