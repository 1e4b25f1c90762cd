// The Hong Kong static data file ("hkstatic.dat"): its header and index loaded, and the
// records the index names read (some placed past the end of the file).
#include <afx.h>

#include <HKData.h>
#include <MarketRecords.h>

#include <cstring>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CString path = kr::fuzz::PutIn(7, "hk.dat", data, size);
  {
    CKqHKStaticDataManager manager;
    if (manager.Load(path)) {
      // The codes the index entries name (16 bytes each after the 16-byte header).
      for (size_t off = 16; off + 16 <= size && off < 16 * 65; off += 16) {
        CodeInfo ci{};
        std::memcpy(&ci, data + off, sizeof ci);
        manager.GetData(&ci);
        KqHKStaticData* copy = nullptr;
        if (manager.GetData(&ci, copy)) delete[] reinterpret_cast<char*>(copy);
        manager.GetHand(&ci);
      }
    }
  }
  kr::fuzz::RemoveIn(7, "hk.dat");
  return 0;
}
