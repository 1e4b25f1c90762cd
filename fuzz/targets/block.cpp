// Block member files ("<name>.blk": both layouts) read as codes and as stock records, and
// the older block store (a definition INI file with ranges into one data file of member
// records) converted to the new files.
#include <afx.h>
#include <windows.h>

#include <BlockConversion.h>
#include <KqBlock.h>
#include <KqTools.h>
#include <MarketRecords.h>

#include <cstring>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE mode = data[0];
  ++data, --size;
  if (mode & 1) {
    kr::fuzz::PutIn(0, "fuzz.blk", data, size);
    {
      CZetAllocBuffer codes;
      char name[] = "fuzz";
      ReadBlock(codes, name);
    }
    CArray<StockUserInfo*, StockUserInfo*> records;
    CStringArray names, keys;
    CKqTools::ReadBlock(&records, "fuzz", 0, nullptr, &names, &keys);
    CodeInfo ci{};
    ci.m_marketType = (short)0x1101;
    std::memcpy(ci.m_code, "600000", 6);
    CKqTools::ReadBlock(nullptr, "fuzz", 1, &ci, nullptr, nullptr);
    kr::fuzz::RemoveIn(0, "fuzz.blk");
  } else {
    // The definition is the text up to the first NUL, the data file what follows.
    const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    size_t defSize = nul ? (size_t)(nul - data) : size;
    BlockConvertParam param;
    param.strOldDef = kr::fuzz::PutIn(7, "old/block.ini", data, defSize);
    param.strOldData = nul ? kr::fuzz::PutIn(7, "old/block.dat", nul + 1, size - defSize - 1)
                           : kr::fuzz::PutIn(7, "old/block.dat", data, 0);
    param.strNewFolder = CKqFilePath::GetPath(7) + "new\\";
    std::string native = kr::fuzz::Native(param.strNewFolder);
    kr::fuzz::Put(native + "/.keep", nullptr, 0);
    CBlockConvert::Convert(&param);
    kr::fuzz::Remove(kr::fuzz::Native(CKqFilePath::GetPath(7) + "old"));
    kr::fuzz::Remove(native);
  }
  return 0;
}
