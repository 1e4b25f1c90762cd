// The block catalogues: "block.def" (the text up to the first NUL) and "UsrDefblock.def"
// (what follows) normalised into a new "block.def", listed by every kind, and made into
// the block pseudo-market.
#include <afx.h>

#include <KqBourseInfo.h>
#include <PublicData.h>

#include <cstring>

#include "chart_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kr::fuzz::ChartStocks();
  static CKqBourseInfo* market = [] {
    auto* m = new CKqBourseInfo((short)5120);
    CKqBourseInfo::AddBourseInfo(m);
    return m;
  }();
  (void)market;
  const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const size_t first = nul ? (size_t)(nul - data) : size;
  kr::fuzz::PutIn(0, "block.def", data, first);
  kr::fuzz::PutIn(0, "UsrDefblock.def", nul ? nul + 1 : data, nul ? size - first - 1 : 0);
  kr::fuzz::PutIn(0, "a.blk", nullptr, 0);
  CPublicData& pd = *GetZetPublicData();
  pd.NormalizeBlockDef();
  CStringArray names;
  for (int kind : {0, 1, 2}) pd.GetBlockNames(kind, &names);
  pd.IsUserDefBlock("自选板块");
  CStringArray lines;
  pd.MyReadConfigSectionEntry("自定义板块", lines, CKqFilePath::GetPath(0) + "UsrDefblock.def");
  pd.InitBlockToBourseInfo(1);
  pd.MyWriteToBlockManager("a", nullptr, CKqFilePath::GetPath(0) + "block.def", 6, "b");
  pd.ReplaceBlockName("a", "", CKqFilePath::GetPath(0) + "UsrDefblock.def");
  kr::fuzz::RemoveIn(0, "");
  return 0;
}
