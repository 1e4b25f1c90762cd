// Column sets and definitions as the trading lists' grid reads them from tConfig.db: the
// key list split, then each field read as a definition; every field a split gives is a
// piece of the text, and a definition's values stay inside their ranges.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "grid/ColumnDefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  namespace grid = dealboard::grid;
  const std::vector<std::string> keys = grid::SplitFields(text);
  size_t total = keys.empty() ? 0 : keys.size() - 1;
  for (const std::string& k : keys) total += k.size();
  if (total > text.size()) abort();
  int n = 0;
  for (const std::string& k : keys) {
    const grid::ColumnDef d = grid::ParseColumnDef(k, n++);
    if (d.kind < grid::kKindInteger || d.kind > grid::kKindNoSort) abort();
    if (d.align < 0 || d.align > 2) abort();
    if (d.colour > 0xFFFFFFu) abort();
    if ((d.kind == grid::kKindCheck || d.kind == grid::kKindButton) && !d.caption.empty()) abort();
  }
  const grid::ColumnDef whole = grid::ParseColumnDef(text, 0);
  if (whole.caption.size() > text.size() + 16) abort();
  return 0;
}
