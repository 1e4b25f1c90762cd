// The linked A/B/H table's lines file ("UniteAnalyseStock.ini"): sections read in order up to
// the first without a share, each share's type and code within their values, the codes
// looked up as a host would (known when the code's first digit is even).
#include <afx.h>

#include <MarketRecords.h>

#include <cstdlib>
#include <cstring>
#include <deque>

#include "blocks/UniteLines.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formulary::blocks;
  const std::string path = kr::fuzz::Put("UniteAnalyseStock.ini", data, size);
  std::deque<StockUserInfo> known;
  auto lookup = [&](const CodeInfo& code) -> StockUserInfo* {
    if ((code.m_code[0] & 1) != 0) return nullptr;
    StockUserInfo& s = known.emplace_back();
    s.m_stockCode = code;
    std::memset(s.m_stockName, 'n', sizeof s.m_stockName);
    return &s;
  };
  std::vector<CUniteLineData> lines;
  if (!ReadUniteLines(path.c_str(), lookup, lines)) std::abort();
  for (const CUniteLineData& l : lines)
    if (!l.a && !l.b && !l.h) std::abort();
  for (int id = 11223; id <= 11271; ++id)
    if (ComputeUniteColumn(lines, id, [](const StockUserInfo*, int i) { return i % 3 ? i * 0.5 : 0.0; }).size() !=
        lines.size())
      std::abort();
  return 0;
}
