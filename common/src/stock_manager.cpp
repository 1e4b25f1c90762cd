/*
 * Answers questions about markets and their stocks from the registry CKqBourseInfo::m_mapMarket,
 * which the loading functions fill from data files or received market descriptions and FreeStock
 * empties. Lookups take a market type whose low four bits choose a kind within the market; most go
 * from the type to the market, then to its kind table or record list. On top of that sit
 * trading-time arithmetic, price decimals and lot sizes, page-type mapping and the making of
 * phonetic short codes. The voice table, the filter set and the current-code hook are further
 * process-wide state, used here without locking.
 */
#include "StockManager.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "BlockRecords.h"
#include "KqFilePath.h"
#include "sysbench_internal.h"

ZetSetCurrentCodeFunc g_g_ZetSetCurrentCode = nullptr;

// There is one slot and the first caller keeps it: a second install fails, even with the same
// function, until the hook is removed.
bool InstallCurrentCodeHook(ZetSetCurrentCodeFunc fn) {
  if (g_g_ZetSetCurrentCode != nullptr) return false;
  g_g_ZetSetCurrentCode = fn;
  return true;
}

// Clears the slot just for the function that holds it, so a caller whose install failed cannot
// remove another's hook.
void RemoveCurrentCodeHook(ZetSetCurrentCodeFunc fn) {
  if (g_g_ZetSetCurrentCode == fn) g_g_ZetSetCurrentCode = nullptr;
}

