/*
 * Keeps the registry of markets, one object per id, and the list of instruments inside each
 * market. AddBourseInfo hands an object over to the static map and DelBourseInfo deletes it again;
 * group queries work on a sorted snapshot of that map taken by MarketsOf. A market's list holds
 * plain pointers, while the records belong to m_owner (by code) or m_unnamed, so a list can shrink
 * or be rebuilt without freeing records. InitMenuIDByMarket hands out the menu ids and has to run
 * before lookups between menu id and kind.
 */
#include "KqBourseInfo.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "KqFilePath.h"
#include "StockManager.h"

CKqMarketMap CKqBourseInfo::m_mapMarket;
std::atomic<uint64_t> CKqBourseInfo::s_anyRecordWrites{0};

// ---- Market ----

CKqBourseInfo::CKqBourseInfo(short marketId) : m_marketId(marketId) {
  // m_marketId is a member of this class, not of the BourseInfo base, so clearing the base does
  // not wipe the id set just before.
  memset(static_cast<BourseInfo*>(this), 0, sizeof(BourseInfo));
}

CKqBourseInfo::~CKqBourseInfo() {
  FreeStock();
  m_owner.DeleteAll();
  for (StockUserInfo* rec : m_unnamed) delete rec;
}

// ---- Registry ----

int CKqBourseInfo::AddBourseInfo(CKqBourseInfo* market) {
  // Adding the same object twice also returns 1, so 1 means that the registry holds it and
  // DelBourseInfo will delete it.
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

// The saved .int file goes first, whether or not the market is registered, so a return of 0 can
// still have removed a file. Deleting the market also frees its records, which ends the life of
// pointers obtained from GetAt or GetAllStock.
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
  // The map yields its entries in no useful order, and menu ids are numbered in the order returned
  // here. Ids are compared as unsigned because those from 0x8000 up are negative as short: 0x8100
  // has to follow 0x1000, not precede it.
  std::sort(out.begin(), out.end(), [](CKqBourseInfo* a, CKqBourseInfo* b) {
    return (unsigned short)a->GetMarketId() < (unsigned short)b->GetMarketId();
  });
  return out;
}

}  // namespace

// Appends to ids without clearing it, so the return value counts earlier entries too: two entries
// before the call and three markets found give 5.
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

// Category 0 stands for all markets. Without an array the non-null entries are counted; with one,
// the result is its whole size, including what it held on entry.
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

// Looks up before creating, so a code that comes again in a later load gets the same record object
// and pointers held elsewhere stay valid.
StockUserInfo* CKqBourseInfo::OwnedRecord(uint64_t key) {
  if (StockUserInfo* rec = m_owner.Get(key)) return rec;
  StockUserInfo* rec = NewRecord();
  m_owner.Put(key, rec);
  return rec;
}

// Only the low 16 bits of n count: 0x10000 gives 0 and returns null with list and indexes
// untouched, 0x10005 gives five entries. When the size is unchanged the old pointers stay in
// place, so the caller has to set each entry. The indexes are emptied and opened for additions in
// either case.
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
    // A record made here has no code yet, so it cannot be filed in m_owner and is kept in
    // m_unnamed until the market is destroyed.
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

// Frees the list but not the records, which OwnedRecord can still hand out until the destructor
// runs. Index additions are ignored from here until the next AllocStock.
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
  // Computed from the count in desc, not the clamped one, so it also covers kinds that were not
  // taken over: 3 kinds give 32 + 240 = 272.
  return 32 + 80 * desc->m_typeCount;
}

void CKqBourseInfo::Copy(StockUserInfo* dst, StockUserInfo* src) {
  if (dst != nullptr && src != nullptr) dst->Copy(src);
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
    // A name without a listed code gets one from its position: the first becomes BK0001, the
    // 10000th BK0000. The modulo keeps it within six characters.
    if (code.Find("NULL") >= 0) code.Format("BK%04d", (i + 1) % 10000);
    code = code.Left(6);
    StockUserInfo* rec = OwnedRecord(CKqRecordOwner::Key(code, code.GetLength()));
    // Cleared first because only the characters of the code are copied below, and the rest of a
    // shorter code must read as zero.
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

// Numbers run on through the markets of the category in order of id. If the first stock market
// uses three kinds, they get 26622 to 26624 and the next market starts at 26625. One more kind
// shifts the later numbers, so the whole category is renumbered together.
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
    // An unused slot has code 0 and no instruments; the first test keeps it from matching a search
    // for code 0.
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

// The reverse of GetIndexByMarket, except that a counted kind without instruments is not returned,
// though its name may have earned it a menu id.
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
