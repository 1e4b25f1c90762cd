#include "KqBourseInfo.h"

#include <windows.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "KqFilePath.h"
#include "kr/gbk.h"
#include "kr/paths.h"
#include "Pinyin.h"
#include "StockManager.h"
#include "sysbench_internal.h"

CKqMarketMap CKqBourseInfo::m_mapMarket;
std::atomic<uint64_t> CKqBourseInfo::s_anyRecordWrites{0};

namespace {

bool PeriodInUse(const KqTypeTime& p) {
  return !(p.m_nOpenTime == -1 || p.m_nCloseTime == -1 || (p.m_nOpenTime == 0 && p.m_nCloseTime == 0));
}

uint32_t HashText(const char* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ (unsigned char)p[i]) * 16777619u;
  return h;
}

size_t SlotsFor(size_t keys) {
  size_t n = 16;
  while (n < keys * 2) n *= 2;
  return n;
}

// Lower case as the text classes fold it: ASCII letters only, and never the second byte
// of a GBK character. Returns the length, at most width, stopping at a NUL.
size_t LowerKey(const char* src, size_t width, char* dst) {
  size_t n = 0;
  while (n < width && src[n] != '\0') ++n;
  const char* end = src + n;
  for (const char* p = src; p < end;) {
    const size_t len = kr::GbkCharLen(p, end);
    char* d = dst + (p - src);
    if (len == 1) {
      *d = (*p >= 'A' && *p <= 'Z') ? (char)(*p + 32) : *p;
    } else {
      d[0] = p[0];
      d[1] = p[1];
    }
    p += len;
  }
  dst[n] = '\0';
  return n;
}

}  // namespace

// ---- Indexes ----

void CKqTextIndex::Clear() {
  m_entries.clear();
  m_text.clear();
  std::fill(m_slots.begin(), m_slots.end(), 0u);
}

void CKqTextIndex::Reserve(size_t keys) {
  m_entries.reserve(keys);
  m_text.reserve(keys * 8);
  if (m_slots.size() < SlotsFor(keys)) Rehash(SlotsFor(keys));
}

void CKqTextIndex::Rehash(size_t slots) {
  m_slots.assign(slots, 0u);
  const size_t mask = slots - 1;
  for (size_t e = 0; e < m_entries.size(); ++e) {
    size_t i = m_entries[e].hash & mask;
    while (m_slots[i] != 0) i = (i + 1) & mask;
    m_slots[i] = (uint32_t)(e + 1);
  }
}

void CKqTextIndex::Put(const char* key, size_t len, int index) {
  if ((m_entries.size() + 1) * 2 > m_slots.size()) Rehash(SlotsFor(m_entries.size() + 1));
  const uint32_t h = HashText(key, len);
  const size_t mask = m_slots.size() - 1;
  size_t i = h & mask;
  while (uint32_t s = m_slots[i]) {
    Entry& e = m_entries[s - 1];
    if (e.hash == h && e.len == len && memcmp(m_text.data() + e.text, key, len) == 0) {
      e.index = index;
      return;
    }
    i = (i + 1) & mask;
  }
  m_entries.push_back({h, (uint32_t)m_text.size(), (uint32_t)len, index});
  m_text.insert(m_text.end(), key, key + len);
  m_slots[i] = (uint32_t)m_entries.size();
}

int CKqTextIndex::Get(const char* key, size_t len) const {
  if (m_entries.empty()) return -1;
  const uint32_t h = HashText(key, len);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = h & mask; uint32_t s = m_slots[i]; i = (i + 1) & mask) {
    const Entry& e = m_entries[s - 1];
    if (e.hash == h && e.len == len && memcmp(m_text.data() + e.text, key, len) == 0) return e.index;
  }
  return -1;
}

uint64_t CKqRecordOwner::Key(const char* code, int width) {
  uint64_t key = 0;
  for (int i = 0; i < width && i < 6 && code[i] != '\0'; ++i) key |= (uint64_t)(unsigned char)code[i] << (8 * i);
  return key;
}

namespace {
// Key of a record's whole code, inline: the market loads take it for every record. The
// code is read as one eight-byte word (market type first), not as its six bytes, which
// would stall the load behind two smaller stores.
inline uint64_t FieldKey(const CodeInfo& code) {
  static_assert(sizeof(CodeInfo) == 8 && offsetof(CodeInfo, m_code) == 2);
  uint64_t word;
  memcpy(&word, &code, 8);
  const uint64_t key = word >> 16;
  // Cut at the first NUL byte, without a branch a byte: the two bytes above the code are
  // set, so the lowest zero byte found is the code's first NUL.
  const uint64_t x = key | 0xFFFF000000000000ull;
  const uint64_t zeros = (x - 0x0101010101010101ull) & ~x & 0x8080808080808080ull;
  if (zeros == 0) return key;
  const int first = __builtin_ctzll(zeros) / 8;
  return first == 0 ? 0 : key & ((1ull << (8 * first)) - 1);
}
}  // namespace

namespace {

size_t OwnerSlot(uint64_t key, size_t mask) { return (size_t)((key * 0x9E3779B97F4A7C15ull) >> 40) & mask; }

}  // namespace

StockUserInfo* CKqRecordOwner::Get(uint64_t key) const {
  if (m_slots.empty()) return nullptr;
  const size_t mask = m_slots.size() - 1;
  for (size_t i = OwnerSlot(key, mask); m_slots[i].rec != nullptr; i = (i + 1) & mask) {
    if (m_slots[i].key == key) return m_slots[i].rec;
  }
  return nullptr;
}

