#include "blocks/BlockIndex.h"

#include <BlockRecords.h>
#include <MarketRecords.h>

#include <algorithm>
#include <cstring>

namespace formulary::blocks {

namespace {
// Only the code's text up to its first NUL counts, as the hosts compare codes.
void CodeText(const char* from, char* to) {
  std::memset(to, 0, 6);
  for (int i = 0; i < 6 && from[i]; ++i) to[i] = from[i];
}

int Compare(uint16_t m1, const char* c1, uint16_t m2, const char* c2) {
  if (m1 != m2) return m1 < m2 ? -1 : 1;
  return std::memcmp(c1, c2, 6);
}
}  // namespace

void TabStockSortData::Build(const BlockTypeInfo& group) {
  m_entries.clear();
  m_entries.reserve(static_cast<size_t>(group.m_ayStock.GetSize()));
  for (INT_PTR i = 0; i < group.m_ayStock.GetSize(); ++i) {
    const StockUserInfo* s = group.m_ayStock[i];
    if (!s) continue;
    StockSortData e;
    e.market = static_cast<uint16_t>(s->m_stockCode.m_marketType);
    CodeText(s->m_stockCode.m_code, e.code);
    e.position = static_cast<int>(i);
    m_entries.push_back(e);
  }
  std::stable_sort(m_entries.begin(), m_entries.end(), [](const StockSortData& a, const StockSortData& b) {
    return Compare(a.market, a.code, b.market, b.code) < 0;
  });
}

int TabStockSortData::Find(const CodeInfo& code) const {
  char text[6];
  CodeText(code.m_code, text);
  const uint16_t market = static_cast<uint16_t>(code.m_marketType);
  auto it = std::lower_bound(m_entries.begin(), m_entries.end(), 0, [&](const StockSortData& e, int) {
    return Compare(e.market, e.code, market, text) < 0;
  });
  if (it == m_entries.end() || Compare(it->market, it->code, market, text) != 0) return -1;
  return it->position;
}

int TabStockSortData::Find(const StockUserInfo* stock) const { return stock ? Find(stock->m_stockCode) : -1; }

bool StockResult(const BlockTypeInfo& group, int p, size_t j, double& value) {
  if (p < 0 || p >= group.m_ayCalcRet.GetSize()) return false;
  const BlockCalcRet* r = group.m_ayCalcRet[p];
  if (!r || r->m_ayValues.GetSize() == 0) return false;
  value = static_cast<INT_PTR>(j) < r->m_ayValues.GetSize() ? r->m_ayValues[static_cast<INT_PTR>(j)] : 0.0;
  return true;
}

namespace {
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
  for (INT_PTR i = 0; i < blocks && static_cast<size_t>(i) < table.rows.size(); ++i) {
    const BlockInfo* block = group.m_ayBlock[i];
    LineDrowData& row = table.rows[static_cast<size_t>(i)];
    row.values.assign(n - 1, 0.0);
    if (!block) continue;
    std::vector<double> sums(n - 1, 0.0);
    double weights = 0;
    const INT_PTR members = block->m_ayStock.GetSize();
    row.values[0] = static_cast<double>(members);
    for (INT_PTR k = 0; k < members; ++k) {
      const int p = index.Find(block->m_ayStock[k]);
      double probe = 0;
      if (p < 0 || !StockResult(group, p, 0, probe)) continue;
      const double w = Weight(group, p);
      for (size_t c = 2; c < n; ++c) {
        double v = 0;
        StockResult(group, p, c - 2, v);
        if (columns[c].method == 1) v *= w;
        sums[c - 1] += v;
      }
      weights += w;
    }
    if (members == 0) continue;
    for (size_t c = 2; c < n; ++c) {
      double v = sums[c - 1];
      if (columns[c].method == 0) v /= static_cast<double>(members);
      else if (columns[c].method == 1) v = weights != 0 ? v / weights : 0.0;
      row.values[c - 1] = v;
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
