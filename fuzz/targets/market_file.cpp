// A market file ("<market>.int", written when the code table arrives) read back as at
// start-up: refused whole (the market loaded before keeps its list, date and indexes) or
// read, and then every look-up that trusts its description: kinds and their ranges, menus,
// the trading day's periods, finds and walks; saved again, it reads back the same.
#include <afx.h>
#include <windows.h>

#include <KqBourseInfo.h>
#include <MarketRecords.h>
#include <StockManager.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "sysbench_fuzz.h"

namespace {

const short kMarkets[] = {(short)kMarketShanghai, (short)kMarketShenzhen, (short)kMarketBlock, (short)0x4100};

// A small market of this format, loaded before the input so that a refused file shows
// whether what was stored stays.
std::vector<unsigned char> GoodFile(short marketId) {
  const int recSize = marketId == (short)kMarketBlock ? 84 : 52;
  std::vector<unsigned char> out((size_t)kMarketFileHeader + 2 * (size_t)recSize, 0);
  const int32_t version = kMarketFileVersion, count = 2;
  std::memcpy(out.data(), &version, 4);
  BourseInfo info{};
  std::strcpy(info.m_name, "fuzz");
  info.m_marketType = marketId;
  info.m_date = 20240105;
  info.m_typeCount = 1;
  info.m_types[0].m_typeCode = (int16_t)(marketId | 1);
  info.m_types[0].m_total = 2;
  info.m_types[0].m_priceUnit = 100;
  info.m_types[0].m_lastPos = 239;
  info.m_types[0].m_periods[0] = {570, 690};
  info.m_types[0].m_periods[1] = {780, 900};
  std::memcpy(out.data() + 4, &info, sizeof info);
  std::memcpy(out.data() + 4 + sizeof info, &count, 4);
  const char* codes[] = {"900001", "900002"};
  for (int i = 0; i < 2; ++i) {
    unsigned char* r = out.data() + kMarketFileHeader + (size_t)recSize * i;
    const int16_t type = (int16_t)(marketId | 1);
    std::memcpy(r + 4, &type, 2);
    std::memcpy(r + 6, codes[i], 6);
    std::memcpy(r + 12, "name", 4);
    std::memcpy(r + 28, "mc", 2);
  }
  return out;
}

struct Kept {
  int count;
  uint32_t date;
  short found;
};

Kept KeptOf(CKqBourseInfo* m) { return {m->GetStockCount(), m->m_date, m->Find("900002", 0, 1)}; }

void Walk(CKqBourseInfo* m, short id) {
  CKqBourseInfo::InitMenuIDByMarket(id);
  CUIntArray typeCodes;
  CKqBourseInfo::GetMarketArray(m, typeCodes);
  const int kinds = m->m_typeCount < 0 ? 0 : m->m_typeCount > kMaxStockTypes ? kMaxStockTypes : m->m_typeCount;
  for (int k = 0; k < kinds; ++k) {
    const short type = m->m_types[k].m_typeCode;
    const int menu = CKqBourseInfo::GetIndexByMarket(m, type);
    CKqBourseInfo::GetMarketByIndex(menu, m);
    CKqBourseInfo::GetMarketByIndex(menu);
  }
  for (int kind = 0; kind < 16; ++kind) {
    const short type = (short)(id | kind);
    CStockManager::GetStockTotal(type, 0);
    CStockManager::GetStockBegin(type);
    CStockManager::GetMainIndexInfo(type);
    CStockManager::GetBourseTotalTime(type);
    CStockManager::GetTime(type);
    CStockManager::GetBourseTime(type, 600);
    int nextDay = 0;
    CStockManager::GetBourseMinute(type, 130, &nextDay);
    CStockManager::ZetIsOverToday(CStockManager::GetStockType(type), kMaxPeriods - 1);
    for (int hhmm : {0, 930, 1130, 1500, 2359}) CKqBourseInfo::GetPosByTime(type, hhmm);
    for (int pos : {-1, 0, 119, 120, 239, 240, 5000}) {
      CKqBourseInfo::IsLastOfSession(type, pos);
      CKqBourseInfo::GetTimeByPos(type, pos);
      CTime t;
      CKqBourseInfo::GetTimer(t, type, pos, 1, 1);
    }
    int count = 0;
    CKqBourseInfo::GetTypeTime(type, count);
  }
  const int n = m->GetStockCount() < 64 ? m->GetStockCount() : 64;
  for (int i = 0; i < n; ++i) {
    const StockUserInfo* rec = m->GetAt(i);
    if (rec == nullptr) continue;
    const CString code = rec->GetCode();
    m->Find(code, 0, 1);
    m->Find(rec->GetPyjc(), 0, 4);
    CStockManager::GetNextStockUserInfo(code, rec->m_stockCode.m_marketType, 1);
    CStockManager::GetPrevStockUserInfo(code, rec->m_stockCode.m_marketType, 1);
    rec->GetName();
  }
  CArray<StockUserInfo*, StockUserInfo*> all;
  m->GetCurAllStock(&all);
  AddOtherClass((short)0x1140);
  AddOtherClass(id);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const BYTE mode = data[0];
  ++data, --size;
  const short id = kMarkets[(mode >> 1) & 3];
  const bool storedPinyin = (mode & 1) != 0;

  auto* market = new CKqBourseInfo(id);
  if (!CKqBourseInfo::AddBourseInfo(market)) {
    delete market;
    return 0;
  }
  const CString name = market->GetInitFileName("int");
  const std::string native = kr::fuzz::Native(name);
  const std::vector<unsigned char> good = GoodFile(id);
  kr::fuzz::Put(native, good.data(), good.size());
  if (market->ReadStockByFile() != 1) std::abort();
  const Kept before = KeptOf(market);

  kr::fuzz::Put(native, data, size);
  int read = 0;
  if (mode & 8) {
    // The start-up road: every market file of the folder, then the extra kinds.
    CStockManager::InitDataFile(CString());
    market = CKqBourseInfo::GetMarketByID(id);
    read = market != nullptr && market->m_date != before.date ? 1 : 0;
  } else {
    read = storedPinyin ? market->ReadStockByFile2() : market->ReadStockByFile();
  }
  if (market != nullptr) {
    if (read == 0 && !(mode & 8)) {
      // A refused file leaves the market as it was.
      const Kept after = KeptOf(market);
      if (after.count != before.count || after.date != before.date || after.found != before.found) std::abort();
    }
    Walk(market, id);
    if (read == 1 && !(mode & 8) && market->SaveStockToFile() == 1) {
      // What was read is written so that it reads back whole.
      const int count = market->GetStockCount();
      if (market->ReadStockByFile2() != 1 || market->GetStockCount() > count) std::abort();
    }
  }
  CStockManager::FreeStock();
  kr::fuzz::Remove(native);
  kr::fuzz::Remove(native + ".tmp");
  return 0;
}
