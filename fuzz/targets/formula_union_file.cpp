// The saved combined conditions ("Union.exp"): the head and every present entry read within
// the bytes, each described as the selection dialog shows it, the list written again and
// read back whole.
#include <afx.h>

#include <evalcore/records.h>

#include <cstdlib>
#include <vector>

#include "select/UnionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace formulary::select;
  UnionList list;
  const int read = ReadUnionBytes(std::vector<unsigned char>(data, data + size), list);
  if (read != list.GetSize()) std::abort();
  for (INT_PTR i = 0; i < list.GetSize(); ++i) DescribeUnion(list[i]);
  UnionList again;
  if (ReadUnionBytes(UnionBytes(list), again) != read) std::abort();
  FreeUnionList(again);
  FreeUnionList(list);
  return 0;
}
