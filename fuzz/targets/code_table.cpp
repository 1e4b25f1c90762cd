// The code-table packet (0x0101) as the client stores it: planned, then every block that
// fits handed to the market store, the intraday and stock files and the menu ids. A block
// the store refuses is stepped over; nothing may be read past the packet, and a second
// packet over the markets of the first replaces them.
#include <windows.h>

#include <KqBourseInfo.h>
#include <StockManager.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "net/CodeTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kr::quote::net;
  kr::fuzz::Home();
  // The packet on the heap at exactly its size, so that a read past it is seen.
  std::vector<char> packet(data, data + size);
  CodeTablePlan plan;
  const int planned = PlanCodeTable(packet.data(), (long)packet.size(), plan);
  if (planned < 1) {
    if (!plan.blocks.empty()) std::abort();
    return 0;
  }
  const char* begin = packet.data();
  const char* end = begin + packet.size();
  for (const CodeTableBlock& b : plan.blocks)
    if (b.size < 0 || b.data < begin || b.data + b.size > end || b.kinds < 0 || b.records < 0) std::abort();
  const CodeTableResult first = StoreCodeTable(plan);
  if (first.stored < 0 || first.stored > (int)plan.blocks.size()) std::abort();
  // The same packet again, as a reconnect's transfer brings it over the stored markets.
  const CodeTableResult again = StoreCodeTable(plan);
  if (again.stored < 0 || again.stored > (int)plan.blocks.size()) std::abort();
  CStockManager::FreeStock();
  return 0;
}