void CKqRecordOwner::Reserve(size_t records) {
  if (m_slots.size() < SlotsFor(records)) Rehash(SlotsFor(records));
}

void CKqRecordOwner::Rehash(size_t slots) {
  std::vector<Slot> old(slots, Slot{0, nullptr});
  old.swap(m_slots);
  const size_t mask = slots - 1;
  for (const Slot& s : old) {
    if (s.rec == nullptr) continue;
    size_t i = OwnerSlot(s.key, mask);
    while (m_slots[i].rec != nullptr) i = (i + 1) & mask;
    m_slots[i] = s;
  }
}

void CKqRecordOwner::Put(uint64_t key, StockUserInfo* rec) {
  if ((m_count + 1) * 2 > m_slots.size()) Rehash(SlotsFor(m_count + 1));
  const size_t mask = m_slots.size() - 1;
  size_t i = OwnerSlot(key, mask);
  while (m_slots[i].rec != nullptr && m_slots[i].key != key) i = (i + 1) & mask;
  if (m_slots[i].rec == nullptr) ++m_count;
  m_slots[i] = {key, rec};
}

void CKqRecordOwner::DeleteAll() {
  for (Slot& s : m_slots) delete s.rec;
  m_slots.clear();
  m_count = 0;
}

// ---- Market ----

CKqBourseInfo::CKqBourseInfo(short marketId) : m_marketId(marketId) {
  memset(static_cast<BourseInfo*>(this), 0, sizeof(BourseInfo));
}

CKqBourseInfo::~CKqBourseInfo() {
  FreeStock();
  m_owner.DeleteAll();
  for (StockUserInfo* rec : m_unnamed) delete rec;
}

void CKqBourseInfo::ClearIndexes() {
  ++m_generation;
  m_indexesFromLoad = false;
  m_mapCode.Clear();
  m_mapName.Clear();
  m_mapPinyin.Clear();
}

void CKqBourseInfo::ReserveIndexes(int records) {
  m_owner.Reserve((size_t)records);
  m_mapCode.Reserve((size_t)records);
  m_mapPinyin.Reserve((size_t)records);
}

// ---- Registry ----

int CKqBourseInfo::AddBourseInfo(CKqBourseInfo* market) {
  if (market == nullptr || market->m_marketId == 0) return 0;
  // Another market under the same type stays; the caller keeps (and frees) this one.
  CKqBourseInfo* existing = nullptr;
  if (m_mapMarket.Lookup(market->m_marketId, existing)) return existing == market ? 1 : 0;
  m_mapMarket.SetAt(market->m_marketId, market);
  return 1;
}

CKqBourseInfo* CKqBourseInfo::GetMarketByID(short id) {
  CKqBourseInfo* market = nullptr;
  if (m_mapMarket.Lookup(id, market)) return market;
  if (m_mapMarket.Lookup(MarketCategory(id), market)) return market;
  return nullptr;
}

int CKqBourseInfo::DelBourseInfo(short type) {
  const long id = MarketId(type);
  CString file;
  file.Format("%s%d.int", (LPCSTR)CKqFilePath::GetPath(19), (int)id);
  DeleteFile(file);
  CKqBourseInfo* market = nullptr;
  if (!m_mapMarket.Lookup(id, market)) return 0;
  m_mapMarket.RemoveKey(id);
  delete market;
  return 1;
}

namespace {

std::vector<CKqBourseInfo*> MarketsOf(short category, bool all) {
  std::vector<CKqBourseInfo*> out;
  POSITION pos = CKqBourseInfo::m_mapMarket.GetStartPosition();
  while (pos != nullptr) {
    long id = 0;
    CKqBourseInfo* m = nullptr;
    CKqBourseInfo::m_mapMarket.GetNextAssoc(pos, id, m);
    if (m != nullptr && (all || MarketCategory((short)id) == MarketCategory(category))) out.push_back(m);
  }
  std::sort(out.begin(), out.end(), [](CKqBourseInfo* a, CKqBourseInfo* b) {
    return (unsigned short)a->GetMarketId() < (unsigned short)b->GetMarketId();
  });
  return out;
}

}  // namespace

int CKqBourseInfo::GetMarketArray(short category, CUIntArray& ids) {
  for (CKqBourseInfo* m : MarketsOf(category, false)) ids.Add((UINT)(unsigned short)m->m_marketId);
  return (int)ids.GetSize();
}

int CKqBourseInfo::GetMarketArray(short category, CArray<CKqBourseInfo*, CKqBourseInfo*>& markets) {
  for (CKqBourseInfo* m : MarketsOf(category, false)) markets.Add(m);
  return (int)markets.GetSize();
}

int CKqBourseInfo::GetMarketArray(CKqBourseInfo* market, CUIntArray& typeCodes) {
  if (market == nullptr) return 0;
  const int count = std::min<int>(market->m_typeCount, kMaxStockTypes);
  for (int i = 0; i < count; ++i) {
    if (market->m_types[i].m_total > 0) typeCodes.Add((UINT)(unsigned short)market->m_types[i].m_typeCode);
  }
  return (int)typeCodes.GetSize();
}

int CKqBourseInfo::GetAllStock(CArray<StockUserInfo*, StockUserInfo*>* out, short category) {
  int total = 0;
  for (CKqBourseInfo* m : MarketsOf(category, category == 0)) {
    if (m->m_marketId == (short)kMarketEmpty || m->m_marketId == (short)kMarketBlock) continue;
    if (out != nullptr) {
      m->GetCurAllStock(out);
    } else {
      for (int i = 0; i < m->m_nStockCount; ++i) total += m->GetAt(i) != nullptr;
    }
  }
  return out != nullptr ? (int)out->GetSize() : total;
}

