// A bar file as the disk object reads it: any bytes under an instrument's day file, then the
// newest bars read, period bars built from them, the file read again into an array still
// holding another file's bars (it must read as into an empty one) and a merged write over
// the same file.
#include <afx.h>

#include <datavault/KqDisk.h>

#include <cstdlib>
#include <cstring>

#include "sysbench_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  KqDiskDayParam param{};
  param.m_nPeriodNum = (int16_t)(data[0] % 40);
  param.m_lBeginPos = (int32_t)(data[1] % 64) - 1;
  param.m_nCount = data[2];
  param.m_nUnit = (data[3] & 3) == 0 ? 16 : (data[3] & 3) == 1 ? 48 : 192;
  const INT_PTR held = (INT_PTR)(data[3] >> 2) * 40;
  param.m_ciCode.m_marketType = 0x1101;
  std::memcpy(param.m_ciCode.m_code, "F00001", 6);
  data += 4, size -= 4;
  const CString path = CKqDisk::GetDayOfPath(&param.m_ciCode, param.m_nUnit, 0, nullptr);
  kr::fuzz::Put(kr::fuzz::Native(path), data, size);
  CKqDisk disk;
  if (const KqDayDataRet* got = disk.GetDayData(nullptr, &param, 2, 0)) {
    CArray<StockDay, StockDay&> bars;
    bars.SetSize(got->m_nSize);
    std::memcpy(bars.GetData(), got->m_pData, (size_t)got->m_nSize * sizeof(StockDay));
    CKqDisk::FreeDayData(disk.MakePeriodData(bars.GetData(), (int)bars.GetSize(), &param, 0, 0));
  }
  {
    CArray<StockDay, StockDay&> fresh, reused;
    reused.SetSize(held);
    bool freshDamaged = false, reusedDamaged = false;
    const bool freshRead = CKqDisk::ReadBarFile(path, fresh, &freshDamaged);
    const bool reusedRead = CKqDisk::ReadBarFile(path, reused, &reusedDamaged);
    if (freshRead != reusedRead || freshDamaged != reusedDamaged || fresh.GetSize() != reused.GetSize() ||
        (fresh.GetSize() > 0 &&
         std::memcmp(fresh.GetData(), reused.GetData(), (size_t)fresh.GetSize() * sizeof(StockDay)) != 0))
      std::abort();
  }
  struct {
    KqDiskDayParam param;
    CodeInfo code;
  } record{param, param.m_ciCode};
  StockDay fresh{};
  fresh.m_lDate = 20240105;
  disk.WriteDayDataNew(&record, &fresh, 1);
  kr::fuzz::Remove(kr::fuzz::Native(path));
  kr::fuzz::Remove(kr::fuzz::Native(path + ".bad"));
  return 0;
}
