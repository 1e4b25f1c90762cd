// A bar file as the bar editor loads it, then the editor's work on what it loaded: every
// bar shown and read back by a price unit, an edit at a bar, a save's bars over the same
// file. A loaded file is whole bars in ascending order; a date key reads back as itself;
// an edit or a save's bars keep the order.
#include <cstdlib>
#include <string>
#include <vector>

#include "data/bars/BarFields.h"

using namespace kr::quote::bars;

namespace {
bool Ascending(const std::vector<StockDay>& bars) {
  for (size_t i = 1; i < bars.size(); ++i)
    if ((uint32_t)bars[i].m_lDate <= (uint32_t)bars[i - 1].m_lDate) return false;
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Byte 0: the price unit's power of ten and the edit's mode; byte 1: the edited bar.
  if (size < 2) return 0;
  const long unit = data[0] % 4 == 0 ? 1 : data[0] % 4 == 1 ? 100 : data[0] % 4 == 2 ? 1000 : 10000;
  const auto mode = (EditMode)(data[0] / 4 % 3);
  const int at = data[1];
  const BarFileContent content = ReadBarFileContent(std::string(reinterpret_cast<const char*>(data + 2), size - 2));
  if (content.kind != BarFileKind::kBars) {
    if (!content.bars.empty()) std::abort();
    return 0;
  }
  if (content.bars.size() * sizeof(StockDay) != size - 2 || !Ascending(content.bars)) std::abort();
  for (const StockDay& bar : content.bars) {
    if (ParseDateKey(DateKeyText((uint32_t)bar.m_lDate)) != (uint32_t)bar.m_lDate) std::abort();
    (void)DateInWords((uint32_t)bar.m_lDate, 6);
    (void)DateInWords((uint32_t)bar.m_lDate, 1);
    (void)ReadBar(ShowBar(bar, unit, data[0] % 5), unit);
  }
  const StockDay picked = content.bars[(size_t)at % content.bars.size()];
  if (const auto edited = EditBars(content.bars, at, mode, picked))
    if (!Ascending(*edited)) std::abort();
  const std::vector<StockDay> tail(content.bars.begin() + (long)((size_t)at % content.bars.size()), content.bars.end());
  if (!Ascending(WithOlderFileBars(content.bars, tail))) std::abort();
  return 0;
}