int CKqBourseInfo::GetCurAllStock(CArray<StockUserInfo*, StockUserInfo*>* out) {
  if (out == nullptr) return 0;
  for (int i = 0; i < m_nStockCount; ++i) {
    if (StockUserInfo* r = GetAt(i)) out->Add(r);
  }
  return (int)out->GetSize();
}

// ---- Instrument list ----

StockUserInfo* CKqBourseInfo::GetAt(int i) const {
  if (m_pStockList == nullptr || i < 0 || i >= m_pStockList->GetSize()) return nullptr;
  return m_pStockList->GetAt(i);
}

StockUserInfo* CKqBourseInfo::NewRecord() const {
  if (m_marketId == (short)kMarketBlock) return new StockUserBlock();
  return new StockUserInfo();
}

StockUserInfo* CKqBourseInfo::OwnedRecord(uint64_t key) {
  if (StockUserInfo* rec = m_owner.Get(key)) return rec;
  StockUserInfo* rec = NewRecord();
  m_owner.Put(key, rec);
  return rec;
}

CStockUserArray* CKqBourseInfo::AllocStock(int n) {
  if ((n & 0xFFFF) == 0) return nullptr;
  n = (n & 0xFFFF);
  ClearIndexes();
  m_indexesReady = true;
  if (m_pStockList == nullptr || n != m_nStockCount) {
    if (m_pStockList == nullptr) m_pStockList = new CStockUserArray();
    m_pStockList->RemoveAll();
    m_pStockList->SetSize(n);
    for (int i = 0; i < n; ++i) m_pStockList->SetAt(i, nullptr);
    m_nStockCount = n;
  }
  return m_pStockList;
}

int CKqBourseInfo::ReallocStock(int n) {
  // Asked for room, the caller writes into the records next.
  ++m_generation;
  if (m_nStockCount >= n) return 0;
  m_indexesFromLoad = false;
  if (m_pStockList == nullptr) m_pStockList = new CStockUserArray();
  for (int i = m_nStockCount; i < n; ++i) {
    StockUserInfo* rec = NewRecord();
    m_unnamed.push_back(rec);
    m_pStockList->SetAtGrow(i, rec);
  }
  m_nStockCount = n;
  return n;
}

int CKqBourseInfo::ReallocStockEx(int n) {
  if (n >= m_nStockCount) {
    ReallocStock(n);
    return n;
  }
  if (n < 0) n = 0;
  ++m_generation;
  m_indexesFromLoad = false;
  // Shrinking drops list entries; the records stay with their owner map, so pointers
  // that others keep remain valid.
  if (m_pStockList != nullptr) m_pStockList->SetSize(n);
  m_nStockCount = n;
  return n;
}

void CKqBourseInfo::FreeStock() {
  delete m_pStockList;
  m_pStockList = nullptr;
  ClearIndexes();
  m_indexesReady = false;
  DeleteFenShiDataMap();
  m_nStockCount = 0;
}

void CKqBourseInfo::DeleteFenShiDataMap() {
  POSITION pos = m_mapFenShi.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    void* value = nullptr;
    m_mapFenShi.GetNextAssoc(pos, key, value);
    delete static_cast<CKqStockPosition*>(value);
  }
  m_mapFenShi.RemoveAll();
}

int CKqBourseInfo::Copy(const CommBourseInfo* desc) {
  if (desc == nullptr) return 0;
  memcpy(m_name, desc->m_name, sizeof(m_name));
  m_marketType = (int16_t)desc->m_marketType;
  m_check = desc->m_check;
  m_date = desc->m_date;
  const int count = std::min<int>(desc->m_typeCount, kMaxStockTypes);
  m_typeCount = (int16_t)count;
  for (int i = 0; i < count; ++i) {
    memcpy(&m_types[i], &desc->m_types[i], sizeof(StockType));
    memcpy(m_typeNames[i], desc->m_types[i].m_typeName, 20);
  }
  return 32 + 80 * desc->m_typeCount;
}

void CKqBourseInfo::Copy(StockUserInfo* dst, StockUserInfo* src) {
  if (dst != nullptr && src != nullptr) dst->Copy(src);
}

int CKqBourseInfo::AddToFindMap(CString code, CString, CString pinyin, short index) {
  ++m_generation;
  m_indexesFromLoad = false;
  code.MakeLower();
  pinyin.MakeLower();
  AddLoweredToFindMap(code, (size_t)code.GetLength(), pinyin, (size_t)pinyin.GetLength(), index);
  return 1;
}

void CKqBourseInfo::AddLoweredToFindMap(const char* code, size_t codeLen, const char* pinyin, size_t pinyinLen,
                                        short index) {
  if (!m_indexesReady) return;
  m_mapCode.Put(code, codeLen, index);
  m_mapPinyin.Put(pinyin, pinyinLen, index);
}

void CKqBourseInfo::IndexNameCombinations(const StockUserInfo* rec, short index, std::vector<char>* keys) {
  // A market load indexes tens of thousands of records: everything here stays on the
  // stack, and the code is lowered once, not once for each reading of the name.
  char name[17];
  const size_t nameLen = strnlen(rec->m_stockName, 16);
  memcpy(name, rec->m_stockName, nameLen);
  name[nameLen] = '\0';
  char normal[256];
  NormalizeName(name, normal, sizeof(normal));
  char* block = nullptr;
  int count = 0, stride = 0;
  ExpandInitials(normal, &block, &count, &stride);
  char code[7];
  const size_t codeLen = LowerKey(rec->m_stockCode.m_code, 6, code);
  char pinyin[256];
  for (int i = 0; i < count; ++i) {
    const char* reading = block + (long)i * stride;
    const size_t len = LowerKey(reading, std::min<size_t>((size_t)stride, sizeof(pinyin) - 1), pinyin);
    AddLoweredToFindMap(code, codeLen, pinyin, len, index);
    if (keys != nullptr) {
      keys->push_back((char)(unsigned char)len);
      keys->insert(keys->end(), pinyin, pinyin + len);
    }
  }
  FreeInitials(block);
  if (count == 0) {
    AddLoweredToFindMap(code, codeLen, "", 0, index);
    if (keys != nullptr) keys->push_back('\0');
  }
}

