/*
 * Finds a stock's position record from its code, through either of two stores. CKqStockPosMap is a
 * string-keyed hash map of pointers to cells; CKqStockPosArray is a table indexed by a number or
 * by a hash of the code, with no key kept in its slots. Both need InitMap before anything can be
 * added, and InitMap throws away earlier contents. The overloads reduce their argument to a key or
 * an index and pass it on to a shared add or lookup. Results point to the stored cells, not to
 * copies.
 */
#include "PositionMap.h"

#include <cstring>

#include "MarketRecords.h"

namespace {

// The six code bytes and a NUL.
CString CodeKeyBytes(const CodeInfo* ci) {
  // The code field need not hold a NUL, so one is added. A shorter code padded with NULs ends at
  // the first of them and matches the plain string key.
  char buf[7];
  memcpy(buf, ci->m_code, 6);
  buf[6] = '\0';
  return CString(buf);
}

uint32_t Hash33(const char* p, int n) {
  uint32_t h = 0;
  // Bytes from 0x80 up count as negative whatever the platform's char is, so the hash is the same
  // everywhere. For the text 01 the result is 48 * 33 + 49 = 1633.
  for (int i = 0; i < n; ++i) h = h * 33 + (uint32_t)(int)(signed char)p[i];
  return h;
}

}  // namespace

CKqStockPosMap::~CKqStockPosMap() { DeleteMap(); }

int CKqStockPosMap::InitMap(int size) {
  DeleteMap();
  if (m_pMap == nullptr) m_pMap = new CMapStringToPtr(10);
  m_nSize = size;
  // The table size has to be set while the map is still empty; 17 buckets serve when size is not
  // positive.
  m_pMap->InitHashTable(size > 0 ? (UINT)size : 17);
  return 1;
}

// Unless m_cShareMemory is set, the map later deletes the cell itself, so it must come from new
// and have no other owner.
int CKqStockPosMap::AddToMap(CString key, CKqStockPosition* cell) {
  if (m_pMap == nullptr) return 0;
  m_pMap->SetAt(key, cell);
  return 1;
}

int CKqStockPosMap::AddToMap(const char* key, CKqStockPosition* cell) {
  if (key == nullptr) return 0;
  return AddToMap(CString(key), cell);
}

int CKqStockPosMap::AddToMap(StockUserInfo* rec, CKqStockPosition* cell) {
  if (rec == nullptr) return 0;
  return AddToMap(CodeKeyBytes(&rec->m_stockCode), cell);
}

int CKqStockPosMap::AddToMap(CodeInfo* ci, CKqStockPosition* cell) {
  if (ci == nullptr) return 0;
  return AddToMap(CodeKeyBytes(ci), cell);
}

int CKqStockPosMap::DeleteFromMap(CString key) {
  if (m_pMap == nullptr) return 0;
  void* value = nullptr;
  if (!m_pMap->Lookup(key, value)) return 0;
  if (!m_cShareMemory) delete static_cast<CKqStockPosition*>(value);
  m_pMap->RemoveKey(key);
  return 1;
}

void CKqStockPosMap::DeleteMap() {
  if (m_pMap == nullptr) return;
  if (!m_cShareMemory) {
    POSITION pos = m_pMap->GetStartPosition();
    while (pos != nullptr) {
      CString key;
      void* value = nullptr;
      m_pMap->GetNextAssoc(pos, key, value);
      delete static_cast<CKqStockPosition*>(value);
    }
  }
  m_pMap->RemoveAll();
  delete m_pMap;
  m_pMap = nullptr;
}

const CKqStockPosition* CKqStockPosMap::GetStockByMap(const char* key) {
  if (key == nullptr || m_pMap == nullptr) return nullptr;
  void* value = nullptr;
  return m_pMap->Lookup(key, value) ? static_cast<const CKqStockPosition*>(value) : nullptr;
}

const CKqStockPosition* CKqStockPosMap::GetStockByMap(CString key) {
  return GetStockByMap((const char*)key);
}

const CKqStockPosition* CKqStockPosMap::GetStockByMap(CodeInfo* ci) {
  if (ci == nullptr) return nullptr;
  return GetStockByMap(CodeKeyBytes(ci));
}

const CKqStockPosition* CKqStockPosMap::GetStockByMap(StockUserInfo* rec) {
  if (rec == nullptr) return nullptr;
  return GetStockByMap(&rec->m_stockCode);
}

CKqStockPosArray::~CKqStockPosArray() { DeleteMap(); }

int CKqStockPosArray::InitMap(int size) {
  DeleteMap();
  if (size <= 0) return 0;
  m_pTable = new CKqStockPosition[size];
  m_nSize = size;
  return 1;
}

void CKqStockPosArray::DeleteMap() {
  delete[] m_pTable;
  m_pTable = nullptr;
  m_nSize = 0;
}

bool CKqStockPosArray::IsValidate(long index) const {
  return m_pTable != nullptr && index >= 0 && index < m_nSize;
}

const CKqStockPosition* CKqStockPosArray::Lookup(long index) const {
  // An m_lPosition of -1 marks a free slot, which counts as not found.
  if (!IsValidate(index) || m_pTable[index].m_lPosition == -1) return nullptr;
  return &m_pTable[index];
}

// A null key or a missing table gives -1, which IsValidate turns away in Add and Lookup.
long CKqStockPosArray::GetLongKey(const char* key) const {
  if (key == nullptr || m_nSize <= 0) return -1;
  return (long)(Hash33(key, (int)strlen(key)) % (uint32_t)m_nSize);
}

// Copies the position number alone, so the caller keeps the cell. A slot that is taken is refused,
// not overwritten: the first to claim it stays.
int CKqStockPosArray::Add(long index, CKqStockPosition* cell) {
  if (cell == nullptr || !IsValidate(index) || m_pTable[index].m_lPosition != -1) return 0;
  m_pTable[index].m_lPosition = cell->m_lPosition;
  return 1;
}

int CKqStockPosArray::AddToMap(long index, CKqStockPosition* cell) { return Add(index, cell); }
int CKqStockPosArray::AddToMap(CString key, CKqStockPosition* cell) { return Add(GetLongKey(key), cell); }
int CKqStockPosArray::AddToMap(const char* key, CKqStockPosition* cell) { return Add(GetLongKey(key), cell); }
int CKqStockPosArray::AddToMap(CodeInfo* ci, CKqStockPosition* cell) {
  if (ci == nullptr) return 0;
  return Add((long)(Hash33(ci->m_code, 6) % 999999u), cell);
}
int CKqStockPosArray::AddToMap(StockUserInfo* rec, CKqStockPosition* cell) {
  return rec == nullptr ? 0 : AddToMap(&rec->m_stockCode, cell);
}

const CKqStockPosition* CKqStockPosArray::GetStockByMap(long index) { return Lookup(index); }
const CKqStockPosition* CKqStockPosArray::GetStockByMap(const char* key) { return Lookup(GetLongKey(key)); }
const CKqStockPosition* CKqStockPosArray::GetStockByMap(CString key) { return Lookup(GetLongKey(key)); }
const CKqStockPosition* CKqStockPosArray::GetStockByMap(CodeInfo* ci) {
  // Must use the same hash and modulus as AddToMap for a CodeInfo, or a stored code would not be
  // found.
  return ci == nullptr ? nullptr : Lookup((long)(Hash33(ci->m_code, 6) % 999999u));
}
const CKqStockPosition* CKqStockPosArray::GetStockByMap(StockUserInfo* rec) {
  return rec == nullptr ? nullptr : GetStockByMap(&rec->m_stockCode);
}
