#include "KqBourseInfo.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "KqFilePath.h"
#include "Pinyin.h"
#include "StockManager.h"
#include "sysbench_internal.h"

CKqMarketMap CKqBourseInfo::m_mapMarket;

namespace {

bool PeriodInUse(const KqTypeTime& p) {
  return !(p.m_nOpenTime == -1 || p.m_nCloseTime == -1 || (p.m_nOpenTime == 0 && p.m_nCloseTime == 0));
}

}  // namespace

CKqBourseInfo::CKqBourseInfo(short marketId) : m_marketId(marketId) {
  memset(static_cast<BourseInfo*>(this), 0, sizeof(BourseInfo));
  m_mapOwner.InitHashTable(4096);
}

CKqBourseInfo::~CKqBourseInfo() {
  FreeStock();
  POSITION pos = m_mapOwner.GetStartPosition();
  while (pos != nullptr) {
    CString key;
    void* value = nullptr;
    m_mapOwner.GetNextAssoc(pos, key, value);
    delete static_cast<StockUserInfo*>(value);
  }
  m_mapOwner.RemoveAll();
  for (StockUserInfo* rec : m_unnamed) delete rec;
}

void CKqBourseInfo::FreeCells() {
  for (CKqStockPosition* c : m_cells) delete c;
  m_cells.clear();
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

StockUserInfo* CKqBourseInfo::OwnedRecord(const CString& code) {
  void* value = nullptr;
  if (m_mapOwner.Lookup(code, value)) return static_cast<StockUserInfo*>(value);
  StockUserInfo* rec = NewRecord();
  m_mapOwner.SetAt(code, rec);
  return rec;
}

CStockUserArray* CKqBourseInfo::AllocStock(int n) {
  if ((n & 0xFFFF) == 0) return nullptr;
  n = (n & 0xFFFF);
  m_mapCode.InitMap(n);
  m_mapName.InitMap(n);
  m_mapPinyin.InitMap(n);
  m_mapCode.SetShareMemory(1);
  m_mapName.SetShareMemory(1);
  m_mapPinyin.SetShareMemory(1);
  FreeCells();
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
  if (m_nStockCount >= n) return 0;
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
  // Shrinking drops list entries; the records stay with their owner map, so pointers
  // that others keep remain valid.
  if (m_pStockList != nullptr) m_pStockList->SetSize(n);
  m_nStockCount = n;
  return n;
}

void CKqBourseInfo::FreeStock() {
  delete m_pStockList;
  m_pStockList = nullptr;
  m_mapCode.DeleteMap();
  m_mapName.DeleteMap();
  m_mapPinyin.DeleteMap();
  FreeCells();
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
  code.MakeLower();
  pinyin.MakeLower();
  AddLoweredToFindMap(code, pinyin, index);
  return 1;
}

void CKqBourseInfo::AddLoweredToFindMap(const CString& code, const CString& pinyin, short index) {
  // One cell per list index: every combination of a record points to it.
  CKqStockPosition* cell = const_cast<CKqStockPosition*>(m_mapCode.GetStockByMap((const char*)code));
  if (cell == nullptr || cell->m_lPosition != index) {
    cell = new CKqStockPosition();
    cell->m_lPosition = index;
    m_cells.push_back(cell);
  }
  if (m_mapCode.AddToMap(code, cell)) m_mapPinyin.AddToMap(pinyin, cell);
}

void CKqBourseInfo::IndexNameCombinations(const StockUserInfo* rec, short index) {
  char normal[256];
  CString name = rec->StockUserInfo::GetName();
  NormalizeName(name, normal, sizeof(normal));
  char* block = nullptr;
  int count = 0, stride = 0;
  ExpandInitials(normal, &block, &count, &stride);
  // A market load indexes tens of thousands of records: the code is lowered once, not
  // once for each reading of the name.
  CString code = rec->GetCode();
  code.MakeLower();
  CString pinyin;
  for (int i = 0; i < count; ++i) {
    pinyin = block + (long)i * stride;
    pinyin.MakeLower();
    AddLoweredToFindMap(code, pinyin, index);
  }
  FreeInitials(block);
  if (count == 0) AddLoweredToFindMap(code, CString(), index);
}

short CKqBourseInfo::Find(const char* text, short, int flags) {
  if (m_pStockList == nullptr || m_marketId == (short)kMarketEmpty || text == nullptr || *text == '\0') return -1;
  CKqStockPosMap* index = nullptr;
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
    if (const CKqStockPosition* cell = index->GetStockByMap((const char*)buf)) return (short)cell->m_lPosition;
    int trimmed = n;
    while (trimmed > 0 && (buf[trimmed - 1] == ' ' || buf[trimmed - 1] == '\t' || buf[trimmed - 1] == '\r' ||
                           buf[trimmed - 1] == '\n')) {
      --trimmed;
    }
    if (trimmed != n) {
      const char saved = buf[trimmed];
      buf[trimmed] = '\0';
      const CKqStockPosition* cell = index->GetStockByMap((const char*)buf);
      buf[trimmed] = saved;
      if (cell != nullptr) return (short)cell->m_lPosition;
    }
  }
  return -1;
}

