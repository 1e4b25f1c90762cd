// Orders a detail table's record pointers by a key of each, as the tables' column sorts do:
// the pairs of pointer and key sorted by the key, the array refilled in that order.
#pragma once

#include <afxtempl.h>

#include <cstddef>
#include <vector>

#include "KQuickSort.h"

namespace kr::quote::detail {

#pragma pack(push, 1)
struct SortPair {
  void* pRecord;
  double dKey;
};
#pragma pack(pop)

// key(i) gives the key of the record at i in the current order.
template <class T, class Key>
void SortPointers(CArray<T*, T*>& records, bool bAscending, Key key) {
  const INT_PTR n = records.GetSize();
  if (n < 2) return;
  std::vector<SortPair> pairs((size_t)n);
  for (INT_PTR i = 0; i < n; ++i) pairs[(size_t)i] = SortPair{records[i], key(i)};
  KQuickSort sort;
  sort.m_records = pairs.data();
  sort.m_recordSize = (short)sizeof(SortPair);
  sort.m_keyOffset = (short)offsetof(SortPair, dKey);
  sort.m_keyType = -8;
  sort.m_low = 0;
  sort.m_high = (int)n - 1;
  if (bAscending)
    QuickSortAscend2(&sort);
  else
    QuickSortDescend2(&sort);
  for (INT_PTR i = 0; i < n; ++i) records[i] = static_cast<T*>(pairs[(size_t)i].pRecord);
}

}  // namespace kr::quote::detail