namespace {

// A period is unused when either end is -1 or both are 0. A pair such as {0, 150} counts as used,
// because a session may open at midnight.
bool PeriodInUse(const KqTypeTime& p) {
  return !(p.m_nOpenTime == -1 || p.m_nCloseTime == -1 || (p.m_nOpenTime == 0 && p.m_nCloseTime == 0));
}

// Returns a snapshot without null entries, so callers can delete markets while walking it. The ids
// are compared as unsigned because those from 0x8000 up are negative as short and would otherwise
// sort first.
std::vector<CKqBourseInfo*> AllMarkets() {
  std::vector<CKqBourseInfo*> out;
  POSITION pos = CKqBourseInfo::m_mapMarket.GetStartPosition();
  while (pos != nullptr) {
    long id = 0;
    CKqBourseInfo* m = nullptr;
    CKqBourseInfo::m_mapMarket.GetNextAssoc(pos, id, m);
    if (m != nullptr) out.push_back(m);
  }
  std::sort(out.begin(), out.end(), [](CKqBourseInfo* a, CKqBourseInfo* b) {
    return (unsigned short)a->GetMarketId() < (unsigned short)b->GetMarketId();
  });
  return out;
}

// Letters of each character of "pyjc.dat", keyed by the character's bytes (b1 | b2 << 8).
// Looked up for every character of every name made (the former names: 10,000 of them).
std::unordered_map<unsigned short, std::string>& VoiceTable() {
  static std::unordered_map<unsigned short, std::string> table;
  return table;
}

std::set<unsigned short>& FilterMarkets() {
  static std::set<unsigned short> markets;
  return markets;
}

bool StartsWith(const CString& s, const char* prefix) { return strncmp(s, prefix, strlen(prefix)) == 0; }

// Days since 1970-01-01 of a civil date, and back.
long DaysFromCivil(int y, int m, int d) {
  // The year is counted from March, which puts the leap day at its end; January and February
  // belong to the year before. For 1970-01-01 this gives y = 1969, era 4, yoe 369, doy 306 and doe
  // 135080, and 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yoe = y - era * 400;
  const long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// Reverses DaysFromCivil but packs the date into one number: day 0 gives 19700101.
long CivilFromDays(long z) {
  z += 719468;
  const long era = (z >= 0 ? z : z - 146096) / 146097;
  const long doe = z - era * 146097;
  const long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long y = yoe + era * 400;
  const long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long mp = (5 * doy + 2) / 153;
  const long d = doy - (153 * mp + 2) / 5 + 1;
  const long m = mp + (mp < 10 ? 3 : -9);
  y += m <= 2;
  return y * 10000 + m * 100 + d;
}

}  // namespace

// ---- Loading and storing ----

void CStockManager::InitMarketInfo() {
  if (CKqBourseInfo::GetMap()->PLookup((long)(short)kMarketEmpty) != nullptr) return;
  auto* market = new CKqBourseInfo((short)kMarketEmpty);
  // The registry takes ownership when the add succeeds; a refused market has to be deleted here.
  if (!CKqBourseInfo::AddBourseInfo(market)) delete market;
}

int CStockManager::InitDataFile(CString folder) {
  UseTime timer("InitDataFile -- ReadStockByFile");
  if (folder.IsEmpty()) folder = CKqFilePath::GetPath(19);
  CFileFind find;
  // FindFile only starts the search; the first FindNextFile loads the first entry. Its result
  // tells whether another entry follows, so the current one is still handled when it is FALSE.
  BOOL more = find.FindFile(folder + "*.int");
  std::vector<long> ids;
  while (more) {
    more = find.FindNextFile();
    if (find.IsDirectory() || find.IsDots()) continue;
    const long id = atol(find.GetFileTitle());
    // The file title is the market type in decimal. A title that does not start with a number
    // yields 0 from atol and is skipped here.
    if ((id & 0xFFFF) == 0) continue;
    ids.push_back(id);
  }
  find.Close();
  for (long id : ids) {
    // Markets are kept under their whole type, so they are looked up by it.
    CKqBourseInfo* market = CKqBourseInfo::GetMarketByID((short)id);
    if (market == nullptr) {
      market = new CKqBourseInfo((short)id);
      if (!CKqBourseInfo::AddBourseInfo(market)) {
        delete market;
        continue;
      }
    }
    market->ReadStockByFile();
    CKqBourseInfo::InitMenuIDByMarket((short)id);
  }
  // Runs after the loop because it writes into the Shanghai market, which has to be registered by
  // then.
  AddOtherClass((short)0x1140);
  return 0;
}

// Must agree with the record offset used in AddMarketData: the records start after 32 bytes, 80
// bytes for each type and 4 more. Two types put the first record at byte 196.
int CStockManager::MarketDataSize(int typeCount, int recordCount) {
  return 32 + 80 * typeCount + 4 + (int)sizeof(StockInitInfo) * recordCount;
}

// Returns 0 when the description is refused and 1 when it is taken over. The out pointer is
// written only when records are loaded, so with a maxCount of 0 the result is 1 and out keeps its
// old value.
int CStockManager::AddMarketData(const OneMarketData* data, int maxCount, CKqBourseInfo** out, long*,
                                 int withVolume) {
  if (data == nullptr) return 0;
  const CommBourseInfo* desc = &data->m_info;
  const short type = (short)desc->m_marketType;
  CKqBourseInfo* market = CKqBourseInfo::GetMarketByID(type);
  if (market == nullptr) {
    market = new CKqBourseInfo(type);
    if (!CKqBourseInfo::AddBourseInfo(market)) {
      CString text;
      text.Format("服务器端无效的市场类别%s！", market->m_name);
      sysbench::ReportError("StockManager", __LINE__, text);
      delete market;
      return 0;
    }
  }
  {
    // The description is tried on a scratch market first, so a refused one does not overwrite what
    // the registered market already holds.
    CKqBourseInfo scratch(0);
    scratch.Copy(desc);
    if (scratch.m_date == 0 || desc->m_typeCount < 1 || desc->m_typeCount > 59) return 0;
    const StockType& last = scratch.m_types[desc->m_typeCount - 1];
    if (last.m_total + last.m_begin <= 0) return 0;
  }
  market->Copy(desc);
  for (int i = 0; i < kMaxStockTypes; ++i) {
    // strnlen bounds the read to 19 bytes, as a received name need not end in a NUL. The slot is
    // zeroed before the trimmed name goes back, so no bytes of a longer old name remain.
    CString name(market->m_typeNames[i], (int)strnlen(market->m_typeNames[i], 19));
    name.Trim();
    memset(market->m_typeNames[i], 0, 20);
    if (!name.IsEmpty()) StoreFixedText(market->m_typeNames[i], name, 18);
  }
  const StockType& last = market->m_types[market->m_typeCount - 1];
  // The kinds lie one after another in the record list, so the end of the last one is the record
  // count. A last kind with begin 1200 and total 300 means 1500 records, cut to maxCount if that
  // is smaller.
  int n = std::min(last.m_total + last.m_begin, maxCount);
  if (n > 0) {
    const auto* records = reinterpret_cast<const StockInitInfo*>(
        reinterpret_cast<const char*>(desc) + 32 + 80 * desc->m_typeCount + 4);
    market->LoadInitInfo(records, n, withVolume);
    if (out != nullptr) *out = market;
  }
  return 1;
}

int CStockManager::ReadStockByFile(CKqBourseInfo* market) { return market ? market->ReadStockByFile() : 0; }
int CStockManager::ReadStockByFile2(CKqBourseInfo* market) { return market ? market->ReadStockByFile2() : 0; }
int CStockManager::SaveStockToFile(CKqBourseInfo* market) { return market ? market->SaveStockToFile() : 0; }
int CStockManager::SaveStockToFile(short type) { return SaveStockToFile(CKqBourseInfo::GetMarketByID(type)); }

// Market pointers handed out earlier are dead after this. The map is emptied last because it still
// holds the deleted pointers until then.
void CStockManager::FreeStock() {
  for (CKqBourseInfo* m : AllMarkets()) delete m;
  CKqBourseInfo::m_mapMarket.RemoveAll();
}

// ---- Finding records ----

namespace {

// The first market that passes the filter and lists the text; the registry's order
// decides between several.
template <class Filter>
const StockUserInfo* FindInMarkets(CKqBourseInfo*& out, const char* code, short type, int flags, int* index,
                                   Filter accept) {
  // Both outputs are reset before the search, so after a miss the caller sees a null market and
  // index -1 rather than old values.
  out = nullptr;
  if (index) *index = -1;
  POSITION pos = CKqBourseInfo::m_mapMarket.GetStartPosition();
  while (pos != nullptr) {
    long id = 0;
    CKqBourseInfo* m = nullptr;
    CKqBourseInfo::m_mapMarket.GetNextAssoc(pos, id, m);
    if (m == nullptr || !accept(m)) continue;
    short i = m->Find(code, type, flags);
    if (i >= 0) {
      out = m;
      if (index) *index = i;
      return m->GetAt(i);
    }
  }
  return nullptr;
}

}  // namespace

// Type 0 searches all markets; another type restricts the search to markets with the same
// MarketId.
const StockUserInfo* CStockManager::FindStockUserInfo(CKqBourseInfo*& out, const char* code, short type, int flags,
                                                      int* index) {
  return FindInMarkets(out, code, type, flags, index, [type](CKqBourseInfo* m) {
    return type == 0 || MarketId(m->GetMarketId()) == MarketId(type);
  });
}

// Here the type does not choose the market; it is just handed on to Find. The block market and the
// empty market are left out of the search.
const StockUserInfo* CStockManager::FindStockUserInfoEx(CKqBourseInfo*& out, const char* code, short type,
                                                        int flags, int* index) {
  return FindInMarkets(out, code, type, flags, index, [](CKqBourseInfo* m) {
    return m->GetMarketId() != (short)kMarketBlock && m->GetMarketId() != (short)kMarketEmpty;
  });
}

const StockUserInfo* CStockManager::GetStockUserInfo(const char* code, short type, int flags, int useDefault) {
  CKqBourseInfo* market = nullptr;
  if (const StockUserInfo* rec = FindStockUserInfo(market, code, type, flags)) return rec;
  // Flag 0x10 suppresses the default record even when useDefault is set.
  if ((flags & 0x10) || !useDefault) return nullptr;
  return GetDefaultCodeInfo();
}

const StockUserInfo* CStockManager::GetStockUserInfo(int, const char* code, short type, int flags, int useDefault) {
  return GetStockUserInfo(code, type, flags, useDefault);
}

const StockUserInfo* CStockManager::GetStockUserInfo(const CodeInfo* ci, int useDefault) {
  if (ci != nullptr) {
    CKqBourseInfo* market = nullptr;
    if (const StockUserInfo* rec = FindStockUserInfo(market, ci->GetCode(), ci->m_marketType, 1)) return rec;
  }
  return useDefault ? GetDefaultCodeInfo() : nullptr;
}

const StockUserInfo* CStockManager::GetStockUserInfoEx(const char* code, short type, int flags) {
  CKqBourseInfo* market = nullptr;
  return FindStockUserInfoEx(market, code, type, flags);
}

// Goes straight to one market where it can. If the type is given, or the first digit leads to a
// loaded market, a miss returns null without trying other markets and without the default record.
// The caller's flags and useDefault matter only in the last step.
const StockUserInfo* CStockManager::GetStockUserInfoCompact(const char* code, short type, int flags, int useDefault) {
  if ((type & 0xFFFF) != 0) {
    CKqBourseInfo* m = CKqBourseInfo::GetMarketByID((short)MarketId(type));
    if (m == nullptr) return nullptr;
    short i = m->Find(code, type, 1);
    return i >= 0 ? m->GetAt(i) : nullptr;
  }
  if (code != nullptr && (*code == '0' || *code == '3' || *code == '6')) {
    // With no type the first digit decides: "600000" goes to Shanghai, codes starting with 0 or 3
    // go to Shenzhen.
    CKqBourseInfo* m = CKqBourseInfo::GetMarketByID(*code == '6' ? (short)kMarketShanghai : (short)kMarketShenzhen);
    if (m != nullptr) {
      short i = m->Find(code, type, 1);
      return i >= 0 ? m->GetAt(i) : nullptr;
    }
  }
  return GetStockUserInfo(code, 0, flags, useDefault);
}

// Unlike the overload that takes a code, a miss here goes on to the general search and then, if
// wanted, to the default record.
const StockUserInfo* CStockManager::GetStockUserInfoCompact(const CodeInfo* ci, int useDefault) {
  if (ci == nullptr) return useDefault ? GetDefaultCodeInfo() : nullptr;
  if (CKqBourseInfo* m = CKqBourseInfo::GetMarketByID((short)MarketId(ci->m_marketType))) {
    short i = m->Find(ci->GetCode(), ci->m_marketType, 1);
    if (i >= 0) return m->GetAt(i);
  }
  return GetStockUserInfo(ci, useDefault);
}

// Shenzhen is asked before Shanghai. A hit that is an index is passed over, so a code used for an
// index in one market can still find the stock of the same code in the other.
const StockUserInfo* CStockManager::GetStockUserInfoOnly(const char* code) {
  for (short id : {(short)kMarketShenzhen, (short)kMarketShanghai}) {
    CKqBourseInfo* m = nullptr;
    if (!CKqBourseInfo::GetMap()->Lookup(id, m) || m == nullptr) continue;
    short i = m->Find(code, id, 1);
    const StockUserInfo* rec = i >= 0 ? m->GetAt(i) : nullptr;
    if (rec != nullptr && !IsIndex(rec->m_stockCode.m_marketType)) return rec;
  }
  return nullptr;
}

const StockUserInfo* CStockManager::GetBlockUserInfo(const char* text, int flags) {
  CKqBourseInfo* m = nullptr;
  if (!CKqBourseInfo::GetMap()->Lookup((long)kMarketBlock, m) || m == nullptr) return nullptr;
  short i = m->Find(text, (short)kMarketBlock, flags);
  return i >= 0 ? m->GetAt(i) : nullptr;
}

const StockUserInfo* CStockManager::GetDefaultCodeInfo() {
  // Built once on first use and shared by all callers; it does not belong to a market, so
  // FreeStock leaves it alone.
  static StockUserInfo* record = [] {
    auto* r = new StockUserInfo();
    memset(r->m_stockName, 0, sizeof(r->m_stockName));
    memset(r->m_pinyinCode, 0, sizeof(r->m_pinyinCode));
    r->m_prevClose = 0;
    r->m_fiveDayVolume = 0;
    r->m_stockCode.m_marketType = 0x1101;
    // Copies just the six characters, without a terminating NUL.
    memcpy(r->m_stockCode.m_code, "000000", 6);
    return r;
  }();
  // The hook runs on every call, not just on the first, so any lookup that falls back to the
  // default record also triggers it.
  if (g_g_ZetSetCurrentCode != nullptr) g_g_ZetSetCurrentCode(record, 0);
  return record;
}

namespace {

// Steps through the records of one kind from the given code and wraps at both ends. With begin 10
// and total 5, a step forward from 14 goes to 10 and a step back from 10 goes to 14. Records
// without a valid code are skipped; if no other qualifies, the starting record itself is returned
// when valid.
const StockUserInfo* WalkKind(const char* code, short type, int flags, int step) {
  CKqBourseInfo* m = nullptr;
  int c = -1;
  CStockManager::FindStockUserInfo(m, code, type, flags, &c);
  if (m == nullptr || c < 0 || CKqBourseInfo::GetMarketByID((short)MarketId(type)) == nullptr) return nullptr;
  const int begin = CStockManager::GetStockBegin(type);
  const int total = CStockManager::GetStockTotal(type, 0);
  if (total <= 0) return nullptr;
  int i = c;
  // Counting to total ends the walk even if the starting record lies outside the kind's range and
  // i never meets c.
  for (int n = 0; n < total; ++n) {
    i += step;
    if (i > begin + total - 1) i = begin;
    if (i < begin) i = begin + total - 1;
    if (i == c) break;
    const StockUserInfo* rec = m->GetAt(i);
    if (CStockManager::IsValidStockCode(rec)) return rec;
  }
  const StockUserInfo* own = m->GetAt(c);
  return CStockManager::IsValidStockCode(own) ? own : nullptr;
}

}  // namespace

const StockUserInfo* CStockManager::GetNextStockUserInfo(const char* code, short type, int flags) {
  return WalkKind(code, type, flags, 1);
}

const StockUserInfo* CStockManager::GetPrevStockUserInfo(const char* code, short type, int flags) {
  return WalkKind(code, type, flags, -1);
}

// Takes the first record of the kind that the type's low four bits choose.
const StockUserInfo* CStockManager::GetMainIndexInfo(short type) {
  CKqBourseInfo* m = CKqBourseInfo::GetMarketByID((short)MarketId(type));
  return m ? m->GetAt(GetStockBegin(type)) : nullptr;
}

// The index counts within the record's own market, so it means nothing without knowing that
// market.
int CStockManager::FindIndex(CodeInfo* ci) {
  if (ci == nullptr) return -1;
  CKqBourseInfo* m = nullptr;
  int index = -1;
  FindStockUserInfo(m, ci->GetCode(), ci->m_marketType, 1, &index);
  return index;
}

const StockUserInfo* CStockManager::GetCodeFromPageType(long pageType) {
  short type = 0;
  CString code = GetCodeByPageType(pageType, type);
  if (code.IsEmpty()) return nullptr;
  // Passes 1 for useDefault: a page whose code is not loaded gives the default record, while a
  // page number outside the table gives null above.
  return GetStockUserInfo(code, type, 1, 1);
}

int CStockManager::IsValidStockCode(const StockUserInfo* rec) {
  if (rec == nullptr) return 0;
  return rec->m_stockCode.m_code[0] != '\0' && rec->m_stockCode.m_code[0] != ' ' ? 1 : 0;
}

int CStockManager::IsETFStock(const CodeInfo* ci) {
  if (ci == nullptr) return 0;
  return MarketCategory(ci->m_marketType) == kMarketStock && MarketKind(ci->m_marketType) == 9 ? 1 : 0;
}

// The 0x0F00 bits must also be set, so a type that names the category without a market in it is
// not an index.
bool CStockManager::IsIndex(short type) {
  const int kind = MarketKind(type);
  return MarketCategory(type) == kMarketStock && (kind == 0 || kind == 14) && (type & 0x0F00) != 0;
}

// ---- Kinds and the trading day ----

const BourseInfo* CStockManager::GetBourseInfo(short type) {
  return CKqBourseInfo::GetMarketByID((short)MarketId(type));
}

short CStockManager::GetStockTypeIndex(const BourseInfo*, short type) { return (short)(type & 0x000F); }

StockType* CStockManager::GetStockType(short type) {
  CKqBourseInfo* m = CKqBourseInfo::GetMarketByID((short)MarketId(type));
  if (m == nullptr) return nullptr;
  int k = type & 0x000F;
  // A kind the market does not have falls back to kind 0: type 0x1109 in a market with five kinds
  // gives m_types[0]. The result is therefore null only when the market is not registered. It
  // points into the market and lives as long as it does.
  if (k < 0 || k >= m->m_typeCount) k = 0;
  return &m->m_types[k];
}

// Together with GetStockBegin this describes a range of records, and both must choose by the same
// cases: an unnamed kind takes the last kind's range, an existing one its own, and a number past
// the count the whole span.
short CStockManager::GetStockTotal(short type, int all) {
  CKqBourseInfo* m = CKqBourseInfo::GetMarketByID((short)MarketId(type));
  if (m == nullptr) return 0;
  if (all) return (short)m->GetStockCount();
  const int count = std::clamp<int>(m->m_typeCount, 0, kMaxStockTypes);
  if (count == 0) return 0;
  const int k = std::max(0, type & 0x000F);
  const StockType& last = m->m_types[count - 1];
  if (k < kMaxStockTypes && m->m_types[k].m_typeName[0] == '\0') return last.m_total;
  if (k < count) return m->m_types[k].m_total;
  // The span runs from the first kind's begin to the last kind's end: with begins 0 and 900 and a
  // last total of 100 it is 1000.
  return (short)(last.m_begin - m->m_types[0].m_begin + last.m_total);
}

short CStockManager::GetStockBegin(short type) {
  CKqBourseInfo* m = CKqBourseInfo::GetMarketByID((short)MarketId(type));
  if (m == nullptr) return 0;
  const int count = std::clamp<int>(m->m_typeCount, 0, kMaxStockTypes);
  if (count == 0) return 0;
  int k = std::max(0, type & 0x000F);
  if (m->m_types[k].m_typeName[0] == '\0') return m->m_types[count - 1].m_begin;
  // Past the count the range starts at the first kind, matching the whole span that GetStockTotal
  // returns.
  if (k >= count) k = 0;
  return m->m_types[k].m_begin;
}

// m_lastPos is a position counted from 0, so the number of positions is one more.
short CStockManager::GetBourseTotalTime(short type) {
  StockType* kind = GetStockType(type);
  return kind ? (short)(kind->m_lastPos + 1) : 0;
}

int CStockManager::GetTime(short type) {
  StockType* kind = GetStockType(type);
  return kind ? kind->m_curPos : 0;
}

short CStockManager::GetBourseTime(short type, short minute) {
  StockType* kind = GetStockType(type);
  if (kind == nullptr) return 0;
  const KqTypeTime* p = kind->m_periods;
  if (minute <= p[0].m_nOpenTime) return 0;
  for (int i = 0; i < kMaxPeriods; ++i) {
    if (p[i].m_nOpenTime == 0 && p[i].m_nCloseTime == 0) break;
    if (p[i].m_nOpenTime <= minute && minute <= p[i].m_nCloseTime) return (short)(minute - p[i].m_nOpenTime);
  }
  return kind->m_lastPos;
}

// Turns an offset in minutes from the open into a minute of the day, using the first two periods.
// With 570-690 and 780-900, offset 150 gives 720, which is past 690; the break of 90 is added and
// the result is 810. Beyond the second close the result stays at that close.
short CStockManager::GetBourseMinute(short type, short offset, int* nextDay) {
  StockType* kind = GetStockType(type);
  if (kind == nullptr) return 0;
  const KqTypeTime* p = kind->m_periods;
  int m = p[0].m_nOpenTime + offset;
  if (m <= p[0].m_nCloseTime) return (short)m;
  m = std::min<int>(m + (p[1].m_nOpenTime - p[0].m_nCloseTime), p[1].m_nCloseTime);
  // nextDay is set but never cleared here, so the caller has to initialise it.
  if (p[0].m_nCloseTime == 1440 && nextDay != nullptr) *nextDay = 1;
  return (short)m;
}

long CStockManager::ZetGetTime(const __time64_t* t) {
  if (t == nullptr) return 0;
  struct tm parts = {};
  time_t v = (time_t)*t;
  if (localtime_r(&v, &parts) == nullptr) return 0;
  // Years count from 1990: 2024-03-15 09:30 has yy = 34 and gives 3403150930.
  const long yy = parts.tm_year + 1900 - 1990;
  // YY takes the two leading digits of a 32-bit unsigned number: 2033 and later (and
  // anything before 1990) do not fit.
  const unsigned long long value = (unsigned long long)yy * 100000000ull + (parts.tm_mon + 1) * 1000000ull +
                                   parts.tm_mday * 10000ull + parts.tm_hour * 100ull + parts.tm_min;
  if (yy < 0 || value > 0xFFFFFFFFull) return 0;
  return (long)value;
}

// Tells whether the given period, or one before it, has carried on past midnight. After 1260-1440,
// a period 0-150 opens earlier than the one before, so p becomes 0, which reaches the open at 0,
// and the result is 1. A period 540-690 in its place leaves a gap after p = 0 and gives 0.
long CStockManager::ZetIsOverToday(const StockType* kind, int period) {
  if (kind == nullptr) return 0;
  int p = -1;
  int prevOpen = -1;
  for (int i = 0; i <= period && i < kMaxPeriods; ++i) {
    const KqTypeTime& pair = kind->m_periods[i];
    if (!PeriodInUse(pair)) break;
    if (prevOpen >= 0 && pair.m_nOpenTime < prevOpen) p -= 1440;
    // The second test catches a period that itself wraps, such as 1260 to 150.
    if (p >= pair.m_nOpenTime || pair.m_nOpenTime >= pair.m_nCloseTime) return 1;
    p = pair.m_nCloseTime;
    prevOpen = pair.m_nOpenTime;
  }
  return 0;
}

// Adds up period lengths until pos falls inside one, then asks about that period. A position past
// the end is judged by the last period in use.
long CStockManager::ZetGetToday(const StockType* kind, long pos) {
  if (kind == nullptr) return 0;
  long sum = 0;
  int last = 0;
  for (int i = 0; i < kMaxPeriods; ++i) {
    const KqTypeTime& pair = kind->m_periods[i];
    if (!PeriodInUse(pair)) break;
    last = i;
    sum += pair.m_nCloseTime - pair.m_nOpenTime;
    if (pos < sum) return ZetIsOverToday(kind, i);
  }
  return ZetIsOverToday(kind, last);
}

// Turns a position counted over the trading periods into a minute of the day. With 570-690 and
// 780-900, position 130 uses up 120 in the first period and gives 780 + 10 = 790. Position 120
// already belongs to the second open, 780, and a position past the end gives the last close.
long CStockManager::ZetGetLongTime(short pos, int& nextDay, const StockType* kind) {
  if (kind == nullptr) return 0;
  int rest = pos;
  int minute = 0;
  bool found = false;
  for (int i = 0; i < kMaxPeriods; ++i) {
    const KqTypeTime& pair = kind->m_periods[i];
    if (!PeriodInUse(pair)) break;
    const int len = pair.m_nCloseTime - pair.m_nOpenTime;
    minute = pair.m_nCloseTime;
    if (rest >= len) {
      rest -= len;
      continue;
    }
    minute = pair.m_nOpenTime + rest;
    found = true;
    break;
  }
  (void)found;
  nextDay = (int)ZetGetToday(kind, pos);
  // Periods may be written past 1440 for the hours after midnight; this brings the minute back to
  // clock time.
  if (minute >= 1440) minute -= 1440;
  return minute;
}

long CStockManager::ZetConvertToday(const StockType* kind, long pos, long date) {
  if (ZetGetToday(kind, pos) == 0) return date;
  // Adding one to a day number lets month and year ends carry over: 20240229 becomes 20240301.
  return CivilFromDays(DaysFromCivil((int)(date / 10000), (int)(date / 100 % 100), (int)(date % 100)) + 1);
}

// ---- Prices and lots ----

long CStockManager::GetStockPriceUnit(short type) {
  StockType* kind = GetStockType(type);
  // A missing kind or a unit of 0 gives 1, which keeps the result usable as a divisor, as in
  // DecimalsOf.
  return kind == nullptr || kind->m_priceUnit == 0 ? 1 : kind->m_priceUnit;
}

long CStockManager::GetStockPriceUnit(const CodeInfo* ci) { return ci ? GetStockPriceUnit(ci->m_marketType) : 1; }

namespace {

// The kind's own decimals win when positive; the rules by category below are the fallback.
short DecimalsOf(const CodeInfo* ci, const StockUserInfo* rec) {
  const short type = ci->m_marketType;
  if (StockType* kind = CStockManager::GetStockType(type)) {
    if (kind->m_decimals > 0) return kind->m_decimals;
  }
  const int category = MarketCategory(type) & 0xF000;
  const int kind = MarketKind(type);
  if (category == kMarketForex) {
    // Asking for the default guarantees a record to read, but the fallback also calls the
    // current-code hook.
    if (rec == nullptr) rec = CStockManager::GetStockUserInfo(ci, 1);
    // The whole-number part of the previous close sets the precision: 150 gives 2 decimals, 45
    // gives 3 and 7 gives 4.
    const short v = (short)(rec->m_prevClose / CStockManager::GetStockPriceUnit(type));
    if (v > 9999) return 0;
    if (v >= 1000) return 1;
    if (v >= 100) return 2;
    if (v < 10) return 4;
    return 3;
  }
  if (category == kMarketStock) {
    const CString code = ci->GetCode();
    // The code prefixes are tested before the kind, so a matching code has 3 decimals even in
    // kinds 4 and 8.
    for (const char* prefix : {"13", "20", "18", "500", "58", "03"}) {
      if (StartsWith(code, prefix)) return 3;
    }
    if (kind == 2 || kind == 9) return 3;
    if (kind == 4 || kind == 8) return 4;
    return 2;
  }
  if (category == kMarketHongKong) return 3;
  if (category == kMarketFutures) return 0;
  if (category == kMarketForeign) {
    const unsigned short t = (unsigned short)type;
    if (t == 0x5401 || t == 0x5900 || t == 0x5902) return 3;
    if (t == 0x5402 || t == 0x5403) return 4;
    return 2;
  }
  return 2;
}

}  // namespace

short CStockManager::GetStockPriceDecimal(const CodeInfo* ci) { return ci ? DecimalsOf(ci, nullptr) : 2; }

// Hands the record on, so the forex rule can use its previous close without a lookup.
short CStockManager::GetStockPriceDecimal(const StockUserInfo* rec) {
  return rec ? DecimalsOf(&rec->m_stockCode, rec) : 2;
}

long CStockManager::GetStockHand(short type, short lot) {
  // A lot size from 1 to 100 is taken as given; anything else, such as 0 for unknown, is replaced
  // by a value based on the type.
  if (lot >= 1 && lot <= 100) return lot;
  const int category = MarketCategory(type) & 0xF000;
  // Tested before the categories so that none of the rules below can answer 1 for this kind.
  if (MarketId(type) == 0x4500 && MarketKind(type) == 1) return 100;
  if (category == kMarketFutures || category == kMarketForeign || category == kMarketForex) return 1;
  if (category == kMarketStock && MarketKind(type) == 3) return 1;
  if (IsIndex(type)) return 1;
  return 100;
}

long CStockManager::GetStockHand(const CodeInfo* ci, short lot) {
  if (ci == nullptr) return 1;
  const short type = ci->m_marketType;
  // These two cases ignore the lot passed in, even one from 1 to 100.
  if (MarketId(type) == kMarketShanghai && MarketKind(type) == 10) return 1;
  if ((MarketCategory(type) & 0xF000) == kMarketHongKong) return 1;
  return GetStockHand(type, lot);
}

// Reads the lot size from a quote block at a fixed byte offset that depends on the category. The
// caller must supply a block of the matching layout: at least 108 bytes for a stock, 80 for an
// index and 72 for futures or foreign types.
long CStockManager::GetStockHand(const CodeInfo* ci, const void* quote) {
  if (ci == nullptr || quote == nullptr) return GetStockHand(ci, (short)0);
  const short type = ci->m_marketType;
  const auto* q = static_cast<const unsigned char*>(quote);
  auto field = [q](int offset) {
    int32_t v;
    // The block is plain bytes, so the value is copied out rather than read through a cast pointer
    // that might be unaligned.
    memcpy(&v, q + offset, 4);
    return (short)v;
  };
  short lot = 0;
  switch (MarketCategory(type) & 0xF000) {
    case kMarketStock:
      if (MarketId(type) == kMarketShanghai && MarketKind(type) == 10) return 1;
      lot = field(IsIndex(type) ? 76 : 104);
      break;
    case kMarketHongKong:
    case kMarketForex:
      lot = 1;
      break;
    case kMarketFutures:
    case kMarketForeign:
      lot = field(68);
      break;
    default:
      lot = 0;
  }
  // A value outside 1 to 100 read from the quote is replaced there by the default for the type.
  return GetStockHand(type, lot);
}

// ---- Page types ----

long CStockManager::GetPageTypeByCode(const char* code) {
  if (code == nullptr) return -1;
  CString c = CString(code).Left(6);
  // Stored codes may be padded with spaces to six characters; trimming lets "2A01  " match "2A01".
  c.TrimRight();
  static const struct {
    const char* code;
    long page;
  } kPages[] = {{"1A0001", 18}, {"1A0002", 19}, {"1A0003", 20}, {"399106", 25},
                {"2A01", 27},   {"2A02", 28},   {"2A03", 29}};
  for (const auto& p : kPages) {
    if (c.CompareNoCase(p.code) == 0) return p.page;
  }
  return -1;
}

long CStockManager::GetPageTypeFromCode(const char* code) {
  long page = GetPageTypeByCode(code);
  // Callers of this form get page 40 for an unlisted code, where GetPageTypeByCode reports -1.
  return page == -1 ? 40 : page;
}

long CStockManager::GetPageTypeByCode(const CodeInfo* ci) {
  // Anything that is not an index, including null, has page 96; the code table is consulted for
  // indexes alone.
  if (ci == nullptr || !IsIndex(ci->m_marketType)) return 96;
  return GetPageTypeFromCode(ci->GetCode());
}

long CStockManager::GetPageTypeFromCode(const CodeInfo* ci) { return GetPageTypeByCode(ci); }

// This is not an exact reverse of GetPageTypeByCode: "399106" leads to page 25, while page 25
// leads to "2C01". Outside 16 to 34 the code is empty and type is -1, which GetCodeFromPageType
// checks for.
CString CStockManager::GetCodeByPageType(long pageType, short& type) {
  if (pageType < 16 || pageType > 34) {
    type = -1;
    return CString();
  }
  switch (pageType) {
    case 16: type = 0x1100; return "1B0007";
    case 19: type = 0x1100; return "1A0002";
    case 20: type = 0x1100; return "1A0003";
    case 24: type = 0x1100; return "1B0001";
    case 25: type = 0x1200; return "2C01";
    case 28: type = 0x1200; return "2A02  ";
    case 29: type = 0x1200; return "2A03  ";
    case 17: case 18: case 21: case 22: case 23: case 34: type = 0x1100; return "1A0001";
    default: type = 0x1200; return "2A01  ";
  }
}

// ---- Pinyin ----

void CStockManager::ReadVoiceLib() {
  // Cleared first, so a reload does not mix with old entries and a missing file leaves the table
  // empty.
  DeleteVoice();
  const CString file = CKqFilePath::GetPath(4) + "pyjc.dat";
  if (!sysbench::PathExists(file)) return;
  std::vector<char> buf(1 << 16);
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char name[2] = {letter, '\0'};
    buf[0] = '\0';
    GetPrivateProfileString(name, name, "", buf.data(), (DWORD)buf.size(), file);
    const auto* p = reinterpret_cast<const unsigned char*>(buf.data());
    while (*p != 0) {
      if (*p == ',') {
        ++p;
        continue;
      }
      unsigned short key = *p;
      // Two high bytes form one character. At the end of the text p[1] is the NUL, which fails the
      // test, so the scan cannot step over the terminator.
      if (p[0] >= 0x80 && p[1] >= 0x80) {
        key = (unsigned short)(p[0] | (p[1] << 8));
        p += 2;
      } else {
        ++p;
      }
      std::string& letters = VoiceTable()[key];
      // Sections are read from A to Z, so a character's letters stand in alphabetical order and
      // without repeats. WordToPYJC relies on this order when it takes the front and back letters.
      if (letters.find(letter) == std::string::npos) letters += letter;
    }
  }
}

