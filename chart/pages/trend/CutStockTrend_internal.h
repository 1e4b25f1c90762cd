// What the trend page's files share: the global blocks of the series and the bridge to the
// figure classes (the ETF groups the page owns).
#pragma once

#include <cstddef>

class CArchive;
class ETFDataGroup;

namespace trendseries {
// A zeroed block of the moveable global allocator, locked; null for 0 bytes or no memory.
void* NewBlock(size_t bytes);
void FreeBlock(void* p);
}  // namespace trendseries

namespace trendfigs {
ETFDataGroup* NewETFGroup();
void DeleteETFGroup(ETFDataGroup* group);
// The chosen ETF kinds: a 32-bit count, then 16-bit kinds; loading adds each with no data.
void SerializeETFKinds(CArchive& ar, ETFDataGroup* group);
}  // namespace trendfigs
