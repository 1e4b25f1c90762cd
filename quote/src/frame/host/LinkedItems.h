// The values of the linked A/B/H table's items (11223 … 11270) for the engine's field source,
// which the formula library's linked table reads: quotes from the newest real-time record,
// gains from the day files, shares and per-share figures from the finance records.
#pragma once

class StockUserInfo;

namespace kr::quote::host {

// NaN where the client has no value.
double LinkedItemValue(const StockUserInfo* stock, int id);
// Makes it the engine's field source when no other source is set.
void InstallLinkedItemSource();

}  // namespace kr::quote::host