int CKqBourseInfo::LoadInitInfo(const StockInitInfo* records, int n, int withVolume) {
  if (n < 1) return 1;
  if (records == nullptr || AllocStock(n) == nullptr) return 0;
  n = m_nStockCount;
  for (int i = 0; i < n; ++i) {
    const StockInitInfo& r = records[i];
    StockUserInfo* rec = OwnedRecord(r.m_code.GetCode());
    rec->m_stockCode = r.m_code;
    memcpy(rec->m_stockName, r.m_name, 16);
    CStockManager::WordToPYJC(rec->m_stockName, rec->m_pinyinCode, 16);
    rec->m_prevClose = r.m_prevClose;
    rec->m_fiveDayVolume = withVolume ? r.m_fiveDayVolume : 0;
    m_pStockList->SetAt(i, rec);
    IndexNameCombinations(rec, (short)i);
  }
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
    StockUserInfo* rec = OwnedRecord(code);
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
  const unsigned char* p = data + kMarketFileHeader;
  for (int i = 0; i < n; ++i, p += recSize) {
    StockUserBlock tmp;
    memcpy(&tmp.m_stockCode, p + 4, 8);
    memcpy(tmp.m_stockName, p + 12, 16);
    memcpy(tmp.m_pinyinCode, p + 28, 16);
    tmp.m_prevClose = ReadI32(p + 44);
    memcpy(&tmp.m_fiveDayVolume, p + 48, 4);
    if (recSize == 84) memcpy(tmp.m_blockName, p + 52, 32);
    StockUserInfo* rec = OwnedRecord(tmp.GetCode());
    rec->Copy(&tmp);
    m_pStockList->SetAt(i, rec);
    if (storedPinyin) {
      AddToFindMap(rec->GetCode(), rec->GetName(), rec->GetPyjc(), (short)i);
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

int CKqBourseInfo::SaveStockToFile() {
  const int recSize = GetStructSize();
  std::vector<unsigned char> out(kMarketFileHeader);
  out.reserve(kMarketFileHeader + (size_t)recSize * (size_t)std::max(m_nStockCount, 0));
  const int32_t version = kMarketFileVersion;
  memcpy(out.data(), &version, 4);
  memcpy(out.data() + 4, static_cast<const BourseInfo*>(this), sizeof(BourseInfo));
  int32_t n = 0;
  for (int i = 0; i < m_nStockCount; ++i) {
    const StockUserInfo* rec = GetAt(i);
    if (rec == nullptr) continue;
    unsigned char r[84] = {};
    memcpy(r + 4, &rec->m_stockCode, 8);
    memcpy(r + 12, rec->m_stockName, 16);
    memcpy(r + 28, rec->m_pinyinCode, 16);
    memcpy(r + 44, &rec->m_prevClose, 4);
    memcpy(r + 48, &rec->m_fiveDayVolume, 4);
    if (recSize == 84) {
      if (auto* block = dynamic_cast<const StockUserBlock*>(rec)) memcpy(r + 52, block->m_blockName, 32);
    }
    out.insert(out.end(), r, r + recSize);
    ++n;
  }
  memcpy(out.data() + 4 + sizeof(BourseInfo), &n, 4);
  // Written beside the market file and moved over it, so a failed write never leaves a
  // half-written market file behind.
  const CString path = GetInitFileName("int");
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
  return m_pStockList != nullptr ? 1 : 0;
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
