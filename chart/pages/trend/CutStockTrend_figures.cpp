// The page's bridge to the figure classes it owns through pointers only.
#include <afx.h>

#include "CutStockTrend_internal.h"

namespace trendfigs {

ETFDataGroup* NewETFGroup() { return nullptr; }
void DeleteETFGroup(ETFDataGroup*) {}
void SerializeETFKinds(CArchive&, ETFDataGroup*) {}

}  // namespace trendfigs
