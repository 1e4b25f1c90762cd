// A market's table from the server, and what is kept of the last one so that the same
// table again costs little.
#include "KqBourseInfo.h"

#include <cstring>
#include <vector>

#include "StockManager.h"
#include "kq_bourse_info_keys.h"

using kq_bourse::FieldKey;
using kq_bourse::LowerKey;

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
  const StockInitInfo* before = m_loadedRecords.data();
  bool changed = false;
  for (int i = 0; i < n; ++i, ++last, ++before) {
    const StockInitInfo& r = records[i];
    if (last->key != FieldKey(r.m_code) || memcmp(before->m_name, r.m_name, 16) != 0) return false;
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
    made.keys = (uint32_t)m_nextKeys.size();
    if (last != nullptr && memcmp(m_loadedRecords[(size_t)i].m_name, r.m_name, 16) == 0) {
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