void CStockManager::DeleteVoice() { VoiceTable().clear(); }

// Writes up to four groups of four bytes, one byte for each character found. The first group holds
// first letters, the second last letters, the other two mixtures. When all 16 bytes are used no
// terminating NUL follows, so readers must go by the fixed positions.
void CStockManager::WordToPYJC(const char* text, char* out, int len) {
  if (out == nullptr) return;
  // len can carry two numbers: the text length in the low 16 bits and the size of out above them.
  // (20 << 16) | 8 means 8 bytes of text and 20 of output; a plain 8 means 16 of output.
  const int outSize = len > 0xFFFF ? (len >> 16) : 16;
  memset(out, 0, outSize);
  if (text == nullptr) return;
  const int n = len & 0xFFFF;
  // At most four characters count.
  struct {
    // Points at strings inside the voice table, which must not change while they are in use.
    const std::string* at[4];
    size_t n = 0;
    size_t size() const { return n; }
    void push_back(const std::string* s) { at[n++] = s; }
    const std::string* operator[](size_t i) const { return at[i]; }
  } chars;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  const auto& table = VoiceTable();
  for (int i = 0; i < n && p[i] != 0 && chars.size() < 4;) {
    unsigned short key = p[i];
    if (p[i] >= 0x80 && i + 1 < n && p[i + 1] >= 0x80) {
      key = (unsigned short)(p[i] | (p[i + 1] << 8));
      i += 2;
    } else {
      ++i;
    }
    auto it = table.find(key);
    // A character missing from the table takes no place, so later ones move up and the limit of
    // four counts found characters.
    if (it != table.end() && !it->second.empty()) chars.push_back(&it->second);
  }
  auto put = [&](int at, char c) {
    if (at < outSize) out[at] = c;
  };
  int poly = 0;
  for (size_t i = 0; i < chars.size(); ++i) {
    put((int)i, chars[i]->front());
    if (chars[i]->size() > 1) ++poly;
  }
  if (poly >= 1) {
    for (size_t i = 0; i < chars.size(); ++i) put(4 + (int)i, chars[i]->back());
  }
  // With letters "AB", "C" and "DE" the first two groups are ACD and BCE. Here the first character
  // with several letters varies in the fourth group and later ones in the third, giving ACE and
  // BCD, so two such characters have their four combinations covered.
  if (poly >= 2) {
    bool firstSeen = false;
    for (size_t i = 0; i < chars.size(); ++i) {
      const std::string& l = *chars[i];
      char third = l[0], fourth = l[0];
      if (l.size() > 1) {
        if (!firstSeen) {
          fourth = l[1];
          firstSeen = true;
        } else {
          third = l[1];
        }
      }
      put(8 + (int)i, third);
      put(12 + (int)i, fourth);
    }
  }
}

