// A group's stock index and the aggregation of its per-stock results into one value per
// block and column.
#pragma once

#include <afx.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "blocks/BlockColumns.h"

class BlockTypeInfo;
class StockUserInfo;
struct CodeInfo;

namespace formulary::blocks {

// The group's stocks keyed by market word and code, so that a look-up finds the exact
// stock: "1A0001" of an index and "000001" of a stock are different keys. Of a stock listed
// twice the first place is found.
class TabStockSortData {
 public:
  void Build(const BlockTypeInfo& group);
  void Clear() { *this = TabStockSortData(); }
  // The stock's position in the group's stock list, -1 when it is not there.
  int Find(const CodeInfo& code) const;
  int Find(const StockUserInfo* stock) const;
  size_t Size() const { return m_count; }

 private:
  size_t m_count = 0;
  // Open addressed tables of positions (-1: empty), four bytes a slot, so
  // that both stay near for a group's look-ups: by the record's address, checked against
  // the list's copy below, and by key (market word above the six code bytes), each key once
  // with the position of its first entry.
  std::vector<int32_t> m_byRecord, m_byKey;
  std::vector<const StockUserInfo*> m_list;  // the group's list as it was built
  std::vector<uint64_t> m_keys;              // of each position
  size_t m_mask = 0;
};

// Stock p's result j, or false when the stock has no results.
bool StockResult(const BlockTypeInfo& group, int p, size_t j, double& value);

// Aggregates every block of the group over the user columns (from 2) into table's rows;
// progress(i) follows each block with members (i its index). Method 1 of a block whose
// weights sum to 0 gives 0 (the format's zero text).
void ComputeGroup(const BlockTypeInfo& group, const TabStockSortData& index,
                  const std::vector<ListColHandName>& columns, ListDrowData& table,
                  const std::function<void(int block)>& progress);

// Rows with each block's name and member count, values sized for the columns.
void AppendRows(const BlockTypeInfo& group, size_t columns, ListDrowData& table);

}  // namespace formulary::blocks
