// The hot-block report's cache file "BlockReport.dat" on any bytes: read (every count held
// to what the bytes hold), its rows filled, tested for freshness, written and read again to
// the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "tables/analysis/GridReportAnalysisBase.h"
#include "tables/hotblock/BlockReportFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZetOneRowData row;
  BlockReportFile file;
  const bool parsed = file.Parse(data, size, [&](const StockUserBlock& b) { return b.m_blockName[0] & 1 ? &row : nullptr; });
  if (!parsed) return 0;
  (void)file.IsUsable(20261219, 103000);
  const std::string once = file.Format();
  BlockReportFile again;
  if (!again.Parse(once.data(), once.size(), nullptr)) std::abort();
  if (again.GetCount() != file.GetCount()) std::abort();
  return 0;
}
