#include "blocks/BlockIndex.h"

#include <BlockRecords.h>
#include <MarketRecords.h>

#include <algorithm>
#include <cstring>
#include <cstdint>

namespace formulary::blocks {

namespace {
// Only the code's text up to its first NUL counts, as the hosts compare codes.
void CodeText(const char* from, char* to) {
  std::memset(to, 0, 6);
  for (int i = 0; i < 6 && from[i]; ++i) to[i] = from[i];
}

// Orders as the market word, then the code bytes unsigned: the same order as comparing
// them in turn.
uint64_t Key(uint16_t market, const char* code) {
  uint64_t key = market;
  for (int i = 0; i < 6; ++i) key = key << 8 | static_cast<unsigned char>(code[i]);
  return key;
}

// Mixes the key's bits so that neighbouring codes land apart.
size_t Spread(uint64_t key) {
  key ^= key >> 33;
  key *= 0xff51afd7ed558ccdULL;
  key ^= key >> 33;
  return static_cast<size_t>(key);
}

uint64_t KeyOf(const CodeInfo& c) {
  char text[6];
  CodeText(c.m_code, text);
  return Key(static_cast<uint16_t>(c.m_marketType), text);
}
}  // namespace

void TabStockSortData::Build(const BlockTypeInfo& group) {
  const INT_PTR listed = group.m_ayStock.GetSize();
  m_count = 0;
  m_list.resize(static_cast<size_t>(listed));
  for (INT_PTR i = 0; i < listed; ++i) {
    m_list[static_cast<size_t>(i)] = group.m_ayStock[i];
    if (group.m_ayStock[i]) ++m_count;
  }
  size_t size = 16;
  while (size < m_count * 2) size *= 2;
  m_byRecord.assign(size, -1);
  m_byKey.assign(size, -1);
  m_keys.assign(static_cast<size_t>(listed), 0);
  m_mask = size - 1;
  // In list order, so that of a stock listed twice, and of equal keys, the first place stays.
  // Each record is a read of its own: those a little ahead are asked for meanwhile.
  constexpr size_t kAhead = 16;
  for (size_t i = 0; i < m_list.size(); ++i) {
    if (i + kAhead < m_list.size() && m_list[i + kAhead]) __builtin_prefetch(&m_list[i + kAhead]->m_stockCode);
    const StockUserInfo* s = m_list[i];
    if (!s) continue;
    for (size_t at = Spread(reinterpret_cast<uintptr_t>(s)) & m_mask;; at = (at + 1) & m_mask) {
      const int32_t p = m_byRecord[at];
      if (p >= 0 && m_list[static_cast<size_t>(p)] == s) break;
      if (p < 0) {
        m_byRecord[at] = static_cast<int32_t>(i);
        break;
      }
    }
    const uint64_t key = KeyOf(s->m_stockCode);
    m_keys[i] = key;
    for (size_t at = Spread(key) & m_mask;; at = (at + 1) & m_mask) {
      const int32_t p = m_byKey[at];
      if (p < 0) {
        m_byKey[at] = static_cast<int32_t>(i);
        break;
      }
      if (m_keys[static_cast<size_t>(p)] == key) break;
    }
  }
}

int TabStockSortData::Find(const CodeInfo& code) const {
  if (m_byKey.empty()) return -1;
  const uint64_t key = KeyOf(code);
  for (size_t at = Spread(key) & m_mask;; at = (at + 1) & m_mask) {
    const int32_t p = m_byKey[at];
    if (p < 0) return -1;
    if (m_keys[static_cast<size_t>(p)] == key) return p;
  }
}

int TabStockSortData::Find(const StockUserInfo* stock) const {
  if (!stock) return -1;
  if (!m_byRecord.empty())
    for (size_t at = Spread(reinterpret_cast<uintptr_t>(stock)) & m_mask;; at = (at + 1) & m_mask) {
      const int32_t p = m_byRecord[at];
      if (p < 0) break;
      if (m_list[static_cast<size_t>(p)] == stock) return p;
    }
  return Find(stock->m_stockCode);
}

namespace {
// Stock p's results, null when it has none.
const BlockCalcRet* Results(const BlockTypeInfo& group, int p) {
  if (p < 0 || p >= group.m_ayCalcRet.GetSize()) return nullptr;
  const BlockCalcRet* r = group.m_ayCalcRet[p];
  return r && r->m_ayValues.GetSize() > 0 ? r : nullptr;
}
}  // namespace

bool StockResult(const BlockTypeInfo& group, int p, size_t j, double& value) {
  const BlockCalcRet* r = Results(group, p);
  if (!r) return false;
  value = static_cast<INT_PTR>(j) < r->m_ayValues.GetSize() ? r->m_ayValues[static_cast<INT_PTR>(j)] : 0.0;
  return true;
}

namespace {
// Asks for stock p's result record and weight ahead of their reads.
void Prefetch(const BlockTypeInfo& group, int p) {
  if (p < 0) return;
  if (p < group.m_ayCalcRet.GetSize() && group.m_ayCalcRet[p]) __builtin_prefetch(group.m_ayCalcRet[p]);
  if (p < group.m_ayOtherData.GetSize() && group.m_ayOtherData[p]) __builtin_prefetch(group.m_ayOtherData[p]);
}

double Weight(const BlockTypeInfo& group, int p) {
  if (p < 0 || p >= group.m_ayOtherData.GetSize() || !group.m_ayOtherData[p]) return 0;
  return group.m_ayOtherData[p]->m_dValue;
}
}  // namespace

void ComputeGroup(const BlockTypeInfo& group, const TabStockSortData& index,
                  const std::vector<ListColHandName>& columns, ListDrowData& table,
                  const std::function<void(int block)>& progress) {
  const size_t n = columns.size();
  table.computed = static_cast<int>(n);
  const INT_PTR blocks = group.m_ayBlock.GetSize();
  // The user columns' methods side by side: the member loop reads them for every stock.
  const size_t user = n > 2 ? n - 2 : 0;
  std::vector<unsigned char> weighted(user);
  for (size_t c = 0; c < user; ++c) weighted[c] = columns[c + 2].method == 1;
  std::vector<int> places;
  struct Member {
    const double* values;  // null: no results
    size_t count;
    double weight;
  };
  std::vector<Member> found;
  std::vector<double> sums(user);
  for (INT_PTR i = 0; i < blocks && static_cast<size_t>(i) < table.rows.size(); ++i) {
    const BlockInfo* block = group.m_ayBlock[i];
    LineDrowData& row = table.rows[static_cast<size_t>(i)];
    row.values.assign(n - 1, 0.0);
    if (!block) continue;
    std::fill(sums.begin(), sums.end(), 0.0);
    double weights = 0;
    const INT_PTR members = block->m_ayStock.GetSize();
    row.values[0] = static_cast<double>(members);
    // The members' places first, then what their results are, then the sums: each pass's
    // reads do not wait on one another, so the memory serves them together.
    places.resize(static_cast<size_t>(members));
    for (INT_PTR k = 0; k < members; ++k) places[static_cast<size_t>(k)] = index.Find(block->m_ayStock[k]);
    found.resize(static_cast<size_t>(members));
    constexpr size_t kAhead = 8;
    for (size_t k = 0; k < kAhead && k < places.size(); ++k) Prefetch(group, places[k]);
    for (INT_PTR k = 0; k < members; ++k) {
      if (static_cast<size_t>(k) + kAhead < places.size()) Prefetch(group, places[static_cast<size_t>(k) + kAhead]);
      const int p = places[static_cast<size_t>(k)];
      const BlockCalcRet* r = p < 0 ? nullptr : Results(group, p);
      Member& m = found[static_cast<size_t>(k)];
      m.values = r ? r->m_ayValues.GetData() : nullptr;
      m.count = r ? std::min(user, static_cast<size_t>(r->m_ayValues.GetSize())) : 0;
      m.weight = r ? Weight(group, p) : 0;
      // The values themselves are a read of their own: asked for now, they are there when
      // the sums below come to them.
      if (m.values) __builtin_prefetch(m.values);
    }
    for (const Member& m : found) {
      if (!m.values) continue;
      for (size_t c = 0; c < m.count; ++c) sums[c] += weighted[c] ? m.values[c] * m.weight : m.values[c];
      weights += m.weight;
    }
    if (members == 0) continue;
    for (size_t c = 0; c < user; ++c) {
      double v = sums[c];
      const int method = columns[c + 2].method;
      if (method == 0) v /= static_cast<double>(members);
      else if (method == 1) v = weights != 0 ? v / weights : 0.0;
      row.values[c + 1] = v;
    }
    if (progress) progress(static_cast<int>(i));
  }
}

void AppendRows(const BlockTypeInfo& group, size_t columns, ListDrowData& table) {
  for (INT_PTR i = 0; i < group.m_ayBlock.GetSize(); ++i) {
    const BlockInfo* block = group.m_ayBlock[i];
    LineDrowData row;
    row.name = block ? block->m_strName : CString();
    row.values.assign(std::max<size_t>(columns, 2) - 1, 0.0);
    row.values[0] = block ? static_cast<double>(block->m_ayStock.GetSize()) : 0.0;
    table.rows.push_back(std::move(row));
  }
}

}  // namespace formulary::blocks
