/*
 * Implements the lookups behind a market: CKqTextIndex maps text keys to list positions, and
 * CKqRecordOwner maps packed codes to the records it owns. Both are hash tables with linear
 * probing, kept at most half full so that a probe reaches an empty slot. Market loads and
 * AddToFindMap feed lower-case code and pinyin keys through AddLoweredToFindMap, and Find reads
 * them. Additions take effect only once AllocStock has opened the indexes.
 */
#include "KqBourseInfo.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "Pinyin.h"
#include "kq_bourse_info_keys.h"

using kq_bourse::LowerKey;

namespace {

uint32_t HashText(const char* p, size_t n) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < n; ++i) h = (h ^ (unsigned char)p[i]) * 16777619u;
  return h;
}

// A power of two, so that size - 1 works as a mask, and at least twice the keys: 8 keys give 16
// slots, 100 give 256.
size_t SlotsFor(size_t keys) {
  size_t n = 16;
  while (n < keys * 2) n *= 2;
  return n;
}

size_t OwnerSlot(uint64_t key, size_t mask) { return (size_t)((key * 0x9E3779B97F4A7C15ull) >> 40) & mask; }

}  // namespace

// ---- Indexes ----

void CKqTextIndex::Clear() {
  // The slot table keeps its size, so loading a market of the same size again needs no rehash.
  m_entries.clear();
  m_text.clear();
  std::fill(m_slots.begin(), m_slots.end(), 0u);
}

void CKqTextIndex::Reserve(size_t keys) {
  m_entries.reserve(keys);
  m_text.reserve(keys * 8);
  if (m_slots.size() < SlotsFor(keys)) Rehash(SlotsFor(keys));
}

// Slots hold the entry number + 1, leaving 0 to mean empty. The stored hashes place the entries
// again without reading their text.
void CKqTextIndex::Rehash(size_t slots) {
  m_slots.assign(slots, 0u);
  const size_t mask = slots - 1;
  for (size_t e = 0; e < m_entries.size(); ++e) {
    size_t i = m_entries[e].hash & mask;
    while (m_slots[i] != 0) i = (i + 1) & mask;
    m_slots[i] = (uint32_t)(e + 1);
  }
}

// A key already present only gets the new index, so the last Put wins. Growth must come before the
// mask is taken: the ninth key in 16 slots makes 18 > 16, and the table grows to 32.
void CKqTextIndex::Put(const char* key, size_t len, int index) {
  if ((m_entries.size() + 1) * 2 > m_slots.size()) Rehash(SlotsFor(m_entries.size() + 1));
  const uint32_t h = HashText(key, len);
  const size_t mask = m_slots.size() - 1;
  size_t i = h & mask;
  while (uint32_t s = m_slots[i]) {
    Entry& e = m_entries[s - 1];
    if (e.hash == h && e.len == len && (len == 0 || memcmp(m_text.data() + e.text, key, len) == 0)) {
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
  // Also covers a table that has no slots yet, where the mask would be meaningless.
  if (m_entries.empty()) return -1;
  const uint32_t h = HashText(key, len);
  const size_t mask = m_slots.size() - 1;
  for (size_t i = h & mask; uint32_t s = m_slots[i]; i = (i + 1) & mask) {
    const Entry& e = m_entries[s - 1];
    if (e.hash == h && e.len == len && (len == 0 || memcmp(m_text.data() + e.text, key, len) == 0)) return e.index;
  }
  return -1;
}

// Packs up to six bytes, first character lowest, and stops at a zero byte, so a zero-padded and a
// terminated code give the same key. Case is kept.
uint64_t CKqRecordOwner::Key(const char* code, int width) {
  uint64_t key = 0;
  for (int i = 0; i < width && i < 6 && code[i] != '\0'; ++i) key |= (uint64_t)(unsigned char)code[i] << (8 * i);
  return key;
}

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

// rec must not be null, since a null record marks a free slot; key 0 is an ordinary key. A record
// already under the key is replaced without being deleted, which is why OwnedRecord calls Get
// first.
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

// ---- The market's find indexes ----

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

// A name can have several pinyin readings; each row of the expanded block becomes a key for the
// same list position. If keys is given, each reading is appended to it as a length byte and the
// text, so "payh" takes five bytes.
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
    // Cut at 255 bytes, so the length also fits the single byte written to keys.
    const size_t len = LowerKey(reading, std::min<size_t>((size_t)stride, sizeof(pinyin) - 1), pinyin);
    AddLoweredToFindMap(code, codeLen, pinyin, len, index);
    if (keys != nullptr) {
      keys->push_back((char)(unsigned char)len);
      keys->insert(keys->end(), pinyin, pinyin + len);
    }
  }
  FreeInitials(block);
  // Without a reading the code is still indexed, and keys gets a zero length so that the record
  // leaves an entry there too.
  if (count == 0) {
    AddLoweredToFindMap(code, codeLen, "", 0, index);
    if (keys != nullptr) keys->push_back('\0');
  }
}

// Looks for an exact match, not a prefix, and returns the list position or -1. If several flags
// are set, pinyin goes before name and name before code. Text is cut before the lookup: with flag
// 4, "payhx" is searched as "payh".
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
    // Trailing blanks are dropped only after the untrimmed form has missed: "abc " is tried with
    // four characters, then with three.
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
