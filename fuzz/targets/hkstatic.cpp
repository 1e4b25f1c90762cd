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
      // Codes as the index entries spell them, and one that is in no index.
      for (size_t off = 0; off + 16 <= size && off < 16 * 64; off += 16) {
        CodeInfo ci{};
        ci.m_marketType = (short)0x2101;
        std::memcpy(ci.m_code, data + off, 6);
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