short CKqBourseInfo::Find(const char* text, short, int flags) {
  if (m_pStockList == nullptr || m_marketId == (short)kMarketEmpty || text == nullptr || *text == '\0') return -1;
  const CKqTextIndex* index = nullptr;
  int cut = 0;
  if (flags & 4) {
    index = &m_mapPinyin;
    cut = 4;
  } else if (flags & 2) {
    index = &m_mapName;
    cut = 32;
  } else if (flags & 1) {
    index = &m_mapCode;
    cut = 6;
  } else {
    return -1;
  }
  // Keys are stored lower case, so the first form nearly always answers; the others are
  // built only when it does not.
  char buf[33];
  int n = 0;
  while (n < cut && text[n] != '\0') {
    buf[n] = text[n];
    ++n;
  }
  buf[n] = '\0';
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < n; ++i) {
      const unsigned char c = (unsigned char)buf[i];
      if (c >= 0x80 && i + 1 < n) {
        ++i;  // the second byte of a GBK character is never a letter to fold
        continue;
      }
      buf[i] = (char)(pass == 0 ? tolower(c) : toupper(c));
    }
    if (const int at = index->Get(buf, (size_t)n); at >= 0) return (short)at;
    int trimmed = n;
    while (trimmed > 0 && (buf[trimmed - 1] == ' ' || buf[trimmed - 1] == '\t' || buf[trimmed - 1] == '\r' ||
                           buf[trimmed - 1] == '\n')) {
      --trimmed;
    }
    if (trimmed != n) {
      if (const int at = index->Get(buf, (size_t)trimmed); at >= 0) return (short)at;
    }
  }
  return -1;
}

bool CKqBourseInfo::ReloadSameKeys(const StockInitInfo* records, int n, int withVolume) {
  // The indexes hold what the last table made of its codes and names; a table with the same
  // codes and names at the same places leaves every key where it is, so only the records'
  // values are taken over.
  if (!m_indexesFromLoad || m_pStockList == nullptr || n != m_nStockCount || (size_t)n != m_lastLoad.size() ||
      m_pStockList->GetSize() != n)
    return false;
  // One pass: the records before a difference get what the full load would give them too.
  StockUserInfo** list = m_pStockList->GetData();
  const LoadedRecord* last = m_lastLoad.data();
  bool changed = false;
  for (int i = 0; i < n; ++i, ++last) {
    const StockInitInfo& r = records[i];
    if (last->key != FieldKey(r.m_code) || memcmp(last->name, r.m_name, 16) != 0) return false;
    StockUserInfo* rec = last->rec;
    const uint32_t volume = withVolume ? r.m_fiveDayVolume : 0;
    // A record that holds these values already is only read: the store's records are
    // touched again right after (the market file), and lines not written cost no write-back.
    if (memcmp(&rec->m_stockCode, &r.m_code, 8) != 0 || memcmp(rec->m_stockName, r.m_name, 16) != 0 ||
        memcmp(rec->m_pinyinCode, last->pinyin, 16) != 0 || rec->m_prevClose != r.m_prevClose ||
        rec->m_fiveDayVolume != volume) {
      changed = true;
      rec->m_stockCode = r.m_code;
      memcpy(rec->m_stockName, r.m_name, 16);
      memcpy(rec->m_pinyinCode, last->pinyin, 16);
      rec->m_prevClose = r.m_prevClose;
      rec->m_fiveDayVolume = volume;
    }
    if (list[i] != rec) {
      changed = true;
      list[i] = rec;
    }
  }
  if (changed) ++m_generation;
  return true;
}

bool CKqBourseInfo::SameTableUntouched(const StockInitInfo* records, int n, int withVolume) const {
  // The generation says that neither the list, its records nor the indexes changed since
  // the last table was stored; then the same bytes would store the very same values.
  return m_loadGeneration == Generation() && m_indexesFromLoad && m_pStockList != nullptr && n == m_nStockCount &&
         m_pStockList->GetSize() == n && m_loadedRecords.size() == (size_t)n &&
         m_loadedWithVolume == (withVolume != 0) &&
         memcmp(m_loadedRecords.data(), records, sizeof(StockInitInfo) * (size_t)n) == 0;
}