// ---- Plain functions ----

int AddOtherClass(short marketId) {
  if (marketId == 0x1140) {
    CKqBourseInfo* m = nullptr;
    if (!CKqBourseInfo::GetMap()->Lookup((long)kMarketShanghai, m) || m == nullptr || m->GetStockArray() == nullptr)
      return 0;
    static const short kCodes[] = {0x1140, 0x1141, 0x1142, 0x1143, 0x1144, 0x114A};
    static const char* const kNames[] = {"所有指数", "所有A股", "所有B股", "所有债券", "所有基金 ", "所有权证 "};
    const int menu = CKqBourseInfo::GetBeginMenuIDByMarket(0x1000);
    // The six extra kinds go to fixed slots 30 to 35, and m_typeCount is left unchanged.
    for (int i = 0; i < 6; ++i) {
      m->m_types[30 + i].m_typeCode = kCodes[i];
      memset(m->m_typeNames[30 + i], 0, 20);
      StoreFixedText(m->m_typeNames[30 + i], kNames[i], 19);
      m->m_menuIds[30 + i] = menu + 70 + i;
    }
    if (m->m_types[36].m_begin == -1) {
      m->m_types[36].m_total = 0;
      m->m_types[36].m_begin = 0;
    }
    return 1;
  }
  CKqBourseInfo* m = nullptr;
  if (!CKqBourseInfo::GetMap()->Lookup((long)marketId, m) || m == nullptr || m->GetStockArray() == nullptr) return 0;
  const int at = std::clamp<int>(m->m_typeCount, 0, kMaxStockTypes);
  if (at >= kMaxStockTypes) return 0;
  StockType& fund = m->m_types[at];
  // Copying kind 1 first carries over its remaining settings, such as the trading periods; the
  // fields that differ are then overwritten.
  fund = m->m_types[1];
  fund.m_typeCode = (int16_t)(marketId | 4);
  fund.m_total = 0;
  fund.m_begin = -1;
  memset(fund.m_typeName, 0, sizeof(fund.m_typeName));
  m->m_typeCount = (int16_t)(at + 1);
  const char* prefix = nullptr;
  if (marketId == (short)kMarketShanghai) {
    strcpy(fund.m_typeName, "上海基金");
    prefix = "500";
  } else if (marketId == (short)kMarketShenzhen) {
    strcpy(fund.m_typeName, "深圳基金");
    prefix = "184";
  } else {
    return -1;
  }
  bool matched = false;
  // Expects the matching records to lie together: the first match sets the begin, and the first
  // miss after it ends the loop. Matches at 700 to 719 give begin 700 and total 20.
  for (int i = std::max<int>(0, m->m_types[1].m_begin); i < m->GetStockCount(); ++i) {
    StockUserInfo* rec = m->GetAt(i);
    if (rec == nullptr) continue;
    if (StartsWith(rec->GetCode(), prefix)) {
      // The record itself moves to kind 4, so its own type agrees with the new entry in the kind
      // table.
      rec->m_stockCode.m_marketType = (short)(marketId | 4);
      m->RecordsChanged();
      if (!matched) fund.m_begin = (int16_t)i;
      matched = true;
      ++fund.m_total;
    } else if (matched) {
      break;
    }
  }
  // Replaces the placeholder begin of -1, so an empty kind has begin 0 and total 0.
  if (!matched) {
    fund.m_total = 0;
    fund.m_begin = 0;
  }
  return 1;
}

int IsSupportQH() {
  for (CKqBourseInfo* m : AllMarkets()) {
    // A registered futures market counts only when it has at least one kind.
    if ((MarketCategory(m->GetMarketId()) & 0xF000) == kMarketFutures && m->m_typeCount > 0) return 1;
  }
  return 0;
}

// Stored as unsigned short so that a type from 0x8000 up, negative as short, is found again by the
// lookup in IsFilterMarket.
void AddFilterMarket(short type) { FilterMarkets().insert((unsigned short)type); }
void ClearFilterMarkets() { FilterMarkets().clear(); }

int IsFilterMarket(short type) {
  // The set holds market-type values as numbers; look them up as numbers too.
  const auto& set = FilterMarkets();
  // A type is filtered by its exact value or through its market: an entry holding a market id
  // covers each type whose MarketId yields it.
  if (set.count((unsigned short)type) || set.count((unsigned short)MarketId(type))) return 1;
  return 0;
}
