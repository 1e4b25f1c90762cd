#include "run_support.h"

#include <KqFilePath.h>
#include <MarketRecords.h>
#include <datavault/KqDisk.h>
#include <evalcore/expression.h>
#include <kr/paths.h>

#include <cstdio>
#include <cstring>
#include <ctime>

#include "evalcore/FormulaCalc.h"

namespace kr::eval::runs {

namespace {
constexpr int16_t kDayUnit = 16;
}

bool ReadDayFile(const std::string& nativeFolder, const CString& folder, const StockUserInfo& stock,
                 CArray<StockDay, StockDay&>& bars, std::string* pathBuffer) {
  const char* code = stock.m_stockCode.m_code;
  const size_t length = strnlen(code, sizeof stock.m_stockCode.m_code);
  if (length == 0) return false;
  // The file by its name in the resolved folder; only a name spelt otherwise on disk is
  // looked for the slow way.
  bool read = false, damaged = false;
  if (!nativeFolder.empty()) {
    std::string local;
    std::string& path = pathBuffer ? *pathBuffer : local;
    path.assign(nativeFolder);
    char market[8];
    std::snprintf(market, sizeof market, "/%04X", (unsigned)(uint16_t)stock.m_stockCode.m_marketType);
    path.append(market).append(code, length).append(".day");
    read = CKqDisk::ReadNativeBarFile(path.c_str(), bars, &damaged);
  }
  if (!read && !damaged) {
    const CString path = CKqDisk::GetDayOfPath(&stock.m_stockCode, kDayUnit, 0, folder);
    read = !path.IsEmpty() && CKqDisk::ReadBarFile(path, bars);
  }
  return read;
}

}  // namespace kr::eval::runs