int CKqBourseInfo::LoadInitInfo(const StockInitInfo* records, int n, int withVolume) {
  if (n < 1) return 1;
  if (records == nullptr) return 0;
  // Every connect sends the same table: when nothing touched the market since the last
  // one, the records already hold what it says.
  if (SameTableUntouched(records, n, withVolume)) return 1;
  auto keep = [&](int stored) {
    m_loadedRecords.assign(records, records + stored);
    m_loadedWithVolume = withVolume != 0;
    m_loadGeneration = Generation();
  };
  if (ReloadSameKeys(records, n, withVolume)) {
    keep(n);
    return 1;
  }
  if (AllocStock(n) == nullptr) return 0;
  n = m_nStockCount;
  ReserveIndexes(n);
  // The server sends a market's table again at every connect, nearly always the same.
  // What the last table made of a record at the same place is taken over while the code
  // and the name are the ones it was made of: the initials depend on nothing else.
  m_nextLoad.clear();
  m_nextLoad.reserve((size_t)n);
  m_nextKeys.clear();
  m_nextKeys.reserve(m_lastKeys.size());
  for (int i = 0; i < n; ++i) {
    const StockInitInfo& r = records[i];
    const uint64_t key = FieldKey(r.m_code);
    const LoadedRecord* last = (size_t)i < m_lastLoad.size() && m_lastLoad[(size_t)i].key == key ? &m_lastLoad[(size_t)i] : nullptr;
    StockUserInfo* rec = last != nullptr ? last->rec : OwnedRecord(key);
    rec->m_stockCode = r.m_code;
    memcpy(rec->m_stockName, r.m_name, 16);
    rec->m_prevClose = r.m_prevClose;
    rec->m_fiveDayVolume = withVolume ? r.m_fiveDayVolume : 0;
    m_pStockList->SetAt(i, rec);
    LoadedRecord made;
    made.key = key;
    made.rec = rec;
    memcpy(made.name, r.m_name, 16);
    made.keys = (uint32_t)m_nextKeys.size();
    if (last != nullptr && memcmp(last->name, r.m_name, 16) == 0) {
      memcpy(rec->m_pinyinCode, last->pinyin, 16);
      char code[7];
      const size_t codeLen = LowerKey(rec->m_stockCode.m_code, 6, code);
      const char* k = m_lastKeys.data() + last->keys;
      const char* end = k + last->keysLen;
      while (k < end) {
        const size_t len = (unsigned char)*k++;
        AddLoweredToFindMap(code, codeLen, k, len, (short)i);
        k += len;
      }
      m_nextKeys.insert(m_nextKeys.end(), static_cast<const char*>(m_lastKeys.data() + last->keys), end);
    } else {
      CStockManager::WordToPYJC(rec->m_stockName, rec->m_pinyinCode, 16);
      IndexNameCombinations(rec, (short)i, &m_nextKeys);
    }
    memcpy(made.pinyin, rec->m_pinyinCode, 16);
    made.keysLen = (uint32_t)(m_nextKeys.size() - made.keys);
    m_nextLoad.push_back(made);
  }
  m_lastLoad.swap(m_nextLoad);
  m_lastKeys.swap(m_nextKeys);
  m_indexesFromLoad = true;
  keep(n);
  return 1;
}

CString CKqBourseInfo::ReadBlockCode(CString name) {
  const CString file = CKqFilePath::GetPath(0) + "bkindex.ini";
  static const char* const kSections[] = {"行业", "概念", "区域", "指数板块"};
  CString result = "NULL";
  for (const char* section : kSections) {
    if (result.Find("NULL") < 0) break;
    char buf[129] = {};
    GetPrivateProfileString(section, name, "NULL", buf, 128, file);
    result = buf;
  }
  return result;
}

int CKqBourseInfo::LoadBlock(CStringArray& names) {
  const int n = (int)names.GetSize();
  if (AllocStock(n) == nullptr) return n == 0 ? 1 : 0;
  for (int i = 0; i < m_nStockCount; ++i) {
    CString code = ReadBlockCode(names[i]);
    if (code.Find("NULL") >= 0) code.Format("BK%04d", (i + 1) % 10000);
    code = code.Left(6);
    StockUserInfo* rec = OwnedRecord(CKqRecordOwner::Key(code, code.GetLength()));
    memset(&rec->m_stockCode, 0, sizeof(CodeInfo));
    rec->m_stockCode.m_marketType = (short)(m_marketId | 1);
    memcpy(rec->m_stockCode.m_code, (LPCSTR)code, code.GetLength());
    StoreFixedText(rec->m_stockName, names[i], 16);
    memset(rec->m_pinyinCode, 0, 16);
    CStockManager::WordToPYJC(names[i], rec->m_pinyinCode, 8);
    rec->m_prevClose = 0;
    rec->m_fiveDayVolume = 0;
    if (auto* block = dynamic_cast<StockUserBlock*>(rec)) StoreFixedText(block->m_blockName, names[i], 32);
    m_pStockList->SetAt(i, rec);
    AddToFindMap(code, rec->GetName(), rec->GetPyjc(), (short)i);
  }
  return 1;
}

// ---- Market file ----

CString CKqBourseInfo::GetInitFileName(CString ext) const {
  CString s;
  s.Format("%s%i.%s", (LPCSTR)CKqFilePath::GetPath(19), (int)m_marketId, (LPCSTR)ext);
  return s;
}

CString CKqBourseInfo::GetFileName(CString ext) const {
  CString s;
  s.Format("%s%i.%s", (LPCSTR)CKqFilePath::GetPath(18), (int)m_marketId, (LPCSTR)ext);
  return s;
}

namespace {

bool ReadWholeFile(const CString& path, std::vector<unsigned char>* out) {
  CFile f;
  if (!f.Open(path, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary)) return false;
  try {
    ULONGLONG len = f.GetLength();
    if (len > 0x40000000ull) return false;
    out->resize((size_t)len);
    UINT got = len > 0 ? f.Read(out->data(), (UINT)len) : 0;
    out->resize(got);
  } catch (CException* e) {
    e->Delete();
    return false;
  }
  return true;
}

int32_t ReadI32(const unsigned char* p) {
  int32_t v;
  memcpy(&v, p, 4);
  return v;
}

}  // namespace

int CKqBourseInfo::LoadFromBytes(const unsigned char* data, size_t size, bool storedPinyin) {
  const int recSize = GetStructSize();
  CString why;
  int32_t n = 0;
  if (size <= 8 || size < (size_t)kMarketFileHeader) {
    why = "短文件";
  } else if (ReadI32(data) != kMarketFileVersion) {
    why = "版本不符";
  } else {
    n = ReadI32(data + 4 + sizeof(BourseInfo));
    if (n < 0 || n > 0xFFFF || (size - kMarketFileHeader) / recSize < (size_t)n) why = "记录不全";
  }
  if (!why.IsEmpty()) {
    CString text;
    text.Format("市场文件%s无效(%s)，未读入", (LPCSTR)GetInitFileName("int"), (LPCSTR)why);
    sysbench::ReportError("KqBourseInfo", __LINE__, text);
    return 0;
  }
  memcpy(static_cast<BourseInfo*>(this), data + 4, sizeof(BourseInfo));
  if (m_typeCount < 0 || m_typeCount > kMaxStockTypes) m_typeCount = kMaxStockTypes;
  if (AllocStock(n) == nullptr) return 1;
  ReserveIndexes(n);
  const unsigned char* p = data + kMarketFileHeader;
  for (int i = 0; i < n; ++i, p += recSize) {
    StockUserBlock tmp;
    memcpy(&tmp.m_stockCode, p + 4, 8);
    memcpy(tmp.m_stockName, p + 12, 16);
    memcpy(tmp.m_pinyinCode, p + 28, 16);
    tmp.m_prevClose = ReadI32(p + 44);
    memcpy(&tmp.m_fiveDayVolume, p + 48, 4);
    if (recSize == 84) memcpy(tmp.m_blockName, p + 52, 32);
    StockUserInfo* rec = OwnedRecord(FieldKey(tmp.m_stockCode));
    rec->Copy(&tmp);
    m_pStockList->SetAt(i, rec);
    if (storedPinyin) {
      char code[7], pinyin[17];
      const size_t codeLen = LowerKey(rec->m_stockCode.m_code, 6, code);
      const size_t pinyinLen = LowerKey(rec->m_pinyinCode, 16, pinyin);
      AddLoweredToFindMap(code, codeLen, pinyin, pinyinLen, (short)i);
    } else {
      IndexNameCombinations(rec, (short)i);
    }
  }
  return 1;
}

int CKqBourseInfo::ReadStockByFile() {
  std::vector<unsigned char> data;
  if (!ReadWholeFile(GetInitFileName("int"), &data)) return 0;
  return LoadFromBytes(data.data(), data.size(), false);
}

int CKqBourseInfo::ReadStockByFile2() {
  std::vector<unsigned char> data;
  if (!ReadWholeFile(GetInitFileName("int"), &data)) return 0;
  return LoadFromBytes(data.data(), data.size(), true);
}

namespace {

// One market-file record of rec, laid out at r.
inline void PutFileRecord(unsigned char* r, const StockUserInfo* rec, int recSize) {
  memset(r, 0, 4);
  memcpy(r + 4, &rec->m_stockCode, 8);
  memcpy(r + 12, rec->m_stockName, 16);
  memcpy(r + 28, rec->m_pinyinCode, 16);
  memcpy(r + 44, &rec->m_prevClose, 4);
  memcpy(r + 48, &rec->m_fiveDayVolume, 4);
  if (recSize == 84) {
    if (auto* block = dynamic_cast<const StockUserBlock*>(rec)) {
      memcpy(r + 52, block->m_blockName, 32);
    } else {
      memset(r + 52, 0, 32);
    }
  }
}

inline uint64_t Word64(const unsigned char* p) {
  uint64_t v;
  memcpy(&v, p, 8);
  return v;
}

inline uint32_t Word32(const unsigned char* p) {
  uint32_t v;
  memcpy(&v, p, 4);
  return v;
}

inline bool SameFileRecord(const unsigned char* r, const StockUserInfo* rec, int recSize) {
  if (recSize != 52) {
    unsigned char mine[84];
    PutFileRecord(mine, rec, recSize);
    return memcmp(mine, r, (size_t)recSize) == 0;
  }
  // Word by word, each straight from both places: no copy through the stack between them.
  const auto* code = reinterpret_cast<const unsigned char*>(&rec->m_stockCode);
  const auto* name = reinterpret_cast<const unsigned char*>(rec->m_stockName);
  const auto* pinyin = reinterpret_cast<const unsigned char*>(rec->m_pinyinCode);
  return Word32(r) == 0 && Word64(r + 4) == Word64(code) && Word64(r + 12) == Word64(name) &&
         Word64(r + 20) == Word64(name + 8) && Word64(r + 28) == Word64(pinyin) &&
         Word64(r + 36) == Word64(pinyin + 8) && (int32_t)Word32(r + 44) == rec->m_prevClose &&
         Word32(r + 48) == rec->m_fiveDayVolume;
}

}  // namespace

bool CKqBourseInfo::SavedFileHolds(StockUserInfo* const* list, int listed, int recSize, bool recordsUnchanged) const {
  const std::vector<unsigned char>& saved = m_savedFile;
  if (saved.size() < (size_t)kMarketFileHeader) return false;
  int32_t version, count;
  memcpy(&version, saved.data(), 4);
  memcpy(&count, saved.data() + 4 + sizeof(BourseInfo), 4);
  if (version != kMarketFileVersion || count < 0 ||
      saved.size() != (size_t)kMarketFileHeader + (size_t)recSize * (size_t)count ||
      memcmp(saved.data() + 4, static_cast<const BourseInfo*>(this), sizeof(BourseInfo)) != 0)
    return false;
  if (recordsUnchanged) return true;
  const unsigned char* r = saved.data() + kMarketFileHeader;
  int n = 0;
  for (int i = 0; i < listed; ++i) {
    const StockUserInfo* rec = list[i];
    if (rec == nullptr) continue;
    if (n == count || !SameFileRecord(r, rec, recSize)) return false;
    r += recSize;
    ++n;
  }
  return n == count;
}

int CKqBourseInfo::SaveStockToFile() {
  const int recSize = GetStructSize();
  const int listed = m_pStockList != nullptr ? (int)std::min<INT_PTR>(m_nStockCount, m_pStockList->GetSize()) : 0;
  StockUserInfo* const* list = listed > 0 ? m_pStockList->GetData() : nullptr;
  const CString path = GetInitFileName("int");
  // The server sends the same table at every connect: a file that is still the one this
  // market wrote, holding these very bytes, is left as it is.
  if (m_savedStamp.valid && path == m_savedPath) {
    SavedFileStamp now;
    if (StampOfNative(m_savedNative, &now) && now == m_savedStamp &&
        SavedFileHolds(list, listed, recSize, m_savedGeneration == Generation())) {
      m_savedGeneration = Generation();
      return m_pStockList != nullptr ? 1 : 0;
    }
  }
  m_savedStamp = SavedFileStamp();
  // One buffer for the whole file, each record written in place: one write a market. The
  // buffer stays with the thread, so saving market after market touches no new pages.
  thread_local std::vector<unsigned char> buffer;
  std::vector<unsigned char>& out = buffer;
  out.resize(kMarketFileHeader + (size_t)recSize * (size_t)std::max(listed, 0));
  const int32_t version = kMarketFileVersion;
  memcpy(out.data(), &version, 4);
  memcpy(out.data() + 4, static_cast<const BourseInfo*>(this), sizeof(BourseInfo));
  int32_t n = 0;
  unsigned char* r = out.data() + kMarketFileHeader;
  for (int i = 0; i < listed; ++i) {
    if (list[i] == nullptr) continue;
    PutFileRecord(r, list[i], recSize);
    r += recSize;
    ++n;
  }
  out.resize(kMarketFileHeader + (size_t)recSize * (size_t)n);
  memcpy(out.data() + 4 + sizeof(BourseInfo), &n, 4);
  // Written beside the market file and moved over it, so a failed write never leaves a
  // half-written market file behind.
  const CString temp = path + ".tmp";
  {
    CFile f;
    if (!f.Open(temp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary)) return 0;
    try {
      f.Write(out.data(), (UINT)out.size());
      f.Close();
    } catch (CException* e) {
      e->Delete();
      DeleteFile(temp);
      return 0;
    }
  }
  if (!MoveFileEx(temp, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFile(temp);
    return 0;
  }
  std::string native;
  kr::ResolvePath(path, &native);
  if (!native.empty() && StampOfNative(native, &m_savedStamp)) {
    m_savedPath = path;
    m_savedNative = native;
    m_savedFile.swap(out);
    m_savedGeneration = Generation();
  } else {
    m_savedFile.clear();
  }
  return m_pStockList != nullptr ? 1 : 0;
}

bool CKqBourseInfo::StampOfNative(const std::string& native, SavedFileStamp* stamp) {
  struct stat st;
  if (stat(native.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  stamp->device = (uint64_t)st.st_dev;
  stamp->inode = (uint64_t)st.st_ino;
  stamp->size = (uint64_t)st.st_size;
  stamp->modified = (int64_t)st.st_mtim.tv_sec * 1000000000 + st.st_mtim.tv_nsec;
  stamp->valid = true;
  return true;
}

int CKqBourseInfo::CheckFileName() {
  const CString path = GetFileName("fen");
  std::vector<unsigned char> data;
  if (!ReadWholeFile(path, &data)) return 1;
  const uint32_t date = data.size() >= 16 ? (uint32_t)ReadI32(data.data() + 4) : 0;
  if (date != m_date) DeleteFile(path);
  return 1;
}

// ---- Menus and kinds ----

int CKqBourseInfo::GetBeginMenuIDByMarket(short type) {
  switch (MarketCategory(type) & 0xF000) {
    case kMarketStock: return 26622;
    case kMarketHongKong: return 26702;
    case kMarketForex: return 26922;
    case kMarketForeign: return 26822;
    case kMarketFutures: return 26591;
    default: return -1;
  }
}

int CKqBourseInfo::InitMenuIDByMarket(short type) {
  int id = GetBeginMenuIDByMarket(type);
  for (CKqBourseInfo* m : MarketsOf(type, false)) {
    memset(m->m_menuIds, 0, sizeof(m->m_menuIds));
    for (int i = 0; i < kMaxStockTypes; ++i) {
      if (m->m_typeNames[i][0] != '\0' || m->m_types[i].m_total > 0) m->m_menuIds[i] = id++;
    }
  }
  return 1;
}

int CKqBourseInfo::GetIndexByMarket(CKqBourseInfo* market, short typeCode) {
  if (market == nullptr) return -1;
  const int count = std::clamp<int>(market->m_typeCount, 0, kMaxStockTypes);
  for (int i = 0; i < count; ++i) {
    const StockType& k = market->m_types[i];
    if ((k.m_total > 0 || k.m_typeCode != 0) && k.m_typeCode == typeCode) return market->m_menuIds[i];
  }
  if (market->m_marketId == (short)kMarketShanghai) {
    for (int i = count; i < kMaxStockTypes; ++i) {
      if (market->m_types[i].m_typeCode == typeCode) return market->m_menuIds[i];
    }
  }
  return -1;
}

int CKqBourseInfo::GetIndexByMarket(short marketId, short kind) {
  for (CKqBourseInfo* m : MarketsOf(0, true)) {
    if (m->m_marketId != marketId) continue;
    int id = GetIndexByMarket(m, (short)(marketId | kind));
    if (id != -1) return id;
  }
  return -1;
}

int CKqBourseInfo::GetMarketByIndex(int menuId, CKqBourseInfo* market) {
  if (market == nullptr) return -1;
  const int count = std::clamp<int>(market->m_typeCount, 0, kMaxStockTypes);
  for (int i = 0; i < count; ++i) {
    if (market->m_types[i].m_total > 0 && market->m_menuIds[i] == menuId) return market->m_types[i].m_typeCode;
  }
  if (market->m_marketId == (short)kMarketShanghai) {
    for (int i = count; i < kMaxStockTypes; ++i) {
      if (market->m_menuIds[i] == menuId) return market->m_types[i].m_typeCode;
    }
  }
  return -1;
}

int CKqBourseInfo::GetMarketByIndex(int menuId) {
  for (CKqBourseInfo* m : MarketsOf(0, true)) {
    int type = GetMarketByIndex(menuId, m);
    if (type != -1) return type;
  }
  return -1;
}

// ---- Trading day ----

KqTypeTime* CKqBourseInfo::GetTypeTime(short type, int& count) {
  StockType* kind = CStockManager::GetStockType(type);
  if (kind == nullptr) return nullptr;
  count = kMaxPeriods;
  return kind->m_periods;
}

int CKqBourseInfo::GetBourseTotalTime(short type) { return CStockManager::GetBourseTotalTime(type); }

long CKqBourseInfo::GetPosByTime(short type, int hhmm) {
  int count = 0;
  const KqTypeTime* periods = GetTypeTime(type, count);
  if (periods == nullptr) return 0;
  const int t = hhmm % 2459;
  const int m = t - (t / 100) * 40;
  long sum = 0;
  for (int i = 0; i < count; ++i) {
    const KqTypeTime& p = periods[i];
    if (!PeriodInUse(p)) continue;
    if (p.m_nOpenTime <= m && m <= p.m_nCloseTime) return sum + (m - p.m_nOpenTime);
    sum += p.m_nCloseTime - p.m_nOpenTime;
  }
  return 0;
}

bool CKqBourseInfo::IsLastOfSession(short type, int pos) {
  int count = 0;
  const KqTypeTime* periods = GetTypeTime(type, count);
  if (periods == nullptr) return false;
  long sum = 0;
  for (int i = 0; i < count; ++i) {
    if (!PeriodInUse(periods[i])) continue;
    sum += periods[i].m_nCloseTime - periods[i].m_nOpenTime;
    if (sum == pos) return true;
    if (sum > pos) return false;
  }
  return false;
}

int CKqBourseInfo::GetTimer(CTime& t, short type, int pos, int clampToEnd, int nextOpenAtEnd) {
  CKqBourseInfo* market = GetMarketByID((short)MarketId(type));
  StockType* kind = CStockManager::GetStockType(type);
  if (market == nullptr || kind == nullptr) return 0;
  const KqTypeTime* periods = kind->m_periods;
  if (clampToEnd && pos > kind->m_lastPos - 10) pos = kind->m_lastPos;

  // Periods that open earlier in the day than the one before them lie on the next
  // calendar day (night sessions crossing midnight).
  int dayOffset = 0;
  int prevOpen = -1;
  long s = 0;
  for (int i = 0; i < kMaxPeriods; ++i) {
    const KqTypeTime& p = periods[i];
    if (!PeriodInUse(p)) continue;
    if (prevOpen >= 0 && p.m_nOpenTime < prevOpen) ++dayOffset;
    prevOpen = p.m_nOpenTime;
    const long len = p.m_nCloseTime - p.m_nOpenTime;
    if (s + len < pos) {
      s += len;
      continue;
    }
    int minute = p.m_nOpenTime + (int)(pos - s);
    int next = -1;
    for (int j = i + 1; j < kMaxPeriods; ++j) {
      if (PeriodInUse(periods[j])) {
        next = j;
        break;
      }
    }
    const bool atEnd = minute == p.m_nCloseTime &&
                       (next < 0 || p.m_nCloseTime - periods[next].m_nOpenTime != 1440);
    if (nextOpenAtEnd && atEnd && next >= 0) {
      if (periods[next].m_nOpenTime < p.m_nOpenTime) ++dayOffset;
      minute = periods[next].m_nOpenTime;
    }
    if (minute >= 1440) {
      minute -= 1440;
      ++dayOffset;
    }
    int year = (int)(market->m_date / 10000), month = (int)(market->m_date / 100 % 100),
        day = (int)(market->m_date % 100);
    if (year < 1970 || year > 2038) year = CTime::GetCurrentTime().GetYear();
    if (month < 1 || month > 12) month = 1;
    if (day < 1 || day > 31) day = 1;
    CTime base;
    // Noon avoids summer-time edges when days are added.
    if (!sysbench::MakeLocalTime(year, month, day, 12, 0, 0, &base)) return 0;
    CTime date = base + CTimeSpan(dayOffset, 0, 0, 0);
    if (!sysbench::MakeLocalTime(date.GetYear(), date.GetMonth(), date.GetDay(), minute / 60, minute % 60, 0, &t))
      return 0;
    if (!nextOpenAtEnd && atEnd && next >= 0) return 2;
    return 1;
  }
  return 0;
}

long CKqBourseInfo::GetTimeByPos(short type, int pos) {
  CTime t;
  if (GetTimer(t, type, pos, 0, 0) == 0) return -1;
  return t.GetHour() * 100 + t.GetMinute();
}
